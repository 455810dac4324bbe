#pragma once
// Helpers the test programs share: a temporary data root, scoped environment
// variables, current folder and process-wide records, whole-file reads and exception
// messages.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>

#include "testsupport/buildfolder.h"

namespace vx::testing {

// How often part stands in text, overlapping finds counted.
inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Sets an environment variable (nullptr: removes it) and puts back what was there.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Keeps copies of process-wide records (the start-up folders, country and settings,
// the process format ...) and puts them back afterwards, so that a test may change
// them freely:
//     TScopedState state(Folders(), CountryState(), FormatSettings());
template <class... T>
class TScopedState {
public:
    explicit TScopedState(T&... records) : records_(records...), saved_(records...) {}
    ~TScopedState() { records_ = saved_; }
    TScopedState(const TScopedState&) = delete;
    TScopedState& operator=(const TScopedState&) = delete;

private:
    std::tuple<T&...> records_;
    std::tuple<T...> saved_;
};

// Makes a folder (created if missing) the current one and goes back to the previous
// one afterwards.
class TScopedCurrentDir {
public:
    explicit TScopedCurrentDir(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~TScopedCurrentDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    TScopedCurrentDir(const TScopedCurrentDir&) = delete;
    TScopedCurrentDir& operator=(const TScopedCurrentDir&) = delete;

private:
    std::filesystem::path old_;
};

// A new temporary folder for one test, removed with everything in it afterwards.
// VEXTOR_DATA_ROOT points to its "data" and HOME to its "home" subfolder (made by
// whoever first needs them, so the folder holds only what the test wrote), and
// XDG_CONFIG_HOME is cleared so that the configuration under that HOME is the one
// read. The variables are put back afterwards.
class TTempDir {
public:
    TTempDir()
        : path_(MakeFolder()),
          dataRoot_("VEXTOR_DATA_ROOT", (path_ / "data").c_str()),
          home_("HOME", (path_ / "home").c_str()),
          configHome_("XDG_CONFIG_HOME", nullptr) {}
    ~TTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    static std::filesystem::path MakeFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vxtest-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            throw std::filesystem::filesystem_error("cannot make a temporary folder", tmpl,
                                                    std::error_code(errno, std::generic_category()));
        return tmpl;
    }
    std::filesystem::path path_;
    TScopedEnv dataRoot_, home_, configHome_;
};

inline std::string ReadAllBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The message of what f throws, or "(no exception)".
inline std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no exception)";
}

}  // namespace vx::testing
