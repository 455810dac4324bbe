// mkdb: makes a shipped SQLite database from SQL files.
//   mkdb [--key KEYTEXT] OUTPUT FILE.sql...
// The files run in the order given, in one transaction, into a new file that replaces
// OUTPUT only when every statement succeeded. With --key the file is encrypted.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sqlite.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string key;
    if (args.size() >= 2 && args[0] == "--key") {
        key = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: mkdb [--key KEYTEXT] OUTPUT FILE.sql...\n");
        return 2;
    }
    const std::string out = args[0];
    const std::string tmp = out + ".making";
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    std::string current;
    try {
        vx::TSQLiteConnection c;
        vx::TConnectionOptions o;
        o.Mode = vx::TOpenMode::CreateUTF8;
        o.Key = key;
        c.Open(tmp, o);
        c.ExecSQL("BEGIN");
        for (std::size_t i = 1; i < args.size(); ++i) {
            current = args[i];
            std::ifstream in(current, std::ios::binary);
            if (!in) throw vx::Exception("cannot read the file");
            std::stringstream text;
            text << in.rdbuf();
            c.ExecSQL(text.str());
        }
        current.clear();
        c.ExecSQL("COMMIT");
        c.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdb: %s%s%s\n", current.c_str(), current.empty() ? "" : ": ", e.what());
        std::filesystem::remove(tmp, ec);
        return 1;
    }
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        std::fprintf(stderr, "mkdb: cannot replace %s: %s\n", out.c_str(), ec.message().c_str());
        std::filesystem::remove(tmp, ec);
        return 1;
    }
    return 0;
}
