// The hub driven as the quote editor and an adviser drive it: the frames' init order,
// the reference renewed for a report, status 4 after acceptance, the quote saved after
// every return, the errors overlay, the header rule and the tele-interview question.
#include "application/wizard/window/framefullapplication.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>

#include "application/wizard/window/tests/hubfixture.h"
#include "foundation/logger.h"

namespace vx::wizard::testing {
namespace {

using K = TSectionFrameKind;

TEST_F(THubTest, InitialisesTheElevenFramesInOrderWithTheirArguments) {
    hub_->FrameInitializeBeforeShow();
    std::vector<std::string> inits;
    // Keeps only the entries that start with "init " and cuts off those five characters, leaving
    // the frame names in call order.
    for (const std::string& l : Log)
        if (l.rfind("init ", 0) == 0) inits.push_back(l.substr(5));
    EXPECT_EQ(inits, (std::vector<std::string>{"frameSection4", "frameSection4DReplacements", "FrameSection5",
                                               "frameApplicationAcceptance", "FrameNurseBooking1", "frameBeneficiaries",
                                               "frameSection8PremiumDetails", "frameSubmission", "frameBookATele",
                                               "frameFastTrack1", "frameApplicationDocuments1"}));
    // Only sections 5 and 7 go without the overlay callbacks; only the submission gets
    // the quote service; the documents get no message list.
    for (std::size_t i = 0; i < kSectionFrameCount; ++i) {
        // Walks the enum by number, so the kinds have to run from 0 without gaps up to
        // kSectionFrameCount.
        const K k = static_cast<K>(i);
        SCOPED_TRACE(SectionFrameName(k));
        const auto& init = Spy(k).Init;
        EXPECT_EQ(init.VextaDataEntity, &quote_);
        EXPECT_EQ(static_cast<bool>(init.ShowLoadingScreen), k != K::Section5 && k != K::Beneficiaries);
        EXPECT_EQ(static_cast<bool>(init.HideLoadingScreen), k != K::Section5 && k != K::Beneficiaries);
        EXPECT_EQ(init.QuoteService, k == K::Submission ? service_.get() : nullptr);
        EXPECT_EQ(init.ErrMsg, k == K::Documents ? nullptr : &hub_->SectionErrMsg());
        EXPECT_TRUE(init.BackToMainProcedure);
    }
    EXPECT_TRUE(OnMainPage());
    EXPECT_FALSE(hub_->IsInitializing());
    EXPECT_FALSE(quote_.ReferenceNo().empty());  // made when the quote had none
}

// The reference changes only when the stored key is "0". Renewing it sets the key to "1", so the
// next initialisation keeps the new reference.
TEST_F(THubTest, AReportRequestedWithoutEveryIDGetsANewReferenceOnce) {
    hub_->FrameInitializeBeforeShow();
    const std::string first = quote_.ReferenceNo();
    hub_->FrameInitializeBeforeShow();
    EXPECT_EQ(quote_.ReferenceNo(), first);  // kept while it has one
    hub_->FrameShortInitialize();
    EXPECT_EQ(quote_.ReferenceNo(), first);  // no key: nothing changes

    App().SetValues("REQUEST_REPORT_ALLHAVEIDS_0", "0");
    hub_->FrameShortInitialize();
    const std::string second = quote_.ReferenceNo();
    EXPECT_NE(second, first);
    // The new reference has the form of the old one at least in its length.
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(App().Values("REQUEST_REPORT_ALLHAVEIDS_0"), "1");
    hub_->FrameShortInitialize();
    EXPECT_EQ(quote_.ReferenceNo(), second);
}

// An acceptance completed by everyone lifts statuses 1 and 2 to 4. Status 2 stays 2 while someone
// is still open, and 5, 6 and 7 are never pulled back to 4. The quote is saved once in each row,
// whether or not the status moved.
TEST_F(THubTest, ReturningFromAnAllAcceptedAcceptanceSetsStatusFourOnlyBeforeSubmission) {
    hub_->FrameInitializeBeforeShow();
    struct {
        int status;
        bool accepted;
        int after;
    } rows[] = {{2, true, 4}, {1, true, 4}, {2, false, 2}, {5, true, 5}, {6, true, 6}, {7, true, 7}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.status) + (r.accepted ? " accepted" : " open"));
        // Removes the acceptances of the row before; otherwise the open row would still count as
        // accepted.
        quote_.Store(TQuoteStore::FastTrackAcceptance)->Clear();
        if (r.accepted) AcceptEveryone();
        quote_.SetQuoteStatus(static_cast<std::int8_t>(r.status));
        const int before = Saves;
        Spy(K::Acceptance).Back();
        // The work after a return waits behind a delay, so the virtual clock has to move before
        // the status and the save can be checked.
        delays_.Advance(250);
        EXPECT_EQ(quote_.GetQuoteStatus(), r.after);
        EXPECT_EQ(Saves, before + 1);
        EXPECT_TRUE(OnMainPage());
    }
}

TEST_F(THubTest, TheQuoteIsSavedAfterEveryReturnBehindTheOverlay) {
    hub_->FrameInitializeBeforeShow();
    // Every frame but the documents' saves on its way back; the documents finalize.
    for (K k : {K::Section4, K::Section4D, K::Section5, K::Acceptance, K::NurseBooking, K::Beneficiaries, K::Premium,
                K::Submission, K::BookATele, K::FastTrack}) {
        SCOPED_TRACE(SectionFrameName(k));
        // Brings the frame's own page up first. If the main page were already showing, the
        // OnMainPage check at the end would prove nothing.
        hub_->TabControlApplicationMain()->setCurrentWidget(Spy(k).parentWidget());
        Overlay.clear();
        const int before = Saves;
        Spy(k).Back();
        EXPECT_EQ(Saves, before);  // not before the delay
        // The overlay is up before the delayed save starts, so the user sees it while the save is
        // waiting.
        EXPECT_TRUE(OverlayShown);
        delays_.Advance(250);
        EXPECT_EQ(Saves, before + 1);
        EXPECT_EQ(Overlay, (std::vector<std::string>{"show Saving quote... disable loading", "hide"}));
        EXPECT_TRUE(OnMainPage());
    }
    const int before = Saves;
    Log.clear();
    Spy(K::Documents).Back();
    // Runs everything still pending, so an unchanged save count means that no save was queued, not
    // just that it was late.
    delays_.RunAll();
    EXPECT_EQ(Saves, before);
    EXPECT_EQ(Log, (std::vector<std::string>{"finalize frameApplicationDocuments1"}));
    EXPECT_TRUE(OnMainPage());
    // The fast-track page leaves its first-time mark on the current life.
    EXPECT_EQ(App().Values(quote_.LifeAssuredSeqNo() + "_FastTrackFirstTime"), "1");
}

// The saver reports failure. The hub writes that to the log, takes the overlay down as usual and
// shows no dialog.
TEST_F(THubTest, AFailedSaveIsOnlyLoggedAndTheOverlayStillGoes) {
    hub_->FrameInitializeBeforeShow();
    SaveSucceeds = false;
    hub_->SaveQuote();
    delays_.Advance(250);
    EXPECT_FALSE(OverlayShown);
    FlushLog();
    // The log is the stopped clock's day.
    EXPECT_NE(vx::testing::ReadAllBytes(LogFileNameFor(Today())).find("Error occured while saving the quote."),
              std::string::npos);
    EXPECT_TRUE(scripted_->Shown.empty());
}

TEST_F(THubTest, TheProgramsSaveWritesTheQuoteFileUnderTheApplicantsName) {
    // Replaces the fixture's counting saver, so that this return writes a real file and gives the
    // quote its file name.
    hub_->SetQuoteSaver(TFrameFullApplication::ProgramQuoteSaver());
    hub_->FrameInitializeBeforeShow();
    Spy(K::Premium).Back();
    delays_.Advance(250);
    ASSERT_FALSE(quote_.FileName().empty());
    EXPECT_TRUE(std::filesystem::exists(quote_.FileName())) << quote_.FileName();
}

TEST_F(THubTest, ASectionsBubbleOpensItsMessagesInTheErrorsOverlay) {
    hub_->FrameInitializeBeforeShow();
    // The percentage and the messages are set before Back() because the hub collects them from the
    // frame on its return.
    Spy(K::Premium).Percentage = 60;
    Spy(K::Premium).Messages = {"Man 40", "Monthly income is a required field."};
    Spy(K::Section4D).Percentage = 100;
    Spy(K::Premium).Back();
    delays_.Advance(250);
    QWidget* rect = hub_->SectionRectangle("RectangleSection8Premium");
    QWidget* bubble = hub_->InfoBubble(rect);
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisibleTo(rect));
    EXPECT_EQ(bubble->findChild<QLabel*>("LabelPercentage")->text(), "60%");
    EXPECT_EQ(bubble->x(), 200 - 64 - 4);
    // The hub keeps what is still missing: 100 - 60 = 40 for section 8.
    EXPECT_FLOAT_EQ(hub_->SectionPercentages().MissingOf(8), 40);

    // Until here the window was hidden, which is why the bubble was tested with isVisibleTo. The
    // click and the isVisible checks below need it on screen.
    hub_->show();
    QTest::mouseClick(bubble, Qt::LeftButton);
    QWidget* overlay = hub_->findChild<QWidget*>("RectangleSectionErrors");
    EXPECT_TRUE(overlay->isVisible());
    // The page behind the overlay is disabled while the messages are open, and closing them has to
    // enable it again.
    EXPECT_FALSE(hub_->findChild<QWidget*>("RectangleFullApplicationMain")->isEnabled());
    EXPECT_EQ(hub_->findChild<QPlainTextEdit*>("MemoSectionErrors")->toPlainText(),
              "Man 40\nMonthly income is a required field.");
    // Its close mark is read whole.
    EXPECT_EQ(vx::testing::CutTexts(overlay), "");
    vx::testing::Click(hub_.get(), "LayoutCloseLogin");
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(hub_->findChild<QWidget*>("RectangleFullApplicationMain")->isEnabled());
    // Closing also empties the memo, so one section's messages are not left for the next.
    EXPECT_EQ(hub_->findChild<QPlainTextEdit*>("MemoSectionErrors")->toPlainText(), "");

    // A complete section stored no messages: its bubble opens nothing.
    Spy(K::Section4D).Back();
    delays_.Advance(250);
    QWidget* grey = hub_->InfoBubble(hub_->SectionRectangle("RectangleInsuranceHistory"));
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->findChild<QLabel*>("LabelPercentage")->text(), "100%");
    // The click itself goes through, but with no messages stored for the section the overlay stays
    // closed.
    QTest::mouseClick(grey, Qt::LeftButton);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(THubTest, TitlesCarryTheChosenRolePlayersName) {
    QWidget* page = hub_->Page("TabItemAcceptance");
    hub_->UpdateDisplayHeaderWithName(page, "Ann Smit");
    // The second name has to replace the first inside the brackets. Adding it on would give "[Ann
    // Smit] [Bob Smit]".
    hub_->UpdateDisplayHeaderWithName(page, "Bob Smit");
    EXPECT_EQ(Spy(K::Acceptance).Title()->text(), "frameApplicationAcceptance [Bob Smit]");
}

TEST_F(THubTest, TheApplicantIsALifeOnlyWhenALifeHasTheApplicantsClientID) {
    TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    lives.First();
    // Moves off the first life, so a search through the lives that forgot to restore the position
    // would be noticed.
    lives.Next();
    const std::string current = quote_.LifeAssuredSeqNo();
    // The setter works on the current life, so only this one gets the ID 4711. The applicant's
    // later 4712 then matches no life.
    quote_.SetLifeAssuredCRMClientID(4711);
    quote_.SetApplicantCRMClientID(4711);
    EXPECT_FALSE(hub_->IsQuoteApplicantNotALifeAssured());
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), current);  // positions put back
    quote_.SetApplicantCRMClientID(4712);
    EXPECT_TRUE(hub_->IsQuoteApplicantNotALifeAssured());
}

// The question comes only when the submission needs a tele-interview, the status is 6 or 7 and an
// adviser is signed in. The quote is saved on each return, asked or not.
TEST_F(THubTest, AfterSubmissionASignedInAdviserIsAskedToBookTheTeleInterview) {
    hub_->FrameInitializeBeforeShow();
    Spy(K::Submission).TeleRequired = true;
    bool signedIn = true;
    // Captures the variable by reference, so each row can change the answer after the callback has
    // been set.
    hub_->AdviserSignedIn = [&] { return signedIn; };
    struct {
        int status;
        bool signedIn;
        bool asked;
    } rows[] = {{7, true, true}, {6, true, true}, {5, true, false}, {7, false, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.status) + (r.signedIn ? " signed in" : ""));
        quote_.SetQuoteStatus(static_cast<std::int8_t>(r.status));
        signedIn = r.signedIn;
        scripted_->Shown.clear();
        // An answer is scripted only for the rows that should ask; the count of shown dialogs
        // below then checks both directions.
        if (r.asked) scripted_->Answer(mrNo);
        const int before = Saves;
        Spy(K::Submission).Back();
        delays_.Advance(250);
        EXPECT_EQ(Saves, before + 1);
        EXPECT_EQ(scripted_->Shown.size(), r.asked ? 1u : 0u);
        EXPECT_TRUE(OnMainPage());  // No leaves the main page open
    }
    // Yes opens the appointments circle 350 ms later.
    quote_.SetQuoteStatus(7);
    signedIn = true;
    scripted_->Answer(mrYes, "tele-interview has to be booked");
    Overlay.clear();
    Spy(K::Submission).Back();
    delays_.Advance(250);
    EXPECT_EQ(scripted_->Last().Text,
              "The tele-interview has to be booked in Vextor under 'Online appointments'. The application will only "
              "go to underwriting after the tele interview has been booked and completed. Do you want to book the "
              "appointment now?");
    // The clock stands at 250 + 99 = 349 ms, one short of the opening, so "hide" is still the last
    // entry. The next millisecond makes 350 and the loading text appears.
    delays_.Advance(99);
    EXPECT_EQ(Overlay.back(), "hide");
    delays_.Advance(1);
    // Searched for anywhere in the list, because opening the circle may add more entries after it.
    EXPECT_NE(std::find(Overlay.begin(), Overlay.end(), "show Loading... disable loading"), Overlay.end())
        << ::testing::PrintToString(Overlay);
}

TEST_F(THubTest, ACircleClickedOpensItsSectionAfterTwoDelays) {
    hub_->FrameInitializeBeforeShow();
    hub_->FrameShortInitialize();
    hub_->show();
    QApplication::processEvents();
    // Drops the initialisation entries, so that Log and Overlay hold only what the click causes.
    Log.clear();
    Overlay.clear();
    vx::testing::Click(hub_.get(), "CircleBeneficiaries");
    EXPECT_EQ(Overlay.back(), "show Loading... disable loading");
    // Each step once its busy text has painted: a turn to paint, a turn to work.
    delays_.RunTurn();
    delays_.RunTurn();
    // After the first pair of turns only the busy text has changed. The page is switched in the
    // second pair, once the section has been prepared.
    EXPECT_TRUE(OnMainPage());
    EXPECT_EQ(Overlay.back(), "show Loading beneficiaries... disable wait loading");
    delays_.RunTurn();
    delays_.RunTurn();
    EXPECT_EQ(Current(), hub_->Page("TabItemSection7Beneficiaries"));
    // The order matters: the frame is initialised briefly, then filled for the current life, and
    // only then disabled as needed.
    EXPECT_EQ(Log, (std::vector<std::string>{"short frameBeneficiaries", "populate frameBeneficiaries " +
                                                 quote_.LifeAssuredSeqNo() + " 1",
                                             "disable frameBeneficiaries"}));
    EXPECT_FALSE(OverlayShown);
}

// The acceptance frame is expected twice, first and third, so the list is compared as it stands,
// repeats included.
TEST_F(THubTest, ClearingForTheNextQuoteClearsTheFramesInOrder) {
    hub_->FrameInitializeBeforeShow();
    Log.clear();
    hub_->ClearComponents();
    EXPECT_EQ(Log, (std::vector<std::string>{"clear frameApplicationAcceptance", "clear frameSection4DReplacements",
                                             "clear frameApplicationAcceptance", "clear frameSubmission",
                                             "clear FrameNurseBooking1", "clear frameBookATele"}));
    // The section percentages belong to the old quote and have to be gone too, or the next quote
    // would start with its figures.
    EXPECT_TRUE(hub_->SectionPercentages().Entries().empty());
}

}  // namespace
}  // namespace vx::wizard::testing
