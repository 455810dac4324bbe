#pragma once
// The benefit detail page without a widget: how a change of an input is told from
// leaving it unchanged, the premium-pattern, increase and tapering-age rules, the order
// in which the visible panels stack, which detail field shows for which benefit, the
// control a validation's field number sends the focus to, and the small texts of the page.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::benefits {

// ---- Change detection ----

// The inputs whose value is remembered on entering them and compared on leaving them.
enum class TBenefitInput {
    FundingOption, GuaranteeOption, GrowthOption, GrowthType, GrowthPercentage, FundingOptionPercentage,
    Commutation, WaitingPeriod, BenefitPaymentTerm, StepTerm, CoverTerm, RetirementAge, InsuredAmount,
    TotalPremium, ActualNetIncome, TurnoverLessCostOfSales, Portfolio, AgeRelated, TermType
};

// Where an input keeps what it remembered: several combos share one text, so the last
// one entered wins.
enum class TRememberedSlot {
    BenefitValue, WaitingPeriod, PaymentTerm, StepTerm, CoverTerm, Percentage, InsuredAmount, TotalPremium,
    Portfolio, RetirementAge, ActualNetIncome, Turnover, AgeRelated
};

struct TChangeDetectionRow {
    TBenefitInput Input;
    const char* Control;  // the control's name
    TRememberedSlot Slot;
};
extern const std::vector<TChangeDetectionRow> kChangeDetection;
const TChangeDetectionRow& ChangeDetectionRow(TBenefitInput input);

// The remembered values of one benefit page. Values are kept as text (numbers in their
// shortest form) so one table serves every kind of input.
class TBenefitChangeDetector {
public:
    void Enter(TBenefitInput input, const std::string& value);
    // True when the value differs from the remembered one; the caller then acts and
    // calls Reset. An equal value changes nothing.
    bool Differs(TBenefitInput input, const std::string& value) const;
    void Reset(TBenefitInput input);
    const std::string& Remembered(TBenefitInput input) const;

    static std::string Text(double value);
    static std::string Text(bool value) { return value ? "1" : ""; }

private:
    std::string slots_[13];
};

// ---- Premium pattern ----

// "STCG", "STLS" or "AGLS", whatever the case.
bool IsPercentagePattern(std::string_view pattern);

struct TFundingPercentageLayout {
    bool ShowPanel = false, ShowSpin = false, ShowAgeRelated = false;
    std::optional<double> WritePercentage;  // a percentage pattern without one starts at 5
};
TFundingPercentageLayout FundingPercentageLayout(std::string_view pattern, bool minEqualsMax, double percentage);

// The increase percentage a premium pattern sets, when it sets one.
std::optional<double> InitialGrowthPercentage(std::string_view pattern, bool minEqualsMax, double fundingPercentage);

// ---- Increases ----

bool IsFixedIncrease(std::string_view growthType);
bool GrowthDetailsPresent(std::string_view growthOption, std::string_view growthType, double growthPercentage);

struct TGrowthPercentageLayout {
    bool Shown = false;
    std::string Caption;  // of GrowthPercLbl2
    bool Enabled = true;
};
TGrowthPercentageLayout GrowthPercentageLayout(std::string_view growthType, bool amountGrowthEditable,
                                               bool phBenefit, std::string_view benefitCode);

// The growth-option combo: with one option it is written when none is chosen and the
// combo takes no part.
struct TSingleOptionRule {
    std::optional<std::string> Write;
    bool Enabled = true;
};
TSingleOptionRule GrowthOptionRule(int rows, const std::string& onlyCode, const std::string& current);

// ---- Tapering age ----

struct TTaperingLayout {
    std::optional<int> Write;  // and the tapering age changed
    bool PanelShown = true, ComboEnabled = true;
};
TTaperingLayout TaperingLayout(int rows, int onlyValue, int current, bool descriptionEmpty);

// ---- Restacking ----

inline constexpr int kRestackTag = 21930;
struct TStackedPanel {
    std::string Name;
    int Tag = 0, TabOrder = 0;
    bool Visible = true;
};
// The visible tagged panels from the top in tab order; untagged ones keep their place.
std::vector<std::string> RestackOrder(const std::vector<TStackedPanel>& panels);

// ---- Texts ----

std::string BenefitDetailsHeading(const std::string& readable, const std::string& productDescription,
                                  const std::string& code, bool generated);
std::string InsuredAmountHeading(bool monthly, bool educationProvider);
std::string SecondLifeCaption(bool lastSurvivor, bool educationProvider, bool investment);
std::string LinkedBenefitMessage(const std::string& secondLife);

// A retirement-age item as the quote stores it: its number, or 100 ("Whole Life").
int RetirementAgeFromItem(const std::string& text);
bool IsWholeLifeIncomeProtector(std::string_view code, int age);

// The range of a percentage, and a value brought into it.
struct TPercentageRange {
    double Minimum = 0, Maximum = 0, Increment = 1;
};
double ClampToRange(double value, const TPercentageRange& range);

// The longevity question: shown when the service offers the linked rider; without a
// linked rider the answer is emptied.
struct TLongevityQuestion {
    bool Shown = false, ClearAnswer = false;
};
TLongevityQuestion LongevityQuestion(const std::string& linkedRider, bool offered);

// ---- Which field shows ----

enum class TDetailField {
    TermPanel, CoverTermYears, WaitingPanel, RetAgeInputPanel, RetAgePanel, TaperingAgePanel, CommutationPanel,
    BenefitPaymentTermPanel, SubLifePanel, LinkedBenefitPanel2, BenefitPanel2, InsuredAmount, TotalPremium,
    BenefitAmountSumBtn, ActualNetIncomePanel, GrossProfessionalFeesPanel, GrossProfitPanel, BenefitPanel4,
    FundingOptDBLCB, PortfolioDBLCB, FundingOptionPanel, AgeRelatedCB, StepTerm, GuaranteeOptDBLCB,
    AddLongevityCB, BenefitPanel5, AddPermanentDisabilityEnhancerCB, RiderPanel, TotalPremiumPanel, RevertLbl,
    GuaranteeTermPanel, MaturityPanel
};

// What the product model and the quote answer about the current benefit.
struct TBenefitFacts {
    std::string Code, TermType, FundingOption, Source;
    bool Linked = false, SouthAfrica = true, HasRetirementAge = false, RetirementSpin = false, FixedTerm = false,
         HasWaitingPeriod = false, Tapers = false, TaperingOneZeroRow = false, HasCommutation = false,
         HasBenefitPaymentTerm = false, CanHaveSubLife = false, HasSumAssured = true, DefaultStructure = false,
         Package501Or503 = false, Generated = false, MinEqualsMax = false, HasStepTerm = false,
         GuaranteeOptions = false, LongevityOffered = false, QualifiesForEnhancer = false, HasPDIO = false,
         NoRiders = false;
    // The page shows the benefit's results; an investment or retirement-annuity benefit,
    // and whether it has a guaranteed rate.
    bool Calculated = false, InvestmentOrAnnuity = false, GuaranteeRate = false;
};
bool FieldShown(TDetailField field, const TBenefitFacts& facts);

struct TVisibilityRow {
    TDetailField Field;
    const char* Control;
    bool (*Shown)(const TBenefitFacts&);
};
extern const std::vector<TVisibilityRow> kVisibility;

// ---- Focus for a validation ----

// The control that takes the focus for a field number of the quote service's
// validations; any other number gives the term-type combo.
std::string FieldControlName(int benefitFieldName);

}  // namespace vx::benefits
