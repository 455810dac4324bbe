#pragma once
// The rewards simulator window: the calculator over the editor's quote in a window of
// its own, opened beside the editor and never modal. The lives list is rebuilt each time
// the window is activated; the quote is never written.
#include <QPointer>

#include <functional>
#include <memory>

#include "app/controls/window/vform.h"

class QToolButton;
namespace Ui {
class TfrmOvalisSimulatorFormUi;
}
namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::quoteeditor {

class TframeOvalisDiscountCalculator;

class TfrmOvalisSimulatorForm : public controls::TVForm {
public:
    // FormCreate.
    explicit TfrmOvalisSimulatorForm(QWidget* AOwner = nullptr);
    ~TfrmOvalisSimulatorForm() override;

    // Read and written through to the calculator.
    TKDesignerQuoteDataEntity* FQuote() const;
    void SetFQuote(TKDesignerQuoteDataEntity* quote);
    void SetOnHide(std::function<void()> onHide) { FOnHide = std::move(onHide); }

    void FormShow();
    void FormActivate();
    void Layout1Click();
    // True from the close until the window is hidden.
    bool Closing() const { return bClosing; }
    int ModalResult() const { return FModalResult; }

    TframeOvalisDiscountCalculator* Calculator() const;
    QToolButton* Layout1() const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    std::unique_ptr<Ui::TfrmOvalisSimulatorFormUi> form_;
    std::function<void()> FOnHide;
    bool bClosing = false;
    int FModalResult = 0;
};

// The one simulator window of the program (none while it is not made).
extern QPointer<TfrmOvalisSimulatorForm> frmOvalisSimulatorForm;

}  // namespace vx::quoteeditor
