#pragma once
// The built Vextor on a real X display (Xvfb, through ondisplay.sh), for the end-to-end walks: the program
// started with a prepared data root, its windows awaited through the X tree, clicks and
// keys through xdotool, pictures of the whole display. Every service address points at
// the fake insurer in the test process. The walks run only where the end-to-end entry of
// CTest asks for them (VX_END_TO_END), since they need the display.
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
#include <poll.h>
#include <sqlite3.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "app/advisers/core/registrationhelper.h"
#include "app/tests/localservices.h"
#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/ntmutex.h"
#include "foundation/startup.h"
#include "foundation/startupstate.h"
#include "platform/process.h"
#include "platform/textfmt.h"
#include "quotebuilder/clients/core/crmbridge.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotehelper.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/testsupport.h"

namespace vx {

namespace e2e {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
// A generous bound: a loaded machine may take long, but a start that never shows its
// window must still end the test.
constexpr auto kWindowTimeout = 60s;
// The quote editor's window: the sanitizer build on a loaded machine takes more than a
// minute to build it.
constexpr auto kEditorTimeout = 240s;
// The main window's caption as the X tree quotes it, up to the version.
inline const std::string kMainCaption = "\"Vexta Lumora V";

// The program's answer to the window manager's ping (_NET_WM_PING), over a connection of
// the test's own: the program's main thread handles X events in the order the server
// delivers them, so its answer says it has handled every click and key sent before, and
// put on the display what it drew for them.
class TProgramPing {
public:
    TProgramPing() = default;
    TProgramPing(const TProgramPing&) = delete;
    TProgramPing& operator=(const TProgramPing&) = delete;
    ~TProgramPing() {
        if (c_) xcb_disconnect(c_);
    }
    // True once the program has answered a ping sent to its window (an X window id as
    // xdotool names it); false when the window is gone or the deadline passes first.
    bool Ping(const std::string& window, Clock::time_point until) {
        if (window.empty() || !Connect()) return false;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(std::strtoul(window.c_str(), nullptr, 10));
        event.type = protocols_;
        event.data.data32[0] = ping_;
        event.data.data32[1] = ++serial_;
        event.data.data32[2] = event.window;
        const xcb_void_cookie_t sent =
            xcb_send_event_checked(c_, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        if (xcb_generic_error_t* error = xcb_request_check(c_, sent)) {
            std::free(error);
            return false;
        }
        while (Clock::now() < until) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const bool answered = (e->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                                      reinterpret_cast<xcb_client_message_event_t*>(e)->data.data32[1] == serial_;
                std::free(e);
                if (answered) return true;
            }
            if (xcb_connection_has_error(c_)) return false;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&fd, 1, 50);
        }
        return false;
    }

private:
    bool Connect() {
        if (c_) return !xcb_connection_has_error(c_);
        int screen = 0;
        c_ = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(c_)) return false;
        const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        // The answer goes to the root window, to whoever listens for its structure.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root->root, XCB_CW_EVENT_MASK, &mask);
        protocols_ = Atom("WM_PROTOCOLS");
        ping_ = Atom("_NET_WM_PING");
        return protocols_ && ping_;
    }
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : 0;
        std::free(r);
        return atom;
    }
    xcb_connection_t* c_ = nullptr;
    xcb_atom_t protocols_ = 0, ping_ = 0;
    uint32_t serial_ = 0;
};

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
        ended_.clear();
        mainWindow_.clear();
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
    // False when the time-out passes or the program ends first; then what the display
    // holds and how the program stands are told, since a start that shows nothing
    // cannot be told apart otherwise.
    ::testing::AssertionResult AwaitWindow(const std::string& quotedCaption, double& ms,
                                           std::chrono::seconds timeout = kWindowTimeout) {
        const auto until = Clock::now() + timeout;
        std::string ended;
        while (Clock::now() < until) {
            if (WindowShown(quotedCaption)) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
                return ::testing::AssertionSuccess();
            }
            if (!(ended = ProgramEnded()).empty()) break;
            std::this_thread::sleep_for(5ms);
        }
        return ::testing::AssertionFailure()
               << "no window " << quotedCaption << " after "
               << std::chrono::duration<double>(Clock::now() - started_).count() << " s; the program "
               << (ended.empty() ? std::string("still runs") : ended) << "; the display's windows:\n"
               << NamedWindows() << (ended.empty() ? ThreadStacks() : std::string());
    }
    // Every thread's stack of the running program, for a start that hangs; empty where
    // no debugger may attach.
    std::string ThreadStacks() const {
        if (pid_ <= 0) return {};
        TProcessOptions o;
        o.Argv = {"gdb", "-p", std::to_string(pid_), "-batch", "-nx", "-ex", "thread apply all bt 30"};
        o.SearchPath = true;
        o.CaptureOutput = true;
        o.TimeoutMs = 60000;
        const TProcessResult r = RunProcess(o);
        return r.Output.empty() ? std::string() : "the program's threads:\n" + r.Output;
    }
    // How the started program ended ("ended with code 1", "was ended by signal 6"), or
    // empty while it runs; once reaped it is not waited for again.
    std::string ProgramEnded() {
        if (pid_ <= 0) return ended_;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return {};
        pid_ = 0;
        ended_ = WIFEXITED(status) ? "ended with code " + std::to_string(WEXITSTATUS(status))
                                   : "was ended by signal " + std::to_string(WTERMSIG(status));
        return ended_;
    }
    // The captions of the display's windows, one a line.
    static std::string NamedWindows() {
        const std::string tree = Run({"xwininfo", "-root", "-tree"});
        std::string out;
        std::size_t at = 0;
        while ((at = tree.find('"', at)) != std::string::npos) {
            const std::size_t end = tree.find('"', at + 1);
            if (end == std::string::npos) break;
            out += "  " + tree.substr(at, end - at + 1) + "\n";
            at = end + 1;
        }
        return out.empty() ? "  (none)\n" : out;
    }
    ::testing::AssertionResult AwaitWindow() {
        double ms = 0;
        return AwaitWindow(kMainCaption, ms);
    }
    static bool AwaitFile(const fs::path& file) {
        for (int i = 0; i < 6000 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
        return fs::exists(file);
    }
    int Stop() {
        if (pid_ <= 0) return -1;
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
        return FirstWindowId(Run({"xdotool", "search", "--name", caption}));
    }
    // The same among the windows shown: a message box answered before lives on unmapped.
    static std::string ShownWindowId(const std::string& caption) {
        return FirstWindowId(Run({"xdotool", "search", "--onlyvisible", "--name", caption}));
    }
    // The first window number xdotool printed. A window that goes while xdotool looks at
    // it makes it print an error among the numbers, which is no window of that name.
    static std::string FirstWindowId(const std::string& out) {
        std::size_t from = 0;
        while (from < out.size()) {
            const std::size_t end = std::min(out.find('\n', from), out.size());
            const std::string line = Trim(out.substr(from, end - from));
            if (!line.empty() && std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); }))
                return line;
            from = end + 1;
        }
        return {};
    }
    // What an action waits for before the walk goes on. The program's main thread
    // handles the clicks and keys in the order they were sent, so the walk waits only
    // where what follows needs the program's answer on the display.
    enum class TThen {
        // The program has handled it and the display has stood still for a few frames.
        Settled,
        // As Settled, and still for longer: what the program does on a timer or a worker
        // after a click (a page filled, a price, a save) shows in its own time.
        Deferred,
        // The program has handled it (its answer to a ping), whatever it drew.
        Handled,
        // Nothing: the walk awaits what follows itself.
        Nothing,
    };
    static constexpr TThen kSettled = TThen::Settled, kDeferred = TThen::Deferred, kHandled = TThen::Handled,
                           kNoWait = TThen::Nothing;
    // A left click at a point of the main window.
    void ClickAt(int x, int y, TThen then = kSettled) { ClickIn(window_, x, y, then); }
    // A left click at a point of a window.
    void ClickIn(const std::string& window, int x, int y, TThen then = kSettled) {
        Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
        After(then);
    }
    void Key(const std::string& key, const std::string& window, TThen then = kSettled) {
        Run({"xdotool", "windowfocus", "--sync", window});
        Run({"xdotool", "key", "--clearmodifiers", key});
        After(then);
    }
    void After(TThen then) {
        if (then == kNoWait) return;
        Handled();
        if (then != kHandled) Settle(then == kDeferred ? kDeferredStill : kStill);
    }
    // True once the program has handled every click and key sent before: its main
    // window answered a ping. False when it did not within the time (or has no window).
    bool Handled(std::chrono::milliseconds most = 60s) {
        if (!pings_) return false;
        std::string target = window_;
        if (target.empty()) target = mainWindow_.empty() ? (mainWindow_ = WindowId("^Vexta Lumora V")) : mainWindow_;
        const bool answered = ping_.Ping(target, Clock::now() + most);
        if (answered) pinged_ = true;
        if (!answered) mainWindow_.clear();
        // A program that never answers is not waited for again.
        if (!answered && !pinged_ && !target.empty()) pings_ = false;
        return answered;
    }
    // Waits until the program has handled what was sent and the display then stands
    // still for `still`: no grab a frame apart differs from the last change in more
    // pixels than a blinking text caret covers. A loaded machine paints late, and a
    // fixed wait that suits one machine fails another. False when the display still
    // changes after `most`.
    bool Settle(std::chrono::milliseconds still = kStill, std::chrono::milliseconds most = 30s) {
        const auto until = Clock::now() + most;
        Handled();
        QImage before = Screen();
        auto since = Clock::now();
        while (Clock::now() < until) {
            std::this_thread::sleep_for(kFrame);
            Handled();
            QImage now = Screen();
            if (ChangedPixels(before, now) > kCaretPixels) {
                before = std::move(now);
                since = Clock::now();
            } else if (Clock::now() - since >= still) {
                return true;
            }
        }
        return false;
    }
    static int ChangedPixels(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return a.width() * a.height();
        const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
        int changed = 0;
        for (int row = 0; row < x.height(); ++row) {
            const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
            const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
            for (int col = 0; col < x.width(); ++col) changed += p[col] != q[col];
        }
        return changed;
    }
    // A caret of 1 or 2 pixels' width in a line of text, with its anti-aliased edges.
    static constexpr int kCaretPixels = 80;
    // How often the display is looked at while it settles, and how long it must stand
    // still: a busy text's work starts once the text is painted, so what is left are the
    // program's own short timers after a click (up to 250 ms), and after deferred work a
    // timer that may start late on a loaded machine (the automatic save's).
    static constexpr auto kFrame = 50ms;
    static constexpr auto kStill = 250ms;
    static constexpr auto kDeferredStill = 800ms;
    void Escape() { Key("Escape", window_); }
    // The menu button in the top bar, then a label of the side menu (44 px rows under a
    // 56 px header).
    void OpenMenu() {
        ClickAt(36, 28, kHandled);
        // On a loaded machine the menu may take longer than any fixed wait: its white
        // panel is awaited before a label is clicked.
        Await([&] {
            const QColor c = Screen().pixelColor(WindowOrigin() + QPoint(140, 150));
            return c.red() > 235 && c.green() > 235 && c.blue() > 235;
        });
        Settle();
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
        ClickAt(140, 56 + row * 44 + 22, kDeferred);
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
    // A page with a header of its own on the light grey ground (Saved quotes), not the
    // navy top bar of home nor the white side menu.
    bool GreyHeaderShown() {
        const QColor c = Screen().pixelColor(WindowOrigin() + QPoint(500, 20));
        return c.red() > 225 && c.red() < 252 && c.green() > 225 && c.green() < 252 && c.blue() > 225 && c.blue() < 252;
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
    // A registered adviser's program started and at home, its databases deployed.
    void StartAtHome() {
        Register();
        Start();
        ASSERT_TRUE(AwaitWindow());
        ASSERT_TRUE(AwaitFile(tmp_.Path() / "data" / "Vextor" / "DB" / "crm.s3db"));
        ASSERT_TRUE(AwaitWindowId("^Vexta Lumora V", window_));
        ASSERT_TRUE(AtHome());
        Settle(kDeferredStill);
    }
    // A registered adviser's program at home, then "New quote" from the side menu: the
    // editor's window, once shown.
    void OpenNewQuote(std::string& editor) {
        ASSERT_NO_FATAL_FAILURE(StartAtHome());
        Choose(kNewQuote);
        double ms = 0;
        ASSERT_TRUE(AwaitWindow("\"New quotation\"", ms, kEditorTimeout));
        ASSERT_TRUE(AwaitWindowId("^New quotation$", editor));
        Settle(kDeferredStill);
    }
    // The caption of the saved sample quote's editor.
    static constexpr const char* kSampleQuoteCaption = "\"Life assured: Mr Life1 Sample (1977-05-15)\"";
    // A registered adviser's program at home, then Saved quotes → the sample quote's row
    // → "Open" under its status panel: the editor's window, once it has shown the quote.
    void OpenSavedSampleQuote(std::string& editor) {
        ASSERT_NO_FATAL_FAILURE(StartAtHome());
        Choose(kSavedQuotes);
        ASSERT_TRUE(Await([&] { return GreyHeaderShown(); }));
        Settle(kDeferredStill);
        ClickAt(132, 282, kDeferred);
        ClickAt(1199, 712, kNoWait);
        double ms = 0;
        ASSERT_TRUE(AwaitWindow(kSampleQuoteCaption, ms, kEditorTimeout));
        ASSERT_TRUE(AwaitWindowId("^Life assured: Mr Life1 Sample", editor));
        Settle(kDeferredStill);
    }
    // The window's id once xdotool finds it: on a loaded machine it can lag behind the
    // window tree that showed the caption.
    bool AwaitWindowId(const std::string& caption, std::string& id) {
        return Await([&] {
            id = WindowId(caption);
            return !id.empty();
        });
    }
    // The priced sample quote of the screen tests, saved under the alias as the program
    // saves a quote, in the quote library of the prepared data root; before Start. It is
    // made over a product model and data root of its own, which go with it. False, with
    // the reason in `failure`, when it cannot be priced or saved.
    // With withIdentity its lives (and so the policyholder, the first life) carry South
    // African identity numbers matching their birth dates, as the application asks.
    bool PlaceSavedSampleQuote(const std::string& alias, std::string& failure, bool withIdentity = false) {
        struct TSampleQuoteWriter : vx::testing::TPricedSampleQuoteTest {
            void TestBody() override {}
            int ProgramRounds = 0;
            bool WithIdentity = false;
            // The default rounds of key stretching for databases keyed from now on; set
            // when given.
            static int KeyStretching(int set = 0) {
                sqlite3* db = nullptr;
                int value = 0;
                if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                    const std::string sql =
                        "PRAGMA cipher_default_kdf_iter" + (set > 0 ? " = " + std::to_string(set) : std::string());
                    sqlite3_stmt* st = nullptr;
                    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                        value = sqlite3_column_int(st, 0);
                    sqlite3_finalize(st);
                }
                sqlite3_close(db);
                return value;
            }
            bool Write(const fs::path& library, const std::string& alias, std::string& failure) {
                // Priced today, as the program will open it: its inception and ages are
                // those of today's date, not of the screen tests' stopped clock.
                const TDateTime now = ClockNow();
                SetUp();
                clock_.now = now;
                quote_.SetCreateDate(now);
                bool ok = BuildPricedSampleQuote();
                if (ok) {
                    // What the client pages ask of a life with an occupation: a monthly
                    // income and the rewards programme's answer; priced again with them.
                    TMemTable& roles = quote_.Table(TQuoteTable::LifeRole)->ClientDataSet();
                    for (roles.First(); !roles.Eof(); roles.Next()) {
                        quote_.SetLifeAssuredIncome(45000);
                        quote_.SetLifeAssuredOvalisMembership("NM");
                    }
                    quote_.SelectFirstLifeRole();
                    ok = TKLumoraQuoteService(quote_).ValidateAndCalcQuote(PriceMessage, true, true);
                }
                if (ok && WithIdentity) {
                    // Men born 1977-05-15 and 1982-05-15; the check digits worked out by hand.
                    TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
                    for (lives.First(); !lives.Eof(); lives.Next()) {
                        const bool older = FormatDateTime("yy", quote_.LifeAssuredDateOfBirth()) == "77";
                        quote_.SetLifeAssuredID(older ? "7705155009084" : "8205155009084");
                        quote_.SetLifeAssuredIDType("RSA");
                    }
                    lives.First();
                    quote_.SelectFirstLifeRole();
                }
                if (!ok) failure = "the sample quote was not priced: " + PriceMessage;
                const fs::path file = library / (alias + ".ini");
                if (ok) {
                    // Its values encrypted with the program's own key.
                    TAESEncrypt::InitializeDefault();
                    // Its people in the adviser's client store, as the editor leaves them
                    // when it saves, so that the opened quote agrees with the store.
                    ok = AddPeopleToClientStore(library.parent_path() / "DB");
                    if (!ok) failure = "the sample quote's people were not added to the client store";
                }
                if (ok) {
                    // Named as the editor names them before it saves.
                    TFQuoteHelper::InitializeBenefitAndRiderDescriptions(&quote_);
                    quote_.SetAlias(alias);
                    TKLumoraQuoteService service(quote_);
                    ok = TLoadSaveQuote::SaveQuote(quote_, service, file.string(),
                                                   (library / (alias + ".VXP")).string(), false);
                    if (!ok) failure = "the sample quote was not saved as " + file.string();
                }
                TearDown();
                return ok;
            }
            bool AddPeopleToClientStore(const fs::path& db) {
                std::error_code ec;
                fs::create_directories(db, ec);
                fs::permissions(db, fs::perms::owner_all, ec);
                Folders().sDBPath = db.string();
                Folders().sCRMDBPath = (db / "crm.s3db").string();
                ResetCRMStoreState();
                // The program opens the store with the library's own key stretching, not
                // the product model's test rounds that stand meanwhile.
                const int testRounds = KeyStretching();
                KeyStretching(ProgramRounds);
                const bool made = TCRMUser::InitilizeCRMDBStore();
                KeyStretching(testRounds);
                if (!made) return false;
                TCRMUser::PrepareCRMDatabase();
                using Bridge = TLumoraDataEntityCRMBridge;
                Bridge::ImportUserIntoCRMFromLumoraDataEntity(quote_);
                quote_.SelectFirstLifeRole();
                Bridge::AddCRMUserToApplicant(&quote_, quote_.LifeAssuredCRMClientID());
                quote_.SetCRMClientID(quote_.ApplicantCRMClientID());
                Bridge::SyncCRMUserToLifeAssureds(quote_, nullptr, false);
                Bridge::SyncCRMUserToApplicant(quote_, nullptr, false);
                TCRMUser::FinalizeCRMDBStore();
                ResetCRMStoreState();
                return true;
            }
        };
        const fs::path library = tmp_.Path() / "data" / "Vextor" / "QuoteLibrary";
        std::error_code ec;
        fs::create_directories(library, ec);
        // As the program makes them: its data is the adviser's own.
        for (const fs::path& f : {library.parent_path(), library}) fs::permissions(f, fs::perms::owner_all, ec);
        const int rounds = TSampleQuoteWriter::KeyStretching();
        TSampleQuoteWriter writer;
        writer.ProgramRounds = rounds;
        writer.WithIdentity = withIdentity;
        return writer.Write(library, alias, failure);
    }
    // The whole display into build/screenshots/vextor_<name>.png; a picture that shows
    // nothing new (the same as the one before) fails the test.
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
    // A session bus that is known not to be there: without an address the D-Bus library
    // forks a helper to look for one, and that child of a many-threaded program can hang
    // (seen under the sanitizer), and with it the program's first accessibility call.
    std::string noBus_ = "unix:path=" + (run_ / "no-bus").string();
    vx::testing::TScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", noBus_.c_str()};
    vx::testing::TScopedCurrentDir cwd_{VX_SHIPPED_FOLDER};
    vx::testing::TScopedState<TFolders> folders_{Folders()};
    pid_t pid_ = 0;
    std::string ended_;
    Clock::time_point started_;
    std::string window_;
    std::unique_ptr<QGuiApplication> app_;
    QImage last_;
    TProgramPing ping_;
    std::string mainWindow_;
    bool pings_ = true, pinged_ = false;
};

}  // namespace e2e
}  // namespace vx
