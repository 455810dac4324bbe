/*
 * Fills a grid with the extended-family members found on the quote, lays a relationship combo over
 * column 2 of each row, and writes the user's edits straight back to the quote. Rebuild empties
 * the model and refills it through AddMemberRow, which AddExtendedFuneralBenefit also uses to
 * append a single new member. The model holds display copies, so a removal changes the quote first
 * and then rebuilds. The amount field and the quote's default extended amount are kept in step by
 * RefreshAmountArea. The quote must be set before FrameInitializeBeforeShow; without one the grid
 * stays empty and the handlers do nothing.
 */
#include "quotebuilder/benefits/window/funeralsummaryframe.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

#include <ui_funeralsummaryframe.h>

namespace vx::benefits {

// Qt expects a flat table to report no children, so a valid parent answers zero.
int TFuneralMembersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}
int TFuneralMembersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFuneralCoverColumn + 1;
}

QVariant TFuneralMembersModel::data(const QModelIndex& index, int role) const {
    // The row check keeps an index that outlived a reset from reading past the vector.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TFuneralMemberRow& r = rows_[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case 0: return QString::fromStdString(r.Name);
            case 1: return QString::fromStdString(r.DateOfBirth);
            case 3: return QString::fromStdString(r.LifeNo);
            case 4: return QString::fromStdString(r.LinkedBenefitNo);
            case kFuneralCoverColumn: return QString::fromStdString(r.Cover);
            default: return {};  // the combo stands in column 2
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == 1) return int(Qt::AlignCenter);
    if (role == Qt::TextAlignmentRole && index.column() == kFuneralCoverColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole) return QColor(Qt::black);
    return {};
}

// The header array is read for sections 0 to 2 only, so the cover column is answered first and the
// range is checked before the lookup.
QVariant TFuneralMembersModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == kFuneralCoverColumn) return QString::fromUtf8(kFuneralCoverHeader.data());
    if (section < 0 || section > 2) return {};
    return QString::fromUtf8(kFuneralHeaders[section].data());
}

Qt::ItemFlags TFuneralMembersModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// A reset makes the view drop its index widgets, so the old combos go together with the rows.
void TFuneralMembersModel::SetRows(std::vector<TFuneralMemberRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TFuneralMembersModel::Append(TFuneralMemberRow row) {
    const int at = rowCount();
    // First and last are both the old row count: with three rows present, the new one is announced
    // as row 3.
    beginInsertRows({}, at, at);
    rows_.push_back(std::move(row));
    endInsertRows();
}

TFuneralSummaryFrame::TFuneralSummaryFrame(QWidget* parent) : QFrame(parent) {
    LogMessage("TFuneralSummaryFrame.Create");
    form_ = std::make_unique<Ui::TFuneralSummaryFrameForm>();
    form_->setupUi(this);
    add_ = form_->AddFuneralButton;
    remove_ = form_->RemoveFuneralBtn;
    grid_ = form_->FuneralsDBGrid;
    amountArea_ = form_->RectangleExtendedBenefitAmount;
    amount_ = form_->ExtenedInsuredAmountDBCE;
    QObject::connect(remove_, &QPushButton::clicked, this, [this] { RemoveFuneralBtnClick(); });

    model_ = new TFuneralMembersModel(grid_);
    grid_->setModel(model_);
    QHeaderView* h = grid_->horizontalHeader();
    h->setFixedHeight(48);
    // The header's texts wrap in their narrow columns.
    h->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap));
    h->setTextElideMode(Qt::ElideNone);
    // setModel gives the grid a new selection model, so this connection has to come after it.
    QObject::connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& now) { remove_->setEnabled(now.isValid()); });

    amount_->SetEditType(controls::TEditType::etMoney);
    amount_->setText("0");
    QObject::connect(amount_, &QLineEdit::editingFinished, this, [this] { ExtenedInsuredAmountDBCEExit(); });
    amountArea_->hide();
}

TFuneralSummaryFrame::~TFuneralSummaryFrame() { LogMessage("TFuneralSummaryFrame.Destroy"); }

// A row out of range gives an invalid index, for which the grid has no widget, and so null.
controls::TKComboBox* TFuneralSummaryFrame::RelationshipCombo(int row) const {
    return dynamic_cast<controls::TKComboBox*>(grid_->indexWidget(model_->index(row, 2)));
}

void TFuneralSummaryFrame::FrameInitializeBeforeShow() {
    Rebuild();
    if (!grid_->currentIndex().isValid() && model_->rowCount() > 0) grid_->selectRow(0);
    if (FQuote) amount_->SetValue(FQuote->DefaultExtendedBenefitInsuredAmount());
}

void TFuneralSummaryFrame::Rebuild() {
    model_->SetRows({});
    for (int c = 0; c < 5; ++c) grid_->setColumnWidth(c, kFuneralColumnWidths[c]);
    grid_->setColumnWidth(kFuneralCoverColumn, kFuneralCoverWidth);
    grid_->setColumnHidden(3, true);
    grid_->setColumnHidden(4, true);
    // Resetting the selection sends no currentRowChanged, so the button is switched off by hand.
    remove_->setEnabled(false);
    if (!FQuote) return;
    for (TFuneralMemberRow& r : FuneralMemberRows(*FQuote)) AddMemberRow(std::move(r));
    RefreshAmountArea();
}

// One factory for every member row with its relationship combo.
std::string TFuneralSummaryFrame::ChildCoverText(const TFuneralMemberRow& row) const {
    // Only a child's row shows a cover; for other code types the column stays empty.
    if (!FQuote || row.CodeType != "CHLD") return {};
    TQuotePositionGuard places(*FQuote, true);
    if (!FQuote->SelectLifeAssured(row.LifeNo)) return {};
    try {
        const double cover = TPMDefinitionDSNImpl::GetFuneralBenefitKidInsuredAmount(FQuote->LifeAssuredAgeNextBirthday());
        return FormatGrouped(cover, 0, FormatSettings());
    } catch (const std::exception&) {
        return {};  // past the children's ages: no child's amount
    }
}

// Cover, life number and relationship are taken from the row first, because it is moved into the
// model before the combo is built.
void TFuneralSummaryFrame::AddMemberRow(TFuneralMemberRow row) {
    row.Cover = ChildCoverText(row);
    const std::vector<TRelationshipChoice> choices = RelationshipChoices(row.CodeType);
    const std::string life = row.LifeNo, relationship = row.Relationship;
    model_->Append(std::move(row));
    const int at = model_->rowCount() - 1;
    auto* combo = new controls::TKComboBox;
    combo->setObjectName("RelationshipCombo");
    combo->setProperty("styleLookup", "corvanecombobox");
    combo->setContentsMargins(4, 8, 4, 8);
    TStringList lines;
    for (const TRelationshipChoice& c : choices) {
        combo->addItem(QString::fromStdString(c.Description));
        lines.Add(ChoiceLine(c));
    }
    // The lines stand in the same order as the items, so an item's index is also its line's index
    // in RelationshipChanged. The life number is kept on the combo too, so the handler needs no
    // row position.
    combo->setProperty("TagString", QString::fromStdString(lines.Text()));
    combo->setProperty("Tag", QString::fromStdString(life));
    // An unknown relationship leaves -1, which shows no choice; if codes repeat, the last match
    // wins.
    int selected = -1;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (!relationship.empty() && choices[i].Code == relationship) selected = static_cast<int>(i);
    // Set before the handlers are attached, so that filling a row writes nothing to the quote.
    combo->setCurrentIndex(selected);
    combo->SetOnChange([this, combo](QObject*) { RelationshipChanged(combo); });
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, combo] { RelationshipChanged(combo); });
    // The combo had no parent until now; the grid takes ownership here.
    grid_->setIndexWidget(model_->index(at, 2), combo);
    controls::TFMXFontChanger::SetDefaultFont(combo);
}

// Index -1 is ignored, so an emptied combo does not erase the stored relationship.
void TFuneralSummaryFrame::RelationshipChanged(controls::TKComboBox* combo) {
    if (!FQuote || combo->currentIndex() < 0) return;
    TStringList lines;
    lines.SetText(combo->property("TagString").toString().toStdString());
    if (combo->currentIndex() >= lines.Count()) return;
    SetMemberRelationship(*FQuote, combo->property("Tag").toString().toStdString(),
                          ChoiceLineCode(lines[combo->currentIndex()]));
}

// The qualified call reaches the free function; unqualified, the name would find this member.
bool TFuneralSummaryFrame::VerifyExtendedFamily() { return !FQuote || benefits::VerifyExtendedFamily(*FQuote); }

// False means the step could not run: no quote, a refusal by the service, or an unknown life. A
// reached limit shows its message and still returns true.
bool TFuneralSummaryFrame::AddExtendedFuneralBenefit(const std::string& LifeAssuredSeqNo) {
    if (!FQuote) return false;
    if (FLumoraQuoteService && !FLumoraQuoteService->CanAddBenefits(false)) return false;
    FQuote->ClearBenefitCalculatedValues();
    int age = 0;
    {
        // The block ends the position guard before the limits are counted and the benefit is
        // created.
        TQuotePositionGuard places(*FQuote);
        if (!FQuote->SelectLifeAssured(LifeAssuredSeqNo)) return false;
        age = FQuote->LifeAssuredAgeNextBirthday();
    }
    const TMemberKind kind = MemberKindForAge(age);
    bool children = false, family = false;
    TPMDefinitionDSNImpl::CanAddMoreFuneralBenefits(*FQuote, children, family);
    if (kind.CodeType == "CHLD" && !children) {
        AppMessageDlg(kMaxChildrenReached, TMsgDlgType::mtInformation);
        return true;
    }
    if (kind.CodeType == "FAML" && !family) {
        AppMessageDlg(kMaxFamilyReached, TMsgDlgType::mtInformation);
        return true;
    }
    const std::string linked = FQuote->CreateFuneralBenefitOnNotUnderwrittenLife(LifeAssuredSeqNo, kind.MemberCode, "");
    // Appended alone rather than through Rebuild, so the other rows keep their combos and the
    // selection stays.
    AddMemberRow(FuneralMemberRow(*FQuote, LifeAssuredSeqNo, linked, kind.CodeType, ""));
    RefreshAmountArea();
    return true;
}

void TFuneralSummaryFrame::RemoveFuneralBtnClick() {
    if (!FQuote) return;
    // Cleared before the question, whatever the answer, as the product does.
    FQuote->ClearBenefitTotalPremium();
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid() || current.row() >= model_->rowCount()) {
        AppMessageDlg(kSelectMemberToDelete, TMsgDlgType::mtWarning);
        return;
    }
    // Copied, because the callback needs it after the call returns and Rebuild replaces the
    // model's rows.
    const TFuneralMemberRow row = model_->Rows()[current.row()];
    if (row.LifeNo.empty() || row.LinkedBenefitNo.empty()) return;
    MessageDlg(Format(kRemoveMemberQuestion, {row.Name}), TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0, [this, row](int result) {
                   if (result != mrYes) return;
                   FQuote->RemoveLinkedBenefit(row.LifeNo, row.LinkedBenefitNo, false);
                   {
                       TQuotePositionGuard places(*FQuote);
                       // The life goes only when no benefit is left on it, so a member with other
                       // cover stays on the quote.
                       if (FQuote->SelectLifeAssured(row.LifeNo) && FQuote->GetNumberOfBenefits() == 0)
                           FQuote->RemoveLifeAssured(row.LifeNo, false);
                   }
                   FQuote->ClearBenefitCalculatedValues();
                   Rebuild();
               });
}

void TFuneralSummaryFrame::ExtenedInsuredAmountDBCEExit() {
    if (!FQuote || !FQuote->HasLinkedFamilyBenefits()) return;
    const double value = amount_->Value();
    // Compared before the new value is stored, or no change would ever be seen. Leaving the field
    // unchanged keeps the calculated values.
    if (value != FQuote->DefaultExtendedBenefitInsuredAmount()) FQuote->ClearBenefitCalculatedValues();
    FQuote->SetDefaultExtendedBenefitInsuredAmount(value);
}

// A nonzero amount on the quote wins over the field. If the quote holds 0 and the field 5000, the
// 5000 is written to the quote. When the last linked member goes, the quote's amount becomes 0
// while the hidden field keeps its number, which is used again once a member is added.
void TFuneralSummaryFrame::RefreshAmountArea() {
    if (!FQuote) return;
    if (FQuote->HasLinkedFamilyBenefits()) {
        amountArea_->show();
        if (FQuote->DefaultExtendedBenefitInsuredAmount() != 0 || !(amount_->Value() > 0))
            amount_->SetValue(FQuote->DefaultExtendedBenefitInsuredAmount());
        else
            FQuote->SetDefaultExtendedBenefitInsuredAmount(amount_->Value());
    } else {
        amountArea_->hide();
        FQuote->SetDefaultExtendedBenefitInsuredAmount(0);
    }
}

}  // namespace vx::benefits
