#pragma once
// The sign-in overlay: asks the adviser's service user name and password before an
// online action, checks them with the insurer's sign-in call on a worker thread
// together with the registered adviser's codes, keeps the accepted pair as the
// session credentials and then runs the action. The host shows and hides it (and its
// own busy overlay) through the callbacks it hands over once.
#include <QFrame>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/controls/window/kcontrols.h"
#include "foundation/constants.h"

class QLabel;
class QPushButton;
class QToolButton;
class QGraphicsBlurEffect;

namespace Ui {
class TframeLoginPromptForm;
}

namespace vx::advisers {

// A host's procedure without arguments (show or hide the sign-in overlay).
using TObjectProc = std::function<void()>;

class TframeLoginPrompt : public QFrame {
public:
    explicit TframeLoginPrompt(QWidget* parent = nullptr);
    // Waits for a sign-in still running; its reply is then dropped.
    ~TframeLoginPrompt() override;

    // Keeps the host's four callbacks, applies the default font and the tab order.
    void InitializeLoginPrompt(TShowLoadingScreen ShowLoadingScreen, THideLoadingScreen HideLoadingScreen,
                               TObjectProc ShowLogin, TObjectProc HideLogin);
    // Remembers the continuation (and its sender) and has the host show the overlay.
    void ShowLogin(controls::TNotifyEvent Callback);
    void ShowLogin(controls::TNotifyEvent Callback, QObject* Sender);

    // The host's show step puts the focus here once the panel is up.
    void FocusUserName();

    QObject* Sender() const { return FSender; }
    // Codes other than the registered adviser's, for the next attempt only.
    const std::string& OverrideBrokerCode() const { return FOverrideBrokerCode; }
    void SetOverrideBrokerCode(std::string code) { FOverrideBrokerCode = std::move(code); }
    const std::string& OverrideHouseCode() const { return FOverrideHouseCode; }
    void SetOverrideHouseCode(std::string code) { FOverrideHouseCode = std::move(code); }

    // Handlers of the form's controls.
    void LayoutCloseLoginClick(QObject* Sender);
    void btnLoginButtonClick(QObject* Sender);
    // True when the key was taken (Enter or Tab).
    bool edtLoginUserNameKeyDown(int Key);
    bool edtLoginPasswordKeyDown(int Key);
    void Image1MouseDown();
    void Image1MouseUp();
    void Image1MouseLeave();

    // A sign-in call is on its way (for hosts and tests).
    bool SignInRunning() const { return running_.load(); }

    static constexpr const char* kBlankEntries = "Please supply a valid username and password.";
    static constexpr const char* kLoginFailed = "An error occured while trying to login. ";
    static constexpr const char* kVerifying = "Verifying credentials...";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void SignInAnswered(bool ok, const std::string& errMsg, const std::string& userName, const std::string& password);
    void JoinWorker();

    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    TObjectProc FShowLoginScreen;
    TObjectProc FHideLoginScreen;
    controls::TNotifyEvent FCallback;
    QPointer<QObject> FSender;
    bool hasSender_ = false;  // ShowLogin's second form; the sender may be gone by then
    std::string FOverrideBrokerCode;
    std::string FOverrideHouseCode;

    std::unique_ptr<Ui::TframeLoginPromptForm> form_;  // the layout of loginprompt.ui
    QLabel* caption_ = nullptr;
    controls::TKEdit* edtLoginUserName = nullptr;
    controls::TKEdit* edtLoginPassword = nullptr;
    QLabel* Image1 = nullptr;
    QGraphicsBlurEffect* BlurEffect1 = nullptr;
    QPushButton* btnLoginButton = nullptr;
    QToolButton* LayoutCloseLogin = nullptr;
    QFrame* RectangleLoginLineBottom = nullptr;

    std::atomic<bool> running_{false};
    std::thread worker_;
};

}  // namespace vx::advisers
