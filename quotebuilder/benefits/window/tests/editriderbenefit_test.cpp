// The rider editor over the priced sample quote's rider DALF (on WDLS of the second life)
// in the builder frames' test host, with scripted dialogs and virtual delays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "quotebuilder/benefits/core/lifeselection.h"
#include "quotebuilder/benefits/window/editriderbenefitframe.h"
#include "quotebuilder/benefits/window/retrenchmentwaiverframe.h"
#include "quotebuilder/benefits/window/tests/samplequotehost.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "platform/dataset.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

namespace vx::benefits {
namespace {

using controls::TKComboBox;

// Drives the rider editor without a user and checks what it leaves in the quote, in its widgets
// and in the recorded dialogs. SetUp opens the CRM store and gives the editor the fixture's quote
// and quote service; a test then usually calls Open, which makes the rider current and initialises
// the editor, before it saves, cancels or picks a life. Quote, editor and dialog list are shared
// state: many quote calls act on whichever life, benefit or rider is current, so selections must
// come before the edits that rely on them. AddWaiver belongs before Open, because Open selects the
// rider again.
class EditRiderBenefit : public TSampleQuoteHostTest {
protected:
    void SetUp() override {
        TSampleQuoteHostTest::SetUp();
        ResetCRMStoreState();
        // If the store does not open, the fatal assertion leaves SetUp before the editor exists.
        // gtest then skips the test body but still runs TearDown, where resetting the null editor
        // does nothing.
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
        editor = std::make_unique<TframeEditRiderBenefit>();
        editor->SetQuoteDAO(&Q());
        editor->SetLumoraQuoteService(&host->QuoteService());
        // Both callbacks move one counter in opposite directions, so it is back at zero once every
        // show has had its hide.
        editor->SetShowLoadinGScreen([this] { ++busy; });
        editor->SetHideLoadingScreen([this] { --busy; });
    }
    void TearDown() override {
        // The editor goes first: it was handed pointers to the quote and the host's quote service,
        // and its callbacks capture this fixture.
        editor.reset();
        TCRMUser::FinalizeCRMDBStore();
        TSampleQuoteHostTest::TearDown();
    }
    // The benefit's compulsory premium waiver beside the rider, as a priced quote has it.
    void AddWaiver() {
        // InsertRiderBenefit takes no life or benefit, so the right ones must be current before it
        // runs.
        On(Man, Term);
        Q().InsertRiderBenefit("WBOL");
        Q().SetRiderBenefitDescription("WBOL");
    }
    // The rider current and its valid list built, as the designer hands it over.
    void Open(const std::string& riderTempCode = {}) {
        On(Man, Term);
        TPMDefinitionDSNImpl::GetValidRiderBenefits(Q(), "English");
        ASSERT_TRUE(Q().SelectRiderBenefit(Rider));
        if (!riderTempCode.empty()) {
            TMemTable& riders = Q().Table(TQuoteTable::RiderBenefits)->ClientDataSet();
            // Edit and Post act on the current row, which SelectRiderBenefit has just set. The
            // code must be posted before the editor is initialised, since it decides the opening
            // page: "WROL" opens the waiver questions.
            riders.Edit();
            riders.FieldByName("temporary_code").SetAsString(riderTempCode);
            riders.Post();
        }
        editor->FrameInitializeBeforeShow();
        // Drops dialogs raised during opening, so a test counts only those its own steps cause.
        dialogs->Shown.clear();
    }
    // Saves a new person to the CRM store and returns the id, which is read after Save. With
    // complete false, the fields from marital status to weight stay unset. The full record answers
    // "No" to self-employed.
    int AddPerson(const std::string& surname, char gender, bool complete = true) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1);
        u->SetFirstname("Ben");
        u->SetSurname(surname);
        u->SetDateOfBirth(EncodeDate(1980, 7, 1));
        u->SetGender(gender);
        u->SetOccupation(1);
        if (complete) {
            u->SetMaritalStatus(1);
            u->SetEducation(1);
            u->SetMonthlyIncome(30000);
            u->SetSmoking("No");
            u->SetSelfEmployed("No");
            u->SetHeight(1.75);
            u->SetWeight(78);
        }
        u->Save();
        return static_cast<int>(u->CRMID());
    }
    // Plays the choice of one person: the callback receives the id first, because AddPickedLife
    // takes none and works on what was picked.
    void Pick(int crmId) {
        editor->frameSelectCRMUser1()->OnUserSelectedCallback({crmId});
        editor->AddPickedLife();
    }
    // The current page of the named stack; tests tell pages apart by object name.
    QWidget* Tab(const char* stack) { return editor->Control<QStackedWidget>(stack)->currentWidget(); }

    std::unique_ptr<TframeEditRiderBenefit> editor;
    int busy = 0;
};

TEST_F(EditRiderBenefit, ALoneTermTypeIsSelectedInADisabledCombo) {
    Open();
    auto* combo = editor->Control<TKComboBox>("CoverTermTypeDBLCB");
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(Q().RiderTermTypeTemp(), "DT");
    EXPECT_FALSE(editor->Control("RiderNameLbl")->property("text").toString().isEmpty());
    // isVisibleTo asks whether the panel would show if the editor were shown, so the check holds
    // without the editor on screen.
    EXPECT_FALSE(editor->Control("SubLifePanel")->isVisibleTo(editor.get())) << "no premium waiver";
    EXPECT_FALSE(editor->Control("AddLongevityPnl")->isVisibleTo(editor.get()));
    EXPECT_EQ(Tab("TabControl1")->objectName(), "TabItemEditRider");
    EXPECT_FALSE(editor->RiderHasChanged());
}

TEST_F(EditRiderBenefit, SaveChecksTheInputInItsOrder) {
    // Without the compulsory waiver, Save would remove the rider instead of keeping it, and the
    // last checks here would fail.
    AddWaiver();
    Open();
    // Without a term type the editor stays open with the first message.
    const std::string type = Q().RiderTermType();
    // The old type is kept aside and put back below, so the second save differs from the first in
    // this one value.
    Q().SetRiderTermType("");
    EXPECT_FALSE(editor->ValidateAndClose());
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Last().Text, "Please select a cover term.");
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtError);
    // The priced rider passes and stays.
    Q().SetRiderTermType(type);
    dialogs->Shown.clear();
    // The failure text is the first dialog's; the empty check is needed because front() on an
    // empty list is undefined.
    EXPECT_TRUE(editor->ValidateAndClose()) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    EXPECT_FALSE(editor->RiderRemoved());
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_TRUE(Q().SelectRiderBenefit(Rider));
}

TEST_F(EditRiderBenefit, AMissingCompulsoryRiderRemovesTheRiderAndStillCloses) {
    // AddWaiver is left out on purpose here: its absence is what makes the compulsory rider
    // missing.
    Open();
    const int riders = Q().GetNumberOfRiderBenefits();
    EXPECT_TRUE(editor->ValidateAndClose());
    EXPECT_TRUE(editor->RiderRemoved());
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_NE(dialogs->Last().Text.find("A compulsory rider is missing"), std::string::npos) << dialogs->Last().Text;
    EXPECT_EQ(Q().GetNumberOfRiderBenefits(), riders - 1);
    // A second Save of the same pass changes nothing more.
    EXPECT_TRUE(editor->ValidateAndClose());
    EXPECT_EQ(Q().GetNumberOfRiderBenefits(), riders - 1);
}

TEST_F(EditRiderBenefit, ATaperingRiderWithoutTaperingAgesCannotBeSaved) {
    AddWaiver();
    Open();
    if (!editor->Control("TaperingAgePanel")->isVisibleTo(editor.get()))
        GTEST_SKIP() << "the sample line's rider does not taper";
    // No tapering age chosen: the product offers none for this life.
    TMemTable& riders = Q().Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    riders.Edit();
    // Cleared after Open, because the rider has a tapering age once the editor is open.
    riders.FieldByName("TAPERING_AGE").Clear();
    riders.Post();
    EXPECT_FALSE(editor->ValidateAndClose());
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs->Last().Text, GetAppText("DSNVAL.68"));
}

TEST_F(EditRiderBenefit, ARetrenchmentWaiverAsksItsQuestionsFirst) {
    Open("WROL");
    EXPECT_EQ(Tab("TabControl1")->objectName(), "TabItemRentrenchmentValidation");
    TFrameRetrenchmentWaiver* waiver = editor->FrameRetrenchmentWaiver1();
    // Yes, No, Yes is refused and the questions stay in front. Below, None, No, Yes counts as
    // incomplete, and No, No, Yes passes. Only the first answer changes between the three saves,
    // so Yes to question 0 blocks the waiver while Yes to question 2 does not.
    waiver->SetAnswer(0, TWaiverAnswer::Yes);
    waiver->SetAnswer(1, TWaiverAnswer::No);
    waiver->SetAnswer(2, TWaiverAnswer::Yes);
    editor->FrameRetrenchmentWaiver1btnRetrenchmentWaiverSaveAndBackClick();
    EXPECT_EQ(dialogs->Last().Text, kWaiverNotAvailable);
    EXPECT_EQ(Tab("TabControl1")->objectName(), "TabItemRentrenchmentValidation");
    waiver->SetAnswer(0, TWaiverAnswer::None);
    editor->FrameRetrenchmentWaiver1btnRetrenchmentWaiverSaveAndBackClick();
    EXPECT_EQ(dialogs->Last().Text, "Please ensure that all the questions are answered.");
    waiver->SetAnswer(0, TWaiverAnswer::No);
    dialogs->Shown.clear();
    editor->FrameRetrenchmentWaiver1btnRetrenchmentWaiverSaveAndBackClick();
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_EQ(Tab("TabControl1")->objectName(), "TabItemEditRider");
}

TEST_F(EditRiderBenefit, ARetrenchmentWaiverRefusesALifeWithoutTheSelfEmployedAnswerNo) {
    Open("WROL");
    const int crmId = AddPerson("Older", 'M');
    Q().SelectLifeAssured(Older);
    // Ties the older life to the new person, so the pick meets a life already in the quote. The
    // person's record says "No" to self-employed, while the life's own answer is blanked, and the
    // pick is refused.
    Q().SetLifeAssuredCRMClientID(crmId);
    Q().SetLifeAssuredSelfEmployed("");
    // Selecting the older life moved the current position, so the man, his term benefit and the
    // rider are made current again before the pick.
    On(Man, Term);
    Q().SelectRiderBenefit(Rider);
    const int lives = Q().GetNumberOfLifeAssureds();
    Pick(crmId);
    ASSERT_FALSE(dialogs->Shown.empty());
    EXPECT_EQ(dialogs->Shown.front().Text, kRetrenchmentSelfEmployed);
    EXPECT_EQ(dialogs->Shown.front().Type, TMsgDlgType::mtInformation);
    EXPECT_TRUE(editor->SelectedSeqNo().empty());
    EXPECT_EQ(Q().GetNumberOfLifeAssureds(), lives) << "an existing life stays";
}

TEST_F(EditRiderBenefit, CancelTakesBackALifeAddedWhileTheEditorWasOpen) {
    Open();
    const int lives = Q().GetNumberOfLifeAssureds();
    Pick(AddPerson("Added", 'F'));
    const std::string added = editor->SelectedSeqNo();
    // An empty sequence number means no life was taken. The count must then be unchanged, and the
    // rest is skipped because there is nothing to cancel.
    if (added.empty()) {
        // The pick failed its checks: the life is gone already.
        EXPECT_EQ(Q().GetNumberOfLifeAssureds(), lives);
        GTEST_SKIP() << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    }
    EXPECT_EQ(Q().GetNumberOfLifeAssureds(), lives + 1);
    editor->btnRiderCancelClick();
    EXPECT_EQ(Q().GetNumberOfLifeAssureds(), lives);
    EXPECT_TRUE(editor->SelectedSeqNo().empty());

    // A life that was there before stays.
    Open();
    const int crmId = AddPerson("There", 'M');
    Q().SelectLifeAssured(Older);
    Q().SetLifeAssuredCRMClientID(crmId);
    On(Man, Term);
    Q().SelectRiderBenefit(Rider);
    // Initialised again after the link, so this editing session starts with the linked life
    // already in the quote.
    editor->FrameInitializeBeforeShow();
    Pick(crmId);
    editor->btnRiderCancelClick();
    // Linking changed an existing life and added none, so the count from the start of the test
    // still applies.
    EXPECT_EQ(Q().GetNumberOfLifeAssureds(), lives);
    EXPECT_FALSE(Q().GetLifeAssuredWithCRMID(crmId).empty());
}

TEST_F(EditRiderBenefit, ALoneTaperingAgeIsTakenWithoutAChoice) {
    Open();
    ASSERT_TRUE(editor->Control("TaperingAgePanel")->isVisibleTo(editor.get()));
    auto* combo = editor->Control<TKComboBox>("TaperingAgeDBLCB");
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(combo->isEnabled());
    // The age is in the quote too, not just shown in the disabled combo.
    EXPECT_FALSE(Q().IsRiderBenefitTaperingAgeEmpty());
}

// The amount can take focus while no rider is open: none in the quote, or the quote let go.
TEST_F(EditRiderBenefit, TheAmountTakingFocusWithoutARiderChangesNothing) {
    On(Man, Term);
    // Removes every rider row, so the amount field has no current record behind it. Open is not
    // called, as it needs a rider to select.
    Q().Table(TQuoteTable::RiderBenefits)->ClientDataSet().EmptyDataSet();
    QWidget* amount = editor->Control<QWidget>("InsuredAmountDBCE");
    // sendEvent delivers at once, so the handlers have run when the lambda returns, and no window
    // needs real focus.
    const auto focusInAndOut = [&] {
        QFocusEvent in(QEvent::FocusIn);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(amount, &in);
        QCoreApplication::sendEvent(amount, &out);
    };
    focusInAndOut();
    EXPECT_FALSE(editor->RiderHasChanged());
    editor->ReleaseQuote();
    focusInAndOut();
    EXPECT_FALSE(editor->RiderHasChanged());
    EXPECT_TRUE(dialogs->Shown.empty());
}

TEST_F(EditRiderBenefit, Picture) {
    Open();
    constexpr int kWidth = 560, kHeight = 420;
    editor->resize(kWidth, kHeight);
    controls::TFMXFontChanger::SetDefaultFont(editor.get());
    // Lets pending layout and font changes take effect before the picture is taken.
    QApplication::processEvents();
    vx::testing::TakePicture(*editor, "rider_editor", QSize(kWidth, kHeight));
    // The disability rider of 500 000 beside the term cover: its name, amount and its one
    // term type fixed; no second life to choose and no longevity option for it.
    EXPECT_EQ(Tab("TabControl1")->objectName(), "TabItemEditRider");
    EXPECT_EQ(vx::testing::ShownText(editor.get(), "LabelEditRiderHeader"), "Edit ancillary details");
    EXPECT_EQ(vx::testing::ShownText(editor.get(), "RiderNameLbl"), "Disability cover");
    EXPECT_EQ(vx::testing::ShownText(editor.get(), "InsuredAmountDBCE"), "500 000");
    EXPECT_TRUE(vx::testing::ShownEnabled(editor.get(), "InsuredAmountDBCE"));
    // isVisible, unlike isVisibleTo, is true only if all parents are shown as well, so these
    // checks come after the picture.
    EXPECT_TRUE(editor->Control("CoverTermTypeDBLCB")->isVisible());
    EXPECT_FALSE(editor->Control("CoverTermTypeDBLCB")->isEnabled());
    EXPECT_FALSE(editor->Control("SubLifePanel")->isVisible());
    EXPECT_FALSE(editor->Control("AddLongevityPnl")->isVisible());
    EXPECT_TRUE(vx::testing::ShownEnabled(editor.get(), "btnRiderSaveAndBack"));
    EXPECT_TRUE(vx::testing::ShownEnabled(editor.get(), "btnRiderCancel"));
}

TEST_F(EditRiderBenefit, PictureOfTheWaiverQuestions) {
    Open("WROL");
    editor->FrameRetrenchmentWaiver1()->SetAnswer(0, TWaiverAnswer::No);
    constexpr int kWidth = 640, kHeight = 480;
    editor->resize(kWidth, kHeight);
    controls::TFMXFontChanger::SetDefaultFont(editor.get());
    QApplication::processEvents();
    vx::testing::TakePicture(*editor, "rider_editor_waiver", QSize(kWidth, kHeight));
    // The retrenchment waiver opens on its questions, the first answered No.
    EXPECT_EQ(Tab("TabControl1")->objectName(), "TabItemRentrenchmentValidation");
    TFrameRetrenchmentWaiver* waiver = editor->FrameRetrenchmentWaiver1();
    EXPECT_TRUE(waiver->isVisible());
    EXPECT_EQ(waiver->Answer(0), TWaiverAnswer::No);
    EXPECT_EQ(waiver->Answer(1), TWaiverAnswer::None);
    EXPECT_EQ(waiver->Answer(2), TWaiverAnswer::None);
    // A stacked widget shows only its current page, so the rider's name stays hidden while the
    // questions are in front.
    EXPECT_FALSE(editor->Control("RiderNameLbl")->isVisible());
}

}  // namespace
}  // namespace vx::benefits
