// The policy-detail sub-page.
#include "quotebuilder/editor/window/policydetailpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "app/controls/window/vdateedit.h"
#include <ui_policydetailpage.h>

namespace vx::quoteeditor {

// Builds the policy-detail page from its form and gives out plain pointers to the controls, which
// belong to the page and must not be used after it is gone.
TPolicyDetailPage::TPolicyDetailPage(QWidget* parent) : QFrame(parent), form_(std::make_unique<Ui::TPolicyDetailPageForm>()) {
    form_->setupUi(this);
    // The box is there for the form's sake; it says nothing and changes nothing.
    form_->chkHasTessaroRetirementAnuity->hide();
    // StrongFocus takes the focus by Tab or click but not by the mouse wheel, which a combo box
    // would accept by default.
    form_->cbFrequency->setFocusPolicy(Qt::StrongFocus);
    // The suffix is for display: 65 is shown as 65 years, while value() still gives 65.
    form_->spinboxPolicyInfoRetirementAge->setSuffix(QStringLiteral(" years"));
}

TPolicyDetailPage::~TPolicyDetailPage() = default;

controls::TVDateEdit* TPolicyDetailPage::dtInceptionDate() const { return form_->dtInceptionDate; }
QComboBox* TPolicyDetailPage::cbFrequency() const { return form_->cbFrequency; }
QFrame* TPolicyDetailPage::RectanglePolicyInfomationMaturityDate() const {
    return form_->RectanglePolicyInfomationMaturityDate;
}
QCheckBox* TPolicyDetailPage::chkHasTessaroRetirementAnuity() const { return form_->chkHasTessaroRetirementAnuity; }
QSpinBox* TPolicyDetailPage::spinboxPolicyInfoRetirementAge() const { return form_->spinboxPolicyInfoRetirementAge; }
QLineEdit* TPolicyDetailPage::txtPolicyInfoMaturityDate() const { return form_->txtPolicyInfoMaturityDate; }

}  // namespace vx::quoteeditor
