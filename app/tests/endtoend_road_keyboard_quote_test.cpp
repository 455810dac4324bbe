// Under Xvfb: the front of the adviser's road by keyboard alone, on a new installation in
// South Africa: registration, a new quote prepared for a client typed in, a second life,
// a term cover on each life priced on its detail, the proposal, the quote saved in the
// save callout, the editor closed, and the quote found on Saved quotes and opened again.
// After the start no pointer moves: every step is a key or typed text, and each waits
// for the program's answer on the display. Where a message box or a closed window leaves
// no window with the keyboard, the walk gives it to the program's window, as the
// desktop's window manager does (the display runs none).
#include "app/tests/road.h"

namespace vx {
namespace e2e {

namespace {

// The hand-worked term covers of the sample line (docs/sample-figures.md): the client
// 40 next birthday, the second life 45, both non-smoking single accountants with an
// income of R1, 1 000 000 over 10 years.
const TRoad kKeyboardQuote{.Name = "keyquote",
                           .CountryKeys = "South",
                           .AdviserName = "Anna Smit",
                           .AdviserCode = "BR001",
                           .HouseName = "Smit Brokers",
                           .HouseCode = "123456",
                           .ClientFirstName = "Thabo",
                           .ClientSurname = "Keyboard",
                           .TermCover = 332.53,
                           .DisabilityRider = 0,
                           .ClientBirthDate = "19820515",
                           .SecondLife = {"Sipho", "Keyboard", "19770515"},
                           .Child = {"", "", ""},
                           .QuoteAlias = "Keyboard quote",
                           .FirstLifeIdNumber = "8205155009084",
                           .SecondLifeIdNumber = "7705155009084"};

}  // namespace

TEST_F(RoadOnADisplay, AnAdviserQuotesByKeyboardAlone) {
    road_ = &kKeyboardQuote;
    step_ = 0;
    // An editor's page changed by Ctrl+PageDown (or Up), awaited: the keyboard is then
    // on the page's tab, between the top bar (Back, Save, the options) and the page.
    const auto page = [&](const char* key) { Press(key, kDeferred); };

    // Registration: the message first, then the page with the keyboard in its Country.
    StartOnTheRoadsDate();
    ASSERT_TRUE(AwaitWindow());
    ASSERT_TRUE(Answer("Information", "registration_message")) << NamedWindows();
    window_ = WindowId("^Vexta Lumora V");
    ASSERT_FALSE(window_.empty());
    KeyboardTo(window_);
    Settle(kDeferredStill);
    Picture("registration");
    Type(road_->CountryKeys, kHandled);
    Press("Tab", kHandled);
    Type("Broker", kHandled);
    Press("Tab", kHandled);
    Type(road_->AdviserName, kHandled);
    Press("Tab", kHandled);
    Type(road_->AdviserCode, kHandled);
    // Past the identity number.
    Keys({"Tab", "Tab"});
    Type("0821234567", kHandled);
    Press("Tab", kHandled);
    Type("anna@smit.co.za", kHandled);
    Press("Tab", kHandled);
    Type(road_->HouseName, kHandled);
    Press("Tab", kHandled);
    Type(road_->HouseCode, kHandled);
    // Past Verify and the FSP number to the terms, accepted; past their link to Register.
    Keys({"Tab", "Tab", "Tab", "space", "Tab", "Tab"});
    Picture("registration_filled");
    Press("Return", kDeferred);
    ASSERT_TRUE(AtHome()) << NamedWindows();
    Settle(kDeferredStill);
    Picture("home");

    // Home: the keyboard on "Get a new quote", the editor on its packages with the
    // keyboard on its Back.
    Press("Return", kNoWait);
    {
        double ms = 0;
        started_ = Clock::now();
        ASSERT_TRUE(AwaitWindow("\"New quotation\"", ms, kEditorTimeout)) << NamedWindows();
        ASSERT_TRUE(AwaitWindowId("^New quotation$", editor_));
    }
    Settle(kDeferredStill);
    Picture("packages");
    // Past Save, the menu and the first of the kinds to the list: its first package.
    Tabs(4);
    Press("Return", kDeferred);
    Picture("preparedfor");

    // Prepared for: a new client typed in. Past the page tabs, "Select existing customer"
    // and the tax status to the identity number, which fills in the birth date and gender.
    Tabs(4);
    Type(road_->FirstLifeIdNumber, kHandled);
    Keys({"Tab", "space", "Tab"});
    Type("Mr", kHandled);
    Press("Tab", kHandled);
    Type(road_->ClientFirstName, kHandled);
    Keys({"Tab", "Tab"});
    Type(road_->ClientSurname, kHandled);
    // Past the gender and the date's three parts to "Applicant is also life assured".
    Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "space"});
    Settle(kDeferredStill);
    Press("Tab", kHandled);
    // The life's own fields, the same as on the second life below.
    const auto lifeDetails = [&](const std::string& email) {
        Type("0829876543", kHandled);
        Press("Tab", kHandled);
        Type(email, kHandled);
        Press("Tab", kHandled);
        Type("No", kHandled);
        // Education: its list opened, its first ("Grade 11 or lower") taken.
        Keys({"Tab", "space", "Return", "Tab"});
        Type("Accountant", kDeferred);
        Keys({"Down", "Return"});
        Settle(kDeferredStill);
        // Past the occupation's list button to the income.
        Keys({"Tab", "Tab"});
        Type("1", kHandled);
        // Past "Self employed" (No) to the marital status; the spouse's fields are off.
        Keys({"Tab", "Tab"});
        Type("Single", kHandled);
        Press("Tab", kHandled);
        Type("No", kHandled);
        // Past the height and weight to the rewards membership: "No membership".
        Keys({"Tab", "Tab", "Tab", "space", "Return"});
        Settle(kDeferredStill);
    };
    ASSERT_NO_FATAL_FAILURE(lifeDetails("thabo@example.co.za"));
    Picture("preparedfor_filled");
    // Undo, then Save.
    Keys({"Tab", "Tab"});
    Press("Return", kDeferred);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << "the client was not saved: " << NamedWindows();
    Picture("preparedfor_saved");

    // Insured lives: "+" after the page's tab, then "New client", which opens with the
    // keyboard in the first name.
    page("ctrl+Next");
    Picture("insuredlives");
    Tabs(1);
    Press("Return");
    Picture("insuredlives_add");
    Keys({"Down", "Return"});
    Settle(kDeferredStill);
    Keys({"shift+Tab", "shift+Tab", "shift+Tab"});
    Type(road_->SecondLifeIdNumber, kHandled);
    Keys({"Tab", "Tab"});
    Type("Mr", kHandled);
    Press("Tab", kHandled);
    Type(road_->SecondLife.FirstName, kHandled);
    Keys({"Tab", "Tab"});
    Type(road_->SecondLife.Surname, kHandled);
    // Past the gender and the date's three parts to the cell phone number.
    Tabs(5);
    ASSERT_NO_FATAL_FAILURE(lifeDetails("sipho@example.co.za"));
    Picture("secondlife_filled");
    Keys({"Tab", "Tab"});
    Press("Return", kDeferred);
    const std::string secondLife =
        std::string("^Life assured: Mr ") + road_->SecondLife.FirstName + " " + road_->SecondLife.Surname;
    ASSERT_TRUE(Await([&] { return !ShownWindowId(secondLife).empty(); })) << "the second life was not saved: "
                                                                             << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Picture("secondlife_saved");

    // Benefits: on each life's tab the life cover ticked, its detail opened, 10 years paid
    // over 10 years, 1 000 000, calculated.
    const auto termCover = [&](const std::string& who) {
        Keys({"space"});
        Settle(kDeferredStill);
        Picture(who + "_lifecover_ticked");
        // Past its amount, premium and Calculate to Detail.
        Tabs(4);
        Press("Return", kDeferred);
        Press("Tab", kHandled);
        Type("10", kHandled);
        Press("Tab", kHandled);
        Type("10", kHandled);
        Press("Tab", kHandled);
        Type("1000000", kHandled);
        // Past the premium to Calculate.
        Keys({"Tab", "Tab"});
        Press("Return", kDeferred);
        EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
        EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
        Picture(who + "_lifecover_priced");
    };
    page("ctrl+Next");
    Picture("benefits");
    // Past the page's tab, the lives' tabs, "+" and "Add benefits".
    Tabs(4);
    ASSERT_NO_FATAL_FAILURE(termCover("client"));
    // The second life's tab: the page left and come back to, the lives' tabs, Right.
    page("ctrl+Next");
    page("ctrl+Prior");
    Tabs(1);
    Press("Right", kDeferred);
    Picture("benefits_secondlife");
    // Past "+", "Add benefits" and "Calculate all".
    Tabs(4);
    ASSERT_NO_FATAL_FAILURE(termCover("secondlife"));

    // The proposal, priced: its summary.
    page("ctrl+Next");
    page("ctrl+Next");
    EXPECT_FALSE(WindowShown("\"Warning\"")) << "the quote was not priced: " << NamedWindows();
    Picture("proposal");

    // Saved in the save callout: Save in the top bar (back past the options from the
    // page's tab), the quote's name typed over the one it offers, Enter.
    Keys({"shift+Tab", "shift+Tab"});
    Press("Return");
    Picture("save_callout");
    Press("ctrl+a", kHandled);
    Type(road_->QuoteAlias, kHandled);
    Press("Return", kDeferred);
    const fs::path saved = tmp_.Path() / "data" / "Vextor" / "QuoteLibrary" / (std::string(road_->QuoteAlias) + ".ini");
    ASSERT_TRUE(Await([&] { return fs::exists(saved); })) << "no saved quote " << saved;
    Settle(kDeferredStill);
    Picture("saved");
    // Escape closes the callout, which gives the keyboard back to Save; Back before it
    // closes the saved quote without a question.
    Press("Escape");
    const std::string caption = "\"" + Trim(Run({"xdotool", "getwindowname", editor_})) + "\"";
    Keys({"shift+Tab"});
    Press("Return", kNoWait);
    ASSERT_TRUE(Await([&] { return !WindowShown(caption); })) << "the editor did not close: " << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Confirm\"")) << "the saved quote asks to be saved";
    ASSERT_TRUE(AtHome()) << NamedWindows();
    KeyboardTo(window_);
    Settle(kDeferredStill);
    Picture("closed");

    // Saved quotes: the keyboard is back on "Get a new quote", which opened the editor;
    // past "Clients", and the search has the keyboard.
    Tabs(2);
    Press("Return", kDeferred);
    ASSERT_TRUE(Await([&] { return GreyHeaderShown(); })) << NamedWindows();
    Settle(kDeferredStill);
    Type(road_->ClientSurname, kDeferred);
    Picture("savedquotes_search");
    // Past the three boxes and the status to the list; Down to its quote, Enter shows it
    // and leaves the keyboard on "Open".
    const QImage noDetail = Region(window_, 600, 200, 500, 100);
    Tabs(5);
    Picture("savedquotes_list_focused");
    Keys({"Down", "Return"});
    Settle(kDeferredStill);
    EXPECT_NE(Region(window_, 600, 200, 500, 100), noDetail) << "Enter on the quote's row showed nothing";
    Picture("savedquotes_quote_shown");
    Press("Return", kNoWait);
    const std::string firstLife =
        std::string("^Life assured: Mr ") + road_->ClientFirstName + " " + road_->ClientSurname;
    ASSERT_TRUE(AwaitWindowId(firstLife, editor_)) << "Enter on Open opened no quote: " << NamedWindows();
    Settle(kDeferredStill);
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Picture("reopened");
    EXPECT_EQ(Stop(), 0);
}

}  // namespace e2e
}  // namespace vx
