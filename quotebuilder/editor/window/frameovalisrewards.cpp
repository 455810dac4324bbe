// The editor's rewards page and the opening and release of the simulator.
#include "quotebuilder/editor/window/frameovalisrewards.h"

#include <QLabel>
#include <QPushButton>

#include "app/controls/window/delayedexecution.h"
#include "foundation/configreader.h"
#include "quotebuilder/editor/core/rewards.h"
#include "quotebuilder/editor/window/frameovaliscalculator.h"
#include "quotebuilder/editor/window/ovalissimulatorform.h"
#include "quotemodel/quotedataentity.h"
#include <ui_frameovalisrewards.h>

namespace vx::quoteeditor {

using controls::TDelayedExecution;

namespace {
// Shows the quote's premium and discount figures and runs the life of the simulator window.
// FillRewards computes the figures from the quote handed over in FObjects and puts them into the
// labels. The button shows the loading screen and opens the simulator a moment later; when the
// simulator hides, its callback starts a timed release. That release deletes the window only when
// forms are created dynamically and otherwise keeps it for the next opening.
constexpr int kOpenSimulatorDelayMs = 150;
constexpr int kReleaseSimulatorStepMs = 250;
// A window that never leaves its closing state is let go after ten seconds.
constexpr int kReleaseSimulatorMaxSteps = 40;
}  // namespace

TframeOvalisRewards::TframeOvalisRewards(QWidget* AOwner)
    : QFrame(AOwner), form_(std::make_unique<Ui::TframeOvalisRewardsForm>()) {
    form_->setupUi(this);
    form_->lblSimulatorInvitation->setText(QString::fromLatin1(kSimulatorInvitation));
    connect(form_->btnOvalisSimulator, &QPushButton::clicked, this, [this] { btnOvalisSimulatorClick(); });
}

TframeOvalisRewards::~TframeOvalisRewards() = default;

QLabel* TframeOvalisRewards::Label(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }
QPushButton* TframeOvalisRewards::btnOvalisSimulator() const { return form_->btnOvalisSimulator; }

void TframeOvalisRewards::ClearComponents() {
    for (QLabel* l : {form_->lblContractualPremium, form_->lblLumoraPremiumSavings, form_->lblPremiumPayable,
                      form_->lblOvalisDiscount, form_->lblMonthly1, form_->lblMonthly2, form_->lblMonthly3})
        l->clear();
}

void TframeOvalisRewards::FillRewards() {
    TKDesignerQuoteDataEntity* quote = FObjects.Quote;
    // With no quote the labels and the loading screen are left as they are.
    if (!quote) return;
    const double c = QuoteContractualPremium(*quote);
    // The calculator passes false and one life's working values. Here the flag is true and the
    // four values are empty, so nothing tried out there enters the page's discount.
    const double d = GetDiscountAmount(*quote, true, {}, {}, {}, {});
    const TRewardsPageTexts t = RewardsPageTexts(c, d);
    form_->lblContractualPremium->setText(QString::fromStdString(t.ContractualPremium));
    form_->lblLumoraPremiumSavings->setText(RewardsHtml(t.LumoraSavings));
    form_->lblPremiumPayable->setText(QString::fromStdString(t.PremiumPayable));
    form_->lblOvalisDiscount->setText(RewardsHtml(t.Discount));
    std::string s1, s2, s3;
    GetOvalisMonthlyPremiums(s1, s2, s3);
    form_->lblMonthly1->setText(QString::fromStdString(s1));
    form_->lblMonthly2->setText(QString::fromStdString(s2));
    form_->lblMonthly3->setText(QString::fromStdString(s3));
    form_->lblPremiumExcludes->setText(QString::fromStdString(PremiumExcludesNote(quote->PolicyFee(), quote->ValueAdds())));
    HideLoading();
}

void TframeOvalisRewards::ShowLoading(const std::string& message) {
    // The callbacks come with the editor's objects and may be empty, so they are tested before the
    // call.
    if (FObjects.ShowLoadingScreen) FObjects.ShowLoadingScreen(message, true, true, true);
}

void TframeOvalisRewards::HideLoading() {
    if (FObjects.HideLoadingScreen) FObjects.HideLoadingScreen();
}

void TframeOvalisRewards::btnOvalisSimulatorClick() {
    ShowLoading(kOpeningSimulator);
    // The window is made in a later call and not inside the click, so the loading screen is asked
    // for first.
    TDelayedExecution::Execute(this, &TframeOvalisRewards::OpenSimulator, kOpenSimulatorDelayMs);
}

void TframeOvalisRewards::OpenSimulator() {
    // Made for each opening when windows are made on demand, else once and kept.
    if (!frmOvalisSimulatorForm) frmOvalisSimulatorForm = new TfrmOvalisSimulatorForm(window());
    TfrmOvalisSimulatorForm* simulator = frmOvalisSimulatorForm;
    // Set at each opening, because a kept window may still hold the quote of an earlier one.
    simulator->SetFQuote(FObjects.Quote);
    simulator->SetOnHide([this] { OnOvalisSimulatorHide(); });
    simulator->show();
    simulator->raise();
    simulator->activateWindow();
}

void TframeOvalisRewards::OnOvalisSimulatorHide() {
    HideLoading();
    releaseSteps_ = 0;
    // The hide is reported by the simulator itself, so deleting it here would destroy it while its
    // own code is still running.
    TDelayedExecution::Execute(this, &TframeOvalisRewards::ReleaseSimulator, kReleaseSimulatorStepMs);
}

void TframeOvalisRewards::ReleaseSimulator() {
    if (TConfigReader::GetCreateFormsDynamically() && frmOvalisSimulatorForm) {
        // While the window is closing, the check repeats every 250 ms. The first 39 checks
        // schedule another; the 40th raises the counter to 40, fails the comparison and goes on to
        // the deletion after about ten seconds.
        if (frmOvalisSimulatorForm->Closing() && ++releaseSteps_ < kReleaseSimulatorMaxSteps) {
            TDelayedExecution::Execute(this, &TframeOvalisRewards::ReleaseSimulator, kReleaseSimulatorStepMs);
            return;
        }
        TfrmOvalisSimulatorForm* simulator = frmOvalisSimulatorForm;
        // Cleared before the deletion, so that the shared pointer never refers to a destroyed
        // window and the next opening makes a new one.
        frmOvalisSimulatorForm = nullptr;
        // The callback is removed first, so that hiding during destruction cannot start another
        // release.
        simulator->SetOnHide({});
        delete simulator;
    }
    HideLoading();
}

}  // namespace vx::quoteeditor
