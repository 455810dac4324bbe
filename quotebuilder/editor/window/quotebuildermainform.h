#pragma once
// The quote editor window: it owns the quote being edited with its service, validation
// helper and illustrative values, hosts the frames of the quote's pages and hands them
// those objects and its busy pair, runs the show sequence once per window, validates a
// saved quote, and closes through the save question. The main window knows it only as
// IQuoteEditorWindow. Its work by concern stands in classes of their own that the window
// holds and forwards to, each declared apart from the window (which includes only those
// declarations) and defined beside it:
// - TEditorNavigation (editornavigation.h, navigation.cpp): the navigation gate's host,
//   the page change, the page fillers and the page keys;
// - TEditorSaving (editorsaving.h, saving.cpp): saving with its name callout, and the
//   options menu;
// - TEditorClients (editorclients.h, quoteclients.cpp): the clients of the quote, their
//   check against the client store and the tax status;
// - TEditorPolicyInformation (editorpolicyinformation.h, policyinformation.cpp): the
//   policy-information page;
// - TEditorPackages (editorpackages.h, packages.cpp): the package page;
// - TEditorOnlineActions (editoronlineactions.h, frameactions.cpp): the sign-in gate of
//   the online actions and the hosted frames' controls the editor handles.
#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <thread>

#include "app/controls/core/hostedframe.h"
#include "app/controls/core/pageframes.h"
#include "app/controls/window/vform.h"
#include "app/mainwindow/core/quoteeditorhandoff.h"
#include "foundation/constants.h"
#include "quotebuilder/editor/core/editorquote.h"
#include "quotebuilder/editor/core/quotemenu.h"
#include "quotebuilder/editor/window/editorclients.h"
#include "quotebuilder/editor/window/editornavigation.h"
#include "quotebuilder/editor/window/editoronlineactions.h"
#include "quotebuilder/editor/window/editorpackages.h"
#include "quotebuilder/editor/window/editorpolicyinformation.h"
#include "quotebuilder/editor/window/editorsaving.h"
#include "quotebuilder/editor/window/hostedframes.h"
#include "services/clientstats.h"
#include "platform/datetime.h"
#include "platform/stringlist.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace vx {
namespace benefits {
class TframeCommision;
class TframeLiveBenefitBuilder;
}
namespace clients {
class TframeBenefitBuilder;
enum class TCheckButton;
}
class TFrameCRMDetails;
class TframeSelectCRMUser;
namespace controls {
class TCorvaneTopMenu;
class TMyTabControl;
}  // namespace controls
namespace overlays {
class TframeBusy;
class TframeMessage;
}  // namespace overlays
namespace advisers {
class TframeLoginPrompt;
class TframePreparedBy;
}  // namespace advisers
namespace proposal {
class TFrameReport;
class TframeReportRequestFrame;
}
namespace wizard {
class TFrameFullApplication;
class TframeCommisionSplit;
}
}  // namespace vx

namespace vx::quoteeditor {

class TPackagePage;
class TPolicyDetailPage;
class TframeInvalidBenefits;
class TframeOvalisRewards;
class TEditorGateHost;

class TfrmQuoteBuilderMainForm : public controls::TVForm, public mainwindow::IQuoteEditorWindow {
public:
    // FormCreate.
    explicit TfrmQuoteBuilderMainForm(QWidget* AOwner = nullptr);
    // Stores the file name before the window is shown.
    static std::unique_ptr<TfrmQuoteBuilderMainForm> CreateWithExistingQuote(QWidget* AOwner,
                                                                           const std::string& QuoteFileName);
    // FormDestroy.
    ~TfrmQuoteBuilderMainForm() override;

    // The hand-off.
    std::string QuoteFileName() const override { return FQuoteFilename; }
    void SetQuoteFileName(const std::string& fileName) override { FQuoteFilename = fileName; }
    void SetOnHide(std::function<void()> onHide) override { FOnHide = std::move(onHide); }
    void Show() override;
    void ClearComponents() override;
    bool WindowStateBusy() const override { return bBusySynching || bClosePending || FSaving.bCleaningUp; }

    TKDesignerQuoteDataEntity* QuoteDataEntity() const { return FObjects.Quote(); }
    TKLumoraQuoteService* QuoteService() const { return FObjects.QuoteService(); }
    TValidationsHelper* ValidationsHelper() const { return FObjects.ValidationsHelper(); }
    TIllustrativeValuesListCache* IllustrativeValuesListCache() const { return FObjects.IllustrativeValues(); }

    void InitializeVariables();
    // The busy overlay: an empty Msg shows "Loading...please wait..."; the pages and the
    // top menu are enabled exactly when DisableControls is false.
    void ShowLoading(const std::string& Msg, bool DisableControls, bool ShowWaitAnimation, bool ShowOverlay);
    void HideLoading();
    void UpdateHeader(const std::string& Caption);
    const std::string& Caption() const { return FCaption; }
    void ShowEnvironmentMarker();

    // The show sequence, once per window until ClearComponents.
    void FormShow();
    void InitializeEditorFromQuote();
    void ValidateExistingQuote();
    bool ApplyQuoteLockState();
    void UnlockQuoteEditing();
    void OnShowInvalidBenefits(const std::string& Heading);

    // Saving (TEditorSaving) and closing.
    void ShowSaveQuoteCallout(bool ShowCallout, bool ShowSaving) {
        FSaving.ShowSaveQuoteCallout(ShowCallout, ShowSaving);
    }
    void LayoutSaveClick() { FSaving.LayoutSaveClick(); }
    void btnSaveQuoteClick() { FSaving.btnSaveQuoteClick(); }
    // A name too long for its files is told under the field, and Save waits for a shorter one.
    void CheckQuoteNameLength() { FSaving.CheckQuoteNameLength(); }
    QLabel* lblQuoteNameTooLong() const { return lblQuoteNameTooLong_; }
    // Writes the quote under the name field's name; true when it was written.
    bool SaveQuote(bool ShowResult, bool HideBusy) { return FSaving.SaveQuote(ShowResult, HideBusy); }
    TSaveType SaveType() const { return FSaving.FSaveType; }
    // The options menu (TEditorSaving).
    void ImageOptionsMenuClick() { FSaving.ImageOptionsMenuClick(); }
    void PopupBenefitOptionMenuClosePopup() { FSaving.PopupBenefitOptionMenuClosePopup(); }
    void ListBoxBenefitOptionMenuItemClick(int Index) { FSaving.ListBoxBenefitOptionMenuItemClick(Index); }
    QFrame* PopupBenefitOptionMenu() const { return PopupBenefitOptionMenu_; }
    QListWidget* ListBoxBenefitOptionMenu() const { return ListBoxBenefitOptionMenu_; }
    QLabel* lblSaveStatus() const { return lblSaveStatus_; }
    // Usage events of the menu go here instead of the statistics service when set.
    std::function<void(TKActionType)> OnMenuUsage;
    // Waits for the clean-up after a "Save as" (tests, the window's end).
    void JoinCleanup() { FSaving.JoinCleanup(); }
    bool CleaningUp() const { return FSaving.bCleaningUp; }
    void btnCloseSaveWindowClick() { FSaving.btnCloseSaveWindowClick(); }
    void LayoutSubItemsGoBackClick();
    void CheckIfQuoteHasChanged();
    void CloseEditor(int ModalResult);
    void TimerCloseBenefitBuilderFormTimer();

    // Overlays over the dimmed window.
    void ShowLoginScreen();
    void HideLoginScreen();
    void ShowCustomMessagePanel();
    void HideCustomMessagePanel();

    // Bulk quote testing: one step, then the next test 10 ms later while a quote is active.
    void ControlBulkTesting();
    // Opens the policy-detail page (Policy information, its first sub-page).
    void ShowPolicyDetail();

    // Policy information (TEditorPolicyInformation).
    void TimerPolicyInfoInitializeTimer() { FPolicyInformation.TimerPolicyInfoInitializeTimer(); }
    void ApplyRetirementAge(bool ClearLifeValues) { FPolicyInformation.ApplyRetirementAge(ClearLifeValues); }
    void TabControlFurtherInfoChange() { FPolicyInformation.TabControlFurtherInfoChange(); }
    void TMSFMXPageControl2BeforeChangePage(int CurrentPageIndex, int NewPageIndex, bool& CanChange) {
        FPolicyInformation.TMSFMXPageControl2BeforeChangePage(CurrentPageIndex, NewPageIndex, CanChange);
    }
    bool VerifyPolicyInfo() { return FPolicyInformation.VerifyPolicyInfo(); }
    void frameInvalidBenefits1Layout1Click() { FPolicyInformation.frameInvalidBenefits1Layout1Click(); }
    // Shows the maturity-date area exactly when the current life is the main applicant,
    // never in Namibia.
    void UpdateMaturityDateArea() { FPolicyInformation.UpdateMaturityDateArea(); }
    TDateTime OldInceptionDate() const { return dtOldInceptionDate; }
    // The quote-header check of the policy-detail page (none: the quote service's).
    std::function<bool(std::string& MessageCode)> ValidateQuoteIntro;
    TPolicyDetailPage* PolicyDetailPage() const { return FPolicyDetailPage; }
    TframeInvalidBenefits* frameInvalidBenefits1() const { return frameInvalidBenefits1_; }
    wizard::TframeCommisionSplit* frameCommisionSplit1() const { return frameCommisionSplit1_; }

    // What later issues put in: the validation of a whole quote (none: the quote
    // service's), the navigation gate (none: the editor's own), the save of the quote
    // (none: the quote file is written in place).
    TValidateAndCalc ValidateAndCalc;
    std::function<void(int PreviousItem, int SelectedItem)> LoadMenu;
    std::function<bool()> SaveQuoteStep;

    // The navigation gate (TEditorNavigation).
    void RunLoadMenu(int PreviousItem, int SelectedItem) { FNavigation.RunLoadMenu(PreviousItem, SelectedItem); }
    void ChangeMenu(int PreviousItem, int SelectedItem, bool Allowed) {
        FNavigation.ChangeMenu(PreviousItem, SelectedItem, Allowed);
    }
    void TabControlMainChange() { FNavigation.TabControlMainChange(); }
    void TabControlRootChange() { FNavigation.TabControlRootChange(); }
    void TimerShowApplicantTimer() { FNavigation.TimerShowApplicantTimer(); }
    void TimerShowProposalTimer() { FNavigation.TimerShowProposalTimer(); }
    void TimerShowRequestReportTimer() { FNavigation.TimerShowRequestReportTimer(); }
    void TimerShowOvalisTimerTimer() { FNavigation.TimerShowOvalisTimerTimer(); }
    void TimerTimerLiveBenefitBuilderTimer() { FNavigation.TimerTimerLiveBenefitBuilderTimer(); }
    void TimerAutoSaveTimer() { FNavigation.TimerAutoSaveTimer(); }
    // Opens "Insured lives" on that life's details with the control in view and focused
    // (a refusal's way to what it asks for).
    void OpenLifeDetail(std::int64_t LifeCRMID, const std::string& Control) {
        FNavigation.OpenLifeDetail(LifeCRMID, Control);
    }
    // Every second while the window shows: the report-request page and the application
    // hub are told whether the internet is reachable, as the network watch last heard
    // (read without waiting; the watch runs on its own thread).
    void TimerCheckInternetTimer();
    QTimer* TimerCheckInternet() const { return TimerCheckInternet_; }
    bool AutoSaveOn() const { return bAutoSaveOn; }
    // The pages the gate asks; unset, their placeholders answer.
    void SetBenefitsPage(ILiveBenefitBuilderPage* page) { FBenefitsPage = page; }
    void SetInsuredLivesPage(IInsuredLivesPage* page) { FInsuredLivesPage = page; }
    void SetPolicyInformationPage(IPolicyInformationPage* page) { FPolicyInformationPage = page; }
    void SetProposalPage(IProposalPage* page) { FProposalPage = page; }
    // The proposal page the gate and the fillers ask: the one set, else the proposal view.
    IProposalPage& ProposalPage() const;
    proposal::TFrameReport* FrameReport1() const { return FrameReport1_; }
    proposal::TframeReportRequestFrame* frameReportRequestFrame1() const { return frameReportRequestFrame1_; }
    TframeOvalisRewards* frameOvalis1() const { return frameOvalis1_; }
    ILiveBenefitBuilderPage* BenefitsPage() const;
    // The sign-in the gate and the Application page open (none: the editor's login callout).
    std::function<void(std::function<void()> afterLogin)> ShowLoginForSubmission;
    // The hub's fast-track check after a sign-in (none: nothing to check yet).
    std::function<void()> VerifyFastTrackLOAandSumAtRisk;
    // Whether an adviser is signed in (none: the session's user name is set).
    std::function<bool()> AdviserSignedIn;

    // The actions of the hosted frames (TEditorOnlineActions). Online actions pass the
    // sign-in gate: at once when an adviser is signed in, otherwise after the question
    // and a successful sign-in, which runs the action.
    void SignInThenRun(std::function<void()> Action) { FOnlineActions.SignInThenRun(std::move(Action)); }
    // A client form's check button: the consent-record (ETA) request remembers which
    // form asked (the button's Tag, 7 or 8) until the sign-in; the RICA check follows the
    // active main tab.
    void RunLoginPostAction() { FOnlineActions.RunLoginPostAction(); }
    int LoginPostAction() const { return FOnlineActions.FLoginPostAction; }
    void LayoutCloseLoginClick() { FOnlineActions.LayoutCloseLoginClick(); }
    // The hub's section on screen is written into the quote before the quote is saved.
    void SaveApplicationSection(bool UpdatePercentages) { FOnlineActions.SaveApplicationSection(UpdatePercentages); }

    // The package page (TEditorPackages).
    void rbPackagePersonalChange(int Group) { FPackages.rbPackagePersonalChange(Group); }
    void LoadPackageList(int Group) { FPackages.LoadPackageList(Group); }
    void ListViewPackagesItemClick(int Row) { FPackages.ListViewPackagesItemClick(Row); }
    void UpdateQuoteHeader() { FPackages.UpdateQuoteHeader(); }
    void CheckPackageForAdviser() { FPackages.CheckPackageForAdviser(); }
    TPackagePage* PackagePage() const { return FPackagePage; }

    // The clients of the quote (TEditorClients).
    void frameSelectCRMUser1LayoutCancelExistingCRMUserClick() {
        FClients.frameSelectCRMUser1LayoutCancelExistingCRMUserClick();
    }
    bool SyncApplicantLifeAssured() { return FClients.SyncApplicantLifeAssured(); }
    void CheckExistingQuoteUsersAgainstCRM(bool ClearFQuoteChanged) {
        FClients.CheckExistingQuoteUsersAgainstCRM(ClearFQuoteChanged);
    }
    void TaskDialogCRMDifferencesResult(int ModalResult) { FClients.TaskDialogCRMDifferencesResult(ModalResult); }
    void RecheckClients() { FClients.RecheckClients(); }
    void RecheckClientsOnPolicyDetail() { FClients.RecheckClientsOnPolicyDetail(); }
    void LoadTaxStatusList() { FClients.LoadTaxStatusList(); }
    void ApplicantTaxStatusChanged() { FClients.ApplicantTaxStatusChanged(); }
    int SelectedApplicantCRMID() const { return FSelectedApplicantCRMID; }
    // The application hub, built here when nothing has built it yet.
    wizard::TFrameFullApplication* frameFullApplication() { return &ApplicationHub(); }
    bool ApplicationHubBuilt() const { return frameFullApplication_ != nullptr; }
    int ErrLifeAssuredCRMIDValue() const { return ErrLifeAssuredCRMID; }
    const std::string& ErrBenefitSeqNoValue() const { return ErrBenefitSeqNo; }

    // Every hosted frame, in the order they are initialised.
    const std::vector<IQuoteEditorFrame*>& HostedFrames() const { return FFrames; }
    TPlaceholderFrame* Placeholder(const QString& name) const;
    bool AlreadyShowed() const { return bAlreadyShowed; }
    bool AlreadyInitialized() const { return bAlreadyInitialized; }
    bool IsNewQuote() const { return bIsNewQuote; }
    TKQuoteScreenAutoNavigate QuoteAutoNavigate() const { return FQuoteAutoNavigate; }

    QStackedWidget* TabControlRoot() const { return TabControlRoot_; }
    QStackedWidget* TabControlMain() const { return TabControlMain_; }
    controls::TMyTabControl* TabControlFurtherInfo() const { return TabControlFurtherInfo_; }
    QStackedWidget* TabControlPreparedFor() const { return TabControlPreparedFor_; }
    controls::TCorvaneTopMenu* CorvaneTopMenu1() const { return CorvaneTopMenu1_; }
    QWidget* LayoutMain() const { return LayoutMain_; }
    overlays::TframeBusy* frameBusyFrame() const { return frameBusyFrame_; }
    QFrame* CalloutPanelLogin() const { return CalloutPanelLogin_; }
    advisers::TframeLoginPrompt* frameLoginPrompt() const { return frameLoginPrompt_; }
    QFrame* CalloutPanelCustomMessage() const { return CalloutPanelCustomMessage_; }
    overlays::TframeMessage* frameMessage() const { return frameMessage_; }
    QFrame* CalloutPanelSaveReport() const { return CalloutPanelSaveReport_; }
    QLineEdit* txtVextaName() const { return txtVextaName_; }
    QLabel* lblHeader() const { return lblHeader_; }
    QFrame* rectEnvironment() const { return rectEnvironment_; }
    QLabel* lblEnvironment() const { return lblEnvironment_; }
    TFrameCRMDetails* FrameCRMDetails1() const { return FrameCRMDetails1_; }
    TframeSelectCRMUser* frameSelectCRMUser1() const { return frameSelectCRMUser1_; }
    clients::TframeBenefitBuilder* frameBenefitBuilder1() const { return frameBenefitBuilder1_; }
    benefits::TframeLiveBenefitBuilder* frameLiveBenefitBuilder1() const { return frameLiveBenefitBuilder1_; }
    benefits::TframeCommision* frameCommision1() const { return frameCommision1_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void ReleaseQuoteObjects();
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ShowSequence();
    void BuildWindow();
    QWidget* BuildHeader();
    QWidget* BuildQuotePages();
    void BuildOverlays();
    void PlaceOverlays();
    void PrepareWindow();
    void HandFramesTheirObjects();
    // Escape: closes the picker panel or the hub's section on top; false when none is open.
    bool EscapeClosesOpenPanel();
    void SetPageAreaDimmed(bool dimmed);
    void RunAfterShowSequence(std::function<void()> step);
    void CentreOnActiveWindow();
    TPlaceholderFrame* AddPlaceholder(QStackedWidget* stack, const QString& pageName, const QString& frameName,
                                      const QString& title);
    wizard::TFrameFullApplication& ApplicationHub();
    friend class TEditorGateHost;
    friend class TEditorNavigation;
    friend class TEditorSaving;
    friend class TEditorClients;
    friend class TEditorPolicyInformation;
    friend class TEditorPackages;
    friend class TEditorOnlineActions;

    // The window's work by concern: made first and gone last of what the window holds,
    // so that nothing it holds reaches one that has gone.
    TEditorNavigation FNavigation{*this};
    TEditorSaving FSaving{*this};
    TEditorClients FClients{*this};
    TEditorPolicyInformation FPolicyInformation{*this};
    TEditorPackages FPackages{*this};
    TEditorOnlineActions FOnlineActions{*this};

    TEditorQuoteObjects FObjects;
    std::string FQuoteFilename;
    std::string FCaption;
    std::function<void()> FOnHide;
    bool bAlreadyShowed = false;
    bool bAlreadyInitialized = false;
    bool bBusySynching = false;
    bool bCanClose = false;
    bool bIsNewQuote = false;
    bool bFormClosing = false;
    bool bClosePending = false;
    TKQuoteScreenAutoNavigate FQuoteAutoNavigate = TKQuoteScreenAutoNavigate::qanNone;
    int ErrLifeAssuredCRMID = -1;
    std::string ErrBenefitSeqNo;
    int FSelectedApplicantCRMID = -1;
    std::vector<std::function<void()>> FAfterShowSequence;
    bool bAutoSaveOn = false;
    ILiveBenefitBuilderPage* FBenefitsPage = nullptr;
    IInsuredLivesPage* FInsuredLivesPage = nullptr;
    // The insured-lives frame as the navigation gate asks it (FInsuredLivesPage replaces it in tests).
    std::unique_ptr<IInsuredLivesPage> FInsuredLivesGate;
    IPolicyInformationPage* FPolicyInformationPage = nullptr;
    TPolicyDetailPage* FPolicyDetailPage = nullptr;
    TframeInvalidBenefits* frameInvalidBenefits1_ = nullptr;
    wizard::TframeCommisionSplit* frameCommisionSplit1_ = nullptr;
    TDateTime dtOldInceptionDate = 0;
    IProposalPage* FProposalPage = nullptr;
    proposal::TFrameReport* FrameReport1_ = nullptr;
    proposal::TframeReportRequestFrame* frameReportRequestFrame1_ = nullptr;
    TPackagePage* FPackagePage = nullptr;
    // Built when the adviser first enters Application (ApplicationHub); until then its
    // slot among the hosted frames keeps the quote objects it is handed on building.
    wizard::TFrameFullApplication* frameFullApplication_ = nullptr;
    TQuoteEditorObjects FHubObjects;

    std::vector<IQuoteEditorFrame*> FFrames;
    std::vector<std::unique_ptr<TFrameProtocolAdapter>> FAdapters;
    std::vector<TPlaceholderFrame*> FPlaceholders;

    QWidget* LayoutMain_ = nullptr;
    QToolButton* LayoutSubItemsGoBack_ = nullptr;
    QToolButton* ImageOptionsMenu_ = nullptr;
    QFrame* PopupBenefitOptionMenu_ = nullptr;
    QListWidget* ListBoxBenefitOptionMenu_ = nullptr;
    QToolButton* ImageSaveFQuote_ = nullptr;
    QWidget* LayoutSave_ = nullptr;
    QLabel* lblHeader_ = nullptr;
    QFrame* rectEnvironment_ = nullptr;
    QLabel* lblEnvironment_ = nullptr;
    QLabel* RectangleQuoteSubmitted_ = nullptr;
    QStackedWidget* TabControlRoot_ = nullptr;
    QStackedWidget* TabControlMain_ = nullptr;
    controls::TMyTabControl* TabControlFurtherInfo_ = nullptr;
    QStackedWidget* TabControlPreparedFor_ = nullptr;
    controls::TCorvaneTopMenu* CorvaneTopMenu1_ = nullptr;
    QWidget* TabItemSelectPackage_ = nullptr;
    QWidget* TabItemQuoteMain_ = nullptr;
    QWidget* TabItemInvalidBenefits_ = nullptr;
    QWidget* TabPreparedFor_ = nullptr;
    QWidget* tabFurtherInfo_ = nullptr;
    QWidget* tabPolicyInfo_ = nullptr;
    QWidget* TabCommision_ = nullptr;
    QWidget* TabItemFinancialAdvisors_ = nullptr;
    QWidget* tabOvalis_ = nullptr;
    TframeOvalisRewards* frameOvalis1_ = nullptr;
    QWidget* TabItemApplication_ = nullptr;
    QWidget* TabItemPreparedForLeft_ = nullptr;
    TFrameCRMDetails* FrameCRMDetails1_ = nullptr;
    TframeSelectCRMUser* frameSelectCRMUser1_ = nullptr;
    clients::TframeBenefitBuilder* frameBenefitBuilder1_ = nullptr;
    benefits::TframeLiveBenefitBuilder* frameLiveBenefitBuilder1_ = nullptr;
    benefits::TframeCommision* frameCommision1_ = nullptr;
    IQuoteEditorFrame* FBenefitBuilderFrame = nullptr;

    overlays::TframeBusy* frameBusyFrame_ = nullptr;
    // The field the keyboard was in when the overlay disabled the pages, given it back
    // when the overlay goes.
    QPointer<QWidget> focusBeforeBusy_;
    int pageBeforeBusy_ = -1;
    QFrame* CalloutPanelLogin_ = nullptr;
    advisers::TframeLoginPrompt* frameLoginPrompt_ = nullptr;
    QFrame* CalloutPanelCustomMessage_ = nullptr;
    overlays::TframeMessage* frameMessage_ = nullptr;
    QFrame* CalloutPanelSaveReport_ = nullptr;
    QLineEdit* txtVextaName_ = nullptr;
    QPushButton* btnSaveQuote_ = nullptr;
    QPushButton* btnCloseSaveWindow_ = nullptr;
    QLabel* lblSaveStatus_ = nullptr;
    QLabel* lblQuoteNameTooLong_ = nullptr;
    QTimer* TimerCheckInternet_ = nullptr;
};

// Installs this window as the editor the main window creates.
void InstallQuoteEditorFactory();

}  // namespace vx::quoteeditor
