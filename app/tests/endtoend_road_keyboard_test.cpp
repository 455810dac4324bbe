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
    std::string failure;
    ASSERT_TRUE(PlaceSavedSampleQuote("Sample family", failure, true)) << failure;
    ASSERT_NO_FATAL_FAILURE(StartAtHome());
    // From here on no pointer moves: the keyboard goes to the main window once, and every
    // later key goes to whichever window the program gave the keyboard.
    KeyboardTo(window_);
    Picture("home");

    // Home: the menu button, "Get a new quote", "Clients", then "Saved quotes".
    Keys({"Tab", "Tab", "Tab"});
    Picture("home_savedquotes_focused");
    Press("Return", kDeferred);
    ASSERT_TRUE(Await([&] { return GreyHeaderShown(); })) << NamedWindows();
    Settle(kDeferredStill);
    Picture("savedquotes");
    // From the search field past the three search fields' boxes and the filter to the
    // list; Down takes its first quote and Enter shows it, which leaves the keyboard on
    // "Open".
    const QImage noDetail = Region(window_, 600, 200, 500, 100);
    Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Down", "Return"});
    Settle(kDeferredStill);
    EXPECT_NE(Region(window_, 600, 200, 500, 100), noDetail) << "Enter on the quote's row showed nothing";
    // The quote shown, with the keyboard on its "Open".
    Picture("savedquotes_quote_shown");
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

    // The hub gives the keyboard to its first tile after the sign-in, and after a section
    // to the tile of the section left: Tab from there to the tile wanted (a disabled tile
    // is passed over), Enter opens it.
    const auto tile = [&](int tabs) {
        for (int i = 0; i < tabs; ++i) Press("Tab", kHandled);
        Settle();
        Press("Return", kDeferred);
    };
    // A page's Back and Next follow its last field in Tab's order: Tab, Tab, Enter goes
    // on from the last field.
    const auto onward = [&] {
        Keys({"Tab", "Tab"});
        Press("Return", kDeferred);
    };
    // The editor still open (its caption names the life in hand): a key gone astray
    // (Enter on its Back) closes it silently.
    const auto editorShown = [&] { return !ShownWindowId("^Life assured: ").empty(); };
    // The tiles' badges of completeness on the hub (the first row: Policyholder, Insured
    // lives, Underwriting; the second: Premium payer, Beneficiaries), to see a section
    // complete after it.
    const auto badge = [&](int column, int row = 0) {
        return Region(editor_, 186 + column * 265, 156 + row * 182, 60, 30);
    };
    // The policyholder's badge on the hub, to see it complete after the section.
    const QImage policyholderBadge = badge(0);
    tile(0);
    Picture("application_policyholder");
    // The keyboard in the surname: past the names, title and the identity's options to
    // the contract language; the address, the postal address the same, the contact
    // details, the two declarations.
    Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space", "Tab"});
    Type("12 Main Road", kHandled);
    Press("Tab", kHandled);
    Type("Rondebosch", kHandled);
    Keys({"Tab", "Tab", "Tab"});
    Type("7700", kHandled);
    Keys({"Tab", "space", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    Type("0821112222", kHandled);
    Keys({"Tab", "Tab"});
    Type("policyholder@example.co.za", kHandled);
    Press("Tab", kHandled);
    Type("No", kHandled);
    Press("Tab", kHandled);
    Type("No");
    Picture("application_policyholder_filled");
    onward();
    Picture("application_hub_policyholder_done");
    ASSERT_TRUE(editorShown()) << NamedWindows();
    EXPECT_NE(badge(0), policyholderBadge) << "the policyholder's badge did not change";

    // Insured lives: the popup of lives acts on Enter; the second life, at its foot, has
    // details of its own to give.
    const QImage livesBadge = badge(1);
    tile(1);
    Picture("application_insuredlives_popup");
    Press("End", kHandled);
    Press("Return", kDeferred);
    Picture("application_insuredlife_second");
    Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space", "Tab"});
    Type("14 Main Road", kHandled);
    // Past the address search.
    Keys({"Tab", "Tab"});
    Type("Rondebosch", kHandled);
    Keys({"Tab", "Tab", "Tab"});
    Type("7700", kHandled);
    Keys({"Tab", "space", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    Type("0823334444", kHandled);
    Keys({"Tab", "Tab"});
    Type("secondlife@example.co.za", kHandled);
    Press("Tab", kHandled);
    Type("No", kHandled);
    Press("Tab", kHandled);
    Type("No");
    Picture("application_insuredlife_second_filled");
    onward();
    Picture("application_hub_lives_done");
    ASSERT_TRUE(editorShown()) << NamedWindows();
    EXPECT_NE(badge(1), livesBadge) << "the insured lives' badge did not change";

    // Underwriting, life by life, page by page; every page opens with the keyboard in its
    // first field.
    const QImage underwritingBadge = badge(2);
    for (int life = 0; life < 2; ++life) {
        const std::string who = life == 0 ? "first" : "second";
        // From the insured lives' tile to the next; the second life from the
        // underwriting's own.
        tile(life == 0 ? 1 : 0);
        // The popup's row stands where the popup was left: Up to the first, Down to the
        // second.
        Keys({life == 0 ? "Up" : "Down", life == 0 ? "Up" : "Down"});
        Press("Return", kDeferred);
        Picture("application_underwriting_occupation_" + who);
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
        Type("No", kHandled);
        Press("Tab", kHandled);
        Type("No");
        Picture("application_underwriting_travel_" + who);
        onward();
        // Avocations.
        Type("No");
        Picture("application_underwriting_avocation_" + who);
        onward();
        // "Continue on device to complete medical questions", the group's first option.
        Press("space");
        Picture("application_underwriting_method_" + who);
        onward();
        // Habits: no alcohol, no advice, height and weight, no weight change, no family
        // history.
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
        Type("Anna Botha", kHandled);
        Press("Tab", kHandled);
        Type("Rondebosch Medical", kHandled);
        Press("Tab", kHandled);
        Type("0216851234", kHandled);
        Press("Tab", kHandled);
        Type("No");
        Picture("application_underwriting_doctor_" + who);
        onward();
        // The medical history: the keyboard on the first of the sixteen questions, each
        // one stop, Space on its first option, "No"; the page's Back and Next after the
        // last.
        Press("space", kHandled);
        for (int q = 1; q < 16; ++q) {
            Press("Tab", kHandled);
            Press("space", kHandled);
        }
        Settle();
        Picture("application_underwriting_history_" + who);
        onward();
        // The medical tests: "I will arrange the medicals myself" by its first letter (a
        // space would open the list), then Home.
        Type("I");
        Picture("application_underwriting_tests_" + who);
        onward();
        ASSERT_FALSE(WindowShown("\"Confirm\"")) << "a key of the underwriting left the editor";
        ASSERT_TRUE(editorShown()) << NamedWindows();
    }
    Picture("application_hub_underwriting_done");
    EXPECT_NE(badge(2), underwritingBadge) << "the underwriting's badge did not change";

    // Premium payer, past the income benefits' tile (disabled: no life has income
    // benefits): a natural person of South Africa, the policyholder taken from the
    // Search button's list, the bank, the account, its type and the branch found by the
    // branch search.
    const QImage payerBadge = badge(0, 1);
    tile(1);
    Picture("application_premiumpayer");
    Type("N", kDeferred);
    Keys({"Tab", "Tab", "space"});
    Press("Down", kHandled);
    Press("Return", kDeferred);
    // From Search past the surname, the identity number, its options, the gender, the
    // date's three stops, the politically exposed box, the e-mail and the contact number
    // to the bank, chosen by its first letter.
    Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    Type("H", kDeferred);
    Settle(kDeferredStill);
    Picture("application_premiumpayer_bank");
    Press("Tab", kHandled);
    Type("1234567890", kHandled);
    Press("Tab", kHandled);
    Type("C");
    // The branch's field opens its search by Space; Down goes from the search to the
    // list, Enter takes the branch and the keyboard is back on the branch's field.
    Keys({"Tab", "space"});
    Type("CAPE");
    Picture("application_premiumpayer_branch_search");
    Press("Down", kHandled);
    Press("Return", kDeferred);
    // Past the branch code and the deduction date.
    Keys({"Tab", "Tab"});
    Picture("application_premiumpayer_filled");
    onward();
    Picture("application_hub_premiumpayer_done");
    ASSERT_TRUE(editorShown()) << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    EXPECT_NE(badge(0, 1), payerBadge) << "the premium payer's badge did not change";

    // Beneficiaries: the keyboard on the cession's box; "Yes", then the page's Back and
    // Next. The list holds one empty beneficiary, the keyboard in its name: Add, before
    // its delete button, the list and Delete, makes a second with the keyboard in its
    // name; its own delete button, before that, asks and Yes removes it. The one left is the nominee: the client's wife, her
    // gender and birth date from her identity number, three stops of the date, for the
    // first benefit.
    const QImage beneficiariesBadge = badge(1, 1);
    tile(1);
    Picture("application_beneficiaries");
    Keys({"Tab", "space"});
    onward();
    Picture("application_beneficiaries_list");
    Keys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
    Press("Return", kHandled);
    Settle();
    Picture("application_beneficiaries_added");
    Press("shift+Tab", kHandled);
    Press("Return", kNoWait);
    ASSERT_NO_FATAL_FAILURE(AnswerConfirmYes("application_beneficiaries_delete_question"));
    Type("Nomsa", kHandled);
    Press("Tab", kHandled);
    Type(road_->ClientSurname, kHandled);
    Press("Tab", kHandled);
    Type("9001010123080", kHandled);
    Press("Tab");
    Type("Natural", kHandled);
    Press("Tab", kHandled);
    Type("F", kHandled);
    Keys({"Tab", "Tab", "Tab", "Tab"});
    Type("Spouse", kHandled);
    Keys({"Tab", "Tab", "Tab"});
    Type("[");
    Picture("application_beneficiaries_nominated");
    onward();
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    Picture("application_hub_beneficiaries_done");
    ASSERT_TRUE(editorShown()) << NamedWindows();
    EXPECT_NE(badge(1, 1), beneficiariesBadge) << "the beneficiaries' badge did not change";

    // Advice, from the tile after the beneficiaries', life by life: the popup's row, which
    // stands where it was left (Up to the first life, Down to the second), by Enter. The
    // first life is asked where the record of advice is kept: Down to the printed one,
    // which asks nothing more. Then no other insurance and none declined, by their first
    // letters, and Enter for Next.
    const QImage adviceBadge = badge(2, 1);
    tile(1);
    Keys({"Up"});
    Press("Return", kDeferred);
    Picture("application_advice_first");
    Press("Down", kHandled);
    Press("Tab", kHandled);
    Type("N", kHandled);
    Press("Tab", kHandled);
    Type("N");
    Picture("application_advice_first_answered");
    Press("Return", kDeferred);
    tile(0);
    Keys({"Down"});
    Press("Return", kDeferred);
    Picture("application_advice_second");
    Type("N", kHandled);
    Press("Tab", kHandled);
    Type("N");
    Press("Return", kDeferred);
    Picture("application_hub_advice_done");
    ASSERT_TRUE(editorShown()) << NamedWindows();
    EXPECT_NE(badge(2, 1), adviceBadge) << "the advice's badge did not change";

    // Acceptance, two tiles on (past the notes), life by life: the adviser's terms ticked
    // by Space, Enter; the agreement read, Enter; the two consents ticked, Tab between
    // them (the policyholder alone is asked about marketing after them: No, by the
    // arrow), "Sign on tablet" by Space, Tab to the link to the pad, Enter, the life's
    // name typed as the signature, Enter for OK and Enter on Home.
    for (int life = 0; life < 2; ++life) {
        const std::string who = life == 0 ? "first" : "second";
        tile(life == 0 ? 2 : 0);
        Keys({life == 0 ? "Up" : "Down"});
        Press("Return", kDeferred);
        Picture("application_acceptance_terms_" + who);
        Press("space", kHandled);
        Press("Return", kDeferred);
        Picture("application_acceptance_agreement_" + who);
        Press("Return", kDeferred);
        Keys({"space", "Tab", "space", "Tab"});
        if (life == 0) Keys({"Right", "Tab"});
        Keys({"space"});
        Settle(kDeferredStill);
        Picture("application_acceptance_consents_" + who);
        Keys({"Tab"});
        Press("Return", kDeferred);
        Type(life == 0 ? "Life1 Sample" : "Life2 Sample");
        Picture("application_acceptance_signed_" + who);
        Press("Return", kDeferred);
        Picture("application_acceptance_done_" + who);
        Press("Return", kDeferred);
        ASSERT_TRUE(editorShown()) << NamedWindows();
    }
    Picture("application_hub_complete");

    // Submitted, from the tile after the acceptance's: the start date as it stands, the
    // addresses the documents go to, no to the funeral benefit's health question by its
    // first letter, each page's Next by Enter; then Submit, which has the keyboard. The
    // insurer knows the quote's people by their identity numbers.
    application_.RolePlayers.clear();
    application_.HistoryEvents.clear();
    int id = 1001;
    for (const char* number : {road_->FirstLifeIdNumber, road_->SecondLifeIdNumber})
        application_.RolePlayers.push_back({std::to_string(id++), number});
    tile(1);
    Picture("submission_startdate");
    Press("Return", kDeferred);
    Picture("submission_documents");
    Press("Return", kDeferred);
    Type("N");
    Picture("submission_additionalinfo");
    Press("Return", kDeferred);
    Picture("submission_ready");
    const std::size_t before = fake_.Requests().size();
    Press("Return", kNoWait);
    ASSERT_TRUE(Await(
        [&] {
            const std::vector<vx::testing::TRecordedRequest> all = fake_.Requests();
            return std::any_of(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(),
                               [](const vx::testing::TRecordedRequest& r) { return r.Key == "SUBMIT_URL"; });
        },
        60s))
        << "Enter on Submit sent no final submission";
    Settle(kDeferredStill);
    Picture("submission_submitted");
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();

    // Escape goes back to the hub, and on the hub it closes the editor: the run saved
    // the submitted quote, so nothing is asked.
    Press("Escape", kDeferred);
    Picture("submission_hub");
    Press("Escape", kNoWait);
    ASSERT_TRUE(Await([&] { return !ShownWindowId("^Confirm$").empty() || !editorShown(); })) << NamedWindows();
    EXPECT_TRUE(ShownWindowId("^Confirm$").empty()) << "closing the submitted quote asks to save it";
    ASSERT_TRUE(Await([&] { return !editorShown(); })) << NamedWindows();
    ASSERT_TRUE(Await([&] { return GreyHeaderShown(); }, 60s)) << NamedWindows();
    Settle(kDeferredStill);
    Picture("closed");
}

}  // namespace e2e
}  // namespace vx
