/*
 * Runs the sign-in panel: it takes a user name and password, checks them on a worker thread and
 * then runs the action that was waiting for the sign-in. A host hands in its show and hide hooks
 * first; ShowLogin then stores the waiting callback and brings the panel up. A click, or Enter or
 * Tab in the password box, starts the worker, which posts its result to the main thread, where
 * SignInAnswered settles the session credentials. Success runs the stored callback, while failure
 * shows the panel again with that callback kept for the retry. The widgets are touched on the main
 * thread only.
 */
#include "app/advisers/window/loginprompt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <exception>

#include <ui_loginprompt.h>

#include "app/controls/window/accessibility.h"
#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "services/eapplogin.h"
#include "services/sessioncredentials.h"

namespace vx::advisers {

namespace {

constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kContinuationDelayMs = 150;

// Qt's key codes in the form the handlers take (Enter 13, Tab 9); 0 for other keys.
int LegacyKeyCode(const QKeyEvent* e) {
    // Shift+Tab arrives as Qt::Key_Backtab, so it yields 0 and still steps back through the fields
    // as usual.
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyEnter;
        case Qt::Key_Tab:
            return kKeyTab;
        default:
            return 0;
    }
}

// The reveal button's picture: an eye in the program's dark grey.
QPixmap EyePicture() {
    QPixmap pm(33, 33);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x66, 0x66, 0x66), 2);
    p.setPen(pen);
    QPainterPath eye;
    // Both curves run from x 4 to 29 and bend halfway to their control points: the lids peak at y
    // 10.25 and 22.75, which leaves room for the pupil, 12.5 to 20.5.
    eye.moveTo(4, 16.5);
    eye.quadTo(16.5, 4, 29, 16.5);
    eye.quadTo(16.5, 29, 4, 16.5);
    p.drawPath(eye);
    p.setBrush(QColor(0x66, 0x66, 0x66));
    p.drawEllipse(QPointF(16.5, 16.5), 4, 4);
    return pm;
}

// The close icon: a thin cross.
QPixmap CrossPicture() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 2));
    p.drawLine(QPointF(10, 10), QPointF(22, 22));
    p.drawLine(QPointF(22, 10), QPointF(10, 22));
    return pm;
}

}  // namespace

TframeLoginPrompt::TframeLoginPrompt(QWidget* parent) : QFrame(parent) {
    // Must come before BuildForm: the style sheet there selects the panel by this name, which
    // keeps the border off the child widgets.
    setObjectName("frameLoginPrompt");
    BuildForm();
    LogMessage("TframeLoginPrompt.Create");
}

TframeLoginPrompt::~TframeLoginPrompt() {
    // A std::thread destroyed while joinable ends the program, so closing waits here for a running
    // sign-in call. Its answer, if still queued, finds the QPointer null and is dropped.
    JoinWorker();
    LogMessage("TframeLoginPrompt.Destroy");
}

void TframeLoginPrompt::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

void TframeLoginPrompt::BuildForm() {
    form_ = std::make_unique<Ui::TframeLoginPromptForm>();
    form_->setupUi(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // A white panel with a grey edge, laid over the dimmed window.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#frameLoginPrompt { background: white; border: 1px solid #CCCCCC; border-radius: 6px; }");

    caption_ = form_->lblLoginCaption;
    QFont captionFont("Arial");
    captionFont.setPixelSize(18);
    caption_->setFont(captionFont);

    LayoutCloseLogin = form_->LayoutCloseLogin;
    LayoutCloseLogin->setIcon(QIcon(CrossPicture()));
    connect(LayoutCloseLogin, &QToolButton::clicked, this, [this] { LayoutCloseLoginClick(LayoutCloseLogin); });
    RectangleLoginLineBottom = form_->RectangleLoginLineBottom;

    edtLoginUserName = form_->edtLoginUserName;
    edtLoginPassword = form_->edtLoginPassword;
    edtLoginUserName->installEventFilter(this);
    edtLoginPassword->installEventFilter(this);

    Image1 = form_->Image1;
    Image1->setPixmap(EyePicture());
    // The picture is a label without press and release signals, so eventFilter turns its mouse
    // events into the reveal handlers.
    Image1->installEventFilter(this);
    controls::NameAsButton(Image1, "Show the password");
    BlurEffect1 = new QGraphicsBlurEffect(Image1);
    BlurEffect1->setObjectName("BlurEffect1");
    BlurEffect1->setBlurRadius(3);
    BlurEffect1->setEnabled(false);
    Image1->setGraphicsEffect(BlurEffect1);

    btnLoginButton = form_->btnLoginButton;
    connect(btnLoginButton, &QPushButton::clicked, this, [this] { btnLoginButtonClick(btnLoginButton); });
}

// Call before ShowLogin: without the hooks a callback is stored but no panel appears. Each hook is
// tested before use, so an empty one is skipped.
void TframeLoginPrompt::InitializeLoginPrompt(TShowLoadingScreen ShowLoadingScreen,
                                              THideLoadingScreen HideLoadingScreen, TObjectProc ShowLogin,
                                              TObjectProc HideLogin) {
    FShowLoadingScreen = std::move(ShowLoadingScreen);
    FHideLoadingScreen = std::move(HideLoadingScreen);
    FShowLoginScreen = std::move(ShowLogin);
    FHideLoginScreen = std::move(HideLogin);
    controls::TFMXFontChanger::SetDefaultFont(this);
    controls::FixTabOrder(this);
}

void TframeLoginPrompt::ShowLogin(controls::TNotifyEvent Callback) { ShowLogin(std::move(Callback), nullptr); }

void TframeLoginPrompt::ShowLogin(controls::TNotifyEvent Callback, QObject* Sender) {
    FCallback = std::move(Callback);
    FSender = Sender;
    // Remembers that a sender was given, so that one destroyed during the sign-in can be told from
    // none at all.
    hasSender_ = Sender != nullptr;
    if (FShowLoginScreen) FShowLoginScreen();
}

void TframeLoginPrompt::FocusUserName() {
    // Keyboard focus takes effect only in the active window, so the window is activated first.
    if (QWidget* w = window()) w->activateWindow();
    edtLoginUserName->setFocus(Qt::OtherFocusReason);
}

void TframeLoginPrompt::LayoutCloseLoginClick(QObject*) {
    if (FHideLoginScreen) FHideLoginScreen();
}

bool TframeLoginPrompt::edtLoginUserNameKeyDown(int Key) {
    if (Key != kKeyEnter && Key != kKeyTab) return false;
    edtLoginPassword->setFocus(Qt::TabFocusReason);
    return true;
}

bool TframeLoginPrompt::edtLoginPasswordKeyDown(int Key) {
    if (Key != kKeyEnter && Key != kKeyTab) return false;
    // Delayed so that the key press is finished before the sign-in hides this panel. Tab signs in
    // too instead of moving the focus on.
    controls::TDelayedExecution::Execute(this, &TframeLoginPrompt::btnLoginButtonClick, kContinuationDelayMs);
    return true;
}

// The password is readable only while the button is held; the blurred eye marks that state.
// Release or leaving the picture masks it again.
void TframeLoginPrompt::Image1MouseDown() {
    edtLoginPassword->setEchoMode(QLineEdit::Normal);
    BlurEffect1->setEnabled(true);
}

void TframeLoginPrompt::Image1MouseUp() {
    BlurEffect1->setEnabled(false);
    edtLoginPassword->setEchoMode(QLineEdit::Password);
}

void TframeLoginPrompt::Image1MouseLeave() { Image1MouseUp(); }

bool TframeLoginPrompt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtLoginUserName || watched == edtLoginPassword) {
        if (event->type() == QEvent::KeyPress) {
            const int key = LegacyKeyCode(static_cast<QKeyEvent*>(event));
            // True swallows the key, so Qt's own Tab handling doesn't move the focus a second
            // time; code 0 falls through to the edit.
            if (watched == edtLoginUserName ? edtLoginUserNameKeyDown(key) : edtLoginPasswordKeyDown(key)) return true;
        }
    } else if (watched == Image1) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                Image1MouseDown();
                return true;
            case QEvent::MouseButtonRelease:
                Image1MouseUp();
                return true;
            case QEvent::Leave:
                Image1MouseLeave();
                break;
            default:
                break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TframeLoginPrompt::btnLoginButtonClick(QObject*) {
    // The overlay is hidden while a call runs; a late Enter must not start a second one.
    if (running_.load()) return;
    const std::string userName = Trim(edtLoginUserName->text().toStdString());
    // The password goes out as typed: blanks at its ends may be part of it.
    const std::string password = edtLoginPassword->text().toStdString();
    // Only the test trims the password: three blanks are refused, but " ab " is sent with its
    // blanks.
    if (userName.empty() || Trim(password).empty()) {
        MessageDlg(kBlankEntries, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    // Stored before the answer is known; SignInAnswered stores them again on success and clears
    // them on failure.
    SetSessionCredentials(userName, password);
    if (FHideLoginScreen) FHideLoginScreen();
    if (FShowLoadingScreen) FShowLoadingScreen(kVerifying, true, true, true);

    const std::string brokerCode =
        !FOverrideBrokerCode.empty() ? FOverrideBrokerCode : Trim(TRegistrationHelper::GetDefaultRegisteredUserCode());
    const std::string houseCode =
        !FOverrideHouseCode.empty() ? FOverrideHouseCode : TRegistrationHelper::GetDefaultRegisteredHouseCode();

    // Assigning to a std::thread that is still joinable would end the program.
    JoinWorker();
    running_.store(true);
    QPointer<TframeLoginPrompt> self(this);
    worker_ = std::thread([self, brokerCode, houseCode, userName, password] {
        std::string errMsg;
        bool ok = false;
        // An exception leaving the thread function would end the program, so it becomes a failed
        // sign-in with its text as the message.
        try {
            ok = TEAPPLogin::EAPPLogin(brokerCode, houseCode, userName, password, errMsg);
        } catch (const std::exception& e) {
            errMsg = e.what();
        } catch (...) {
            errMsg = "Unknown error";
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        // Queued on the application object, which outlives the panel; the QPointer is tested on
        // the main thread, where the panel is also destroyed.
        QMetaObject::invokeMethod(
            app,
            [self, ok, errMsg, userName, password] {
                if (self) self->SignInAnswered(ok, errMsg, userName, password);
            },
            Qt::QueuedConnection);
    });
}

void TframeLoginPrompt::SignInAnswered(bool ok, const std::string& errMsg, const std::string& userName,
                                       const std::string& password) {
    // Posting this answer was the worker's last step, so the join is brief.
    JoinWorker();
    running_.store(false);
    if (ok)
        SetSessionCredentials(userName, password);
    else
        ClearSessionCredentials();
    // An override serves one answered attempt, successful or not; the next uses the registered
    // codes unless it is set again.
    FOverrideBrokerCode.clear();
    FOverrideHouseCode.clear();
    if (!ok) MessageDlg(kLoginFailed + errMsg, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    if (FHideLoadingScreen) FHideLoadingScreen();
    if (!ok) {
        // Calls the hook directly, not ShowLogin, so the stored callback and sender survive for
        // the retry.
        if (FShowLoginScreen) FShowLoginScreen();
        return;
    }
    if (!FCallback) return;
    // A copy, so a later ShowLogin can't swap the action already scheduled.
    controls::TNotifyEvent callback = FCallback;
    if (hasSender_) {
        // If the sender is destroyed before the delayed call runs, the callback receives null, not
        // a dangling pointer.
        QPointer<QObject> sender = FSender;
        controls::TDelayedExecution::Execute(
            this, std::function<void()>([callback, sender] { callback(sender.data()); }),
            controls::TDelayedExecution::AfterPaint);
    } else {
        controls::TDelayedExecution::Execute(this, std::function<void(QObject*)>(callback),
                                             controls::TDelayedExecution::AfterPaint);
    }
}

}  // namespace vx::advisers
