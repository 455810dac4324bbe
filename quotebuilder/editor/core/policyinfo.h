#pragma once
// The policy-detail page without its widgets: the frequency choices, the retirement age
// of the main life with the retirement booster's maturity date, and the verdict of the
// quote-header check run before the page is left.
#include <functional>
#include <string>
#include <vector>

#include "platform/datetime.h"

namespace vx {
class TKDesignerQuoteDataEntity;
class TStringList;
}

namespace vx::quoteeditor {

inline constexpr const char* kPolicyInformationHeading = "Policy Information";
inline constexpr const char* kHasRetirementAnnuity = "Has an Tessaro retirement annuity?";
inline constexpr const char* kRetirementAnnuityNote =
    "If you have an Tessaro retirement annuity, please enter the later retirement age of these retirement annuities";
inline constexpr const char* kPolicyNotValidated = "This quote did NOT validate and calculate successfully. \n\r";
inline constexpr const char* kCommissionTabBusy = "Generating information...";
inline constexpr int kMinRetirementAge = 55;
inline constexpr int kMaxRetirementAge = 70;
// The booster's term type that keeps no retirement age.
inline constexpr const char* kUnassignedTermType = "UA";

// The frequency box: the texts in list order, their codes in the same order, and the
// item of the quote's code (-1 when no code matches).
struct TFrequencyChoices {
    std::vector<std::string> Texts, Codes;
    int Selected = -1;
};
TFrequencyChoices FrequencyChoices(const TStringList& codeEqualsText, const std::string& quoteCode);

// The box's value as whole years inside 55 to 70.
int RetirementAgeYears(double boxValue);
// Date of birth plus age x 12 months, the day kept or clipped to the month's end.
TDateTime BoosterMaturityDate(TDateTime dateOfBirth, int retirementAge);
// The whole years from birth to the maturity date, rounded up: whole months of
// 30.4375 days, divided by 12, one more when months are left over.
int BoosterRetirementAgeAt(TDateTime dateOfBirth, TDateTime maturityDate);

// The age the box starts from for this quote: the first life's stored booster age
// when it is one the box can show, else 55.
int StartingRetirementAge(TKDesignerQuoteDataEntity& quote);

// Applies the box's age to the quote (see ApplyRetirementAge of the editor). Nothing
// changes unless the first life is the main applicant; then the first life takes the
// age, every life's booster age follows the maturity date stored before (cleared for a
// benefit of term type "UA", or the stored date cleared when it has passed), the first
// life's calculated values are cleared when asked, and the quote takes the new date.
// Returns the new maturity date, 0 when nothing changed. The current rows are put back.
TDateTime ApplyRetirementAge(TKDesignerQuoteDataEntity& quote, double boxValue, bool clearLifeValues, TDateTime today);

// What leaving the policy-detail page does after the quote-header check.
struct TPolicyInfoVerdict {
    bool Passed = false;
    std::string DialogText;       // shown in an error dialog when not passed
    bool ToPolicyDetail = false;  // the dialog's close returns to Policy detail, area hidden
    bool RestoreInception = false;  // the check raised: the inception date goes back
};
// hasApplicant false, or a passing check, passes. A failing check's code is replaced
// by its application text (the code itself when it has none); an exception's message
// is shown as it is and restores the inception date.
TPolicyInfoVerdict PolicyInfoVerdict(bool hasApplicant, const std::function<bool(std::string& code)>& validateIntro,
                                     const std::function<std::string(const std::string& code)>& appText);

}  // namespace vx::quoteeditor
