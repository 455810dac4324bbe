// Under Xvfb: the application's stretch of the adviser's road, through the window
// only. From the editor open on a priced, saved quote the adviser enters the
// application, signs in to the insurer's services, fills every section of the
// hub until each is complete, submits the application to the fake insurer and
// sees it submitted on Saved quotes.
#include "app/tests/road.h"
#include "platform/base64.h"

namespace vx {
namespace e2e {

namespace {
// The column of the medical questions' "No" buttons, in the editor's window.
constexpr int kMedicalNoX = 966;
}  // namespace

void RoadOnADisplay::FillApplication() {
    // A list of the open drop-down chosen by typing its item.
    const auto choose = [&](int x, int y, const std::string& item) {
        ClickIn(editor_, x, y, kHandled);
        Type(item, kHandled);
        Press("Return");
    };
    // The page under the pointer scrolled by wheel clicks (down when positive).
    const auto scroll = [&](int clicks, int x = 550, int y = 500) {
        const char* button = clicks > 0 ? "5" : "4";
        for (int i = 0; i < std::abs(clicks); ++i)
            Run({"xdotool", "mousemove", "--window", editor_, std::to_string(x), std::to_string(y), "click", button});
        Settle();
    };
    // A circle of the hub's main page (its column and row), then, where the
    // section asks who, a row of the role-player popup.
    const auto circle = [&](int column, int row) { ClickIn(editor_, 152 + column * 265, 208 + row * 182, kDeferred); };
    const auto rolePlayer = [&](int row) { ClickIn(editor_, 441, 387 + row * 49, kDeferred); };

    Settle(kDeferredStill);
    // The quote as the editor opened it, unless the road's last picture shows it.
    if (Screen() != last_) Picture("application_quote");
    // "Application" in the editor's top menu: with every identity number in
    // place the hub only asks whether to sign in now.
    ClickIn(editor_, 1034, 57, kNoWait);
    ASSERT_TRUE(Await([&] { return WindowShown("\"Confirm\""); })) << NamedWindows();
    Settle();
    Picture("application_signin_question");
    // Yes: the sign-in callout over the hub, the adviser's user name and
    // password, Return.
    Key("alt+y", WindowId("^Confirm$"), kNoWait);
    ASSERT_TRUE(Await([&] { return !WindowShown("\"Confirm\""); }));
    Settle();
    Fill(editor_, 530, 347, "adviser");
    Fill(editor_, 530, 388, "secret");
    Picture("application_signin");
    Press("Return", kDeferred);
    // The sign-in reached the insurer with the adviser's credentials and the
    // registered broker's code.
    ASSERT_TRUE(Await([&] {
        for (const vx::testing::TRecordedRequest& r : fake_.Requests())
            if (r.Key == "AUTHENTICATIONURL") return true;
        return false;
    })) << "no sign-in reached the fake";
    for (const vx::testing::TRecordedRequest& r : fake_.Requests())
        if (r.Key == "AUTHENTICATIONURL") {
            EXPECT_EQ(r.Method, "POST");
            EXPECT_EQ(r.Header("Authorization"), "Basic " + EncodeBase64("adviser:secret"));
            EXPECT_NE(r.Body.find(std::string("\"brokerCode\":\"") + road_->AdviserCode + "\""), std::string::npos)
                << r.Body;
        }
    Settle();
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    Picture("application_hub");

    // Policyholder: contract language, addresses, contact details, then the
    // declarations further down.
    circle(0, 0);
    Picture("application_policyholder");
    ClickIn(editor_, 306, 565);
    Fill(editor_, 942, 186, "12 Main Road");
    Fill(editor_, 942, 222, "Rondebosch");
    Fill(editor_, 867, 330, "7700");
    ClickIn(editor_, 575, 360);
    Fill(editor_, 902, 571, "0821112222");
    Fill(editor_, 942, 679, "policyholder@example.co.za");
    scroll(30);
    choose(101, 568, "No");
    choose(101, 630, "No");
    Picture("application_policyholder_filled");
    scroll(-30);
    ClickIn(editor_, 1001, 118, kDeferred);
    Picture("application_hub_policyholder_done");

    // Insured lives, each from the popup: the first is the policyholder, whose
    // details it shares; the second has its own. A child who is only a member of
    // a funeral cover is no life the application asks about: every popup lists
    // the two lives with covers of their own.
    circle(1, 0);
    Picture("application_insuredlives_popup");
    rolePlayer(0);
    Picture("application_insuredlife_first");
    ClickIn(editor_, 1001, 118, kDeferred);
    circle(1, 0);
    rolePlayer(1);
    ClickIn(editor_, 306, 493);
    Fill(editor_, 844, 186, "14 Main Road");
    Fill(editor_, 896, 222, "Rondebosch");
    Fill(editor_, 774, 330, "7700");
    ClickIn(editor_, 575, 360);
    Fill(editor_, 809, 571, "0823334444");
    Fill(editor_, 896, 643, "secondlife@example.co.za");
    scroll(30);
    choose(101, 568, "No");
    choose(101, 630, "No");
    Picture("application_insuredlife_second");
    scroll(-30);
    ClickIn(editor_, 1001, 118, kDeferred);
    Picture("application_hub_lives_done");

    // Underwriting, life by life, through every page: occupation, foreign travel,
    // avocations, the questions answered here on the device, habits and family
    // history, the doctor, the medical history and the medical tests, which the
    // life arranges himself.
    for (int life = 0; life < 2; ++life) {
        circle(2, 0);
        rolePlayer(life);
        const std::string who = life == 0 ? "first" : "second";
        // Each life's section opens on its occupation, not where the life before
        // ended, on the medical tests.
        if (life == 1) Picture("application_underwriting_second_opens_on_occupation");
        Fill(editor_, 543, 184, "Bookkeeping");
        Fill(editor_, 543, 249, "Sample Accountants");
        Fill(editor_, 84, 312, "5");
        Fill(editor_, 84, 376, "12");
        Fill(editor_, 543, 440, "Accounting");
        choose(319, 504, "No");
        choose(319, 632, "No");
        Picture("application_underwriting_occupation_" + who);
        ClickIn(editor_, 1015, 674);
        choose(319, 184, "No");
        choose(319, 312, "No");
        Picture("application_underwriting_travel_" + who);
        ClickIn(editor_, 1015, 674);
        choose(319, 184, "No");
        Picture("application_underwriting_avocation_" + who);
        ClickIn(editor_, 1015, 674);
        // "Continue on device to complete medical questions".
        ClickIn(editor_, 47, 152);
        Picture("application_underwriting_method_" + who);
        ClickIn(editor_, 1015, 674, kDeferred);
        // Habits: no alcohol, height and weight, no weight change (which folds its
        // details away, so the family history's question moves up), no family
        // history. The smoking answer follows the life's non-smoker status.
        choose(319, 264, "No");
        choose(319, 328, "No");
        Fill(editor_, 84, 452, "178");
        Fill(editor_, 192, 452, "80");
        choose(319, 516, "No");
        choose(319, 580, "No");
        Picture("application_underwriting_habits_" + who);
        ClickIn(editor_, 1015, 674);
        Fill(editor_, 550, 226, "Anna Botha");
        Fill(editor_, 550, 290, "Rondebosch Medical");
        Fill(editor_, 550, 354, "0216851234");
        choose(319, 418, "No");
        Picture("application_underwriting_doctor_" + who);
        ClickIn(editor_, 1015, 674, kDeferred);
        // The medical history: "No" to each of the sixteen questions, found down their
        // column as the page shows them (the title above, which names the life, wraps),
        // then the list scrolled to its foot for those below and answered there too.
        const auto answerNo = [&] {
            const std::vector<int> rows = OptionButtonsDown(editor_, kMedicalNoX, 150, 650);
            for (const int y : rows) ClickIn(editor_, kMedicalNoX, y, kHandled);
            Settle();
            return rows.size();
        };
        EXPECT_GE(answerNo(), 12u) << "the questions' No buttons are not where the page shows them";
        scroll(15);
        EXPECT_GE(answerNo(), 12u);
        Picture("application_underwriting_history_" + who);
        ClickIn(editor_, 1015, 674);
        choose(319, 184, "I will");
        Picture("application_underwriting_tests_" + who);
        // Home.
        ClickIn(editor_, 1015, 674, kDeferred);
    }
    Picture("application_hub_underwriting_done");

    // Premium payer: a natural person of South Africa, the policyholder found
    // by Search, the bank from its list (the branch follows), the account.
    circle(0, 1);
    Picture("application_premiumpayer");
    ClickIn(editor_, 683, 160);
    ClickIn(editor_, 393, 161);
    ClickIn(editor_, 1007, 200);
    ClickIn(editor_, 1075, 226);
    ClickIn(editor_, 683, 625);
    ClickIn(editor_, 370, 628);
    Fill(editor_, 683, 666, "1234567890");
    // The wheel over the labels' column: over a list it would change its item.
    scroll(30, 100, 450);
    ClickIn(editor_, 683, 542);
    ClickIn(editor_, 349, 543);
    Picture("application_premiumpayer_filled");
    ClickIn(editor_, 1015, 115, kDeferred);

    // Beneficiaries: "Yes", on to the list, which holds one empty beneficiary.
    // The first selected by its name field, Add makes a second, Delete removes
    // the first; the one left is the adviser's nominee: the client's wife, her
    // date of birth and gender from her identity number, for the first benefit.
    circle(1, 1);
    ClickIn(editor_, 45, 333);
    Picture("application_beneficiaries");
    ClickIn(editor_, 1015, 114, kDeferred);
    ClickIn(editor_, 198, 249);
    ClickIn(editor_, 54, 148);
    Picture("application_beneficiaries_added");
    ClickIn(editor_, 128, 148, kNoWait);
    ASSERT_NO_FATAL_FAILURE(AnswerConfirmYes("application_beneficiaries_delete_question"));
    Fill(editor_, 198, 249, "Nomsa");
    Fill(editor_, 524, 249, road_->ClientSurname);
    Fill(editor_, 850, 249, "9001010123080");
    choose(198, 303, "Natural");
    choose(198, 357, "Spouse");
    choose(524, 409, "[");
    Picture("application_beneficiaries_nominated");
    EXPECT_FALSE(WindowShown("\"Warning\"")) << NamedWindows();
    ClickIn(editor_, 1015, 114, kDeferred);

    // Advice, life by life: the record of advice kept outside the program, no
    // other insurance and none declined; the first life alone is asked about the
    // record, and in South Africa only.
    circle(2, 1);
    rolePlayer(0);
    if (road_->AdviceRecordQuestion) {
        ClickIn(editor_, 47, 202);
        choose(319, 260, "No");
        choose(319, 341, "No");
    } else {
        choose(319, 184, "No");
        choose(319, 265, "No");
    }
    Picture("application_advice_first");
    ClickIn(editor_, 1015, 674, kDeferred);
    circle(2, 1);
    rolePlayer(1);
    choose(319, 184, "No");
    choose(319, 265, "No");
    Picture("application_advice_second");
    ClickIn(editor_, 1015, 674, kDeferred);
    Picture("application_hub_sections_done");

    // Acceptance, opened once every other section is complete, life by life:
    // the adviser's terms, the electronic transaction agreement, the life's
    // confirmations, then a signature on the tablet. The policyholder alone is
    // asked about marketing, in South Africa only, which moves the options below it.
    for (int life = 0; life < 2; ++life) {
        const std::string who = life == 0 ? "first" : "second";
        const bool marketing = life == 0 && road_->MarketingQuestion;
        circle(0, 2);
        rolePlayer(life);
        Picture("application_acceptance_terms_" + who);
        ClickIn(editor_, 31, 641);
        ClickIn(editor_, 1015, 674, kDeferred);
        Picture("application_acceptance_agreement_" + who);
        ClickIn(editor_, 1015, 674, kDeferred);
        ClickIn(editor_, 47, 247);
        ClickIn(editor_, 47, 276);
        if (marketing) ClickIn(editor_, 94, 341);
        ClickIn(editor_, 47, marketing ? 418 : 355, kDeferred);
        scroll(30, 1000, 250);
        ClickIn(editor_, 101, (marketing ? 474 : 458) - road_->AcceptancePadLift, kDeferred);
        Run({"xdotool", "mousemove", "--window", editor_, "300", "420", "mousedown", "1"});
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                 {340, 380}, {380, 440}, {420, 370}, {460, 450}, {500, 390}, {540, 430}, {600, 400}})
            Run({"xdotool", "mousemove", "--window", editor_, std::to_string(x), std::to_string(y)});
        Run({"xdotool", "mouseup", "1"});
        Settle();
        Picture("application_acceptance_signed_" + who);
        ClickIn(editor_, 971, (marketing ? 508 : 492) - road_->AcceptancePadLift, kDeferred);
        ClickIn(editor_, 1015, 115, kDeferred);
    }
    Picture("application_hub_complete");
}

void RoadOnADisplay::SubmitAndSeeItSubmitted() {
    // The insurer knows the quote's people by their identity numbers; a row walked
    // before left its own people and the history of its submission.
    application_.RolePlayers.clear();
    application_.HistoryEvents.clear();
    int id = 1001;
    for (const char* number : {road_->FirstLifeIdNumber, road_->SecondLifeIdNumber, road_->ChildIdNumber})
        if (number) application_.RolePlayers.push_back({std::to_string(id++), number});

    // "Submit policy": the start date, the addresses the documents go to, the
    // funeral benefit's health question, then the submit page.
    ClickIn(editor_, 417, 572, kDeferred);
    Picture("submission_startdate");
    ClickIn(editor_, 1015, 670, kDeferred);
    Picture("submission_documents");
    ClickIn(editor_, 1015, 670, kDeferred);
    ClickIn(editor_, 101, 223);
    Type("No");
    Press("Return");
    Picture("submission_additionalinfo");
    ClickIn(editor_, 1015, 670, kDeferred);
    Picture("submission_ready");

    // Submit: the run against the fake insurer, awaited until the insurer has
    // the final submission and the page shows the outcome.
    const std::size_t before = fake_.Requests().size();
    // A report printed earlier on the road uploaded the quote too.
    const std::size_t uploadsBefore = newBusiness_.Calls().size();
    const QImage submitBefore = Region(editor_, 40, 200, 90, 20);
    ClickIn(editor_, 84, 211, kNoWait);
    const auto submitted = [&] {
        // A row walked before submitted its own quote.
        const std::vector<vx::testing::TRecordedRequest> all = fake_.Requests();
        return std::any_of(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(),
                           [](const vx::testing::TRecordedRequest& r) { return r.Key == "SUBMIT_URL"; });
    };
    ASSERT_TRUE(Await(submitted, 60s)) << "no final submission reached the fake";
    Settle(kDeferredStill);
    Picture("submission_submitted");
    EXPECT_FALSE(WindowShown("\"Error\"")) << NamedWindows();
    // The Submit button moved down under the policy number and is disabled.
    EXPECT_NE(Region(editor_, 40, 200, 90, 20), submitBefore);

    // The requests of the run, in order.
    std::vector<std::string> seen;
    const std::vector<vx::testing::TRecordedRequest> all = fake_.Requests();
    for (std::size_t i = before; i < all.size(); ++i)
        seen.push_back(all[i].Method + " " + (all[i].Key.empty() ? all[i].Path : all[i].Key));
    // The quote's upload (its probe, then the SOAP import), the quote taken
    // into an application, its detail, the adviser's communication details,
    // the nominated beneficiary, the history and the final submission. The lives
    // were underwritten on the device, so no tele-interview's verification
    // follows it.
    const std::vector<std::string> expected{
        "GET HTTPUPLOADURL",     "POST HTTPUPLOADURL",          "PUT ACCEPT_QUOTE_URL",
        "GET GET_QUOTE_DETAIL",  "POST SET_POLICY_COMM_DETAIL", "PUT BENEFICIARY_URL",
        "GET GET_POLICY_STATUS", "PUT SUBMIT_URL"};
    EXPECT_EQ(seen, expected);
    for (std::size_t i = before; i < all.size(); ++i)
        if (all[i].Key == "BENEFICIARY_URL") {
            EXPECT_NE(all[i].Body.find("Nomsa"), std::string::npos) << all[i].Body;
        } else if (all[i].Key == "SUBMIT_URL") {
            EXPECT_EQ(all[i].Param("tele"), "false") << all[i].Target;
        }
    // Every service call of the run carried the adviser's own sign-in.
    for (std::size_t i = before; i < all.size(); ++i)
        if (!all[i].Key.empty() && all[i].Key != "HTTPUPLOADURL")
            EXPECT_EQ(all[i].Header("Authorization"), "Basic " + EncodeBase64("adviser:secret")) << all[i].Key;
    // The upload held the quote as the program saved it.
    ASSERT_EQ(newBusiness_.Calls().size(), uploadsBefore + 1);
    EXPECT_EQ(newBusiness_.Calls().back().Operation, "QuoteImportRequest");
    EXPECT_TRUE(newBusiness_.Calls().back().Error.empty()) << newBusiness_.Calls().back().Error;

    // Home, then the editor closed: the run saved the quote as it ended, so closing asks
    // nothing.
    ClickIn(editor_, 1015, 670, kDeferred);
    Picture("submission_hub");
    ClickIn(editor_, 43, 19, kNoWait);
    ASSERT_TRUE(Await([&] { return !ShownWindowId("^Confirm$").empty() || WindowId("^Life assured:").empty(); }))
        << NamedWindows();
    EXPECT_TRUE(ShownWindowId("^Confirm$").empty()) << "closing a quote the run saved asks nothing";
    ASSERT_TRUE(Await([&] { return WindowId("^Life assured:").empty(); })) << NamedWindows();

    // Saved quotes: the quote's row, its status fetched again from the insurer,
    // whose history now holds the submission.
    application_.HistoryEvents = {{"SUBMITTED", "2026-12-18T10:00:00"}};
    // Saved quotes again, once the overlay of the closing has gone from it.
    ASSERT_TRUE(Await([&] { return GreyHeaderShown(); }, 60s)) << NamedWindows();
    Settle();
    ClickIn(window_, 132, 282, kDeferred);
    // The stage ring and the "Application in progress" and "Issued" boxes.
    const QImage ring = Region(window_, 926, 127, 111, 111);
    const QImage applicationBox = Region(window_, 1058, 165, 14, 14);
    const QImage issuedBox = Region(window_, 1058, 207, 14, 14);
    Picture("savedquotes_before_reload");
    ClickIn(window_, 673, 711, kDeferred);
    Picture("savedquotes_submitted");
    // The ring at "Submitted", the application ticked beside the quote, not
    // issued.
    EXPECT_NE(Region(window_, 926, 127, 111, 111), ring);
    EXPECT_NE(Region(window_, 1058, 165, 14, 14), applicationBox);
    EXPECT_EQ(Region(window_, 1058, 207, 14, 14), issuedBox);
}

namespace {

// The saved sample quote of the screen tests, its lives with identity numbers.
const TRoad kSampleFamily{.Name = "application",
                          .CountryKeys = "South",
                          .AdviserName = "Anna Smit",
                          .AdviserCode = "BR001",
                          .HouseName = "Smit Brokers",
                          .HouseCode = "123456",
                          .ClientFirstName = "Life1",
                          .ClientSurname = "Sample",
                          .FirstLifeIdNumber = "7705155009084",
                          .SecondLifeIdNumber = "8205155009084"};

}  // namespace

TEST_F(RoadOnADisplay, AnAdviserCompletesAndSubmitsAnApplication) {
    road_ = &kSampleFamily;
    step_ = 0;
    std::string failure;
    ASSERT_TRUE(PlaceSavedSampleQuote("Sample family", failure, true)) << failure;
    ASSERT_NO_FATAL_FAILURE(OpenSavedSampleQuote(editor_));
    ASSERT_NO_FATAL_FAILURE(FillApplication());
    ASSERT_NO_FATAL_FAILURE(SubmitAndSeeItSubmitted());
}

}  // namespace e2e
}  // namespace vx
