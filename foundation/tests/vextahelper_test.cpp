/*
 * Checks the helper that finds, detects and starts related programs, together with the named locks
 * behind the single-instance test. Real child processes are used: a companion program holds locks,
 * writes output, sleeps or exits with a given code, and through a link stands in for an import
 * program. The fixture points XDG_RUNTIME_DIR at a private temporary folder, so lock files stay
 * inside the test. A lock test waits until the companion really holds the lock before it asks, and
 * the fixture's destructor kills companions still running.
 */
#include "foundation/vextahelper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "foundation/ntmutex.h"
#include "platform/namedlock.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class VextaHelperTest : public ::testing::Test {
protected:
    // The members are initialised in the order of their declaration: tmp first, then the folder
    // made inside it, then the variable that points to that folder. Reordering the declarations
    // would use tmp before it exists.
    VextaHelperTest() : runtimeDir_(MakeRuntimeDir(tmp)), runtime_("XDG_RUNTIME_DIR", runtimeDir_.c_str()) {}
    static std::string MakeRuntimeDir(const vx::testing::TTempDir& tmp) {
        const fs::path dir = tmp.Path() / "run";
        // The mode is set separately afterwards, since create_directories leaves it to the umask,
        // and a lock folder open to others would not be used.
        fs::create_directories(dir);
        ::chmod(dir.c_str(), 0700);
        return dir.string();
    }
    ~VextaHelperTest() override {
        // Runs before the members are destroyed, so the companions are gone and this process has
        // let go of its lock while the temporary folder is still there.
        for (pid_t pid : children_) ::kill(pid, SIGKILL);
        TWindowsMutex::CloseMutex();
    }
    // A companion that holds the named lock until it is killed.
    pid_t HoldLock(const std::string& name) {
        TProcessOptions o;
        o.Argv = {VX_COMPANION, "lock", LockFileName(name)};
        // The companion gets the path of the lock file rather than the lock's name, and is not
        // waited for because it runs until killed.
        o.Wait = false;
        const auto r = RunProcess(o);
        EXPECT_TRUE(r.Started);
        children_.push_back(r.Pid);
        // Starting the process doesn't mean that it has the lock yet. The loop polls for up to
        // about five seconds; without it a test could ask too early.
        for (int i = 0; i < 500 && !IsNamedLockHeld(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return r.Pid;
    }
    void Kill(pid_t pid) {
        ::kill(pid, SIGKILL);
        // Signal 0 only asks whether the process exists, and a dead child still does until it is
        // reaped. Returning sooner would let the caller look before the end is complete.
        for (int i = 0; i < 500 && ::kill(pid, 0) == 0; ++i) {
            RunProcess({{VX_COMPANION}});  // reaps it
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A folder with the companion standing in for the named program.
    std::string CompanionFolder(const std::string& program) {
        const fs::path dir = tmp.Path() / "install";
        fs::create_directories(dir);
        // A link, so the companion runs under the name the helper looks for. A second call for the
        // same program in one test would throw, as the link already exists.
        fs::create_symlink(VX_COMPANION, dir / program);
        return dir.string();
    }

    vx::testing::TTempDir tmp;
    std::string runtimeDir_;
    vx::testing::TScopedEnv runtime_;
    std::vector<pid_t> children_;
};

TEST_F(VextaHelperTest, InstalledOnlyWhenTheRegistrationNamesAFolder) {
    const std::string folder = tmp.File("VextaII");
    fs::create_directories(folder);
    const std::string file = tmp.File("file");
    std::ofstream(file) << "x";
    struct Case {
        const char* what;
        // No value means that nothing is registered, which is a different case from a registered
        // empty text.
        std::optional<std::string> value;
        bool installed;
        std::string path;
    } cases[] = {
        {"fresh machine", std::nullopt, false, ""},
        {"existing folder", folder, true, folder},
        {"deleted folder", tmp.File("gone"), false, ""},
        {"a file", file, false, ""},
        {"empty", std::string(), false, ""},
    };
    for (const auto& c : cases) {
        // The registry file lies below this folder, so removing it clears the entry of the case
        // before.
        fs::remove_all(tmp.Path() / "home" / ".config");
        if (c.value) ASSERT_TRUE(RegistryWriteString("Software\\Corvane\\V", "LastStartupFolder", *c.value));
        // Filled in advance to show that a failed lookup empties the path and doesn't just leave
        // it alone.
        std::string path = "stale";
        EXPECT_EQ(TVextaHelper::IsVextaInstalled(path), c.installed) << c.what;
        EXPECT_EQ(path, c.path) << c.what;
    }
    EXPECT_EQ(UserRegistryFileName(), (tmp.Path() / "home" / ".config" / "Corvane" / "registry.ini").string());
}

TEST_F(VextaHelperTest, RunningWhileAnyProcessHoldsTheOlderProductsLock) {
    EXPECT_FALSE(TVextaHelper::IsVextaRunning());
    EXPECT_TRUE(fs::is_empty(runtimeDir_));  // asking creates nothing
    const pid_t holder = HoldLock("Cor.Vexta.II");
    EXPECT_TRUE(TVextaHelper::IsVextaRunning());
    EXPECT_TRUE(TVextaHelper::IsVextaRunning());  // asking does not take it
    Kill(holder);  // a holder that dies frees it
    EXPECT_FALSE(TVextaHelper::IsVextaRunning());
    // The lock counts as held even when the asking process holds it itself, not only when another
    // one does.
    TNamedLock own;
    ASSERT_TRUE(own.TryAcquire("Cor.Vexta.II"));
    EXPECT_TRUE(TVextaHelper::IsVextaRunning());
}

TEST_F(VextaHelperTest, SingleInstance) {
    EXPECT_TRUE(TWindowsMutex::IsSingleInstance("VVVVVVexta", false));
    EXPECT_TRUE(TWindowsMutex::IsSingleInstance("VVVVVVexta", false));  // a probe keeps nothing
    // With true a successful call keeps the lock, so the next probe fails even from the same
    // process, until CloseMutex releases it. A lock of another name is unaffected.
    EXPECT_TRUE(TWindowsMutex::IsSingleInstance("VVVVVVexta", true));
    EXPECT_FALSE(TWindowsMutex::IsSingleInstance("VVVVVVexta", false));
    EXPECT_TRUE(TWindowsMutex::IsSingleInstance("Other", false));
    TWindowsMutex::CloseMutex();
    EXPECT_TRUE(TWindowsMutex::IsSingleInstance("VVVVVVexta", false));

    const pid_t other = HoldLock("VVVVVVexta");
    EXPECT_FALSE(TWindowsMutex::IsSingleInstance("VVVVVVexta", true));
    Kill(other);  // a crashed holder frees it
    EXPECT_TRUE(TWindowsMutex::IsSingleInstance("VVVVVVexta", true));
    struct stat st {};
    ASSERT_EQ(::stat(LockFileName("VVVVVVexta").c_str(), &st), 0);
    // Only the owner may read and write the lock file; the mask leaves out the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Without XDG_RUNTIME_DIR the lock folder is vextor-<uid> under TMPDIR, provided that it is a real
// folder closed to others. Otherwise the folder in the home cache is taken.
TEST_F(VextaHelperTest, LockFolderThatIsNotPrivateIsNotUsed) {
    vx::testing::TScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    const fs::path t = tmp.Path() / "t";
    fs::create_directories(t);
    vx::testing::TScopedEnv tmpdir("TMPDIR", t.c_str());
    const fs::path own = t / ("vextor-" + std::to_string(::getuid()));
    const std::string cache = (tmp.Path() / "home" / ".cache" / "Vextor").string();
    // The order matters: the first case lets LockFolder create the folder, the second opens that
    // folder to others, and the third puts a link in its place.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string folder;
    } cases[] = {
        {"made private", [] {}, own.string()},
        {"open to others", [&] { ::chmod(own.c_str(), 0755); }, cache},
        {"a link", [&] {
             fs::remove_all(own);
             // The link's target gets mode 0700, so its permissions give no reason to refuse it;
             // being a link must be enough.
             fs::create_directories(t / "elsewhere");
             ::chmod((t / "elsewhere").c_str(), 0700);
             fs::create_directory_symlink(t / "elsewhere", own);
         }, cache},
    };
    for (const auto& c : cases) {
        c.arrange();
        EXPECT_EQ(LockFolder(), c.folder) << c.what;
        struct stat st {};
        // lstat looks at the entry itself and would not follow a link, so the mode checked belongs
        // to the folder that was returned.
        ASSERT_EQ(::lstat(c.folder.c_str(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 077, 0u) << c.what;
    }
    EXPECT_EQ(LockFileName("Global\\VVVVVVexta"), cache + "/Global_VVVVVVexta.lock");
}

TEST_F(VextaHelperTest, TimeLimitOfZeroReturnsAtOnceWithTheStillActiveCode) {
    // Both start at 1, so the results expected below can only come from the call.
    std::uint32_t code = 1, res = 1;
    const auto start = std::chrono::steady_clock::now();
    // Reaching the time limit is not a failure: the call returns true since the program was
    // started, and the code tells that it is still running.
    EXPECT_TRUE(TVextaHelper::ExecNewProcess({VX_COMPANION, "quiet", "sleep", "3000"}, true, true, &code, &res, 0, nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(code, kStillActive);
    EXPECT_EQ(res, 0u);
}

TEST_F(VextaHelperTest, OutputIsCollectedWholeAndInOrder) {
    TStringList out;
    std::uint32_t code = 9;
    // The time limit is ignored while collecting: the child's output after 100 ms arrives.
    EXPECT_TRUE(TVextaHelper::ExecNewProcess({VX_COMPANION, "text", "first", "out", "3000", "sleep", "150", "err", "last"},
                                             false, true, &code, nullptr, 10, &out));
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out[0], "first");
    std::string pattern;
    for (int k = 0; k < 3000; ++k) pattern += static_cast<char>('a' + k % 26);
    // The 3000 letters end without a line break, so "last", written to standard error, continues
    // the same line. This shows that both outputs are collected together and in the order written.
    EXPECT_EQ(out[1], pattern + "last");
}

TEST_F(VextaHelperTest, ExitCodesAndFailures) {
    std::uint32_t code = 1, res = 1;
    EXPECT_TRUE(TVextaHelper::ExecNewProcess({VX_COMPANION, "exit", "3"}, true, false, &code, &res, kInfinite, nullptr));
    EXPECT_EQ(code, 3u);
    EXPECT_TRUE(TVextaHelper::ExecNewProcess({VX_COMPANION, "raise", "9"}, true, false, &code, nullptr, kInfinite, nullptr));
    // A child ended by a signal reports 128 plus the signal number, here 137, which keeps it apart
    // from the exit code 3 above.
    EXPECT_EQ(code, 128u + 9u);
    // Set to 1 again so that the 0 below is seen to be written by the call.
    code = 1;
    EXPECT_TRUE(TVextaHelper::ExecNewProcess({VX_COMPANION, "exit", "3"}, false, false, &code, nullptr, kInfinite, nullptr));
    EXPECT_EQ(code, 0u);  // not waited for: no code
    EXPECT_FALSE(TVextaHelper::ExecNewProcess({tmp.File("missing")}, true, false, &code, &res, kInfinite, nullptr));
    // If the program can't be started, the call returns false and passes the system's error number
    // through res. The call after it shows that both result pointers may be null on this path.
    EXPECT_EQ(res, static_cast<std::uint32_t>(ENOENT));
    EXPECT_FALSE(TVextaHelper::ExecNewProcess({tmp.File("missing")}, true, false, nullptr, nullptr, kInfinite, nullptr));
}

TEST_F(VextaHelperTest, QuoteExportGetsTheCountryAsItsOwnArgument) {
    const std::string dir = CompanionFolder("VextorBulkImport");
    const std::string args = tmp.File("args.txt");
    vx::testing::TScopedEnv record("VX_COMPANION_ARGS", args.c_str());
    for (int country : {0, 1}) {
        std::string error = "stale";
        EXPECT_TRUE(TVextaHelper::RunBulkImportFrom(dir, country, error));
        EXPECT_EQ(error, "");
        // The companion records its arguments one per line: the program's path first, then the
        // country as a separate argument and not as part of the path.
        EXPECT_EQ(vx::testing::ReadAllBytes(args), dir + "/VextorBulkImport\n" + std::to_string(country) + "\n");
    }
    std::string error;
    // Removes the record of the earlier runs, so that a file found afterwards could only come from
    // a new start.
    fs::remove(args);
    EXPECT_FALSE(TVextaHelper::RunBulkImportFrom(dir, 2, error));
    EXPECT_EQ(error, "Unknown country 2.");
    EXPECT_FALSE(fs::exists(args));  // refused before starting
}

TEST_F(VextaHelperTest, ClientImportFailuresAreReported) {
    std::string error;
    // Beside the running test program there is no import program.
    EXPECT_FALSE(TVextaHelper::RunImportCRM(error));
    EXPECT_EQ(error, "No such file or directory");

    const std::string dir = CompanionFolder("ImportVextaCRM");
    EXPECT_TRUE(TVextaHelper::RunImportCRMFrom(dir, error));
    EXPECT_EQ(error, "");
    // Makes the same companion exit with 3. A program that starts but ends with a code other than
    // 0 counts as a failure, and the message names the program and the code.
    vx::testing::TScopedEnv fail("VX_COMPANION_EXIT", "3");
    EXPECT_FALSE(TVextaHelper::RunImportCRMFrom(dir, error));
    EXPECT_EQ(error, "ImportVextaCRM ended with exit code 3.");
    EXPECT_FALSE(TVextaHelper::RunBulkImport(0, error));
    EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace vx
