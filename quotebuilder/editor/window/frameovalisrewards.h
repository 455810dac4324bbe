#pragma once
// The editor's rewards page: the quote's contractual premium, the discount the lives'
// captured rewards values earn, the premium payable and the membership fees, with the
// button that opens the simulator beside the editor.
#include <QFrame>

#include <memory>

#include "app/controls/core/hostedframe.h"
#include "app/controls/core/pageframes.h"

class QLabel;
class QPushButton;
namespace Ui {
class TframeOvalisRewardsForm;
}

namespace vx::quoteeditor {

class TframeOvalisRewards : public QFrame, public IQuoteEditorFrame, public IOvalisPage {
public:
    explicit TframeOvalisRewards(QWidget* AOwner = nullptr);
    ~TframeOvalisRewards() override;

    void SetQuoteObjects(const TQuoteEditorObjects& objects) override { FObjects = objects; }
    void FrameInitializeBeforeShow() override {}
    void ClearComponents() override;
    // The page's figures (after the quote passed the proposal's validation).
    void FillRewards() override;

    void btnOvalisSimulatorClick();
    void OnOvalisSimulatorHide();

    QLabel* Label(const char* name) const;
    QPushButton* btnOvalisSimulator() const;

private:
    void OpenSimulator();
    void ReleaseSimulator();
    void ShowLoading(const std::string& message);
    void HideLoading();

    std::unique_ptr<Ui::TframeOvalisRewardsForm> form_;
    TQuoteEditorObjects FObjects;
    int releaseSteps_ = 0;
};

}  // namespace vx::quoteeditor
