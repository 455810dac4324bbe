#pragma once
// The invalid-benefits page: a header with the back arrow and the heading the
// validation rules gave, over a three-column grid of every invalid benefit. The page
// only informs; it reads the rules' list and never changes it.
#include <QFrame>

#include <functional>
#include <memory>
#include <string>

#include "app/controls/core/hostedframe.h"

class QLabel;
class QToolButton;
namespace Ui {
class TframeInvalidBenefitsForm;
}
namespace vx {
class KDisplayGrid;
class TAnyDBTable;
struct TDisplayCell;
}

namespace vx::quoteeditor {

class TframeInvalidBenefits : public QFrame, public IQuoteEditorFrame {
public:
    explicit TframeInvalidBenefits(QWidget* AOwner = nullptr);
    ~TframeInvalidBenefits() override;

    // The validation rules' list (the editor hands it over when it opens a quote).
    void SetInvalidList(TAnyDBTable* list) { FInvalidList = list; }
    void SetInvalidHeading(const std::string& heading);
    const std::string& InvalidHeading() const { return FInvalidHeading; }
    // Rebuilds the grid from the list.
    void InitializeBeforeShow();
    void TMSFMXGridInvalidBenefitsGetCellLayout(int column, int row, TDisplayCell& cell) const;

    void SetQuoteObjects(const TQuoteEditorObjects& objects) override;
    void FrameInitializeBeforeShow() override { InitializeBeforeShow(); }
    void ClearComponents() override {}

    // The back arrow's click (the editor binds it).
    std::function<void()> OnBack;

    KDisplayGrid* TMSFMXGridInvalidBenefits() const;
    QLabel* lblHeader() const;
    QToolButton* ImageSubItemsGoBack() const;

private:
    std::unique_ptr<Ui::TframeInvalidBenefitsForm> form_;
    TAnyDBTable* FInvalidList = nullptr;
    std::string FInvalidHeading;
};

}  // namespace vx::quoteeditor
