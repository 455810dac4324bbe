#pragma once
// The policy-detail sub-page of the quote editor: inception date, payment frequency and,
// for a main life who is the policyholder, the retirement age that sets the retirement
// booster's maturity date. The editor fills it and acts on its changes.
#include <QFrame>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
namespace Ui {
class TPolicyDetailPageForm;
}
namespace vx::controls {
class TVDateEdit;
}

namespace vx::quoteeditor {

class TPolicyDetailPage : public QFrame {
public:
    explicit TPolicyDetailPage(QWidget* parent = nullptr);
    ~TPolicyDetailPage() override;

    controls::TVDateEdit* dtInceptionDate() const;
    QComboBox* cbFrequency() const;
    QFrame* RectanglePolicyInfomationMaturityDate() const;
    QCheckBox* chkHasTessaroRetirementAnuity() const;
    QSpinBox* spinboxPolicyInfoRetirementAge() const;
    QLineEdit* txtPolicyInfoMaturityDate() const;
    // The codes of the frequency box's items, in item order.
    std::vector<std::string>& FrequencyCodes() { return frequencyCodes_; }

private:
    std::unique_ptr<Ui::TPolicyDetailPageForm> form_;
    std::vector<std::string> frequencyCodes_;
};

}  // namespace vx::quoteeditor
