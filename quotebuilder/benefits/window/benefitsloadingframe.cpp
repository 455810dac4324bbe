/*
 * Lets the user edit the loadings of the current benefit, a second life and the riders, stores
 * them in the quote and reprices on demand. FrameInitializeBeforeShow fills the edits from the
 * quote and builds a row per rider. After that, typing clears the calculated loading premium, and
 * leaving an edit writes values back. The calculate button saves, validates and then prices in a
 * delayed call, after which RefreshAmounts shows the totals. The methods share the quote's current
 * position, so a walk over the riders ends by putting the record back.
 */
#include "quotebuilder/benefits/window/benefitsloadingframe.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "engine/pmvalues.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/dataset.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/benefits/core/benefitrules.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quoteservice.h"

#include <ui_benefitsloadingframe.h>

namespace vx::benefits {

using controls::TDelayedExecution;
using controls::TKTMSFMXEdit;

namespace {

constexpr int kRiderRowTag = 21930;
// Index order is shared by the captions, the name arrays, the edit arrays and the value vectors: 0
// to 2 are fixed rates, 3 to 5 the percentages of the same three kinds. Reordering one of them
// alone would pair a value with the wrong edit.
const char* const kLoadingCaptions[6] = {"Occupation", "Avocation", "Medical", "Occupation (%)", "Avocation (%)",
                                  "Medical (%)"};
// Object names looked up in the form by the constructor, which uses the results at once, so each
// must exist there with this exact spelling.
const char* const kMainNames[6] = {"OccupationDBCE", "AvocationDBCE", "MedicalDBCE",
                                   "OcclPercDBCE", "AvocationPercDBCE", "MedicalPercDBCE"};
// findChild compares names case-sensitively, so the lower-case start of the first entry has to
// match the form.
const char* const kSubNames[6] = {"subOccupationDBCE", "SubAvocationDBCE", "SubMedicalDBCE",
                                  "SubOccPercDBCE", "SubAvocationPercDBCE", "SubMedicalPercDBCE"};

QString Money(double v) { return QString::fromStdString(Format("%m", {v})); }

// The result follows the index order of the edits, fixed rates first, which is the order the write
// functions are handed.
std::vector<double> Values(TKTMSFMXEdit* const edits[6]) {
    std::vector<double> v;
    for (int i = 0; i < 6; ++i) v.push_back(edits[i]->Value());
    return v;
}

// Rows the edits show: fixed rates with two decimals, percentages whole.
void Show(TKTMSFMXEdit* const edits[6], const std::vector<double>& v) {
    // A vector shorter than six leaves the remaining edits with the text they had.
    for (int i = 0; i < 6 && i < static_cast<int>(v.size()); ++i) {
        // Keeps the edit's Qt signals quiet while its text is set, so filling is not taken for
        // user input by a connected slot.
        const QSignalBlocker block(edits[i]);
        // A fixed rate of 12.5 shows as 12.50, while a percentage of 12.5 is rounded away from
        // zero and shows as 13.
        edits[i]->setText(QString::fromStdString(i < 3 ? FormatFixed(v[i], 2) : Format("%d", {static_cast<int>(
                                                                                   std::lround(v[i]))})));
    }
}

// Fixed rates are money with two decimals, percentages at most three digits.
void PrepareLoadingEdit(TKTMSFMXEdit* e, int i) {
    if (i < 3) {
        e->SetEditType(controls::TEditType::etMoney);
        e->SetAllowZeroValueForMoney(true);
        e->setText("0.00");
    } else {
        e->SetEditType(controls::TEditType::etNumeric);
        e->SetMaxLength(3);
        e->setText("0");
    }
}

}  // namespace

TBenefitsLoadingFrame::TBenefitsLoadingFrame(QWidget* parent) : QFrame(parent) {
    LogMessage("TBenefitsLoadingFrame.Create");
    form_ = std::make_unique<Ui::TBenefitsLoadingFrameForm>();
    form_->setupUi(this);
    calc_ = form_->CalcBtn;
    total_ = form_->TotalLoadingCE;
    benefitTotal_ = form_->lblBenefitLoadingPremium;
    riderTotal_ = form_->TotalRiderLoadingCE;
    subHeader_ = form_->ListBoxGroupHeaderSubLifeLoadings;
    subItem_ = form_->ListBoxItemSubLifeLoadings;
    ridersHeader_ = form_->ListBoxHeaderRiders;
    riderTemplate_ = form_->ListBoxItemRiderTemplate;
    // The template stays hidden; it serves as the marker for where the rider rows go in the layout
    // and supplies their parent widget.
    riderTemplate_->hide();
    list_ = form_->layoutLoadings;
    QObject::connect(calc_, &QPushButton::clicked, this, [this] { CalcBtnClick(); });
    for (int i = 0; i < 6; ++i) {
        main_[i] = findChild<TKTMSFMXEdit*>(kMainNames[i]);
        sub_[i] = findChild<TKTMSFMXEdit*>(kSubNames[i]);
        for (TKTMSFMXEdit* e : {main_[i], sub_[i]}) {
            // Prepared before the handlers are attached, so the starting text does not count as a
            // change.
            PrepareLoadingEdit(e, i);
            e->SetOnChangeTracking([this](QObject*) { ChangeTracking(); });
            QObject::connect(e, &QLineEdit::editingFinished, this, [this] { SaveValues(); });
        }
    }
}

TBenefitsLoadingFrame::~TBenefitsLoadingFrame() {
    LogMessage("TBenefitsLoadingFrame.Destroy");
    // The calculation queued by CalcBtnClick captures this frame, so it must not run once the
    // frame is gone.
    TDelayedExecution::Cancel(this);
}

// One factory for the two loading groups of a life or a rider.
QWidget* TBenefitsLoadingFrame::NewLoadingGroups(QWidget* parent, TKTMSFMXEdit* edits[6],
                                                 const char* const names[6]) {
    // The parent owns the returned widget and everything in it; the caller's array receives plain
    // pointers that die with the row.
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(12, 0, 0, 0);
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(QString::fromUtf8(g == 0 ? " Fixed loading rates " : " Percentage loading "), item);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(8, 4, 8, 4);
        for (int k = 0; k < 3; ++k) {
            // Group and row give the shared index: the second group's third row is 1 * 3 + 2 = 5,
            // the medical percentage.
            const int i = g * 3 + k;
            grid->addWidget(new QLabel(QString::fromUtf8(kLoadingCaptions[i]), box), k, 0);
            edits[i] = new TKTMSFMXEdit(box);
            edits[i]->setObjectName(names[i]);
            edits[i]->setProperty("styleLookup", "corvaneedit");
            PrepareLoadingEdit(edits[i], i);
            edits[i]->setMinimumWidth(90);
            grid->addWidget(edits[i], k, 1);
        }
        row->addWidget(box, 1);
    }
    return item;
}

void TBenefitsLoadingFrame::ShowLoading(const std::string& msg) {
    // The overlay callbacks are optional; without them the frame works with no overlay.
    if (FShowLoadingScreen) FShowLoadingScreen(msg, true, true, true);
}
void TBenefitsLoadingFrame::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

// True when the current benefit is a funeral with both a second life and a linked benefit number;
// blank numbers count as absent. Callers rely on it before moving the quote to that linked
// benefit.
bool TBenefitsLoadingFrame::HasLinkedFuneral() {
    return FQuote && FQuote->IsCurrentBenefitFuneral() && !Trim(FQuote->BenefitSubLifeAssuredSeqNo()).empty() &&
           !Trim(FQuote->GetSubLifeLinkedBenefitSeqNo()).empty();
}

void TBenefitsLoadingFrame::FrameInitializeBeforeShow() {
    // Makes the edit handlers ignore what happens while the edits are filled. It is cleared at the
    // very end, so without a quote they stay inactive until a later call completes.
    FInitializing = true;
    if (!FQuote) return;
    TKDesignerQuoteDataEntity& q = *FQuote;
    const std::string code = q.BenefitDescription();
    const bool allowed = TPMDefinitionDSNImpl::AllowLoadings(code, q.BenefitTermType());
    // Looser than HasLinkedFuneral: a second life is enough to show the sub life section, but its
    // loadings can be read only when a linked benefit exists too.
    const bool funeralSecond = q.IsCurrentBenefitFuneral() && !Trim(q.BenefitSubLifeAssuredSeqNo()).empty();
    for (int i = 0; i < 6; ++i) {
        main_[i]->SetEnabled(allowed);
        sub_[i]->SetEnabled(allowed);
    }
    if (allowed) {
        const bool sub = TPMDefinitionDSNImpl::IsLastDeathBenefit(code) || funeralSecond;
        subHeader_->setVisible(sub);
        subItem_->setVisible(sub);
        if (sub)
            subHeader_->setText(QString::fromStdString("Sub life loading detail: " + q.GetSecondLifeAssuredDescription()));
    }
    Show(main_, MainLifeLoadings(q));
    if (funeralSecond) {
        if (HasLinkedFuneral()) {
            // For a funeral the second life's loadings are the main life loadings of the linked
            // benefit, so the quote is moved there and the same reader is used. The guard spans
            // that move.
            TQuotePositionGuard places(q, true);
            if (q.SelectSubLifeLinkedBenefit()) Show(sub_, MainLifeLoadings(q));
        }
    } else {
        Show(sub_, SubLifeLoadings(q));
    }

    ridersHeader_->hide();
    // Deleting a row also deletes its edits and takes it out of the layout; the list is then
    // cleared so that no dangling pointer is left for the next call.
    for (QGroupBox* r : riderRows_) delete r;
    riderRows_.clear();
    TDataSet* riders = q.DataSetOf(TQuoteTable::RiderBenefits);
    if (riders && riders->RecordCount() > 0) {
        ridersHeader_->show();
        // The loop below moves the rider cursor, so the current record is remembered and put back
        // afterwards.
        const int place = riders->RecNo();
        const std::string language = ProgramSettings().ApplicationSettings.Settings.Language;
        // Rows are inserted from the template's index onward and push it down: with the template
        // at 4, two riders land at 4 and 5 and the template ends at 6, which keeps the riders in
        // data order.
        int at = list_->indexOf(riderTemplate_);
        for (riders->First(); !riders->Eof(); riders->Next()) {
            const std::string seq = q.RiderBenefitSeqNo();
            const std::string rider = q.RiderBenefitDescription();
            auto* row = new QGroupBox(riderTemplate_->parentWidget());
            row->setObjectName("RiderLoadingRow");
            row->setProperty("Tag", kRiderRowTag);
            row->setProperty("TagString", QString::fromStdString(seq));
            auto* v = new QVBoxLayout(row);
            v->setContentsMargins(4, 4, 4, 4);
            auto* label = new QLabel(QString::fromStdString(
                                         TPMDefinitionDSNImpl::GetBenefitDescription(language, rider, "S", "") + " (" +
                                         rider + ")"),
                                     row);
            label->setObjectName("LoadingRiderDescription");
            v->addWidget(label);
            TKTMSFMXEdit* edits[6] = {};
            const char* names[6];
            // These names become object names and the style key that RiderEditExit uses to choose
            // the value to write, so the order must match the captions.
            for (int i = 0; i < 6; ++i) names[i] = kRiderLoadingStyles[i].data();
            v->addWidget(NewLoadingGroups(row, edits, names));
            std::vector<double> values;
            for (int i = 0; i < 6; ++i) {
                edits[i]->setProperty("styleName", names[i]);
                // The rider's sequence number travels with the edit, because by the time the edit
                // is left the cursor may stand on another rider.
                edits[i]->setProperty("TagString", QString::fromStdString(seq));
                values.push_back(RiderLoadingValue(q, names[i]));
            }
            // Filled before the handlers are connected, so loading stored values does not trigger
            // them.
            Show(edits, values);
            for (int i = 0; i < 6; ++i) {
                TKTMSFMXEdit* e = edits[i];
                e->SetOnChangeTracking([this](QObject*) { ChangeTracking(); });
                QObject::connect(e, &QLineEdit::editingFinished, this, [this, e] { RiderEditExit(e); });
            }
            list_->insertWidget(at++, row);
            row->show();
            riderRows_.push_back(row);
        }
        // Record numbers count from 1, so a place of 0 or one past the count is not restored.
        if (place > 0 && place <= riders->RecordCount()) riders->SetRecNo(place);
    }
    RefreshAmounts();
    FDataChanged = false;
    FInitializing = false;
}

// Runs on typing, before the value is stored. Clearing the loading premium is what makes the next
// Calculate price again instead of just refreshing the labels.
void TBenefitsLoadingFrame::ChangeTracking() {
    if (FInitializing || !FQuote) return;
    FDataChanged = true;
    ClearBenefitLoadingPremium(*FQuote);
    total_->setText(Money(0));
}

void TBenefitsLoadingFrame::RiderEditExit(TKTMSFMXEdit* edit) {
    if (FInitializing || !FQuote) return;
    const std::string style = edit->property("styleName").toString().toStdString();
    const std::string seq = edit->property("TagString").toString().toStdString();
    // WriteRiderLoading works on the selected rider, so nothing is written unless the edit names
    // its rider and that rider can be selected.
    if (style.empty() || seq.empty() || !FQuote->SelectRiderBenefit(seq)) return;
    WriteRiderLoading(*FQuote, style, edit->Value());
    RefreshAmounts();
}

// Writes all six main and sub values together, whichever edit was left. Rider values are not part
// of this; RiderEditExit stores them one at a time.
void TBenefitsLoadingFrame::SaveValues() {
    if (FInitializing || !FQuote) return;
    TKDesignerQuoteDataEntity& q = *FQuote;
    WriteMainLifeLoadings(q, Values(main_));
    if (q.IsCurrentBenefitFuneral()) {
        // A funeral without a linked benefit has no place for the second life's values, so they
        // are not written.
        if (HasLinkedFuneral()) {
            TQuotePositionGuard places(q, true);
            if (q.SelectSubLifeLinkedBenefit()) WriteMainLifeLoadings(q, Values(sub_));
        }
    } else {
        WriteSubLifeLoadings(q, Values(sub_));
    }
}

// Requires a quote, which ValidLoadings checks first. The validators report by throwing, so the
// first failure ends the checks and its text becomes the message.
bool TBenefitsLoadingFrame::CheckLoadings(std::string& ErrMsg) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TDataSet* riders = q.DataSetOf(TQuoteTable::RiderBenefits);
    const int place = riders ? riders->RecNo() : 0;
    bool ok = true;
    try {
        TPMValidationDSNImpl::ValidateMainOccupationLoading(q);
        if (riders)
            for (riders->First(); !riders->Eof(); riders->Next()) TPMValidationDSNImpl::ValidateRiderOccupationLoading(q);
        // Put back before the maximum check, so that it runs with the rider that was current at
        // the start.
        if (riders && place > 0 && place <= riders->RecordCount()) riders->SetRecNo(place);
        TPMValidationDSNImpl::ValidateMaximumLoadings(q);
    } catch (const std::exception& e) {
        ErrMsg = e.what();
        ok = false;
    }
    // Needed again for the path where a rider check threw halfway through the loop.
    if (riders && place > 0 && place <= riders->RecordCount()) riders->SetRecNo(place);
    return ok;
}

bool TBenefitsLoadingFrame::ValidLoadings(std::string& ErrMsg) {
    ErrMsg.clear();
    if (!FQuote) return true;
    if (!CheckLoadings(ErrMsg)) return false;
    if (!HasLinkedFuneral()) return true;
    // The guard lives until the return expression has been evaluated, so the second check runs
    // while the linked benefit is selected.
    TQuotePositionGuard places(*FQuote, true);
    if (!FQuote->SelectSubLifeLinkedBenefit()) return true;
    return CheckLoadings(ErrMsg);
}

void TBenefitsLoadingFrame::CalcBtnClick() {
    ShowLoading(kCalculatingPleaseWait);
    // The validators read the quote and not the edits, so the values have to be stored first.
    SaveValues();
    std::string message;
    if (ValidLoadings(message)) {
        // The quote stays on the main thread: the work runs once the overlay has painted.
        TDelayedExecution::Execute(
            this,
            std::function<void()>([this] {
                // Calculate handles standard exceptions itself, so the overlay is still taken down
                // after a failed calculation.
                Calculate();
                HideLoading();
            }),
            0);
    } else {
        // The overlay goes first so that it does not cover the error dialog.
        HideLoading();
        AppMessageDlg(message, TMsgDlgType::mtError);
    }
}

// Works on whichever benefit the quote currently has selected; Calculate calls it a second time
// for a linked funeral benefit. Old results are removed before the service is asked for new ones.
void TBenefitsLoadingFrame::BenefitCalculation() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    q.RemoveBenefitQXValues();
    q.RemoveRiderQXValues();
    q.ClearCalculatedTotalValues();
    if (TDataSet* benefits = q.DataSetOf(TQuoteTable::Benefits); benefits && !benefits->IsEmpty()) {
        benefits->Edit();
        benefits->FieldByName("guarantee_term").Clear();
        benefits->Post();
    }
    std::int16_t field = 0;
    std::string level;
    // The service prices forward from the amount, or in reverse from the premium when
    // the benefit has a sum assured but no amount, and checks premium and amount.
    if (!FService || !FService->BenefitCalcs(field, level, false)) q.MakeBenefitUnCalculated();
}

void TBenefitsLoadingFrame::Calculate() {
    if (!FQuote) return;
    try {
        // The cast drops the fraction, so a premium of 0.75 counts as zero and is priced again,
        // while 1.20 is kept and only the labels are refreshed.
        if (static_cast<long long>(FQuote->BenefitLoadingPremium()) == 0) {
            BenefitCalculation();
            if (HasLinkedFuneral()) {
                // The guard's scope closes before RefreshAmounts, which makes its own visit to the
                // linked benefit.
                TQuotePositionGuard places(*FQuote, true);
                if (FQuote->SelectSubLifeLinkedBenefit()) BenefitCalculation();
            }
        }
        RefreshAmounts();
    } catch (const std::exception& e) {
        LogMessage(std::string("TBenefitsLoadingFrame.Calculate: ") + e.what());
        AppMessageDlgFromCode("DAO.1", TMsgDlgType::mtError);
    }
}

void TBenefitsLoadingFrame::RefreshAmounts() {
    if (!FQuote) return;
    TKDesignerQuoteDataEntity& q = *FQuote;
    // Example: a total of 120, a benefit premium of 90, riders of 30 and a linked total of 25 show
    // as 145, 115 and 30. The linked amount goes into the first two labels but not into the rider
    // label.
    double total = TPMValuesDSNImpl::CalcTotalBenefitLoading(q);
    double benefit = q.BenefitLoadingPremium();
    double riders = 0;
    if (TDataSet* r = q.DataSetOf(TQuoteTable::RiderBenefits)) {
        const int place = r->RecNo();
        // Summed before the move to the linked benefit, so the rider label covers the riders of
        // the current benefit.
        for (r->First(); !r->Eof(); r->Next()) riders += q.RiderLoadingPremium();
        if (place > 0 && place <= r->RecordCount()) r->SetRecNo(place);
    }
    if (HasLinkedFuneral()) {
        TQuotePositionGuard places(q, true);
        if (q.SelectSubLifeLinkedBenefit()) {
            const double linked = TPMValuesDSNImpl::CalcTotalBenefitLoading(q);
            total += linked;
            benefit += linked;
        }
    }
    total_->setText(Money(total));
    benefitTotal_->setText(Money(benefit));
    riderTotal_->setText(Money(riders));
}

}  // namespace vx::benefits
