// The built Vextor on a real X display (xvfb-run): the main window awaited, a picture
// of the screen taken, the program closed. Runs only where the end-to-end entry of
// CTest asks for it (VX_END_TO_END), since it needs the display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/advisers/core/registrationhelper.h"
#include "foundation/startup.h"
#include "foundation/startupstate.h"
#include "platform/process.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class VextorOnADisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("VX_END_TO_END") || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs the end-to-end display";
        fs::create_directories(run_);
        ::chmod(run_.c_str(), 0700);
    }
    void TearDown() override {
        if (pid_ > 0) Stop();
    }
    void Start() {
        std::string program = VX_VEXTOR_PROGRAM;
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        started_ = Clock::now();
        ASSERT_EQ(::posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&fa);
    }
    // True once a top-level window with the program's caption is on the display.
    static bool WindowShown() {
        TProcessOptions o;
        o.Argv = {"xwininfo", "-root", "-tree"};
        o.SearchPath = true;
        o.CaptureOutput = true;
        o.TimeoutMs = 5000;
        return RunProcess(o).Output.find("\"Vexta Lumora V") != std::string::npos;
    }
    bool AwaitWindow(double& ms) {
        for (int i = 0; i < 3000; ++i) {
            if (WindowShown()) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    static bool AwaitFile(const fs::path& file) {
        for (int i = 0; i < 3000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(file);
    }
    int Stop() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 3000; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return -1;
    }
    // A registered adviser, so the home page is what the start ends on.
    void Register() {
        InitializeFoundation();
        advisers::TRegistrationHelper::OpenRegistry();
        const std::string key = advisers::TRegistrationHelper::GetNewUserGUID();
        advisers::TRegistrationHelper::UpdateUser(key, "Anna Smit", "BR001", "Smit Brokers", "123456", "", "",
                                                  "0821234567", "anna@smit.co.za", 2);
        advisers::TRegistrationHelper::SetAsDefaultRegUser(key);
        advisers::TRegistrationHelper::CloseRegistry();
    }

    vx::testing::TTempDir tmp_;
    fs::path run_ = tmp_.Path() / "run";
    vx::testing::TScopedEnv runtime_{"XDG_RUNTIME_DIR", run_.c_str()};
    vx::testing::TScopedEnv platform_{"QT_QPA_PLATFORM", "xcb"};
    vx::testing::TScopedCurrentDir cwd_{VX_SHIPPED_FOLDER};
    vx::testing::TScopedState<TFolders> folders_{Folders()};
    pid_t pid_ = 0;
    Clock::time_point started_;
};

TEST_F(VextorOnADisplay, ShowsTheMainWindowTakesAPictureAndCloses) {
    Register();
    const fs::path db = tmp_.Path() / "data" / "Vextor" / "DB";

    // The first start deploys the databases.
    Start();
    double firstMs = 0;
    ASSERT_TRUE(AwaitWindow(firstMs));
    ASSERT_TRUE(AwaitFile(db / "crm.s3db"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Stop(), 0);

    // The second start finds them deployed: the time to the window shown is the figure.
    Start();
    double secondMs = 0;
    ASSERT_TRUE(AwaitWindow(secondMs));
    std::printf("Vextor main window shown after %.0f ms (first start %.0f ms)\n", secondMs, firstMs);
    RecordProperty("WindowShownMs", static_cast<int>(secondMs));
    EXPECT_LT(secondMs, 3000.0);
    // Start-up ends on the home page once the databases are connected.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    int argc = 1;
    char name[] = "app_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    fs::create_directories(VX_SCREENSHOT_DIR);
    const std::string file = std::string(VX_SCREENSHOT_DIR) + "/vextor_endtoend.png";
    ASSERT_TRUE(screen.save(QString::fromStdString(file)));
    EXPECT_GT(screen.width(), 0);
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace vx
