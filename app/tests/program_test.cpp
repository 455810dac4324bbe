// The built Vextor program, run as a user would start it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/namedlock.h"
#include "platform/process.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

TEST(VextorProgram, SecondInstanceIsRefused) {
    vx::testing::TTempDir tmp;
    const auto run = tmp.Path() / "run";
    std::filesystem::create_directories(run);
    ::chmod(run.c_str(), 0700);
    vx::testing::TScopedEnv runtime("XDG_RUNTIME_DIR", run.c_str());
    vx::testing::TScopedCurrentDir cwd(VX_SHIPPED_FOLDER);

    TProcessOptions vextor;
    vextor.Argv = {VX_VEXTOR_PROGRAM};
    vextor.CaptureOutput = true;
    vextor.TimeoutMs = 60000;
    auto r = RunProcess(vextor);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;

    // Another running instance: a process holding the program's lock.
    TProcessOptions holder;
    holder.Argv = {VX_COMPANION, "lock", LockFileName("VVVVVVexta")};
    holder.Wait = false;
    const auto h = RunProcess(holder);
    for (int i = 0; i < 500 && !IsNamedLockHeld("VVVVVVexta"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    r = RunProcess(vextor);
    ::kill(h.Pid, SIGKILL);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Output, "Vexta seems to be running. Only one instance allowed.\n");
}

// What writers killed in earlier runs left in the program-data folders is gone once
// the program has started.
TEST(VextorProgram, StartUpRemovesTheTemporaryFilesOfKilledWriters) {
    vx::testing::TTempDir tmp;
    const auto run = tmp.Path() / "run";
    std::filesystem::create_directories(run);
    ::chmod(run.c_str(), 0700);
    vx::testing::TScopedEnv runtime("XDG_RUNTIME_DIR", run.c_str());
    vx::testing::TScopedCurrentDir cwd(VX_SHIPPED_FOLDER);
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const auto data = tmp.Path() / "data" / "Vextor";
    const std::vector<std::filesystem::path> left = {
        data / "DB" / ("derozi.db3." + std::to_string(dead) + "-0-0123abcd.tmp"),
        data / "Log" / ("DBCache.ini." + std::to_string(dead) + "-3-89abcdef.tmp"),
        data / ("config.ini." + std::to_string(dead) + "-1-00000000.tmp"),
    };
    const auto kept = data / "DB" / ("derozi.db3." + std::to_string(::getpid()) + "-0-0123abcd.tmp");
    for (const auto& f : left) {
        std::filesystem::create_directories(f.parent_path());
        std::ofstream(f) << "half a database";
    }
    std::ofstream(kept) << "a write going on";

    TProcessOptions vextor;
    vextor.Argv = {VX_VEXTOR_PROGRAM};
    vextor.CaptureOutput = true;
    vextor.TimeoutMs = 60000;
    const auto r = RunProcess(vextor);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    for (const auto& f : left) EXPECT_FALSE(std::filesystem::exists(f)) << f;
    EXPECT_TRUE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace vx
