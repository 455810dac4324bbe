// The benefit detail frames in the builder frames' test host with the priced sample
// quote (two lives: WDFB with member WDEF; WDLS with its rider DALF): the commission
// options, the rider grid, the funeral members and the loadings.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <memory>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"
#include "platform/dataset.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "foundation/messages.h"
#include "quotebuilder/benefits/window/benefitsloadingframe.h"
#include "quotebuilder/benefits/window/framecommision.h"
#include "quotebuilder/benefits/window/funeralsummaryframe.h"
#include "quotebuilder/benefits/window/riderbenefitframe.h"
#include "quotebuilder/benefits/window/tests/samplequotehost.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quoteservice.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::benefits {
namespace {

namespace fs = std::filesystem;
using vx::testing::TakePicture;

// Runs each benefit frame against the shared sample quote. A test puts the quote on a life and
// benefit with On(), shows the frame, acts on its controls, then reads the outcome from the quote
// through Q(), from the frame's model and from the recorded dialogs. Work that a frame postpones
// waits on the virtual clock until the test advances it. The quote's getters read its current
// records and frames move that position, so tests go back to the benefit or rider before they
// read. FuneralMembers and Loadings add a frame that the fixture owns and destroys before the base
// teardown.
class BenefitFrames : public TSampleQuoteHostTest {
protected:
    // A grab on the white ground the benefit page gives it.
    void Picture(QWidget& w, const char* name, QSize size) {
        w.resize(size);
        controls::TFMXFontChanger::SetDefaultFont(&w);
        TakePicture(w, name, size);
    }
};

// ---- Commission ----

TEST_F(BenefitFrames, CommissionRowsFollowTheLivesAndAreBuiltOncePerShow) {
    TframeCommision frame;
    host->Host(frame);
    EXPECT_TRUE(frame.MyListItems().empty()) << "built 50 ms later";
    delays.Advance(50);
    // The older life has the funeral cover; the younger the term cover and his member row.
    ASSERT_EQ(frame.LifeHeaders().size(), 2u);
    EXPECT_EQ(frame.LifeHeaders()[0]->text().toStdString(),
              Format("Life1 Sample (%s)", {DateToStr(EncodeDate(1977, 5, 15))}));
    ASSERT_EQ(frame.MyListItems().size(), 3u);
    EXPECT_EQ(frame.MyListItems()[0].Spin[ctUpfront]->value(), 40);
    EXPECT_FALSE(frame.MyListItems()[0].Item->findChild<QLabel*>("Text")->text().isEmpty());
    // The as-and-when share is worked out from the upfront share, so its spin shows a figure and
    // takes no input.
    EXPECT_FALSE(frame.MyListItems()[0].Spin[ctAsAndWhen]->isEnabled());
    // Shows the same frame a second time. The rows must be replaced, not added to: a build on top
    // of the old one would give 6 rows and 4 headers.
    frame.FrameInitializeBeforeShow();
    delays.Advance(50);
    EXPECT_EQ(frame.MyListItems().size(), 3u);
    EXPECT_EQ(frame.LifeHeaders().size(), 2u);
    // Counts the widgets themselves, because a row dropped from the list could still be a child of
    // the frame. findChildren also finds widgets that wait for deleteLater, so the old rows have
    // to be out of the frame at once.
    EXPECT_EQ(frame.findChildren<QFrame*>("BenefitCommision").size(), 3) << "no rows of the earlier build stay";
    Picture(frame, "commission_tab", QSize(820, 420));
}

TEST_F(BenefitFrames, UpfrontAndMaximumFollowTheUpfrontRule) {
    TframeCommision frame;
    host->Host(frame);
    delays.Advance(50);
    // Row 0 is the older life's funeral cover, so row 1 is the man's term cover. The reference
    // points into the frame's list and would not outlive a rebuild, so the frame isn't shown again
    // while it is in use.
    const TframeCommision::TRow& term = frame.MyListItems()[1];
    // Under a maximum of 80 the as-and-when share is still the rest of 100.
    term.Spin[ctMaximum]->setValue(80);
    // 30 lies under the maximum of 80 and is stored as typed. The rest is 100 - 30 = 70, not 80 -
    // 30 = 50.
    term.Spin[ctUpfront]->setValue(30);
    // Puts the quote back on the term cover, since the commission getters read the benefit the
    // quote stands on.
    On(Man, Term);
    EXPECT_EQ(Q().BenefitCommissionMaximum(), 80);
    EXPECT_EQ(Q().BenefitCommissionUpfront(), 30);
    EXPECT_EQ(Q().BenefitCommissionAsAndWhen(), 70);
    EXPECT_EQ(term.Spin[ctAsAndWhen]->value(), 70);

    // A maximum of 0 leaves no room for an upfront share: the typed 25 is stored as 0. As-and-when
    // becomes 0 too, not the 100 that the rest-of-100 rule alone would give.
    term.Spin[ctMaximum]->setValue(0);
    term.Spin[ctUpfront]->setValue(25);
    On(Man, Term);
    EXPECT_EQ(Q().BenefitCommissionMaximum(), 0);
    EXPECT_EQ(Q().BenefitCommissionUpfront(), 0);
    EXPECT_EQ(Q().BenefitCommissionAsAndWhen(), 0);
    EXPECT_EQ(term.Spin[ctUpfront]->value(), 0) << "the row shows what was stored";
}

TEST_F(BenefitFrames, TheAllBenefitsMaximumReachesEveryBenefitAndClearsTheFigures) {
    TframeCommision frame;
    host->Host(frame);
    delays.Advance(50);
    On(Man, Term);
    // Makes sure there is a premium to clear; with 0 here the checks for 0 below would prove
    // nothing.
    ASSERT_GT(Q().BenefitTotalPremium(), 0);
    frame.AllBenefitsSpin(ctMaximum)->setValue(50);
    // Visits the three benefits that have a commission row, over both lives. A maximum written to
    // the current benefit alone would already fail at the funeral cover.
    for (const auto& [life, benefit] : {std::pair{Older, Funeral}, std::pair{Man, Term}, std::pair{Man, Member}}) {
        On(life, benefit);
        EXPECT_EQ(Q().BenefitCommissionMaximum(), 50) << benefit;
        EXPECT_EQ(Q().BenefitTotalPremium(), 0) << "calculated values cleared: " << benefit;
    }
    // The quote's total has to fall with its parts, or it would still show a price worked out
    // under the old commission.
    EXPECT_EQ(Q().TotalMonthlyPremium(), 0);
}

// ---- Riders ----

TEST_F(BenefitFrames, TheRiderGridShowsTheRiderWithItsKeysHidden) {
    // The benefit is chosen before Initialize, because the grid lists the riders of the benefit
    // the quote stands on.
    On(Man, Term);
    TRiderBenefitFrame frame;
    frame.Initialize(&Q(), &host->QuoteService(), false);
    ASSERT_EQ(frame.Model().rowCount(), 1);
    const TRiderGridRow& row = frame.Model().Rows()[0];
    // The cells hold display texts: cell 4 is the insured amount and cell 7 the rider's sequence
    // number, which later tests use to tell the rows apart.
    EXPECT_EQ(row.Cells[4], Format("%n", {500000.0}));
    EXPECT_EQ(row.Cells[7], Rider);
    EXPECT_EQ(row.Cells[0], host->QuoteService().GetRiderBenefitNameFromCode("DALF"));
    // The key columns are hidden in the view but stay in the model, so a row can still be traced
    // back to its rider.
    EXPECT_TRUE(frame.RiderDBGrid()->isColumnHidden(6));
    EXPECT_TRUE(frame.RiderDBGrid()->isColumnHidden(7));
    // The texts as they stand; the header itself wraps them in the narrow columns.
    EXPECT_EQ(frame.Model().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Benefit payment term");
    EXPECT_TRUE(frame.RiderDBGrid()->horizontalHeader()->defaultAlignment() & Qt::TextWordWrap);
    EXPECT_EQ(frame.Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Description");
    // isHidden() reads the widget's own flag. isVisible() would be false at this point for a shown
    // button as well, because the frame itself isn't on screen yet.
    EXPECT_FALSE(frame.EditRiderBtn()->isHidden());
    EXPECT_EQ(frame.EditRiderBtn()->toolTip(), "Remove ancillary benefit");
    EXPECT_TRUE(frame.UpdateTotalOptionPnl()->isHidden());
    Picture(frame, "rider_grid", QSize(860, 300));

    // An empty amount is an empty cell, never "0.00".
    TDataSet* riders = Q().DataSetOf(TQuoteTable::RiderBenefits);
    riders->Edit();
    // Clear() makes the field null, which is different from writing an amount of 0.
    riders->FieldByName("insured_amount").Clear();
    riders->Post();
    // The model keeps the texts it was filled with, so a change made directly in the dataset needs
    // a refresh before it shows.
    frame.UpdateGrid();
    EXPECT_EQ(frame.Model().Rows()[0].Cells[4], "");
}

TEST_F(BenefitFrames, ABenefitWithoutRidersShowsOnlyTheHeaderAndHidesEditAndRemove) {
    On(Older, Funeral);
    TRiderBenefitFrame frame;
    frame.Initialize(&Q(), &host->QuoteService(), false);
    EXPECT_EQ(frame.Model().rowCount(), 0);
    EXPECT_TRUE(frame.EditRiderBtn()->isHidden());
    EXPECT_TRUE(frame.RiderRemoveBtn()->isHidden());
    // Without rows there must be no current index either, or an action on the picked rider would
    // have a row to work on.
    EXPECT_FALSE(frame.RiderDBGrid()->currentIndex().isValid());
    // Calls the action past its hidden button: with nothing to remove it has to end in a message.
    frame.RemoveRiderBenefit();
    EXPECT_EQ(dialogs->Last().Text, TKPMErrorLookupServiceRSK::GetAppErrorMsg("DSNVAL.38"));
}

TEST_F(BenefitFrames, RemovingARiderAsksAndNoKeepsIt) {
    On(Man, Term);
    TRiderBenefitFrame frame;
    frame.Initialize(&Q(), &host->QuoteService(), false);
    // The reply is set before the call, because the question is asked inside RemoveRiderBenefit
    // and the scripted dialog answers it there.
    dialogs->Answer(mrNo);
    frame.RemoveRiderBenefit();
    EXPECT_EQ(dialogs->Last().Text, TKPMErrorLookupServiceRSK::GetAppErrorMsg("DSNVAL.46"));
    EXPECT_EQ(dialogs->Last().Default, TMsgDlgBtn::mbYes);
    // Read between the two replies: No must leave the rider in the quote, so that the Yes below
    // still has something to remove.
    EXPECT_EQ(Q().GetNumberOfRiderBenefits(), 1);
    dialogs->Answer(mrYes);
    frame.RemoveRiderBenefit();
    EXPECT_EQ(Q().GetNumberOfRiderBenefits(), 0);
    EXPECT_EQ(frame.Model().rowCount(), 0);
    EXPECT_TRUE(frame.RiderRemoveBtn()->isHidden());
}

TEST_F(BenefitFrames, ADependantRiderGoesWithTheRiderItDependsOn) {
    On(Man, Term);
    // The sample line's rule: the disability rider needs the premium waiver beside it.
    // With the waiver on the benefit too, removing the waiver names the disability rider.
    const std::string waiver = std::to_string(Q().DataSetOf(TQuoteTable::RiderBenefits)->RecordCount() + 1);
    vx::testing::AppendQuoteRow(Q(), TQuoteTable::RiderBenefits,
                                {{"life_assured_seq_no", Man}, {"BENEFIT_SEQ_NO", Term}, {"seq_no", waiver},
                                 {"quote_code", Q().Code()}, {"description", "WBOL"}});
    // The row went straight into the table, so the cascade from the benefits runs before the frame
    // reads the current benefit's riders.
    Q().RunCascade(*Q().Table(TQuoteTable::Benefits));
    TRiderBenefitFrame frame;
    frame.Initialize(&Q(), &host->QuoteService(), false);
    ASSERT_EQ(frame.Model().rowCount(), 2);
    ASSERT_EQ(frame.Model().Rows()[1].Cells[7], waiver);
    dialogs->Answer(mrYes);
    // Selecting a grid row must also move the quote to that rider; the assertion confirms this
    // before anything is removed.
    frame.RiderDBGrid()->selectRow(1);
    ASSERT_EQ(Q().RiderBenefitSeqNo(), waiver);
    frame.RemoveRiderBenefit();
    EXPECT_EQ(Q().GetNumberOfRiderBenefits(), 0) << "the waiver and the rider that needs it";
    EXPECT_EQ(frame.Model().rowCount(), 0);
}

TEST_F(BenefitFrames, RemovingTheDependantItselfLeavesTheRiderItNeeds) {
    On(Man, Term);
    const std::string waiver = std::to_string(Q().DataSetOf(TQuoteTable::RiderBenefits)->RecordCount() + 1);
    vx::testing::AppendQuoteRow(Q(), TQuoteTable::RiderBenefits,
                                {{"life_assured_seq_no", Man}, {"BENEFIT_SEQ_NO", Term}, {"seq_no", waiver},
                                 {"quote_code", Q().Code()}, {"description", "WBOL"}});
    Q().RunCascade(*Q().Table(TQuoteTable::Benefits));
    TRiderBenefitFrame frame;
    frame.Initialize(&Q(), &host->QuoteService(), false);
    dialogs->Answer(mrYes);
    // Row 0 is the disability rider. The dependence runs one way: removing the waiver takes two
    // riders away, removing this one takes one and leaves the waiver.
    frame.RiderDBGrid()->selectRow(0);
    ASSERT_EQ(Q().RiderBenefitSeqNo(), Rider);
    frame.RemoveRiderBenefit();
    ASSERT_EQ(Q().GetNumberOfRiderBenefits(), 1);
    EXPECT_EQ(frame.Model().Rows()[0].Cells[7], waiver);
}

// One row per way the product answers: the option offered, shown but not available, or
// not shown at all.
TEST_F(BenefitFrames, TheUpdateTotalOptionFollowsTheProductsAnswer) {
    // Stored serves twice: as the text expected in the combo when the option is shown, and as the
    // value expected on the quote.
    struct TCase {
        const char* Rider;
        const char* Funding;
        bool Shown, Enabled;
        const char* Stored;
    } cases[] = {
        {"FSMC", "", true, true, "Yes"},     // a future-cover rider on a recurring premium
        {"FSAB", "SPLV", true, false, "No"},  // single premium: shown, not available
        {"DALF", "", false, false, ""},      // no future cover: hidden and cleared
    };
    for (const TCase& c : cases) {
        On(Man, Term);
        // Set again in each pass, because the passes share one quote and the single-premium
        // funding of the second case would otherwise carry into the third.
        Q().SetBenefitFundingOption(c.Funding);
        ASSERT_TRUE(Q().SelectRiderBenefit(Rider));
        Q().SetRiderBenefitDescription(c.Rider);
        // Starts from "Yes" in each pass, so an expected "No" or cleared value shows that the
        // frame rewrote the stored option and didn't just change its controls.
        Q().SetBenefitUpdateTotalOption("Yes");
        TRiderBenefitFrame frame;
        frame.Initialize(&Q(), &host->QuoteService(), true);
        frame.RefreshUpdateTotalOption();
        EXPECT_EQ(!frame.UpdateTotalOptionPnl()->isHidden(), c.Shown) << c.Rider;
        // Reads as an implication: a shown panel must be 27 high, while a hidden one may have any
        // height.
        EXPECT_EQ(frame.UpdateTotalOptionPnl()->height() == 27 || !c.Shown, true) << c.Rider;
        if (c.Shown) {
            EXPECT_EQ(frame.UpdateTotalOptionCB()->isEnabled(), c.Enabled) << c.Rider;
            EXPECT_EQ(frame.UpdateTotalOptionCB()->currentText().toStdString(), c.Stored) << c.Rider;
        }
        EXPECT_EQ(Q().BenefitUpdateTotalOption(), c.Stored) << c.Rider;
    }
}

// ---- Funeral members ----

class FuneralMembers : public BenefitFrames {
protected:
    // The frame gets the quote and the service first, then the quote moves to the funeral cover,
    // and the show comes last because it lists the members of the current benefit.
    void SetUp() override {
        BenefitFrames::SetUp();
        frame = std::make_unique<TFuneralSummaryFrame>();
        frame->SetQuoteDAO(&Q());
        frame->SetQuoteService(&host->QuoteService());
        On(Older, Funeral);
        frame->FrameInitializeBeforeShow();
    }
    // The frame was given pointers to the quote and the service, so it goes before the base
    // fixture takes down its own part.
    void TearDown() override {
        frame.reset();
        BenefitFrames::TearDown();
    }
    // The age next birthday decides which kind of member AddExtendedFuneralBenefit makes: 18 gives
    // a child, 19 a family member.
    void SetAge(const std::string& life, int anb) {
        {
            // The guard puts the quote's positions back when the inner block ends. It has to end
            // before the On() below, or its restore would undo that move.
            TQuotePositionGuard places(Q());
            // A failed ASSERT returns from this helper alone; the test goes on with the failure
            // recorded.
            ASSERT_TRUE(Q().SelectLifeAssured(life));
            Q().SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(anb));
        }
        On(Older, Funeral);
    }
    // Walks the linked benefits because the getters read the current record, and the guard
    // restores the position on the early return as well. "?" stands for not found, so a comparison
    // with "K" or "E" then fails with a readable value.
    std::string LinkedClientType(const std::string& linkedBenefit) {
        TQuotePositionGuard places(Q(), true);
        TDataSet* linked = Q().DataSetOf(TQuoteTable::LinkedBenefits);
        for (linked->First(); !linked->Eof(); linked->Next())
            if (Q().LinkedBenefitLinkedBenefitSeqNo() == linkedBenefit) return Q().LinkedBenefitClientType();
        return "?";
    }
    std::unique_ptr<TFuneralSummaryFrame> frame;
};

TEST_F(FuneralMembers, TheMemberIsListedWithTheChoicesOfHisKind) {
    ASSERT_EQ(frame->Model().rowCount(), 1);
    const TFuneralMemberRow& row = frame->Model().Rows()[0];
    EXPECT_EQ(row.Name, "Life2 Sample");
    EXPECT_EQ(row.LifeNo, Man);
    EXPECT_EQ(row.LinkedBenefitNo, Member);
    controls::TKComboBox* combo = frame->RelationshipCombo(0);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 4) << "the family relationships";
    // No relationship is chosen at first, and VerifyExtendedFamily refuses the list until the
    // member has one.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_FALSE(frame->VerifyExtendedFamily());
    // findText gives -1 for a text that isn't in the list, which would leave the combo unchosen
    // and fail the next check.
    combo->setCurrentIndex(combo->findText("Brother"));
    EXPECT_TRUE(frame->VerifyExtendedFamily());
    EXPECT_TRUE(frame->FuneralsDBGrid()->isColumnHidden(3));
    EXPECT_FALSE(frame->RectangleExtendedBenefitAmount()->isHidden());
    EXPECT_EQ(frame->ExtenedInsuredAmountDBCE()->Value(), 15000);
    frame->FuneralsDBGrid()->selectRow(0);
    Picture(*frame, "funeral_members", QSize(740, 420));
}

TEST_F(FuneralMembers, AgeEighteenBecomesAChildAndNineteenAFamilyMember) {
    // 18 and 19 lie on the two sides of the limit between child and family member.
    SetAge(Man, 18);
    // The man is a member already. Adding him again is accepted and makes a new row, so row 0
    // keeps the sample's entry and the additions follow at 1 and 2.
    ASSERT_TRUE(frame->AddExtendedFuneralBenefit(Man));
    ASSERT_EQ(frame->Model().rowCount(), 2);
    // A copy, not a reference, because the second addition changes the rows and could leave a
    // reference dangling.
    const TFuneralMemberRow child = frame->Model().Rows()[1];
    // The kind is kept in two places that must agree: CHLD on the row goes with K on the linked
    // benefit, and FAML goes with E.
    EXPECT_EQ(child.CodeType, "CHLD");
    EXPECT_EQ(LinkedClientType(child.LinkedBenefitNo), "K");
    EXPECT_EQ(frame->RelationshipCombo(1)->count(), 2);
    SetAge(Man, 19);
    ASSERT_TRUE(frame->AddExtendedFuneralBenefit(Man));
    const TFuneralMemberRow family = frame->Model().Rows()[2];
    EXPECT_EQ(family.CodeType, "FAML");
    EXPECT_EQ(LinkedClientType(family.LinkedBenefitNo), "E");
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

// A child's cover is fixed by its age; the list shows it, headed "Cover", and leaves it
// empty for the others, whose amount is the extended family's below the list.
TEST_F(FuneralMembers, AChildsCoverByItsAgeIsShownInTheList) {
    // Reads the text through the model's display role, as the table view does, so the grouping in
    // thousands is checked too.
    const auto cover = [&](int row) {
        return frame->Model().data(frame->Model().index(row, kFuneralCoverColumn), Qt::DisplayRole).toString().toStdString();
    };
    EXPECT_EQ(frame->Model().headerData(kFuneralCoverColumn, Qt::Horizontal, Qt::DisplayRole).toString(), "Cover");
    EXPECT_FALSE(frame->FuneralsDBGrid()->isColumnHidden(kFuneralCoverColumn));
    EXPECT_EQ(cover(0), "");  // the family member
    // 6 and 7 lie on the two sides of the step from 10 000 to 20 000; 18 is the last age that
    // still counts as a child.
    for (auto [age, shown] : {std::pair{6, "10 000"}, std::pair{7, "20 000"}, std::pair{18, "20 000"}}) {
        SetAge(Man, age);
        ASSERT_TRUE(frame->AddExtendedFuneralBenefit(Man));
        EXPECT_EQ(cover(frame->Model().rowCount() - 1), shown) << age;
    }
}

TEST_F(FuneralMembers, TheSixthChildAndTheNinthFamilyMemberAreRefused) {
    // Children and family members are counted apart: the sample's family member and five children
    // make 6 rows, and the refused sixth child leaves it at 6.
    SetAge(Man, 10);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(frame->AddExtendedFuneralBenefit(Man)) << i;
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    EXPECT_TRUE(frame->AddExtendedFuneralBenefit(Man)) << "refused, yet answered true";
    EXPECT_EQ(dialogs->Last().Text, "Maximum number of children reached. Could not add child.");
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(frame->Model().rowCount(), 6);

    SetAge(Man, 40);  // one family member stands already
    // With the member who is there already, seven more make eight, and the ninth is refused: 6 + 7
    // = 13 rows in the end.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(frame->AddExtendedFuneralBenefit(Man)) << i;
    // A refusal also answers true, so the loop's assertions can't show one. The message count can:
    // it is still the single message of the sixth child.
    EXPECT_EQ(dialogs->Shown.size(), 1u);
    frame->AddExtendedFuneralBenefit(Man);
    EXPECT_EQ(dialogs->Last().Text, kMaxFamilyReached);
    EXPECT_EQ(frame->Model().rowCount(), 13);
}

TEST_F(FuneralMembers, RemoveClearsThePremiumFirstAndTheLastMemberTakesTheAmountArea) {
    frame->FuneralsDBGrid()->selectRow(0);
    ASSERT_GT(Q().BenefitTotalPremium(), 0);
    dialogs->Answer(mrNo);
    frame->RemoveFuneralBtnClick();
    EXPECT_EQ(dialogs->Last().Text, "Do you want to remove the selected extended family? (Life2 Sample)");
    EXPECT_EQ(dialogs->Last().Default, TMsgDlgBtn::mbYes);
    EXPECT_EQ(Q().BenefitTotalPremium(), 0) << "cleared before the question, even on No";
    EXPECT_EQ(frame->Model().rowCount(), 1);

    dialogs->Answer(mrYes);
    // The row is still selected after the No, so the second click needs no new selection.
    frame->RemoveFuneralBtnClick();
    EXPECT_EQ(frame->Model().rowCount(), 0);
    EXPECT_TRUE(frame->RectangleExtendedBenefitAmount()->isHidden());
    // The amount for the extended family goes with its last member, so no figure stays behind for
    // a list without members.
    EXPECT_EQ(Q().DefaultExtendedBenefitInsuredAmount(), 0);
    EXPECT_TRUE(frame->VerifyExtendedFamily()) << "no members: nothing to miss";
    // The member's life keeps its term cover, so it stays.
    EXPECT_TRUE(Q().SelectLifeAssured(Man));

    // With an empty list nothing is selected: the click ends in a warning and asks no question.
    frame->RemoveFuneralBtnClick();
    EXPECT_EQ(dialogs->Last().Text, "Please select a extended family or child to delete!");
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtWarning);
}

// ---- Loadings ----

class Loadings : public BenefitFrames {
protected:
    TBenefitsLoadingFrame& Open(const std::string& life, const std::string& benefit) {
        // Replaces the frame of an earlier call, so a reference that Open() returned before is
        // dead after the next call.
        frame = std::make_unique<TBenefitsLoadingFrame>();
        On(life, benefit);
        frame->SetQuoteDAO(&Q());
        frame->SetQuoteService(&host->QuoteService());
        const TQuoteEditorObjects o = host->Objects();
        // The overlay calls come from the host, which records them; that is how BusyShowing() and
        // the host's Shown list see what the frame does.
        frame->SetShowLoadingScreen(o.ShowLoadingScreen);
        frame->SetHideLoadingScreen(o.HideLoadingScreen);
        frame->FrameInitializeBeforeShow();
        return *frame;
    }
    void TearDown() override {
        frame.reset();
        BenefitFrames::TearDown();
    }
    std::unique_ptr<TBenefitsLoadingFrame> frame;
};

TEST_F(Loadings, ABenefitWithoutLoadingsHasEveryEditDisabled) {
    TBenefitsLoadingFrame& f = Open(Man, Member);
    // The main and the sub edits carry six loadings for each of the two lives. Index 0 is the
    // fixed occupation loading and index 3 the occupation percentage.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(f.MainEdit(i)->isEnabled()) << i;
        EXPECT_FALSE(f.SubEdit(i)->isEnabled()) << i;
    }
    // Destroys the frame that f refers to, so the checks from here on go through the fixture's own
    // pointer.
    Open(Man, Term);
    EXPECT_TRUE(frame->MainEdit(0)->isEnabled());
    EXPECT_TRUE(frame->SubLifeItem()->isHidden()) << "no second life on the term cover";
}

TEST_F(Loadings, TypingClearsTheLoadingPremiumAndShowsATotalOfNought) {
    TBenefitsLoadingFrame& f = Open(Man, Term);
    Q().SetBenefitLoadingPremium(12.5);
    // Shows the frame once more, because it reads the stored loading premium when it initializes
    // and the 12.5 was set after Open().
    f.FrameInitializeBeforeShow();
    EXPECT_EQ(f.TotalLoadingCE()->text().toStdString(), Format("%m", {12.5}));
    // Filling the edits from the quote must not count as typing.
    EXPECT_FALSE(f.DataChanged());
    // No focus change follows: the change of text alone has to clear the stored premium and the
    // shown total.
    f.MainEdit(2)->setText("5");
    EXPECT_TRUE(f.DataChanged());
    EXPECT_EQ(Q().BenefitLoadingPremium(), 0);
    EXPECT_EQ(f.TotalLoadingCE()->text().toStdString(), Format("%m", {0.0}));
}

TEST_F(Loadings, AFixedLoadingOf34IsRefusedWithTheProductsMessageAndNothingIsPriced) {
    TBenefitsLoadingFrame& f = Open(Man, Term);
    const double premium = Q().BenefitTotalPremium();
    f.MainEdit(0)->setText("34");
    // Storing and judging are separate steps: the 34 reaches the quote, and ValidLoadings is what
    // refuses it.
    f.SaveValues();
    EXPECT_EQ(Q().BenefitOccupationLoading(), 34);
    std::string message;
    EXPECT_FALSE(f.ValidLoadings(message));
    EXPECT_NE(message.find("A loading may not exceed the maximum"), std::string::npos) << message;
    f.CalcBtnClick();
    // Pricing starts through a delayed call, so an empty queue shows that the click stopped at the
    // check.
    EXPECT_EQ(delays.Pending(), 0) << "nothing priced";
    EXPECT_EQ(dialogs->Last().Text, message);
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtError);
    EXPECT_FALSE(host->BusyShowing());
    EXPECT_EQ(Q().BenefitTotalPremium(), premium);

    // One less passes, so the limit for this fixed loading lies at 33. It also leaves a valid
    // figure here, so the next refusal can only come from the percentage.
    f.MainEdit(0)->setText("33");
    f.SaveValues();
    EXPECT_TRUE(f.ValidLoadings(message)) << message;
    f.MainEdit(3)->setText("501");
    f.SaveValues();
    EXPECT_FALSE(f.ValidLoadings(message));
}

TEST_F(Loadings, CalculateRepricesOnTheMainThreadBehindTheOverlay) {
    TBenefitsLoadingFrame& f = Open(Man, Term);
    f.MainEdit(3)->setText("50");  // occupation 50 %
    // The click puts the overlay up at once and leaves the pricing in the queue, so the busy state
    // can be checked before the delays run.
    f.CalcBtnClick();
    ASSERT_FALSE(host->Shown.empty());
    EXPECT_EQ(host->Shown.back().Message, "Calculating...please wait...");
    EXPECT_TRUE(host->BusyShowing());
    delays.RunAll();
    EXPECT_FALSE(host->BusyShowing());
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    EXPECT_GT(Q().BenefitLoadingPremium(), 0);
    EXPECT_EQ(f.lblBenefitLoadingPremium()->text().toStdString(), Format("%m", {Q().BenefitLoadingPremium()}));
}

TEST_F(Loadings, RiderRowsAreBuiltOncePerShowAndWriteOnlyTheirRider) {
    TBenefitsLoadingFrame& f = Open(Man, Term);
    ASSERT_EQ(f.RiderRows().size(), 1u);
    EXPECT_FALSE(f.RidersHeader()->isHidden());
    // A second show must rebuild the rider rows and not add to them; the widgets are counted as
    // well as the list.
    f.FrameInitializeBeforeShow();
    EXPECT_EQ(f.RiderRows().size(), 1u);
    EXPECT_EQ(f.findChildren<QGroupBox*>("RiderLoadingRow").size(), 1);
    QLabel* description = f.RiderRows()[0]->findChild<QLabel*>("LoadingRiderDescription");
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->text().endsWith("(DALF)"));
    auto* medical = f.RiderRows()[0]->findChild<controls::TKTMSFMXEdit*>("ridermedicalloadingperc");
    ASSERT_NE(medical, nullptr);
    medical->setText("25");
    // setText doesn't emit editingFinished, so the signal is sent by hand to stand for leaving the
    // field.
    Q_EMIT medical->editingFinished();
    // The rider getters read the current rider, so it is selected again after the frame has worked
    // on the quote.
    ASSERT_TRUE(Q().SelectRiderBenefit(Rider));
    EXPECT_EQ(Q().RiderMedicalLoadingPercentage(), 25);
    EXPECT_EQ(Q().RiderOccupationLoadingPercentage(), 0);
    EXPECT_EQ(Q().BenefitMedicalLoadingPercentage(), 0) << "the main life's stays";
    Picture(f, "loadings", QSize(760, 560));
}

TEST_F(Loadings, LeavingAnyRiderLoadingClearsThatRidersLoadingPremiumAndMarksTheQuoteChanged) {
    // Pairs an edit's object name with the getter of the field it must write, so an edit wired to
    // a neighbouring field fails in its own pass.
    struct Case {
        const char* style;
        double (TKDesignerQuoteDataEntity::*read)() const;
    } const cases[] = {
        {"rideroccupationloading", &TKDesignerQuoteDataEntity::RiderOccupationLoading},
        {"rideravocationloading", &TKDesignerQuoteDataEntity::RiderAvocationLoading},
        {"ridermedicalloading", &TKDesignerQuoteDataEntity::RiderMedicalLoading},
        {"rideroccupationloadingperc", &TKDesignerQuoteDataEntity::RiderOccupationLoadingPercentage},
        {"rideravocationloadingperc", &TKDesignerQuoteDataEntity::RiderAvocationLoadingPercentage},
        {"ridermedicalloadingperc", &TKDesignerQuoteDataEntity::RiderMedicalLoadingPercentage},
    };
    for (const Case& c : cases) {
        On(Man, Term);
        ASSERT_TRUE(Q().SelectRiderBenefit(Rider));
        // Stored before Open(), since the frame reads the riders' total when it shows.
        Q().SetRiderLoadingPremium(7.25);
        TBenefitsLoadingFrame& f = Open(Man, Term);
        EXPECT_EQ(f.TotalRiderLoadingCE()->text().toStdString(), Format("%m", {7.25})) << c.style;
        // Resetting the flag after the setup ties a later "changed" to the edit alone.
        Q().SetChanged(false);
        ASSERT_EQ(f.RiderRows().size(), 1u);
        auto* edit = f.RiderRows()[0]->findChild<controls::TKTMSFMXEdit*>(c.style);
        ASSERT_NE(edit, nullptr) << c.style;
        edit->setText("12");
        Q_EMIT edit->editingFinished();
        ASSERT_TRUE(Q().SelectRiderBenefit(Rider));
        EXPECT_EQ((Q().*c.read)(), 12) << c.style;
        EXPECT_EQ(Q().RiderLoadingPremium(), 0) << c.style;
        EXPECT_TRUE(Q().Changed()) << c.style;
        EXPECT_EQ(f.TotalRiderLoadingCE()->text().toStdString(), Format("%m", {0.0})) << c.style;
        // Back to none for the next kind.
        edit->setText("0");
        Q_EMIT edit->editingFinished();
    }
}

}  // namespace
}  // namespace vx::benefits
