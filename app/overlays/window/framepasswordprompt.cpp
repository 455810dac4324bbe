/*
 * Asks for a password, has it checked off the main thread and runs the caller's continuation when
 * it is right. btnLoginButtonClick refuses blank entries, swaps the overlay for the loading screen
 * and starts a worker. The worker posts its answer to the main thread, where CheckDone either
 * schedules the continuation or reports the error and brings the overlay back. The worker has its
 * own copies of the check and the entry; controls and host steps are left to the main thread. The
 * steps come from InitializePasswordPrompt, and an empty one is skipped.
 */
#include "app/overlays/window/framepasswordprompt.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <thread>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "app/overlays/core/accesscode.h"
#include "app/overlays/window/cardframe.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"

namespace vx::overlays {

using vx::controls::TDelayedExecution;

TframePasswordPrompt::TframePasswordPrompt(QWidget* parent) : QFrame(parent) {
    setObjectName("framePasswordPrompt");
    auto* card = new TOverlayCard(this, 420);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 12, 12, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    auto* caption = new QLabel("Please supply the password for", card);
    caption->setObjectName("lblPasswordCaption");
    vx::controls::SetStyleLookup(caption, "caption");
    close_ = MakeCloseIcon(card, "LayoutCloseLogin");
    top->addWidget(caption, 1, Qt::AlignBottom);
    top->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(top);

    context_ = new QLabel("[password_context]", card);
    context_->setObjectName("lblPasswordContext");
    vx::controls::SetStyleLookup(context_, "heading");
    context_->setWordWrap(true);
    column->addWidget(context_);
    column->addSpacing(8);

    auto* passwordCaption = new QLabel("Password", card);
    passwordCaption->setObjectName("lblPassword");
    vx::controls::SetStyleLookup(passwordCaption, "caption");
    column->addWidget(passwordCaption);

    auto* entryLine = new QHBoxLayout;
    // Adds 12 to the column's right margin of 12, so the line ends 24 from the card's edge, as on
    // the left.
    entryLine->setContentsMargins(0, 0, 12, 0);
    edit_ = new vx::controls::TKEdit(card);
    edit_->setObjectName("edtLoginPassword");
    vx::controls::SetStyleLookup(edit_, "corvaneedit");
    edit_->setEchoMode(QLineEdit::Password);
    edit_->installEventFilter(this);
    // Only drops the focus; the login for this key is started by eventFilter.
    QObject::connect(edit_, &QLineEdit::returnPressed, edit_, [this] { edit_->clearFocus(); });
    login_ = new QPushButton("Login", card);
    login_->setObjectName("btnLoginButton");
    vx::controls::SetStyleLookup(login_, "CorvaneRedButton");
    login_->setCursor(Qt::PointingHandCursor);
    login_->setMinimumWidth(100);
    entryLine->addWidget(edit_, 1);
    entryLine->addWidget(login_);
    column->addLayout(entryLine);
    column->addSpacing(20);

    lineBottom_ = new QWidget(card);
    lineBottom_->setObjectName("RectangleLoginLineBottom");
    lineBottom_->setFixedHeight(1);
    lineBottom_->setStyleSheet("background: #CCCCCC;");
    column->addWidget(lineBottom_);

    QObject::connect(login_, &QPushButton::clicked, this, [this] { btnLoginButtonClick(login_); });
    QObject::connect(close_, &QPushButton::clicked, this, [this] { LayoutCloseLoginClick(close_); });
    LogMessage("TframePasswordPrompt.Create");
}

TframePasswordPrompt::~TframePasswordPrompt() { LogMessage("TframePasswordPrompt.Destroy"); }

void TframePasswordPrompt::InitializePasswordPrompt(TShowLoadingScreen ShowLoadingScreen,
                                                    THideLoadingScreen HideLoadingScreen, TObjectProc ShowPassword,
                                                    TObjectProc HidePassword, const std::string& ContextText) {
    FShowLoadingScreen = std::move(ShowLoadingScreen);
    FHideLoadingScreen = std::move(HideLoadingScreen);
    FShowPasswordScreen = std::move(ShowPassword);
    FHidePasswordScreen = std::move(HidePassword);
    vx::controls::TFMXFontChanger::SetDefaultFont(this);
    vx::controls::FixTabOrder(this);
    context_->setText(QString::fromStdString(ContextText));
}

void TframePasswordPrompt::ShowPassword(TNotifyEvent Callback) { ShowPassword(std::move(Callback), nullptr); }

void TframePasswordPrompt::ShowPassword(TNotifyEvent Callback, QObject* Sender) {
    // Both are replaced together, so a continuation does not meet the sender of an earlier call.
    FCallback = std::move(Callback);
    FSender = Sender;
    if (FShowPasswordScreen) FShowPasswordScreen();
}

void TframePasswordPrompt::LayoutCloseLoginClick(QObject* /*Sender*/) {
    if (FHidePasswordScreen) FHidePasswordScreen();
}

void TframePasswordPrompt::btnLoginButtonClick(QObject* /*Sender*/) {
    // Captured here, on the main thread: the worker touches no control.
    std::string entry = edit_->text().toStdString();
    if (AccessCodeEntryIsBlank(entry)) {
        MessageDlg(kInvalidPasswordText, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    // Hidden before the loading screen is asked for, so the host does not have both overlays up at
    // once.
    if (FHidePasswordScreen) FHidePasswordScreen();
    if (FShowLoadingScreen) FShowLoadingScreen(kVerifyingCredentialsText, true, true, true);

    // Copied now, so a later SetAccessCheck does not reach a worker that is already running.
    TAccessCheck check = check_ ? check_ : TAccessCheck([](const std::string& e) { return AccessCodeMatches(e); });
    // The worker only carries this pointer; it is read on the main thread, where the frame is also
    // destroyed.
    QPointer<TframePasswordPrompt> self(this);
    // Mutable, or the captured entry would be const when it reaches ForgetEntry.
    std::thread([self, check = std::move(check), entry = std::move(entry)]() mutable {
        bool valid = false;
        // An exception that left the thread's function would end the whole program through
        // std::terminate.
        try {
            valid = check(entry);
        } catch (...) {
            valid = false;  // a check that cannot run lets nobody in
        }
        ForgetEntry(entry);
        // The result goes to the main thread; a frame destroyed meanwhile gets nothing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, valid] {
                // Test and call run in one go on the main thread, so the frame cannot vanish
                // between them. The call is queued on the application object because the frame may
                // be gone by then.
                if (self) self->CheckDone(valid);
            },
            Qt::QueuedConnection);
    }).detach();
}

void TframePasswordPrompt::CheckDone(bool valid) {
    if (valid && FCallback) {
        // Copies, so another ShowPassword within the 150 ms cannot swap the callback or the sender
        // of this login.
        TNotifyEvent callback = FCallback;
        QPointer<QObject> sender = FSender;
        TDelayedExecution::Execute(this, std::function<void()>([callback, sender] { callback(sender.data()); }),
                                   150);
    }
    // Comes before the hide step, so the loading screen is still up when the box appears.
    if (!valid) MessageDlg(kInvalidPasswordText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    if (FHideLoadingScreen) FHideLoadingScreen();
    // Uses the host's step and not ShowPassword, so the callback, the sender and the typed entry
    // stay for the next try.
    if (!valid && FShowPasswordScreen) FShowPasswordScreen();
}

bool TframePasswordPrompt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Shift+Tab arrives as Key_Backtab and so does not log in. The delay lets the key do its
        // own work in the field first, such as moving the focus.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
            TDelayedExecution::Execute(this, std::function<void()>([this] { btnLoginButtonClick(nullptr); }), 150);
    }
    return QFrame::eventFilter(watched, event);  // the key goes on to the field
}

}  // namespace vx::overlays
