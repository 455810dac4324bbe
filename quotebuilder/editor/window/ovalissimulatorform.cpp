// The rewards simulator window.
#include "quotebuilder/editor/window/ovalissimulatorform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include "app/controls/window/windowutils.h"
#include "foundation/dialogservice.h"
#include "quotebuilder/editor/window/frameovaliscalculator.h"
#include <ui_ovalissimulatorform.h>

namespace vx::quoteeditor {

// The QPointer turns null when the window is destroyed. Closing only hides the window, so a
// pointer that is set does not mean the simulator is on screen.
QPointer<TfrmOvalisSimulatorForm> frmOvalisSimulatorForm;

TfrmOvalisSimulatorForm::TfrmOvalisSimulatorForm(QWidget* AOwner)
    : controls::TVForm(AOwner), form_(std::make_unique<Ui::TfrmOvalisSimulatorFormUi>()) {
    // Makes this a window of its own even when it has an owner, which is why the position below is
    // in screen coordinates.
    setWindowFlag(Qt::Window, true);
    form_->setupUi(this);
    setWindowTitle(QStringLiteral("Ovalis simulator"));
    connect(form_->Layout1, &QToolButton::clicked, this, [this] { Layout1Click(); });
    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Example: with the screen area centred on (960, 520), an 800 by 600 window has its own
        // centre at (399, 299) and is moved to (561, 221).
        move(area.center() - rect().center());
    }
}

// Covers a window destroyed without having been closed first.
TfrmOvalisSimulatorForm::~TfrmOvalisSimulatorForm() { controls::WindowsActiveWindowsHelper().UnregisterWindow(this); }

TKDesignerQuoteDataEntity* TfrmOvalisSimulatorForm::FQuote() const { return form_->frameOvalisDiscountCalculator1->FQuote; }

// The calculator frame holds the only copy of the pointer. Set it before showing the window, since
// FormShow initialises the frame.
void TfrmOvalisSimulatorForm::SetFQuote(TKDesignerQuoteDataEntity* quote) {
    form_->frameOvalisDiscountCalculator1->FQuote = quote;
}

TframeOvalisDiscountCalculator* TfrmOvalisSimulatorForm::Calculator() const {
    return form_->frameOvalisDiscountCalculator1;
}
QToolButton* TfrmOvalisSimulatorForm::Layout1() const { return form_->Layout1; }

void TfrmOvalisSimulatorForm::FormShow() {
    bClosing = false;
    controls::WindowsActiveWindowsHelper().RegisterWindow(this, false);
    form_->frameOvalisDiscountCalculator1->FrameInitializeBeforeShow();
}

void TfrmOvalisSimulatorForm::FormActivate() { form_->frameOvalisDiscountCalculator1->FrameInitializeAfterShow(); }

void TfrmOvalisSimulatorForm::Layout1Click() { close(); }

void TfrmOvalisSimulatorForm::showEvent(QShowEvent* e) {
    controls::TVForm::showEvent(e);
    FormShow();
    // A window shown without the focus (another program in front) still shows its lives.
    if (!isActiveWindow()) FormActivate();
}

void TfrmOvalisSimulatorForm::changeEvent(QEvent* e) {
    controls::TVForm::changeEvent(e);
    // The event comes on losing the focus as well; only gaining it counts.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmOvalisSimulatorForm::closeEvent(QCloseEvent* e) {
    // FormClose: the window is hidden, not destroyed; the editor frees it.
    bClosing = true;
    // Unregistered at closing because the hidden window lives on; FormShow registers it again.
    controls::WindowsActiveWindowsHelper().UnregisterWindow(this);
    FModalResult = mrOk;
    e->accept();
}

void TfrmOvalisSimulatorForm::hideEvent(QHideEvent* e) {
    controls::TVForm::hideEvent(e);
    // The close is over once the window is hidden. The flag is reset before FOnHide, so the
    // handler finds the window ready to be shown again.
    bClosing = false;
    if (FOnHide) FOnHide();
}

}  // namespace vx::quoteeditor
