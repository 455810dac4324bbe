#pragma once
// The password overlay that guards the main window's extra configuration options: the
// entry is compared with the access code (app/overlays/core/accesscode.h) on a
// short-lived worker, and after a right entry the continuation runs 150 ms later on the
// main thread. A blank entry is refused at once with a warning; a wrong one with an error,
// and the overlay is shown again with the entry as typed. The entry is never logged.
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <string>

#include "app/controls/window/kcontrols.h"
#include "app/overlays/core/overlaytypes.h"

namespace vx::overlays {

using vx::controls::TNotifyEvent;

// The text of both refusals.
inline constexpr const char* kInvalidPasswordText = "Please supply a valid password.";
inline constexpr const char* kVerifyingCredentialsText = "Verifying credentials...";

class TframePasswordPrompt : public QFrame {
public:
    explicit TframePasswordPrompt(QWidget* parent = nullptr);
    ~TframePasswordPrompt() override;

    // Keeps the host's steps, gives the frame the default font and its tab order, and
    // shows ContextText after "Please supply the password for".
    void InitializePasswordPrompt(TShowLoadingScreen ShowLoadingScreen, THideLoadingScreen HideLoadingScreen,
                                  TObjectProc ShowPassword, TObjectProc HidePassword, const std::string& ContextText);
    // Remembers the continuation (and its Sender) and asks the host to show the overlay.
    void ShowPassword(TNotifyEvent Callback);
    void ShowPassword(TNotifyEvent Callback, QObject* Sender);
    // Asks the host to hide the overlay; the continuation does not run.
    void LayoutCloseLoginClick(QObject* Sender);
    // Checks the entry (see above).
    void btnLoginButtonClick(QObject* Sender);

    QObject* Sender() const { return FSender.data(); }

    // The comparison the worker runs (by default AccessCodeMatches); tests may replace it.
    using TAccessCheck = std::function<bool(const std::string& entry)>;
    void SetAccessCheck(TAccessCheck check) { check_ = std::move(check); }

    QLabel* lblPasswordContext() const { return context_; }
    vx::controls::TKEdit* edtLoginPassword() const { return edit_; }
    QPushButton* btnLoginButton() const { return login_; }
    QPushButton* LayoutCloseLogin() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckDone(bool valid);

    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    TObjectProc FShowPasswordScreen, FHidePasswordScreen;
    TNotifyEvent FCallback;
    // A sender destroyed before the continuation runs is handed over as nil.
    QPointer<QObject> FSender;
    TAccessCheck check_;

    QLabel* context_ = nullptr;
    vx::controls::TKEdit* edit_ = nullptr;
    QPushButton* login_ = nullptr;
    QPushButton* close_ = nullptr;
    QWidget* lineBottom_ = nullptr;
};

}  // namespace vx::overlays
