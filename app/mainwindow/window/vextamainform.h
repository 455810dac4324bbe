#pragma once
// The program's main window: its creation and first showing, the start-up thread that
// deploys the databases and mounts the client store, the registration gate, the busy
// overlay every page uses, the side menu and its pages, the hand-off of a quote to the
// quote editor, closing, Escape and the background picture. Its work by concern where
// one fills a file stands in classes of their own that the window holds and forwards
// to, each declared apart from the window (which includes only those declarations) and
// defined beside it:
// - TMainWindowSideMenu (mainwindowsidemenu.h, menuactions.cpp): the side menu and what
//   each of its items does;
// - TMainWindowRegistration (mainwindowregistration.h, registration.cpp): the
//   registration page and the sign-in before an online action;
// - TMainWindowQuoteEditor (mainwindowquoteeditor.h, editorhandoff.cpp): the hand-off of
//   a quote to the quote editor and its return;
// - TMainWindowBulkTesting (mainwindowbulktesting.h, bulkquotetesting.cpp): bulk quote
//   testing;
// - TMainWindowUpdates (mainwindowupdates.h, updateoffer.cpp): the update offer and the
//   beta-user list.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/controls/window/vform.h"
#include "app/mainwindow/core/bulktesting.h"
#include "foundation/constants.h"
#include "app/mainwindow/core/databasedeployment.h"
#include "app/mainwindow/core/quoteeditorhandoff.h"
#include "app/mainwindow/window/mainwindowbulktesting.h"
#include "app/mainwindow/window/mainwindowquoteeditor.h"
#include "app/mainwindow/window/mainwindowregistration.h"
#include "app/mainwindow/window/mainwindowsidemenu.h"
#include "app/mainwindow/window/mainwindowupdates.h"
#include "services/downloadthread.h"

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vx {
class TDownloadAndParseVersions;
class TDownloadBetaUserList;
}  // namespace vx

namespace vx::overlays {
class TframeBusy;
class TframeMessage;
class TframePasswordPrompt;
}  // namespace vx::overlays

namespace vx::advisers {
class TframeLoginPrompt;
class TframePreparedBy;
}

namespace vx::mainwindow {
class TEAppOnlineTab;
class TframeQuoteStatus;
class TQuoteImportFlow;
class TSavedQuotesPage;
class TClientsPage;
class TFeedbackPage;
class THomePage;
class TInformationPage;
class TTechSupportPopup;
class TConfigCallout;
class TConfigurationLabel;
class TMenuLabel;
class TSideMenu;
}

namespace vx::mainwindow {

// The texts of start-up and closing.
inline constexpr const char* kInitializingApplication = "Initializing application...";
inline constexpr const char* kShuttingDown = "Shutting down...";
inline constexpr const char* kCRMNotMounted =
    "The CRM database could not be mounted. Please try reinstalling this application!";
inline constexpr const char* kMustRegister =
    "This application must be registered. The registration process will follow after this message.";
inline constexpr const char* kCloseQuestion = "Are you sure you want to close the application?";
inline constexpr const char* kUpdateQuestion =
    "A new version is available for installation. Do you want to update now?";
inline constexpr const char* kUpdateFromStore = "New update %s available for download. Please check the App store.";
inline constexpr const char* kUpdateDownloading = "New update %s available. Busy downloading in the background.";
inline constexpr const char* kUpdateReady = "Update ready to install. Click here to install new version.";
inline constexpr const char* kUpdateFailed = "Update cannot be downloaded. Will retry at next application restart.";
// The beta-user list's server: a key of the local config.ini ([CONFIG]); empty (the
// default) leaves the list's download off.
inline constexpr const char* kBetaUserServerKey = "BETAUSERSERVER";
inline constexpr const char* kPortraitMessage = "The application has not been designed to run in portrait mode.";
inline constexpr const char* kRegistrationHeading = "Let's get you set up...";
inline constexpr const char* kCreatingQuote = "Creating quote...";
inline constexpr const char* kClosingQuote = "Closing quote...";
inline constexpr const char* kLoadingQuote = "Loading quote...";
inline constexpr const char* kNoInternet =
    "There seems to be no internet connection available. This might affect some services. You can still capture a "
    "quote offline.";
inline constexpr const char* kVextaRunningQuotes =
    "Vexta seems to be running. Please close Vexta before trying to import the quotes.";
inline constexpr const char* kVextaRunningUsers =
    "Vexta seems to be running. Please close Vexta before trying to import the users.";
inline constexpr const char* kBulkImportFailed = "An error occured during the import of quotes. ";
inline constexpr const char* kQuoteEditorNotAvailable =
    "The quote editor is not available in this version of the program, so the quote cannot be opened. Imported and "
    "saved quotes stay under Saved quotes; open them there once the quote editor is available.";

// What the window asks of its surroundings; tests replace the answers.
struct TMainFormEnvironment {
    // The operating-system gate; none: the running system's answer.
    std::function<bool()> OperatingSystemSupported;
    // The folder the older product's two import programs are started from; empty: the
    // running program's own folder.
    std::string CompanionFolder;
    // Ends the program with a code once the window has closed; none: the event loop's end.
    std::function<void(int)> EndProgram;
};

// The shared state of one start-up thread and its window: the thread reaches the window
// only on the main thread and only while it lives.
struct TStartUpLink;

class TfrmVextaMainForm : public controls::TVForm {
public:
    // FormCreate.
    explicit TfrmVextaMainForm(TMainFormEnvironment environment = {}, QWidget* parent = nullptr);
    // FormDestroy; waits for a start-up thread still running.
    ~TfrmVextaMainForm() override;

    // The busy overlay: with Show it shows Msg (empty: "Loading...please wait...") and
    // comes to the front; the page area is enabled exactly when DisableAll is false.
    void ShowLoading(const std::string& Msg, bool DisableAll, bool ShowWaitAnimation, bool Show);
    void HideLoading();
    // Logs the message and shows it (from any thread).
    static void ShowError(const std::string& msg);

    // The steps of start-up, each on the main thread.
    void TimerInitializeDatabasesTimer();
    void CRMConvertStatus(const std::string& Msg, bool Err, bool Done);
    void AfterDatabasesInitialized();
    void TimerVerifyRegistrationTimer();
    void TimerRegistrationFormTimer();
    // A start-up step failed in a way the program cannot go on from (its data folder has
    // no room or cannot be written): told in an error box, then the program ends with 1.
    void StartUpFailed(const std::string& text);
    // The code the program ends with: 1 once the start-up failed, else 0.
    int ExitCode() const { return FExitCode; }
    bool IsRegistrationRequired() const;
    void LayoutBackground();
    void RescaleBackground();

    // The answers to the close and update questions (dialog results).
    void OnCloseApp(int ModalResult);
    void OnUpdateApp(int ModalResult) { FUpdates.OnUpdateApp(ModalResult); }
    // Closes without asking (the session ends, the program is told to stop).
    void CloseNow();
    // The installer handed over by the update offer; on Linux it is only shown where it lies.
    void lblNewVersionAvailableClick() { FUpdates.lblNewVersionAvailableClick(); }
    void SetNewVersionAvailable(bool available, const std::string& downloadedFile) {
        FUpdates.SetNewVersionAvailable(available, downloadedFile);
    }

    // The update offer: the checker's replies, each on the main thread.
    void VersionParsed(const std::string& NewVersionNumber, const std::string& PackageURL, std::int64_t FileSize) {
        FUpdates.VersionParsed(NewVersionNumber, PackageURL, FileSize);
    }
    void PackageDownloadProgress(std::int64_t FileSize, std::int64_t AReadCount) {
        FUpdates.PackageDownloadProgress(FileSize, AReadCount);
    }
    void PackageDownloadStatus(TDownloadStatus StatusUpdate, const std::string& DownloadCompletedFileName) {
        FUpdates.PackageDownloadStatus(StatusUpdate, DownloadCompletedFileName);
    }
    bool NewVersionAvailable() const { return FNewVersionAvailable; }
    const std::string& DownloadCompletedFileName() const { return FUpdates.FDownloadCompletedFileName; }
    // The beta-user list: its address (empty: no download) and local file.
    const std::string& BetaUserListSourceFilename() const { return FUpdates.FBetaUserListSourceFilename; }
    const std::string& BetaUserListTargetFilename() const { return FUpdates.FBetaUserListTargetFilename; }

    // The side menu.
    void ImageMainMenuClick() { FSideMenu.ImageMainMenuClick(); }
    void lblHomeClick(TMenuLabel* label) { FSideMenu.lblHomeClick(label); }
    void LayoutMainMenuCloseClick() { FSideMenu.LayoutMainMenuCloseClick(); }
    void MainMenuSelected() { FSideMenu.MainMenuSelected(); }
    int SelectMenuItem() const { return FSelectMenuItem; }

    // Pages. ChangePage is false when leaving the current page was refused.
    bool ChangePage(QWidget* page);
    void TabControl2Change();
    void ImageSubItemsGoBackClick();
    void LayoutProposalsBackClick();
    void LayoutBackToRegisterClick();
    void OpenClients();
    void StartNewQuote();
    void OpenSavedQuotes();
    void TimerLoadProposalsTimer();

    // The registration page.
    void framePreparedBy2btnPreparedByContinueClick() { FRegistration.framePreparedBy2btnPreparedByContinueClick(); }
    void framePreparedBy2btnVerifyClick() { FRegistration.framePreparedBy2btnVerifyClick(); }
    void framePreparedBy2lblTandCViewClick() { FRegistration.framePreparedBy2lblTandCViewClick(); }

    // An online action without a sign-in in this run: the question, then the sign-in
    // overlay, then the action. With codes given, the sign-in uses them in place of the
    // registered adviser's.
    void AskLoginThenRun(std::function<void()> action, const std::string& overrideBrokerCode = {},
                         const std::string& overrideHouseCode = {}) {
        FRegistration.AskLoginThenRun(std::move(action), overrideBrokerCode, overrideHouseCode);
    }
    void ShowLoginScreen() { FRegistration.ShowLoginScreen(); }
    void HideLoginScreen() { FRegistration.HideLoginScreen(); }

    // The quote editor: a page that opens a quote stores its file (empty: a new quote)
    // and the editor is shown 350 ms later.
    void OpenQuoteInEditor(const std::string& fileName) { FQuoteEditor.OpenQuoteInEditor(fileName); }
    void TimerInitializeQuoteBuilderTimer() { FQuoteEditor.TimerInitializeQuoteBuilderTimer(); }
    void OnQuoteBuilderMainFormHide() { FQuoteEditor.OnQuoteBuilderMainFormHide(); }
    void OnCloseQuoteBuilderMainForm() { FQuoteEditor.OnCloseQuoteBuilderMainForm(); }
    void TimerAndroidGarbageCollectionTimer() { FQuoteEditor.TimerAndroidGarbageCollectionTimer(); }
    IQuoteEditorWindow* frmQuoteBuilderMainForm() const { return frmQuoteBuilderMainForm_.get(); }
    const std::string& QuoteFileName() const { return FQuoteFileName; }
    const std::string& EditorQuoteFileName() const { return FQuoteEditor.frmQuoteBuilderMainFormQuoteFileName; }
    // The saved-quotes page's list, for the return from the editor (none: skipped).
    void SetSavedQuotesList(ISavedQuotesList* list);

    // The configuration label on the home page (visibility, text and the notice).
    void SetConfigurationSectionText() { FSideMenu.SetConfigurationSectionText(); }
    // Built the first time it is asked for, as the sign-in overlay is.
    TConfigCallout* CalloutPanelConfig();
    TConfigurationLabel* lblConfigurationSection() const { return lblConfigurationSection_; }

    // Bulk quote testing: started 2000 ms after creation when the program was asked to.
    void ScheduleBulkQuoteTesting() { FBulkTesting.ScheduleBulkQuoteTesting(); }
    void RunBulkQuoteTesting() { FBulkTesting.RunBulkQuoteTesting(); }
    bool BulkTestingRunning() const { return FBulkTesting.FBulkRunning; }

    // The older product's import programs.
    void lblBulkImportClick();
    void lblImportVextaCRMClick();

    // What the window holds (for the pages and for tests).
    const std::string& AppVersion() const { return FAppVersion; }
    const std::string& DERoziVersion() const { return sDERoziVersion; }
    bool StartUpStopped() const { return FStartUpStopped; }
    bool DatabasesInitialized() const { return FDatabasesInitialized; }
    // True once the start-up thread has ended (or none was started).
    bool StartUpThreadDone() const;
    const std::string& BackgroundFile() const { return FBackgroundFile; }
    const QPixmap& BackgroundPicture() const { return FBackground; }
    overlays::TframeBusy* frameBusyFrame() const { return frameBusyFrame_; }
    QWidget* RectangleMaster() const { return RectangleMaster_; }
    QStackedWidget* TabControl2() const { return TabControl2_; }
    QWidget* TabHome() const { return TabHome_; }
    // The pages other than home, their frames and the support pop-up are built the
    // first time one of these asks for them.
    QWidget* TabRegistration();
    advisers::TframePreparedBy* framePreparedBy2();
    advisers::TframeLoginPrompt* frameLoginPrompt();
    overlays::TframePasswordPrompt* framePasswordPrompt();
    TSideMenu* CalloutPanelMainMenu();
    overlays::TframeMessage* frameMessage();
    QWidget* TabClients();
    TClientsPage* ClientsPage();
    THomePage* HomePage() const { return HomePage_; }
    TSavedQuotesPage* SavedQuotesPage();
    TframeQuoteStatus* frameQuoteStatus1();
    TEAppOnlineTab* EAppOnlineTab();
    TQuoteImportFlow* QuoteImport() const { return QuoteImport_; }
    TInformationPage* InformationPage();
    TTechSupportPopup* PopupContactUs();
    QWidget* TabLibrary();
    QWidget* TabFeedback();
    QWidget* TabInformation();
    bool ReturnToRegistration() const { return bReturnToRegistration; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct TStartUpLink;
    friend class TMainWindowSideMenu;
    friend class TMainWindowRegistration;
    friend class TMainWindowQuoteEditor;
    friend class TMainWindowBulkTesting;
    friend class TMainWindowUpdates;
    void BuildControls();
    void FormShow();
    void GoHome();
    void TakeDeployResult(TDeployResult result);
    void ShowUnpackProgress(double percent);
    void BuildPages(QVBoxLayout* master);
    void AddPage(QWidget* page);
    void InitializeRegistrationFrame();
    void ShowCaptionAndVersion();
    // The busy overlay's steps as the pages and overlays take them.
    TShowLoadingScreen LoadingStep();
    THideLoadingScreen HideLoadingStep();
    std::function<void()> HideProgressBarStep();
    void SetPageAreaOpacity(double opacity);
    void DimPageArea();
    void RestorePageArea();
    void PlaceSideMenu();
    void PlaceConfigCallout();
    void PlaceOverlays();

    // The window's work by concern: made first and gone last of what the window holds,
    // so that nothing it holds reaches one that has gone.
    TMainWindowSideMenu FSideMenu{*this};
    TMainWindowRegistration FRegistration{*this};
    TMainWindowQuoteEditor FQuoteEditor{*this};
    TMainWindowBulkTesting FBulkTesting{*this};
    TMainWindowUpdates FUpdates{*this};

    TMainFormEnvironment FEnvironment;
    std::string FAppVersion;
    std::string FDisplayAppVersion;
    std::string sDERoziVersion;
    std::unique_ptr<TDBEngine> DBEngineAPP;
    std::unique_ptr<TDBEngine> DBEngineDERozi;
    std::uint64_t FDecompressionMax = 0;
    bool bShowing = false;
    bool bCloseNow = false;
    bool FNewVersionAvailable = false;
    int FSelectMenuItem = -1;
    bool bReturnToRegistration = false;
    bool FStartUpStopped = false;
    int FExitCode = 0;
    bool FDatabasesInitialized = false;
    bool FStatsRunning = false;
    bool FDestroying = false;
    std::shared_ptr<TStartUpLink> FStartUp;
    std::unique_ptr<TDownloadAndParseVersions> AppVer;
    std::unique_ptr<TDownloadBetaUserList> BetaUserListDownload;

    std::string FQuoteFileName;
    std::unique_ptr<IQuoteEditorWindow> frmQuoteBuilderMainForm_;
    ISavedQuotesList* FSavedQuotes = nullptr;
    bool FSavedQuotesSet = false;
    int FSavedTopBarHeight = 0;

    std::string FBackgroundFile;
    QPixmap FBackground;      // scaled to cover the window of FBackgroundFor
    QSize FBackgroundSource;  // the file's own size
    QSize FBackgroundFor;
    bool FBackgroundRescaling = false;

    QWidget* ImageHomeBackground_ = nullptr;
    QWidget* RectangleMaster_ = nullptr;
    QWidget* LayoutTop_ = nullptr;
    QToolButton* LayoutMainHamburgerMenu_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* lblNoInternet_ = nullptr;
    QLabel* lblNewVersionAvailable_ = nullptr;
    QLabel* lblDownloadPercentage_ = nullptr;
    QStackedWidget* TabControl2_ = nullptr;
    QWidget* TabHome_ = nullptr;
    QWidget* TabClients_ = nullptr;
    QWidget* TabRegistration_ = nullptr;
    QWidget* TabLibrary_ = nullptr;
    QWidget* TabItemFeedback_ = nullptr;
    QWidget* TabItemInformation_ = nullptr;
    QWidget* tabLogger_ = nullptr;
    TSideMenu* CalloutPanelMainMenu_ = nullptr;
    TClientsPage* ClientsPage_ = nullptr;
    THomePage* HomePage_ = nullptr;
    TSavedQuotesPage* SavedQuotesPage_ = nullptr;
    TframeQuoteStatus* frameQuoteStatus1_ = nullptr;
    TEAppOnlineTab* EAppOnlineTab_ = nullptr;
    TQuoteImportFlow* QuoteImport_ = nullptr;
    TFeedbackPage* FeedbackPage_ = nullptr;
    TInformationPage* InformationPage_ = nullptr;
    TTechSupportPopup* PopupContactUs_ = nullptr;
    TConfigCallout* CalloutPanelConfig_ = nullptr;
    TConfigurationLabel* lblConfigurationSection_ = nullptr;
    advisers::TframePreparedBy* framePreparedBy2_ = nullptr;
    advisers::TframeLoginPrompt* frameLoginPrompt_ = nullptr;
    overlays::TframePasswordPrompt* framePasswordPrompt_ = nullptr;
    overlays::TframeBusy* frameBusyFrame_ = nullptr;
    // The control the keyboard was on when the busy overlay disabled the pages.
    QPointer<QWidget> focusBeforeBusy_;
    overlays::TframeMessage* frameMessage_ = nullptr;
};

}  // namespace vx::mainwindow
