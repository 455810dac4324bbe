// The built Vextor program, run as a user would start it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <spawn.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "foundation/aesencrypt.h"
#include "platform/namedlock.h"
#include "platform/process.h"
#include "app/tests/localservices.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

// The program started from the shipped files with its own runtime folder.
class VextorProgram : public ::testing::Test {
protected:
    VextorProgram() {
        std::filesystem::create_directories(run_);
        ::chmod(run_.c_str(), 0700);
        // Every service on a port of this computer that nobody listens on.
        vx::testing::WriteLocalOnlyConfig(tmp_.Path() / "data", base_);
    }
    TProcessResult Run(std::vector<std::string> args) {
        TProcessOptions o;
        o.Argv = {VX_VEXTOR_PROGRAM};
        o.Argv.insert(o.Argv.end(), args.begin(), args.end());
        o.CaptureOutput = true;
        o.TimeoutMs = 60000;
        return RunProcess(o);
    }
    // A normal start shows the main window and runs until it is stopped: once the program
    // has made its folders it is sent SIGTERM, which closes the window without the
    // question and ends the program as a closing adviser would.
    // With a file to await, the stop comes once the program has made it (at most 30 s).
    TProcessResult StartAndStop(const std::filesystem::path& awaited = {}, const std::string& program = VX_VEXTOR_PROGRAM) {
        TProcessResult r;
        const std::string out = (tmp_.Path() / "output.txt").string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        std::string programPath = program;
        char* argv[] = {programPath.data(), nullptr};
        pid_t pid = 0;
        r.Started = ::posix_spawn(&pid, programPath.c_str(), &fa, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&fa);
        if (!r.Started) return r;
        const auto made = awaited.empty() ? tmp_.Path() / "data" / "Vextor" / "tmp" : awaited;
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 3000 && !std::filesystem::exists(made); ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            ::kill(pid, SIGTERM);
            for (int i = 0; i < 3000 && !ended; ++i) {
                if (::waitpid(pid, &status, WNOHANG) == pid)
                    ended = true;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!ended) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
        r.Exited = WIFEXITED(status);
        r.ExitCode = r.Exited ? WEXITSTATUS(status) : 0;
        r.Signalled = WIFSIGNALED(status);
        r.Signal = r.Signalled ? WTERMSIG(status) : 0;
        r.Output = vx::testing::ReadAllBytes(out);
        return r;
    }
    vx::testing::TTempDir tmp_;
    std::string base_ = vx::testing::UnusedLocalBaseURL();
    std::filesystem::path run_ = tmp_.Path() / "run";
    vx::testing::TScopedEnv runtime_{"XDG_RUNTIME_DIR", run_.c_str()};
    vx::testing::TScopedEnv display_{"QT_QPA_PLATFORM", "offscreen"};
    vx::testing::TScopedCurrentDir cwd_{VX_SHIPPED_FOLDER};
};

// Starts a program with nothing on its input and its output and errors in out, under a
// file-size limit when one is given (0: none), the limit's signal handled as asked. The
// child makes only calls that are safe between fork and exec.
pid_t StartWithOutput(char* const argv[], const std::string& out, rlim_t sizeLimit, void (*sizeSignal)(int)) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (sizeLimit > 0) {
            ::signal(SIGXFSZ, sizeSignal);
            const rlimit limit{sizeLimit, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    return pid;
}

TEST_F(VextorProgram, SecondInstanceIsRefused) {

    auto r = StartAndStop();
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;

    // Another running instance: a process holding the program's lock.
    TProcessOptions holder;
    holder.Argv = {VX_COMPANION, "lock", LockFileName("VVVVVVexta")};
    holder.Wait = false;
    const auto h = RunProcess(holder);
    for (int i = 0; i < 500 && !IsNamedLockHeld("VVVVVVexta"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    r = Run({});
    ::kill(h.Pid, SIGKILL);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Output, "Vexta seems to be running. Only one instance allowed.\n");
}

// What writers killed in earlier runs left in the program-data folders is gone once
// the program has started.
TEST_F(VextorProgram, StartUpRemovesTheTemporaryFilesOfKilledWriters) {
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const auto data = tmp_.Path() / "data" / "Vextor";
    const std::vector<std::filesystem::path> left = {
        data / "DB" / ("derozi.db3." + std::to_string(dead) + "-0-0123abcd.tmp"),
        data / "Log" / ("DBCache.ini." + std::to_string(dead) + "-3-89abcdef.tmp"),
        data / ("config.ini." + std::to_string(dead) + "-1-00000000.tmp"),
        tmp_.Path() / "home" / "Documents" / "Corvane" / "VextaPDF" /
            ("RAR_220215103000_L2.pdf." + std::to_string(dead) + "-4-0badf00d.tmp"),
    };
    const auto kept = data / "DB" / ("derozi.db3." + std::to_string(::getpid()) + "-0-0123abcd.tmp");
    for (const auto& f : left) {
        std::filesystem::create_directories(f.parent_path());
        std::ofstream(f) << "half a database";
    }
    std::ofstream(kept) << "a write going on";

    const auto r = StartAndStop();
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    for (const auto& f : left) EXPECT_FALSE(std::filesystem::exists(f)) << f;
    EXPECT_TRUE(std::filesystem::exists(kept));
}

// Started from any folder, the program finds its shipped files beside it (the build's
// bin/../shipped): the databases are deployed from there and the start ends normally.
TEST_F(VextorProgram, StartedFromAnotherFolderItFindsItsShippedFilesBesideIt) {
    const auto elsewhere = tmp_.Path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    vx::testing::TScopedCurrentDir cwd(elsewhere.string());
    const auto crm = tmp_.Path() / "data" / "Vextor" / "DB" / "crm.s3db";
    const auto r = StartAndStop(crm);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(std::filesystem::exists(crm)) << r.Output;
    EXPECT_TRUE(std::filesystem::exists(tmp_.Path() / "data" / "Vextor" / "DB" / "application.s3db"));
}

// A program whose shipped files are nowhere beside it ends at once with code 1 and says
// where it looked, even when started from the folder that holds them.
TEST_F(VextorProgram, WithoutItsShippedFilesItEndsWithAMessageAndCode1) {
    const auto bin = tmp_.Path() / "install" / "bin";
    std::filesystem::create_directories(bin);
    const auto copy = bin / "Vextor";
    std::filesystem::copy_file(VX_VEXTOR_PROGRAM, copy);
    TProcessOptions o;
    o.Argv = {copy.string()};
    o.CaptureOutput = true;
    o.TimeoutMs = 30000;
    const auto r = RunProcess(o);
    ASSERT_TRUE(r.Exited) << r.Output;
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Output.find("cannot be found in " + bin.string() + " or " + (tmp_.Path() / "install" / "shipped").string()),
              std::string::npos)
        << r.Output;
    EXPECT_FALSE(std::filesystem::exists(tmp_.Path() / "data" / "Vextor" / "DB" / "application.s3db"));
}

// The run's daily log shows every address it used: all on this computer.
TEST_F(VextorProgram, ATestRunReachesNothingBeyondThisComputer) {
    vx::testing::WriteLocalOnlyConfig(tmp_.Path() / "data", base_, "LOGGING=1\r\nENCRYPTION=0\r\n");
    const auto r = StartAndStop(tmp_.Path() / "data" / "Vextor" / "DB" / "crm.s3db");
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    std::string log;
    for (const auto& e : std::filesystem::directory_iterator(tmp_.Path() / "data" / "Vextor" / "Log"))
        if (e.path().string().find("_V3.log.txt") != std::string::npos) log += vx::testing::ReadAllBytes(e.path().string());
    ASSERT_NE(log.find("Versions download URL: " + base_ + "/"), std::string::npos) << log.substr(0, 2000);
    const std::size_t at = log.find(".invalid");
    EXPECT_EQ(at, std::string::npos) << log.substr(at < 200 ? 0 : at - 200, 400);
}

// Whether the process (running, or ended and not yet reaped) ignores the signal.
bool IgnoresSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigIgn:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Under a file-size limit (ulimit -f) a write past it would kill a program with SIGXFSZ
// in the middle of a file; every program ignores the signal from its first step, so the
// write fails as a full disk does. Each is started with the signal's default action.
TEST_F(VextorProgram, EveryProgramIgnoresTheFileSizeSignal) {
    for (std::string program : {std::string(VX_VEXTOR_PROGRAM), std::string(VX_IMPORTVEXTACRM_PROGRAM),
                                std::string(VX_BULKIMPORT_PROGRAM), std::string(VX_MAILER_PROGRAM)}) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGXFSZ);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        char* argv[] = {program.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &fa, &attr, argv, environ), 0) << program;
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        bool ignored = false;
        for (int i = 0; i < 1000 && !ignored; ++i) {
            siginfo_t info{};
            const bool ended = ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
            ignored = IgnoresSignal(pid, SIGXFSZ);
            if (ended) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        EXPECT_TRUE(ignored) << program;
    }
}

// A log to decrypt that may not grow back to its size: the write fails and the program
// ends with an error, the log as it was; the signal of the limit does not kill it.
TEST_F(VextorProgram, AFileSizeLimitFailsAWriteInsteadOfKillingTheProgram) {
    TAESEncrypt::InitializeDefault();
    const std::string log = (tmp_.Path() / "2021-11-07_V3.log.txt").string();
    std::string encrypted;
    for (int i = 0; i < 1000; ++i)
        encrypted += TAESEncrypt::EncryptString("2021/11/07 10:20:30 - line " + std::to_string(i) +
                                                " of the log a support case needs") +
                     "\r\n";
    ASSERT_GT(encrypted.size(), 65536u);  // decrypted, still well past the limit
    { std::ofstream(log, std::ios::binary) << encrypted; }
    const std::string out = (tmp_.Path() / "output.txt").string();
    std::string program = VX_VEXTOR_PROGRAM, option = "-DECRYPTLOG", file = log;
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    const pid_t pid = StartWithOutput(argv, out, 16384, SIG_DFL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string output = vx::testing::ReadAllBytes(out);
    ASSERT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status) << "\n" << output;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find(log), std::string::npos) << output;
    EXPECT_EQ(vx::testing::ReadAllBytes(log), encrypted);
}

class VextorExit : public VextorProgram {};

// A -DECRYPTLOG that names no file ends with an error and starts nothing: today's log
// stays, though the configuration would clear it at a start.
TEST_F(VextorExit, DecryptLogWithoutAnExistingFileEndsWithCode2AndStartsNothing) {
    const auto data = tmp_.Path() / "data" / "Vextor";
    std::filesystem::create_directories(data / "Log");
    vx::testing::WriteLocalOnlyConfig(tmp_.Path() / "data", base_, "CLEARLOGATSTARTUP=1\r\n");
    // A plain start clears today's log: the configuration does what the cases rely on.
    auto today = [&] {
        for (const auto& e : std::filesystem::directory_iterator(data / "Log"))
            if (e.path().string().find("_V3.log.txt") != std::string::npos) return e.path();
        return std::filesystem::path();
    };
    const time_t now = ::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    char name[40];
    std::strftime(name, sizeof name, "%Y-%m-%d_V3.log.txt", &local);
    const auto log = data / "Log" / name;
    std::ofstream(log) << "yesterday's support case\r\n";
    auto r = StartAndStop();
    ASSERT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(today().empty() || vx::testing::ReadAllBytes(log).find("support case") == std::string::npos);

    struct Case {
        std::vector<std::string> args;
        std::string told;
    };
    const Case cases[] = {
        {{"-DECRYPTLOG", (tmp_.Path() / "no-such-log.txt").string()},
         "Vextor: -DECRYPTLOG: the file " + (tmp_.Path() / "no-such-log.txt").string() + " does not exist\n"},
        {{"-decryptlog", (data / "Log" / "2021-11-7_V3.log.txt").string()},
         "Vextor: -DECRYPTLOG: the file " + (data / "Log" / "2021-11-7_V3.log.txt").string() + " does not exist\n"},
        {{"-DECRYPTLOG"}, "Vextor: -DECRYPTLOG: no log file named\n"},
        {{"-DECRYPTLOG", ""}, "Vextor: -DECRYPTLOG: no log file named\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(log, std::ios::trunc) << "yesterday's support case\r\n";
        r = Run(c.args);
        ASSERT_TRUE(r.Exited);
        EXPECT_EQ(r.ExitCode, 2) << c.told;
        EXPECT_EQ(r.Output, c.told);
        EXPECT_EQ(vx::testing::ReadAllBytes(log), "yesterday's support case\r\n") << c.told;
    }
}

TEST_F(VextorExit, AnUnusableDataRootEndsWithAnError) {
    // The data root lies below a plain file.
    std::ofstream(tmp_.Path() / "blocker") << "x";
    vx::testing::TScopedEnv root("VEXTOR_DATA_ROOT", (tmp_.Path() / "blocker" / "data").c_str());
    const auto r = Run({});
    ASSERT_TRUE(r.Exited);
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(r.Output.find("cannot be used"), std::string::npos) << r.Output;
}

// A data folder that cannot be written (read only for root too, or not the user's) ends
// the start at once with code 1 and says which folder and why.
TEST_F(VextorExit, AReadOnlyDataFolderEndsWithItsNameAndReasonAndCode1) {
    const auto root = tmp_.Path() / "readonly";
    std::filesystem::create_directories(root);
    std::unique_ptr<vx::testing::TSmallFileSystem> mounted;
    std::string reason = std::strerror(EACCES);
    if (::geteuid() == 0) {
        mounted = std::make_unique<vx::testing::TSmallFileSystem>(root, 1u << 20, true);
        if (!mounted->Mounted()) GTEST_SKIP() << "root cannot be kept from writing here without a mount";
        reason = std::strerror(EROFS);
    } else {
        ::chmod(root.c_str(), 0555);
    }
    vx::testing::TScopedEnv dataRoot("VEXTOR_DATA_ROOT", root.c_str());
    const auto r = Run({});
    ::chmod(root.c_str(), 0755);
    ASSERT_TRUE(r.Exited) << r.Output;
    EXPECT_EQ(r.ExitCode, 1) << r.Output;
    EXPECT_NE(r.Output.find("Vextor cannot start: its data folder " + (root / "Vextor").string() + " cannot be used (" +
                            reason + ")"),
              std::string::npos)
        << r.Output;
}

// A first start whose disk has no room for the product database: told with the folder and
// the reason instead of "Initializing application..." for ever, and the program ends with
// code 1 (here once stopped, since no one can press OK without a display).
TEST_F(VextorExit, AFullDiskAtTheFirstStartIsToldAndEndsWithCode1) {
    const auto root = tmp_.Path() / "small";
    std::filesystem::create_directories(root);
    vx::testing::WriteLocalOnlyConfig(root, base_);
    std::unique_ptr<vx::testing::TSmallFileSystem> small;
    if (::geteuid() == 0) small = std::make_unique<vx::testing::TSmallFileSystem>(root / "Vextor" / "DB", 2u << 20);
    vx::testing::TScopedEnv dataRoot("VEXTOR_DATA_ROOT", root.c_str());
    const std::string out = (tmp_.Path() / "output.txt").string();
    std::string program = VX_VEXTOR_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    // Without a small file system the file-size limit stands in for the full disk.
    const bool limited = !small || !small->Mounted();
    const pid_t pid = StartWithOutput(argv, out, limited ? rlim_t{1} << 20 : 0, SIG_IGN);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false, told = false;
    for (int i = 0; i < 6000 && !ended && !told; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        told = vx::testing::ReadAllBytes(out).find("Vextor cannot start") != std::string::npos;
        if (!ended && !told) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 3000 && !ended; ++i) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
    const std::string output = vx::testing::ReadAllBytes(out);
    ASSERT_TRUE(told) << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    const std::string db = (root / "Vextor" / "DB").string();
    EXPECT_NE(output.find("Vextor cannot start: its data folder " + db + " cannot be used (There is not enough free "
                          "space on the disk to save \"" + db + "/derozi.db3\")"),
              std::string::npos)
        << output;
}

// The foundation starts beside Qt's connection to the display, or before it where a
// launcher's startup id is in the environment (which Qt takes out as it connects): either
// way a start reaches the window and ends cleanly, and a foundation that fails ends the
// program with its reason.
TEST_F(VextorExit, TheFoundationStartsWithOrWithoutALaunchersStartupId) {
    std::ofstream(tmp_.Path() / "blocker") << "x";
    for (const char* startupId : {static_cast<const char*>(nullptr), "launcher-1234_TIME5678"}) {
        SCOPED_TRACE(startupId ? startupId : "no startup id");
        vx::testing::TScopedEnv id("DESKTOP_STARTUP_ID", startupId);
        // The stop follows the folders a start makes: the first round's must go.
        std::filesystem::remove_all(tmp_.Path() / "data" / "Vextor" / "tmp");
        auto r = StartAndStop();
        ASSERT_TRUE(r.Exited) << r.Output;
        EXPECT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(std::filesystem::exists(tmp_.Path() / "data" / "Vextor" / "Log"));

        vx::testing::TScopedEnv root("VEXTOR_DATA_ROOT", (tmp_.Path() / "blocker" / "data").c_str());
        r = Run({});
        ASSERT_TRUE(r.Exited);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_NE(r.Output.find("cannot be used"), std::string::npos) << r.Output;
    }
}

}  // namespace
}  // namespace vx
