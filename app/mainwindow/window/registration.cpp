// The main window's registration page and the sign-in before an online action.
#include "app/mainwindow/window/mainwindowregistration.h"

#include <QPointer>
#include <QStackedWidget>

#include <utility>

#include "app/mainwindow/window/vextamainform.h"
#include "app/advisers/core/adviserprofile.h"
#include "app/advisers/core/registrationhelper.h"
#include "app/advisers/window/framepreparedby.h"
#include "app/advisers/window/loginprompt.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "app/mainwindow/core/shelltexts.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "app/overlays/window/framebusy.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "platform/textfmt.h"
#include "services/clientstats.h"
#include "services/sessioncredentials.h"

namespace vx::mainwindow {

using controls::TDelayedExecution;

TMainWindowRegistration::TMainWindowRegistration(TfrmVextaMainForm& window) : e_(window) {}

// Takes one of two ways. When a sign-in is needed and this run has no session user, the entry is
// only checked and CompleteRegistration waits for the sign-in; otherwise the entry is applied at
// once.
void TMainWindowRegistration::framePreparedBy2btnPreparedByContinueClick() {
    const advisers::TUserRegInfo registered = advisers::TRegistrationHelper::GetDefaultRegisteredUser();
    const advisers::TAdviserProfile entered = e_.framePreparedBy2()->EnteredProfile();
    // Compared before anything is applied, as applying may replace the registered adviser. Code
    // and house must both match: code 12 moving from house 3 to house 4 counts as a change.
    const bool changed = !(entered.Code == registered.Usercode && entered.HouseCode == registered.UserHouse);
    if (TConfigReader::NeedRegistrationAuthentication(entered.Name) && SessionUserName().empty()) {
        // Nothing is saved before the sign-in has succeeded: a No, a closed sign-in or a
        // failed one leaves the registration page as it was.
        if (!e_.framePreparedBy2()->CheckEntry()) return;
        AskLoginThenRun([this] { CompleteRegistration(); }, entered.Code, entered.HouseCode);
        // Set after AskLoginThenRun, which begins by clearing this flag; set before it, the flag
        // would be lost and ShowLoginScreen would not use the entered codes.
        FRegistrationSignIn = true;
        FRegistrationBrokerCode = entered.Code;
        FRegistrationHouseCode = entered.HouseCode;
        return;
    }
    if (!e_.framePreparedBy2()->VerifyAndApplyClick()) return;
    CompleteRegistration();
    // Only this path clears the session. On the other one the sign-in has just been made with the
    // entered codes.
    ClearSessionIfAdviserChanged(changed);
}

void TMainWindowRegistration::ClearSessionIfAdviserChanged(bool changed) {
    // Another adviser signs in again before the next online action.
    if (changed) ClearSessionCredentials();
}

// Runs either straight from the button or as the action after a sign-in, so it verifies the entry
// itself. The flag is cleared even if that fails, and later sign-ins no longer take the codes
// entered here.
void TMainWindowRegistration::CompleteRegistration() {
    FRegistrationSignIn = false;
    if (!e_.framePreparedBy2()->VerifyAndApplyClick()) return;
    const std::string key = e_.framePreparedBy2()->CurrentSelectedGUID();
    // The chosen entry becomes the default here only while there is no default code; one made of
    // blanks counts as none.
    if (!key.empty() && Trim(advisers::TRegistrationHelper::GetDefaultRegisteredUserCode()).empty())
        advisers::TRegistrationHelper::SetAsDefaultRegUser(key);
    e_.ShowCaptionAndVersion();
    // The codes are read again because the steps above may have changed them, and they are set
    // before the registration is counted.
    TClientStats::StatsConfig(e_.FAppVersion, e_.sDERoziVersion,
                              Trim(advisers::TRegistrationHelper::GetDefaultRegisteredUserCode()),
                              advisers::TRegistrationHelper::GetDefaultRegisteredHouseCode());
    TClientStats::Stats(TKActionType::mtRegister, 0, 0);
    e_.LayoutMainHamburgerMenu_->setEnabled(true);
    e_.GoHome();
    TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::TimerVerifyRegistrationTimer, 1);
}

void TMainWindowRegistration::framePreparedBy2btnVerifyClick() {
    e_.frameBusyFrame_->TMSFMXProgressBarLoadingScreen()->hide();
}

// Uses the same dispatch as a click on a menu label, with the tag stored by hand. The return flag
// is set first, since the dispatch may change the page.
void TMainWindowRegistration::framePreparedBy2lblTandCViewClick() {
    e_.bReturnToRegistration = true;
    e_.FSelectMenuItem = 7;
    e_.MainMenuSelected();
}

void TMainWindowRegistration::AskLoginThenRun(std::function<void()> action, const std::string& overrideBrokerCode,
                                        const std::string& overrideHouseCode) {
    // A question for some other action must not inherit the codes of a registration left
    // unfinished.
    FRegistrationSignIn = false;
    QPointer<TfrmVextaMainForm> self(&e_);
    MessageDlg(kNeedLoginQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo, 0,
               [self, action = std::move(action), overrideBrokerCode, overrideHouseCode](int result) {
                   // The answer may come after the window has gone, hence the guarded pointer.
                   // Anything but Yes or OK drops the action.
                   if (!self || (result != mrYes && result != mrOk)) return;
                   // One given code is enough to set both, so an empty partner replaces whatever
                   // was set before. With both empty the prompt is left untouched.
                   if (!overrideBrokerCode.empty() || !overrideHouseCode.empty()) {
                       self->frameLoginPrompt()->SetOverrideBrokerCode(overrideBrokerCode);
                       self->frameLoginPrompt()->SetOverrideHouseCode(overrideHouseCode);
                   }
                   self->frameLoginPrompt()->ShowLogin([action](QObject*) {
                       if (action) action();
                   });
               });
}

void TMainWindowRegistration::ShowLoginScreen() {
    // Called for its effect: the lines below use the member frameLoginPrompt_ without testing it
    // for null.
    e_.frameLoginPrompt();
    // The page is tested as well as the flag, so a sign-in shown after the user has left the
    // registration page does not take the entered codes.
    if (FRegistrationSignIn && e_.TabControl2_->currentWidget() == e_.TabRegistration_) {
        e_.frameLoginPrompt_->SetOverrideBrokerCode(FRegistrationBrokerCode);
        e_.frameLoginPrompt_->SetOverrideHouseCode(FRegistrationHouseCode);
    }
    e_.DimPageArea();
    // Sized and placed before it is shown, so the panel does not appear elsewhere first.
    PlaceLoginPanel();
    e_.frameLoginPrompt_->show();
    e_.frameLoginPrompt_->raise();
    QPointer<advisers::TframeLoginPrompt> login = e_.frameLoginPrompt_;
    TDelayedExecution::Execute(&e_, std::function<void()>([this, login] {
                                   // The panel may have been closed or destroyed during the wait,
                                   // and the keyboard must not then go to it.
                                   if (!login || login->isHidden()) return;
                                   e_.update();
                                   login->FocusUserName();
                               }),
                               30);
}

void TMainWindowRegistration::HideLoginScreen() {
    e_.RestorePageArea();
    if (e_.frameLoginPrompt_) e_.frameLoginPrompt_->hide();
}

void TMainWindowRegistration::PlaceLoginPanel() {
    if (!e_.frameLoginPrompt_) return;
    // A panel of its own size, centred over the page area.
    e_.frameLoginPrompt_->resize(e_.frameLoginPrompt_->sizeHint().expandedTo(e_.frameLoginPrompt_->minimumSize()));
    const QRect area = e_.RectangleMaster_->geometry();
    // Half the spare width is added to the area's left edge: left 40, width 1000 and a panel of
    // 400 give 40 + 300 = 340. A panel wider than the area has negative spare room, which becomes
    // 0, so it starts at the edge and not outside. The height works alike.
    e_.frameLoginPrompt_->move(area.left() + std::max(0, (area.width() - e_.frameLoginPrompt_->width()) / 2),
                            area.top() + std::max(0, (area.height() - e_.frameLoginPrompt_->height()) / 2));
}

}  // namespace vx::mainwindow
