#pragma once
// Where a benchmark finds the project's data and the build's shipped databases when it is
// started by hand: the sources' data/ folder, and build/shipped beside build/bench.
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vx::bench {

inline void FindBenchFolders(const char* sourceData) {
    if (sourceData && !std::getenv("VX_TEST_DATA")) ::setenv("VX_TEST_DATA", sourceData, 1);
    if (std::getenv("VX_SHIPPED_DIR")) return;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) ::setenv("VX_SHIPPED_DIR", (exe.parent_path().parent_path() / "shipped").c_str(), 1);
}

// For the screen benchmarks, whose test fixtures read the source data and the shipped
// files from the environment: both set (unless given) and Qt offscreen.
inline bool UseScreenBenchFolders(const char* sourceData, const char* shipped) {
    ::setenv("VX_TEST_DATA", sourceData, 0);
    ::setenv("VX_SHIPPED_DIR", shipped, 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}

}  // namespace vx::bench
