/*
 * Decides how a benefit page should look and react, from plain values handed in by the caller and
 * without touching a control. Each rule is a function that returns a small layout, text or flag
 * for the caller to apply. Three lookup tables tie inputs, detail fields and validation numbers to
 * control names, so renaming a control can mean changing several of them. The only state is in
 * TBenefitChangeDetector: Enter stores a value, Differs compares against it, and Reset empties it
 * after a change was handled. Optional results mean "write this"; an empty one means the present
 * value stays.
 */
#include "quotebuilder/benefits/core/benefitframerules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>

namespace vx::benefits {

namespace {

// The sizes are compared first because std::equal reads b for as many characters as a has. The
// casts matter too: toupper is undefined for a negative char.
bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The match is exact, including case, unlike SameNoCase.
bool OneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

using S = TRememberedSlot;
using I = TBenefitInput;

}  // namespace

// ---- Change detection ----

const std::vector<TChangeDetectionRow> kChangeDetection = {
    {I::FundingOption, "FundingOptDBLCB", S::BenefitValue},
    {I::GuaranteeOption, "GuaranteeOptDBLCB", S::BenefitValue},
    {I::GrowthOption, "GrowthOptionDBLCB", S::BenefitValue},
    {I::GrowthType, "GrowthDBLCB", S::BenefitValue},
    {I::GrowthPercentage, "GrowthPercDBCE", S::Percentage},
    {I::FundingOptionPercentage, "FundingOptionPercDBSpinEdit", S::Percentage},
    {I::Commutation, "CommutationDBLCB", S::BenefitValue},
    {I::WaitingPeriod, "WaitingPeriodDBLCB", S::WaitingPeriod},
    {I::BenefitPaymentTerm, "BenefitPaymentTermDBLCB", S::PaymentTerm},
    {I::StepTerm, "StepTermDBLCB", S::StepTerm},
    {I::CoverTerm, "CoverTermDBE", S::CoverTerm},
    {I::RetirementAge, "RetirementAgeDBLCB", S::RetirementAge},
    {I::InsuredAmount, "InsuredAmountDBCE", S::InsuredAmount},
    {I::TotalPremium, "TotalPremiumDBCE", S::TotalPremium},
    {I::ActualNetIncome, "ActualNetIncomeCE", S::ActualNetIncome},
    {I::TurnoverLessCostOfSales, "TurnoverLessCostOfSalesCE", S::Turnover},
    {I::Portfolio, "PortfolioDBLCB", S::Portfolio},
    {I::AgeRelated, "AgeRelatedCB", S::AgeRelated},
    {I::TermType, "BenefitTermTypeDBLCB", S::BenefitValue},
};

// Finds the slot for an input by walking the table. Each TBenefitInput needs a row there, since
// one without it ends in the exception. Six inputs map to BenefitValue and two to Percentage; the
// others have a slot of their own.
const TChangeDetectionRow& ChangeDetectionRow(TBenefitInput input) {
    for (const TChangeDetectionRow& r : kChangeDetection)
        if (r.Input == input) return r;
    throw std::logic_error("an input without a change-detection row");
}

// The slot number is the array index, so a new TRememberedSlot value also needs a larger slots_.
// Entering GrowthType after FundingOption overwrites the shared text, and Differs for
// FundingOption then compares with the growth type.
void TBenefitChangeDetector::Enter(TBenefitInput input, const std::string& value) {
    slots_[static_cast<int>(ChangeDetectionRow(input).Slot)] = value;
}

// Compares text, not numbers, so a numeric value must come from Text on both sides: "5.0" and "5"
// count as different.
bool TBenefitChangeDetector::Differs(TBenefitInput input, const std::string& value) const {
    return Remembered(input) != value;
}

// For a shared slot this also empties what the other inputs of that slot compare with.
void TBenefitChangeDetector::Reset(TBenefitInput input) { slots_[static_cast<int>(ChangeDetectionRow(input).Slot)].clear(); }

// The reference points into slots_, so its content changes with the next Enter or Reset of that
// slot.
const std::string& TBenefitChangeDetector::Remembered(TBenefitInput input) const {
    return slots_[static_cast<int>(ChangeDetectionRow(input).Slot)];
}

// Gives the shortest text that reads back as the same double, which makes equal numbers equal
// texts. It is meant for comparing, not for display: 12.5 gives "12.5", but 100000 gives "1e+05".
std::string TBenefitChangeDetector::Text(double value) {
    // A reset slot is empty and stands for 0, as the remembered numbers start.
    if (value == 0) return {};
    // The shortest form of a double needs at most 24 characters, so 32 are enough.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// ---- Premium pattern ----

bool IsPercentagePattern(std::string_view pattern) {
    return SameNoCase(pattern, "STCG") || SameNoCase(pattern, "STLS") || SameNoCase(pattern, "AGLS");
}

// Works out which funding percentage controls show and whether a starting value is written. With
// "STLS", an open range and percentage 0, the panel and spin show and 5 is written; with
// percentage 7 nothing is written. When minimum equals maximum there is nothing to choose, so
// neither the default nor the age-related box is offered.
TFundingPercentageLayout FundingPercentageLayout(std::string_view pattern, bool minEqualsMax, double percentage) {
    TFundingPercentageLayout l;
    if (IsPercentagePattern(pattern)) {
        l.ShowPanel = l.ShowSpin = true;
        if (!minEqualsMax) {
            if (percentage == 0) l.WritePercentage = 5;
            l.ShowAgeRelated = true;
        }
    }
    // Takes back the flag set above for "STLS" and "AGLS": only "STCG" keeps the age-related box.
    if (pattern != "STCG") l.ShowAgeRelated = false;
    return l;
}

// Tells "set it to zero" from "leave it alone". "STLS" with an open range gives 0.0, while the
// same pattern with minimum equal to maximum gives nullopt. "STCG" copies the funding percentage
// whatever the range, so 5 there gives 5 here.
std::optional<double> InitialGrowthPercentage(std::string_view pattern, bool minEqualsMax, double fundingPercentage) {
    if ((SameNoCase(pattern, "STLS") || SameNoCase(pattern, "AGLS")) && !minEqualsMax) return 0.0;
    if (pattern == "STCG") return fundingPercentage;
    return std::nullopt;
}

// ---- Increases ----

bool IsFixedIncrease(std::string_view growthType) { return growthType == "DFIX" || growthType == "PFIX"; }

// A fixed increase is complete only with a percentage: "DFIX" with 0 is not present, "DFIX" with 6
// is. Other types need just the option and the type.
bool GrowthDetailsPresent(std::string_view growthOption, std::string_view growthType, double growthPercentage) {
    if (growthOption.empty() || growthType.empty()) return false;
    return !IsFixedIncrease(growthType) || growthPercentage != 0;
}

// The field shows for a fixed increase or an editable amount growth; otherwise the defaults come
// back with Shown false and no caption.
TGrowthPercentageLayout GrowthPercentageLayout(std::string_view growthType, bool amountGrowthEditable, bool phBenefit,
                                               std::string_view benefitCode) {
    TGrowthPercentageLayout l;
    const bool fixed = IsFixedIncrease(growthType);
    if (!fixed && !amountGrowthEditable) return l;
    l.Shown = true;
    l.Caption = amountGrowthEditable ? "Benefit amount growth" : "Total";
    // Locked only when the increase is fixed, the amount growth is not editable and the benefit is
    // one of the named kinds. "DFIX" on "FUPR" shows "Total" but disabled. The "RFTS" and "RFTA"
    // exception has an effect through phBenefit, as such a code can never also be "FUPR" or
    // "FUPC".
    l.Enabled = !(fixed && !amountGrowthEditable && (phBenefit || OneOf(benefitCode, {"FUPR", "FUPC"})) &&
                  !OneOf(benefitCode, {"RFTS", "RFTA"}));
    return l;
}

// With no rows the combo is disabled and nothing is written. With one row an existing choice is
// kept, even when it differs from onlyCode.
TSingleOptionRule GrowthOptionRule(int rows, const std::string& onlyCode, const std::string& current) {
    TSingleOptionRule r;
    r.Enabled = rows > 1;
    if (rows == 1 && current.empty()) r.Write = onlyCode;
    return r;
}

// ---- Tapering age ----

TTaperingLayout TaperingLayout(int rows, int onlyValue, int current, bool descriptionEmpty) {
    // The rule acts only when exactly one row exists; for none or several the defaults leave the
    // panel shown, the combo enabled and the value untouched.
    TTaperingLayout l;
    if (rows != 1) return l;
    // An equal value is still written when its description is missing. One row of 65 against a
    // current 0 writes 65 and locks the combo; one row of 0 against a current 0 with a description
    // writes nothing and hides the panel.
    if (onlyValue != current || descriptionEmpty) l.Write = onlyValue;
    if (onlyValue != 0) {
        l.ComboEnabled = false;
    } else {
        l.PanelShown = false;
    }
    return l;
}

// ---- Restacking ----

std::vector<std::string> RestackOrder(const std::vector<TStackedPanel>& panels) {
    // Collects names by looking up each tab position in turn, so the input itself may be in any
    // order. The positions tried run from 0 to the number of panels minus one, so hidden and
    // untagged panels must be passed in as well. With tab orders 0, 1 and 2, leaving out a hidden
    // first panel would stop the search at 1 and lose the panel at 2.
    std::vector<std::string> order;
    for (std::size_t i = 0; i < panels.size(); ++i)
        for (const TStackedPanel& p : panels)
            if (p.Visible && p.Tag == kRestackTag && p.TabOrder == static_cast<int>(i)) {
                order.push_back(p.Name);
                break;
            }
    return order;
}

// ---- Texts ----

std::string BenefitDetailsHeading(const std::string& readable, const std::string& productDescription,
                                  const std::string& code, bool generated) {
    // The code is always shown: the debug flag it hangs on is set at start and never changed.
    const std::string d = (readable.empty() ? productDescription : readable) + " (" + code + ")";
    return (generated ? "Selected generated benefit: " : "Selected benefit: ") + d;
}

// Monthly is tested first, so it wins for a benefit that is both monthly and an education
// provider.
std::string InsuredAmountHeading(bool monthly, bool educationProvider) {
    if (monthly) return "Monthly benefit amount";
    if (educationProvider) return "Yearly benefit amount";
    return "Benefit amount";
}

// The tests run by precedence: last survivor, then education provider, then investment.
std::string SecondLifeCaption(bool lastSurvivor, bool educationProvider, bool investment) {
    if (lastSurvivor) return "Last survivor death insured life";
    if (educationProvider) return "Child";
    if (investment) return "Second insured life";
    return "Second underwritten life";
}

std::string LinkedBenefitMessage(const std::string& secondLife) {
    return "Client has chosen funeral benefits for the insured life. (Go to Funeral Benefit on " + secondLife +
           " for more detail.)";
}

// The whole trimmed text has to be a number: " 65 " gives 65, while "65 years", an empty text or a
// number too large for int gives 100.
int RetirementAgeFromItem(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // This must come before the view is built, because first is no valid offset for a blank text.
    if (first == std::string::npos) return 100;
    const std::string_view t(text.data() + first, last - first + 1);
    int age = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), age);
    return ec == std::errc() && end == t.data() + t.size() ? age : 100;
}

bool IsWholeLifeIncomeProtector(std::string_view code, int age) { return code == "DMIO" && age == 100; }

// Increment plays no part: 7.3 in a range of 5 to 10 stays 7.3. A default range runs from 0 to 0
// and turns any number into 0.
double ClampToRange(double value, const TPercentageRange& range) {
    if (value < range.Minimum) return range.Minimum;
    if (value > range.Maximum) return range.Maximum;
    return value;
}

// The two flags are independent: an offered question without a linked rider is shown and its
// answer emptied.
TLongevityQuestion LongevityQuestion(const std::string& linkedRider, bool offered) {
    return {offered, linkedRider.empty()};
}

// ---- Which field shows ----

namespace {

bool Funeral(const TBenefitFacts& f) { return f.Code == "WDFB"; }
// Adds the source test to the funeral test; the income, fees and profit panels build on it.
bool LifeIncome(const TBenefitFacts& f) { return !Funeral(f) && f.Source != "FULLC"; }
bool Portfolio(const TBenefitFacts& f) { return f.TermType == "SU" || f.TermType == "UA"; }

}  // namespace

// One condition per field, each complete in itself, which is why the funeral test is repeated from
// row to row. Some rows exclude each other and have to be changed together: the two retirement-age
// panels split on RetirementSpin, the funding and portfolio combos on the term type, and the
// guarantee-term and maturity panels on InvestmentOrAnnuity. The lambdas capture nothing, as they
// are stored in plain function pointers.
const std::vector<TVisibilityRow> kVisibility = {
    {TDetailField::TermPanel, "TermPanel", [](const TBenefitFacts& f) { return !f.HasRetirementAge; }},
    {TDetailField::CoverTermYears, "CoverTermDBE", [](const TBenefitFacts& f) { return f.FixedTerm && !f.HasWaitingPeriod; }},
    {TDetailField::WaitingPanel, "WaitingPanel", [](const TBenefitFacts& f) { return f.HasWaitingPeriod; }},
    {TDetailField::RetAgeInputPanel, "RetAgeInputPanel", [](const TBenefitFacts& f) { return f.HasRetirementAge && f.RetirementSpin; }},
    {TDetailField::RetAgePanel, "RetAgePanel", [](const TBenefitFacts& f) { return f.HasRetirementAge && !f.RetirementSpin; }},
    {TDetailField::TaperingAgePanel, "TaperingAgePanel", [](const TBenefitFacts& f) { return f.Tapers && !f.TaperingOneZeroRow; }},
    {TDetailField::CommutationPanel, "CommutationPanel", [](const TBenefitFacts& f) { return f.HasCommutation; }},
    {TDetailField::BenefitPaymentTermPanel, "BenefitPaymentTermPanel", [](const TBenefitFacts& f) { return f.HasBenefitPaymentTerm; }},
    {TDetailField::SubLifePanel, "SubLifePanel", [](const TBenefitFacts& f) { return f.CanHaveSubLife; }},
    {TDetailField::LinkedBenefitPanel2, "LinkedBenefitPanel2", [](const TBenefitFacts& f) { return Funeral(f); }},
    {TDetailField::BenefitPanel2, "BenefitPanel2", [](const TBenefitFacts& f) { return !Funeral(f); }},
    {TDetailField::InsuredAmount, "InsuredAmountDBCE",
     [](const TBenefitFacts& f) { return !Funeral(f) && f.HasSumAssured && !f.DefaultStructure; }},
    {TDetailField::TotalPremium, "TotalPremiumDBCE", [](const TBenefitFacts& f) { return !Funeral(f) && !f.DefaultStructure; }},
    {TDetailField::BenefitAmountSumBtn, "BenefitAmountSumBtn",
     [](const TBenefitFacts& f) { return !Funeral(f) && f.Package501Or503 && !f.Generated && f.HasSumAssured; }},
    {TDetailField::ActualNetIncomePanel, "ActualNetIncomePanel",
     [](const TBenefitFacts& f) {
         return LifeIncome(f) && f.SouthAfrica && OneOf(f.Code, {"DMIO", "GMII", "TIRP", "GMIT"});
     }},
    {TDetailField::GrossProfessionalFeesPanel, "GrossProfessionalFeesPanel",
     [](const TBenefitFacts& f) { return LifeIncome(f) && f.Code == "BUPP"; }},
    {TDetailField::GrossProfitPanel, "GrossProfitPanel", [](const TBenefitFacts& f) { return LifeIncome(f) && f.Code == "BUPS"; }},
    {TDetailField::BenefitPanel4, "BenefitPanel4", [](const TBenefitFacts& f) { return !Funeral(f); }},
    {TDetailField::FundingOptDBLCB, "FundingOptDBLCB", [](const TBenefitFacts& f) { return !Funeral(f) && !Portfolio(f); }},
    {TDetailField::PortfolioDBLCB, "PortfolioDBLCB", [](const TBenefitFacts& f) { return !Funeral(f) && Portfolio(f); }},
    {TDetailField::FundingOptionPanel, "FundingOptionPanel",
     [](const TBenefitFacts& f) { return !Funeral(f) && !Portfolio(f) && IsPercentagePattern(f.FundingOption); }},
    {TDetailField::AgeRelatedCB, "AgeRelatedCB",
     [](const TBenefitFacts& f) { return !Funeral(f) && !Portfolio(f) && f.FundingOption == "STCG" && !f.MinEqualsMax; }},
    {TDetailField::StepTerm, "StepTermDBLCB", [](const TBenefitFacts& f) { return !Funeral(f) && f.HasStepTerm; }},
    {TDetailField::GuaranteeOptDBLCB, "GuaranteeOptDBLCB", [](const TBenefitFacts& f) { return !Funeral(f) && f.GuaranteeOptions; }},
    {TDetailField::AddLongevityCB, "AddLongevityCB", [](const TBenefitFacts& f) { return !Funeral(f) && f.LongevityOffered; }},
    {TDetailField::BenefitPanel5, "BenefitPanel5", [](const TBenefitFacts& f) { return f.Code != "RFTS"; }},
    {TDetailField::AddPermanentDisabilityEnhancerCB, "AddPermanentDisabilityEnhancerCB",
     [](const TBenefitFacts& f) { return f.Code != "RFTS" && f.QualifiesForEnhancer && !f.HasPDIO; }},
    {TDetailField::RiderPanel, "RiderPanel",
     [](const TBenefitFacts& f) { return !Funeral(f) && f.Code != "RFTS" && !f.NoRiders; }},
    {TDetailField::TotalPremiumPanel, "TotalPremiumPanel", [](const TBenefitFacts& f) { return Funeral(f); }},
    {TDetailField::RevertLbl, "RevertLbl", [](const TBenefitFacts&) { return false; }},
    {TDetailField::GuaranteeTermPanel, "GuaranteeTermPanel",
     [](const TBenefitFacts& f) { return f.Calculated && !Funeral(f) && !f.InvestmentOrAnnuity; }},
    {TDetailField::MaturityPanel, "MaturityPanel",
     [](const TBenefitFacts& f) { return f.Calculated && f.InvestmentOrAnnuity && f.GuaranteeRate; }},
};

// A field without a row stays hidden without an error, so a new TDetailField needs its row to
// appear.
bool FieldShown(TDetailField field, const TBenefitFacts& facts) {
    // A linked benefit shows only the funeral message.
    if (facts.Linked) return false;
    for (const TVisibilityRow& r : kVisibility)
        if (r.Field == field) return r.Shown(facts);
    return false;
}

// ---- Focus for a validation ----

std::string FieldControlName(int benefitFieldName) {
    // The numbers have gaps: 13 gives "FundingOptDBLCB", while 14 has no entry and falls through
    // to the default below the loop.
    static const std::pair<int, const char*> kFields[] = {
        {2, "GuaranteeOptDBLCB"},  {4, "GrowthOptionDBLCB"},       {5, "GrowthPercDBCE"},
        {6, "InsuredAmountDBCE"},  {7, "CoverTermDBE"},            {8, "TotalPremiumDBCE"},
        {9, "RetirementAgeDBLCB"}, {10, "TaperingAgeDBLCB"},       {11, "WaitingPeriodDBLCB"},
        {12, "CommutationDBLCB"},  {13, "FundingOptDBLCB"},        {15, "GrowthDBLCB"},
        {16, "PortfolioDBLCB"},    {17, "FundingOptionPercDBSpinEdit"}, {20, "SecondLifeSelectBtn"},
        {23, "StepTermDBLCB"},     {24, "FuneralsDBGrid"},         {25, "InsuredAmountSubCE"},
        {26, "ExtenedInsuredAmountDBCE"}, {28, "RetAgeInputDBSE"}, {29, "BenefitPaymentTermDBLCB"},
        {61, "InsuredAmountMainDBCE"}, {82, "AddLongevityCB"},     {85, "ActualNetIncomeCE"},
        {86, "GrossProfessionalFeesCE"}, {87, "TurnoverLessCostOfSalesCE"},
    };
    for (const auto& [number, control] : kFields)
        if (number == benefitFieldName) return control;
    return "BenefitTermTypeDBLCB";
}

}  // namespace vx::benefits
