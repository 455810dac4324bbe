#pragma once
// The benefit designer without a widget: when its calculate button shows, when the page
// shows a benefit's results, the message of a calculation without amount or premium,
// what a changed amount or premium does to the other figure, and the rider editor's
// input check with the control each failure sends the focus to.
#include <string>
#include <string_view>

namespace vx::benefits {

// ---- Calculate button and results ----

struct TCalculateFacts {
    int BenefitTerm = 0;
    bool CoverTermShown = false;
    std::string FundingOption, GuaranteeOption, CommutationAllowed;
    bool HasCommutation = false;
    int WaitingPeriod = 0;
    bool WaitingShown = false;
};
bool CalculateButtonShown(const TCalculateFacts& f);

// A benefit shows its results when it has a premium and, as it has a sum assured or not,
// an insured amount or a guaranteed maturity value.
bool ResultsShown(double premium, double insuredAmount, double maturityValue, bool hasSumAssured);

// The message of a calculation asked with neither amount nor premium.
std::string_view NothingToCalculateMessage(std::string_view benefitCode);

// ---- A changed amount or premium ----

enum class TFocus { None, InsuredAmount, TotalPremium, InsuredAmountSubCE, FundingOptDBLCB };

// What the designer does after an amount or a premium was typed: the message (empty when
// none), the figure that goes back or is cleared, which side is then the entered one,
// and where the focus goes.
struct TFigureReaction {
    std::string Message;
    bool ClearAmount = false, RestoreAmount = false, ClearPremium = false, RestorePremium = false;
    bool ClearAmountDependants = false, ClearMonthlyPremium = false, HideResults = false;
    // Set when the entered side changes: true the amount, false the premium.
    int AmountEntered = -1;
    TFocus Focus = TFocus::None;
    bool RunCalculateRule = false;
};
TFigureReaction AmountChanged(double amount, double premium, bool amountEntered, bool funeral, bool subLifeCanFocus,
                              bool fundingCanFocus);
TFigureReaction PremiumChanged(double amount, double premium, bool amountEntered);

// ---- The rider editor's input check ----

struct TRiderInputFacts {
    std::string TermType;
    bool AmountShown = false;
    double Amount = 0;
    bool Tapers = false, TaperingAgeEmpty = true;
    bool PremiumWaiver = false;
    std::string SubLife;
    bool FutureCover = false, TaperingShown = false;
};
struct TRiderInputFailure {
    std::string Text;      // the message, or the application message's code
    bool FromCode = false; // Text is an application message code
    std::string Focus;     // the control that gets the focus
};
// The first failure in the editor's order; empty Text when all pass. The term's age rules
// are the quote service's: termRuleMessage is what they answered (empty when they
// passed), and counts only when they apply to the rider.
TRiderInputFailure RiderInputCheck(const TRiderInputFacts& f, bool termRulesApply,
                                   const std::string& termRuleMessage);

}  // namespace vx::benefits
