// The quote editor's navigation: the gate over its pages, the page change and the page
// fillers that run 350 ms after a page opens.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QLineEdit>
#include <QStackedWidget>

#include "app/advisers/core/registrationhelper.h"
#include "app/advisers/window/loginprompt.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/delayedexecution.h"
#include "application/wizard/window/framefullapplication.h"
#include "application/wizard/window/framesubmission.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/window/frameovalisrewards.h"
#include "quotebuilder/editor/window/packagepage.h"
#include "quotebuilder/editor/window/policydetailpage.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"

#include "proposal/window/framereportrequest.h"
#include "platform/textfmt.h"
#include "proposal/window/framereport.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"

namespace vx::quoteeditor {

using controls::TDelayedExecution;

namespace {
// Validating and pricing a quote that stood priced when the move began works its figures
// out again on the way into a page: each is cleared and written back, and derived values
// such as the reference number are filled in (leaving "Prepared for" also clears the
// figures of the policyholder's life on its own). None of that is the adviser's change,
// as at opening, so the quote's changed flag stays as it was; the adviser's own entries
// mark it where they are made. A quote whose figures an edit cleared before the move
// counts as changed by the pricing, as before.
class TRepricingKeepsChangedFlag {
public:
    TRepricingKeepsChangedFlag(TKDesignerQuoteDataEntity* q, bool pricedBefore)
        : q_(pricedBefore ? q : nullptr), changed_(q_ && q_->Changed()) {}
    ~TRepricingKeepsChangedFlag() {
        if (q_) q_->SetChanged(changed_);
    }
    TRepricingKeepsChangedFlag(const TRepricingKeepsChangedFlag&) = delete;
    TRepricingKeepsChangedFlag& operator=(const TRepricingKeepsChangedFlag&) = delete;

private:
    TKDesignerQuoteDataEntity* q_;
    bool changed_;
};
}  // namespace

// The editor as the gate's host.
class TEditorGateHost : public IGateHost {
public:
    explicit TEditorGateHost(TfrmQuoteBuilderMainForm& e) : e_(e) {}

    TKDesignerQuoteDataEntity* GateQuote() override { return e_.QuoteDataEntity(); }
    TKLumoraQuoteService* GateQuoteService() override { return e_.QuoteService(); }
    bool GateReady() override { return e_.QuoteDataEntity() && e_.bAlreadyInitialized && !e_.bBusySynching; }
    void GateShowOverlay(const std::string& text, bool waitAnimation) override {
        e_.ShowLoading(text, true, waitAnimation, true);
    }
    void GatePaintOverlay() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

    bool ClientHasUnsavedEdits() override { return e_.FrameCRMDetails1_->HasUserChanged(); }
    bool VerifyAndApplyClient() override { return e_.FrameCRMDetails1_->VerifyAndApply(); }
    void SelectClientIDType(bool permanentID) override {
        if (auto* b = e_.FrameCRMDetails1_->findChild<QRadioButton*>(permanentID ? "rbIDTypePermanent"
                                                                                 : "rbIDTypePassport"))
            b->setChecked(true);
    }
    void SyncApplicantLifeAssured() override { e_.SyncApplicantLifeAssured(); }
    bool InsuredLifeHasUnsavedEdits() override { return InsuredLives().DetailLifeHasUnsavedEdits(); }
    bool VerifyAndApplyInsuredLife() override { return InsuredLives().VerifyAndApply(); }
    void ClearAvailableBenefits() override { e_.BenefitsPage()->ClearAvailableBenefits(); }
    bool BenefitsShowAddOrEditSubPage() override { return e_.BenefitsPage()->ShowsAddOrEditSubPage(); }
    bool BenefitsShowDesignerSubPage() override { return e_.BenefitsPage()->ShowsDesignerSubPage(); }
    bool BenefitsShowBenefitDetail() override { return e_.BenefitsPage()->ShowsBenefitDetail(); }
    bool IsCurrentBenefitCalculated() override { return e_.BenefitsPage()->IsCurrentBenefitCalculated(); }
    void ReselectBenefitDetail() override {
        e_.BenefitsPage()->SelectBenefitDetail();
        e_.QuoteDataEntity()->ClearBindings();
    }
    void StartBenefitCalculation(int previousItem, int selectedItem) override {
        e_.StartBenefitCalculation(previousItem, selectedItem);
    }
    TPolicyInfoSubPage PolicyInfoSubPage() override {
        QWidget* page = e_.TabControlFurtherInfo_->currentWidget();
        if (page == e_.tabPolicyInfo_) return TPolicyInfoSubPage::PolicyDetail;
        if (page == e_.TabCommision_) return TPolicyInfoSubPage::Commission;
        return PolicyInformation().ShowsAdviserList() ? TPolicyInfoSubPage::AdviserList
                                                      : TPolicyInfoSubPage::PreparedByForm;
    }
    bool VerifyPolicyInfo() override { return PolicyInformation().VerifyPolicyInfo(); }
    bool PreparedByHasUnsavedDetails() override { return PolicyInformation().PreparedByHasUnsavedDetails(); }
    bool VerifyAndApplyPreparedBy() override { return PolicyInformation().VerifyAndApplyPreparedBy(); }
    bool ValidatePercentages() override { return PolicyInformation().ValidatePercentages(); }
    bool AutoSaveOn() override { return e_.bAutoSaveOn; }
    void StartAutoSave() override {
        e_.bAutoSaveOn = true;
        TDelayedExecution::Execute(&e_, &TfrmQuoteBuilderMainForm::TimerAutoSaveTimer, kAutoSaveDelayMs);
    }
    bool ValidateAndCalcQuote(std::string& errorMessage) override {
        const TRepricingKeepsChangedFlag keep(e_.QuoteDataEntity(), e_.bPricedWhenMoveStarted);
        if (e_.ValidateAndCalc) return e_.ValidateAndCalc(errorMessage);
        return e_.QuoteService()->ValidateAndCalcQuote(errorMessage, true, false);
    }
    void ReportsToRequestPage() override { e_.frameReportRequestFrame1()->ShowRequestPage(); }
    void ClearProposal() override {
        Proposal().ClearAllReports();
        Proposal().ShowFirstTab();
    }
    void SaveApplicationSection() override { e_.SaveApplicationSection(false); }
    std::string RegisteredAdviserEmail() override { return advisers::TRegistrationHelper::GetRegisteredEmail(); }
    std::function<void()> LifeDetailOpener(std::int64_t lifeCRMID, const std::string& control) override {
        QPointer<TfrmQuoteBuilderMainForm> editor(&e_);
        return [editor, lifeCRMID, control] {
            if (editor) editor->OpenLifeDetail(lifeCRMID, control);
        };
    }
    void ChangeMenu(int previousItem, int selectedItem, bool allowed) override {
        e_.ChangeMenu(previousItem, selectedItem, allowed);
    }

private:
    IInsuredLivesPage& InsuredLives() {
        return e_.FInsuredLivesPage ? *e_.FInsuredLivesPage : *e_.FInsuredLivesGate;
    }
    IPolicyInformationPage& PolicyInformation() { return e_.PolicyInformationGate(); }
    IProposalPage& Proposal() { return e_.ProposalPage(); }
    TfrmQuoteBuilderMainForm& e_;
};

ILiveBenefitBuilderPage* TfrmQuoteBuilderMainForm::BenefitsPage() const {
    if (FBenefitsPage) return FBenefitsPage;
    return frameLiveBenefitBuilder1_;
}

void TfrmQuoteBuilderMainForm::RunLoadMenu(int PreviousItem, int SelectedItem) {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    bPricedWhenMoveStarted = q && q->IsQuoteCalculated();
    TEditorGateHost host(*this);
    const TGateOutcome outcome = quoteeditor::LoadMenu(host, PreviousItem, SelectedItem);
    if (outcome.HideOverlayAfter) HideLoading();
}

void TfrmQuoteBuilderMainForm::ChangeMenu(int PreviousItem, int SelectedItem, bool Allowed) {
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
    CorvaneTopMenu1_->SetActiveIndex(Allowed ? SelectedItem : PreviousItem);
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
    if (!Allowed) {
        // A detail to show waits for a page that did not open.
        if (SelectedItem == miInsuredLives) FPendingLifeDetail.reset();
        return;
    }
    if (SelectedItem >= 0 && SelectedItem < TabControlMain_->count()) TabControlMain_->setCurrentIndex(SelectedItem);
    if (SelectedItem == miProposal)
        TDelayedExecution::Execute(this, std::function<void()>([] {
                                       TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::ProposalValidated);
                                   }),
                                   kProposalBulkStepDelayMs);
}

// The benefit being left is calculated on the main thread once the overlay has painted
// (the quote and its bound controls are never used from a worker), and after a success
// the gate runs again for the chosen page, so its own checks run and the page opens.
void TfrmQuoteBuilderMainForm::StartBenefitCalculation(int PreviousItem, int SelectedItem) {
    if (bCalculatingBenefit) return;
    bCalculatingBenefit = true;
    TDelayedExecution::Execute(
        this, std::function<void()>([this, PreviousItem, SelectedItem] {
            TKDesignerQuoteDataEntity* q = QuoteDataEntity();
            bool ok = false;
            try {
                if (q) {
                    TValidationsHelper::UpdateCalcForLifeAssured(*q);
                    ok = BenefitsPage()->BenefitCalculation(true);
                }
            } catch (const std::exception& ex) {
                LogMessage(std::string("Exception(TfrmQuoteBuilderMainForm.BenefitCalculation) ") + ex.what());
            }
            HideLoading();
            if (!ok || !BenefitsPage()->IsCurrentBenefitCalculated()) {
                bCalculatingBenefit = false;
                return;
            }
            BenefitsPage()->SelectBenefitDetail();
            q->ClearBindings();
            CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
            CorvaneTopMenu1_->SetActiveIndex(SelectedItem);
            CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
            bCalculatingBenefit = false;
            ShowLoading(kGateLoading, true, true, true);
            RunLoadMenu(PreviousItem, SelectedItem);
        }),
        TDelayedExecution::AfterPaint);
}

void TfrmQuoteBuilderMainForm::OpenLifeDetail(std::int64_t LifeCRMID, const std::string& Control) {
    // After the refused move has put the menu back.
    TDelayedExecution::Execute(this, std::function<void()>([this, LifeCRMID, Control] {
                                   FPendingLifeDetail = TPendingLifeDetail{LifeCRMID, Control};
                                   if (TabControlMain_->currentIndex() == miInsuredLives &&
                                       CorvaneTopMenu1_->ActiveIndex() == miInsuredLives)
                                       ShowPendingLifeDetail();
                                   else
                                       CorvaneTopMenu1_->SetActiveIndex(miInsuredLives);
                               }),
                               0);
}

void TfrmQuoteBuilderMainForm::ShowPendingLifeDetail() {
    if (!FPendingLifeDetail) return;
    const TPendingLifeDetail pending = *FPendingLifeDetail;
    FPendingLifeDetail.reset();
    frameBenefitBuilder1_->SelectLifeByCRMID(pending.LifeCRMID);
    QWidget* control = frameBenefitBuilder1_->FrameCRMDetails1()->findChild<QWidget*>(QString::fromStdString(pending.Control));
    if (!control) return;
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(control);
            break;
        }
    control->setFocus(Qt::OtherFocusReason);
}

void TfrmQuoteBuilderMainForm::TimerAutoSaveTimer() {
    // A submission run keeps the window behind its overlay; the save's end waits for it.
    if (wizard::TframeSubmission::AnyRunActive()) {
        TDelayedExecution::Execute(this, &TfrmQuoteBuilderMainForm::TimerAutoSaveTimer, kAutoSaveDelayMs);
        return;
    }
    HideLoading();
    bAutoSaveOn = false;
}

// ---- The page fillers ----

void TfrmQuoteBuilderMainForm::TabControlMainChange() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q || bBusySynching || !bAlreadyInitialized) return;
    ApplyQuoteLockState();
    QFrame* maturityArea = FPolicyDetailPage->RectanglePolicyInfomationMaturityDate();
    if (!maturityArea->isHidden() && FPolicyDetailPage->txtPolicyInfoMaturityDate()->text().isEmpty())
        ApplyRetirementAge(false);
    const auto later = [this](void (TfrmQuoteBuilderMainForm::*step)()) {
        TDelayedExecution::Execute(this, step, TDelayedExecution::AfterPaint);
    };
    switch (TabControlMain_->currentIndex()) {
        case miPreparedFor:
            ShowLoading(kLoadingPleaseWait, true, true, true);
            FrameCRMDetails1_->SetTaxStatusEnabled(!QuoteHasBenefits(*q));
            later(&TfrmQuoteBuilderMainForm::TimerShowApplicantTimer);
            break;
        case miInsuredLives:
            ShowLoading(kBusyLoadingBenefitData, true, true, true);
            TDelayedExecution::Execute(this, std::function<void()>([this] {
                                           if (FBenefitBuilderFrame) FBenefitBuilderFrame->FrameInitializeBeforeShow();
                                           HideLoading();
                                           // After the page's own fill of its list, a moment later.
                                           if (FPendingLifeDetail)
                                               TDelayedExecution::Execute(
                                                   this, &TfrmQuoteBuilderMainForm::ShowPendingLifeDetail, 20);
                                       }),
                                       TDelayedExecution::AfterPaint);
            break;
        case miPolicyInformation:
            TabControlFurtherInfo_->SetDisableChangeChecking(true);
            TabControlFurtherInfo_->setCurrentWidget(tabPolicyInfo_);
            TabControlFurtherInfo_->SetDisableChangeChecking(false);
            TabControlFurtherInfo_->RefreshTabItems();
            dtOldInceptionDate = q->InceptionDate();
            UpdateMaturityDateArea();
            InitializeCommisionSplit();
            break;
        case miProposal:
            ProposalPage().ShowFirstTab();
            ShowLoading(kValidatingAndCalculating, true, true, true);
            later(&TfrmQuoteBuilderMainForm::TimerShowProposalTimer);
            break;
        case miReports:
            ShowLoading(kValidatingAndCalculating, true, true, true);
            later(&TfrmQuoteBuilderMainForm::TimerShowRequestReportTimer);
            break;
        case miOvalis:
            RecordMenuUsage(TKActionType::mtOvalisSimulator);
            ShowLoading(kCalculatingDiscounts, true, true, true);
            later(&TfrmQuoteBuilderMainForm::TimerShowOvalisTimerTimer);
            break;
        case miBenefits:
            ShowLoading(kLoadingDetails, true, true, true);
            later(&TfrmQuoteBuilderMainForm::TimerTimerLiveBenefitBuilderTimer);
            break;
        case miApplication:
            ShowLoading(kLoadingDetails, true, true, true);
            RecordMenuUsage(TKActionType::mtApplicationTab);
            ShowApplicationPage();
            break;
        default: break;
    }
}

void TfrmQuoteBuilderMainForm::TimerShowApplicantTimer() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    FSelectedApplicantCRMID = -1;
    TabControlPreparedFor_->setCurrentWidget(TabItemPreparedForLeft_);
    FrameCRMDetails1_->SetInceptionDate(q->InceptionDate());
    ShowEnvironmentMarker();
    auto* same = FrameCRMDetails1_->findChild<QCheckBox*>("CheckBoxApplicantSameAsLifeAssured");
    auto* cancel = FrameCRMDetails1_->findChild<QWidget*>("btnCancel");
    const bool applicant = QuoteHasApplicant(*q);
    FrameCRMDetails1_->SetCRMID(applicant ? static_cast<int>(q->ApplicantCRMClientID()) : -1);
    if (same) {
        // Set from the quote: the client form stays unchanged.
        const QSignalBlocker quiet(same);
        same->setChecked(applicant && q->IsLifeAssuredSameAsMainApplicant());
    }
    FrameCRMDetails1_->ApplyApplicantRowsRule();
    if (!applicant && cancel) cancel->setEnabled(false);
    HideLoading();
}

namespace {
// A failed fill goes back to "Insured lives", naming the life and benefit at fault.
bool FillValidated(IProposalPage& proposal, TKDesignerQuoteDataEntity* q, bool pricedBefore) {
    const TRepricingKeepsChangedFlag keep(q, pricedBefore);
    try {
        proposal.SetQuoteValidated(false);
        return proposal.InitializeAndValidateQuote();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TfrmQuoteBuilderMainForm.InitializeAndValidateQuote) ") + e.what());
        return false;
    }
}
}  // namespace

IProposalPage& TfrmQuoteBuilderMainForm::ProposalPage() const {
    if (FProposalPage) return *FProposalPage;
    return *FrameReport1_;
}

void TfrmQuoteBuilderMainForm::TimerShowProposalTimer() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    IProposalPage& proposal = ProposalPage();
    if (FillValidated(proposal, q, bPricedWhenMoveStarted)) {
        if (auto* frame = dynamic_cast<IQuoteEditorFrame*>(&proposal)) frame->FrameInitializeBeforeShow();
        proposal.ShowFirstTab();
        proposal.FrameInitializeBeforeShowAndValidated();
        HideLoading();
        auto* taxStatus = FrameCRMDetails1_->findChild<QComboBox*>("cbTaxStatus");
        proposal.SetTaxStatusText("Tax status: " + (taxStatus ? taxStatus->currentText().toStdString() : std::string()));
    } else {
        ErrLifeAssuredCRMID = static_cast<int>(q->LifeAssuredCRMClientID());
        ErrBenefitSeqNo = q->BenefitSeqNo();
        HideLoading();
        TabControlMain_->setCurrentIndex(miInsuredLives);
    }
    TabControlMain_->setEnabled(true);
    TabControlFurtherInfo_->setEnabled(true);
}

void TfrmQuoteBuilderMainForm::TimerShowRequestReportTimer() {
    IProposalPage& proposal = ProposalPage();
    const bool valid = FillValidated(proposal, QuoteDataEntity(), bPricedWhenMoveStarted);
    HideLoading();
    if (valid) {
        frameReportRequestFrame1_->FrameInitializeBeforeShow();
        frameReportRequestFrame1_->FrameInitializeAfterShowAndValidated();
    }
    if (!valid) TabControlMain_->setCurrentIndex(miInsuredLives);
}

void TfrmQuoteBuilderMainForm::TimerShowOvalisTimerTimer() {
    IProposalPage& proposal = ProposalPage();
    const bool valid = FillValidated(proposal, QuoteDataEntity(), bPricedWhenMoveStarted);
    if (valid) frameOvalis1_->FillRewards();
    HideLoading();
    if (!valid) TabControlMain_->setCurrentIndex(miInsuredLives);
}

void TfrmQuoteBuilderMainForm::TimerTimerLiveBenefitBuilderTimer() {
    frameLiveBenefitBuilder1_->FrameInitializeBeforeShow();
    HideLoading();
}

void TfrmQuoteBuilderMainForm::ShowApplicationPage() {
    TKDesignerQuoteDataEntity& q = *QuoteDataEntity();
    // Saved without the name callout and without the saving overlay.
    const TProposedQuoteName proposed = ProposeQuoteName(q);
    if (FQuoteFilename.empty()) FQuoteFilename = proposed.FileName;
    if (Trim(q.Alias()).empty() && !proposed.Alias.empty()) q.SetAlias(proposed.Alias);
    if (!FQuoteFilename.empty() && (SaveQuoteStep ? SaveQuoteStep() : SaveQuoteInPlace())) {
        q.SetChanged(false);
        KeepAnswersAsSaved();
    }
    q.SetQuoteStatus(static_cast<std::int8_t>(ApplicationEntryStatus(q.GetQuoteStatus())));
    ApplicationHub().FrameShortInitialize();
    HideLoading();
    const bool signedIn = AdviserSignedIn ? AdviserSignedIn() : AdviserIsSignedIn();
    if (signedIn) {
        if (VerifyFastTrackLOAandSumAtRisk) VerifyFastTrackLOAandSumAtRisk();
        return;
    }
    MessageDlg(kLoginToSubmit, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo,
               0, [this](int answer) {
                   TKDesignerQuoteDataEntity* quote = QuoteDataEntity();
                   if (!quote) return;
                   if (answer == mrYes) {
                       const auto after = [this] {
                           if (VerifyFastTrackLOAandSumAtRisk) VerifyFastTrackLOAandSumAtRisk();
                       };
                       if (ShowLoginForSubmission) ShowLoginForSubmission(after);
                       else frameLoginPrompt_->ShowLogin([after](QObject*) { after(); });
                       return;
                   }
                   if (TStringList* app = quote->Store(TQuoteStore::FullApplication))
                       app->SetValues(quote->LifeAssuredSeqNo() + "_LOASumAssuredCheck", "0");
                   if (!FQuoteFilename.empty() && (SaveQuoteStep ? SaveQuoteStep() : SaveQuoteInPlace())) {
                       quote->SetChanged(false);
                       KeepAnswersAsSaved();
                   }
               });
}

void TfrmQuoteBuilderMainForm::TabControlRootChange() {
    if (TabControlRoot_->currentWidget() != TabItemQuoteMain_ || !FPackagePage) return;
    FPackagePage->Model().Clear();
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
    CorvaneTopMenu1_->SetActiveIndex(miPreparedFor);
    CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
}

void TfrmQuoteBuilderMainForm::TabItemApplicationClick() {
    // An unbuilt hub is on no other page than its main one.
    if (!frameFullApplication_) return;
    QStackedWidget* hub = frameFullApplication_->TabControlApplicationMain();
    if (hub->currentWidget() != frameFullApplication_->Page("TabItemMainPage")) {
        frameFullApplication_->UpdateMainMenuPercentages();
        frameFullApplication_->ShowMainPage();
    }
}

}  // namespace vx::quoteeditor
