/*
 * Takes the rider rows into a table model as a whole vector through SetRows and shows them in a
 * table view beside three buttons and a combo panel. Initialize hands the frame its quote and
 * quote service, and both pointers are null until then. The view, the model and the controls are
 * also plain pointers that start out null, and the public accessors return them without a check.
 */
#pragma once
// The riders of the current benefit in a read-only grid with Add, Remove and Edit, and
// the benefit's update-total-option question when the product has one.
#include <QAbstractTableModel>
#include <QFrame>

#include <memory>
#include <string>
#include <vector>

#include "quotebuilder/benefits/core/benefitrules.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace Ui {
class TRiderBenefitFrameForm;
}

namespace vx {
class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
}  // namespace vx

namespace vx::benefits {

// The rider rows as the grid shows them.
class TRiderGridModel : public QAbstractTableModel {
public:
    explicit TRiderGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void SetRows(std::vector<TRiderGridRow> rows);
    // The reference is to the model's own vector, so iterators and row numbers kept from it may no
    // longer fit after the next SetRows.
    const std::vector<TRiderGridRow>& Rows() const { return rows_; }

private:
    std::vector<TRiderGridRow> rows_;
};

class TRiderBenefitFrame : public QFrame {
public:
    explicit TRiderBenefitFrame(QWidget* parent = nullptr);
    // Has to be defined where TRiderBenefitFrameForm is complete. form_ is a unique_ptr to a type
    // this header only forward-declares, so a destructor generated inline could not delete it.
    ~TRiderBenefitFrame() override;

    void Initialize(TKDesignerQuoteDataEntity* AQuote, TKLumoraQuoteService* ALumoraQuoteService,
                    bool UpdateTotalOptionVisible);
    bool UpdateTotalOptionVisible() const { return FUpdateTotalOptionVisible; }
    void SetUpdateTotalOptionVisible(bool visible);
    void RefreshRiderHeading() {}
    void RefreshRiderButtons();
    void RefreshUpdateTotalOption();
    void UpdateGrid();
    void RemoveRiderBenefit();
    void EditRiderBtnClick();
    void RiderDBGridSelectedCell(int ACol, int ARow);

    QPushButton* RiderBenefitAddBtn() const { return add_; }
    QPushButton* RiderRemoveBtn() const { return remove_; }
    QPushButton* EditRiderBtn() const { return edit_; }
    QTableView* RiderDBGrid() const { return grid_; }
    // Dereferences model_, so it may be called only once the model exists.
    TRiderGridModel& Model() const { return *model_; }
    QComboBox* UpdateTotalOptionCB() const { return combo_; }
    QFrame* UpdateTotalOptionPnl() const { return panel_; }

private:
    void UpdateTotalOptionCBChange();
    void ShowQuestion(bool shown);

    std::unique_ptr<Ui::TRiderBenefitFrameForm> form_;  // the layout of riderbenefitframe.ui
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FLumoraQuoteService = nullptr;
    bool FUpdateTotalOptionVisible = false;
    std::string OldUpdateTotalOption;
    double OldBenefitAmount = 0;
    bool RiderValueChanged = false;
    bool FFilling = false;

    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* edit_ = nullptr;
    QFrame* panel_ = nullptr;
    QLabel* label_ = nullptr;
    QComboBox* combo_ = nullptr;
    QTableView* grid_ = nullptr;
    TRiderGridModel* model_ = nullptr;
};

}  // namespace vx::benefits
