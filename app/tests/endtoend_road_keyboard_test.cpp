// Under Xvfb: the adviser's road by keyboard alone. After the start no pointer moves:
// every step is a key or typed text sent to the window that has the keyboard, and each
// waits for the program's answer on the display.
#include "app/tests/road.h"

namespace vx {
namespace e2e {

namespace {

// The saved sample quote of the screen tests, its lives with identity numbers; the
// adviser registered before the start.
const TRoad kKeyboardFamily{.Name = "keyboard",
                            .CountryKeys = "South",
                            .AdviserName = "Anna Smit",
                            .AdviserCode = "BR001",
                            .HouseName = "Smit Brokers",
                            .HouseCode = "123456",
                            .ClientFirstName = "Life1",
                            .ClientSurname = "Sample",
                            .TermCover = 0,
                            .DisabilityRider = 0,
                            .ClientBirthDate = "19770515",
                            .SecondLife = {"Life2", "Sample", "19820515"},
                            .Child = {"", "", ""},
                            .FirstLifeIdNumber = "7705155009084",
                            .SecondLifeIdNumber = "8205155009084"};

}  // namespace


TEST_F(RoadOnADisplay, AnAdviserWalksTheRoadByKeyboardAlone) {
    road_ = &kKeyboardFamily;
    step_ = 0;
    // Keys pressed one after another, each handled before the next, then the display
    // settled: the keyboard's road waits for the program between keys, never a fixed time.
    const auto keys = [&](std::initializer_list<const char*> pressed) {
        for (const char* k : pressed) Press(k, kHandled);
        Settle();
    };
    std::string failure;
    ASSERT_TRUE(PlaceSavedSampleQuote("Sample family", failure, true)) << failure;
    ASSERT_NO_FATAL_FAILURE(StartAtHome());
    // From here on no pointer moves: the keyboard goes to the main window once, and every
    // later key goes to whichever window the program gave the keyboard.
    Run({"xdotool", "windowfocus", "--sync", window_});
    Settle();
    Picture("home");

    // Home: the menu button, "Get a new quote", "Clients", then "Saved quotes".
    keys({"Tab", "Tab", "Tab"});
    Picture("home_savedquotes_focused");
    Press("Return", kDeferred);
    ASSERT_TRUE(Await([&] { return GreyHeaderShown(); })) << NamedWindows();
    Settle(kDeferredStill);
    Picture("savedquotes");
    // From the search field past the three search fields' boxes and the filter to the
    // list; Down takes its first quote and Enter shows it, which leaves the keyboard on
    // "Open".
    const QImage noDetail = Region(window_, 600, 200, 500, 100);
    keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Down", "Return"});
    Settle(kDeferredStill);
    EXPECT_NE(Region(window_, 600, 200, 500, 100), noDetail) << "Enter on the quote's row showed nothing";
    Picture("savedquotes_quote_shown");
    // "Open" stands before "Delete", the last of the page, which Tab leaves for the back
    // arrow at the top.
    keys({"Tab", "shift+Tab", "shift+Tab"});
    Picture("savedquotes_open_focused");
    Press("Return", kNoWait);
    {
        double ms = 0;
        started_ = Clock::now();
        ASSERT_TRUE(AwaitWindow(kSampleQuoteCaption, ms, kEditorTimeout)) << "Enter on Open opened no quote";
        ASSERT_TRUE(AwaitWindowId("^Life assured: Mr Life1 Sample", editor_));
    }
    Settle(kDeferredStill);
    Picture("editor");

    // Ctrl+PageDown page after page to "Application", each page awaited before the next:
    // with every identity number in place the hub only asks whether to sign in now.
    for (int page = 0; page < 7 && !WindowShown("\"Confirm\""); ++page) Press("ctrl+Next", kDeferred);
    ASSERT_TRUE(Await([&] { return WindowShown("\"Confirm\""); })) << "Ctrl+PageDown never reached the application";
    Settle();
    Picture("application_signin_question");
    Key("alt+y", WindowId("^Confirm$"), kNoWait);
    ASSERT_TRUE(Await([&] { return !WindowShown("\"Confirm\""); }));
    Settle();
    // The sign-in callout has the keyboard in its user name.
    Type("adviser", kHandled);
    Press("Tab", kHandled);
    Type("secret");
    Picture("application_signin");
    Press("Return", kDeferred);
    ASSERT_TRUE(Await([&] {
        for (const vx::testing::TRecordedRequest& r : fake_.Requests())
            if (r.Key == "AUTHENTICATIONURL") return true;
        return false;
    })) << "Enter in the sign-in callout signed nothing in";
    Settle(kDeferredStill);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    Picture("application_hub");

    // The hub's tiles after the editor's Back, Save, menu and page tabs: the first is
    // "Policyholder". The keyboard stands nowhere after the sign-in and after a section,
    // so Tab starts at the top.
    const auto tile = [&](int n) {
        for (int i = 0; i < 4 + n; ++i) Press("Tab", kHandled);
        Settle();
        Press("Return", kDeferred);
    };
    // The section's Next after its last field: Tab leaves the page for the editor's top
    // bar and page tabs, then the section's Back, then Next.
    // The editor still open (its caption names the life in hand): a key gone astray
    // (Enter on its Back) closes it silently.
    const auto editorShown = [&] { return !ShownWindowId("^Life assured: ").empty(); };
    const auto next = [&] {
        keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
        Press("Return", kDeferred);
    };
    // The tiles' badges of completeness on the hub (Policyholder, Insured lives,
    // Underwriting), to see a section complete after it.
    const auto badge = [&](int column, int row = 0) {
        return Region(editor_, 186 + column * 265, 156 + row * 182, 60, 30);
    };
    // The policyholder's badge on the hub, to see it complete after the section.
    const QImage policyholderBadge = badge(0);
    tile(1);
    Picture("application_policyholder");
    // From the surname past the names, title and the identity's options to the contract
    // language; the address, the postal address the same, the contact details, the two
    // declarations.
    keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space", "Tab"});
    Type("12 Main Road", kHandled);
    Press("Tab", kHandled);
    Type("Rondebosch", kHandled);
    keys({"Tab", "Tab", "Tab"});
    Type("7700", kHandled);
    keys({"Tab", "space", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    Type("0821112222", kHandled);
    keys({"Tab", "Tab"});
    Type("policyholder@example.co.za", kHandled);
    Press("Tab", kHandled);
    Type("No", kHandled);
    Press("Tab", kHandled);
    Type("No");
    Picture("application_policyholder_filled");
    next();
    Picture("application_hub_policyholder_done");
    ASSERT_TRUE(editorShown()) << NamedWindows();
    EXPECT_NE(badge(0), policyholderBadge) << "the policyholder's badge did not change";

    // Insured lives: the popup of lives acts on Enter; the second life, at its foot, has
    // details of its own to give.
    const QImage livesBadge = badge(1);
    tile(2);
    Picture("application_insuredlives_popup");
    Press("End", kHandled);
    Press("Return", kDeferred);
    Picture("application_insuredlife_second");
    keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space", "Tab"});
    Type("14 Main Road", kHandled);
    // Past the address search.
    keys({"Tab", "Tab"});
    Type("Rondebosch", kHandled);
    keys({"Tab", "Tab", "Tab"});
    Type("7700", kHandled);
    keys({"Tab", "space", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    Type("0823334444", kHandled);
    keys({"Tab", "Tab"});
    Type("secondlife@example.co.za", kHandled);
    Press("Tab", kHandled);
    Type("No", kHandled);
    Press("Tab", kHandled);
    Type("No");
    Picture("application_insuredlife_second_filled");
    next();
    Picture("application_hub_lives_done");
    ASSERT_TRUE(editorShown()) << NamedWindows();
    EXPECT_NE(badge(1), livesBadge) << "the insured lives' badge did not change";

    // Underwriting, life by life, page by page. A page after the first opens with the
    // keyboard on its scrolling area, whose Tab goes to the page's first question; Tab
    // from its last goes to Back, then Next.
    const auto onward = [&] {
        keys({"Tab", "Tab"});
        Press("Return", kDeferred);
    };
    const QImage underwritingBadge = badge(2);
    // The first life; the second life's pages, entered the same way, lose the keys'
    // count (not walked yet).
    for (int life = 0; life < 1; ++life) {
        const std::string who = life == 0 ? "first" : "second";
        tile(3);
        // The popup's row stands where the popup was left: Up to the first, Down to the
        // second.
        keys({life == 0 ? "Up" : "Down", life == 0 ? "Up" : "Down"});
        Press("Return", kDeferred);
        Picture("application_underwriting_occupation_" + who);
        // The occupation page has the keyboard in its first field.
        Type("Bookkeeping", kHandled);
        Press("Tab", kHandled);
        Type("Sample Accountants", kHandled);
        Press("Tab", kHandled);
        Type("5", kHandled);
        Press("Tab", kHandled);
        Type("12", kHandled);
        Press("Tab", kHandled);
        Type("Accounting", kHandled);
        Press("Tab", kHandled);
        Type("No", kHandled);
        Press("Tab", kHandled);
        Type("No");
        Picture("application_underwriting_occupation_filled_" + who);
        onward();
        // Foreign travel.
        Press("Tab", kHandled);
        Type("No", kHandled);
        Press("Tab", kHandled);
        Type("No");
        Picture("application_underwriting_travel_" + who);
        onward();
        // Avocations.
        Press("Tab", kHandled);
        Type("No");
        Picture("application_underwriting_avocation_" + who);
        onward();
        // "Continue on device to complete medical questions", the group's first option.
        keys({"Tab", "space"});
        Picture("application_underwriting_method_" + who);
        onward();
        // Habits: no alcohol, no advice, height and weight, no weight change, no family
        // history.
        Press("Tab", kHandled);
        Type("No", kHandled);
        Press("Tab", kHandled);
        Type("No", kHandled);
        Press("Tab", kHandled);
        Type("178", kHandled);
        Press("Tab", kHandled);
        Type("80", kHandled);
        Press("Tab", kHandled);
        Type("No", kHandled);
        Press("Tab", kHandled);
        Type("No");
        Picture("application_underwriting_habits_" + who);
        onward();
        // The doctor.
        Press("Tab", kHandled);
        Type("Anna Botha", kHandled);
        Press("Tab", kHandled);
        Type("Rondebosch Medical", kHandled);
        Press("Tab", kHandled);
        Type("0216851234", kHandled);
        Press("Tab", kHandled);
        Type("No");
        Picture("application_underwriting_doctor_" + who);
        onward();
        // The medical history: the sixteen questions stand after the page's Next in Tab's
        // order, behind the editor's top bar, page tabs and the section's buttons; each
        // question one stop, Space on its first option, "No".
        for (int i = 0; i < 8; ++i) Press("Tab", kHandled);
        Press("space", kHandled);
        for (int q = 1; q < 16; ++q) {
            Press("Tab", kHandled);
            Press("space", kHandled);
        }
        Settle();
        Picture("application_underwriting_history_" + who);
        // Back from the last question past the others to Next.
        for (int q = 0; q < 16; ++q) Press("shift+Tab", kHandled);
        Settle();
        Press("Return", kDeferred);
        // The medical tests: "I will arrange the medicals myself" by its first letter (a
        // space would open the list), then Home.
        Press("Tab", kHandled);
        Type("I");
        Picture("application_underwriting_tests_" + who);
        onward();
        ASSERT_FALSE(WindowShown("\"Confirm\"")) << "a key of the underwriting left the editor";
    }
    Picture("application_hub_underwriting_done");
    ASSERT_TRUE(editorShown()) << NamedWindows();
    EXPECT_NE(badge(2), underwritingBadge) << "the underwriting's badge did not change";
}

}  // namespace e2e
}  // namespace vx
