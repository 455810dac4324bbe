/*
 * Ties the controls of one benefit on the quote screen to the current benefit of a quote data
 * entity. Initialize hands over the quote and the service and must come first, because most
 * methods use FQuote without testing it. After that, the Refresh and Show methods read the quote,
 * ask the product definitions which options, ranges and panels apply, and fill, show or hide
 * controls to match. The change and exit handlers go the other way: they write what was entered
 * into the quote and drop premiums that no longer fit. The base frame reaches the quote through
 * the small overrides near the end, while the rider, funeral and loading subframes work on the
 * same quote.
 */
#include "quotebuilder/benefits/window/quotebenefitframe.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>
#include <cstdint>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "engine/pmvalues.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/dataset.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/benefits/window/benefitsloadingframe.h"
#include "quotebuilder/benefits/window/funeralsummaryframe.h"
#include "quotebuilder/benefits/window/riderbenefitframe.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"

namespace vx::benefits {

using controls::TKComboBox;
using controls::TKSpinBox;
using controls::TKTMSFMXEdit;
using Defs = TPMDefinitionDSNImpl;

namespace {

// Read from the settings on every call, so a list that is refreshed takes the language set at that
// moment.
std::string Language() { return ProgramSettings().ApplicationSettings.Settings.Language; }

bool IsIncomeProtector(const std::string& code) { return TFQuoteHelper::IsIncomeOrTemporaryIncomeProtector(code); }


}  // namespace

// Puts the controls that depend on later choices out of sight. The longevity question comes back
// through RefreshGuaranteeOption when the benefit offers it, so its two answers are loaded here,
// ahead of the "ListValue" binding made in Initialize.
TQuoteBenefitFrame::TQuoteBenefitFrame(QWidget* parent) : TBenefitFrame(parent) {
    LogMessage("TQuoteBenefitFrame.Create");
    resize(732, height());
    for (const char* hidden : {"FundingOptionPanel", "AddLongevityLbl", "AddLongevityCB", "ExtenderLbl"})
        Show(hidden, false);
    if (auto* longevity = Control<TKComboBox>("AddLongevityCB")) {
        longevity->clear();
        longevity->addItems({"Yes", "No"});
    }
}

TQuoteBenefitFrame::~TQuoteBenefitFrame() {
    LogMessage("TQuoteBenefitFrame.Destroy");
    // The bindings refer to controls of this frame, so they must go before the controls do. The
    // quote itself is not deleted here, and without this call it would keep bindings to a frame
    // that has gone.
    if (FQuote) FQuote->ClearBindings();
    FQuote = nullptr;
    FLumoraQuoteService = nullptr;
}

// Picks the access object by the control's real type: edit, combo or spin. A name that yields
// another type of widget, or none, leaves access empty and no binding is made, so a misspelt
// control name shows up as a field that does not follow the quote and not as an error.
void TQuoteBenefitFrame::Bind(const char* property, const char* control, const char* controlProperty) {
    QWidget* w = Control(control);
    std::shared_ptr<IPropertyAccess> access;
    if (auto* e = dynamic_cast<TKTMSFMXEdit*>(w)) access = e->Access();
    else if (auto* c = dynamic_cast<TKComboBox*>(w)) access = c->Access();
    else if (auto* s = dynamic_cast<TKSpinBox*>(w)) access = s->Access();
    if (access) FQuote->Bind(property, access, controlProperty);
}

// Can run again for another quote. The lookup lists are made on the first run, since bInitialized
// is set at the end, while the subframes and bindings are set up anew each time. Quote must not be
// null: the bindings below use it directly.
void TQuoteBenefitFrame::Initialize(TKDesignerQuoteDataEntity* Quote, TKLumoraQuoteService* ALumoraQuoteService) {
    FQuote = Quote;
    FLumoraQuoteService = ALumoraQuoteService;
    if (!bInitialized) CreateLookupLists();
    // Index -1 means no selection, so an answer given for an earlier quote does not show for this
    // one.
    if (auto* enhancer = Control<TKComboBox>("AddPermanentDisabilityEnhancerCB")) enhancer->setCurrentIndex(-1);
    RefreshBenefitAmountSumButton();
    RiderBenefitFrame1()->Initialize(FQuote, FLumoraQuoteService, false);
    FuneralSummaryFrame2()->SetQuoteDAO(FQuote);
    FuneralSummaryFrame2()->SetQuoteService(FLumoraQuoteService);
    FuneralSummaryFrame2()->FrameInitializeBeforeShow();
    BenefitsLoadingFrame1()->SetQuoteDAO(FQuote);
    // Removes the bindings of an earlier run before new ones are made; otherwise a second
    // Initialize would add to them.
    FQuote->ClearBindings();
    // For "WDFB" the main life's amount and premium have controls of their own, and these get a
    // copy of the values instead of a binding. Changes made there therefore reach the quote by way
    // of TakeFuneralMainLifeAmount, not by themselves.
    if (FQuote->BenefitDescription() != "WDFB") {
        Bind("BenefitInsuredAmount", "InsuredAmountDBCE", "Value");
        Bind("BenefitTotalPremium", "TotalPremiumDBCE", "Value");
    } else {
        Control<TKTMSFMXEdit>("InsuredAmountMainDBCE")->SetValue(FQuote->BenefitInsuredAmount());
        Control<TKTMSFMXEdit>("TotalPremiumMainDBCE")->SetValue(FQuote->BenefitTotalPremium());
        FQuote->Bind("DefaultExtendedBenefitInsuredAmount", FuneralSummaryFrame2()->ExtenedInsuredAmountDBCE()->Access(),
                     "Value");
    }
    Bind("BenefitGuaranteeTerm", "GuaranteeTermDBE", "Value");
    Bind("BenefitGrowthPercentage", "GrowthPercDBCE", "Value");
    Bind("NeedLongevity", "AddLongevityCB", "ListValue");
    Bind("BenefitTerm", "CoverTermDBE", "Value");
    // Loads the stored age into the spin before the binding on the next line joins the two.
    Control<TKSpinBox>("RetAgeInputDBSE")->setValue(FQuote->BenefitRetirementAge());
    Bind("BenefitRetirementAge", "RetAgeInputDBSE", "Value");
    bInitialized = true;
}

// ---- Details ----

void TQuoteBenefitFrame::ShowBenefitDetails(bool RefreshTapering) {
    // Works from the outside in: a linked benefit shows just a message, a benefit without a term
    // type loses the fields that depend on it, and one with a type but no code yet keeps the
    // type's fields and loses those that need a code. The heading and the income panels come last,
    // because the code they test can change in the tapering step.
    Guarded([&] {
        // A linked benefit belongs to the second life's cover, so its fields are taken away and
        // the message names that life. The return also skips the heading and the income panels.
        if (IsLinkedBenefit()) {
            RemoveBenefitTypeDepentantFields();
            RemoveAllFieldsAndShowMessage(LinkedBenefitMessage(GetSecondLifeText()));
            return;
        }
        if (!GetBenefitTermTypeTemp().empty()) {
            // This step can convert the table code, so it has to run before GetBenefitCode is
            // tested below. Passing false for RefreshTapering keeps the code as it stands.
            if (RefreshTapering) GetBenefitDescriptionAndTaperingAge();
            RefreshInsuredAmountHeading();
            ShowPremiumFields();
            if (!GetBenefitCode().empty()) {
                RefreshBenefitAmountAndMultipleOfSalary();
                SetAccessToCash();
                if (FLumoraQuoteService) FLumoraQuoteService->SetUnderwritingOptionOnCurrentBenefit();
            } else {
                // A term type is chosen but no benefit code has come of it yet, for example while
                // a tapering age is still to be picked.
                RemoveBenefitDescriptionDependantFields();
                RefreshCoverTermYears();
            }
        } else {
            RemoveBenefitTypeDepentantFields();
        }
        SetBenefitDetailsHeading(FQuote->BenefitGenerated());
        const std::string code = GetBenefitCode();
        // Country 0 is the one Facts reports as SouthAfrica; elsewhere an income protector gets no
        // net income panel here.
        if (IsIncomeProtector(code) && CountryState().CurrentCountry == 0) {
            if (FLumoraQuoteService)
                Control<TKTMSFMXEdit>("CalculatedNetIncomeCE")
                    ->SetValue(FLumoraQuoteService->GetCalculatedNetIncome());
            // The tick is not stored by itself: a stored actual net income above zero stands for
            // it. This is why chkGreaterActualNetIncomeClick sets the income to 0 when the box is
            // cleared.
            if (GetActualNetIncome() > 0) {
                Control<QCheckBox>("chkGreaterActualNetIncome")->setChecked(true);
                Show("ActualNetIncomeCE", true);
                Show("lblActualNetIncome", true);
            }
            Show("ActualNetIncomePanel", true);
            // raise puts the panel on top of its siblings, so it is not covered where they
            // overlap. The BUPP and BUPS branches do the same for their own panels.
            Control("ActualNetIncomePanel")->raise();
        } else if (code == "BUPP") {
            Control("GrossProfessionalFeesPanel")->raise();
        } else if (code == "BUPS") {
            Control("GrossProfitPanel")->raise();
        }
    });
}

void TQuoteBenefitFrame::GetBenefitDescriptionAndTaperingAge() {
    Guarded([&] {
        // When the benefit tapers, the table code waits for an age: with 0 stored nothing is
        // converted, and TaperingAgeChanged does it once an age is picked. Without tapering there
        // is nothing to wait for, so the code is converted at once.
        if (Defs::HasTaperingAge(*FQuote, "M")) {
            ShowTaperingAge();
            if (GetTaperingAge() != 0) BenefitTableCodeConversion();
        } else {
            RemoveTaperingAge();
            BenefitTableCodeConversion();
        }
    });
}

// Refreshes everything that hangs on the chosen benefit, one concern per call, and ends with the
// calculation of the terms.
void TQuoteBenefitFrame::RefreshBenefitDetails() {
    RefreshFundingType();
    RefreshPaymentTerm();
    RefreshSecondLife();
    RefreshWaitingPeriodAndRetirementAge();
    RefreshCoverTermYears();
    RefreshCommutationAllowed();
    RefreshBenefitPaymentTerm();
    RiderBenefitFrame1()->RefreshUpdateTotalOption();
    RefreshPanelsForSelectedBenefit();
    RefreshLinkedBenefit();
    FuneralSummaryFrame2()->UpdateForDifferentBenefit();
    // A benefit that is already calculated keeps the cover term and retirement age its premium was
    // worked out with. Deriving them again could leave the result standing beside other terms.
    if (!FQuote->IsCurrentBenefitCalculated()) Guarded([&] { CalcCoverTermAndRetirementAge(); });
}

void TQuoteBenefitFrame::ShowFundingOptionDependantFields() {
    RefreshPortfolio();
    // Has to precede the test of GetGuaranteeOption below: when there is a single option this call
    // stores it, and the test then takes the UpdateGrowthDetails branch.
    RefreshGuaranteeOption();
    RefreshStepTerm();
    RefreshPermanentDisability();
    if (!GetGuaranteeOption().empty())
        UpdateGrowthDetails();
    else
        RemoveGuaranteeOptionDependantFields();
    RefreshRevertLabel();
    // Comes before SetFundingOptionFieldValues, because an age-related benefit gets its percentage
    // here and that value is then checked against the range and shown.
    AgeRelatedCheck();
    SetFundingOptionFieldValues();
    RiderBenefitFrame1()->RefreshUpdateTotalOption();
}

// Asks for the range on each call because it depends on the quote's present state and the life's
// age next birthday. The spin limits, IsMinMaxPercentage and InvestmentHasGuaranteeRate all rest
// on it, so they agree with each other.
TPercentageRange TQuoteBenefitFrame::PercentageRange() {
    TPercentageRange r;
    Defs::BenefitFundingOptionPercentageRange(*FQuote, GetAgeNextBirthday(), r.Minimum, r.Maximum, r.Increment);
    return r;
}

void TQuoteBenefitFrame::AgeRelatedCheck() {
    Guarded([&] {
        // With age-related funding the percentage follows from the age, so it is set again before
        // the controls are brought into line.
        if (GetAgeRelated()) Defs::SetFundingOptionPercentageUsingAge(*FQuote);
        RefreshAgeRelated();
    });
}

// The user may edit the percentage only if it is not derived from age and there is something to
// choose. A range of 5 to 5 disables the spin, while 0 to 5 enables it.
void TQuoteBenefitFrame::RefreshAgeRelated() {
    auto* spin = Control<TKSpinBox>("FundingOptionPercDBSpinEdit");
    if (GetAgeRelated()) {
        spin->setEnabled(false);
    } else {
        const TPercentageRange r = PercentageRange();
        spin->setEnabled(r.Minimum != r.Maximum);
    }
    Control<QCheckBox>("AgeRelatedCB")->setChecked(GetAgeRelated());
}

void TQuoteBenefitFrame::SetFundingOptionFieldValues() {
    Guarded([&] {
        auto* spin = Control<TKSpinBox>("FundingOptionPercDBSpinEdit");
        // Changing the limits of a spin can change its value: one holding 7 drops to 4 when the
        // range becomes 0 to 4. With the binding off, such passing values are not taken for input.
        // It is made again in the last step, once value and range agree.
        FQuote->UnBind("BenefitFundingOptionPercentage", spin->Access().get(), "Value");
        spin->setRange(0, 10);
        const TPercentageRange r = PercentageRange();
        const double value = GetFundingOptionPercentage();
        const double clamped = ClampToRange(value, r);
        // The quote is written only when the stored percentage had to move, so a refresh with a
        // fitting value leaves the benefit untouched.
        if (clamped != value) SetFundingOptionPercentage(clamped);
        spin->setRange(r.Minimum, r.Maximum);
        spin->setSingleStep(r.Increment);
        spin->update();
        // An age-related benefit with a real range falls through both branches, which leaves the
        // spin disabled as RefreshAgeRelated set it.
        if (r.Minimum == r.Maximum)
            spin->setEnabled(false);
        else if (!GetAgeRelated())
            spin->setEnabled(true);
        // Must follow setRange, since a spin cuts any value to the limits it has at that moment.
        // It reads the quote again to pick up the value corrected above.
        spin->setValue(GetFundingOptionPercentage());
        FQuote->Bind("BenefitFundingOptionPercentage", spin->Access(), "Value");
    });
}

// ---- Calculated display ----

void TQuoteBenefitFrame::ShowAfterBenefitHasBeenCalculated() {
    // "OrLbl" stands between amount and premium while either can be entered. Once both are known
    // it goes, and RemoveIfBenefitHasNotBeenCalculated brings it back.
    ShowMaturityValueOrGuaranteeTerm();
    RefreshBenefitLoading();
    Show("OrLbl", false);
    RefreshLinkedBenefit();
    FuneralSummaryFrame2()->AfterBenefitHasBeenCalculated();
    if (IsFuneralBenefit()) RefreshFuneralTotal();
}

void TQuoteBenefitFrame::ShowMaturityValueOrGuaranteeTerm() {
    // Investments and annuities have no guarantee term but may have a maturity value, and other
    // benefits are the reverse. An investment whose lowest percentage is 0 has no guarantee rate,
    // so ShowMaturityValue is not called for it.
    if (IsInvestmentBenefit() || IsRecurringRetirementAnnuityBenefit() || IsSingleRetirementAnnuityBenefit()) {
        if (InvestmentHasGuaranteeRate()) ShowMaturityValue();
        RemoveGuaranteeTerm();
    } else {
        ShowGuaranteeTerm();
        RemoveMaturityValue();
    }
}

// Shows two figures: the main life's own premium, and the total the quote gives for the whole
// funeral benefit.
void TQuoteBenefitFrame::RefreshFuneralTotal() {
    Control<TKTMSFMXEdit>("TotalPremiumMainDBCE")->SetValue(GetTotalPremium());
    auto* total = Control<TKTMSFMXEdit>("TotalPremiumCE");
    total->SetValue(FQuote->GetTotalPremiumsForCurrentFuneralBenefit(true));
    QWidget* panel = Control("TotalPremiumPanel");
    // The panel keeps the place its layout gives it: moved to the hidden guarantee term's
    // place it lay over the second life's controls.
    panel->show();
    // The total is a result, so it can be read but not typed over.
    total->SetEnabled(false);
}

void TQuoteBenefitFrame::RemoveIfBenefitHasNotBeenCalculated() {
    RemoveGuaranteeTerm();
    RemoveMaturityValue();
    QWidget* panel = Control("TotalPremiumPanel");
    // Hidden first and shown again for a funeral benefit, so a panel left from an earlier funeral
    // benefit does not stay for another kind.
    panel->hide();
    if (IsFuneralBenefit()) {
        panel->show();
        Control<TKTMSFMXEdit>("TotalPremiumCE")->SetEnabled(false);
    }
    // isVisibleTo asks whether the control would show if this frame did. isVisible would be false
    // for both while the frame itself is not yet on screen, and the label would be left out.
    if (Control("InsuredAmountDBCE")->isVisibleTo(this) && Control("TotalPremiumDBCE")->isVisibleTo(this))
        Show("OrLbl", true);
}

// Copies the income figures and the loading from the quote to the screen. The loading is worked
// out once and put in both controls, so the two cannot differ.
void TQuoteBenefitFrame::RefreshBenefitLoading() {
    Control<TKTMSFMXEdit>("TurnoverLessCostOfSalesCE")
        ->SetValue(FQuote->LifeAssuredTurnoverLessCostOfSales());
    Control<TKTMSFMXEdit>("ActualNetIncomeCE")
        ->SetValue(FQuote->LifeAssuredActualNetIncome());
    Control<TKTMSFMXEdit>("GrossProfessionalFeesCE")
        ->SetValue(FQuote->LifeAssuredGrossProfessionalFees());
    const double loading = GetBenefitTotalLoading();
    Control<TKTMSFMXEdit>("TotalLoadingCE")->SetValue(loading);
    Control<TKTMSFMXEdit>("TotalLoadingMainCE")->SetValue(loading);
    RefreshLoading();
}

void TQuoteBenefitFrame::RefreshBenefitAmountSumButton() {
    // Without a quote the package counts as 0, which hides the button, so the method can be called
    // before a quote is set.
    const int package = FQuote ? FQuote->PackageCode() : 0;
    Show("BenefitAmountSumBtn", (package == 501 || package == 503) && FQuote && !FQuote->IsGeneratedQuote());
}

// Turns a field number into its control. Numbers 24 and 26 belong to the funeral subframe and are
// fetched from there; the others are looked up by name on this frame.
QWidget* TQuoteBenefitFrame::GetFieldFromString(int BenefitFieldName) const {
    if (BenefitFieldName == 24) return FuneralSummaryFrame2()->FuneralsDBGrid();
    if (BenefitFieldName == 26) return FuneralSummaryFrame2()->ExtenedInsuredAmountDBCE();
    return Control(FieldControlName(BenefitFieldName).c_str());
}

bool TQuoteBenefitFrame::IsActualNetIncomeSelected() {
    // The tick counts for income protector codes alone, so one left over from an earlier benefit
    // has no effect on another kind.
    return IsIncomeProtector(GetBenefitCode()) && Control<QCheckBox>("chkGreaterActualNetIncome")->isChecked();
}

bool TQuoteBenefitFrame::IsLastDeathBenefit() { return Defs::IsLastDeathBenefit(GetBenefitCode()); }
bool TQuoteBenefitFrame::IsEducationProviderBenefit() { return Defs::IsEducationProviderBenefit(GetBenefitCode()); }
void TQuoteBenefitFrame::BenefitTableCodeConversion() { Defs::TableCodeConvertion(*FQuote, "M"); }

// ---- Option lists ----

void TQuoteBenefitFrame::Populate(const char* combo, const char* property, TAnyDBTable* list, const char* code,
                                  const char* display, bool first) {
    FillCombo(Control<TKComboBox>(combo), property, list, code, display, first);
}

// Offers the term types and applies the one-option rule: a single type is stored for the user and
// the combo is disabled, as there is nothing to choose.
void TQuoteBenefitFrame::RefreshBenefitTermTypeList() {
    Guarded([&] {
        Defs::GetBenefitType(*FQuote, *FBenefitTermTypeList, Language(), "M");
        Populate("BenefitTermTypeDBLCB", "BenefitTermTypeTemp", FBenefitTermTypeList.get(), "GENCDE", "DESC", false);
        auto* combo = Control<TKComboBox>("BenefitTermTypeDBLCB");
        TMemTable& rows = FBenefitTermTypeList->ClientDataSet();
        if (rows.RecordCount() == 1) {
            // An existing choice is kept. Only an empty one is filled in, and the conversion that
            // follows brings the benefit's other type fields into line with the new value.
            if (GetBenefitTermTypeTemp().empty()) {
                rows.First();
                FQuote->SetBenefitTermTypeTempWith(rows.FieldByName("GENCDE").AsString());
                Defs::BenefitTypeConvertion(*FQuote, "M");
            }
            combo->SetEnabled(false);
            combo->setCurrentIndex(0);
        } else {
            combo->SetEnabled(true);
        }
    });
}

void TQuoteBenefitFrame::RefreshFundingType() {
    Guarded([&] {
        // The funding options of a last death benefit wait for the second life. Until one is
        // chosen, the method leaves the list and combo as they are.
        if (IsLastDeathBenefit() && FQuote->BenefitSubLifeAssuredSeqNo().empty()) return;
        Defs::GetListFundingOptions(*FQuote, *FFundingOptList, Language());
        Populate("FundingOptDBLCB", "BenefitFundingOption", FFundingOptList.get(), "GENCDE", "DESC", true);
        auto* combo = Control<TKComboBox>("FundingOptDBLCB");
        TMemTable& rows = FFundingOptList->ClientDataSet();
        if (rows.RecordCount() == 1) {
            if (GetFundingOption().empty()) {
                rows.First();
                FQuote->SetBenefitFundingOptionWith(rows.FieldByName("GENCDE").AsString());
                // Storing the option here stands in for the user's choice, so the step term and
                // growth percentage that depend on it have to be refreshed here as well.
                RefreshStepTerm();
                InitializeGrowthPerc();
            }
            combo->SetEnabled(false);
            combo->setCurrentIndex(0);
        } else {
            combo->SetEnabled(true);
        }
        RefreshFundingOptionPerc();
    });
}

// Follows the one-option rule in another form: the single option is stored and the combo and its
// label are hidden instead of disabled. The longevity question is settled here too.
void TQuoteBenefitFrame::RefreshGuaranteeOption() {
    Guarded([&] {
        Defs::GetListGuaranteeOptions(*FQuote, *FGuaranteeOptList, Language());
        Populate("GuaranteeOptDBLCB", "BenefitGuaranteeOption", FGuaranteeOptList.get(), "GUACDE", "GUATXT", true);
        TMemTable& rows = FGuaranteeOptList->ClientDataSet();
        const bool single = rows.RecordCount() == 1;
        if (single && GetGuaranteeOption().empty()) {
            rows.First();
            FQuote->SetBenefitGuaranteeOptionWith(rows.FieldByName("GUACDE").AsString());
        }
        Show("GuaranteeOptDBLCB", !single);
        Show("GuaranteeOptionLbl", !single);
        const std::string linked = TFQuoteHelper::GetLongevityLink(GetBenefitCode());
        // The service decides whether the linked longevity benefit can be offered; without a
        // service it is not.
        const bool offered = FLumoraQuoteService && FLumoraQuoteService->ShowLongevityQuickAdd(linked);
        const TLongevityQuestion q = LongevityQuestion(linked, offered);
        Show("AddLongevityLbl", q.Shown);
        Show("AddLongevityCB", q.Shown);
        // Takes away an answer that no longer applies, which would otherwise stay in the quote
        // behind a hidden control.
        if (q.ClearAnswer) FQuote->SetNeedLongevity("");
    });
}

// Fills the growth option combo and reports whether the benefit has growth options. A failure is
// shown to the user and returned as false, so the caller goes on as if there were none.
bool TQuoteBenefitFrame::HasGrowthOptionsAndRefresh() {
    try {
        bool has = false;
        Defs::GetGrowthOptions(*FQuote, *FGrowthOptionList, Language(), has);
        // The caller applies the one-option rule.
        Populate("GrowthOptionDBLCB", "BenefitGrowthOption", FGrowthOptionList.get(), "GENCDE", "DESC", true);
        return has;
    } catch (const std::exception& e) {
        AppMessageDlg(e.what(), TMsgDlgType::mtError);
        return false;
    }
}

void TQuoteBenefitFrame::RefreshGrowthTypeList() {
    Guarded([&] {
        // The growth types are details of a growth option. Without one there is nothing to load,
        // so both controls are hidden and the list is left alone.
        if (GetGrowthOption().empty()) {
            Show("GrowthDBLCB", false);
            Show("GrowthLbl", false);
            return;
        }
        Defs::GetGrowthOptionDetails(*FQuote, *FGrowthList, Language());
        Populate("GrowthDBLCB", "BenefitGrowthType", FGrowthList.get(), "GOPCODE", "GOPTXT", true);
        TMemTable& rows = FGrowthList->ClientDataSet();
        const bool single = rows.RecordCount() == 1;
        // A single type is stored if the quote has none, and its combo is then hidden. With
        // several types the user chooses, and the quote stays as it is until then.
        if (single && GetGrowthType().empty()) {
            rows.First();
            SetGrowthType(rows.FieldByName("GOPCODE").AsString());
        }
        Show("GrowthDBLCB", !single);
        Show("GrowthLbl", !single);
        Control<TKComboBox>("GrowthDBLCB")->SetEnabled(true);
    });
}

void TQuoteBenefitFrame::RefreshCommutationAllowed() {
    try {
        Defs::GetListYesNo(*FQuote, *FCommutationList, Language());
        Populate("CommutationDBLCB", "BenefitCommutationAllowed", FCommutationList.get(), "GENCDE", "DESC", true);
        if (Defs::HasCommutation(GetBenefitCode())) {
            Show("CommutationPanel", true);
        } else {
            Show("CommutationPanel", false);
            // The answer is cleared along with the panel, so that a choice made for one benefit
            // does not travel unseen to another that has no commutation.
            FQuote->ClearBenefitCommutationAllowed();
        }
    } catch (const std::exception&) {
        AppMessageDlgFromCode("DAO.1", TMsgDlgType::mtError);
    }
}

void TQuoteBenefitFrame::ShowWaitingPeriod() {
    Show("WaitingPanel", true);
    Guarded([&] {
        Defs::GetListWaitingPeriod(*FQuote, *FWaitingPeriodList, Language());
        Populate("WaitingPeriodDBLCB", "BenefitWaitingPeriod", FWaitingPeriodList.get(), "WTLEN", "WTTXT", true);
    });
}

void TQuoteBenefitFrame::RefreshStepTermList() {
    Guarded([&] {
        Defs::GetListStepTerm(*FQuote, *FStepTermList);
        Populate("StepTermDBLCB", "BenefitStepTerm", FStepTermList.get(), "CODE", "DESCR", true);
    });
}

void TQuoteBenefitFrame::RefreshBenefitPaymentTerm() {
    Guarded([&] {
        Defs::GetListBenefitPaymentTerm(*FQuote, *FBenefitPaymentTermList);
        Populate("BenefitPaymentTermDBLCB", "BenefitPaymentTerm", FBenefitPaymentTermList.get(), "CODE", "DESCR",
                 true);
    });
}

void TQuoteBenefitFrame::RefreshPortfolio() {
    Guarded([&] {
        // A portfolio takes the place of the funding option: where the term type has one, the
        // funding option and its percentage are removed.
        if (Defs::HasPortfolio(GetBenefitTermType())) {
            Defs::GetListInvestmentPortfolio(*FQuote, *FPortfolioList, Language());
            ShowPortfolio();
            RemoveFundingOptionAndPerc();
        } else {
            RemovePortfolio();
        }
    });
}

void TQuoteBenefitFrame::RefreshPaymentTerm() {
    if (HasBenefitPaymentTerm())
        ShowBenefitPaymentTerm();
    else
        RemoveBenefitPaymentTerm();
}

void TQuoteBenefitFrame::RefreshSecondLife() {
    // CanHaveSubLife fills this in, but the panel depends on the returned answer alone. Without a
    // service the second life is removed.
    bool compulsory = false;
    if (FLumoraQuoteService && FLumoraQuoteService->CanHaveSubLife(compulsory))
        ShowSecondLifeAssured();
    else
        RemoveSecondLifeAssured();
}

void TQuoteBenefitFrame::RefreshBenefitAmountAndMultipleOfSalary() {
    if (HasSumAssured())
        ShowSumAssured();
    else
        RemoveSumAssured();
}

void TQuoteBenefitFrame::SetAccessToCash() {
    Guarded([&] {
        const bool access = Defs::AccessToCash(*FQuote);
        // Compares before writing, because a change makes the benefit uncalculated and a plain
        // refresh must not cost the user the result. With access allowed and "Yes" stored nothing
        // happens; with access allowed and an empty value, the benefit is marked and "Yes" is
        // stored. Any value other than "Yes" counts as no access.
        if (access != (FQuote->BenefitAccessToCash() == "Yes")) {
            FQuote->MakeBenefitUnCalculated();
            if (access)
                FQuote->SetBenefitAccessToCash("Yes");
            else
                FQuote->ClearBenefitAccessToCash();
        }
    });
}

// ---- Retirement age ----

void TQuoteBenefitFrame::ShowRetirementAge(int DefaultAge, int MinAge, int MaxAge) {
    Guarded([&] {
        const bool education = IsEducationProviderBenefit();
        // Two ways to enter the age: education and annuity benefits take any number within limits
        // from a spin, the others pick from a list. The panels exclude each other, so each branch
        // shows one and hides the other.
        if (education || IsRecurringRetirementAnnuityBenefit() || IsSingleRetirementAnnuityBenefit()) {
            Control<QLabel>("RetInputAgeLbl1")->setText(education ? "Education" : "");
            Control<QLabel>("RetInputAgeLbl2")->setText(education ? "cease age" : "Retirement age");
            Show("RetAgeInputPanel", true);
            Show("RetAgePanel", false);
            {
                // A range that leaves out the stored age shows the nearest bound; that is
                // not an age the user gave, so it is not written back.
                auto* spin = Control<TKSpinBox>("RetAgeInputDBSE");
                const QSignalBlocker quiet(spin);
                spin->setRange(MinAge, MaxAge);
            }
            // An age of 0 means none is stored. The default is taken only if it lies within the
            // limits: 65 is stored for a range of 55 to 70, but not for 18 to 25, where the age
            // stays 0.
            if (GetRetirementAge() == 0 && MinAge <= DefaultAge && DefaultAge <= MaxAge)
                FQuote->SetBenefitRetirementAge(DefaultAge);
        } else {
            Show("RetAgePanel", true);
            Show("RetAgeInputPanel", false);
            FRetirementAgeList->ClientDataSet().EmptyDataSet();
            Defs::GetListRetirementAgeOptions(*FQuote, *FRetirementAgeList);
            auto* combo = Control<TKComboBox>("RetirementAgeDBLCB");
            // Clearing and filling a combo moves its current index. RetirementAgeDBLCBChange reads
            // the current text and stores the age it finds, so the callback stays detached until
            // the right row is selected, and it must be attached again at the end.
            combo->SetCallbackDetached(true);
            combo->setUpdatesEnabled(false);
            combo->clear();
            TMemTable& rows = FRetirementAgeList->ClientDataSet();
            for (rows.First(); !rows.Eof(); rows.Next())
                combo->addItem(QString::fromStdString(rows.FieldByName("RAValue").AsString()));
            // Whole life is tried first, because it is held as a flag and has a text of its own.
            // If that row is missing or the flag is off, a stored age such as 65 is looked up as
            // "65". If neither is found the index stays -1 and the combo shows no selection.
            int selected = -1;
            if (FQuote->BenefitIsWholeLifeIP()) selected = combo->findText("Whole Life");
            if (selected < 0 && GetRetirementAge() > 0) selected = combo->findText(QString::number(GetRetirementAge()));
            combo->setCurrentIndex(selected);
            controls::TFMXFontChanger::StyleComboBoxItemsText(combo);
            combo->setUpdatesEnabled(true);
            combo->SetCallbackDetached(false);
        }
        Show("TermPanel", false);
    });
}

// Reads the age back from the text of the chosen row and sets the whole life flag from the benefit
// code and that age. Both are in the quote before the base handler runs, so it works with the new
// choice.
void TQuoteBenefitFrame::RetirementAgeDBLCBChange() {
    Guarded([&] {
        const int age = RetirementAgeFromItem(Control<TKComboBox>("RetirementAgeDBLCB")->currentText().toStdString());
        FQuote->SetBenefitRetirementAge(age);
        FQuote->SetBenefitIsWholeLifeIP(IsWholeLifeIncomeProtector(GetBenefitCode(), age));
    });
    TBenefitFrame::RetirementAgeDBLCBChange();
}

// Carries the main life's amount from its unbound control into the quote for "WDFB". Both exit
// handlers below call it ahead of the base handler, so the base finds the new amount stored.
void TQuoteBenefitFrame::TakeFuneralMainLifeAmount() {
    if (GetBenefitCode() != "WDFB") return;
    const double value = Control<TKTMSFMXEdit>("InsuredAmountMainDBCE")->Value();
    // Leaving the field without a change must keep the calculated premium. With 10000 stored and
    // 10000 in the field nothing happens; with 15000 the amount is stored and the premiums and
    // totals are reset, as they belong to the old amount.
    if (value == GetInsuredAmount()) return;
    FQuote->SetBenefitInsuredAmount(value);
    FQuote->SetBenefitTotalPremium(0);
    Control<TKTMSFMXEdit>("TotalPremiumMainDBCE")->SetValue(0);
    Control<TKTMSFMXEdit>("TotalPremiumCE")->SetValue(0);
    FQuote->ClearCalculatedTotalValues();
}

void TQuoteBenefitFrame::InsuredAmountDBCEExit() {
    Guarded([&] { TakeFuneralMainLifeAmount(); });
    TBenefitFrame::InsuredAmountDBCEExit();
}

void TQuoteBenefitFrame::InsuredAmountMainDBCEExit() {
    Guarded([&] { TakeFuneralMainLifeAmount(); });
    TBenefitFrame::InsuredAmountMainDBCEExit();
}

// The second life's amount is stored on its own linked benefit, not on the current one. The method
// visits that benefit, writes there if the amount differs, and then updates the current benefit
// and the screen.
void TQuoteBenefitFrame::InsuredAmountSubCEExit() {
    Guarded([&] {
        const double value = Control<TKTMSFMXEdit>("InsuredAmountSubCE")->Value();
        bool written = false;
        {
            // The inner block limits the visit: the guard ends with it, before the code below
            // works on the current benefit again. Code that concerns the main life therefore
            // belongs after the block.
            TQuotePositionGuard places(*FQuote, true);
            // Both numbers are read before the selection moves, since they come from the benefit
            // that is current now.
            const std::string life = FQuote->LinkedBenefitClientSeqNo();
            const std::string benefit = FQuote->LinkedBenefitLinkedBenefitSeqNo();
            // The order of the test matters: the amount is compared only after the linked benefit
            // was selected. If the selection fails, nothing is written.
            if (FQuote->SelectBenefitOnLife(life, benefit) && FQuote->BenefitInsuredAmount() != value) {
                FQuote->SetBenefitInsuredAmount(value);
                FQuote->SetBenefitTotalPremium(0);
                Control<TKTMSFMXEdit>("TotalPremiumSubCE")->SetValue(0);
                Control<TKTMSFMXEdit>("TotalPremiumCE")->SetValue(0);
                written = true;
            }
        }
        if (written) {
            // This time the premium of the main life's benefit is cleared, because the funeral
            // premium covers both lives and has to be worked out again.
            FQuote->SetBenefitTotalPremium(0);
            SubLifeInsuredAmountChanged();
        }
    });
}

// The base handler goes first because it can show or hide the growth percentage, and the place of
// the disability enhancer depends on that control.
void TQuoteBenefitFrame::GrowthOptionDBLCBChange() {
    TBenefitFrame::GrowthOptionDBLCBChange();
    Guarded([&] { RefreshPermanentDisability(); });
}

void TQuoteBenefitFrame::GrowthDBLCBChange() {
    TBenefitFrame::GrowthDBLCBChange();
    Guarded([&] { RefreshPermanentDisability(); });
}

void TQuoteBenefitFrame::FundingOptionPercDBSpinEditExit() {
    TBenefitFrame::FundingOptionPercDBSpinEditExit();
    Guarded([&] { FQuote->MakeBenefitUnCalculated(); });
}

void TQuoteBenefitFrame::AgeRelatedCBChange() {
    Guarded([&] {
        FQuote->MakeBenefitUnCalculated();
        // The old value is noted before the checkbox replaces it in the quote. Taken afterwards it
        // would equal the new one, and the base handler, which runs last, could see no change.
        OldAgeRelatedValue = GetAgeRelated();
        FChanges.Enter(TBenefitInput::AgeRelated, TBenefitChangeDetector::Text(OldAgeRelatedValue));
        FQuote->SetBenefitAgeRelated(Control<QCheckBox>("AgeRelatedCB")->isChecked());
        AgeRelatedCheck();
    });
    TBenefitFrame::AgeRelatedCBChange();
}

void TQuoteBenefitFrame::chkGreaterActualNetIncomeClick() {
    Guarded([&] {
        // Clearing the tick also removes the income. If it stayed above zero, the next
        // ShowBenefitDetails would tick the box again.
        if (!Control<QCheckBox>("chkGreaterActualNetIncome")->isChecked()) FQuote->SetLifeAssuredActualNetIncome(0);
        FQuote->MakeBenefitUnCalculated();
    });
}

// Replaces the insured amount with the one the definitions derive from the quote's figures. The
// amount starts at 0, so if no default is given, 0 is stored. An amount the user typed earlier is
// overwritten as well.
void TQuoteBenefitFrame::SetDefaultInsuredAmount() {
    double amount = 0;
    Defs::HasDefaultInsuredAmount(*FQuote, amount);
    FQuote->SetBenefitInsuredAmount(amount);
}

void TQuoteBenefitFrame::ActualNetIncomeCEExit() {
    // The base handler runs before the default is derived, so that the default can build on the
    // income just entered.
    TBenefitFrame::ActualNetIncomeCEExit();
    Guarded([&] { SetDefaultInsuredAmount(); });
}

void TQuoteBenefitFrame::TurnoverLessCostOfSalesCEExit() {
    TBenefitFrame::TurnoverLessCostOfSalesCEExit();
    Guarded([&] { SetDefaultInsuredAmount(); });
}

void TQuoteBenefitFrame::GrossProfessionalFeesCEExit() {
    Guarded([&] { SetDefaultInsuredAmount(); });
}

void TQuoteBenefitFrame::btnLoadingClick() {
    Guarded([&] { BenefitsLoadingFrame1()->FrameInitializeBeforeShow(); });
}

// ---- Second life and the disability enhancer ----

void TQuoteBenefitFrame::ShowSecondLifeAssured() {
    Show("SubLifePanel", true);
    // The same text goes into the edit and the amount caption, so the second life is named alike
    // in both places.
    const QString second = QString::fromStdString(GetSecondLifeText());
    Control<QLineEdit>("SecondLifeEdit")->setText(second);
    Control<QLabel>("BenefitAmountMainLifeLbl")->setText(QString::fromStdString(FQuote->GetLifeAssuredDescription()));
    Control<QLabel>("BenefitAmountSubLifeLbl")->setText(second);
    Control<QLabel>("SecondLifeLbl")
        ->setText(QString::fromStdString(
            SecondLifeCaption(IsLastDeathBenefit(), IsEducationProviderBenefit(), IsInvestmentBenefit())));
}

// Places the enhancer question beside the growth percentage, or in its place when that is hidden.
// Both controls are hidden first, so an early return leaves them hidden.
void TQuoteBenefitFrame::RefreshPermanentDisability() {
    QWidget* box = Control("AddPermanentDisabilityEnhancerCB");
    QWidget* label = Control("AddPermanentDisabilityEnhancerLbl");
    box->hide();
    label->hide();
    // The question is pointless once the "PDIO" rider is on the quote, even if the benefit
    // qualifies.
    if (!FQuote->BenefitQualifiesForPermanentDisabilityEnhancer(true) || FQuote->IsRiderAddedToQuote("PDIO")) return;
    if (auto* combo = dynamic_cast<TKComboBox*>(box)) combo->setCurrentIndex(-1);
    QWidget* perc = Control("GrowthPercDBCE");
    // The wider of the field and its second label sets the distance, plus a gap of 4. With the
    // field at 100, a width of 60 and a label of 80, the enhancer goes to 100 + 80 + 4 = 184; with
    // the field hidden it goes to 100.
    const int x = perc->isVisibleTo(this)
                      ? perc->x() + std::max(perc->width(), Control("GrowthPercLbl2")->width()) + 4
                      : perc->x();
    box->move(x, box->y());
    label->move(x, label->y());
    box->show();
    label->show();
}

void TQuoteBenefitFrame::RefreshLinkedBenefit() {
    if (!IsFuneralBenefit()) return;
    // The second life's figures are fetched from its linked benefit each time, so the fields show
    // what is stored there. Without a second life the fields are removed.
    if (HasSubLife()) {
        double amount = 0, premium = 0, loading = 0;
        std::int16_t term = 0;
        FQuote->GetSubLifeLinkedBenefitValues(amount, premium, loading, term);
        RefreshLinkedBenefitAmounts(amount, premium, loading, term);
        ShowLinkedBenefitAmountFields();
    } else {
        RemoveLinkedBenefitAmountFields();
    }
}

// Gathers what is known about the current benefit into plain values, so that decisions can be made
// without going back to the quote. It is a snapshot and must be taken again after a change.
// Calculated needs a premium, and also an amount if the benefit has a sum assured: a premium of
// 250 with amount 0 counts as calculated only for a benefit without one.
TBenefitFacts TQuoteBenefitFrame::Facts() {
    TBenefitFacts f;
    f.Code = GetBenefitCode();
    f.TermType = GetBenefitTermType();
    f.FundingOption = GetFundingOption();
    f.Source = GetApplicationSource();
    f.Linked = IsLinkedBenefit();
    f.SouthAfrica = CountryState().CurrentCountry == 0;
    // Needed for the call alone; the facts keep just whether there is a retirement age.
    int d = 0, mn = 0, mx = 0;
    f.HasRetirementAge = HasRetirementAge(d, mn, mx);
    f.RetirementSpin = IsEducationProviderBenefit() || IsRecurringRetirementAnnuityBenefit() ||
                       IsSingleRetirementAnnuityBenefit();
    f.FixedTerm = FQuote->IsCurrentBenefitFixedTerm();
    f.HasWaitingPeriod = HasWaitingPeriod();
    f.Tapers = Defs::HasTaperingAge(*FQuote, "M");
    // Tells a real choice of tapering ages from a list whose only row is 0. The list may not exist
    // yet, and reading it moves its current row to the first.
    if (f.Tapers && FTaperingAgeList) {
        TMemTable& rows = FTaperingAgeList->ClientDataSet();
        if (rows.RecordCount() == 1) {
            rows.First();
            f.TaperingOneZeroRow = rows.FieldByName("TAValue").AsInteger() == 0;
        }
    }
    f.HasCommutation = Defs::HasCommutation(f.Code);
    f.HasBenefitPaymentTerm = HasBenefitPaymentTerm();
    bool compulsory = false;
    f.CanHaveSubLife = FLumoraQuoteService && FLumoraQuoteService->CanHaveSubLife(compulsory);
    f.HasSumAssured = HasSumAssured();
    f.DefaultStructure = IsDefaultStructureForGenerator();
    f.Package501Or503 = FQuote->PackageCode() == 501 || FQuote->PackageCode() == 503;
    f.Generated = FQuote->IsGeneratedQuote();
    f.MinEqualsMax = IsMinMaxPercentage();
    f.HasStepTerm = Defs::HasStepTerm(f.FundingOption);
    f.GuaranteeOptions = FGuaranteeOptList && FGuaranteeOptList->ClientDataSet().RecordCount() > 1;
    f.LongevityOffered = FLumoraQuoteService &&
                         FLumoraQuoteService->ShowLongevityQuickAdd(TFQuoteHelper::GetLongevityLink(f.Code));
    f.QualifiesForEnhancer = FQuote->BenefitQualifiesForPermanentDisabilityEnhancer(true);
    f.HasPDIO = FQuote->IsRiderAddedToQuote("PDIO");
    f.NoRiders = HasNoRiderBenefits();
    // As the designer decides to show the results.
    f.Calculated = GetTotalPremium() != 0 && (GetInsuredAmount() != 0 || !f.HasSumAssured);
    f.InvestmentOrAnnuity =
        IsInvestmentBenefit() || IsRecurringRetirementAnnuityBenefit() || IsSingleRetirementAnnuityBenefit();
    // The rate is asked for investments and annuities alone, so for other benefits it is false
    // whatever their percentage range.
    f.GuaranteeRate = f.InvestmentOrAnnuity && InvestmentHasGuaranteeRate();
    return f;
}

// ---- The base's operations ----

bool TQuoteBenefitFrame::HasNoRiderBenefits() {
    const std::string code = GetBenefitCode();
    // An empty code counts as having no riders. Because it is tested before IsLinkedBenefit, the
    // method also answers true when there is no quote, without touching it.
    return code == "OHSO" || code == "ACHV" || code == "WDFB" || code == "RFTS" || code.empty() || IsLinkedBenefit();
}

// Stores the new amount for the second life with premium, loading and term at 0, since those were
// calculated for the old amount. The same zeros go to the screen, so quote and display stay in
// step.
void TQuoteBenefitFrame::SubLifeInsuredAmountChanged() {
    AfterBenefitValueChanged();
    const double amount = Control<TKTMSFMXEdit>("InsuredAmountSubCE")->Value();
    FQuote->UpdateSubLifeLinkedBenefit(amount, 0, 0, 0);
    RefreshLinkedBenefitAmounts(amount, 0, 0, 0);
    FQuote->ClearCalculatedTotalValues();
}

// From here on, the base's operations are mostly passed straight to the quote, and the base can
// run the screen without knowing the quote's type. They need a quote to be set.
void TQuoteBenefitFrame::SetFundingOptionPercentage(double Value) { FQuote->SetBenefitFundingOptionPercentage(Value); }
void TQuoteBenefitFrame::SetGrowthType(const std::string& Code) { FQuote->SetBenefitGrowthTypeWith(Code); }
void TQuoteBenefitFrame::SetGrowthOption(const std::string& Code) { FQuote->SetBenefitGrowthOption(Code); }
void TQuoteBenefitFrame::SetGrowthPercentage(double Value) { FQuote->SetBenefitGrowthPercentage(Value); }
void TQuoteBenefitFrame::SetTaperingAge(int Age) { FQuote->SetBenefitTaperingAge(Age); }
void TQuoteBenefitFrame::ClearStepTerm() { FQuote->ClearBenefitStepTerm(); }
void TQuoteBenefitFrame::ClearGrowthType() { FQuote->SetBenefitGrowthType(""); }
void TQuoteBenefitFrame::ClearGrowthPercentage() { FQuote->ClearBenefitGrowthPercentage(); }
void TQuoteBenefitFrame::ClearFundingOptionDependants() { FQuote->ClearFundingTypeDependantFields(); }
double TQuoteBenefitFrame::GetGrowthPercentage() { return FQuote->BenefitGrowthPercentage(); }
std::string TQuoteBenefitFrame::GetFundingOption() { return FQuote->BenefitFundingOption(); }
bool TQuoteBenefitFrame::GetAgeRelated() { return FQuote->BenefitAgeRelated(); }
double TQuoteBenefitFrame::GetFundingOptionPercentage() { return FQuote->BenefitFundingOptionPercentage(); }
// Unlike the getters around it, this one answers with an empty code when there is no quote.
std::string TQuoteBenefitFrame::GetBenefitCode() { return FQuote ? FQuote->BenefitDescription() : std::string(); }
std::string TQuoteBenefitFrame::GetApplicationSource() { return FQuote->ApplicationSource(); }
std::string TQuoteBenefitFrame::GetTemporaryCode() { return FQuote->BenefitTemporaryCode(); }
bool TQuoteBenefitFrame::GetIsSpecialQuote() { return FQuote->IsSpecialQuote(); }
std::string TQuoteBenefitFrame::GetGrowthOption() { return FQuote->BenefitGrowthOption(); }
std::string TQuoteBenefitFrame::GetGrowthType() { return FQuote->BenefitGrowthType(); }
std::string TQuoteBenefitFrame::GetGuaranteeOption() { return FQuote->BenefitGuaranteeOption(); }
std::string TQuoteBenefitFrame::GetBenefitTermTypeTemp() { return FQuote->BenefitTermTypeTemp(); }
std::string TQuoteBenefitFrame::GetBenefitTermType() { return FQuote->BenefitTermType(); }
int TQuoteBenefitFrame::GetRetirementAge() { return FQuote->BenefitRetirementAge(); }
std::string TQuoteBenefitFrame::GetCommutationAllowed() { return FQuote->BenefitCommutationAllowed(); }

// Goes beyond the flag in the quote: the second life's premium on screen is set to 0 too, as it
// would otherwise still show the old result.
void TQuoteBenefitFrame::MarkBenefitUncalculated() {
    FQuote->MakeBenefitUnCalculated();
    Control<TKTMSFMXEdit>("TotalPremiumSubCE")->setText("0");
}

void TQuoteBenefitFrame::RecalcCoverTerm() { Guarded([&] { TPMValuesDSNImpl::CalcCoverTerm(*FQuote); }); }

// The table code depends on the tapering age, so it is converted before AfterBenefitValueChanged
// lets the rest of the screen react.
void TQuoteBenefitFrame::TaperingAgeChanged() {
    MarkBenefitUncalculated();
    BenefitTableCodeConversion();
    AfterBenefitValueChanged();
}

int TQuoteBenefitFrame::GetWaitingPeriod() { return FQuote->BenefitWaitingPeriod(); }
int TQuoteBenefitFrame::GetBenefitPaymentTerm() { return FQuote->BenefitPaymentTerm(); }
int TQuoteBenefitFrame::GetStepTerm() { return FQuote->BenefitStepTerm(); }
int TQuoteBenefitFrame::GetBenefitTerm() { return FQuote->BenefitTerm(); }
double TQuoteBenefitFrame::GetInsuredAmount() { return FQuote->BenefitInsuredAmount(); }
double TQuoteBenefitFrame::GetActualNetIncome() { return FQuote->LifeAssuredActualNetIncome(); }
double TQuoteBenefitFrame::GetTurnoverLessCostOfSales() { return FQuote->LifeAssuredTurnoverLessCostOfSales(); }
double TQuoteBenefitFrame::GetTotalPremium() { return FQuote->BenefitTotalPremium(); }
std::string TQuoteBenefitFrame::GetPortfolio() { return FQuote->BenefitPortfolio(); }
int TQuoteBenefitFrame::GetAgeNextBirthday() { return FQuote->LifeAssuredAgeNextBirthday(); }
int TQuoteBenefitFrame::GetTaperingAge() { return FQuote->BenefitTaperingAge(); }
bool TQuoteBenefitFrame::HasWaitingPeriod() { return Defs::HasWaitingPeriod(GetBenefitTermType()); }

bool TQuoteBenefitFrame::HasRetirementAge(int& DefaultAge, int& MinAge, int& MaxAge) {
    // The definitions fill these by reference, which needs the exact integer type; the values are
    // then copied out. The caller's three ages are overwritten even if the result is false.
    std::int32_t d = 0, mn = 0, mx = 0;
    const bool has = Defs::HasRetirementAge(*FQuote, d, mn, mx);
    DefaultAge = d;
    MinAge = mn;
    MaxAge = mx;
    return has;
}

bool TQuoteBenefitFrame::IsFuneralBenefit() { return FQuote->IsCurrentBenefitFuneral(); }
bool TQuoteBenefitFrame::IsInvestmentBenefit() { return Defs::IsInvestmentBenefit(GetBenefitCode()); }
bool TQuoteBenefitFrame::IsSingleRetirementAnnuityBenefit() { return FQuote->IsCurrentBenefitRASingle(); }
bool TQuoteBenefitFrame::IsRecurringRetirementAnnuityBenefit() {
    return Defs::isRecurringRetiremntAnnuityBenefit(GetBenefitCode());
}
bool TQuoteBenefitFrame::IsLinkedBenefit() { return FQuote->IsLinkedBenefit(); }

std::string TQuoteBenefitFrame::GetExtenderText(bool& Show, bool& Qualifies) {
    // Both flags are reset first, so the caller does not get back whatever its variables held
    // before.
    Show = false;
    Qualifies = false;
    return Defs::GetExtenderDescription(*FQuote, Language(), Show, Qualifies);
}

bool TQuoteBenefitFrame::CanEditBenefitAmountGrowth() { return Defs::EnableBnfAmntGrowthField(*FQuote); }
void TQuoteBenefitFrame::SetDefaultGrowthPercentage() {
    FQuote->SetBenefitGrowthPercentage(Defs::GetGrowthPercentageDefault(*FQuote));
}

void TQuoteBenefitFrame::CheckRetirementAge(bool& Changed) {
    Guarded([&] { TPMValidationDSNImpl::ValidateRetirementAge(*FQuote, Changed); });
}

void TQuoteBenefitFrame::CheckWaitingPeriod() {
    Guarded([&] { TPMValidationDSNImpl::ValidateWaitingPeriod(*FQuote); });
}

std::string TQuoteBenefitFrame::GetProductBenefitDescription() {
    // Looks the text up by the temporary code, as HasSumAssured does, and not by GetBenefitCode.
    return Defs::GetBenefitDescription(Language(), "", "M", GetTemporaryCode());
}

bool TQuoteBenefitFrame::IsMinMaxPercentage() {
    // Equal limits mean a fixed percentage, such as 5 to 5, which leaves the user nothing to
    // choose.
    const TPercentageRange r = PercentageRange();
    return r.Minimum == r.Maximum;
}

std::string TQuoteBenefitFrame::GetSecondLifeText() { return FQuote->GetSecondLifeAssuredDescription(); }
void TQuoteBenefitFrame::RefreshRevertLabel() { Show("RevertLbl", false); }

// A fixed term alone is not enough: a benefit with a waiting period does not show its cover term
// in years.
bool TQuoteBenefitFrame::ShowCoverTermYears() { return FQuote->IsCurrentBenefitFixedTerm() && !HasWaitingPeriod(); }
bool TQuoteBenefitFrame::IsDefaultStructureForGenerator() { return FQuote->IsDefaultStructureForGenerator(); }
double TQuoteBenefitFrame::GetBenefitTotalLoading() { return TPMValuesDSNImpl::CalcTotalBenefitLoading(*FQuote); }

void TQuoteBenefitFrame::CoverTermTypeChanged() {
    // Compares with the term type noted earlier and stops if it is the same, because the steps
    // below remove riders and dependent values that the user would have to enter again.
    if (!FChanges.Differs(TBenefitInput::TermType, GetBenefitTermTypeTemp())) return;
    MarkBenefitUncalculated();
    FQuote->ClearCoverTermTypeDependantFields();
    FQuote->RemoveRiders();
    // Runs after the old type's values and riders are gone, so the conversion starts from the new
    // type alone. The noted value is reset once the change has been dealt with.
    Defs::BenefitTypeConvertion(*FQuote, "M");
    FChanges.Reset(TBenefitInput::TermType);
    AfterBenefitValueChanged();
}

bool TQuoteBenefitFrame::HasSumAssured() { return Defs::BenefitHasSumAssured(GetTemporaryCode()); }
bool TQuoteBenefitFrame::HasBenefitPaymentTerm() { return Defs::HasBenefitPaymentTerm(*FQuote); }

// The lowest allowed percentage decides: a minimum of 2 means a guaranteed rate, while a minimum
// of 0 means none.
bool TQuoteBenefitFrame::InvestmentHasGuaranteeRate() { return PercentageRange().Minimum > 0; }

// Not wrapped in Guarded itself, so a failure goes to the caller; RefreshBenefitDetails supplies
// the wrapping.
void TQuoteBenefitFrame::CalcCoverTermAndRetirementAge() {
    TPMValuesDSNImpl::CalcCoverTerm(*FQuote);
    TPMValuesDSNImpl::CalcRetirementAge(*FQuote);
}

void TQuoteBenefitFrame::LongevityQuickAddChanged() { MarkBenefitUncalculated(); }
bool TQuoteBenefitFrame::EnableTotalPremium() { return !IsEducationProviderBenefit(); }
// A second life is recognised by its sequence number; an empty one means that none has been
// chosen.
bool TQuoteBenefitFrame::HasSubLife() { return !FQuote->BenefitSubLifeAssuredSeqNo().empty(); }

}  // namespace vx::benefits
