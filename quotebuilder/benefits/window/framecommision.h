#pragma once
// The commission options of every benefit: under each insured life its benefits, one
// row of three spin boxes each (maximum, upfront, as and when), and an all-benefits row
// whose values are copied to every benefit row. Every change is stored at once.
#include <QFrame>

#include <memory>
#include <vector>

#include "app/controls/core/hostedframe.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vx::controls {
class TKSpinBox;
}
namespace Ui {
class TframeCommisionForm;
}

namespace vx::benefits {

class TframeCommision : public QFrame, public IQuoteEditorFrame {
public:
    explicit TframeCommision(QWidget* parent = nullptr);
    ~TframeCommision() override;

    TKDesignerQuoteDataEntity* VextaDataEnity() const { return FQuote; }
    void SetVextaDataEnity(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    void SetQuoteObjects(const TQuoteEditorObjects& objects) override { FQuote = objects.Quote; }
    // Builds the list 50 ms later.
    void FrameInitializeBeforeShow() override;
    void ClearComponents() override { Clear(); }
    void Clear();
    void TimerInitializeDisplayTimer();

    // A benefit row: its position in the quote and its three spin boxes by tag.
    struct TRow {
        QFrame* Item = nullptr;
        int LifeRecNo = 0, BenefitRecNo = 0;
        controls::TKSpinBox* Spin[3] = {};
    };
    const std::vector<TRow>& MyListItems() const { return FRows; }
    // The life headers now shown.
    std::vector<QLabel*> LifeHeaders() const { return FHeaders; }
    controls::TKSpinBox* AllBenefitsSpin(int tag) const { return FAll[tag]; }

private:
    QFrame* NewRow(const QString& text, controls::TKSpinBox* spins[3]);
    void AllBenefitsChanged(int tag);
    void BenefitRowChanged(TRow& row, int tag);

    std::unique_ptr<Ui::TframeCommisionForm> form_;  // the layout of framecommision.ui
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    std::vector<TRow> FRows;
    std::vector<QLabel*> FHeaders;
    QFrame* PanelMaster_ = nullptr;
    QScrollArea* ListBoxCommision_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    controls::TKSpinBox* FAll[3] = {};
    QWidget* FAllAsAndWhenParts[3] = {};
    bool FSetting = false;
};

}  // namespace vx::benefits
