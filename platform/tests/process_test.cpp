/*
 * Runs a small companion program through RunProcess and checks what comes back about its start,
 * end, output and errors. Each test fills a TProcessOptions, mostly through Companion, and reads
 * the result, whose Started, Running, Exited and Signalled flags say how far the child got.
 * Children that outlive their time limit stay children of this process, so the tests end them
 * themselves or let a later run reap them. The last tests cover the search for programs and the
 * path of the running one.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "testsupport/testsupport.h"

namespace vx {
namespace {

// Must match what the companion writes for "out". The alphabet repeats every 26 letters and 1024
// is 39 * 26 + 10, so two neighbouring blocks of 1024 bytes differ and a swap would show.
std::string Pattern(long n) {
    std::string s;
    for (long k = 0; k < n; ++k) s += static_cast<char>('a' + k % 26);
    return s;
}

// Puts the program's path in front as argument 0. The other options keep their defaults, and a
// test changes only those it is about.
TProcessOptions Companion(std::vector<std::string> args) {
    TProcessOptions o;
    o.Argv = {VX_COMPANION};
    o.Argv.insert(o.Argv.end(), args.begin(), args.end());
    return o;
}

// Exited means that the child ended by itself, with any code; Succeeded also asks for code 0. An
// exit status has eight bits, so 255 is the largest there is.
TEST(ProcessTest, ExitCodesAreReported) {
    struct Case {
        int code;
        bool succeeded;
    } cases[] = {{0, true}, {1, false}, {3, false}, {255, false}};
    for (const auto& c : cases) {
        const auto r = RunProcess(Companion({"exit", std::to_string(c.code)}));
        EXPECT_TRUE(r.Started) << c.code;
        EXPECT_TRUE(r.Exited) << c.code;
        EXPECT_FALSE(r.Running) << c.code;
        EXPECT_EQ(r.ExitCode, c.code);
        EXPECT_EQ(r.Succeeded(), c.succeeded) << c.code;
    }
}

// The largest size doesn't fit into a pipe at once, so the output has to be read while the child
// is still writing. Zero bytes give an empty Output and still a success.
TEST(ProcessTest, OutputOfAnySizeArrivesWholeAndInOrder) {
    // Sizes around the old 1024-byte reads and beyond a pipe's buffer.
    for (long n : {0L, 1023L, 1024L, 1025L, 5000L, 300000L}) {
        auto o = Companion({"out", std::to_string(n)});
        o.CaptureOutput = true;
        const auto r = RunProcess(o);
        ASSERT_TRUE(r.Succeeded()) << n;
        EXPECT_EQ(r.Output, Pattern(n)) << n;
    }
}

// The middle word goes to the other stream, so the expected text needs both streams to be captured
// together in the order of writing.
TEST(ProcessTest, StandardErrorJoinsStandardOutputInOrder) {
    auto o = Companion({"text", "one", "err", "two", "text", "three"});
    o.CaptureOutput = true;
    const auto r = RunProcess(o);
    ASSERT_TRUE(r.Succeeded());
    EXPECT_EQ(r.Output, "one\ntwo\nthree\n");
}

// 200000 bytes go in and come back. If all input were written before any output was read, both
// pipes could fill and both sides would wait for each other.
TEST(ProcessTest, InputReachesTheChild) {
    auto o = Companion({"cat"});
    o.CaptureOutput = true;
    o.Input = Pattern(200000);
    const auto r = RunProcess(o);
    ASSERT_TRUE(r.Succeeded());
    EXPECT_EQ(r.Output, *o.Input);
}

// The child ends without reading its 1 MiB of input. Writing to a pipe without a reader raises
// SIGPIPE, which by default ends the writer, here the test itself.
TEST(ProcessTest, ChildThatIgnoresItsInputDoesNotEndTheCaller) {
    auto o = Companion({"exit", "4"});
    o.Input = std::string(1 << 20, 'x');
    const auto r = RunProcess(o);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 4);
}

// The companion writes its arguments to the file, one on each line, starting with argument 0. A
// shell would split or replace the last four; here they must arrive as they were given.
TEST(ProcessTest, ArgumentsAreNotSplitOrInterpreted) {
    vx::testing::TTempDir tmp;
    const std::string file = tmp.File("args.txt");
    const auto r = RunProcess(Companion({"args", file, "two words", "$HOME", "a;b|c", "*"}));
    ASSERT_TRUE(r.Succeeded());
    EXPECT_EQ(vx::testing::ReadAllBytes(file),
              std::string(VX_COMPANION) + "\nargs\n" + file + "\ntwo words\n$HOME\na;b|c\n*\n");
}

// A limit of 0 means look once and don't wait. The bound of two seconds is well below the child's
// five, so waiting for its end would fail the test. The kill keeps the child from sleeping on
// after the test.
TEST(ProcessTest, TimeLimitOfZeroReturnsAtOnceWithTheChildRunning) {
    auto o = Companion({"sleep", "5000"});
    o.TimeoutMs = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto r = RunProcess(o);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(r.Started);
    EXPECT_TRUE(r.Running);
    EXPECT_FALSE(r.Exited);
    ::kill(r.Pid, SIGKILL);
}

TEST(ProcessTest, TimeLimitEndsTheWaitNotTheChild) {
    auto o = Companion({"sleep", "5000"});
    o.TimeoutMs = 100;
    const auto start = std::chrono::steady_clock::now();
    const auto r = RunProcess(o);
    const auto took = std::chrono::steady_clock::now() - start;
    // Ten milliseconds of slack below the limit allow for coarse timers. The upper bound stays
    // under the child's five seconds.
    EXPECT_GE(took, std::chrono::milliseconds(90));
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_TRUE(r.Running);
    // Signal 0 sends nothing and only checks that the process exists.
    EXPECT_EQ(::kill(r.Pid, 0), 0);  // still there
    ::kill(r.Pid, SIGKILL);
}

TEST(ProcessTest, ChildThatEndsWithinTheLimitGivesItsCode) {
    // The companion takes several commands in a row: it sleeps for 50 ms and then exits with 7.
    auto o = Companion({"sleep", "50", "exit", "7"});
    o.TimeoutMs = 10000;
    const auto r = RunProcess(o);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 7);
}

// Death by a signal is reported with the signal's number and leaves Exited false, so code that
// looks only at ExitCode would miss it.
TEST(ProcessTest, SignalledChildIsNotAnExit) {
    const auto r = RunProcess(Companion({"raise", std::to_string(SIGTERM)}));
    EXPECT_TRUE(r.Started);
    EXPECT_TRUE(r.Signalled);
    EXPECT_EQ(r.Signal, SIGTERM);
    EXPECT_FALSE(r.Exited);
    EXPECT_FALSE(r.Succeeded());
}

// The loop goes on while the process exists, and an ended child that hasn't been reaped still
// counts as existing. Each pass is another run of 10 ms, which gives RunProcess a chance to reap,
// for at most 200 passes.
TEST(ProcessTest, ChildLeftRunningIsReapedByALaterRun) {
    auto o = Companion({"exit", "0"});
    o.Wait = false;
    const auto r = RunProcess(o);
    ASSERT_TRUE(r.Running);
    // Until it has ended and a later run has reaped it, it is still our child.
    for (int i = 0; i < 200 && ::kill(r.Pid, 0) == 0; ++i) {
        RunProcess(Companion({"sleep", "10"}));
    }
    int status = 0;
    // WNOHANG keeps the test from hanging if the child is still there. ECHILD shows that its
    // status has already been collected.
    EXPECT_EQ(::waitpid(r.Pid, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A failed start is reported as such and not as an exit code of a child. An empty name and an
// empty argument list give the same error as a missing file.
TEST(ProcessTest, MissingProgramGivesTheSystemError) {
    struct Case {
        std::vector<std::string> argv;
        bool searchPath;
    } cases[] = {{{"/nonexistent/program"}, false}, {{"vx-no-such-program-here"}, true}, {{""}, false}, {{}, false}};
    for (const auto& c : cases) {
        TProcessOptions o;
        o.Argv = c.argv;
        o.SearchPath = c.searchPath;
        const auto r = RunProcess(o);
        EXPECT_FALSE(r.Started);
        EXPECT_EQ(r.ErrorNumber, ENOENT);
        EXPECT_EQ(r.ErrorText, "No such file or directory");
    }
}

TEST(ProcessTest, SearchPathFindsABareName) {
    // The link gives the companion a name that only the changed PATH can find.
    vx::testing::TTempDir tmp;
    std::filesystem::create_directories(tmp.File("bin"));
    std::filesystem::create_symlink(VX_COMPANION, tmp.File("bin/vx-companion"));
    const std::string path = tmp.File("bin") + ":/usr/bin:/bin";
    vx::testing::TScopedEnv env("PATH", path.c_str());
    TProcessOptions o;
    o.Argv = {"vx-companion", "exit", "5"};
    o.SearchPath = true;
    EXPECT_EQ(RunProcess(o).ExitCode, 5);
    std::string full;
    EXPECT_TRUE(FindProgram("vx-companion", &full));
    // The path comes back as found in PATH, with the link not resolved.
    EXPECT_EQ(full, tmp.File("bin") + "/vx-companion");
    EXPECT_FALSE(FindProgram("vx-no-such-program-here"));
    EXPECT_FALSE(FindProgram(tmp.File("bin")));  // a folder is not a program
    o.SearchPath = false;  // a bare name without search is a relative path
    EXPECT_FALSE(RunProcess(o).Started);
}

TEST(ProcessTest, RunningProgramIsThisTest) {
    // The test program has to keep this file name.
    EXPECT_EQ(std::filesystem::path(RunningProgramPath()).filename(), "platform_tests");
    EXPECT_EQ(RunningProgramFolder(), std::filesystem::path(RunningProgramPath()).parent_path().string());
}

}  // namespace
}  // namespace vx
