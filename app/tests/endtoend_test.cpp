// The built Vextor on a real X display (xvfb-run): the main window awaited, its pages
// visited with the mouse and the keyboard as an adviser would (xdotool) and a picture
// of each taken, a second start refused in a message box, the program closed. Every
// service address points at the fake insurer in this process. Runs only where the
// end-to-end entry of CTest asks for it (VX_END_TO_END), since it needs the display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "app/advisers/core/registrationhelper.h"
#include "app/tests/localservices.h"
#include "foundation/ntmutex.h"
#include "foundation/startup.h"
#include "foundation/startupstate.h"
#include "platform/process.h"
#include "platform/textfmt.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A generous bound: a loaded machine may take long, but a start that never shows its
// window must still end the test.
constexpr auto kWindowTimeout = 60s;

// The side menu's labels, top to bottom, as an installation without the older product
// shows them.
enum TMenuRow { kHome, kClients, kNewQuote, kSavedQuotes, kReregister, kConfig, kFeedback, kSupport, kImport, kTerms, kAbout };

class VextorOnADisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("VX_END_TO_END") || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs the end-to-end display";
        fs::create_directories(run_);
        ::chmod(run_.c_str(), 0700);
        vx::testing::WriteLocalOnlyConfig(tmp_.Path() / "data", fake_.BaseURL());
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
    static std::string Run(std::vector<std::string> argv) {
        TProcessOptions o;
        o.Argv = std::move(argv);
        o.SearchPath = true;
        o.CaptureOutput = true;
        o.TimeoutMs = 10000;
        return RunProcess(o).Output;
    }
    // True once a top-level window with that caption (in quotes) is on the display.
    static bool WindowShown(const std::string& quotedCaption) {
        return Run({"xwininfo", "-root", "-tree"}).find(quotedCaption) != std::string::npos;
    }
    bool AwaitWindow(const std::string& quotedCaption, double& ms) {
        const auto until = Clock::now() + kWindowTimeout;
        while (Clock::now() < until) {
            if (WindowShown(quotedCaption)) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    bool AwaitWindow() {
        double ms = 0;
        return AwaitWindow("\"Vexta Lumora V", ms);
    }
    static bool AwaitFile(const fs::path& file) {
        for (int i = 0; i < 6000 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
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
            std::this_thread::sleep_for(10ms);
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

    // The first window whose caption matches (a regular expression); empty when none.
    static std::string WindowId(const std::string& caption) {
        const std::string out = Run({"xdotool", "search", "--name", caption});
        return Trim(out.substr(0, out.find('\n')));
    }
    // A left click at a point of the main window, then time for what it starts.
    void ClickAt(int x, int y, std::chrono::milliseconds settle = 1200ms) {
        Run({"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y), "click", "1"});
        std::this_thread::sleep_for(settle);
    }
    void Key(const std::string& key, const std::string& window, std::chrono::milliseconds settle = 900ms) {
        Run({"xdotool", "windowfocus", "--sync", window});
        Run({"xdotool", "key", "--clearmodifiers", key});
        std::this_thread::sleep_for(settle);
    }
    void Escape() { Key("Escape", window_); }
    // The menu button in the top bar, then a label of the side menu (44 px rows under a
    // 56 px header).
    void OpenMenu() {
        ClickAt(36, 28, 300ms);
        // On a loaded machine the menu may take longer than any fixed wait: its white
        // panel is awaited before a label is clicked.
        Await([&] {
            const QColor c = Screen().pixelColor(WindowOrigin() + QPoint(140, 150));
            return c.red() > 235 && c.green() > 235 && c.blue() > 235;
        });
        std::this_thread::sleep_for(300ms);
    }
    // Polls the display until the condition holds or the time-out passes.
    bool Await(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30000ms) {
        const auto until = Clock::now() + timeout;
        while (Clock::now() < until) {
            if (condition()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return condition();
    }
    void Choose(TMenuRow row) {
        OpenMenu();
        ClickAt(140, 56 + row * 44 + 22, 1500ms);
    }
    // The home page or another with the top bar as the display shows it: the menu
    // button's white glyph on the navy bar.
    bool AtHome() { return Await([&] { return HomeShown(); }); }
    bool HomeShown() {
        const QImage image = Screen();
        const QPoint origin = WindowOrigin();
        auto at = [&](int x, int y) { return image.pixelColor(origin + QPoint(x, y)); };
        bool glyph = false;
        for (int y = 16; y <= 40 && !glyph; ++y)
            for (int x = 24; x <= 48 && !glyph; ++x) {
                const QColor c = at(x, y);
                glyph = c.red() > 200 && c.green() > 200 && c.blue() > 200;
            }
        const QColor bar = at(400, 28);
        return glyph && bar.blue() > 70 && bar.red() < 60;
    }
    QPoint WindowOrigin() {
        const std::string out = Run({"xdotool", "getwindowgeometry", "--shell", window_});
        auto value = [&](const std::string& key) {
            const std::size_t at = out.find(key + "=");
            return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + key.size() + 1);
        };
        return {value("X"), value("Y")};
    }
    QImage Screen() {
        if (!app_) {
            static int argc = 1;
            static char appName[] = "app_tests";
            static char* argv[] = {appName, nullptr};
            app_ = std::make_unique<QGuiApplication>(argc, argv);
        }
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }
    // The whole display into build/screenshots/vextor_<name>.png; a picture that shows
    // nothing new (the same as the one before) fails the test.
    // A registered adviser's program at home, then "New quote" from the side menu: the
    // editor's window, once shown.
    void OpenNewQuote(std::string& editor) {
        Register();
        Start();
        ASSERT_TRUE(AwaitWindow());
        ASSERT_TRUE(AwaitFile(tmp_.Path() / "data" / "Vextor" / "DB" / "crm.s3db"));
        std::this_thread::sleep_for(2500ms);
        window_ = WindowId("^Vexta Lumora V");
        ASSERT_FALSE(window_.empty());
        ASSERT_TRUE(AtHome());
        Choose(kNewQuote);
        double ms = 0;
        ASSERT_TRUE(AwaitWindow("\"New quotation\"", ms));
        std::this_thread::sleep_for(2000ms);
        editor = WindowId("^New quotation$");
        ASSERT_FALSE(editor.empty());
    }
    void Grab(const std::string& name) {
        const QImage image = Screen();
        fs::create_directories(VX_SCREENSHOT_DIR);
        const std::string file = std::string(VX_SCREENSHOT_DIR) + "/vextor_" + name + ".png";
        EXPECT_TRUE(image.save(QString::fromStdString(file))) << file;
        EXPECT_GT(image.width(), 0);
        EXPECT_NE(image, last_) << name << " shows the same as the picture before it";
        last_ = image;
    }

    vx::testing::TTempDir tmp_;
    vx::testing::TFakeInsurer fake_;
    fs::path run_ = tmp_.Path() / "run";
    vx::testing::TScopedEnv runtime_{"XDG_RUNTIME_DIR", run_.c_str()};
    vx::testing::TScopedEnv platform_{"QT_QPA_PLATFORM", "xcb"};
    vx::testing::TScopedCurrentDir cwd_{VX_SHIPPED_FOLDER};
    vx::testing::TScopedState<TFolders> folders_{Folders()};
    pid_t pid_ = 0;
    Clock::time_point started_;
    std::string window_;
    std::unique_ptr<QGuiApplication> app_;
    QImage last_;
};

TEST_F(VextorOnADisplay, ShowsTheMainWindowTakesAPictureAndCloses) {
    Register();
    const fs::path db = tmp_.Path() / "data" / "Vextor" / "DB";

    // The first start deploys the databases.
    Start();
    double firstMs = 0;
    ASSERT_TRUE(AwaitWindow("\"Vexta Lumora V", firstMs));
    ASSERT_TRUE(AwaitFile(db / "crm.s3db"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Stop(), 0);

    // The second start finds them deployed. Its time is recorded, not judged: the
    // benchmark bench_startup measures it.
    Start();
    double secondMs = 0;
    ASSERT_TRUE(AwaitWindow("\"Vexta Lumora V", secondMs));
    std::printf("Vextor main window shown after %.0f ms (first start %.0f ms)\n", secondMs, firstMs);
    RecordProperty("WindowShownMs", static_cast<int>(secondMs));
    // Start-up ends on the home page once the databases are connected.
    std::this_thread::sleep_for(1500ms);
    Grab("endtoend");
    // The update check went to this computer's fake insurer, as every other call.
    for (int i = 0; i < 500 && fake_.RequestsTo(TServiceAddress::GetVersionCheckURL).empty(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(fake_.RequestsTo(TServiceAddress::GetVersionCheckURL).empty());
    for (const auto& r : fake_.Requests()) EXPECT_NE(r.Key, "") << r.Target;
    EXPECT_EQ(Stop(), 0);
}

// Every page of the main window, reached from the side menu and left with Escape.
TEST_F(VextorOnADisplay, AnAdviserVisitsEveryPageOfTheMainWindow) {
    Register();
    Start();
    ASSERT_TRUE(AwaitWindow());
    ASSERT_TRUE(AwaitFile(tmp_.Path() / "data" / "Vextor" / "DB" / "crm.s3db"));
    std::this_thread::sleep_for(2500ms);
    window_ = WindowId("^Vexta Lumora V");
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(AtHome());
    Grab("home");

    OpenMenu();
    Grab("sidemenu");
    Escape();
    ASSERT_TRUE(AtHome());

    // Each page is left as an adviser leaves it: Escape, or the page's own back arrow.
    const struct {
        TMenuRow row;
        const char* name;
        QPoint back;  // none: Escape
    } pages[] = {{kClients, "clients", {}},
                 {kSavedQuotes, "savedquotes", {42, 34}},
                 {kFeedback, "feedback", {}},
                 {kAbout, "about", {}},
                 {kTerms, "terms", {}},
                 {kConfig, "configuration", {}},
                 {kReregister, "reregister", {}}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        Choose(p.row);
        Grab(p.name);
        if (p.back.isNull())
            Escape();
        else
            ClickAt(p.back.x(), p.back.y());
        // Back home before the next page: the menu button is there again.
        ASSERT_TRUE(AtHome()) << "not back home after " << p.name;
    }
    EXPECT_EQ(Stop(), 0);
}

// A new quote from the side menu opens the quote editor over the main window; Escape
// leaves the empty quote without a question and the adviser is back home.
TEST_F(VextorOnADisplay, AnAdviserOpensANewQuoteInTheEditorAndLeavesIt) {
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenNewQuote(editor));
    Grab("quoteeditor");
    Key("Escape", editor, 1500ms);
    EXPECT_TRUE(Await([&] { return !WindowShown("\"New quotation\""); }));
    ASSERT_TRUE(AtHome());
    EXPECT_EQ(Stop(), 0);
}

// A new quote opens on the package page; the adviser changes the group, goes back to
// Personal, picks a package and the quote pages open on Prepared for.
TEST_F(VextorOnADisplay, AnAdviserPicksAPackageForANewQuote) {
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenNewQuote(editor));
    const auto clickIn = [&](int x, int y, std::chrono::milliseconds settle) {
        Run({"xdotool", "mousemove", "--window", editor, std::to_string(x), std::to_string(y), "click", "1"});
        std::this_thread::sleep_for(settle);
    };
    // The Business radio, then Personal again (the list is Personal's on entry).
    clickIn(290, 73, 1500ms);
    Grab("quoteeditor_packages_business");
    clickIn(80, 73, 1500ms);
    Grab("quoteeditor_packages");
    // The first package of the list: the quote pages open.
    clickIn(300, 153, 2500ms);
    Grab("quoteeditor_preparedfor");
    Key("Escape", editor, 1500ms);
    EXPECT_TRUE(Await([&] { return !WindowShown("\"New quotation\""); }));
    ASSERT_TRUE(AtHome());
    EXPECT_EQ(Stop(), 0);
}

// A new installation: the registration message, then the registration page, also at
// the window's smallest size.
TEST_F(VextorOnADisplay, ANewInstallationMeetsTheRegistrationPage) {
    Start();
    ASSERT_TRUE(AwaitWindow());
    double ms = 0;
    started_ = Clock::now();
    ASSERT_TRUE(AwaitWindow("\"Information\"", ms));
    std::this_thread::sleep_for(500ms);
    Grab("registration_message");
    Key("Return", WindowId("^Information$"), 1500ms);
    window_ = WindowId("^Vexta Lumora V");
    ASSERT_FALSE(window_.empty());
    Grab("registration");
    Run({"xdotool", "windowsize", "--sync", window_, "1024", "700"});
    std::this_thread::sleep_for(1000ms);
    Grab("registration_smallest");
    EXPECT_EQ(Stop(), 0);
}

// A second start while one runs: the refusal in an error box; after its OK the second
// program ends with code 1 and the first runs on.
TEST_F(VextorOnADisplay, ASecondStartIsRefusedInAMessageBox) {
    Register();
    Start();
    ASSERT_TRUE(AwaitWindow());
    std::this_thread::sleep_for(1500ms);
    auto second = std::async(std::launch::async, [] {
        TProcessOptions o;
        o.Argv = {VX_VEXTOR_PROGRAM};
        o.CaptureOutput = true;
        o.TimeoutMs = 90000;
        return RunProcess(o);
    });
    double ms = 0;
    started_ = Clock::now();
    ASSERT_TRUE(AwaitWindow("\"Error\"", ms));
    std::this_thread::sleep_for(500ms);
    Grab("second_instance");
    Key("Return", WindowId("^Error$"), 300ms);
    const TProcessResult r = second.get();
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Output.find(kSingleInstanceRefused), std::string::npos) << r.Output;
    EXPECT_EQ(::waitpid(pid_, nullptr, WNOHANG), 0) << "the first program ended";
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace vx
