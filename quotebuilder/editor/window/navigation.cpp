// The quote editor's navigation: the gate over its pages, the page change and the page
// fillers that run 350 ms after a page opens.
#include "quotebuilder/editor/window/editornavigation.h"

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
#include "app/overlays/window/framebusy.h"
#include "application/wizard/window/framefullapplication.h"
#include "application/wizard/window/framesubmission.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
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
    // Without a quote that stood priced, q_ stays null and the guard does nothing at either end.
    // Example: a priced quote with Changed() false is repriced, which raises the flag, and the
    // destructor puts false back; had the adviser already changed it, true was remembered and true
    // is written back.
    TRepricingKeepsChangedFlag(TKDesignerQuoteDataEntity* q, bool pricedBefore)
        : q_(pricedBefore ? q : nullptr), changed_(q_ && q_->Changed()) {}
    // Runs on leaving the scope by return or by exception, so a pricing that throws halfway still
    // leaves the flag as it was found.
    ~TRepricingKeepsChangedFlag() {
        if (q_) q_->SetChanged(changed_);
    }
    // A copy would write the remembered flag back a second time, at the end of its own scope, over
    // changes made since.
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
    // The host holds references only and lives on the stack of RunLoadMenu for one run of the
    // gate. Work that happens later must not capture it; that is why the benefit calculation is
    // handed to the navigation object and the life opener captures the editor itself.
    explicit TEditorGateHost(TEditorNavigation& n) : e_(n.e_), n_(n) {}

    TKDesignerQuoteDataEntity* GateQuote() override { return e_.QuoteDataEntity(); }
    TKLumoraQuoteService* GateQuoteService() override { return e_.QuoteService(); }
    // The same three conditions guard TabControlMainChange: a quote is loaded, the editor has
    // finished initialising and no synching is under way. Keep the two in step.
    bool GateReady() override { return e_.QuoteDataEntity() && e_.bAlreadyInitialized && !e_.bBusySynching; }
    void GateShowOverlay(const std::string& text, bool waitAnimation) override {
        e_.ShowLoading(text, true, waitAnimation, true);
    }
    // Lets the overlay paint in the middle of a gate run. User input is held back, so a click
    // cannot start a second move inside the first, but timers and posted events are still
    // delivered here.
    void GatePaintOverlay() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

    bool ClientHasUnsavedEdits() override { return e_.FrameCRMDetails1_->HasUserChanged(); }
    bool VerifyAndApplyClient() override { return e_.FrameCRMDetails1_->VerifyAndApply(); }
    // The radio button is looked up by object name, so renaming it in the client form makes this
    // do nothing. Its toggled handlers run as they would for a click.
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
    // The detail is selected before the quote's bindings are cleared, the same pair in the same
    // order as after a successful calculation in StartBenefitCalculation.
    void ReselectBenefitDetail() override {
        e_.BenefitsPage()->SelectBenefitDetail();
        e_.QuoteDataEntity()->ClearBindings();
    }
    void StartBenefitCalculation(int previousItem, int selectedItem) override {
        n_.StartBenefitCalculation(previousItem, selectedItem);
    }
    // The first two tabs are recognised by their widget. Whatever else is current counts as the
    // adviser tab, which is then split by whether it shows its list or its form; a new tab
    // therefore needs its own test before the last line.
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
    // The flag goes up before the timer is armed and stays up until TimerAutoSaveTimer takes it
    // and the overlay down together.
    void StartAutoSave() override {
        e_.bAutoSaveOn = true;
        TDelayedExecution::Execute(&e_, &TfrmQuoteBuilderMainForm::TimerAutoSaveTimer, kAutoSaveDelayMs);
    }
    bool ValidateAndCalcQuote(std::string& errorMessage) override {
        // Declared ahead of both ways of pricing, so the changed flag is kept whether the
        // replaceable ValidateAndCalc step or the quote service does the work.
        const TRepricingKeepsChangedFlag keep(e_.QuoteDataEntity(), n_.bPricedWhenMoveStarted);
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
    // The returned function may be called long after the gate run has ended. It takes the life and
    // control by value and the editor through a QPointer, so it does nothing once the editor is
    // gone.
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
    // A page set in FInsuredLivesPage takes precedence; otherwise the adapter over the real frame
    // answers. FInsuredLivesGate must therefore exist whenever no page has been set.
    IInsuredLivesPage& InsuredLives() {
        return e_.FInsuredLivesPage ? *e_.FInsuredLivesPage : *e_.FInsuredLivesGate;
    }
    IPolicyInformationPage& PolicyInformation() { return e_.FPolicyInformation.PolicyInformationGate(); }
    IProposalPage& Proposal() { return e_.ProposalPage(); }
    TfrmQuoteBuilderMainForm& e_;
    TEditorNavigation& n_;
};

// A move runs in stages: the menu reports a choice, the overlay is shown, the gate decides after
// the paint, ChangeMenu moves the menu and the page, and the page's filler runs after another
// paint. State that must outlast one stage, such as bPricedWhenMoveStarted and FPendingLifeDetail,
// is kept in members here.
TEditorNavigation::TEditorNavigation(TfrmQuoteBuilderMainForm& editor) : e_(editor) {}

// Runs the gate once for a move. The overlay is hidden only when the outcome asks for it; the
// delayed page fillers hide it themselves when their work is done.
void TEditorNavigation::RunLoadMenu(int PreviousItem, int SelectedItem) {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    // Read before the gate runs, because the gate's own validation may price the quote and the
    // question is how it stood before. It is a member since the fillers use it again after this
    // method has returned. No quote counts as not priced.
    bPricedWhenMoveStarted = q && q->IsQuoteCalculated();
    TEditorGateHost host(*this);
    const TGateOutcome outcome = quoteeditor::LoadMenu(host, PreviousItem, SelectedItem);
    if (outcome.HideOverlayAfter) e_.HideLoading();
}

// Carries out the gate's decision. Example: with PreviousItem 0 and SelectedItem 3, a refusal puts
// the menu back on 0 and leaves the page alone, while a permission sets both menu and page to 3.
void TEditorNavigation::ChangeMenu(int PreviousItem, int SelectedItem, bool Allowed) {
    // Setting the index in code must not count as a choice by the adviser, or it would start
    // another gate run from inside this one.
    e_.CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
    e_.CorvaneTopMenu1_->SetActiveIndex(Allowed ? SelectedItem : PreviousItem);
    e_.CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
    if (!Allowed) {
        // A detail to show waits for a page that did not open.
        if (SelectedItem == miInsuredLives) FPendingLifeDetail.reset();
        return;
    }
    // The menu item number serves directly as the page index, so the order of the pages must match
    // the mi constants. An item outside the range leaves the current page standing.
    if (SelectedItem >= 0 && SelectedItem < e_.TabControlMain_->count())
        e_.TabControlMain_->setCurrentIndex(SelectedItem);
    // Reached only after an allowed move, so a refused one never records the proposal step.
    if (SelectedItem == miProposal)
        TDelayedExecution::Execute(&e_, std::function<void()>([] {
                                       TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::ProposalValidated);
                                   }),
                                   kProposalBulkStepDelayMs);
}

// The benefit being left is calculated on the main thread once the overlay has painted
// (the quote and its bound controls are never used from a worker), and after a success
// the gate runs again for the chosen page, so its own checks run and the page opens.
void TEditorNavigation::StartBenefitCalculation(int PreviousItem, int SelectedItem) {
    // One calculation at a time: a request made while one is waiting or running is dropped, not
    // queued. The flag is raised before the delayed step is armed and must be cleared on each way
    // out of it, otherwise later requests would be ignored.
    if (bCalculatingBenefit) return;
    bCalculatingBenefit = true;
    TDelayedExecution::Execute(
        &e_, std::function<void()>([this, PreviousItem, SelectedItem] {
            TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
            bool ok = false;
            // A standard exception is logged and leaves ok false, so it ends like a calculation
            // that failed: the overlay comes down and the adviser stays on the benefit.
            try {
                if (q) {
                    TValidationsHelper::UpdateCalcForLifeAssured(*q);
                    ok = e_.BenefitsPage()->BenefitCalculation(true);
                }
            } catch (const std::exception& ex) {
                LogMessage(std::string("Exception(TfrmQuoteBuilderMainForm.BenefitCalculation) ") + ex.what());
            }
            e_.HideLoading();
            // Success needs both the return value and the page's own answer. As ok can only become
            // true inside the check for a quote, q is not null in the lines after this.
            if (!ok || !e_.BenefitsPage()->IsCurrentBenefitCalculated()) {
                bCalculatingBenefit = false;
                return;
            }
            e_.BenefitsPage()->SelectBenefitDetail();
            q->ClearBindings();
            // Sets the menu to the chosen item quietly, so the second gate run starts as after a
            // click. Should that run refuse, ChangeMenu puts the menu back on PreviousItem.
            e_.CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
            e_.CorvaneTopMenu1_->SetActiveIndex(SelectedItem);
            e_.CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
            // Cleared before the gate runs again, since the gate may ask for another calculation,
            // which the check at the top would otherwise drop.
            bCalculatingBenefit = false;
            // The overlay was taken down after the calculation; the gate expects it to be
            // standing, as it does when the move comes from the menu.
            e_.ShowLoading(kGateLoading, true, true, true);
            RunLoadMenu(PreviousItem, SelectedItem);
        }),
        TDelayedExecution::AfterPaint);
}

// Remembers the life and control, then reaches the page by one of two routes. If the insured-lives
// page is already open they are shown at once; otherwise the menu is moved with its callback
// active, the gate runs as for a click, and the page's filler shows them.
void TEditorNavigation::OpenLifeDetail(std::int64_t LifeCRMID, const std::string& Control) {
    // After the refused move has put the menu back.
    TDelayedExecution::Execute(&e_, std::function<void()>([this, LifeCRMID, Control] {
                                   // A single slot: a newer request replaces one that has not been
                                   // shown yet.
                                   FPendingLifeDetail = TPendingLifeDetail{LifeCRMID, Control};
                                   // Both must agree. A menu already on the item while another
                                   // page is still current means a move is under way, and the
                                   // detail has to wait for that page's filler.
                                   if (e_.TabControlMain_->currentIndex() == miInsuredLives &&
                                       e_.CorvaneTopMenu1_->ActiveIndex() == miInsuredLives)
                                       ShowPendingLifeDetail();
                                   else
                                       e_.CorvaneTopMenu1_->SetActiveIndex(miInsuredLives);
                               }),
                               0);
}

void TEditorNavigation::ShowPendingLifeDetail() {
    // The slot can be empty by the time a delayed call arrives, for instance when another call has
    // already shown the detail.
    if (!FPendingLifeDetail) return;
    const TPendingLifeDetail pending = *FPendingLifeDetail;
    // Emptied before the life is selected, so one request is shown once even if the selection
    // leads back here.
    FPendingLifeDetail.reset();
    // The life comes first, so that the form shows the right person before the control in it is
    // looked up by object name. If the name is not found, the life stays selected and the focus
    // does not move.
    e_.frameBenefitBuilder1_->SelectLifeByCRMID(pending.LifeCRMID);
    QWidget* control =
        e_.frameBenefitBuilder1_->FrameCRMDetails1()->findChild<QWidget*>(QString::fromStdString(pending.Control));
    if (!control) return;
    // Only the nearest scroll area around the control is moved; scroll areas further out keep
    // their position.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(control);
            break;
        }
    control->setFocus(Qt::OtherFocusReason);
}

void TEditorNavigation::TimerAutoSaveTimer() {
    // A submission run keeps the window behind its overlay; the save's end waits for it.
    if (wizard::TframeSubmission::AnyRunActive()) {
        // Tries again after the same delay, as often as needed. Meanwhile bAutoSaveOn stays true
        // and the overlay stays up, so the gate still sees the save as running.
        TDelayedExecution::Execute(&e_, &TfrmQuoteBuilderMainForm::TimerAutoSaveTimer, kAutoSaveDelayMs);
        return;
    }
    e_.HideLoading();
    e_.bAutoSaveOn = false;
}

// ---- The page fillers ----

void TEditorNavigation::TabControlMainChange() {
    // Called when the main page has changed. It does the work common to the pages first, then
    // starts the filler of the page now current; most branches show the overlay and leave its
    // removal to the filler.
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q || e_.bBusySynching || !e_.bAlreadyInitialized) return;
    e_.ApplyQuoteLockState();
    QFrame* maturityArea = e_.FPolicyDetailPage->RectanglePolicyInfomationMaturityDate();
    // isHidden() asks whether the area itself was hidden, not whether it can be seen now, so this
    // also works while its page is in the background. A date already in the field is left alone.
    if (!maturityArea->isHidden() && e_.FPolicyDetailPage->txtPolicyInfoMaturityDate()->text().isEmpty())
        e_.ApplyRetirementAge(false);
    // The fillers work on the main thread and would block painting, so each waits until the
    // overlay is on screen.
    const auto later = [this](void (TfrmQuoteBuilderMainForm::*step)()) {
        TDelayedExecution::Execute(&e_, step, TDelayedExecution::AfterPaint);
    };
    switch (e_.TabControlMain_->currentIndex()) {
        case miPreparedFor:
            e_.ShowLoading(kLoadingPleaseWait, true, true, true);
            // The tax status is open for editing only while the quote has no benefits.
            e_.FrameCRMDetails1_->SetTaxStatusEnabled(!QuoteHasBenefits(*q));
            later(&TfrmQuoteBuilderMainForm::TimerShowApplicantTimer);
            break;
        case miInsuredLives:
            e_.ShowLoading(kBusyLoadingBenefitData, true, true, true);
            // The frame is prepared first and the overlay hidden next. A waiting life detail
            // follows 20 ms later, because selecting a life needs the filled list.
            TDelayedExecution::Execute(&e_, std::function<void()>([this] {
                if (e_.FBenefitBuilderFrame) e_.FBenefitBuilderFrame->FrameInitializeBeforeShow();
                e_.HideLoading();
                // After the page's own fill of its list, a moment later.
                if (FPendingLifeDetail)
                    TDelayedExecution::Execute(&e_, std::function<void()>([this] { ShowPendingLifeDetail(); }), 20);
            }),
                                       TDelayedExecution::AfterPaint);
            break;
        case miPolicyInformation:
            // The sub-tab is moved in code, so its check on leaving a page is switched off around
            // the change; otherwise it would run for a page the adviser did not leave.
            e_.TabControlFurtherInfo_->SetDisableChangeChecking(true);
            e_.TabControlFurtherInfo_->setCurrentWidget(e_.tabPolicyInfo_);
            e_.TabControlFurtherInfo_->SetDisableChangeChecking(false);
            e_.TabControlFurtherInfo_->RefreshTabItems();
            // Keeps the inception date as it stood on entry, before anything is edited on this
            // page.
            e_.dtOldInceptionDate = q->InceptionDate();
            e_.UpdateMaturityDateArea();
            e_.FPolicyInformation.InitializeCommisionSplit();
            break;
        case miProposal:
            e_.ProposalPage().ShowFirstTab();
            e_.ShowLoading(kValidatingAndCalculating, true, true, true);
            later(&TfrmQuoteBuilderMainForm::TimerShowProposalTimer);
            break;
        case miReports:
            e_.ShowLoading(kValidatingAndCalculating, true, true, true);
            later(&TfrmQuoteBuilderMainForm::TimerShowRequestReportTimer);
            break;
        case miOvalis:
            e_.FSaving.RecordMenuUsage(TKActionType::mtOvalisSimulator);
            e_.ShowLoading(kCalculatingDiscounts, true, true, true);
            later(&TfrmQuoteBuilderMainForm::TimerShowOvalisTimerTimer);
            break;
        case miBenefits:
            e_.ShowLoading(kLoadingDetails, true, true, true);
            later(&TfrmQuoteBuilderMainForm::TimerTimerLiveBenefitBuilderTimer);
            break;
        case miApplication:
            e_.ShowLoading(kLoadingDetails, true, true, true);
            e_.FSaving.RecordMenuUsage(TKActionType::mtApplicationTab);
            // Called directly, not after the paint like the other fillers; it hides the overlay
            // itself.
            ShowApplicationPage();
            break;
        default: break;
    }
}

void TEditorNavigation::TimerShowApplicantTimer() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    // Here -1 means no client, the same value the form receives below when the quote has no
    // applicant.
    e_.FSelectedApplicantCRMID = -1;
    e_.TabControlPreparedFor_->setCurrentWidget(e_.TabItemPreparedForLeft_);
    e_.FrameCRMDetails1_->SetInceptionDate(q->InceptionDate());
    e_.ShowEnvironmentMarker();
    auto* same = e_.FrameCRMDetails1_->findChild<QCheckBox*>("CheckBoxApplicantSameAsLifeAssured");
    auto* cancel = e_.FrameCRMDetails1_->findChild<QWidget*>("btnCancel");
    const bool applicant = QuoteHasApplicant(*q);
    e_.FrameCRMDetails1_->SetCRMID(applicant ? static_cast<int>(q->ApplicantCRMClientID()) : -1);
    if (same) {
        // Set from the quote: the client form stays unchanged.
        const QSignalBlocker quiet(same);
        // Ticked only when there is an applicant as well: a quote without one shows the box empty
        // whatever its same-life flag says.
        same->setChecked(applicant && q->IsLifeAssuredSameAsMainApplicant());
    }
    e_.FrameCRMDetails1_->ApplyApplicantRowsRule();
    if (!applicant && cancel) cancel->setEnabled(false);
    e_.HideLoading();
}

namespace {
// A failed fill goes back to "Insured lives", naming the life and benefit at fault.
bool FillValidated(IProposalPage& proposal, TKDesignerQuoteDataEntity* q, bool pricedBefore) {
    // Lives until the result has been worked out, so the changed flag is put back on success, on a
    // refused validation and on an exception alike.
    const TRepricingKeepsChangedFlag keep(q, pricedBefore);
    try {
        // Withdrawn first, so a fill that fails or throws cannot leave the mark of an earlier
        // validation standing.
        proposal.SetQuoteValidated(false);
        return proposal.InitializeAndValidateQuote();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TfrmQuoteBuilderMainForm.InitializeAndValidateQuote) ") + e.what());
        return false;
    }
}
}  // namespace


// The quote is validated first; only then is the page prepared, turned to its first tab and given
// its validated content, all behind the overlay.
void TEditorNavigation::TimerShowProposalTimer() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    IProposalPage& proposal = e_.ProposalPage();
    if (FillValidated(proposal, q, bPricedWhenMoveStarted)) {
        // IProposalPage does not itself offer the frame protocol. The cast finds it on pages that
        // implement both, as the placeholder does, and a page without it skips this step.
        if (auto* frame = dynamic_cast<IQuoteEditorFrame*>(&proposal)) frame->FrameInitializeBeforeShow();
        proposal.ShowFirstTab();
        proposal.FrameInitializeBeforeShowAndValidated();
        e_.HideLoading();
        auto* taxStatus = e_.FrameCRMDetails1_->findChild<QComboBox*>("cbTaxStatus");
        proposal.SetTaxStatusText("Tax status: " + (taxStatus ? taxStatus->currentText().toStdString() : std::string()));
    } else {
        // The life and benefit are noted before the page changes, so they are already in place
        // when the insured-lives page opens.
        e_.ErrLifeAssuredCRMID = static_cast<int>(q->LifeAssuredCRMClientID());
        e_.ErrBenefitSeqNo = q->BenefitSeqNo();
        e_.HideLoading();
        // Sets the page directly, without asking the gate, since the adviser is being led back and
        // not moving on.
        e_.TabControlMain_->setCurrentIndex(miInsuredLives);
    }
    // Done on both outcomes, so a failed validation does not leave the pages disabled.
    e_.TabControlMain_->setEnabled(true);
    e_.TabControlFurtherInfo_->setEnabled(true);
}

// Uses the proposal page to validate, though it opens the report request page. The overlay is down
// before the request frame is prepared, unlike the proposal, which is filled behind it.
void TEditorNavigation::TimerShowRequestReportTimer() {
    IProposalPage& proposal = e_.ProposalPage();
    const bool valid = FillValidated(proposal, e_.QuoteDataEntity(), bPricedWhenMoveStarted);
    e_.HideLoading();
    if (valid) {
        e_.frameReportRequestFrame1_->FrameInitializeBeforeShow();
        e_.frameReportRequestFrame1_->FrameInitializeAfterShowAndValidated();
    }
    if (!valid) e_.TabControlMain_->setCurrentIndex(miInsuredLives);
}

void TEditorNavigation::TimerShowOvalisTimerTimer() {
    IProposalPage& proposal = e_.ProposalPage();
    const bool valid = FillValidated(proposal, e_.QuoteDataEntity(), bPricedWhenMoveStarted);
    // The rewards are filled while the overlay still stands, and only for a quote that passed
    // validation.
    if (valid) e_.frameOvalis1_->FillRewards();
    e_.HideLoading();
    if (!valid) e_.TabControlMain_->setCurrentIndex(miInsuredLives);
}

void TEditorNavigation::TimerTimerLiveBenefitBuilderTimer() {
    e_.frameLiveBenefitBuilder1_->FrameInitializeBeforeShow();
    e_.HideLoading();
}

// Saves the quote, opens the application hub and then asks for a login if none is active. It uses
// the quote without checking for null and relies on TabControlMainChange having done so.
void TEditorNavigation::ShowApplicationPage() {
    TKDesignerQuoteDataEntity& q = *e_.QuoteDataEntity();
    // Saved without the name callout and without the saving overlay.
    const TProposedQuoteName proposed = ProposeQuoteName(q);
    // The proposed name only fills gaps. Example: an alias of two blanks trims to nothing and is
    // replaced, while "Family plan" stays as typed; a file name already set is kept as well.
    if (e_.FQuoteFilename.empty()) e_.FQuoteFilename = proposed.FileName;
    if (Trim(q.Alias()).empty() && !proposed.Alias.empty()) q.SetAlias(proposed.Alias);
    // No save is tried without a file name. SaveQuoteStep, when set, replaces the ordinary save.
    // The changed flag is cleared only after a save that succeeded, so a failed one leaves the
    // quote marked as unsaved.
    if (!e_.FQuoteFilename.empty() && (e_.SaveQuoteStep ? e_.SaveQuoteStep() : e_.FSaving.SaveQuoteInPlace())) {
        q.SetChanged(false);
        e_.FSaving.KeepAnswersAsSaved();
    }
    q.SetQuoteStatus(static_cast<std::int8_t>(ApplicationEntryStatus(q.GetQuoteStatus())));
    e_.ApplicationHub().FrameShortInitialize();
    e_.HideLoading();
    const bool signedIn = e_.AdviserSignedIn ? e_.AdviserSignedIn() : AdviserIsSignedIn();
    if (signedIn) {
        // An adviser who is signed in goes straight to the checks; the question below is for the
        // others.
        if (e_.VerifyFastTrackLOAandSumAtRisk) e_.VerifyFastTrackLOAandSumAtRisk();
        return;
    }
    MessageDlg(kLoginToSubmit, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo,
               0, [this](int answer) {
                   // Fetched anew because the answer arrives later, when the quote seen at the
                   // start of this method may no longer be the current one.
                   TKDesignerQuoteDataEntity* quote = e_.QuoteDataEntity();
                   if (!quote) return;
                   if (answer == mrYes) {
                       // Handed to the login to run afterwards, so the checks do not start while
                       // the login prompt is still open.
                       const auto after = [this] {
                           if (e_.VerifyFastTrackLOAandSumAtRisk) e_.VerifyFastTrackLOAandSumAtRisk();
                       };
                       if (e_.ShowLoginForSubmission) e_.ShowLoginForSubmission(after);
                       else e_.frameLoginPrompt_->ShowLogin([after](QObject*) { after(); });
                       return;
                   }
                   // Any answer but Yes lands here. The check is recorded as 0 under a key that
                   // starts with the life's sequence number, so life 1 gets
                   // "1_LOASumAssuredCheck".
                   if (TStringList* app = quote->Store(TQuoteStore::FullApplication))
                       app->SetValues(quote->LifeAssuredSeqNo() + "_LOASumAssuredCheck", "0");
                   // A second save, so the answer just recorded reaches the file; the changed flag
                   // follows the same rule as in the first save.
                   if (!e_.FQuoteFilename.empty() &&
                       (e_.SaveQuoteStep ? e_.SaveQuoteStep() : e_.FSaving.SaveQuoteInPlace())) {
                       quote->SetChanged(false);
                       e_.FSaving.KeepAnswersAsSaved();
                   }
               });
}

// Acts only on arrival at the quote's main tab, and only once the package page exists. The package
// model is emptied and the menu set to "Prepared for" quietly, so no gate run starts.
void TEditorNavigation::TabControlRootChange() {
    if (e_.TabControlRoot_->currentWidget() != e_.TabItemQuoteMain_ || !e_.FPackagePage) return;
    e_.FPackagePage->Model().Clear();
    e_.CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
    e_.CorvaneTopMenu1_->SetActiveIndex(miPreparedFor);
    e_.CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
}

void TEditorNavigation::TabItemApplicationClick() {
    // An unbuilt hub is on no other page than its main one.
    if (!e_.frameFullApplication_) return;
    QStackedWidget* hub = e_.frameFullApplication_->TabControlApplicationMain();
    if (hub->currentWidget() != e_.frameFullApplication_->Page("TabItemMainPage")) {
        // The percentages are refreshed before the main page is shown, so it does not appear with
        // old figures.
        e_.frameFullApplication_->UpdateMainMenuPercentages();
        e_.frameFullApplication_->ShowMainPage();
    }
}

// ---- The top menu ----

void TEditorNavigation::ShowQuotePage(int item) {
    // Numbers from 0 to miApplication are accepted, others ignored. This path neither asks the
    // gate nor touches the menu.
    if (item < 0 || item > miApplication) return;
    e_.TabControlMain_->setCurrentIndex(item);
    // The insured-lives page is prepared each time it is entered.
    if (item == miInsuredLives && e_.FBenefitBuilderFrame) e_.FBenefitBuilderFrame->FrameInitializeBeforeShow();
}

// The entry point for a choice in the menu. Choosing the current item again is no move: it never
// reaches the gate and matters only for the Application tab.
void TEditorNavigation::CorvaneTopMenu1MenuSelected(int PreviousItem, int SelectedItem) {
    if (!e_.bAlreadyInitialized || e_.bBusySynching) return;
    if (PreviousItem == SelectedItem) {
        // The Application tab chosen again over one of its sections leads back to the hub.
        if (SelectedItem == miApplication) TabItemApplicationClick();
        return;
    }
    e_.ShowLoading(kGateLoading, true, true, true);
    // The gate can keep the main thread busy, so it waits until the overlay has painted. LoadMenu,
    // when set, is called in place of the gate.
    TDelayedExecution::Execute(&e_, std::function<void()>([this, PreviousItem, SelectedItem] {
                                   if (e_.LoadMenu) e_.LoadMenu(PreviousItem, SelectedItem);
                                   else RunLoadMenu(PreviousItem, SelectedItem);
                               }),
                               TDelayedExecution::AfterPaint);
}

void TEditorNavigation::StepPage(int delta) {
    // Only where a click could reach the menu: no callout, login or message over the pages.
    if (!e_.bAlreadyInitialized || e_.bBusySynching || !e_.TabControlMain_->isEnabled()) return;
    // One panel showing is enough to refuse the step, and the busy frame counts too, so steps made
    // while it is up are ignored, not saved for later.
    if (!e_.CalloutPanelLogin_->isHidden() || !e_.CalloutPanelSaveReport_->isHidden() ||
        !e_.CalloutPanelCustomMessage_->isHidden() || !e_.frameBusyFrame_->isHidden())
        return;
    e_.CorvaneTopMenu1_->StepActive(delta);
}

}  // namespace vx::quoteeditor
