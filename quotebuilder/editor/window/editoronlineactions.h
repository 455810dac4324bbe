#pragma once
// The quote editor's handlers of controls that belong to the frames it hosts: online
// actions pass the sign-in gate (at once when an adviser is signed in, otherwise after
// the question and a successful sign-in, which runs the action), then every handler runs
// the frame's own action.
#include <functional>

class QAbstractButton;

namespace vx {
class TFrameCRMDetails;
namespace clients {
enum class TCheckButton;
}
namespace wizard {
class TFrameFullApplication;
}
}  // namespace vx

namespace vx::quoteeditor {

class TfrmQuoteBuilderMainForm;

class TEditorOnlineActions {
public:
    explicit TEditorOnlineActions(TfrmQuoteBuilderMainForm& editor);

    void SignInThenRun(std::function<void()> Action);
    bool SignedIn() const;
    // A client form's check button: the consent-record (ETA) request remembers which
    // form asked (the button's Tag, 7 or 8) until the sign-in; the RICA check follows the
    // active main tab.
    void ClientCheckButtonClick(TFrameCRMDetails& Form, clients::TCheckButton Button);
    void btnVerifyRICAClick();
    void RunLoginPostAction();
    void LayoutCloseLoginClick();
    // The hub's section on screen is written into the quote before the quote is saved.
    void SaveApplicationSection(bool UpdatePercentages);
    void OnRequestReportFrameCallback(QAbstractButton* Sender);
    void WireEmbeddedFrameActions();
    // The hub's controls, bound as it is built.
    void WireApplicationHubActions(wizard::TFrameFullApplication& hub);

private:
    friend class TfrmQuoteBuilderMainForm;
    TfrmQuoteBuilderMainForm& e_;
    // Which client form's ETA request waits for a sign-in (7, 8; 0 none).
    int FLoginPostAction = 0;
};

}  // namespace vx::quoteeditor
