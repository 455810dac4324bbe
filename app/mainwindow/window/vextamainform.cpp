/*
 * Builds the program's main window, opens its databases on a background thread and moves the
 * adviser between stacked pages beneath a busy overlay. The constructor makes the bar, the home
 * page and the overlay; the first showing starts the thread, whose reports run on the main thread,
 * and AfterDatabasesInitialized then unlocks the window and schedules the registration check.
 * Other pages and panels are built when first asked for and reach the window through callbacks.
 * ChangePage decides whether a page may be left, closeEvent whether the program may, and the
 * destructor cuts off and waits out the start-up thread before freeing what it delivered.
 */
#include "app/mainwindow/window/vextamainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSysInfo>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "app/controls/window/accessibility.h"
#include "app/advisers/core/adviserprofile.h"
#include "app/advisers/core/registrationhelper.h"
#include "app/advisers/window/framepreparedby.h"
#include "app/advisers/window/loginprompt.h"
#include "app/controls/core/externalviewer.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "app/mainwindow/core/infodocument.h"
#include "app/mainwindow/core/menurules.h"
#include "app/mainwindow/core/shelltexts.h"
#include "app/mainwindow/core/startuprules.h"
#include "app/mainwindow/window/backgroundpicture.h"
#include "app/mainwindow/window/clientspage.h"
#include "app/mainwindow/window/configcallout.h"
#include "app/mainwindow/window/configlabel.h"
#include "app/mainwindow/window/feedbackpage.h"
#include "app/mainwindow/window/homepage.h"
#include "app/mainwindow/window/informationpage.h"
#include "app/mainwindow/window/eapponlinetab.h"
#include "app/mainwindow/window/framequotestatus.h"
#include "app/mainwindow/window/quoteimportflow.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "app/mainwindow/window/techsupportpopup.h"
#include "app/mainwindow/window/sidemenu.h"
#include "app/overlays/window/framebusy.h"
#include "app/overlays/window/framemessage.h"
#include "app/overlays/window/framepasswordprompt.h"
#include "foundation/configreader.h"
#include "foundation/crmuser.h"
#include "foundation/dbcache.h"
#include "foundation/vextahelper.h"
#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"
#include "services/betausers.h"
#include "services/clientstats.h"
#include "services/reachability.h"
#include "services/sessioncredentials.h"
#include "services/updatecheck.h"

namespace vx::mainwindow {

using controls::SetOpacity;
using controls::TDelayedExecution;

// The window a start-up thread reports to; cleared when the window goes, so a late
// report finds nobody and is dropped.
struct TStartUpLink {
    // Loaded inside steps that run on the main thread, which is also where the destructor clears
    // it, so a window found here cannot be torn down while a step is using it. The link does not
    // own the window.
    std::atomic<TfrmVextaMainForm*> Form{nullptr};
    // Set as the last act of Run. The thread is detached, so this flag stands in for a join: the
    // destructor polls it and goes on once it is true.
    std::atomic<bool> Done{false};

    // Runs step with the window on the main thread and waits; nothing when it is gone.
    static void OnForm(const std::shared_ptr<TStartUpLink>& link, const std::function<void(TfrmVextaMainForm&)>& step) {
        // The lambda may capture by reference because the calling thread stays blocked until it
        // has run. When Form is null the step is skipped without a sign, so a caller cannot take
        // the return as proof that the step ran.
        MainThreadDispatcher().RunAndWait([&] {
            if (TfrmVextaMainForm* f = link->Form.load()) step(*f);
        });
    }
    static void Run(const std::shared_ptr<TStartUpLink>& link);
};

namespace {

// Besides the bar itself, this height limits the wrapped texts in BuildControls (56 - 8 = 48
// pixels) and places the configuration callout (56 + 24 = 80 pixels from the top).
constexpr int kTopBarHeight = 56;
constexpr int kMinimumWidth = 1024, kMinimumHeight = 700;
constexpr int kStartWidth = 1280, kStartHeight = 800;
// The pause in a resizing after which the background is scaled again from its file.
constexpr int kBackgroundRescaleDelayMs = 150;
// Parentheses matter: this is seventy dashes. With braces the string would be built from a list of
// two characters, the one with code 70 and a dash.
const std::string kDashes(70, '-');

// ImageHomeBackground: the picture drawn over the rectangle the cover rule gives.
class TBackgroundView : public QWidget {
public:
    explicit TBackgroundView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    // Keeps the pointer, not a copy, so the picture must outlive its use here. The window passes
    // its own FBackground member; a new picture moved into that member is seen through the same
    // pointer, but a repaint has to be asked for, which update() does.
    void SetPicture(const QPixmap* picture, const TPictureRect& rect) {
        picture_ = picture;
        rect_ = rect;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The navy ground is painted first, so the window has a colour before a picture is loaded
        // and wherever the picture's rectangle does not reach.
        p.fillRect(rect(), QColor(0x00, 0x33, 0x66));
        if (!picture_ || picture_->isNull() || rect_.Width <= 0 || rect_.Height <= 0) return;
        // A picture within one pixel of its target size is drawn unscaled at a rounded position,
        // which keeps it sharp and spares the smoothing. A 1280 x 800 picture for a 1280.4 x 800.3
        // rectangle differs by 0.4 and 0.3 and is drawn as it is; for a width of 1283 the
        // difference is 3 and it is scaled.
        if (std::abs(picture_->width() - rect_.Width) < 1 && std::abs(picture_->height() - rect_.Height) < 1) {
            p.drawPixmap(QPoint(qRound(rect_.Left), qRound(rect_.Top)), *picture_);
            return;
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(rect_.Left, rect_.Top, rect_.Width, rect_.Height), *picture_,
                     QRectF(picture_->rect()));
    }

private:
    const QPixmap* picture_ = nullptr;
    TPictureRect rect_;
};

// A text of the top bar: on one line while the bar has room, wrapped (down to its
// minimum width) when it has not.
class TBarText : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        // The slack covers a stylesheet's padding, which the margins do not hold.
        const int w =
            fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 2 * (frameWidth() + margin()) + 16;
        // The hint asks for the width of the whole text on one line, with the height that goes
        // with it. The layout then shrinks the label towards its minimum width when the bar runs
        // short of room, and the word wrap set in BuildControls takes over.
        return {w, heightForWidth(w)};
    }
};


// The page has no parent yet; putting it into the stack gives it one. The object name is more than
// a label: style rules such as #TabLibrary and lookups by name depend on it.
QWidget* PlaceholderPage(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

// A page with a title and a back button on its own bar, above its content.
QWidget* TitledPage(const char* name, const char* title, const char* backName, QToolButton** back,
                    QWidget* content) {
    // The back button leaves through the back parameter with nothing connected to it, so the
    // caller has to wire its click. The content gets the stretch factor 1 and takes the height
    // left under the bar; the layout also makes the page its parent.
    auto* page = PlaceholderPage(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 16, 24, 24);
    auto* bar = new QHBoxLayout;
    *back = new QToolButton;
    (*back)->setObjectName(backName);
    (*back)->setText(QString::fromUtf8("\u2190"));
    (*back)->setToolTip("Back");
    (*back)->setAutoRaise(true);
    (*back)->setFixedSize(36, 36);
    bar->addWidget(*back);
    auto* caption = new QLabel(title);
    controls::SetStyleLookup(caption, "heading");
    bar->addWidget(caption);
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(content, 1);
    return page;
}

// A downloader's thread reports to the main thread and waits for it, and freeing the
// downloader waits for that thread: it is freed on a helper thread while the main
// thread keeps serving those reports.
template <class T>
void DestroyWhileServingMainThread(std::unique_ptr<T> owned) {
    // An empty pointer is an ordinary case: the beta-user list has no downloader when no server is
    // configured. No helper thread is started for it.
    if (!owned) return;
    std::atomic<bool> gone{false};
    std::thread helper([&owned, &gone] {
        owned.reset();
        gone = true;
    });
    while (!gone) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The loop ends once reset() has returned on the helper, so this join waits only for the
    // thread's last few steps. It cannot be left out: destroying a std::thread that is still
    // joinable terminates the program.
    helper.join();
}

}  // namespace

// The body of the start-up thread. It unpacks and opens the databases, hands them to the window,
// then mounts the CRM store and converts its data; the conversion's final report is what leads the
// window to AfterDatabasesInitialized. Widgets are touched only through OnForm or a queued step,
// because Qt widgets belong to the main thread.
void TStartUpLink::Run(const std::shared_ptr<TStartUpLink>& link) {
    try {
        // link is captured by value here and again in the queued lambda. A progress step does not
        // hold up the unpacking, so it may run after this function has returned, and its own copy
        // keeps the link alive until then.
        TDeployResult result = DeployDatabases([link](double percent) {
            // The progress is queued; the window may be gone by the time it is shown.
            MainThreadDispatcher().Queue([link, percent] {
                if (TfrmVextaMainForm* f = link->Form.load()) f->ShowUnpackProgress(percent);
            });
        });
        // Read before result is moved away in the next statement. If the window has gone, that
        // move does not happen and the databases are freed here when result goes out of scope.
        const bool stopped = result.StartUpStopped;
        OnForm(link, [&](TfrmVextaMainForm& f) { f.TakeDeployResult(std::move(result)); });
        if (!stopped) {
            LogMessage("Now mounting the CRM database...");
            if (TCRMUser::InitilizeCRMDBStore()) {
                TCRMUser::ConvertCRMINItoDB(
                    [&link](const std::string& Msg, bool Err, bool Done) {
                        // Done is the conversion's own flag and has nothing to do with link->Done,
                        // which marks the end of the whole thread.
                        OnForm(link, [&](TfrmVextaMainForm& f) { f.CRMConvertStatus(Msg, Err, Done); });
                    },
                    false);
            } else {
                // Told on the main thread, and only while the window is there to tell it.
                OnForm(link, [](TfrmVextaMainForm&) { TfrmVextaMainForm::ShowError(kCRMNotMounted); });
            }
        }
    } catch (const std::exception& e) {
        // An exception leaving a thread's function would terminate the program, so both handlers
        // catch here and turn the failure into StartUpFailed. They then fall through to the end of
        // the function, which lets the destructor's wait finish after a failure too.
        LogMessage(std::string("Exception(TfrmVextaMainForm.TimerInitializeDatabasesTimer) ") + e.what());
        // Without its databases the program cannot go on: the adviser is told where and
        // why, never left before the busy overlay.
        const std::string text = DataFolderUnusableText(Folders().sDBPath, StartUpFailureReason(e));
        OnForm(link, [&](TfrmVextaMainForm& f) { f.StartUpFailed(text); });
    } catch (...) {
        LogMessage("Exception(TfrmVextaMainForm.TimerInitializeDatabasesTimer) unknown exception");
        const std::string text = DataFolderUnusableText(Folders().sDBPath, "");
        OnForm(link, [&](TfrmVextaMainForm& f) { f.StartUpFailed(text); });
    }
    // Must stay behind the last OnForm call. Were it set sooner, the destructor could stop serving
    // the event loop while this thread still waited for a step to be run there.
    link->Done = true;
}

TfrmVextaMainForm::TfrmVextaMainForm(TMainFormEnvironment environment, QWidget* parent)
    : TVForm(parent), FEnvironment(std::move(environment)) {
    setObjectName("frmVextaMainForm");
    TWindowArea available;
    if (QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        available = {area.left(), area.top(), area.width(), area.height()};
    }
    const TStartGeometry start = StartWindowGeometry(kStartWidth, kStartHeight, kMinimumWidth, kMinimumHeight, available);
    // The minimum is set before the size because resize() is held to the limits in force. Both
    // come from StartWindowGeometry, which weighs the wanted 1280 x 800 and the 1024 x 700 minimum
    // against the usable area of the screen, so the constants are not applied directly.
    setMinimumSize(start.MinimumWidth, start.MinimumHeight);
    resize(start.Window.Width, start.Window.Height);
    move(start.Window.Left, start.Window.Top);
    CentreForm();
    // The picture of the first showing is read while the controls are built.
    PreloadPicture((std::filesystem::path(Folders().sSourcePath) / BackgroundPictureFor(width())).string(), size());
    ApplyCountry(static_cast<std::uint8_t>(TConfigReader::GetCountry()));
    BuildControls();
    // The desktop's viewer, through which the report and document pages open PDF files.
    controls::SetExternalFileViewer(controls::TExternalFileViewer::Factory(this));

    // The busy overlay: centred over the window, hidden, at the back.
    frameBusyFrame_ = new overlays::TframeBusy(this);
    frameBusyFrame_->hide();
    frameBusyFrame_->lower();

    if (TConfigReader::AppStatsEnabled()) {
        TClientStatsThread::InitializeStatsThread(TConfigReader::AppStatsURL(), Folders().sLogPath);
        TClientStats::Stats(TKActionType::mtAppStartup, 0, 0);
        // Remembers that the statistics thread was started. The destructor sends its shutdown
        // entry and ends the thread on the strength of this flag, not of the setting, which it
        // does not read again.
        FStatsRunning = true;
    }

    controls::WindowsActiveWindowsHelper().RegisterWindow(this, true);
    // While this is false, resizeEvent leaves the background alone and the first showEvent runs
    // FormShow, which sets it to true.
    bShowing = false;
    LogMessage(kDashes);
    LogMessage("--------------------------   START   ---------------------------------");
    LogMessage("Country=" + CountryCodeText());
    frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->setValue(0);
    frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->hide();
    // Taken while the bar stands at its full height. TabControl2Change squeezes the bar to nothing
    // on some pages and brings it back to this value.
    FSavedTopBarHeight = LayoutTop_->height();
    bReturnToRegistration = false;

    // Has to come before CreateUpdateChecker, which passes FAppVersion to the version checker it
    // makes.
    FAppVersion = GetAppVersion();
    FDisplayAppVersion = FAppVersion;
    sDERoziVersion.clear();
    lblVersion_->setText(QString::fromStdString(VersionLabelText(FDisplayAppVersion, CountryCodeText(), "")));
    LogMessage("Versions download URL: " + TConfigReader::GetVersionCheckURL());
    FUpdates.CreateUpdateChecker();
    FUpdates.FDownloadCompletedFileName.clear();
    lblNewVersionAvailable_->hide();
    lblDownloadPercentage_->hide();
    FNewVersionAvailable = false;
    // May leave BetaUserListDownload null when no list server is configured, so its users in this
    // class test it first.
    FUpdates.CreateBetaUserListDownload();

    LogMessage(QSysInfo::prettyProductName().toStdString() + " " + QSysInfo::kernelType().toStdString() + " " +
               QSysInfo::kernelVersion().toStdString() + " " + QSysInfo::currentCpuArchitecture().toStdString());
    LogMessage("Appversion: " + FAppVersion + " (" + GetPlatformTag() + ")");
    setWindowTitle(QString::fromStdString(MainWindowCaption(FDisplayAppVersion, CountryCodeText())));

    bCloseNow = false;
    TabControl2_->setCurrentWidget(TabHome_);
    SetPageAreaOpacity(1);
    lblNoInternet_->hide();

    FSelectMenuItem = -1;
    ScheduleBulkQuoteTesting();
    controls::TFMXFontChanger::SetDefaultFont(TabControl2_);
    // No adviser is signed in at start.
    ClearSessionCredentials();
    SetConfigurationSectionText();
}

TfrmVextaMainForm::~TfrmVextaMainForm() {
    // Replies the version checker has queued look at a guarded pointer and at this flag. The
    // pointer still finds the window while this body runs and serves events, so it is the flag
    // that turns those replies away.
    FDestroying = true;
    // The viewer names this window as its own.
    if (controls::ExternalFileViewer() && controls::ExternalFileViewer()->MainForm() == this)
        controls::SetExternalFileViewer(nullptr);
    // What follows serves the event loop: no step of the window or its pages may run
    // then (a start-up step would start a thread nobody waits for).
    TDelayedExecution::Cancel(this);
    // A start-up thread still running is cut off from the window and waited for; what
    // it hands to the main thread meanwhile runs (and finds no window).
    if (FStartUp) {
        // Cleared before the wait, so a step run from now on finds null and returns at once. The
        // thread may be blocked in RunAndWait, which needs the main thread to serve it; a plain
        // wait here would leave the two waiting for each other. The short sleep keeps the loop
        // from spinning when there are no events.
        FStartUp->Form = nullptr;
        while (!FStartUp->Done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    controls::WindowsActiveWindowsHelper().UnregisterWindow(this);
    try {
        if (TCheckInternet::IsInternetDetectionRunning()) TCheckInternet::WaitForInternetDetectionToFinish();
        // Sent while the statistics thread is still running; FinalizeStatsThread ends it further
        // down.
        if (FStatsRunning) TClientStats::Stats(TKActionType::mtAppShutdown, 0, 0);
        DBEngineAPP.reset();
        DBEngineDERozi.reset();
        // The second condition covers a start-up cut off between the mounting of the CRM store and
        // AfterDatabasesInitialized: the flag is still false then, but there is a store to
        // unmount.
        if (FDatabasesInitialized || TCRMUser::GetCRMDBObject()) {
            if (!TCRMUser::FinalizeCRMDBStore()) LogMessage("Error unmounting the CRM database.");
        }
        if (FStatsRunning) TClientStatsThread::FinalizeStatsThread();
        if (AppVer) {
            AppVer->VersionParseCallback = nullptr;
            AppVer->PackageDownloadStatus = nullptr;
            AppVer->PackageDownloadProgress = nullptr;
        }
        if (BetaUserListDownload) BetaUserListDownload->OnRefreshBetaUserList = nullptr;
        DestroyWhileServingMainThread(std::move(BetaUserListDownload));
        DestroyWhileServingMainThread(std::move(AppVer));
        LogMessage("---------------------------   STOP    --------------------------------");
        LogMessage(kDashes);
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TfrmVextaMainForm.FormDestroy) ") + e.what());
    }
}

void TfrmVextaMainForm::BuildControls() {
    // Made before RectangleMaster_ because later siblings lie on top: the picture has to stay
    // behind the bar and the pages.
    ImageHomeBackground_ = new TBackgroundView(this);
    ImageHomeBackground_->setObjectName("ImageHomeBackground");

    RectangleMaster_ = new QWidget(this);
    RectangleMaster_->setObjectName("RectangleMaster");
    auto* master = new QVBoxLayout(RectangleMaster_);
    master->setContentsMargins(0, 0, 0, 0);
    master->setSpacing(0);

    LayoutTop_ = new QWidget;
    LayoutTop_->setObjectName("LayoutTop");
    LayoutTop_->setFixedHeight(kTopBarHeight);
    LayoutTop_->setAttribute(Qt::WA_StyledBackground);
    // An alpha of 220 out of 255 leaves the bar about 86 percent opaque, so the background picture
    // shows faintly through it.
    LayoutTop_->setStyleSheet("#LayoutTop { background-color: rgba(0, 51, 102, 220); }");
    auto* top = new QHBoxLayout(LayoutTop_);
    top->setContentsMargins(16, 0, 20, 0);
    top->setSpacing(12);
    LayoutMainHamburgerMenu_ = new QToolButton;
    LayoutMainHamburgerMenu_->setObjectName("LayoutMainHamburgerMenu");
    LayoutMainHamburgerMenu_->setAutoRaise(true);
    LayoutMainHamburgerMenu_->setFixedSize(40, 40);
    LayoutMainHamburgerMenu_->setAccessibleName("Menu");
    // The symbol is a label of its own inside the button, so its opacity can be changed without
    // touching the button. Later code finds it by the name ImageMainMenu, and renaming it would
    // break those lookups. It lets the mouse through, so that a press on the symbol still reaches
    // the button.
    auto* menuPicture = new QLabel(QString::fromUtf8("\u2630"), LayoutMainHamburgerMenu_);
    menuPicture->setObjectName("ImageMainMenu");
    menuPicture->setAlignment(Qt::AlignCenter);
    menuPicture->setGeometry(0, 0, 40, 40);
    // A menu button that cannot be pressed looks so.
    menuPicture->setStyleSheet("QLabel { color: white; font-size: 24px; } QLabel:disabled { color: #5C7A99; }");
    menuPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(LayoutMainHamburgerMenu_);
    // The bar's texts share its width at the smallest window by wrapping, each at least
    // as wide as its longest text needs to fit the bar's height; each stands at its own
    // height, centred, so the ready offer's chip is no taller than its text.
    const auto barText = [top](QLabel* label, const char* name, std::vector<QString> texts) {
        label->setObjectName(name);
        label->setWordWrap(true);
        const QString shown = label->text();
        int least = 0;
        for (const QString& text : texts) {
            label->setText(text);
            // The least of 80, 90, ... 600 at which the text fits the bar: a wrapped
            // text is never taller at a larger width, so halving the range finds it.
            int low = 0, high = (600 - 80) / 10;
            // Indexes 0 to 52 stand for widths 80 to 600. If 240 is the least width that fits, the
            // tries are 26 (340, fits), 13 (210, too tall), 20 (280, fits), 17 (250, fits), 15
            // (230, too tall) and 16 (240, fits), which leaves low at 16 and gives 80 + 160 = 240.
            // A text that fits at no tried width ends at 600.
            while (low < high) {
                const int mid = (low + high) / 2;
                if (label->heightForWidth(80 + 10 * mid) > kTopBarHeight - 8) low = mid + 1;
                else high = mid;
            }
            // The widest need among the texts wins, so the label does not outgrow the bar when it
            // changes from one of them to another.
            least = std::max(least, 80 + 10 * low);
        }
        // The texts above were set only to be measured; the label gets back what it showed before.
        label->setText(shown);
        label->setMinimumWidth(least);
        top->addWidget(label, 0, Qt::AlignVCenter);
    };
    lblNoInternet_ = new TBarText(kNoInternet);
    lblNoInternet_->setStyleSheet("color: #FFB6C1;");
    barText(lblNoInternet_, "lblNoInternet", {kNoInternet});
    top->addStretch(1);
    lblNewVersionAvailable_ = new TBarText;
    lblNewVersionAvailable_->setStyleSheet("color: white;");
    // A QLabel has no clicked signal. Its mouse events pass through this window's eventFilter,
    // which acts on them once an update is ready.
    lblNewVersionAvailable_->installEventFilter(this);
    lblNewVersionAvailable_->setAlignment(Qt::AlignCenter);  // in the middle of its chip
    // The version numbers are samples of a wide text, used for measuring. The label itself is
    // empty at this point, and barText leaves it so.
    barText(lblNewVersionAvailable_, "lblNewVersionAvailable",
            {QString::fromStdString(Format(kUpdateDownloading, {"10.10.10.10"})), kUpdateFailed,
             QString::fromStdString(Format(kUpdateFromStore, {"10.10.10.10"}))});
    lblDownloadPercentage_ = new QLabel;
    lblDownloadPercentage_->setObjectName("lblDownloadPercentage");
    lblDownloadPercentage_->setStyleSheet("color: white;");
    top->addWidget(lblDownloadPercentage_);
    lblVersion_ = new TBarText;
    lblVersion_->setStyleSheet("color: white;");
    barText(lblVersion_, "lblVersion", {QString::fromStdString(VersionLabelText("10.10.10.10", "RSA", "2021.09.1-sample"))});
    master->addWidget(LayoutTop_);

    BuildPages(master);

    QObject::connect(LayoutMainHamburgerMenu_, &QToolButton::clicked, this, [this] { ImageMainMenuClick(); });
}

void TfrmVextaMainForm::BuildPages(QVBoxLayout* master) {
    TabControl2_ = new QStackedWidget;
    TabControl2_->setObjectName("TabControl2");
    // The page knows nothing of the window's class: what it needs done goes through these
    // functions. The pages built later are given hosts of the same kind, so a new need of a page
    // means a new function in its host.
    THomePageHost home;
    home.ShowLoading = LoadingStep();
    home.HideLoading = HideLoadingStep();
    home.OpenClients = [this] { OpenClients(); };
    home.StartNewQuote = [this] { StartNewQuote(); };
    home.OpenSavedQuotes = [this] { OpenSavedQuotes(); };
    HomePage_ = new THomePage(std::move(home));
    TabHome_ = HomePage_;
    lblConfigurationSection_ = new TConfigurationLabel;
    HomePage_->AddConfigurationLabel(lblConfigurationSection_);

    TQuoteImportHost import;
    import.ShowLoading = LoadingStep();
    import.HideLoading = HideLoadingStep();
    import.HideProgressBar = HideProgressBarStep();
    import.OpenQuote = [this](const std::string& fileName) { OpenQuoteInEditor(fileName); };
    import.ReloadSavedQuotes = [this] {
        // The null test stands for a page not built yet; asking through TabLibrary() would build
        // it just to reload it. A page that is built but not on show is left alone too, since
        // OpenSavedQuotes loads the list afresh when it is opened.
        if (TabLibrary_ && TabControl2_->currentWidget() == TabLibrary_) SavedQuotesPage_->TimerLoadProposalsTimer();
    };
    import.ShowOlderProductLabels = [this] {
        // Both labels start hidden in CalloutPanelMainMenu. UpdateMenuLabelOrder follows the
        // change, as it does wherever this class shows or hides menu labels.
        TSideMenu* menu = CalloutPanelMainMenu();
        menu->Label("lblImportVextaCRM")->show();
        menu->Label("lblBulkImport")->show();
        menu->UpdateMenuLabelOrder();
    };
    import.ReloadClientList = [this] { ClientsPage()->ReloadClientList(); };
    QuoteImport_ = new TQuoteImportFlow(std::move(import), this);

    tabLogger_ = PlaceholderPage("tabLogger");
    // Home goes in first because a stacked widget shows the first page it is given.
    for (QWidget* page : {TabHome_, tabLogger_}) TabControl2_->addWidget(page);
    master->addWidget(TabControl2_, 1);
}

// The pages other than home are built the first time they are asked for: the first
// window shows sooner and holds less. Each gets the default font before it joins the
// stack, as the pages built with the window do.
void TfrmVextaMainForm::AddPage(QWidget* page) {
    // Adding a page makes the stack its parent but does not turn to it; that is left to
    // ChangePage.
    controls::TFMXFontChanger::SetDefaultFont(page);
    TabControl2_->addWidget(page);
}

QWidget* TfrmVextaMainForm::TabRegistration() {
    // A later call returns the page already built, so the connections below are made once and a
    // click is not answered twice.
    if (TabRegistration_) return TabRegistration_;
    auto* page = PlaceholderPage("TabItemNewProfile");
    auto* reg = new QVBoxLayout(page);
    reg->setContentsMargins(24, 16, 24, 24);
    auto* heading = new QLabel(kRegistrationHeading);
    heading->setObjectName("lblRegistrationHeading");
    heading->setStyleSheet("color: white; font-size: 22px; font-weight: bold;");
    reg->addWidget(heading, 0, Qt::AlignHCenter);
    framePreparedBy2_ = new advisers::TframePreparedBy;
    framePreparedBy2_->setObjectName("framePreparedBy2");
    // Wide enough for a field and its warning side by side, centred on wide windows.
    framePreparedBy2_->setMinimumWidth(640);
    framePreparedBy2_->setMaximumWidth(820);
    auto* regRow = new QHBoxLayout;
    regRow->addStretch(1);
    regRow->addWidget(framePreparedBy2_, 10);
    regRow->addStretch(1);
    reg->addLayout(regRow, 1);
    // Stored before the frame is wired: a call that comes back into this method meanwhile gets
    // this page and does not start a second one.
    TabRegistration_ = page;

    framePreparedBy2_->SetFormType(advisers::TPreparedByFormType::frmRegistration);
    framePreparedBy2_->SetShowLoadingScreen(LoadingStep());
    framePreparedBy2_->SetHideLoadingScreen(HideLoadingStep());
    QObject::connect(framePreparedBy2_->RegisterButton(), &QPushButton::clicked, this,
                     [this] { framePreparedBy2btnPreparedByContinueClick(); });
    if (auto* verify = framePreparedBy2_->findChild<QPushButton*>("btnVerify"))
        QObject::connect(verify, &QPushButton::clicked, this, [this] { framePreparedBy2btnVerifyClick(); });
    framePreparedBy2_->TermsLabel()->installEventFilter(this);
    framePreparedBy2_->TermsLabel()->setCursor(Qt::PointingHandCursor);
    AddPage(page);
    // The page may be built before or after the databases are open. If they are open it is
    // initialised here; if not, AfterDatabasesInitialized does it. ClientsPage follows the same
    // rule.
    if (FDatabasesInitialized) InitializeRegistrationFrame();
    return TabRegistration_;
}

advisers::TframePreparedBy* TfrmVextaMainForm::framePreparedBy2() {
    // The pattern for parts built on demand: the method without the underscore builds what is
    // missing, while the member with it may still be null. Use the member directly only where the
    // part is known to exist.
    TabRegistration();
    return framePreparedBy2_;
}

void TfrmVextaMainForm::InitializeRegistrationFrame() {
    framePreparedBy2_->SetParentForm(this);
    framePreparedBy2_->SetVextaDataEnity(nullptr);
    framePreparedBy2_->FrameInitializeBeforeShow();
}

TClientsPage* TfrmVextaMainForm::ClientsPage() {
    if (ClientsPage_) return ClientsPage_;
    TClientsPageHost clients;
    clients.ShowLoading = LoadingStep();
    clients.HideLoading = HideLoadingStep();
    clients.HideProgressBar = HideProgressBarStep();
    clients.ShowLogin = [this](std::function<void()> afterSignIn) {
        // The prompt reports with an object the page has no use for, so it is dropped here. An
        // empty afterSignIn is allowed and means that nothing follows the sign-in.
        frameLoginPrompt()->ShowLogin([afterSignIn = std::move(afterSignIn)](QObject*) {
            if (afterSignIn) afterSignIn();
        });
    };
    clients.GoHome = [this] { GoHome(); };
    ClientsPage_ = new TClientsPage(std::move(clients));
    // The same widget under a second name, used for comparison with the stack's current page. It
    // is null until the page is built, so such a comparison fails and the code behind it can rely
    // on ClientsPage_.
    TabClients_ = ClientsPage_;
    AddPage(ClientsPage_);
    if (FDatabasesInitialized) ClientsPage_->AfterDatabasesInitialized();
    return ClientsPage_;
}

QWidget* TfrmVextaMainForm::TabClients() { return ClientsPage(); }

TSavedQuotesPage* TfrmVextaMainForm::SavedQuotesPage() {
    // The saved-quotes list, its status panel and the online tab are built together in one pass.
    // The panel comes first because the page is handed it, and the online tab goes last into a tab
    // the page provides.
    if (SavedQuotesPage_) return SavedQuotesPage_;
    const auto askLoginThenRun = [this](std::function<void()> action) { AskLoginThenRun(std::move(action)); };

    TQuoteStatusHost status;
    status.ShowLoading = LoadingStep();
    status.HideLoading = HideLoadingStep();
    status.AskLoginThenRun = askLoginThenRun;
    frameQuoteStatus1_ = new TframeQuoteStatus(std::move(status));

    TSavedQuotesPageHost saved;
    saved.ShowLoading = LoadingStep();
    saved.HideLoading = HideLoadingStep();
    saved.HideProgressBar = HideProgressBarStep();
    saved.OpenQuote = [this](const std::string& fileName) { OpenQuoteInEditor(fileName); };
    saved.ShowQuoteStatus = [this](const std::string& fileName) {
        frameQuoteStatus1_->InitializeQuoteStatusScreen(fileName);
    };
    saved.FinalizeQuoteStatus = [this] { frameQuoteStatus1_->FinalizeQuoteStatusScreen(); };
    saved.EAppTabEntered = [] { TClientStats::Stats(TKActionType::mtEAppImportTab, 0, 0); };
    // Compares with the titled page around the list, as that is what sits in the stack. Comparing
    // with SavedQuotesPage_ would give false even with the list on show.
    saved.PageActive = [this] { return TabControl2_->currentWidget() == TabLibrary_; };
    SavedQuotesPage_ = new TSavedQuotesPage(std::move(saved));
    SavedQuotesPage_->setObjectName("SavedQuotesPage");
    SavedQuotesPage_->SetStatusPanel(frameQuoteStatus1_);
    // A list handed over before the page existed stays in force.
    if (!FSavedQuotesSet) FSavedQuotes = SavedQuotesPage_;
    QObject::connect(frameQuoteStatus1_->btnDeleteProposal(), &QPushButton::clicked, this,
                     [this] { SavedQuotesPage_->btnDeleteProposalClick(); });
    QObject::connect(frameQuoteStatus1_->btnOpenProposal(), &QPushButton::clicked, this,
                     [this] { SavedQuotesPage_->btnOpenProposalClick(); });

    TEAppOnlineHost eapp;
    eapp.ShowLoading = LoadingStep();
    eapp.HideLoading = HideLoadingStep();
    eapp.HideProgressBar = HideProgressBarStep();
    eapp.AskLoginThenRun = askLoginThenRun;
    eapp.OpenQuote = [this](const std::string& fileName) { SavedQuotesPage_->UpdateProposalDetails(fileName, true); };
    EAppOnlineTab_ = new TEAppOnlineTab(std::move(eapp));
    QWidget* eappTab = SavedQuotesPage_->EAppTab();
    QLayout* eappLayout = eappTab->layout();
    // A widget can hold one layout only, and Qt refuses a second. An existing one is therefore
    // used and a new one made only where there is none.
    if (!eappLayout) {
        eappLayout = new QVBoxLayout(eappTab);
        eappLayout->setContentsMargins(0, 0, 0, 0);
    }
    eappLayout->addWidget(EAppOnlineTab_);

    QToolButton* back = nullptr;
    TabLibrary_ = TitledPage("TabLibrary", "Saved quotes", "LayoutProposalsBack", &back, SavedQuotesPage_);
    // Its captions and check boxes are dark text: the page has a light ground of its own.
    TabLibrary_->setAttribute(Qt::WA_StyledBackground);
    TabLibrary_->setStyleSheet("#TabLibrary { background: #F2F2F2; }");
    QObject::connect(back, &QToolButton::clicked, this, [this] { LayoutProposalsBackClick(); });
    AddPage(TabLibrary_);
    return SavedQuotesPage_;
}

QWidget* TfrmVextaMainForm::TabLibrary() {
    // SavedQuotesPage sets TabLibrary_, the status panel and the online tab in the same pass, so
    // this method and the next two need only make sure it has run.
    SavedQuotesPage();
    return TabLibrary_;
}

TframeQuoteStatus* TfrmVextaMainForm::frameQuoteStatus1() {
    SavedQuotesPage();
    return frameQuoteStatus1_;
}

TEAppOnlineTab* TfrmVextaMainForm::EAppOnlineTab() {
    SavedQuotesPage();
    return EAppOnlineTab_;
}

void TfrmVextaMainForm::SetSavedQuotesList(ISavedQuotesList* list) {
    FSavedQuotes = list;
    // A flag apart from the pointer, so that a null list handed over counts as a choice too and is
    // not replaced when the page is built.
    FSavedQuotesSet = true;
}

QWidget* TfrmVextaMainForm::TabFeedback() {
    if (FeedbackPage_) return FeedbackPage_;
    TFeedbackPageHost feedback;
    feedback.ShowLoading = LoadingStep();
    feedback.HideLoading = HideLoadingStep();
    FeedbackPage_ = new TFeedbackPage(std::move(feedback));
    TabItemFeedback_ = FeedbackPage_;
    AddPage(FeedbackPage_);
    return FeedbackPage_;
}

TInformationPage* TfrmVextaMainForm::InformationPage() {
    if (InformationPage_) return InformationPage_;
    TInformationPageHost information;
    information.ShowLoading = LoadingStep();
    information.HideLoading = HideLoadingStep();
    information.BackClicked = [this] { LayoutBackToRegisterClick(); };
    InformationPage_ = new TInformationPage(std::move(information));
    TabItemInformation_ = InformationPage_;
    AddPage(InformationPage_);
    return InformationPage_;
}

QWidget* TfrmVextaMainForm::TabInformation() { return InformationPage(); }

TTechSupportPopup* TfrmVextaMainForm::PopupContactUs() {
    if (PopupContactUs_) return PopupContactUs_;
    TTechSupportPopupHost support;
    // Disabling a widget disables its children. The popup is made a child of the window, not of
    // RectangleMaster_, and so stays usable while the page area beneath is off. The other overlays
    // rest on the same arrangement.
    support.Opened = [this] { RectangleMaster_->setEnabled(false); };
    support.Closed = [this] {
        RectangleMaster_->setEnabled(true);
        // Back to the button of the menu it was opened from.
        FSideMenu.FocusMenuButton();
    };
    PopupContactUs_ = new TTechSupportPopup(std::move(support), this);
    return PopupContactUs_;
}

TConfigCallout* TfrmVextaMainForm::CalloutPanelConfig() {
    if (CalloutPanelConfig_) return CalloutPanelConfig_;
    CalloutPanelConfig_ = new TConfigCallout(this);
    CalloutPanelConfig_->hide();
    TConfigCalloutHost config;
    // Opening and Closed have to come in pairs: the first dims and disables the page area, and
    // only the second undoes it. The caption and the version text are written again on closing
    // because both carry the country code.
    config.Opening = [this] { DimPageArea(); };
    config.Closed = [this] {
        RestorePageArea();
        ShowCaptionAndVersion();
        FSideMenu.FocusMenuButton();
    };
    config.ConfigurationReloaded = [this] { SetConfigurationSectionText(); };
    config.ShowPasswordPrompt = [this](std::function<void()> onCorrect) {
        framePasswordPrompt()->ShowPassword([onCorrect = std::move(onCorrect)](QObject*) {
            if (onCorrect) onCorrect();
        });
    };
    CalloutPanelConfig_->SetHost(std::move(config));
    return CalloutPanelConfig_;
}

advisers::TframeLoginPrompt* TfrmVextaMainForm::frameLoginPrompt() {
    if (frameLoginPrompt_) return frameLoginPrompt_;
    frameLoginPrompt_ = new advisers::TframeLoginPrompt(this);
    frameLoginPrompt_->setObjectName("frameLoginPrompt");
    frameLoginPrompt_->hide();
    frameLoginPrompt_->InitializeLoginPrompt(
        LoadingStep(), HideLoadingStep(), [this] { ShowLoginScreen(); }, [this] { HideLoginScreen(); });
    return frameLoginPrompt_;
}

TSideMenu* TfrmVextaMainForm::CalloutPanelMainMenu() {
    if (CalloutPanelMainMenu_) return CalloutPanelMainMenu_;
    CalloutPanelMainMenu_ = new TSideMenu(this);
    CalloutPanelMainMenu_->hide();
    // The two import labels have handlers of their own; the others share lblHomeClick, which is
    // given the label that was clicked and can tell them apart by it. A label added to the menu
    // therefore goes to lblHomeClick unless it is named here.
    for (TMenuLabel* label : CalloutPanelMainMenu_->Labels()) {
        const QString name = label->objectName();
        if (name == "lblBulkImport")
            label->OnClick = [this](TMenuLabel*) { lblBulkImportClick(); };
        else if (name == "lblImportVextaCRM")
            label->OnClick = [this](TMenuLabel*) { lblImportVextaCRMClick(); };
        else
            label->OnClick = [this](TMenuLabel* l) { lblHomeClick(l); };
    }
    QObject::connect(CalloutPanelMainMenu_->LayoutMainMenuClose(), &QToolButton::clicked, this,
                     [this] { LayoutMainMenuCloseClick(); });
    CalloutPanelMainMenu_->InitializeMenuLabelPositions();
    CalloutPanelMainMenu_->Label("lblImportVextaCRM")->hide();
    CalloutPanelMainMenu_->Label("lblBulkImport")->hide();
    CalloutPanelMainMenu_->Label("lblImportQuote")->show();
    CalloutPanelMainMenu_->UpdateMenuLabelOrder();
    controls::TFMXFontChanger::SetDefaultFont(CalloutPanelMainMenu_);
    // The menu may be built long after the last resize, so it is fitted to the window's height
    // here. The pointer must be set by now, since PlaceSideMenu returns at once on null.
    PlaceSideMenu();
    return CalloutPanelMainMenu_;
}

overlays::TframeMessage* TfrmVextaMainForm::frameMessage() {
    if (frameMessage_) return frameMessage_;
    frameMessage_ = new overlays::TframeMessage(this);
    frameMessage_->hide();
    frameMessage_->InitializeCustomMessage(
        LoadingStep(),
        HideLoadingStep(),
        [this] {
            DimPageArea();
            // Sized at each showing, because the frame may have been made after the window last
            // changed its size. Raising it puts it above the page area and whichever overlay was
            // on top.
            frameMessage_->setGeometry(rect());
            frameMessage_->show();
            frameMessage_->raise();
        },
        [this] {
            RestorePageArea();
            frameMessage_->hide();
        });
    return frameMessage_;
}

overlays::TframePasswordPrompt* TfrmVextaMainForm::framePasswordPrompt() {
    if (framePasswordPrompt_) return framePasswordPrompt_;
    framePasswordPrompt_ = new overlays::TframePasswordPrompt(this);
    framePasswordPrompt_->setObjectName("framePasswordPrompt");
    framePasswordPrompt_->hide();
    framePasswordPrompt_->InitializePasswordPrompt(
        LoadingStep(), HideLoadingStep(),
        [this] {
            // Over the dimmed window, with the typing going into the password at once.
            DimPageArea();
            framePasswordPrompt_->setGeometry(rect());
            framePasswordPrompt_->show();
            framePasswordPrompt_->raise();
            framePasswordPrompt_->edtLoginPassword()->setFocus(Qt::OtherFocusReason);
        },
        [this] {
            // Whether the callout comes back or not, the page area is not left disabled.
            framePasswordPrompt_->hide();
            RestorePageArea();
        },
        "extra configuration options");
    return framePasswordPrompt_;
}

void TfrmVextaMainForm::PlaceOverlays() {
    // The overlays belong to no layout, so nothing else makes them follow the window. Those not
    // built yet are skipped here and take their place when they are built or shown.
    ImageHomeBackground_->setGeometry(rect());
    RectangleMaster_->setGeometry(rect());
    frameBusyFrame_->setGeometry(rect());
    if (frameMessage_) frameMessage_->setGeometry(rect());
    FRegistration.PlaceLoginPanel();
    if (framePasswordPrompt_) framePasswordPrompt_->setGeometry(rect());
    PlaceSideMenu();
    PlaceConfigCallout();
}

void TfrmVextaMainForm::PlaceSideMenu() {
    if (!CalloutPanelMainMenu_) return;
    CalloutPanelMainMenu_->setGeometry(0, 0, CalloutPanelMainMenu_->width(), height());
}

// Also true when no start-up thread has been started, so it does not mean that the databases are
// open; FDatabasesInitialized tells that.
bool TfrmVextaMainForm::StartUpThreadDone() const { return !FStartUp || FStartUp->Done; }

void TfrmVextaMainForm::ShowLoading(const std::string& Msg, bool DisableAll, bool ShowWaitAnimation, bool Show) {
    // With Show false the overlay is left as it is and only the state of the page area changes.
    if (Show) {
        frameBusyFrame_->setGeometry(rect());
        frameBusyFrame_->show();
        frameBusyFrame_->ShowLoadingScreen(Msg.empty() ? std::string(kLoadingPleaseWait) : Msg, DisableAll,
                                           ShowWaitAnimation);
        frameBusyFrame_->raise();
    }
    // Noted before the page area is disabled, since disabling takes the keyboard from the control.
    // A second call made while the area is already off finds no focus there and keeps the control
    // noted by the first.
    if (QWidget* f = focusWidget(); DisableAll && f && RectangleMaster_->isAncestorOf(f)) focusBeforeBusy_ = f;
    // Works in both directions: a call with DisableAll false switches the page area on, even if an
    // earlier call had switched it off.
    RectangleMaster_->setEnabled(!DisableAll);
}

TShowLoadingScreen TfrmVextaMainForm::LoadingStep() {
    return [this](const std::string& msg, bool disableAll, bool animation, bool show) {
        ShowLoading(msg, disableAll, animation, show);
    };
}

THideLoadingScreen TfrmVextaMainForm::HideLoadingStep() {
    return [this] { HideLoading(); };
}

std::function<void()> TfrmVextaMainForm::HideProgressBarStep() {
    return [this] { frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->hide(); };
}

void TfrmVextaMainForm::HideLoading() {
    // Calls are not counted: one HideLoading ends the busy state however many ShowLoading calls
    // came before it.
    frameBusyFrame_->HideLoadingScreen();
    frameBusyFrame_->hide();
    frameBusyFrame_->lower();
    // Comes before the focus is given back, because a disabled control cannot take it.
    RectangleMaster_->setEnabled(true);
    // The disabled pages dropped the keyboard (the editor's time included); it goes back
    // unless something took it since.
    if (QWidget* f = focusBeforeBusy_.data(); f && !focusWidget() && controls::TakesKeyboard(f))
        f->setFocus(Qt::OtherFocusReason);
    // Forgotten even when it was not used, so that a later busy spell does not send the keyboard
    // to a control from this one.
    focusBeforeBusy_.clear();
}

void TfrmVextaMainForm::ShowError(const std::string& msg) {
    LogMessage(msg);
    vx::ShowMessage(msg);
}

void TfrmVextaMainForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events come again after the window has been hidden; the start-up work must run for the
    // first one only.
    if (!bShowing) FormShow();
}

void TfrmVextaMainForm::FormShow() {
    bShowing = true;
    PlaceOverlays();
    // Follows PlaceOverlays because the choice of picture and its rectangle depend on the size
    // RectangleMaster_ has just been given.
    LayoutBackground();
    ShowLoading(kInitializingApplication, true, false, true);
    RectangleMaster_->setEnabled(false);
    const bool supported =
        FEnvironment.OperatingSystemSupported ? FEnvironment.OperatingSystemSupported() : IsOperatingSystemSupported();
    // On an unsupported system the method ends inside this branch: the start-up thread, the
    // version check, the beta-user list and the internet detection are not begun. The answer can
    // come from the environment handed to the constructor, which goes before the built-in check.
    if (!supported) {
        MessageDlg(kOSNotSupported, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0,
                   [this](int result) { OnCloseApp(result); });
        RectangleMaster_->setEnabled(false);
        LayoutMainHamburgerMenu_->setEnabled(false);
        close();
        return;
    }
    // Waits for the first paint, so the busy overlay is on the screen before the databases are
    // started.
    TDelayedExecution::Execute(this, &TfrmVextaMainForm::TimerInitializeDatabasesTimer, TDelayedExecution::AfterPaint);
    AppVer->DownloadINIandParse();
    if (BetaUserListDownload) BetaUserListDownload->DownloadBetaUserList();
    // The detection may report after the label has been destroyed; the guarded pointer is null by
    // then and the report is dropped.
    QPointer<QLabel> noInternet = lblNoInternet_;
    TCheckInternet::StartInternetDetection([noInternet](TInternetConnectionType status) {
        if (noInternet) noInternet->setVisible(status != TInternetConnectionType::dtConnected);
    });
}

void TfrmVextaMainForm::TimerInitializeDatabasesTimer() {
    if (FStartUp) return;  // one start-up thread per run
    frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->setValue(0);
    FStartUp = std::make_shared<TStartUpLink>();
    // Set before the thread starts, so that its first report finds the window.
    FStartUp->Form = this;
    // The thread holds its own share of the link and no pointer to the window, which lets it be
    // detached: whichever of the two ends later still has a valid link to look at.
    std::thread([link = FStartUp] { TStartUpLink::Run(link); }).detach();
}

void TfrmVextaMainForm::StartUpFailed(const std::string& text) {
    LogMessage(text);
    std::fprintf(stderr, "Vextor: %s\n", text.c_str());
    FExitCode = 1;
    HideLoading();
    // The program ends once the message is answered. CloseNow sets bCloseNow first, so closeEvent
    // lets the window go without its question. Exit code 1 then goes to the environment's
    // EndProgram if there is one, and otherwise to the application's event loop.
    MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, [this](int) {
        CloseNow();
        if (FEnvironment.EndProgram)
            FEnvironment.EndProgram(FExitCode);
        else
            QCoreApplication::exit(FExitCode);
    });
}

// Taken by value and moved from, so the window becomes the owner of both database engines and its
// destructor frees them. When StartUpStopped is set, Run goes no further, and
// AfterDatabasesInitialized is not reached from there.
void TfrmVextaMainForm::TakeDeployResult(TDeployResult result) {
    DBEngineAPP = std::move(result.DBEngineAPP);
    DBEngineDERozi = std::move(result.DBEngineDERozi);
    sDERoziVersion = result.sDERoziVersion;
    FDecompressionMax = result.DecompressionMax;
    FStartUpStopped = result.StartUpStopped;
}

void TfrmVextaMainForm::ShowUnpackProgress(double percent) {
    QProgressBar* bar = frameBusyFrame_->TMSFMXProgressBarLoadingScreen();
    bar->show();
    // The cast drops the fraction: 42.9 shows as 42, and 100 appears only when the full value is
    // reported.
    bar->setValue(static_cast<int>(percent));
}

void TfrmVextaMainForm::CRMConvertStatus(const std::string& Msg, bool Err, bool Done) {
    // An error is looked at first, so a report with both Err and Done set does not pass for a
    // finished start-up. A report with neither is a progress text for the busy overlay.
    if (Err) {
        HideLoading();
        MessageDlg(Msg, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    } else if (Done) {
        AfterDatabasesInitialized();
    } else {
        ShowLoading(Msg, true, true, true);
    }
}

void TfrmVextaMainForm::AfterDatabasesInitialized() {
    // Only pages that already exist are initialised. Asking through the accessors would build them
    // here and undo the gain of building them late.
    if (framePreparedBy2_) InitializeRegistrationFrame();
    if (ClientsPage_) ClientsPage_->AfterDatabasesInitialized();
    if (!sDERoziVersion.empty())
        lblVersion_->setText(
            QString::fromStdString(VersionLabelText(FDisplayAppVersion, CountryCodeText(), sDERoziVersion)));
    // From here on a page initialises itself as it is built; before this point that was left to
    // the lines above.
    FDatabasesInitialized = true;
    HideLoading();
    // This method runs within a step the start-up thread is waiting for. Putting the check off by
    // 1 ms lets the step end and the thread finish before a message may open.
    TDelayedExecution::Execute(this, &TfrmVextaMainForm::TimerVerifyRegistrationTimer, 1);
    RectangleMaster_->setEnabled(true);
}

bool TfrmVextaMainForm::IsRegistrationRequired() const {
    // A code made up of blanks counts as none. It is read afresh on each call, so a registration
    // made meanwhile takes effect at once.
    return Trim(advisers::TRegistrationHelper::GetDefaultRegisteredUserCode()).empty();
}

void TfrmVextaMainForm::TimerVerifyRegistrationTimer() {
    QWidget* menuPicture = LayoutMainHamburgerMenu_->findChild<QWidget*>("ImageMainMenu");
    // Without a registered adviser the check stops in this branch: the menu is out of reach, no
    // statistics are sent, and answering the message leads to the registration page 10 ms later.
    if (IsRegistrationRequired()) {
        SetOpacity(menuPicture, 0);
        LayoutMainHamburgerMenu_->setEnabled(false);
        MessageDlg(kMustRegister, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, [this](int) {
            TDelayedExecution::Execute(this, &TfrmVextaMainForm::TimerRegistrationFormTimer, 10);
        });
        return;
    }
    // The registration page, chosen again from the menu, keeps the menu button off
    // however soon after the choice this check comes.
    const bool reregistering = TabRegistration_ && TabControl2_->currentWidget() == TabRegistration_;
    SetOpacity(menuPicture, 1);
    LayoutMainHamburgerMenu_->setEnabled(!reregistering);
    SetConfigurationSectionText();
    TClientStats::StatsConfig(FAppVersion, sDERoziVersion,
                              Trim(advisers::TRegistrationHelper::GetDefaultRegisteredUserCode()),
                              advisers::TRegistrationHelper::GetDefaultRegisteredHouseCode());
    CalloutPanelMainMenu()->Label("lblImportQuote")->show();
    // The member is used directly from here because the line above has built the menu. The labels
    // are put in order last, after CheckForVextaImportOption.
    CalloutPanelMainMenu_->Label("lblBulkImport")->hide();
    QuoteImport_->CheckForVextaImportOption();
    CalloutPanelMainMenu_->UpdateMenuLabelOrder();
}

void TfrmVextaMainForm::TimerRegistrationFormTimer() {
    // The registration page: the default adviser's profile to fill in.
    LayoutMainHamburgerMenu_->setEnabled(false);
    // A compulsory registration hides the menu symbol altogether. An adviser who is already
    // registered still sees it, in the duller colour its style gives a disabled button.
    SetOpacity(LayoutMainHamburgerMenu_->findChild<QWidget*>("ImageMainMenu"), IsRegistrationRequired() ? 0 : 1);
    framePreparedBy2()->SetFormType(advisers::TPreparedByFormType::frmRegistration);
    framePreparedBy2_->FrameInitializeAfterShow();
    ChangePage(TabRegistration());
    TDelayedExecution::Execute(this, std::function<void()>([this] { framePreparedBy2_->TimerLoadDefaultUserTimer(); }),
                               50);
}

// The window may stay where it is: ChangePage refuses while the Clients page cannot be left, and
// that answer is not passed on.
void TfrmVextaMainForm::GoHome() { ChangePage(TabHome_); }

void TfrmVextaMainForm::LayoutBackground() {
    const double areaWidth = RectangleMaster_->width();
    const std::string name = BackgroundPictureFor(areaWidth);
    const std::string path = (std::filesystem::path(Folders().sSourcePath) / name).string();
    std::error_code ec;
    // With the error code this test does not throw; a path that cannot be examined counts as
    // missing. The method still goes on to set the rectangle, so a picture loaded earlier stays in
    // use.
    if (!std::filesystem::is_regular_file(path, ec)) {
        LogMessage("Background file CANNOT be found: " + path);
    } else if (name != FBackgroundFile) {
        QPixmap picture;
        QSize source;
        if (LoadPicture(path, size(), picture, source)) {
            FBackground = std::move(picture);
            FBackgroundSource = source;
            FBackgroundFor = size();
            // Recorded only after a successful read. After a failure the name still differs, so
            // the next layout tries the file again.
            FBackgroundFile = name;
        } else {
            LogMessage("Background file CANNOT be read: " + path);
        }
    } else if (FBackgroundFor != size() && !FBackgroundRescaling) {
        // While the window is being resized the kept picture is stretched; it is read
        // again for the new size once the resizing has paused.
        FBackgroundRescaling = true;
        // The flag lets one rescale be pending at a time. With resizes at 0, 60 and 120 ms the
        // first schedules it and the others only stretch the picture; when it runs, it reads the
        // file for the size the window has by then.
        TDelayedExecution::Execute(this, &TfrmVextaMainForm::RescaleBackground, kBackgroundRescaleDelayMs);
    }
    const TPictureRect cover = BackgroundCoverRect(width(), height(), RectangleMaster_->width(),
                                                   RectangleMaster_->height(), FBackgroundSource.width(),
                                                   FBackgroundSource.height());
    static_cast<TBackgroundView*>(ImageHomeBackground_)->SetPicture(&FBackground, cover);
}

void TfrmVextaMainForm::RescaleBackground() {
    // Cleared before anything else, so that every way out of this method leaves the next resize
    // free to schedule again.
    FBackgroundRescaling = false;
    if (FBackgroundFile.empty() || FBackgroundFor == size()) return;
    const std::string path = (std::filesystem::path(Folders().sSourcePath) / FBackgroundFile).string();
    QPixmap picture;
    QSize source;
    if (LoadPicture(path, size(), picture, source)) {
        FBackground = std::move(picture);
        FBackgroundSource = source;
    } else {
        LogMessage("Background file CANNOT be read: " + path);
    }
    // Not asked again for this size when the file went: the stretched picture stays.
    FBackgroundFor = size();
    // With FBackgroundFor now equal to the window's size, this call works out the rectangle and
    // schedules nothing. If an unreadable file left the two unequal, it would bring this method
    // back again and again, 150 ms apart.
    LayoutBackground();
}

void TfrmVextaMainForm::closeEvent(QCloseEvent* e) {
    // Refused by default, because the questions below are answered later, in a callback. The
    // callback that agrees sets bCloseNow and calls close() again, and that second event is the
    // one accepted.
    e->ignore();
    if (frameMessage_) frameMessage_->hide();
    if (bCloseNow) {
        e->accept();
        // FormClose.
        if (TCheckInternet::IsInternetDetectionRunning()) TCheckInternet::WaitForInternetDetectionToFinish();
        return;
    }
    // The two questions treat No differently. OnUpdateApp takes it as leave to close without the
    // update, whereas OnCloseApp takes it as a wish to stay.
    if (FNewVersionAvailable)
        MessageDlg(kUpdateQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                   TMsgDlgBtn::mbNo, 0, [this](int result) { OnUpdateApp(result); });
    else
        MessageDlg(kCloseQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                   TMsgDlgBtn::mbNo, 0, [this](int result) { OnCloseApp(result); });
}

void TfrmVextaMainForm::OnCloseApp(int ModalResult) {
    // An answer other than Yes or OK leaves the window open and untouched.
    if (ModalResult != mrYes && ModalResult != mrOk) return;
    bCloseNow = true;
    ShowLoading(kShuttingDown, true, false, true);
    // The close is put off until the shutting-down text has been painted, since closing may have
    // to wait for the internet detection. bCloseNow is already set, so no second question comes
    // up.
    TDelayedExecution::Execute(this, std::function<void()>([this] { close(); }), TDelayedExecution::AfterPaint);
}

bool TfrmVextaMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Only the ready update makes the label clickable.
    if (watched == lblNewVersionAvailable_ && event->type() == QEvent::MouseButtonRelease && FNewVersionAvailable) {
        lblNewVersionAvailableClick();
        return true;
    }
    // The frame is tested first because it is null until the registration page has been built, and
    // events of the update label pass through here from the start.
    if (framePreparedBy2_ && watched == framePreparedBy2_->TermsLabel()) {
        // The link opens from the keyboard as from the mouse.
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (event->type() == QEvent::MouseButtonRelease ||
            (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space))) {
            framePreparedBy2lblTandCViewClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmVextaMainForm::CloseNow() {
    bCloseNow = true;
    close();
}

// Escape acts on its press, and only on a press no control took for itself: a drop-down
// list or a dialog that Escape closes keeps it, and its release, which reaches the window
// afterwards (or stops in a text field), does nothing.
void TfrmVextaMainForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    // A held key repeats its press. Without this, one long press would close the menu and then go
    // straight on to leave the page or ask about closing the program.
    if (e->isAutoRepeat()) return;
    // One press undoes one layer, from the top down: the login prompt, then the menu or callout,
    // then the page. On the home page it asks whether to close the program.
    if (frameLoginPrompt_ && !frameLoginPrompt_->isHidden()) {
        HideLoginScreen();
        return;
    }
    // Noted before CloseMenuAndCallout, which changes the very state being asked about. Without it
    // the press would go on to leave the page as well.
    const bool menuOrCallout = FSideMenu.MainMenuShown() || (CalloutPanelConfig_ && !CalloutPanelConfig_->isHidden());
    FSideMenu.CloseMenuAndCallout();
    if (menuOrCallout) return;
    if (TabControl2_->currentWidget() == TabHome_) {
        if (frameMessage_) frameMessage_->hide();
        MessageDlg(kCloseQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                   TMsgDlgBtn::mbNo, 0, [this](int result) { OnCloseApp(result); });
        return;
    }
    // While registration is still required, Escape leads nowhere from here, so it cannot be used
    // to get round the registration page.
    if (!IsRegistrationRequired()) {
        SetOpacity(LayoutMainHamburgerMenu_->findChild<QWidget*>("ImageMainMenu"), 1);
        LayoutMainHamburgerMenu_->setEnabled(true);
        // The member is used without its accessor: with TabLibrary_ on show, the panel was built
        // along with it.
        if (TabControl2_->currentWidget() == TabLibrary_) frameQuoteStatus1_->FinalizeQuoteStatusScreen();
        GoHome();
    }
}

void TfrmVextaMainForm::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) e->accept();
    else QWidget::keyReleaseEvent(e);
}

void TfrmVextaMainForm::mousePressEvent(QMouseEvent* e) {
    // A press beside the side menu closes it, as its close button does.
    if ((!frameLoginPrompt_ || frameLoginPrompt_->isHidden()) &&
        (RectangleMaster_->isEnabled() || FSideMenu.MainMenuShown() ||
         (CalloutPanelConfig_ && !CalloutPanelConfig_->isHidden())))
        FSideMenu.CloseMenuAndCallout();
    QWidget::mousePressEvent(e);
}

void TfrmVextaMainForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceOverlays();
    if (QScreen* s = screen()) {
        const Qt::ScreenOrientation o = s->orientation();
        if (o == Qt::PortraitOrientation || o == Qt::InvertedPortraitOrientation)
            MessageDlg(kPortraitMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    }
    // Before the first showing this is left to FormShow, which lays the background out once the
    // overlays are in place.
    if (bShowing) LayoutBackground();
}

// ---- The page area under the menu and the callouts ----

void TfrmVextaMainForm::SetPageAreaOpacity(double opacity) {
    // The background is a sibling of the page area and not inside it, so each needs its own
    // opacity for the two to dim together.
    SetOpacity(RectangleMaster_, opacity);
    SetOpacity(ImageHomeBackground_, opacity);
}

void TfrmVextaMainForm::DimPageArea() {
    SetPageAreaOpacity(0.6);
    RectangleMaster_->setEnabled(false);
}

void TfrmVextaMainForm::RestorePageArea() {
    RectangleMaster_->setEnabled(true);
    SetPageAreaOpacity(1);
}

void TfrmVextaMainForm::PlaceConfigCallout() {
    if (!CalloutPanelConfig_) return;
    // The size is settled first because the centring uses it. In a window 1280 wide a callout 400
    // wide goes to (1280 - 400) / 2 = 440; one wider than the window would get a negative place
    // and is held at 0.
    CalloutPanelConfig_->adjustSize();
    CalloutPanelConfig_->move(std::max(0, (width() - CalloutPanelConfig_->width()) / 2), kTopBarHeight + 24);
}

void TfrmVextaMainForm::ShowCaptionAndVersion() {
    setWindowTitle(QString::fromStdString(MainWindowCaption(FDisplayAppVersion, CountryCodeText())));
    lblVersion_->setText(
        QString::fromStdString(VersionLabelText(FDisplayAppVersion, CountryCodeText(), sDERoziVersion)));
}

// ---- Pages ----

bool TfrmVextaMainForm::ChangePage(QWidget* page) {
    // Turning to the page already on show counts as success but skips TabControl2Change, so
    // nothing is set up twice. On false the old page stays, and a caller must give up what it
    // meant to do on the new one.
    if (TabControl2_->currentWidget() == page) return true;
    // Unsaved client details must save before the Clients page may be left.
    if (TabControl2_->currentWidget() == TabClients_ && !ClientsPage_->MayLeave()) return false;
    TabControl2_->setCurrentWidget(page);
    TabControl2Change();
    return true;
}

void TfrmVextaMainForm::TabControl2Change() {
    QWidget* page = TabControl2_->currentWidget();
    if (FSavedTopBarHeight > 0) LayoutTop_->setFixedHeight(FSavedTopBarHeight);
    if (InformationPage_ && page != TabItemInformation_) InformationPage_->ClearDocument();
    const bool barSqueezed = page == TabItemInformation_ || page == TabClients_ || page == TabLibrary_;
    if (barSqueezed) LayoutTop_->setFixedHeight(0);
    // The bar's controls squeezed out of sight take no focus until the bar shows again.
    for (QWidget* w : LayoutTop_->findChildren<QWidget*>()) {
        // The stored property marks a control as already silenced. Going from home to Clients
        // stores its focus policy; going on from Clients to saved quotes finds the mark and leaves
        // it, as storing again would record NoFocus as the original. Back home the policy is
        // restored, and the empty value removes the mark.
        const QVariant kept = w->property("vxBarFocusPolicy");
        if (barSqueezed && !kept.isValid() && w->focusPolicy() != Qt::NoFocus) {
            w->setProperty("vxBarFocusPolicy", static_cast<int>(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
            if (w->hasFocus()) w->clearFocus();
        } else if (!barSqueezed && kept.isValid()) {
            w->setFocusPolicy(static_cast<Qt::FocusPolicy>(kept.toInt()));
            w->setProperty("vxBarFocusPolicy", QVariant());
        }
    }
    // Back home every circle is as it was, even one a pointer seemed to be over as the
    // page came back.
    if (page == TabHome_) HomePage_->RestoreCircles();
    if (page == TabClients_) ClientsPage_->PageShown();
    if (page == TabLibrary_) {
        SavedQuotesPage_->PageShown();
        EAppOnlineTab_->PageShown();
        EAppOnlineTab_->rctBrokerDetails()->hide();
    }
    // The control that led here (a back button, a label of the page left) is hidden now.
    FSideMenu.KeyboardAfterAction(nullptr);
}

void TfrmVextaMainForm::ImageSubItemsGoBackClick() {
    if (TabControl2_->currentWidget() == TabLibrary_) SavedQuotesPage_->ClearLists();
    GoHome();
    RectangleMaster_->setEnabled(true);
}

void TfrmVextaMainForm::LayoutProposalsBackClick() {
    frameQuoteStatus1()->FinalizeQuoteStatusScreen();
    GoHome();
}

void TfrmVextaMainForm::LayoutBackToRegisterClick() {
    if (bReturnToRegistration) {
        // Good for one return only: it is cleared on use, so the next press of the back button
        // goes home.
        bReturnToRegistration = false;
        ChangePage(TabRegistration());
        return;
    }
    GoHome();
}

void TfrmVextaMainForm::OpenClients() {
    HomePage_->RestoreCircle(HomePage_->CircleClients());
    FSideMenu.CloseSideMenu();
    frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->hide();
    // Opened again from its own page: unsaved details are not swept away by the reload,
    // nor typed entries without a word.
    if (TabControl2_->currentWidget() == TabClients_ &&
        (ClientsPage_->HasUnsavedDetails() || !ClientsPage_->MayDropTypedDetails())) {
        // Nothing above puts the overlay up, but the caller may have done so. A refusal has to
        // take it down, or the adviser would be left in front of a disabled page.
        HideLoading();
        return;
    }
    if (!ChangePage(TabClients())) {
        HideLoading();
        return;
    }
    TClientStats::Stats(TKActionType::mtHomeClient, 0, 0);
    ClientsPage_->TimerShowCRMTimer();
}

void TfrmVextaMainForm::StartNewQuote() {
    HomePage_->RestoreCircle(HomePage_->CircleGetANewQuote());
    FSideMenu.CloseSideMenu();
    // Nothing is saved or dropped here: the adviser is told about the unsaved details and stays on
    // the page.
    if (TabControl2_->currentWidget() == TabClients_ && ClientsPage_->HasUnsavedDetails()) {
        HideLoading();
        MessageDlg(kUnsavedClientDetails, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    FQuoteFileName.clear();
    frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->hide();
    ShowLoading(kCreatingQuote, true, false, true);
    TClientStats::Stats(TKActionType::mtHomeNew, 0, 0);
    TDelayedExecution::Execute(this, &TfrmVextaMainForm::TimerInitializeQuoteBuilderTimer, TDelayedExecution::AfterPaint);
}

void TfrmVextaMainForm::OpenSavedQuotes() {
    HomePage_->RestoreCircle(HomePage_->CircleSavedQuotes());
    FSideMenu.CloseSideMenu();
    if (!ChangePage(TabLibrary())) {
        HideLoading();
        return;
    }
    ShowLoading(kLoadingQuote, true, false, true);
    TClientStats::Stats(TKActionType::mtHomeOpen, 0, 0);
    // The page is changed first and its list loaded after the next paint, so the adviser sees the
    // page with its loading text while the quotes are read.
    TDelayedExecution::Execute(this, &TfrmVextaMainForm::TimerLoadProposalsTimer, TDelayedExecution::AfterPaint);
}

void TfrmVextaMainForm::TimerLoadProposalsTimer() { SavedQuotesPage()->TimerLoadProposalsTimer(); }

// ---- The older product's import programs ----

void TfrmVextaMainForm::lblBulkImportClick() {
    if (TVextaHelper::IsVextaRunning()) {
        MessageDlg(kVextaRunningQuotes, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    std::string error;
    const int country = TConfigReader::GetCountry();
    // An empty CompanionFolder leaves it to the helper where to look for the import program; a
    // folder given in the environment is used in its place. On failure the helper's reason is
    // added to the message.
    const bool ok = FEnvironment.CompanionFolder.empty()
                        ? TVextaHelper::RunBulkImport(country, error)
                        : TVextaHelper::RunBulkImportFrom(FEnvironment.CompanionFolder, country, error);
    if (!ok) MessageDlg(kBulkImportFailed + error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

void TfrmVextaMainForm::lblImportVextaCRMClick() {
    if (TVextaHelper::IsVextaRunning()) {
        MessageDlg(kVextaRunningUsers, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    if (!ImportVextaClients(FEnvironment.CompanionFolder)) ShowError(kCRMNotMounted);
    // Reloaded after a failed import as well. The accessor builds the Clients page if it has not
    // been opened yet, but does not turn to it.
    ClientsPage()->ReloadClientList();
}

}  // namespace vx::mainwindow
