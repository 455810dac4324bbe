#pragma once
// Paths of the build (its programs, the shipped files, the source data) reach the test and
// benchmark programs relative to the build folder, found at run time as the nearest
// folder above the running program that holds CMakeCache.txt. An absolute path in a
// compile would differ between two checkouts of one commit, and so would the compile:
// the compiler cache could never serve one checkout's objects to another.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace vx::testing {

// The build folder's path joined with the relative one, made absolute and normal; the
// text lives as long as the process, so that it may stand where a literal stood.
inline const char* FromBuildFolder(const char* relative) {
    namespace fs = std::filesystem;
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    static const fs::path root = [] {
        std::error_code ec;
        fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
        for (fs::path at = dir; !at.empty(); at = at.parent_path()) {
            if (fs::exists(at / "CMakeCache.txt", ec)) return at;
            if (at == at.parent_path()) break;
        }
        // Outside a build the program's own folder is the best guess left.
        return dir;
    }();
    std::lock_guard<std::mutex> hold(lock);
    auto [at, added] = made.try_emplace(relative);
    if (added) at->second = (root / relative).lexically_normal().string();
    return at->second.c_str();
}

}  // namespace vx::testing
