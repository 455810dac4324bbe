#pragma once
// The main window's registration page and the sign-in before an online action: the
// adviser's details verified and registered behind a sign-in with the codes entered,
// and the sign-in overlay over the dimmed window.
#include <functional>
#include <string>

namespace vx::mainwindow {

class TfrmVextaMainForm;

class TMainWindowRegistration {
public:
    explicit TMainWindowRegistration(TfrmVextaMainForm& window);

    void framePreparedBy2btnPreparedByContinueClick();
    void CompleteRegistration();
    void framePreparedBy2btnVerifyClick();
    void framePreparedBy2lblTandCViewClick();
    // An online action without a sign-in in this run: the question, then the sign-in
    // overlay, then the action. With codes given, the sign-in uses them in place of the
    // registered adviser's.
    void AskLoginThenRun(std::function<void()> action, const std::string& overrideBrokerCode = {},
                         const std::string& overrideHouseCode = {});
    void ShowLoginScreen();
    void HideLoginScreen();
    void ClearSessionIfAdviserChanged(bool changed);
    void PlaceLoginPanel();

private:
    friend class TfrmVextaMainForm;
    TfrmVextaMainForm& e_;
    // A registration waiting for its sign-in: every showing of the sign-in overlay, a
    // retry after a failure too, signs in with the codes entered.
    bool FRegistrationSignIn = false;
    std::string FRegistrationBrokerCode;
    std::string FRegistrationHouseCode;
};

}  // namespace vx::mainwindow
