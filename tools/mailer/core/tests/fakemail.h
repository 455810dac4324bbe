/*
 * Writes one small shell script per tool name into a folder of its own and keeps that folder at
 * the head of PATH while the object lives. Scripts and test speak through files in the record
 * folder: SetExit leaves a code before the run, and Called, Args and Input read what the script
 * wrote during it.
 */
#pragma once
// Stand-ins for xdg-email, xdg-open and sendmail, first on PATH: each records its
// arguments (NUL-ended) in <record>/<name>.args, its standard input in <name>.in and
// ends with the code in <record>/<name>.exit (0 when absent).
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/testsupport.h"

namespace vx::mailer::testing {

class TFakeMailTools {
public:
    explicit TFakeMailTools(const std::filesystem::path& root)
        : bin_(root / "fakebin"), record_(root / "record"), path_((bin_.string() + ":/usr/bin:/bin")),
          pathEnv_("PATH", path_.c_str()) {
        std::filesystem::create_directories(bin_);
        std::filesystem::create_directories(record_);
        for (const char* name : {"xdg-email", "xdg-open", "sendmail"}) {
            const std::string r = (record_ / name).string();
            // The argument file is emptied before the loop, so a call without arguments still
            // leaves one and Called holds; a second call replaces the first. The exit file is read
            // when the script runs, so SetExit works after construction.
            const std::string script = "#!/bin/sh\n: > '" + r + ".args'\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> '" + r +
                                       ".args'; done\ncat > '" + r + ".in'\n[ -f '" + r + ".exit' ] && exit $(cat '" + r +
                                       ".exit')\nexit 0\n";
            const auto file = bin_ / name;
            std::ofstream(file) << script;
            ::chmod(file.c_str(), 0755);
        }
    }
    void SetExit(const std::string& name, int code) { std::ofstream(record_ / (name + ".exit")) << code; }
    void Remove(const std::string& name) { std::filesystem::remove(bin_ / name); }
    bool Called(const std::string& name) const { return std::filesystem::exists(record_ / (name + ".args")); }
    std::vector<std::string> Args(const std::string& name) const {
        const std::string bytes = vx::testing::ReadAllBytes((record_ / (name + ".args")).string());
        std::vector<std::string> args;
        std::size_t start = 0;
        // Each NUL closes one argument, so an empty argument stays: the bytes a, NUL, NUL give "a"
        // and "".
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\0') {
                args.push_back(bytes.substr(start, i - start));
                start = i + 1;
            }
        return args;
    }
    std::string Input(const std::string& name) const {
        return vx::testing::ReadAllBytes((record_ / (name + ".in")).string());
    }
    const std::filesystem::path& Bin() const { return bin_; }

private:
    // Declaration order matters: path_ is built from bin_, and pathEnv_ from path_.
    std::filesystem::path bin_, record_;
    std::string path_;
    vx::testing::TScopedEnv pathEnv_;
};

}  // namespace vx::mailer::testing
