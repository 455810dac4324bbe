/*
 * Declares a flat table model of member rows and the frame that shows it in a grid. The frame
 * borrows the quote and the quote service, and its private helpers turn the quote's state into
 * rows, combos and the amount field. An owner sets the quote, calls FrameInitializeBeforeShow, and
 * later reports a calculation or a change of benefit so that the amount area follows.
 */
#pragma once
// The extended-family members of a funeral benefit: name, date of birth and a
// relationship choice per member, removal, the add step for a picked life with the
// limits of children and family members, and the extended-family benefit amount.
#include <QAbstractTableModel>
#include <QFrame>

#include <memory>
#include <string>
#include <vector>

#include "quotebuilder/benefits/core/benefitrules.h"

class QLabel;
class QPushButton;
class QTableView;

namespace Ui {
class TFuneralSummaryFrameForm;
}

namespace vx {
class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
namespace controls {
class TKComboBox;
class TKTMSFMXEdit;
}  // namespace controls
}  // namespace vx

namespace vx::benefits {

// Rows are held by value and change through SetRows and Append alone, since these send the signals
// the grid needs.
class TFuneralMembersModel : public QAbstractTableModel {
public:
    explicit TFuneralMembersModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void SetRows(std::vector<TFuneralMemberRow> rows);
    void Append(TFuneralMemberRow row);
    const std::vector<TFuneralMemberRow>& Rows() const { return rows_; }

private:
    std::vector<TFuneralMemberRow> rows_;
};

class TFuneralSummaryFrame : public QFrame {
public:
    explicit TFuneralSummaryFrame(QWidget* parent = nullptr);
    ~TFuneralSummaryFrame() override;

    TKDesignerQuoteDataEntity* QuoteDAO() const { return FQuote; }
    // Stores the pointer only; the rows shown stay as they are until FrameInitializeBeforeShow
    // rebuilds them.
    void SetQuoteDAO(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    TKLumoraQuoteService* QuoteService() const { return FLumoraQuoteService; }
    // May stay null: AddExtendedFuneralBenefit then skips the question whether benefits can be
    // added.
    void SetQuoteService(TKLumoraQuoteService* service) { FLumoraQuoteService = service; }

    void FrameInitializeBeforeShow();
    // Refreshes the amount area and leaves the member rows alone.
    void AfterBenefitHasBeenCalculated() { RefreshAmountArea(); }
    void UpdateForDifferentBenefit() { RefreshAmountArea(); }
    bool AddExtendedFuneralBenefit(const std::string& LifeAssuredSeqNo);
    bool VerifyExtendedFamily();
    void RemoveFuneralBtnClick();
    void ExtenedInsuredAmountDBCEExit();

    QPushButton* AddFuneralButton() const { return add_; }
    QPushButton* RemoveFuneralBtn() const { return remove_; }
    QTableView* FuneralsDBGrid() const { return grid_; }
    TFuneralMembersModel& Model() const { return *model_; }
    QFrame* RectangleExtendedBenefitAmount() const { return amountArea_; }
    controls::TKTMSFMXEdit* ExtenedInsuredAmountDBCE() const { return amount_; }
    // The relationship combo of a member row.
    controls::TKComboBox* RelationshipCombo(int row) const;

private:
    void Rebuild();
    void AddMemberRow(TFuneralMemberRow row);
    std::string ChildCoverText(const TFuneralMemberRow& row) const;
    void RefreshAmountArea();
    void RelationshipChanged(controls::TKComboBox* combo);

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FLumoraQuoteService = nullptr;
    // The form's type is only declared here, so the destructor must be defined where the generated
    // header is included.
    std::unique_ptr<Ui::TFuneralSummaryFrameForm> form_;  // the layout of funeralsummaryframe.ui
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QTableView* grid_ = nullptr;
    // Owned by the grid as its parent object, so it must not be deleted here.
    TFuneralMembersModel* model_ = nullptr;
    QFrame* amountArea_ = nullptr;
    controls::TKTMSFMXEdit* amount_ = nullptr;
};

}  // namespace vx::benefits
