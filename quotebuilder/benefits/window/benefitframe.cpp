/*
 * Drives the benefit page of a quote: it shows the fields that fit the chosen benefit and turns
 * the user's edits into updates of the dependent fields. Focus events and widget signals meet in
 * InputEntered, which remembers a value, and InputLeft, which runs the follow-up steps when the
 * current value differs from the remembered one. The remembered values sit in FChanges, shared by
 * the focus path and the combo path. The Refresh, Show and Remove methods set visibility, and
 * RefreshPanelsForSelectedBenefit restacks the panels by the result. The form must be set up
 * before the inputs are wired, as they are looked up on it.
 */
#include "quotebuilder/benefits/window/benefitframe.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "app/controls/window/enterpress.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/dataset.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/benefits/window/benefitsloadingframe.h"
#include "quotebuilder/benefits/window/funeralsummaryframe.h"
#include "quotebuilder/benefits/window/riderbenefitframe.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

#include <ui_benefitframe.h>

namespace vx::benefits {

using controls::TKCheckBox;
using controls::TKComboBox;
using controls::TKSpinBox;
using controls::TKTMSFMXEdit;
using I = TBenefitInput;

namespace {

// The panels that take part in the restacking, in their designed order.
const char* const kPanels[] = {"BenefitPanel1",       "LifeAssuredPanel", "BenefitPanel2",
                               "LinkedBenefitPanel2", "BenefitPanel4",    "BenefitPanel5",
                               "PanelCalcAndCancelButtons"};

// Builds one lookup list on derozi.db3. Each call makes its own object, so lists that name the
// same table, such as the several on TBLFPDGENCDEPF, are still held and replaced separately.
std::unique_ptr<TAnyDBTable> WorkList(const char* table) {
    return std::make_unique<TAnyDBTable>(table, table, "derozi.db3", true);
}

// StrongFocus accepts focus by Tab and by click, NoFocus by neither, so a field switched off here
// also drops out of the tab chain.
void TabStop(QWidget* w, bool on) { w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus); }

}  // namespace

// Sets up the form, then the ranges and edit types of its fields, and wires the inputs last, so
// that the values set here don't reach the handlers attached by WireInputs.
TBenefitFrame::TBenefitFrame(QWidget* parent) : QFrame(parent) {
    LogMessage("TBenefitFrame.Create");
    form_ = std::make_unique<Ui::TBenefitFrameForm>();
    form_->setupUi(this);
    controls::SetDefaultButton(this, form_->btnBenefitCalculate);
    // The page stack takes the size of the page it shows, not of its largest page.
    QStackedWidget* pages = form_->TabControlBenefitDetailsFrame;
    // A page with the Ignored policy adds nothing to the size hint of the stack, so the current
    // page, set to Preferred, decides it alone. With three pages and index 1, pages 0 and 2 become
    // Ignored.
    const auto fitCurrent = [pages] {
        for (int i = 0; i < pages->count(); ++i) {
            const QSizePolicy::Policy p = i == pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            pages->widget(i)->setSizePolicy(p, p);
        }
        pages->adjustSize();
    };
    QObject::connect(pages, &QStackedWidget::currentChanged, this, fitCurrent);
    pages->setCurrentWidget(form_->TabItemBenefitDetail);
    // currentChanged is emitted only when the index really changes, so this direct call covers a
    // form that already opens on the detail page.
    fitCurrent();
    form_->FundingOptionPercDBSpinEdit->setRange(0, 10);
    // The range comes before the value, because setValue clamps to the range in force at that
    // moment.
    form_->GrowthPercDBCE->setRange(3, 20);
    form_->GrowthPercDBCE->setValue(3);
    // These four edits also get a length limit of 12; the money edits of the next loop get no
    // limit here.
    for (TKTMSFMXEdit* money :
         {form_->InsuredAmountDBCE, form_->TotalPremiumDBCE, form_->InsuredAmountMainDBCE, form_->InsuredAmountSubCE}) {
        money->SetEditType(controls::TEditType::etMoney);
        money->SetMaxLength(12);
    }
    for (TKTMSFMXEdit* money : {form_->TotalPremiumMainDBCE, form_->TotalPremiumSubCE, form_->TotalPremiumCE,
                                form_->GuaranteeTermDBE, form_->CalculatedNetIncomeCE, form_->ActualNetIncomeCE,
                                form_->GrossProfessionalFeesCE, form_->TurnoverLessCostOfSalesCE,
                                form_->MaturityValueDBCE})
        money->SetEditType(controls::TEditType::etMoney);
    // Premiums and the maturity value are amounts in rand and cent.
    for (TKTMSFMXEdit* money : {form_->TotalPremiumDBCE, form_->TotalPremiumMainDBCE, form_->TotalPremiumSubCE,
                                form_->TotalPremiumCE, form_->MaturityValueDBCE})
        money->SetMoneyWithCents(true);
    form_->CoverTermDBE->SetEditType(controls::TEditType::etNumeric);
    // Index -1 means that nothing is picked. A combo filled with items would otherwise show its
    // first one as if the user had chosen it.
    form_->AddLongevityCB->setCurrentIndex(-1);
    form_->AddPermanentDisabilityEnhancerCB->setCurrentIndex(-1);
    // The edits the form disables get their disabled look.
    controls::TKEditComponentHelper::UpdateAlreadyDisabledComponents(this);
    WireInputs();
}

// Takes the event filter off the same controls WireInputs put it on: the rows of kChangeDetection
// and three names listed by hand. Keep both places in step when a name is added. The child widgets
// outlive this body, as the widget base deletes them later.
TBenefitFrame::~TBenefitFrame() {
    LogMessage("TBenefitFrame.Destroy");
    // The filter goes before the widget base is torn down.
    for (const TChangeDetectionRow& r : kChangeDetection)
        if (QWidget* w = Control(r.Control)) w->removeEventFilter(this);
    for (const char* name : {"InsuredAmountMainDBCE", "TotalPremiumMainDBCE", "RetAgeInputDBSE"})
        if (QWidget* w = Control(name)) w->removeEventFilter(this);
}

// These hand out plain pointers to frames that sit on this form; ownership stays with the widget
// tree.
TRiderBenefitFrame* TBenefitFrame::RiderBenefitFrame1() const { return form_->RiderBenefitFrame1; }
TFuneralSummaryFrame* TBenefitFrame::FuneralSummaryFrame2() const { return form_->FuneralSummaryFrame2; }
TBenefitsLoadingFrame* TBenefitFrame::BenefitsLoadingFrame1() const { return form_->BenefitsLoadingFrame1; }

// Runs a step and shows the text of a std::exception in an error dialog instead of letting it
// escape into Qt's event handling. The rest of that step is skipped, but the caller carries on.
// Guards nest: when RefreshStepTerm fails inside PremiumPatternChanged, its own guard reports the
// error and the pattern change continues with the next step. Exceptions of other types pass
// through.
void TBenefitFrame::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        AppMessageDlg(e.what(), TMsgDlgType::mtError);
    }
}

// A name without a control is skipped, so callers can loop over lists of panel names without
// testing each one.
void TBenefitFrame::Show(const char* name, bool shown) {
    if (QWidget* w = Control(name)) w->setVisible(shown);
}

// ---- Work lists ----

void TBenefitFrame::CreateLookupLists() {
    // Creates the lists behind the combos. A further call replaces them. ShowTaperingAge,
    // ApplyTaperingAgeList and UpdateGrowthDetails test their list for null, so they can also run
    // before this method.
    FFundingOptList = WorkList("TBLFPDGENCDEPF");
    FGuaranteeOptList = WorkList("TBLFPDGUAOPTPF");
    FGrowthOptionList = WorkList("TBLFPDGENCDEPF");
    FGrowthList = WorkList("TBLFPDGOPTPF");
    FCommutationList = WorkList("TBLFPDGENCDEPF");
    FWaitingPeriodList = WorkList("TBLFPDWAITPF");
    FTaperingAgeList = WorkList("TBLTAPERINGAGE");
    FBenefitTermTypeList = WorkList("TBLFPDGENCDEPF");
    // The retirement ages need a row layout of their own, one string field RAValue of length 64,
    // so this list is built from a dataset structure and not through WorkList.
    TMemTable structure;
    structure.SetFieldDefs({{"RAValue", TFieldType::ftString, 64}});
    structure.CreateDataSet();
    FRetirementAgeList = std::make_unique<TAnyDBTable>(nullptr, "TBLFPDGENCDEPF", structure, "TBLFPDGENCDEPF", false);
    FPortfolioList = WorkList("TBLFPDGENCDEPF");
    FBenefitPaymentTermList = WorkList("TBLProduct");
    FStepTermList = WorkList("TBLProduct");
}

// ---- Change detection ----

void TBenefitFrame::WireInputs() {
    // The inputs are wired in three ways: focus events through the event filter, OnChange of the
    // combos, and plain Qt signals. As a rule focus-in remembers the old value, and a signal or
    // the focus-out then leads to the comparison.
    for (const TChangeDetectionRow& r : kChangeDetection)
        if (QWidget* w = Control(r.Control)) w->installEventFilter(this);
    // These three names must exist on the form, whereas a table row without a control is skipped
    // above.
    for (const char* name : {"InsuredAmountMainDBCE", "TotalPremiumMainDBCE", "RetAgeInputDBSE"})
        Control(name)->installEventFilter(this);

    // Changes of the combos come after the binding has written the pick.
    const std::pair<TKComboBox*, I> changed[] = {{form_->FundingOptDBLCB, I::FundingOption},
                                                 {form_->GuaranteeOptDBLCB, I::GuaranteeOption},
                                                 {form_->WaitingPeriodDBLCB, I::WaitingPeriod}};
    // The init-capture copies the input into each handler. A structured binding can't be captured
    // as such in C++17, and a reference to this local array would dangle once WireInputs returns.
    for (const auto& [combo, input] : changed) combo->SetOnChange([this, input = input](QObject*) { InputLeft(input); });
    form_->GrowthOptionDBLCB->SetOnChange([this](QObject*) { GrowthOptionDBLCBChange(); });
    form_->GrowthDBLCB->SetOnChange([this](QObject*) { GrowthDBLCBChange(); });
    // A retirement age picked in the combo runs the premium-pattern step after it, against
    // whatever the shared remembered text then holds.
    form_->RetirementAgeDBLCB->SetOnChange([this](QObject*) { RetirementAgeDBLCBChange(); });
    // activated is emitted for a pick by the user, also when the same item is picked again;
    // InputLeft then drops a pick that equals the remembered value.
    const std::pair<TKComboBox*, I> clicked[] = {{form_->CommutationDBLCB, I::Commutation},
                                                 {form_->BenefitPaymentTermDBLCB, I::BenefitPaymentTerm},
                                                 {form_->StepTermDBLCB, I::StepTerm},
                                                 {form_->PortfolioDBLCB, I::Portfolio}};
    for (const auto& [combo, input] : clicked)
        QObject::connect(combo, &QComboBox::activated, this, [this, input = input] { InputLeft(input); });
    // The term type has a method of its own, because InputLeft returns at once for TermType.
    QObject::connect(form_->BenefitTermTypeDBLCB, &QComboBox::activated, this, [this] { CoverTermTypeChanged(); });
    form_->TaperingAgeDBLCB->SetOnChange([this](QObject*) { TaperingAgeDBLCBChange(); });
    QObject::connect(form_->AddLongevityCB, &QComboBox::activated, this, [this] { LongevityQuickAddChanged(); });
    // A value the binding pushes into the spin box or the check box is no change of the
    // user's: only typing, stepping or clicking counts.
    QObject::connect(form_->GrowthPercDBCE, &QDoubleSpinBox::valueChanged, this, [this] {
        if (form_->GrowthPercDBCE->hasFocus()) InputLeft(I::GrowthPercentage);
    });
    QObject::connect(form_->AgeRelatedCB, &QCheckBox::clicked, this, [this] { AgeRelatedCBChange(); });
    // toggled also fires when code sets the box, so the visibility of the income edit follows each
    // change of state. clicked, connected next, is emitted for the user's action and not for
    // setChecked.
    QObject::connect(form_->chkGreaterActualNetIncome, &QCheckBox::toggled, this,
                     [this] { chkGreaterActualNetIncomeChange(); });
    QObject::connect(form_->chkGreaterActualNetIncome, &QCheckBox::clicked, this,
                     [this] { chkGreaterActualNetIncomeClick(); });
    QObject::connect(form_->InsuredAmountSubCE, &QLineEdit::editingFinished, this, [this] { InsuredAmountSubCEExit(); });
    QObject::connect(form_->btnLoading, &QPushButton::clicked, this, [this] { btnLoadingClick(); });
    QObject::connect(form_->BenefitAmountSumBtn, &QToolButton::clicked, this, [this] { GetBenefitAmountFromNeeds(); });
}

// Translates focus changes of the watched widgets into InputEntered and InputLeft, choosing by
// object name. The two flags of handle say which of them an input uses here; an input with enter
// only reports its change by another route, such as a signal connected in WireInputs. The event is
// then passed on to the base class, so the widgets keep their own focus behaviour.
bool TBenefitFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const QString name = watched->objectName();
        const bool in = event->type() == QEvent::FocusIn;
        const auto handle = [&](I input, bool enter, bool leave) {
            if (in && enter) InputEntered(input);
            if (!in && leave) InputLeft(input);
        };
        if (name == "FundingOptDBLCB" || name == "GuaranteeOptDBLCB" || name == "GrowthOptionDBLCB" ||
            name == "GrowthDBLCB" || name == "WaitingPeriodDBLCB" || name == "CommutationDBLCB" ||
            name == "StepTermDBLCB" || name == "AgeRelatedCB" || name == "BenefitTermTypeDBLCB") {
            // The table supplies the input that belongs to the name, so a name added to the
            // condition above also needs a row in kChangeDetection or nothing happens.
            for (const TChangeDetectionRow& r : kChangeDetection)
                if (name == r.Control) handle(r.Input, true, false);
        } else if (name == "RetirementAgeDBLCB") {
            handle(I::RetirementAge, true, false);
        } else if (name == "RetAgeInputDBSE") {
            // Only the leave is handled for the typed retirement age. InputLeft therefore compares
            // it with whatever FChanges holds for RetirementAge at that moment, which the combo's
            // focus-in may have stored.
            handle(I::RetirementAge, false, true);
        } else if (name == "BenefitPaymentTermDBLCB") {
            handle(I::BenefitPaymentTerm, true, true);
        } else if (name == "GrowthPercDBCE") {
            handle(I::GrowthPercentage, true, true);
        } else if (name == "FundingOptionPercDBSpinEdit") {
            // Where leave is false and an Exit method follows, that method takes the focus-out in
            // place of a direct InputLeft call. The insured amounts, the net income and the
            // turnover work the same way.
            handle(I::FundingOptionPercentage, true, false);
            if (!in) FundingOptionPercDBSpinEditExit();
        } else if (name == "CoverTermDBE") {
            handle(I::CoverTerm, true, true);
        } else if (name == "InsuredAmountDBCE") {
            handle(I::InsuredAmount, true, false);
            if (!in) InsuredAmountDBCEExit();
        } else if (name == "InsuredAmountMainDBCE") {
            handle(I::InsuredAmount, true, false);
            if (!in) InsuredAmountMainDBCEExit();
        } else if (name == "TotalPremiumDBCE" || name == "TotalPremiumMainDBCE") {
            // Both premium edits stand for one input. The value compared comes from
            // GetTotalPremium, not from the edit that had the focus.
            handle(I::TotalPremium, true, true);
        } else if (name == "ActualNetIncomeCE") {
            handle(I::ActualNetIncome, true, false);
            if (!in) ActualNetIncomeCEExit();
        } else if (name == "TurnoverLessCostOfSalesCE") {
            handle(I::TurnoverLessCostOfSales, true, false);
            if (!in) TurnoverLessCostOfSalesCEExit();
        }
        // The hook runs after the frame's own handling, so it sees the result of the steps above.
        // It is also called for a watched widget that no branch matched.
        if (OnFocusHandled) OnFocusHandled(watched, in);
    }
    return QFrame::eventFilter(watched, event);
}

// Gives the current value of an input as text, so that codes and numbers can be compared in the
// same way. Numbers go through TBenefitChangeDetector::Text, as the turnover does in InputEntered;
// formatting one side differently would make equal values look changed. A new input needs a case
// here, or it yields an empty text.
std::string TBenefitFrame::CurrentValue(TBenefitInput input) {
    using T = TBenefitChangeDetector;
    switch (input) {
        case I::FundingOption: return GetFundingOption();
        case I::GuaranteeOption: return GetGuaranteeOption();
        case I::GrowthOption: return GetGrowthOption();
        case I::GrowthType: return GetGrowthType();
        case I::GrowthPercentage: return T::Text(GetGrowthPercentage());
        case I::FundingOptionPercentage: return T::Text(GetFundingOptionPercentage());
        case I::Commutation: return GetCommutationAllowed();
        case I::WaitingPeriod: return T::Text(static_cast<double>(GetWaitingPeriod()));
        case I::BenefitPaymentTerm: return T::Text(static_cast<double>(GetBenefitPaymentTerm()));
        case I::StepTerm: return T::Text(static_cast<double>(GetStepTerm()));
        case I::CoverTerm: return T::Text(static_cast<double>(GetBenefitTerm()));
        case I::RetirementAge: return T::Text(static_cast<double>(GetRetirementAge()));
        case I::InsuredAmount: return T::Text(GetInsuredAmount());
        case I::TotalPremium: return T::Text(GetTotalPremium());
        case I::ActualNetIncome: return T::Text(GetActualNetIncome());
        case I::TurnoverLessCostOfSales: return T::Text(GetTurnoverLessCostOfSales());
        case I::Portfolio: return GetPortfolio();
        case I::AgeRelated: return T::Text(GetAgeRelated());
        case I::TermType: return GetBenefitTermTypeTemp();
    }
    return {};
}

// Stores the value at focus-in as the base for the later comparison. If reading the value throws,
// Guarded shows the error and the earlier remembered value stays.
void TBenefitFrame::InputEntered(TBenefitInput input) {
    Guarded([&] {
        // The turnover is remembered as the edit holds it; the portfolio has no enter.
        if (input == I::TurnoverLessCostOfSales)
            FChanges.Enter(input, TBenefitChangeDetector::Text(form_->TurnoverLessCostOfSalesCE->Value()));
        else if (input != I::Portfolio)
            FChanges.Enter(input, CurrentValue(input));
        if (input == I::AgeRelated) OldAgeRelatedValue = GetAgeRelated();
    });
}

// Runs the follow-up of an edit when the value differs from the remembered one: first the
// dependent fields, then Reset, then AfterBenefitValueChanged. If a step throws out of
// InputChanged, both of these are skipped and the remembered value stays, except for the waiting
// period. Errors that a nested Guarded has already shown don't count as a failure here.
void TBenefitFrame::InputLeft(TBenefitInput input) {
    Guarded([&] {
        // PremiumPatternChanged makes its own comparison, because RetirementAgeDBLCBChange calls
        // it too. The guarantee combo is repainted whether or not the pattern changed.
        if (input == I::FundingOption) {
            PremiumPatternChanged();
            form_->GuaranteeOptDBLCB->update();
            return;
        }
        if (input == I::TermType) return;
        // An unchanged value ends here without marking the benefit uncalculated, so a mere visit
        // to a field doesn't cost the benefit its premium.
        if (!FChanges.Differs(input, CurrentValue(input))) {
            if (input == I::GuaranteeOption) RefreshExtenderLabel();
            return;
        }
        if (input == I::RetirementAge) {
            // The text is copied before CheckRetirementAge runs, as that check may alter the age
            // and the outcome has to be compared with the state before the edit.
            const std::string remembered = FChanges.Remembered(input);
            bool changed = false;
            CheckRetirementAge(changed);
            // When the check puts the age back to the remembered one, nothing has changed on
            // balance. With 65 remembered and 80 typed, a correction to 65 stops here, while a
            // correction to 70 goes on to recalculate the cover term.
            if (changed && CurrentValue(input) == remembered) return;
            RecalcCoverTerm();
            FChanges.Reset(input);
            AfterBenefitValueChanged();
            return;
        }
        try {
            InputChanged(input);
        } catch (...) {
            // The waiting period is reset even when its step fails, unlike the other inputs. The
            // exception still travels on to Guarded, so the message appears and
            // AfterBenefitValueChanged isn't reached.
            if (input == I::WaitingPeriod) FChanges.Reset(input);
            throw;
        }
        FChanges.Reset(input);
        AfterBenefitValueChanged();
    });
}

// Holds the steps that belong to one input, run by InputLeft between the detected change and the
// Reset. FundingOption, TermType and RetirementAge are handled in InputLeft itself and don't come
// here from it. Inputs such as the insured amount, the total premium and the portfolio have no
// step of their own and take the default.
void TBenefitFrame::InputChanged(TBenefitInput input) {
    switch (input) {
        case I::GuaranteeOption:
            MarkBenefitUncalculated();
            UpdateGrowthDetails();
            break;
        case I::GrowthOption:
            // The old growth type goes before the type list is rebuilt for the new option. The
            // percentage and the extender label read the growth type, so they are refreshed after
            // that.
            ClearGrowthType();
            RefreshGrowthTypeList();
            RefreshIncreasePercentage();
            RefreshExtenderLabel();
            MarkBenefitUncalculated();
            break;
        case I::GrowthType:
            RefreshIncreasePercentage();
            RefreshExtenderLabel();
            MarkBenefitUncalculated();
            break;
        case I::GrowthPercentage:
            RefreshExtenderLabel();
            MarkBenefitUncalculated();
            break;
        case I::FundingOptionPercentage:
            MarkBenefitUncalculated();
            // A growth percentage below the funding percentage is started afresh. Growth 4 with
            // funding 5 does so; growth 5 with funding 5 is kept.
            if (GetGrowthPercentage() < GetFundingOptionPercentage()) InitializeGrowthPerc();
            break;
        case I::Commutation:
        case I::BenefitPaymentTerm:
        case I::StepTerm:
            MarkBenefitUncalculated();
            break;
        case I::WaitingPeriod:
            // Marking comes before the check, so the benefit counts as uncalculated even when
            // CheckWaitingPeriod throws.
            MarkBenefitUncalculated();
            CheckWaitingPeriod();
            break;
        case I::CoverTerm:
            CalcCoverTermAndRetirementAge();
            break;
        default:
            break;  // only the hook
    }
}

// Rebuilds what hangs on the premium pattern after clearing the old dependants. The order matters:
// RefreshFundingOptionPerc may write the funding percentage that InitializeGrowthPerc then reads,
// and the cover term is recalculated after the retirement age has been checked. The method catches
// nothing itself, so call it under Guarded, as both callers here do.
void TBenefitFrame::PremiumPatternChanged() {
    if (!FChanges.Differs(I::FundingOption, GetFundingOption())) return;
    ClearFundingOptionDependants();
    MarkBenefitUncalculated();
    RefreshStepTerm();
    RefreshFundingOptionPerc();
    InitializeGrowthPerc();
    // The flag is needed for the call but not read afterwards: the cover term is recalculated
    // whether or not the age was corrected, unlike in InputLeft.
    bool changed = false;
    CheckRetirementAge(changed);
    RecalcCoverTerm();
    SetFundingOptionFieldValues();
    FChanges.Reset(I::FundingOption);
    AfterBenefitValueChanged();
}

// InputLeft guards itself, so the pattern step runs even after a failed age step. It stops at its
// own comparison when the pattern is unchanged.
void TBenefitFrame::RetirementAgeDBLCBChange() {
    InputLeft(I::RetirementAge);
    Guarded([&] { PremiumPatternChanged(); });
}

void TBenefitFrame::TaperingAgeDBLCBChange() {
    Guarded([&] { TaperingAgeChanged(); });
}

// Shows the income edit and its label while the box is ticked. The amount returns to 0 on ticking
// and on unticking, so a figure typed earlier doesn't survive a toggle.
void TBenefitFrame::chkGreaterActualNetIncomeChange() {
    const bool checked = form_->chkGreaterActualNetIncome->isChecked();
    form_->ActualNetIncomeCE->setVisible(checked);
    form_->lblActualNetIncome->setVisible(checked);
    form_->ActualNetIncomeCE->setText("0");
}

// ---- Premium pattern and increases ----

void TBenefitFrame::RefreshStepTerm() {
    // With no pattern the step term stays as it is. Otherwise the list is filled before the combo
    // appears, and a pattern without a step term also clears the value, so none is left behind in
    // a hidden field.
    Guarded([&] {
        const std::string pattern = GetFundingOption();
        if (pattern.empty()) return;
        if (TPMDefinitionDSNImpl::HasStepTerm(pattern)) {
            RefreshStepTermList();
            ShowStepTerm();
        } else {
            RemoveStepTerm();
            ClearStepTerm();
        }
    });
}

// Starts with the percentage edit and its label hidden and shows them again if the layout asks for
// it. The surrounding panel is shown here when needed but isn't hidden by this method;
// RemoveFundingOptionPercentage does that.
void TBenefitFrame::RefreshFundingOptionPerc() {
    form_->FundingOptionPercDBSpinEdit->hide();
    form_->FundingOptionPercLbl->hide();
    const TFundingPercentageLayout l =
        FundingPercentageLayout(GetFundingOption(), IsMinMaxPercentage(), GetFundingOptionPercentage());
    // An empty WritePercentage leaves the current percentage alone. A percentage of 0 is still a
    // value and is written.
    if (l.WritePercentage) SetFundingOptionPercentage(*l.WritePercentage);
    if (l.ShowPanel) {
        form_->FundingOptionPanel->show();
        form_->FundingOptionPercDBSpinEdit->show();
        form_->FundingOptionPercLbl->show();
    }
    form_->AgeRelatedCB->setVisible(l.ShowAgeRelated);
}

// Sets the starting growth percentage for the pattern. When InitialGrowthPercentage returns no
// value, the present percentage stays.
void TBenefitFrame::InitializeGrowthPerc() {
    if (const std::optional<double> g =
            InitialGrowthPercentage(GetFundingOption(), IsMinMaxPercentage(), GetFundingOptionPercentage()))
        SetGrowthPercentage(*g);
}

// Brings the growth option, type, percentage and extender label into line in that order, because
// the later ones read the earlier ones. HasGrowthOptionsAndRefresh must run before the rows are
// counted, as it refreshes the options. Without options the combo is disabled and the fields below
// it are hidden, but their values aren't cleared here.
void TBenefitFrame::UpdateGrowthDetails() {
    Guarded([&] {
        TKComboBox* options = form_->GrowthOptionDBLCB;
        if (HasGrowthOptionsAndRefresh()) {
            TMemTable* rows = FGrowthOptionList ? &FGrowthOptionList->ClientDataSet() : nullptr;
            const int count = rows ? rows->RecordCount() : 0;
            std::string only;
            // A sole row is read so that the rule can judge it as the only possible choice. With
            // no rows or several, the text stays empty. First() places the cursor on the row
            // before the field is read.
            if (count == 1) {
                rows->First();
                only = rows->FieldByName("GENCDE").AsString();
            }
            const TSingleOptionRule rule = GrowthOptionRule(count, only, GetGrowthOption());
            // A written option must be in place before RefreshGrowthTypeList, so that the types
            // are listed for the new option.
            if (rule.Write) SetGrowthOption(*rule.Write);
            options->SetEnabled(rule.Enabled);
            TabStop(options, rule.Enabled);
            RefreshGrowthTypeList();
            RefreshIncreasePercentage();
            RefreshExtenderLabel();
        } else {
            options->SetEnabled(false);
            TabStop(options, false);
            for (QWidget* w : std::initializer_list<QWidget*>{form_->GrowthDBLCB, form_->GrowthLbl, form_->GrowthPercDBCE,
                                                              form_->GrowthPercLbl, form_->GrowthPercLbl2})
                w->hide();
            RefreshExtenderLabel();
        }
    });
}

// Shows or hides the increase percentage as GrowthPercentageLayout decides from the growth type
// and the benefit. Hiding also clears the value, so no old rate stays in a field the user can't
// see. The growth type combo and its label are shown along with the percentage but left as they
// are in the other branch.
void TBenefitFrame::RefreshIncreasePercentage() {
    Guarded([&] {
        const std::string code = GetBenefitCode();
        const TGrowthPercentageLayout l = GrowthPercentageLayout(GetGrowthType(), CanEditBenefitAmountGrowth(),
                                                                 TPMDefinitionDSNImpl::IsPHBenefit(code), code);
        if (l.Shown) {
            form_->GrowthPercLbl2->setText(QString::fromStdString(l.Caption));
            for (QWidget* w : std::initializer_list<QWidget*>{form_->GrowthPercLbl, form_->GrowthPercLbl2,
                                                              form_->GrowthPercDBCE, form_->GrowthDBLCB, form_->GrowthLbl})
                w->show();
            // The one field the frame writes straight into the quote.
            if (FQuote) FQuote->SetBenefitGrowthPercentage(form_->GrowthPercDBCE->value());
            form_->GrowthPercDBCE->setEnabled(l.Enabled);
            SetDefaultGrowthPercentage();
        } else {
            form_->GrowthPercLbl->hide();
            form_->GrowthPercLbl2->hide();
            form_->GrowthPercDBCE->hide();
            ClearGrowthPercentage();
        }
    });
}

// Shows the label only when the growth details are present and GetExtenderText returns some text;
// every other route ends at the hide below. The text alone decides here, not the two flags the
// call fills.
void TBenefitFrame::RefreshExtenderLabel() {
    if (GrowthDetailsPresent(GetGrowthOption(), GetGrowthType(), GetGrowthPercentage())) {
        bool show = false, qualifies = false;
        const std::string text = GetExtenderText(show, qualifies);
        if (!text.empty()) {
            form_->ExtenderLbl->setText(QString::fromStdString(text));
            form_->ExtenderLbl->show();
            return;
        }
    }
    form_->ExtenderLbl->hide();
}

// ---- Tapering age ----

void TBenefitFrame::ShowTaperingAge() {
    // The list is emptied before it is filled, so rows of an earlier benefit can't be counted by
    // ApplyTaperingAgeList, which treats a single row specially. Without a list the layout is
    // still applied, with a count of 0.
    Guarded([&] {
        if (FTaperingAgeList) {
            FTaperingAgeList->ClientDataSet().EmptyDataSet();
            TPMDefinitionDSNImpl::GetListTaperingAge(*FTaperingAgeList, GetTemporaryCode(), GetBenefitTermType(),
                                                     GetBenefitTermTypeTemp(), GetIsSpecialQuote(),
                                                     GetAgeNextBirthday());
        }
        ApplyTaperingAgeList();
    });
}

// Fills the combo, then sets the value, the enabled state and the panel from the number of rows.
// One row with TAValue 65 gives count 1 and only 65; with no rows or several, only stays 0 and the
// count tells TaperingLayout to disregard it.
void TBenefitFrame::ApplyTaperingAgeList() {
    TKComboBox* combo = form_->TaperingAgeDBLCB;
    // FillCombo dereferences the quote, so both the quote and the list must exist before it is
    // called.
    if (FQuote && FTaperingAgeList)
        FillCombo(combo, "BenefitTaperingAge", FTaperingAgeList.get(), "TAValue", "TADESCR", true);
    TMemTable* rows = FTaperingAgeList ? &FTaperingAgeList->ClientDataSet() : nullptr;
    const int count = rows ? rows->RecordCount() : 0;
    int only = 0;
    if (count == 1) {
        rows->First();
        only = rows->FieldByName("TAValue").AsInteger();
    }
    const bool noDescription = FQuote && FQuote->BenefitDescription().empty();
    const TTaperingLayout l = TaperingLayout(count, only, GetTaperingAge(), noDescription);
    // An age written from here isn't a pick by the user, so its follow-up step is called directly.
    if (l.Write) {
        SetTaperingAge(*l.Write);
        TaperingAgeChanged();
    }
    combo->SetEnabled(l.ComboEnabled);
    TabStop(combo, l.ComboEnabled);
    form_->TaperingAgePanel->setVisible(l.PanelShown);
    if (l.PanelShown) form_->TaperingAgePanel->raise();
}

// Fills a combo from a list and binds it to a property of the quote, with code and display naming
// the columns of the list. FQuote must not be null.
void TBenefitFrame::FillCombo(TKComboBox* combo, const char* property, TAnyDBTable* list, const char* code,
                              const char* display, bool first) {
    // Filling a combo selects what the quote holds; that is no change of the user's, so
    // the change handler (which would mark the benefit uncalculated and drop its
    // premium) is away meanwhile.
    const controls::TNotifyEvent handler = combo->OnChange();
    combo->SetOnChange(nullptr);
    // The handler is put back on the failure path as well, or one failed fill would leave the
    // combo without a reaction to the user's picks. The exception then goes on to the caller.
    try {
        controls::TLiveBindingsHelper::PopulateCombobox(*FQuote, *combo, property, list, code, display, first);
    } catch (...) {
        combo->SetOnChange(handler);
        throw;
    }
    combo->SetOnChange(handler);
}

// ---- Layout of the page ----

void TBenefitFrame::RefreshWaitingPeriodAndRetirementAge() {
    if (HasWaitingPeriod())
        ShowWaitingPeriod();
    else
        form_->WaitingPanel->hide();
    // HasRetirementAge fills these by reference, and they are used only when it returns true.
    // Without a retirement age, RemoveRetirementAge brings the term panel back.
    int defaultAge = 0, minAge = 0, maxAge = 0;
    if (HasRetirementAge(defaultAge, minAge, maxAge))
        ShowRetirementAge(defaultAge, minAge, maxAge);
    else
        RemoveRetirementAge();
}

void TBenefitFrame::RefreshCoverTermYears() {
    TKTMSFMXEdit* term = form_->CoverTermDBE;
    const QString kept = term->text();
    const bool years = ShowCoverTermYears();
    term->setVisible(years);
    form_->CoverTermYearsLbl->setVisible(years);
    // Setting the same text again would count as no change, so the text goes away and back to make
    // the edit react: 20 becomes -1 and then 20. The user's text ends as it began.
    term->setText("-1");
    term->setText(kept);
}

void TBenefitFrame::RefreshInsuredAmountHeading() {
    const std::string code = GetTemporaryCode();
    form_->InsuredAmountLbl->setText(QString::fromStdString(InsuredAmountHeading(
        TPMDefinitionDSNImpl::IsMonthlyBenefit(code), TPMDefinitionDSNImpl::IsEducationProviderBenefit(code))));
}

// The product description is fetched only when there is no quote or its readable description is
// empty, so at most one of the two texts reaches BenefitDetailsHeading.
void TBenefitFrame::SetBenefitDetailsHeading(bool Generated) {
    const std::string readable = FQuote ? FQuote->BenefitReadibleDescription() : std::string();
    const std::string product = readable.empty() ? GetProductBenefitDescription() : std::string();
    form_->JvHBenefitHeading->setText(
        QString::fromStdString(BenefitDetailsHeading(readable, product, GetBenefitCode(), Generated)));
}

void TBenefitFrame::RefreshLinkedBenefitAmounts(double LinkedInsAmount, double LinkedPremium, double LinkedLoading,
                                                int LinkedGuaranteeTerm) {
    form_->InsuredAmountSubCE->SetValue(LinkedInsAmount);
    form_->TotalPremiumSubCE->SetValue(LinkedPremium);
    // A loading of 0 or less is shown as 0, so -5 appears as 0.
    if (LinkedLoading > 0)
        form_->TotalLoadingSubCE->SetValue(LinkedLoading);
    else
        form_->TotalLoadingSubCE->SetValue(0);
    // The linked guarantee term appears only with a premium above 0. With a premium of 0 the edit
    // is hidden and keeps its previous text.
    const bool term = LinkedPremium > 0;
    if (term) form_->GuaranteeTermSubDBE->setText(QString::number(LinkedGuaranteeTerm));
    form_->GuaranteeTermSubDBE->setVisible(term);
    form_->GuaranteeTermSubLbl->setVisible(term);
}

void TBenefitFrame::ShowLinkedBenefitAmountFields() {
    form_->InsuredAmountSubCE->show();
    form_->TotalPremiumSubCE->show();
}

void TBenefitFrame::RemoveLinkedBenefitAmountFields() {
    form_->InsuredAmountSubCE->hide();
    form_->TotalPremiumSubCE->hide();
    form_->BenefitLoadingSubLifeBtn->hide();
    form_->TotalLoadingSubCE->hide();
    // Only the loading is put back to 0 here; the insured amount and the premium keep their values
    // in the hidden edits.
    form_->TotalLoadingSubCE->setText("0");
}

// Reduces the page to little more than a message. SetUpPanelsForUnknownBenefitDescription hides
// the message and shows BenefitPanel2, BenefitPanel4 and BenefitPanel5 again, but not the total
// premium, term and rider panels.
void TBenefitFrame::RemoveAllFieldsAndShowMessage(const std::string& AMessage) {
    for (const char* name :
         {"TotalPremiumPanel", "TermPanel", "BenefitPanel2", "BenefitPanel4", "BenefitPanel5", "RiderPanel"})
        Show(name, false);
    form_->LinkedBenefitMessageLbl->setText(QString::fromStdString(AMessage));
    form_->LinkedBenefitMessageLbl->setMinimumSize(350, 40);
    form_->LinkedBenefitMessageLbl->show();
}

void TBenefitFrame::SetUpPanelsForUnknownBenefitDescription() {
    for (const char* name : {"LinkedBenefitMessageLbl", "GuaranteeTermPanel", "LinkedBenefitPanel2", "LifeAssuredPanel"})
        Show(name, false);
    for (const char* name : {"BenefitPanel2", "BenefitPanel4", "BenefitPanel5"}) Show(name, true);
}

void TBenefitFrame::RefreshLoading() {
    // The loading fields stay hidden; no path of the page shows them.
    if (!(form_->TotalLoadingCE->Value() > 0)) {
        form_->TotalLoadingLbl->hide();
        form_->TotalLoadingCE->hide();
        if (IsFuneralBenefit()) {
            form_->TotalLoadingMainCE->hide();
            form_->TotalLoadingSubCE->hide();
            form_->TotalLoadingMainLbl->hide();
        }
    }
    // This loading edit is hidden in each case; the other loading fields are left as they are when
    // the total loading is above 0.
    form_->TotalLoadingSubCE->hide();
}

// Works in three stages: the panels are shown or hidden by the kind of benefit, the life assured
// panel is then narrowed by the benefit code, and the panels are restacked. The restacking reads
// the visibility, so a new rule that hides or shows a panel belongs before it.
void TBenefitFrame::RefreshPanelsForSelectedBenefit() {
    ShowFundingOption();
    form_->LifeAssuredPanel->hide();
    if (!IsLinkedBenefit()) form_->LinkedBenefitMessageLbl->hide();
    if (IsFuneralBenefit()) {
        form_->RiderPanel->hide();
        form_->BenefitPanel2->hide();
        form_->BenefitPanel4->hide();
        form_->btnBenefitCalculateFuneral->show();
        // The default button moves along with the calculate button that is on show, so the page
        // doesn't keep a hidden button as its default.
        controls::SetDefaultButton(this, form_->btnBenefitCalculateFuneral);
        form_->LinkedBenefitPanel2->show();
        form_->BenefitPanel5->show();
    } else {
        form_->LinkedBenefitPanel2->hide();
        form_->btnBenefitCalculateFuneral->hide();
        controls::SetDefaultButton(this, form_->btnBenefitCalculate);
        form_->LifeAssuredPanel->show();
        if (IsSingleRetirementAnnuityBenefit()) {
            form_->BenefitPanel5->hide();
            form_->RiderPanel->hide();
            form_->BenefitPanel2->show();
            form_->BenefitPanel4->show();
        } else {
            if (HasNoRiderBenefits()) {
                form_->RiderPanel->hide();
            } else {
                form_->RiderPanel->show();
                form_->RiderBenefitFrame1->RefreshRiderHeading();
                form_->RiderBenefitFrame1->UpdateGrid();
                form_->RiderBenefitFrame1->RefreshRiderButtons();
            }
            form_->BenefitPanel2->show();
            form_->BenefitPanel4->show();
            form_->BenefitPanel5->show();
        }
    }
    // isHidden() reports the panel's own flag. isVisible() would be false for each child while the
    // page itself isn't on screen, and this block would then be skipped.
    if (!form_->LifeAssuredPanel->isHidden()) {
        const std::string code = GetBenefitCode();
        // The four income codes count only while CurrentCountry is 0; BUPP and BUPS count in any
        // country. For BUPS the gross profit panel is shown, the other two are hidden, and the
        // life assured panel stays unless the application source is FULLC. With any other code the
        // whole panel goes.
        const bool income = (code == "DMIO" || code == "GMII" || code == "TIRP" || code == "GMIT") &&
                            CountryState().CurrentCountry == 0;
        form_->ActualNetIncomePanel->setVisible(income);
        form_->GrossProfessionalFeesPanel->setVisible(code == "BUPP");
        form_->GrossProfitPanel->setVisible(code == "BUPS");
        const bool any = income || code == "BUPP" || code == "BUPS";
        form_->LifeAssuredPanel->setVisible(any && GetApplicationSource() != "FULLC");
    }
    // Restack: the visible tagged panels from the top in tab order; the untagged funeral
    // panel keeps its designed place.
    std::vector<TStackedPanel> panels;
    // A panel that lacks one of these properties reads as 0 for it. The names in kPanels must
    // exist on the form.
    for (const char* name : kPanels) {
        QWidget* w = Control(name);
        panels.push_back({name, w->property("Tag").toInt(), w->property("TabOrder").toInt(), !w->isHidden()});
    }
    std::vector<std::string> sequence = RestackOrder(panels);
    const auto orderOf = [&](const std::string& name) {
        for (const TStackedPanel& p : panels)
            if (p.Name == name) return p.TabOrder;
        return 0;
    };
    // Panels that RestackOrder left out are put back, so each one gets a place in the layout. A
    // tagged one goes to the end. An untagged one goes before the first panel with a higher tab
    // order: among orders 1, 3 and 5, an untagged 2 lands before 3 and an untagged 9 at the end.
    for (const TStackedPanel& p : panels) {
        if (std::find(sequence.begin(), sequence.end(), p.Name) != sequence.end()) continue;
        // An untagged panel stands before the panels designed below it.
        auto at = sequence.end();
        if (p.Tag != kRestackTag)
            at = std::find_if(sequence.begin(), sequence.end(),
                              [&](const std::string& n) { return orderOf(n) > p.TabOrder; });
        sequence.insert(at, p.Name);
    }
    QVBoxLayout* layout = form_->layoutRectangleBenefitFrameMain;
    // Each panel is taken out and put back at its index, so after step i the first i + 1 places
    // are right. Other items of the layout end up behind the panels.
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        QWidget* w = Control(sequence[i].c_str());
        layout->removeWidget(w);
        layout->insertWidget(static_cast<int>(i), w);
    }
    // The sizes the layouts keep of the panels go with what was just hidden or shown,
    // also before the page is first shown.
    for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
    // invalidate drops the sizes cached in the layouts; updateGeometry tells the parent layouts
    // that the hints of their widgets may have changed.
    for (QWidget* w : findChildren<QWidget*>()) w->updateGeometry();
}

// Reads the order from the layout itself, top to bottom, so it reflects the last restacking. Items
// without a widget, hidden panels and untagged panels are left out.
std::vector<std::string> TBenefitFrame::StackedPanels() const {
    std::vector<std::string> out;
    QVBoxLayout* layout = form_->layoutRectangleBenefitFrameMain;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        if (w && !w->isHidden() && w->property("Tag").toInt() == kRestackTag) out.push_back(w->objectName().toStdString());
    }
    return out;
}

// ---- Show and remove helpers ----

void TBenefitFrame::ShowFundingOption() {
    form_->FundingOptDBLCB->show();
    form_->FundingLbl->show();
}
void TBenefitFrame::RemoveFundingOptionAndPerc() {
    for (QWidget* w : std::initializer_list<QWidget*>{form_->FundingOptDBLCB, form_->FundingLbl, form_->AgeRelatedCB,
                                                      form_->FundingOptionPanel})
        w->hide();
}
// Acts on the panel alone. The percentage edit and its label have their own visibility, set in
// RefreshFundingOptionPerc.
void TBenefitFrame::ShowFundingOptionPercentage() { form_->FundingOptionPanel->show(); }
void TBenefitFrame::RemoveFundingOptionPercentage() { form_->FundingOptionPanel->hide(); }
void TBenefitFrame::ShowStepTerm() {
    form_->StepTermDBLCB->show();
    form_->StepTermLbl->show();
}
void TBenefitFrame::RemoveStepTerm() {
    form_->StepTermDBLCB->hide();
    form_->StepTermLbl->hide();
}
void TBenefitFrame::ShowPortfolio() {
    form_->PortfolioDBLCB->show();
    form_->PortfolioLbl->show();
}
void TBenefitFrame::RemovePortfolio() {
    form_->PortfolioDBLCB->hide();
    form_->PortfolioLbl->hide();
}
void TBenefitFrame::RemoveGuaranteeOption() {
    form_->GuaranteeOptDBLCB->hide();
    form_->GuaranteeOptionLbl->hide();
    // The longevity choice is cleared as well as hidden. Setting the index from code emits no
    // activated signal, so LongevityQuickAddChanged doesn't run.
    form_->AddLongevityCB->setCurrentIndex(-1);
    form_->AddLongevityCB->hide();
    form_->AddLongevityLbl->hide();
}
void TBenefitFrame::ShowGuaranteeTerm() {
    if (!IsFuneralBenefit()) {
        form_->GuaranteeTermPanel->show();
        form_->GuaranteeTermPanel->raise();
        return;
    }
    // A funeral benefit shows its terms beside the amounts of its lives, never in the
    // panel of the other benefits (the form shows that panel at first).
    form_->GuaranteeTermPanel->hide();
    // HasSubLife alone decides here, while RefreshLinkedBenefitAmounts decides by the linked
    // premium, so whichever runs last settles whether the field is seen.
    const bool sub = HasSubLife();
    form_->GuaranteeTermSubDBE->setVisible(sub);
    form_->GuaranteeTermSubLbl->setVisible(sub);
}
void TBenefitFrame::RemoveGuaranteeTerm() {
    form_->LinkedGuranteeTermPanel->hide();
    form_->GuaranteeTermPanel->hide();
}
void TBenefitFrame::ShowMaturityValue() { form_->MaturityPanel->show(); }
void TBenefitFrame::RemoveMaturityValue() { form_->MaturityPanel->hide(); }
void TBenefitFrame::ShowBenefitPaymentTerm() {
    form_->BenefitPaymentTermPanel->show();
    form_->BenefitPaymentTermPanel->raise();
}
void TBenefitFrame::RemoveBenefitPaymentTerm() {
    form_->BenefitPaymentTermPanel->hide();
    // lower() puts the panel behind its siblings, which undoes the raise() of
    // ShowBenefitPaymentTerm.
    form_->BenefitPaymentTermPanel->lower();
}
void TBenefitFrame::RemoveTaperingAge() { form_->TaperingAgePanel->hide(); }
void TBenefitFrame::RemoveWaitingPeriod() { form_->WaitingPanel->hide(); }
void TBenefitFrame::RemoveSecondLifeAssured() { form_->SubLifePanel->hide(); }
void TBenefitFrame::RemoveRetirementAge() {
    // The age may be picked or typed, each in its own panel, so both are hidden, and the term
    // panel takes their place.
    form_->RetAgePanel->hide();
    form_->RetAgeInputPanel->hide();
    form_->TermPanel->show();
}
void TBenefitFrame::ShowSumAssured() {
    // For the default structure of the generator the fields keep the visibility they have; nothing
    // is shown and nothing hidden.
    if (IsDefaultStructureForGenerator()) return;
    form_->InsuredAmountDBCE->show();
    form_->InsuredAmountLbl->show();
}
void TBenefitFrame::RemoveSumAssured() {
    // OrLbl is shared with the premium fields, and ShowPremiumFields shows it again. To keep it
    // hidden, call this method after that one. ShowSumAssured doesn't bring back the label or the
    // sum button.
    for (QWidget* w : std::initializer_list<QWidget*>{form_->InsuredAmountDBCE, form_->InsuredAmountLbl,
                                                      form_->BenefitAmountSumBtn, form_->OrLbl})
        w->hide();
}
void TBenefitFrame::ShowPremiumFields() {
    if (IsDefaultStructureForGenerator()) return;
    form_->OrLbl->show();
    form_->TotalPremiumLbl->show();
    form_->TotalPremiumDBCE->show();
    form_->TotalPremiumDBCE->SetEnabled(EnableTotalPremium());
}
void TBenefitFrame::RemovePremiumFields() {
    form_->OrLbl->hide();
    form_->TotalPremiumLbl->hide();
    form_->TotalPremiumDBCE->hide();
}
void TBenefitFrame::RemoveMultipleOfSalaryOption() { form_->MultipleLbl->hide(); }
void TBenefitFrame::RemoveGrowthDetailsDependantFields() { form_->ExtenderLbl->hide(); }
void TBenefitFrame::RemoveGuaranteeOptionDependantFields() {
    // The growth option combo stays in sight but is disabled and out of the tab chain; only the
    // fields that depend on it are hidden.
    form_->GrowthOptionDBLCB->SetEnabled(false);
    TabStop(form_->GrowthOptionDBLCB, false);
    for (QWidget* w : std::initializer_list<QWidget*>{form_->GrowthDBLCB, form_->GrowthLbl, form_->GrowthPercDBCE,
                                                      form_->GrowthPercLbl, form_->GrowthPercLbl2, form_->ExtenderLbl})
        w->hide();
}
void TBenefitFrame::RemoveFundingOptionDependantFields() {
    RemoveGuaranteeOption();
    RemoveGuaranteeTerm();
    RemoveGuaranteeOptionDependantFields();
    RemovePortfolio();
    form_->FundingOptionPercLbl->hide();
    form_->FundingOptionPercDBSpinEdit->hide();
    form_->AgeRelatedCB->hide();
    RemoveStepTerm();
}
// Returns the page to the state without a benefit description: the dependent fields go, while the
// insured amount and premium fields come back through ShowSumAssured and ShowPremiumFields.
void TBenefitFrame::RemoveBenefitDescriptionDependantFields() {
    form_->CoverTermYearsLbl->hide();
    form_->CoverTermDBE->hide();
    RemoveWaitingPeriod();
    RemoveRetirementAge();
    RemoveMultipleOfSalaryOption();
    form_->FundingOptDBLCB->SetEnabled(false);
    TabStop(form_->FundingOptDBLCB, false);
    form_->CommutationPanel->hide();
    RemoveFundingOptionDependantFields();
    RemoveMaturityValue();
    RemoveBenefitPaymentTerm();
    RemoveStepTerm();
    ShowSumAssured();
    ShowPremiumFields();
    SetUpPanelsForUnknownBenefitDescription();
    RemoveSecondLifeAssured();
}
void TBenefitFrame::RemoveBenefitTypeDepentantFields() {
    // The removal runs as a cascade: benefit type, description, funding option, guarantee option.
    // Each level removes its own fields and calls the next, so a new field belongs at the level of
    // the choice it depends on.
    RemoveTaperingAge();
    RemoveBenefitDescriptionDependantFields();
}
void TBenefitFrame::SetFocusToInsuredAmount() {
    // isVisible() also requires the parents to be shown, which is what counts for focus. The main
    // amount is tried second, and if neither edit can take the focus, it stays where it is.
    if (form_->InsuredAmountDBCE->isVisible() && form_->InsuredAmountDBCE->isEnabled())
        form_->InsuredAmountDBCE->setFocus();
    else if (form_->InsuredAmountMainDBCE->isVisible() && form_->InsuredAmountMainDBCE->isEnabled())
        form_->InsuredAmountMainDBCE->setFocus();
}
void TBenefitFrame::SetFocusToTotalPremium() {
    if (form_->TotalPremiumDBCE->isVisible() && form_->TotalPremiumDBCE->isEnabled()) form_->TotalPremiumDBCE->setFocus();
}
void TBenefitFrame::SetFocusToRiderColumn(int) {
    // The column number isn't used; the focus goes to the grid as a whole.
    QWidget* grid = form_->RiderBenefitFrame1->RiderDBGrid();
    if (grid->isVisible() && grid->isEnabled()) grid->setFocus();
}
void TBenefitFrame::EnableFundingOptionPercentage() { form_->FundingOptionPercDBSpinEdit->setEnabled(true); }
void TBenefitFrame::DisableFundingOptionPercentage() { form_->FundingOptionPercDBSpinEdit->setEnabled(false); }

}  // namespace vx::benefits
