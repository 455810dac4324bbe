// The benefit designer over the priced sample quote in the builder frames' test host
// (two lives: WDFB with member WDEF; WDLS with its rider DALF), with scripted dialogs and
// virtual delays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QItemSelectionModel>
#include <QListView>
#include <QTableView>

#include <memory>
#include <stdexcept>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "app/controls/window/vdateedit.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "platform/dataset.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/benefits/core/lifeselection.h"
#include "quotebuilder/benefits/window/designerform.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/benefits/window/editriderbenefitframe.h"
#include "quotebuilder/benefits/window/funeralsummaryframe.h"
#include "quotebuilder/benefits/window/quotebenefitframe.h"
#include "quotebuilder/benefits/window/riderbenefitframe.h"
#include "quotebuilder/benefits/window/tests/samplequotehost.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotemodel/quotedataentity.h"
#include "testsupport/screens/screentesting.h"
#include "quoteservice/quoteservice.h"

namespace vx::benefits {
namespace {

using controls::TKComboBox;
using controls::TKTMSFMXEdit;

// Hosts the designer over the sample quote and plays the parts around it: the rider editor's
// owner, the focus, the pricing service and, in DesignerLifeSelection, the client store. A test
// shows a benefit, acts through a handler or a control, advances the virtual clock for what the
// designer postpones, and compares the quote, the page, the dialogs and the overlay calls. Because
// messages, editor requests and pricing runs are recorded or counted, a test can also prove that
// something did not happen. The order matters: ShowBenefit() comes first, and the clock has to
// move before delayed results are read.
class DesignerFormTest : public TSampleQuoteHostTest {
protected:
    void SetUp() override {
        TSampleQuoteHostTest::SetUp();
        designer = std::make_unique<TDesignerForm>();
        editor = std::make_unique<TframeEditRiderBenefit>();
        // The designer gets a plain pointer; the fixture keeps the ownership and has to keep the
        // editor alive as long as the designer.
        designer->SetframeEditRiderBenefit(editor.get());
        // Records the request instead of opening a window: false asks for the editor to add a
        // rider, true to edit one.
        designer->OnShowRiderEditFrame = [this](bool editing) { editorRequests.push_back(editing); };
        designer->OnCloseRiderEditFrame = [this] { ++closedWithoutEditor; };
        // Hosting comes last, when the editor and the callbacks are already in place.
        host->Host(*designer);
    }
    void TearDown() override {
        // Goes before the editor, whose pointer it holds.
        designer.reset();
        editor.reset();
        TSampleQuoteHostTest::TearDown();
    }
    // Clears the messages of the selection itself, so a test counts just what its own action
    // shows.
    void ShowBenefit(const std::string& life, const std::string& benefit) {
        designer->SelectBenefit(life, benefit);
        dialogs->Shown.clear();
    }
    TQuoteBenefitFrame* Page() { return designer->QuoteBenefitFrame1(); }
    // Entering and leaving a control of the page, as the focus does.
    void Focus(const char* name, bool in) {
        // Sent straight to the control, because real focus needs an active window. sendEvent
        // returns after the handlers have run, so their immediate effects can be read on the next
        // line.
        QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut);
        QApplication::sendEvent(Page()->Control(name), &e);
    }
    // Entry comes before the value, since the page treats leaving an unchanged field differently
    // from leaving a changed one.
    void Type(const char* name, double value) {
        Focus(name, true);
        Page()->Control<TKTMSFMXEdit>(name)->SetValue(value);
        Focus(name, false);
    }
    // The pricing roads, counted; fail makes them raise.
    void CountPricing(bool fail = false) {
        // Replaces both ways of pricing with counters. A counted run that doesn't fail changes
        // nothing on the quote, so it suits tests that ask whether pricing was reached.
        host->QuoteService().SetBenefitPricingRoads(
            {[this, fail](TKDesignerQuoteDataEntity& q) {
                 ++priced;
                 if (!fail) return;
                 // Leaves a trace before it raises, so that a test can tell a benefit put back to
                 // its old premium from one left half priced at 1.
                 q.SetBenefitTotalPremium(1);
                 throw EDERoziException("TEST", "The pricing failed.");
             },
             [this](TKDesignerQuoteDataEntity&) { ++priced; }});
    }
    int Riders() { return Q().GetNumberOfRiderBenefits(); }
    // Makes the benefit's rider of that template current.
    bool OnRider(const std::string& temp) {
        // Moves the quote's rider position on purpose and leaves it on the rider found, so the
        // caller can read that rider's fields next. No guard restores it.
        TDataSet& riders = *Q().DataSetOf(TQuoteTable::RiderBenefits);
        for (riders.First(); !riders.Eof(); riders.Next())
            if (Q().RiderBenefitTemporaryCode() == temp) return true;
        return false;
    }

    std::unique_ptr<TDesignerForm> designer;
    std::unique_ptr<TframeEditRiderBenefit> editor;
    std::vector<bool> editorRequests;
    int closedWithoutEditor = 0;
    int priced = 0;
};

TEST_F(DesignerFormTest, NeitherAmountNorPremiumAsksForOneWithoutAnyCallOfTheService) {
    const struct {
        const char* Code;
        const char* Message;
    } rows[] = {{"WDLS", "DSNVAL.20"}, {"IMVS", "DSNVAL.75"}};
    for (const auto& r : rows) {
        ShowBenefit(Man, Term);
        CountPricing();
        // Turns the same benefit into another product by its code; which message is shown depends
        // on that product.
        Q().SetBenefitDescription(r.Code);
        Q().SetBenefitInsuredAmount(0);
        Q().SetBenefitTotalPremium(0);
        dialogs->Shown.clear();
        // The argument asks for a silent run. A missing figure is told all the same, because
        // pricing has nothing to start from.
        EXPECT_FALSE(designer->BenefitCalculation(true)) << r.Code;
        ASSERT_EQ(dialogs->Shown.size(), 1u) << "shown even when silent";
        EXPECT_EQ(dialogs->Last().Text, GetAppText(r.Message));
        EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtInformation);
        // The counter isn't reset between the two products, so 0 in the second pass covers both.
        EXPECT_EQ(priced, 0);
    }
}

TEST_F(DesignerFormTest, LeavingTheAmountUnchangedKeepsThePremiumAndANewAmountClearsIt) {
    ShowBenefit(Man, Term);
    const double premium = Q().BenefitTotalPremium();
    ASSERT_GT(premium, 0);
    Focus("InsuredAmountDBCE", true);
    Focus("InsuredAmountDBCE", false);
    // The reaction to a changed amount is a delayed call, so an empty queue shows that there was
    // none.
    EXPECT_EQ(delays.Pending(), 0);
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), premium);
    Type("InsuredAmountDBCE", 1200000);
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 1200000);
    // The old premium goes as soon as the field is left, before the delayed reaction has run.
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);
    // The flag tells which of the two figures was entered: true for the insured amount, false for
    // the premium.
    EXPECT_TRUE(Q().BenefitInsuredAmountEntered());
    // Advance() answers with the number of calls it ran, so exactly one reaction follows one
    // changed amount.
    EXPECT_EQ(delays.Advance(1), 1);
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 1200000);
}

TEST_F(DesignerFormTest, AChangedIncomeIsWrittenToTheLifeBeforeThePageReactsToIt) {
    ShowBenefit(Man, Term);
    const double income = Q().LifeAssuredActualNetIncome();
    Focus("ActualNetIncomeCE", true);
    Focus("ActualNetIncomeCE", false);
    EXPECT_EQ(delays.Pending(), 0) << "an unchanged income does nothing";
    // The income is on the life as soon as the field is left, while the reaction still waits in
    // the queue and so finds the new figure.
    Type("ActualNetIncomeCE", income + 5000);
    EXPECT_DOUBLE_EQ(Q().LifeAssuredActualNetIncome(), income + 5000);
    EXPECT_EQ(delays.Pending(), 1) << "the amount's reaction follows";
    Type("TurnoverLessCostOfSalesCE", 250000);
    EXPECT_DOUBLE_EQ(Q().LifeAssuredTurnoverLessCostOfSales(), 250000);
}

TEST_F(DesignerFormTest, ANegativeAmountOrPremiumIsClearedAfterItsMessage) {
    ShowBenefit(Man, Term);
    Focus("InsuredAmountDBCE", true);
    // The figure changes on the quote between entry and exit, so leaving the field counts as a
    // change although nothing was typed.
    Q().SetBenefitInsuredAmount(-5000);
    Focus("InsuredAmountDBCE", false);
    delays.Advance(1);
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Last().Text, GetAppText("DSNVAL.40"));
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 0);

    dialogs->Shown.clear();
    Focus("TotalPremiumDBCE", true);
    Q().SetBenefitTotalPremium(-12.5);
    Focus("TotalPremiumDBCE", false);
    EXPECT_FALSE(Q().BenefitInsuredAmountEntered()) << "the premium is now the entered figure";
    delays.Advance(1);
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Last().Text, GetAppText("DSNVAL.42"));
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);
}

TEST_F(DesignerFormTest, TheCalculateButtonPricesBehindTheOverlayAndShowsTheResults) {
    ShowBenefit(Man, Term);
    const double premium = Q().BenefitTotalPremium();
    EXPECT_TRUE(Page()->Control("BenefitCalcBtn")->isVisibleTo(Page()));
    EXPECT_TRUE(Page()->Control("GuaranteeTermPanel")->isVisibleTo(Page())) << "a priced benefit shows its results";
    EXPECT_TRUE(designer->BenefitLoadingBtn()->isHidden());
    // These three lines put the benefit into the uncalculated state by hand: no premium, the
    // amount as the entered figure, and the results off the page. The click then has to produce
    // the premium from the amount.
    Q().SetBenefitTotalPremium(0);
    Q().SetBenefitInsuredAmountEntered(true);
    Page()->RemoveIfBenefitHasNotBeenCalculated();
    designer->BenefitCalcBtnClick();
    ASSERT_EQ(host->Shown.size(), 1u);
    EXPECT_EQ(host->Shown[0].Message, "Calculating...");
    EXPECT_TRUE(host->Shown[0].DisableAll);
    EXPECT_FALSE(host->Shown[0].ShowWaitAnimation);
    EXPECT_TRUE(host->Shown[0].ShowLoading);
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0) << "nothing runs before the overlay has painted";
    // 49 + 1 gives the whole delay of 50 ms: one millisecond earlier the premium is still 0.
    delays.Advance(49);
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);
    delays.Advance(1);
    EXPECT_FALSE(host->BusyShowing());
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    // The same figures price to the premium the whole quote was priced to.
    EXPECT_NEAR(Q().BenefitTotalPremium(), premium, 0.005);
    EXPECT_TRUE(Page()->Control("GuaranteeTermPanel")->isVisibleTo(Page()));
}

TEST_F(DesignerFormTest, AFailedPricingLeavesTheBenefitAsItWas) {
    ShowBenefit(Man, Term);
    const double premium = Q().BenefitTotalPremium(), amount = Q().BenefitInsuredAmount();
    CountPricing(true);
    EXPECT_FALSE(designer->BenefitCalculation(false));
    // The pricing was reached once and not tried again the other way after it failed.
    EXPECT_EQ(priced, 1);
    // Back at the old premium, not at the 1 that the failing pricing wrote before it raised.
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), premium);
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), amount);
    ASSERT_FALSE(dialogs->Shown.empty());
    // Looks for the text inside the message, because the dialog may wrap it in further words.
    EXPECT_NE(dialogs->Last().Text.find("The pricing failed."), std::string::npos) << dialogs->Last().Text;
}

TEST_F(DesignerFormTest, ASilentCalculationShowsResultsOnlyForAFuneralBenefit) {
    ShowBenefit(Man, Term);
    Page()->RemoveIfBenefitHasNotBeenCalculated();
    // A calculation can fail without a dialog, so the list is tested for empty before its first
    // text is taken.
    EXPECT_TRUE(designer->BenefitCalculation(true)) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    EXPECT_FALSE(Page()->Control("GuaranteeTermPanel")->isVisibleTo(Page()));

    ShowBenefit(Older, Funeral);
    auto* total = Page()->Control<TKTMSFMXEdit>("TotalPremiumCE");
    // Empties the field and not the quote, so a figure above 0 afterwards must have been written
    // by the calculation.
    total->SetValue(0);
    EXPECT_TRUE(designer->BenefitCalculation(true)) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    EXPECT_GT(total->Value(), 0) << "the funeral's total shows";
    EXPECT_NEAR(total->Value(), Q().GetTotalPremiumsForCurrentFuneralBenefit(true), 0.005);
}

TEST_F(DesignerFormTest, LongevityYesWithNoRoomForMoreBenefitsGoesBackToNo) {
    ShowBenefit(Man, Term);
    // Fills the benefit until there is no room for another rider. The count is read afterwards, so
    // the test doesn't depend on how many were there before.
    for (int i = 0; i < 30; ++i) Q().InsertRiderBenefit("DALF");
    // The insertions move the quote's position, so it goes back to the term cover before the
    // riders are counted.
    Q().SelectBenefitOnLife(Man, Term);
    const int riders = Riders();
    auto* combo = Page()->Control<TKComboBox>("AddLongevityCB");
    // Index 0 is Yes and index 1 is No; a refused Yes has to end at 1, with the rider count
    // unchanged.
    combo->setCurrentIndex(0);
    designer->QuoteBenefitFrame1AddLongevityCBChange();
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(Riders(), riders);
    EXPECT_FALSE(dialogs->Shown.empty()) << "the limit is told";
}

TEST_F(DesignerFormTest, TheDisabilityEnhancerWithNoRoomForMoreBenefitsGoesBackToNoChoice) {
    ShowBenefit(Man, Term);
    for (int i = 0; i < 30; ++i) Q().InsertRiderBenefit("DALF");
    Q().SelectBenefitOnLife(Man, Term);
    const int riders = Riders();
    auto* combo = Page()->Control<TKComboBox>("AddPermanentDisabilityEnhancerCB");
    // setCurrentIndex does nothing on an empty combo and leaves it at -1. The final check for -1
    // would then pass without a choice ever having been taken back.
    if (combo->count() == 0) combo->addItems({"Yes", "No"});
    combo->setCurrentIndex(0);
    designer->QuoteBenefitFrame1AddPermanentDisabilityEnhancerCBChange();
    ASSERT_EQ(host->Shown.size(), 1u);
    EXPECT_EQ(host->Shown[0].Message, "Adding rider...");
    EXPECT_FALSE(host->Shown[0].ShowWaitAnimation);
    EXPECT_EQ(Riders(), riders) << "nothing before the overlay has painted";
    delays.Advance(50);
    // This combo goes back to no choice at all, -1, where the longevity combo goes back to No.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(Riders(), riders);
    EXPECT_FALSE(host->BusyShowing());
}

TEST_F(DesignerFormTest, ARiderWithOneTermTypeIsCompletedWithoutTheEditor) {
    ShowBenefit(Man, Term);
    // Starts from a benefit without riders, so the counts below come from the designer alone.
    Q().RemoveRiderBenefit(Man, Term, Rider);
    Q().SelectBenefitOnLife(Man, Term);
    ASSERT_EQ(Riders(), 0);
    std::vector<std::string> added;
    designer->OnRiderbenefitAdded = [&](const std::string& code) { added.push_back(code); };
    TPMDefinitionDSNImpl::GetValidRiderBenefits(Q(), "English");
    // These two members carry the user's choice; StoreRiderBenefitOnQuote reads the rider from
    // them and takes no argument.
    designer->SelectedRiderCode = "DALF";
    designer->SelectedRiderTempCode = "DALF";
    // Without its compulsory premium waiver the completed rider is taken back.
    EXPECT_TRUE(designer->StoreRiderBenefitOnQuote());
    EXPECT_EQ(added, std::vector<std::string>{"DALF"});
    EXPECT_TRUE(editorRequests.empty());
    EXPECT_EQ(closedWithoutEditor, 1);
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_NE(dialogs->Last().Text.find("A compulsory rider is missing"), std::string::npos) << dialogs->Last().Text;
    EXPECT_EQ(Riders(), 0);
    // With the waiver on the benefit the rider stays, its defaults and cover term set.
    dialogs->Shown.clear();
    // Puts the waiver on the quote directly, past the designer. The choice of DALF made above
    // still stands, so the next call stores the same rider, now with its partner present.
    Q().InsertRiderBenefit("WBOL");
    Q().SetRiderBenefitDescription("WBOL");
    EXPECT_TRUE(designer->StoreRiderBenefitOnQuote()) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    ASSERT_EQ(Riders(), 2);
    // Moves the quote to the new rider, whose term type and term are read next; the waiver may be
    // the current one after the call.
    ASSERT_TRUE(OnRider("DALF"));
    EXPECT_EQ(Q().RiderTermTypeTemp(), "DT");
    EXPECT_EQ(Q().RiderTerm(), Q().BenefitTerm()) << "its cover term is worked out";
    EXPECT_EQ(Page()->RiderBenefitFrame1()->Model().Rows().size(), 2u);
    // A new rider makes the old price stale, so the benefit no longer counts as calculated.
    EXPECT_FALSE(Q().IsCurrentBenefitCalculated());
}

TEST_F(DesignerFormTest, APremiumWaiverNeedsTheEditorUnlessTheQuoteIsATemplate) {
    // The ordinary quote comes first: its pass cancels the new rider again, so the template pass
    // starts from the same riders.
    for (const bool templ : {false, true}) {
        SCOPED_TRACE(templ);
        ShowBenefit(Man, Term);
        // The recorders belong to the fixture and outlive a pass, so they are emptied by hand
        // before the next one.
        editorRequests.clear();
        closedWithoutEditor = 0;
        Q().SetIsTemplate(templ);
        const int riders = Riders();
        TPMDefinitionDSNImpl::GetValidRiderBenefits(Q(), "English");
        designer->SelectedRiderCode = "WBOL";
        designer->SelectedRiderTempCode = "WBOL";
        designer->SelectedRiderText = "Premium waiver";
        EXPECT_TRUE(designer->StoreRiderBenefitOnQuote()) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
        ASSERT_EQ(Riders(), riders + 1);
        if (templ) {
            EXPECT_TRUE(editorRequests.empty());
            ASSERT_TRUE(OnRider("WBOL"));
            EXPECT_EQ(Q().RiderSubLifeAssuredSeqNo(), Man) << "on the benefit's own life";
            continue;
        }
        EXPECT_EQ(editorRequests, std::vector<bool>{false}) << "the editor in add mode";
        // Cancelling the editor in add mode takes the new rider back.
        EXPECT_TRUE(designer->PopupRiderAddHeaderButtonClick(TButtonType::tCancel));
        EXPECT_EQ(Riders(), riders);
        EXPECT_TRUE(designer->SelectedRiderTempCode.empty());
        EXPECT_TRUE(designer->SelectedRiderText.empty());
        EXPECT_FALSE(host->BusyShowing());
    }
}

// Adds a client store to the designer's fixture, since a second life or a funeral member is picked
// from stored clients and copied onto the quote as a life.
class DesignerLifeSelection : public DesignerFormTest {
protected:
    void SetUp() override {
        DesignerFormTest::SetUp();
        ResetCRMStoreState();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works without a
        // store.
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
    }
    void TearDown() override {
        // Closed in the reverse order of SetUp, while the base fixture still stands.
        TCRMUser::FinalizeCRMDBStore();
        DesignerFormTest::TearDown();
    }
    // With complete set to false the person has a name, birth date, gender and occupation but no
    // marital status. The tests show that this is enough for a funeral member and not for a second
    // life.
    int AddPerson(const std::string& surname, char gender, bool complete = true) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1);
        u->SetFirstname("Anna");
        u->SetSurname(surname);
        u->SetDateOfBirth(EncodeDate(1984, 6, 20));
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
        // The id is read after Save(), when the client has been stored.
        return static_cast<int>(u->CRMID());
    }
    // The picker hands the client over as a click on it would.
    void Pick(int crmId, bool funeralMember) {
        // The hand-over stores the client's id as the picker's selection and SubLifeSelection then
        // acts on it, so the order of the two calls can't be changed.
        designer->frameSelectCRMUser1()->OnUserSelectedCallback({crmId});
        designer->SubLifeSelection(funeralMember);
    }
    int Lives() { return Q().GetNumberOfLifeAssureds(); }
};

TEST_F(DesignerLifeSelection, TheBenefitsOwnLifeAsSecondLifeIsRefused) {
    ShowBenefit(Man, Term);
    // Ties the man's life to a stored client, so picking that client means picking the benefit's
    // own life.
    Q().SetLifeAssuredCRMClientID(AddPerson("Own", 'M'));
    const int own = static_cast<int>(Q().LifeAssuredCRMClientID());
    const int lives = Lives();
    Pick(own, false);
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Last().Text, kOwnLifeAsSecondLife);
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(Lives(), lives);
    EXPECT_TRUE(Q().BenefitSubLifeAssuredSeqNo().empty());
}

TEST_F(DesignerLifeSelection, ANewClientThatFailsTheChecksIsRemovedAgain) {
    ShowBenefit(Man, Term);
    const int lives = Lives();
    // The store's client has no marital status, which a second life must have.
    const int stranger = AddPerson("Stranger", 'F', false);
    Pick(stranger, false);
    ASSERT_FALSE(dialogs->Shown.empty());
    // Takes the first message, since a client that lacks several details may bring more than one.
    EXPECT_EQ(dialogs->Shown.front().Text, "Please select the life's marital status.");
    EXPECT_EQ(Lives(), lives) << "no stray life";
    // "-1" is the answer when no life of the quote belongs to that client.
    EXPECT_EQ(Q().GetLifeAssuredWithCRMID(stranger), "-1");
    EXPECT_EQ(Q().LifeAssuredSeqNo(), Man) << "the positions are back";
    EXPECT_TRUE(Q().BenefitSubLifeAssuredSeqNo().empty());
    // A client who is already a life and fails stays.
    dialogs->Shown.clear();
    const int existing = AddPerson("Existing", 'M', false);
    // Gives the older life the incomplete client, then returns to the man's term cover, because
    // the pick works on the benefit the quote stands on.
    Q().SelectLifeAssured(Older);
    Q().SetLifeAssuredCRMClientID(existing);
    Q().SelectBenefitOnLife(Man, Term);
    Pick(existing, false);
    ASSERT_FALSE(dialogs->Shown.empty());
    EXPECT_EQ(Lives(), lives);
    // The clean-up takes back a life that the pick itself added; this one was on the quote before
    // and has to stay.
    EXPECT_EQ(Q().GetLifeAssuredWithCRMID(existing), Older);
    EXPECT_TRUE(Q().BenefitSubLifeAssuredSeqNo().empty());
}

TEST_F(DesignerLifeSelection, APickedClientBecomesTheSecondLifeOrAFuneralMember) {
    ShowBenefit(Man, Term);
    const int lives = Lives();
    const int spouse = AddPerson("Spouse", 'F');
    Pick(spouse, false);
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    ASSERT_EQ(Lives(), lives + 1);
    // The client's id and the life's number are different keys: the benefit stores the number, so
    // it is looked up here.
    const std::string added = Q().GetLifeAssuredWithCRMID(spouse);
    EXPECT_EQ(designer->SelectedSeqNo(), added);
    EXPECT_EQ(Q().BenefitSubLifeAssuredSeqNo(), added);
    EXPECT_EQ(Q().LifeAssuredSeqNo(), Man) << "the positions are back";

    // A funeral member is added behind the overlay, with a member's defaults.
    ShowBenefit(Older, Funeral);
    // This client has no marital status either. As a funeral member he passes and gets the value
    // from the defaults, where a second life is refused.
    const int cousin = AddPerson("Cousin", 'M', false);
    Pick(cousin, true);
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    // The spouse and the cousin make two more lives than at the start. He is on the quote before
    // the clock moves; the link to the funeral is checked after the 50 ms.
    ASSERT_EQ(Lives(), lives + 2);
    ASSERT_FALSE(host->Shown.empty());
    EXPECT_EQ(host->Shown.back().Message, "Adding selected life...");
    delays.Advance(50);
    EXPECT_FALSE(host->BusyShowing());
    const std::string member = Q().GetLifeAssuredWithCRMID(cousin);
    EXPECT_TRUE(Q().HasLinkedBenefitWithLife(member));
    // The reads below need his life current, and the guard puts the quote's positions back at the
    // end of the test.
    TQuotePositionGuard places(Q());
    ASSERT_TRUE(Q().SelectLifeAssured(member));
    EXPECT_EQ(Q().LifeAssuredInteractiveOption(), 2);
    EXPECT_EQ(Q().LifeAssuredMaritalStatus(), 1);
    EXPECT_EQ(Q().LifeAssuredSelfEmployed(), "No");
}

// From the funeral's member list the picker's "+" takes a new client on the designer's
// own page; saved, the child becomes a member of the funeral; Undo goes back to the list.
TEST_F(DesignerLifeSelection, ANewClientFromThePickersPlusBecomesAFuneralMember) {
    ShowBenefit(Older, Funeral);
    auto* details = Page()->Control<QStackedWidget>("TabControlBenefitDetailsFrame");
    details->setCurrentWidget(details->findChild<QWidget*>("TabItemExtendedFamily"));
    designer->FuneralSummaryFrame2AddFuneralButtonClick();
    // The picker opens through delayed calls, so the page hasn't changed until they have run.
    delays.RunAll();
    ASSERT_EQ(designer->TabControlQuoteBenefitFrame()->currentWidget()->objectName(), "TabItemCRMSelect");
    EXPECT_TRUE(designer->frameSelectCRMUser1()->findChild<QWidget*>("btnDeleteClient")->isHidden());
    const int lives = Lives();

    vx::testing::Click(designer->frameSelectCRMUser1(), "btnAddClient");
    ASSERT_EQ(designer->TabControlQuoteBenefitFrame()->currentWidget()->objectName(), "TabItemCRMNew");
    TFrameCRMDetails* fresh = designer->NewClientDetails();
    ASSERT_NE(fresh, nullptr);
    // Undo has to lead back to the picker and not to the benefit page, as the user may still
    // choose an existing client.
    fresh->DiscardUserChanges();
    EXPECT_EQ(designer->TabControlQuoteBenefitFrame()->currentWidget()->objectName(), "TabItemCRMSelect");

    vx::testing::Click(designer->frameSelectCRMUser1(), "btnAddClient");
    // The same details page serves again after the undo, so the pointer taken above stays valid.
    vx::testing::PickItem(fresh, "Title", "Mr");
    vx::testing::TypeInto(fresh, "FirstName", "Pieter");
    vx::testing::TypeInto(fresh, "Surname", "Botha");
    fresh->findChild<controls::TVDateEdit*>("DateOfBirth")->SetDate(EncodeDate(2014, 3, 1));
    vx::testing::PickItem(fresh, "Gender", "Male");
    designer->resize(1100, 800);
    designer->show();
    // Lets the pending layout and paint events run, so the picture shows the page laid out at its
    // new size.
    QApplication::processEvents();
    vx::testing::TakePicture(*designer, "designer_new_client", QSize());
    // Saving stores the client, and the delayed calls after it add the life and its link to the
    // funeral. They must run before the quote is read.
    ASSERT_TRUE(fresh->VerifyAndApply()) << ::testing::PrintToString(dialogs->Texts());
    delays.RunAll();
    EXPECT_EQ(designer->TabControlQuoteBenefitFrame()->currentWidget()->objectName(), "TabItemQuoteBenefitFrame");
    ASSERT_EQ(Lives(), lives + 1) << ::testing::PrintToString(dialogs->Texts());
    // The page knows its client's id once it has saved, and the new life is found on the quote by
    // that id.
    const std::string child = Q().GetLifeAssuredWithCRMID(fresh->CRMID());
    ASSERT_TRUE(Q().HasLinkedBenefitWithLife(child));
    EXPECT_FALSE(host->BusyShowing());
}

TEST_F(DesignerLifeSelection, AClickInThePickerMakesTheClientTheSecondLife) {
    ShowBenefit(Man, Term);
    const int spouse = AddPerson("Spouse", 'F');
    designer->QuoteBenefitFrame1SecondLifeSelectBtnClick();
    // The picker is filled and shown 150 ms after the button, so its rows can't be looked up
    // earlier.
    delays.Advance(150);
    TframeSelectCRMUser* picker = designer->frameSelectCRMUser1();
    // The client's id is the row's tag. The row is asked for by that tag because its place in the
    // shown list isn't known; a negative answer means it isn't shown.
    const int row = picker->Model().ShownRowOfTag(spouse);
    ASSERT_GE(row, 0);
    const QModelIndex index = picker->ListViewUsers()->model()->index(row, 0);
    // The row is made current and selected, which is the state a mouse click leaves behind, before
    // the click handler is called directly.
    picker->ListViewUsers()->setCurrentIndex(index);
    picker->ListViewUsers()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    designer->frameSelectCRMUser1ListViewUsersItemClick(row);
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    EXPECT_EQ(Q().BenefitSubLifeAssuredSeqNo(), Q().GetLifeAssuredWithCRMID(spouse));
    EXPECT_EQ(designer->TabControlQuoteBenefitFrame()->currentWidget()->objectName(), "TabItemQuoteBenefitFrame");
    EXPECT_TRUE(designer->Control("PanelButtons")->isEnabled());
    EXPECT_EQ(picker->Model().rowCount(), 0) << "the picker's list is cleared";
    delays.RunAll();  // the picker's own late notice changes nothing more
    EXPECT_EQ(Q().BenefitSubLifeAssuredSeqNo(), Q().GetLifeAssuredWithCRMID(spouse));
}

TEST_F(DesignerLifeSelection, AtTheMostLivesTheSelectionStopsAfterTheMessage) {
    ShowBenefit(Man, Term);
    // A package that insures the policyholder alone.
    Q().SetPackageCode(901);
    const int lives = Lives();
    const int spouse = AddPerson("Spouse", 'F');
    Pick(spouse, false);
    // A single message shows that the selection stops at the limit and doesn't go on to check the
    // client's details.
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(Lives(), lives);
    // The client stays in the store but must not have become a life of the quote.
    EXPECT_EQ(Q().GetLifeAssuredWithCRMID(spouse), "-1");
    EXPECT_TRUE(Q().BenefitSubLifeAssuredSeqNo().empty());
}

TEST_F(DesignerLifeSelection, AHandOverOfNoClientDoesNothing) {
    ShowBenefit(Man, Term);
    const int lives = Lives();
    // -1 is a hand-over without a client. The call after it comes with no new hand-over, and both
    // have to pass without a message or a new life.
    Pick(-1, false);
    designer->SubLifeSelection(false);
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_EQ(Lives(), lives);
}

TEST_F(DesignerLifeSelection, TheSecondLifeButtonOpensThePickerBehindTheOverlay) {
    ShowBenefit(Man, Term);
    designer->QuoteBenefitFrame1SecondLifeSelectBtnClick();
    ASSERT_EQ(host->Shown.size(), 1u);
    EXPECT_EQ(host->Shown[0].Message, "Loading cients...");
    EXPECT_TRUE(host->Shown[0].ShowWaitAnimation);
    // The buttons are locked while a client is being picked and come free again when the picker is
    // cancelled or a client is taken.
    EXPECT_FALSE(designer->Control("PanelButtons")->isEnabled());
    delays.Advance(150);
    EXPECT_EQ(designer->TabControlQuoteBenefitFrame()->currentWidget()->objectName(), "TabItemCRMSelect");
    EXPECT_FALSE(host->BusyShowing());
    designer->frameSelectCRMUser1LayoutCancelExistingCRMUserClick();
    EXPECT_EQ(designer->TabControlQuoteBenefitFrame()->currentWidget()->objectName(), "TabItemQuoteBenefitFrame");
    EXPECT_TRUE(designer->Control("PanelButtons")->isEnabled());
}

TEST_F(DesignerFormTest, EditingARiderOpensTheEditorAndAChangedRiderMakesTheBenefitUncalculated) {
    ShowBenefit(Man, Term);
    Q().InsertRiderBenefit("WBOL");
    Q().SetRiderBenefitDescription("WBOL");
    // Goes back to the benefit after the insertion, so the grid refresh that follows lists that
    // benefit's riders.
    Q().SelectBenefitOnLife(Man, Term);
    Page()->RiderBenefitFrame1()->UpdateGrid();
    QTableView* grid = Page()->RiderBenefitFrame1()->RiderDBGrid();
    ASSERT_GE(grid->model()->rowCount(), 1);
    int dalf = -1;
    const auto& rows = Page()->RiderBenefitFrame1()->Model().Rows();
    // Finds the row by the rider's number in cell 7, because the waiver is in the grid too and the
    // order of the rows isn't assumed.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Cells[7] == Rider) dalf = static_cast<int>(i);
    ASSERT_GE(dalf, 0);
    grid->setCurrentIndex(grid->model()->index(dalf, 0));
    // Changes the quote's rider behind the grid, so the edit button has to go by the picked row.
    Q().SelectRiderBenefit("");
    designer->RiderBenefitFrame1EditRiderBtnClick();
    EXPECT_EQ(editorRequests, std::vector<bool>{true});
    EXPECT_EQ(Q().RiderBenefitSeqNo(), Rider) << "the row picked in the grid";
    EXPECT_FALSE(host->BusyShowing());
    // The host shows the editor; the adviser changes the amount and saves.
    editor->SetQuoteDAO(&Q());
    editor->SetLumoraQuoteService(&host->QuoteService());
    editor->FrameInitializeBeforeShow();
    // Opening the editor changes nothing yet: the benefit still counts as calculated, so the loss
    // of that state below comes from the saved change.
    ASSERT_TRUE(Q().IsCurrentBenefitCalculated());
    // Entry and exit enclose the change as the focus would. The editor notes a changed rider from
    // the difference between the two.
    editor->InsuredAmountDBCEEnter();
    Q().SetRiderInsuredAmount(400000);
    editor->InsuredAmountDBCEExit();
    EXPECT_TRUE(editor->RiderHasChanged());
    dialogs->Shown.clear();
    EXPECT_TRUE(designer->PopupRiderEditHeaderButtonClick(TButtonType::tOK))
        << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    EXPECT_FALSE(Q().IsCurrentBenefitCalculated());
    EXPECT_TRUE(designer->PopupRiderEditHeaderButtonClick(TButtonType::tCancel));
}

TEST_F(DesignerFormTest, Picture) {
    ShowBenefit(Man, Term);
    constexpr int kWidth = 1200, kHeight = 760;
    designer->resize(kWidth, kHeight);
    controls::TFMXFontChanger::SetDefaultFont(designer.get());
    // Processes the pending events after the new size and font, so the layout is settled before
    // the picture is taken.
    QApplication::processEvents();
    vx::testing::TakePicture(*designer, "benefit_designer", QSize(kWidth, kHeight));
    // The man's priced term cover of 1 000 000 over 10 years with its disability rider of
    // 500 000, without an income index (docs/sample-figures.md): 413.52 and the rider's
    // 120.20 give the premium shown, 533.72; the results shown, the buttons usable.
    EXPECT_EQ(vx::testing::ShownText(Page(), "InsuredAmountDBCE"), "1 000 000");
    EXPECT_EQ(vx::testing::ShownText(Page(), "CoverTermDBE"), "10");
    EXPECT_EQ(vx::testing::ShownText(Page(), "TotalPremiumDBCE"), "533,72");
    EXPECT_TRUE(vx::testing::ShownEnabled(Page(), "BenefitCalcBtn"));
    EXPECT_TRUE(Page()->Control("GuaranteeTermPanel")->isVisible());
    EXPECT_EQ(Page()->RiderBenefitFrame1()->Model().Rows().size(), 1u);
    EXPECT_TRUE(designer->Control("PanelButtons")->isEnabled());
}

// Every amount the benefit's detail shows is in the lists' form: grouped in thousands, and a
// premium always with its two decimals ("64,90", never "64,9").
TEST_F(DesignerFormTest, TheDetailShowsEveryAmountInTheListsForm) {
    ShowBenefit(Man, Term);
    ASSERT_GT(Q().BenefitTotalPremium(), 0);
    // Takes "1 000 000" and "533,72"; refuses "1000000" for the missing groups and "64,9" for the
    // single decimal.
    const QRegularExpression grouped(R"(^\d{1,3}( \d{3})*(,\d\d)?$)");
    // The same form with the two decimals required, so a premium of "533" fails here although it
    // passes as a cover amount.
    const QRegularExpression withCents(R"(^\d{1,3}( \d{3})*,\d\d$)");
    int premiumFields = 0, coverFields = 0;
    for (auto* e : vx::controls::OwnChildren<vx::controls::TKTMSFMXEdit>(Page())) {
        // Leaves out fields that aren't money, are empty or are hidden. isVisibleTo() asks whether
        // a field would show with its page, which works without the window on screen.
        if (e->EditType() != vx::controls::TEditType::etMoney || e->text().isEmpty() || !e->isVisibleTo(Page())) continue;
        // The field says itself whether it shows cents, and that choice decides both the pattern
        // and the counter.
        const bool cents = e->MoneyWithCents();
        (cents ? premiumFields : coverFields) += 1;
        EXPECT_TRUE((cents ? withCents : grouped).match(e->text()).hasMatch())
            << e->objectName().toStdString() << ": " << e->text().toStdString();
    }
    // The page shows both kinds of amount, so both forms were read.
    EXPECT_NE(premiumFields, 0) << "no premium field shown";
    EXPECT_NE(coverFields, 0) << "no cover field shown";
    // Nor does any other text of the page show an amount of one decimal or another date form.
    EXPECT_EQ(vx::testing::MisformedAmountsAndDates(vx::testing::ShownTexts(Page())), "");
    // A typed cover shows grouped once left.
    Type("InsuredAmountDBCE", 1200000);
    EXPECT_EQ(Page()->Control<TKTMSFMXEdit>("InsuredAmountDBCE")->text().toStdString(), "1 200 000");
}

}  // namespace
}  // namespace vx::benefits
