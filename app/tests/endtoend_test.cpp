// The adviser's walks through the main window on a real display: its pages visited with
// the mouse and the keyboard and a picture of each taken, a new quote opened in the
// editor, a second start refused in a message box, the program closed.
#include "app/tests/endtoend.h"

namespace vx {
namespace {

using namespace e2e;

TEST_F(VextorOnADisplay, ShowsTheMainWindowTakesAPictureAndCloses) {
    Register();
    const fs::path db = tmp_.Path() / "data" / "Vextor" / "DB";

    // The first start deploys the databases.
    Start();
    double firstMs = 0;
    ASSERT_TRUE(AwaitWindow(kMainCaption, firstMs));
    ASSERT_TRUE(AwaitFile(db / "crm.s3db"));
    Settle();
    EXPECT_EQ(Stop(), 0);

    // The second start finds them deployed. Its time is recorded, not judged: the
    // benchmark bench_startup measures it.
    Start();
    double secondMs = 0;
    ASSERT_TRUE(AwaitWindow(kMainCaption, secondMs));
    std::printf("Vextor main window shown after %.0f ms (first start %.0f ms)\n", secondMs, firstMs);
    RecordProperty("WindowShownMs", static_cast<int>(secondMs));
    // Start-up ends on the home page once the databases are connected.
    Settle();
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
    ASSERT_NO_FATAL_FAILURE(StartAtHome());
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
        if (p.back.isNull()) {
            Escape();
        } else {
            // A click on the back arrow before the page is there would land on the home
            // page's menu button under it: the page's own grey header is awaited first.
            ASSERT_TRUE(Await([&] { return GreyHeaderShown(); })) << p.name << " never showed";
            ClickAt(p.back.x(), p.back.y());
        }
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
    Key("Escape", editor, kDeferred);
    EXPECT_TRUE(Await([&] { return !WindowShown("\"New quotation\""); }));
    ASSERT_TRUE(AtHome());
    EXPECT_EQ(Stop(), 0);
}

// A new quote opens on the package page; the adviser changes the group, goes back to
// Personal, picks a package and the quote pages open on Prepared for.
TEST_F(VextorOnADisplay, AnAdviserPicksAPackageForANewQuote) {
    std::string editor;
    ASSERT_NO_FATAL_FAILURE(OpenNewQuote(editor));
    const auto clickIn = [&](int x, int y, TThen then = kSettled) { ClickIn(editor, x, y, then); };
    // The Business radio, then Personal again (the list is Personal's on entry).
    clickIn(290, 73, kDeferred);
    Grab("quoteeditor_packages_business");
    clickIn(80, 73, kDeferred);
    Grab("quoteeditor_packages");
    // The first package of the list: the quote pages open.
    clickIn(300, 153, kDeferred);
    Grab("quoteeditor_preparedfor");
    Key("Escape", editor, kDeferred);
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
    Settle();
    Grab("registration_message");
    Key("Return", WindowId("^Information$"), kDeferred);
    window_ = WindowId("^Vexta Lumora V");
    ASSERT_FALSE(window_.empty());
    Grab("registration");
    Run({"xdotool", "windowsize", "--sync", window_, "1024", "700"});
    Settle();
    Grab("registration_smallest");
    EXPECT_EQ(Stop(), 0);
}

// A second start while one runs: the refusal in an error box; after its OK the second
// program ends with code 1 and the first runs on.
TEST_F(VextorOnADisplay, ASecondStartIsRefusedInAMessageBox) {
    Register();
    Start();
    ASSERT_TRUE(AwaitWindow());
    Settle();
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
    Settle();
    Grab("second_instance");
    Key("Return", WindowId("^Error$"));
    const TProcessResult r = second.get();
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Output.find(kSingleInstanceRefused), std::string::npos) << r.Output;
    EXPECT_EQ(::waitpid(pid_, nullptr, WNOHANG), 0) << "the first program ended";
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace vx
