/*
 * Turns typed figures and editor facts into decisions for the benefit designer; the functions keep
 * no state and return what the page has to do. AmountChanged and PremiumChanged are counterparts
 * built around amountEntered, which tells whether the amount or the premium is the user's own
 * figure. The derived figure gives way to a new entry, while the entered one is defended with a
 * message. An AmountEntered of -1 in the result means that the entered side does not change.
 */
#include "quotebuilder/benefits/core/designerrules.h"

namespace vx::benefits {

bool CalculateButtonShown(const TCalculateFacts& f) {
    // A field that is not shown cannot hold the button back: a term of 0 counts as missing only
    // while CoverTermShown is set, and the waiting period works the same way.
    return (f.BenefitTerm != 0 || !f.CoverTermShown) && !f.FundingOption.empty() && !f.GuaranteeOption.empty() &&
           (!f.CommutationAllowed.empty() || !f.HasCommutation) && (f.WaitingPeriod != 0 || !f.WaitingShown);
}

bool ResultsShown(double premium, double insuredAmount, double maturityValue, bool hasSumAssured) {
    if (premium == 0) return false;
    return hasSumAssured ? insuredAmount != 0 : maturityValue != 0;
}

std::string_view NothingToCalculateMessage(std::string_view benefitCode) {
    return benefitCode == "IMVS" ? "DSNVAL.75" : "DSNVAL.20";
}

TFigureReaction AmountChanged(double amount, double premium, bool amountEntered, bool funeral, bool subLifeCanFocus,
                              bool fundingCanFocus) {
    TFigureReaction r;
    r.RunCalculateRule = true;
    if (amount < 0) {
        r.Message = "DSNVAL.40";
        r.ClearAmount = true;
        r.Focus = TFocus::InsuredAmount;
        return r;
    }
    // A funeral benefit takes this branch even with an amount of 0, so the premium does not decide
    // for it below.
    if (funeral || amount != 0) {
        // With a premium of 120 and amountEntered set, a new amount of 50000 clears the premium,
        // which was derived from the old amount. With amountEntered false the 120 is the user's
        // figure, so the amount goes back instead.
        if (premium != 0 && amountEntered) {
            r.AmountEntered = 1;
            r.ClearPremium = true;
            r.ClearAmountDependants = true;
        } else if (premium != 0) {
            r.RestoreAmount = true;
            r.Focus = TFocus::TotalPremium;
            r.Message = "DSNVAL.41";
        } else {
            r.AmountEntered = 1;
            r.ClearAmountDependants = true;
            r.Focus = subLifeCanFocus ? TFocus::InsuredAmountSubCE
                      : fundingCanFocus ? TFocus::FundingOptDBLCB
                                        : TFocus::None;
        }
        return r;
    }
    // No amount on a benefit other than a funeral benefit: the premium decides.
    if (premium != 0) {
        r.AmountEntered = 0;
    } else {
        r.Focus = TFocus::TotalPremium;
        r.AmountEntered = 1;
    }
    r.ClearAmountDependants = true;
    return r;
}

TFigureReaction PremiumChanged(double amount, double premium, bool amountEntered) {
    TFigureReaction r;
    r.HideResults = true;
    if (premium < 0) {
        r.Message = "DSNVAL.42";
        r.ClearPremium = true;
        r.Focus = TFocus::TotalPremium;
        return r;
    }
    if (premium != 0) {
        if (amount == 0) {
            r.AmountEntered = 0;
            r.RunCalculateRule = true;
            r.ClearAmountDependants = true;
        } else if (amountEntered) {
            r.Message = "DSNVAL.43";
            r.RestorePremium = true;
            r.Focus = TFocus::InsuredAmount;
        } else {
            // The amount was derived from the earlier premium, so it is dropped; the premium
            // already is the entered side and AmountEntered stays -1.
            r.ClearAmount = true;
            r.ClearAmountDependants = true;
        }
        return r;
    }
    r.ClearMonthlyPremium = true;
    r.AmountEntered = 1;
    r.ClearAmountDependants = true;
    return r;
}

TRiderInputFailure RiderInputCheck(const TRiderInputFacts& f, bool termRulesApply,
                                   const std::string& termRuleMessage) {
    if (f.TermType.empty()) return {"Please select a cover term.", false, "CoverTermTypeDBLCB"};
    if (f.AmountShown && f.Amount == 0) return {"Insured amount cannot be zero.", false, "InsuredAmountDBCE"};
    if (termRulesApply && !termRuleMessage.empty()) return {termRuleMessage, false, "CoverTermDBE"};
    if (f.Tapers && f.TaperingAgeEmpty) return {"DSNVAL.68", true, "TaperingAgeDBLCB"};
    if (f.PremiumWaiver && f.SubLife.empty()) return {"Please select an insured life.", false, "SecondLifeSelectBtn"};
    // An amount of 0 gets this far only when AmountShown is false, as the earlier check has
    // already refused it otherwise.
    if ((f.FutureCover || f.TaperingShown) && f.Amount == 0)
        return {"Please enter a benefit amount.", false, "InsuredAmountDBCE"};
    return {};
}

}  // namespace vx::benefits
