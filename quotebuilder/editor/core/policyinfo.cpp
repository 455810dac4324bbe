/*
 * Prepares the payment frequency choices, keeps the booster retirement age and the maturity date
 * in step, and turns a validation result into a verdict with its dialog text. An age from the edit
 * box is rounded and limited first, then the first life's date of birth gives the maturity date.
 * For the other lives the sum can run backwards, from a date already stored to an age. Changing
 * the age walks the quote's life roles, so the order of its reads and writes matters.
 */
#include "quotebuilder/editor/core/policyinfo.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/stringlist.h"
#include "productmodel/definitions/dates.h"
#include "quotebuilder/editor/core/editorrules.h"
#include "quotemodel/quotedataentity.h"

namespace vx::quoteeditor {

TFrequencyChoices FrequencyChoices(const TStringList& codeEqualsText, const std::string& quoteCode) {
    TFrequencyChoices c;
    for (int i = 0; i < codeEqualsText.Count(); ++i) {
        c.Codes.push_back(codeEqualsText.Names(i));
        c.Texts.push_back(codeEqualsText.ValueFromIndex(i));
        // Codes and texts share their index with the list, and Selected points into both. When a
        // code occurs twice, the first one stays selected.
        if (c.Selected < 0 && c.Codes.back() == quoteCode) c.Selected = i;
    }
    return c;
}

int RetirementAgeYears(double boxValue) {
    // NaN and infinity have no meaningful rounding, so they are caught before lround. Halves round
    // away from zero: 64.5 becomes 65, and only then do the limits apply.
    if (!std::isfinite(boxValue)) return kMinRetirementAge;
    const long years = std::lround(boxValue);
    return static_cast<int>(std::clamp<long>(years, kMinRetirementAge, kMaxRetirementAge));
}

TDateTime BoosterMaturityDate(TDateTime dateOfBirth, int retirementAge) {
    return IncMonth(DateOf(dateOfBirth), retirementAge * 12);
}

int BoosterRetirementAgeAt(TDateTime dateOfBirth, TDateTime maturityDate) {
    const int months = TDateManipulations::DiffInMonths(dateOfBirth, maturityDate);
    // A started year counts in full, so that the age is not reached before the date: 780 months
    // give 65, 781 give 66.
    return months / 12 + (months % 12 != 0 ? 1 : 0);
}

int StartingRetirementAge(TKDesignerQuoteDataEntity& quote) {
    if (!quote.Table(TQuoteTable::LifeRole) || quote.Table(TQuoteTable::LifeRole)->ClientDataSet().IsEmpty())
        return kMinRetirementAge;
    TQuotePositionGuard places(quote);
    quote.SelectFirstLifeRole();
    const int stored = quote.LifeAssuredRetirementBoosterRetirementAge();
    // A stored age outside the limits starts at the minimum, even when it is too high; it is not
    // clamped as a typed one is.
    return stored >= kMinRetirementAge && stored <= kMaxRetirementAge ? stored : kMinRetirementAge;
}

TDateTime ApplyRetirementAge(TKDesignerQuoteDataEntity& quote, double boxValue, bool clearLifeValues,
                             TDateTime today) {
    quotetables::TQuoteTableEntity* roleTable = quote.Table(TQuoteTable::LifeRole);
    if (!roleTable || roleTable->ClientDataSet().IsEmpty()) return 0;
    TQuotePositionGuard places(quote);
    quote.SelectFirstLifeRole();
    // Up to here nothing has been written, so a return of 0 means the quote is unchanged.
    if (!quote.IsLifeAssuredSameAsMainApplicant()) return 0;
    const int years = RetirementAgeYears(boxValue);
    quote.SetLifeAssuredRetirementBoosterRetirementAge(years);
    const TDateTime maturity = BoosterMaturityDate(quote.LifeAssuredDateOfBirth(), years);

    // The walk works with the date stored before this change.
    const bool entered = quote.OtherMaturityDateEntered();
    const TDateTime stored = entered ? quote.OtherMaturityDate() : 0;
    const bool anyBenefit = quote.GetTotalNumberOfBenefits() > 0;
    TMemTable& roles = roleTable->ClientDataSet();
    bool firstLife = true;
    for (roles.First(); !roles.Eof(); roles.Next(), firstLife = false) {
        // Only a date after today counts; one that falls today goes to the branch below, which
        // clears the date but leaves the ages alone.
        if (entered && DateOf(stored) > DateOf(today)) {
            if (quote.BenefitTermType() != kUnassignedTermType && anyBenefit) {
                // The main life keeps the age just chosen: the earlier date would put it
                // one change behind the maturity date it is shown with.
                if (!firstLife)
                    quote.SetLifeAssuredRetirementBoosterRetirementAge(
                        BoosterRetirementAgeAt(quote.LifeAssuredDateOfBirth(), stored));
                quote.StoreOtherMaturityDate(true, stored);
            } else {
                quote.ClearRetirementBoosterMaturityDate();
                quote.ClearRetirementBoosterRetirementAge();
            }
        } else if (quote.OtherMaturityDateEntered()) {
            quote.ClearRetirementBoosterMaturityDate();
        }
    }
    // The walk has run off the last role, so the first life is selected again before the final
    // writes. The new maturity date is stored last because the walk writes back the old date or
    // clears it.
    quote.SelectFirstLifeRole();
    if (clearLifeValues) quote.ClearLifeCalculatedValues();
    quote.StoreOtherMaturityDate(true, maturity);
    return maturity;
}

TPolicyInfoVerdict PolicyInfoVerdict(bool hasApplicant, const std::function<bool(std::string& code)>& validateIntro,
                                     const std::function<std::string(const std::string& code)>& appText) {
    TPolicyInfoVerdict v;
    std::string text;
    try {
        std::string code;
        // Without an applicant the validation is not called at all and the verdict is a pass.
        if (!hasApplicant || validateIntro(code)) {
            v.Passed = true;
            return v;
        }
        text = appText ? appText(code) : std::string();
        // An error code without a text of its own is shown as the bare code.
        if (text.empty()) text = code;
    } catch (const std::exception& e) {
        // An exception from the text lookup lands here too, not only one from the validation.
        text = e.what();
        v.RestoreInception = true;
    }
    v.DialogText = NormaliseLineBreaks(std::string(kPolicyNotValidated) + text);
    // The search runs on the text shown, not on the code, so the marker must stand in the message
    // itself.
    v.ToPolicyDetail = text.find(kErrorCodeToPolicyDetail) != std::string::npos;
    return v;
}

}  // namespace vx::quoteeditor
