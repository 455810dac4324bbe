/*
 * Shows the riders of the quote's current benefit in a grid and lets the user remove or edit the
 * selected one and answer the update-total question. UpdateGrid rebuilds all rows from the quote
 * and selects the first; a change of current row then passes that rider's key back to the quote,
 * so the quote's selected rider follows the grid. Removal acts on that selection and afterwards
 * refreshes the buttons, question and grid. Initialize must supply the quote and service first;
 * until then the handlers return early and the grid stays empty.
 */
#include "quotebuilder/benefits/window/riderbenefitframe.h"

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

#include <ui_riderbenefitframe.h>

namespace vx::benefits {

namespace {

// Lets RiderGridRows get its texts from the quote service. It holds only a reference, so the
// service must outlive it; UpdateGrid creates one on the stack for a single call.
class TServiceRiderTexts : public TRiderTexts {
public:
    explicit TServiceRiderTexts(TKLumoraQuoteService& s) : s_(s) {}
    std::string Name(const std::string& code) override { return s_.GetRiderBenefitNameFromCode(code); }
    std::string Term() override { return s_.RiderBenefitTermDescription(); }

private:
    TKLumoraQuoteService& s_;
};

}  // namespace

int TRiderGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table, so the count is 0
    // there.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}
int TRiderGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 8; }

QVariant TRiderGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(rows_[index.row()].Cells[index.column()]);
    if (role == Qt::ForegroundRole) return QColor(Qt::black);
    if (role == Qt::FontRole) {
        QFont f;
        f.setPixelSize(11);
        return f;
    }
    return {};
}

QVariant TRiderGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The limit of 8 must stay equal to columnCount and to the number of entries in kRiderHeaders.
    if (orientation != Qt::Horizontal || section < 0 || section >= 8) return {};
    if (role != Qt::DisplayRole) return {};
    return QString::fromUtf8(kRiderHeaders[section].data());
}

Qt::ItemFlags TRiderGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TRiderGridModel::SetRows(std::vector<TRiderGridRow> rows) {
    // The reset makes attached views drop their selection and current row, which is why UpdateGrid
    // selects a row again afterwards.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

TRiderBenefitFrame::TRiderBenefitFrame(QWidget* parent) : QFrame(parent) {
    LogMessage("TRiderBenefitFrame.Create");
    form_ = std::make_unique<Ui::TRiderBenefitFrameForm>();
    form_->setupUi(this);
    add_ = form_->RiderBenefitAddBtn;
    remove_ = form_->RiderRemoveBtn;
    edit_ = form_->EditRiderBtn;
    panel_ = form_->UpdateTotalOptionPnl;
    label_ = form_->UpdateTotalOptionLbl;
    combo_ = form_->UpdateTotalOptionCB;
    grid_ = form_->RiderDBGrid;
    QObject::connect(remove_, &QPushButton::clicked, this, [this] { RemoveRiderBenefit(); });
    QObject::connect(edit_, &QPushButton::clicked, this, [this] { EditRiderBtnClick(); });
    // Cleared before the signal is connected, so this change does not run the handler.
    combo_->setCurrentIndex(-1);
    QObject::connect(combo_, &QComboBox::currentIndexChanged, this, [this] { UpdateTotalOptionCBChange(); });
    ShowQuestion(false);

    // The grid is the model's parent and deletes it.
    model_ = new TRiderGridModel(grid_);
    grid_->setModel(model_);
    QHeaderView* h = grid_->horizontalHeader();
    h->setFixedHeight(48);
    // The header's texts wrap in their narrow columns.
    h->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap));
    h->setTextElideMode(Qt::ElideNone);
    for (int c = 0; c < 8; ++c) grid_->setColumnWidth(c, kRiderColumnWidths[c]);
    // Columns 6 and 7 stay in the model but out of sight; RiderDBGridSelectedCell reads the
    // rider's key from column 7.
    grid_->setColumnHidden(6, true);
    grid_->setColumnHidden(7, true);
    // The selection model exists only once setModel has run, so this connection has to come after
    // it.
    QObject::connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& now) {
                         if (now.isValid()) RiderDBGridSelectedCell(now.column(), now.row());
                     });
}

TRiderBenefitFrame::~TRiderBenefitFrame() { LogMessage("TRiderBenefitFrame.Destroy"); }

void TRiderBenefitFrame::Initialize(TKDesignerQuoteDataEntity* AQuote, TKLumoraQuoteService* ALumoraQuoteService,
                                    bool UpdateTotalOptionVisible) {
    // Both pointers are only borrowed: the frame never deletes them, and they must stay valid
    // while it is in use.
    FQuote = AQuote;
    FLumoraQuoteService = ALumoraQuoteService;
    OldUpdateTotalOption.clear();
    OldBenefitAmount = 0;
    RiderValueChanged = false;
    FUpdateTotalOptionVisible = UpdateTotalOptionVisible;
    ShowQuestion(UpdateTotalOptionVisible);
    RefreshRiderButtons();
    UpdateGrid();
}

void TRiderBenefitFrame::ShowQuestion(bool shown) {
    label_->setVisible(shown);
    combo_->setVisible(shown);
    panel_->setVisible(shown);
    panel_->setFixedHeight(shown ? 27 : 0);
}

void TRiderBenefitFrame::SetUpdateTotalOptionVisible(bool visible) {
    if (visible == FUpdateTotalOptionVisible) return;
    FUpdateTotalOptionVisible = visible;
    ShowQuestion(visible);
}

void TRiderBenefitFrame::RefreshRiderButtons() {
    // Without a quote there are no riders, so Edit and Remove are hidden just as for a count of
    // zero.
    const bool riders = FQuote && FQuote->GetNumberOfRiderBenefits() > 0;
    edit_->setVisible(riders);
    remove_->setVisible(riders);
}

void TRiderBenefitFrame::RefreshUpdateTotalOption() {
    if (!FQuote || !FLumoraQuoteService) return;
    try {
        bool show = false;
        // The call answers two things: the result says whether the user may choose, and show
        // whether the question appears at all. With show true and the result false, the quote is
        // set to "No" and the combo is visible but disabled. With show false, the option is
        // cleared, even if "No" was set just before.
        const bool available = FLumoraQuoteService->HasBenefitUpdateTotalOption(show);
        if (!available) FQuote->SetBenefitUpdateTotalOption("No");
        if (show) {
            ShowQuestion(true);
            combo_->setEnabled(available);
        } else {
            ShowQuestion(false);
            FQuote->ClearBenefitUpdateTotalOption();
        }
        // Keeps UpdateTotalOptionCBChange from writing the value back to the quote while the combo
        // is filled from it. A value missing from the list gives index -1, which leaves the combo
        // blank.
        FFilling = true;
        combo_->setCurrentIndex(combo_->findText(QString::fromStdString(FQuote->BenefitUpdateTotalOption())));
        FFilling = false;
    } catch (const std::exception& e) {
        // The flag must also be dropped on failure, or the user's later choices would be ignored.
        FFilling = false;
        AppMessageDlg(e.what(), TMsgDlgType::mtError);
    }
}

void TRiderBenefitFrame::UpdateTotalOptionCBChange() {
    // Index -1 means nothing is chosen, so a cleared combo does not overwrite the quote's answer.
    if (FFilling || !FQuote || combo_->currentIndex() < 0) return;
    const std::string answer = combo_->currentText().toStdString();
    if (answer != OldUpdateTotalOption) OldUpdateTotalOption = answer;
    FQuote->SetBenefitUpdateTotalOption(answer);
}

void TRiderBenefitFrame::UpdateGrid() {
    // Painting is held back until rows, widths and hidden columns are all in place.
    grid_->setUpdatesEnabled(false);
    std::vector<TRiderGridRow> rows;
    if (FQuote && FLumoraQuoteService) {
        TServiceRiderTexts texts(*FLumoraQuoteService);
        rows = RiderGridRows(*FQuote, texts);
    }
    model_->SetRows(std::move(rows));
    for (int c = 0; c < 6; ++c) grid_->setColumnWidth(c, kRiderColumnWidths[c]);
    grid_->setColumnHidden(6, true);
    grid_->setColumnHidden(7, true);
    grid_->setUpdatesEnabled(true);
    // Selecting row 0 also makes it current, which fires currentRowChanged and selects that rider
    // in the quote. With no rows, the quote's selection is left as it was.
    if (model_->rowCount() > 0) grid_->selectRow(0);
}

void TRiderBenefitFrame::RiderDBGridSelectedCell(int, int ARow) {
    if (!FQuote || ARow < 0 || ARow >= model_->rowCount()) return;
    const std::string key = model_->Rows()[ARow].Cells[7];
    int number = 0;
    try {
        number = std::stoi(key);
    } catch (...) {
        return;  // a key that is no number is not a rider
    }
    // The number is turned back into text, so a key such as "007" is passed on as "7". An empty
    // key makes stoi throw and has already returned above.
    FQuote->SelectRiderBenefit(std::to_string(number));
}

void TRiderBenefitFrame::RemoveRiderBenefit() {
    if (!FQuote) return;
    if (FQuote->GetNumberOfRiderBenefits() == 0) {
        AppMessageDlgFromCode("DSNVAL.38", TMsgDlgType::mtInformation);
        return;
    }
    // Nothing is removed here; the work happens in the callback, and only when the answer is Yes.
    MessageDlg(TKPMErrorLookupServiceRSK::GetAppErrorMsg("DSNVAL.46"), TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0, [this](int result) {
                   if (result != mrYes) return;
                   // All three keys are read before the first removal, so the second call still
                   // names the chosen rider even if the quote's current rider has moved by then.
                   const std::string rider = FQuote->RiderBenefitSeqNo();
                   const std::string life = FQuote->LifeAssuredSeqNo();
                   const std::string benefit = FQuote->BenefitSeqNo();
                   std::string dependant;
                   // A dependent rider reported by the service is removed before the chosen one;
                   // an empty name means there is none.
                   if (FLumoraQuoteService && FLumoraQuoteService->ValidateDependantRiders(dependant) &&
                       !dependant.empty())
                       FQuote->RemoveRiderBenefit(life, benefit, dependant);
                   FQuote->RemoveRiderBenefit(life, benefit, rider);
                   RefreshRiderHeading();
                   // These refreshes read the quote, so they must follow the removals. After the
                   // last rider goes, the count is 0, Edit and Remove disappear and the grid is
                   // empty.
                   RefreshRiderButtons();
                   RefreshUpdateTotalOption();
                   UpdateGrid();
               });
}

void TRiderBenefitFrame::EditRiderBtnClick() {
    if (!FQuote) return;
    try {
        TPMDefinitionDSNImpl::GetValidRiderBenefits(*FQuote, ProgramSettings().ApplicationSettings.Settings.Language);
    } catch (const std::exception& e) {
        // Qt does not support exceptions leaving a slot, so a failure ends here as an error
        // dialog.
        AppMessageDlg(e.what(), TMsgDlgType::mtError);
    }
}

}  // namespace vx::benefits
