#pragma once
// The three questions a retrenchment premium waiver must pass before its rider is
// edited. The host binds the buttons and routes Save to the rider editor.
#include <QFrame>

#include <array>
#include <memory>

#include "quotebuilder/benefits/core/waiverrules.h"

class QPushButton;
class QToolButton;

namespace Ui {
class TFrameRetrenchmentWaiverForm;
}

namespace vx::benefits {

class TFrameRetrenchmentWaiver : public QFrame {
public:
    explicit TFrameRetrenchmentWaiver(QWidget* parent = nullptr);
    ~TFrameRetrenchmentWaiver() override;

    // Clears the three answers.
    void FrameInitializeBeforeShow();
    // True when the answers qualify; otherwise says why in an error dialog.
    bool ValidateRetrenchmentWaiver();

    // The answer of question i (0 to 2) as its group holds it; None clears it.
    TWaiverAnswer Answer(int i) const;
    void SetAnswer(int i, TWaiverAnswer answer);

    QPushButton* btnRetrenchmentWaiverCancel() const;
    QPushButton* btnRetrenchmentWaiverSaveAndBack() const;
    QToolButton* ImageRetrenchmentWaiverBack() const;

private:
    std::unique_ptr<Ui::TFrameRetrenchmentWaiverForm> form_;
};

}  // namespace vx::benefits
