// The product-model rules of a benefit's details, the funeral members, the source of
// funds and the rewards-programme fields of a life.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/pmvalues.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {

using TRules = TPMValidationDSNImpl;

// Premiums above these ask where the money comes from (South Africa only).
constexpr double kSingleAnnuityFundSourceLimit = 50000;
// These two limits apply to recurring annuities and investment benefits, each with its own payment
// frequency; they are compared with the premium of one payment, not with a yearly total.
constexpr double kAnnualFundSourceLimit = 25000;
// A twelfth of the annual limit, cut to cents: 25000 / 12 = 2083.333..., so a monthly premium of
// 2083.33 does not ask and 2083.34 does.
constexpr double kMonthlyFundSourceLimit = 2083.33;

constexpr std::array<std::string_view, 5> kActiveDaysBands{"8100", "8200", "8300", "8400", "8500"};

// Compares the whole text, so an empty value, a blank around the digits or a number between two
// bands is no band.
bool IsActiveDaysBand(std::string_view value) {
    for (std::string_view band : kActiveDaysBands)
        if (band == value) return true;
    return false;
}

}  // namespace

// ErrorField is set before a rule runs, because the rules report a failure by raising: the number
// in force at that moment tells the caller which input to point at. A rule added or moved here
// must therefore stand below its own assignment. After a successful run the field is left at 21,
// so it means nothing without the result.
bool TKLumoraQuoteService::PMValidBenefitDetails(std::int16_t& ErrorField, bool Silent) {
    ErrorField = 6;
    // The failure step is that of the benefit-detail check that runs these rules.
    return RunInFrame(TServiceOperation::ValidBenefitDetails, Silent, TFrameWalk::FourTables, [&] {
        TKDesignerQuoteDataEntity& quote = *FQuote;
        const std::string language = TRules::SettingsLanguage();
        const std::string code = quote.BenefitDescription();
        const std::string temporaryCode = quote.BenefitTemporaryCode();
        // A fixed term counts here when its term type has no waiting period; this case wins over
        // the retirement age when the field number is chosen below.
        const bool fixedTermWithoutWaiting =
            quote.IsCurrentBenefitFixedTerm() && !TPMDefinitionDSNImpl::HasWaitingPeriod(quote.BenefitTermType());
        std::int32_t defaultAge = 0, minAge = 0, maxAge = 0;
        const bool hasRetirementAge = TPMDefinitionDSNImpl::HasRetirementAge(quote, defaultAge, minAge, maxAge);
        const bool educationProvider = TPMDefinitionDSNImpl::IsEducationProviderBenefit(code);
        // The three kinds exclude one another, tested in the order education, single, recurring.
        // The education test takes the benefit's description, the two annuity tests its temporary
        // code.
        const bool singleAnnuity =
            !educationProvider && TPMDefinitionDSNImpl::IsSingleRetirementAnnuityBenefit(temporaryCode);
        const bool recurringAnnuity = !educationProvider && !singleAnnuity &&
                                      TPMDefinitionDSNImpl::isRecurringRetiremntAnnuityBenefit(temporaryCode);

        if (fixedTermWithoutWaiting) {
            ErrorField = 7;
            TRules::ValidateBenefitTerm(quote);
        } else if (hasRetirementAge) {
            // The retirement age is entered as a number on these benefits, else picked.
            ErrorField = educationProvider || singleAnnuity || recurringAnnuity ? 28 : 9;
        } else {
            ErrorField = 1;
        }
        // Runs under the number chosen above: 7 for a fixed term without waiting, 28 or 9 with a
        // retirement age, else 1. The retirement age rule below shares that number.
        TRules::ValidateAge(quote, Silent);
        if (hasRetirementAge) {
            bool changed = false;
            // A corrected retirement age makes the calculated values stale, also when
            // the rule tells the adviser of the correction.
            try {
                TRules::ValidateRetirementAge(quote, changed);
            } catch (const EDERoziWarningException&) {
                // Must happen before the rethrow, since the clearing after the try block is
                // skipped when the warning passes through. Other exception types go on without
                // clearing.
                if (changed) quote.ClearBenefitCalculatedValues();
                throw;
            }
            if (changed) quote.ClearBenefitCalculatedValues();
        }
        if (singleAnnuity) {
            ErrorField = 27;
            TRules::ValidatePaymentDate(quote.BenefitPaymentDate(), quote.InceptionDate());
        }
        ErrorField = 2;
        TRules::ValidateGuaranteeOption(quote, language);
        // Step terms are checked for funding options that have them; otherwise 23 is not set and
        // the field goes from 2 straight to 11.
        if (TPMDefinitionDSNImpl::HasStepTerm(quote.BenefitFundingOption())) {
            ErrorField = 23;
            TRules::ValidateStepTerms(quote);
        }
        ErrorField = 11;
        TRules::ValidateWaitingPeriod(quote);
        ErrorField = 3;
        TRules::ValidateUnderwritingOptions(quote, language);
        // Still under field 3, like the underwriting options. An empty sequence number means no
        // second life was chosen, which is accepted here.
        const std::string secondLife = quote.BenefitSubLifeAssuredSeqNo();
        if ((TPMDefinitionDSNImpl::IsLastDeathBenefit(code) || educationProvider) && !secondLife.empty())
            TRules::ValidateSecondInsuredLife(quote, secondLife, "M");
        ErrorField = 17;
        TRules::ValidateFundingOptionPercentage(quote);
        ErrorField = 4;
        TRules::ValidateGrowthOptions(quote, language);
        const std::string growthType = quote.BenefitGrowthType();
        // Growth types other than these two carry no percentage check, so ValidateGrowth is not
        // called for them and field 5 is not reported.
        if (growthType == "PFIX" || growthType == "DFIX") {
            ErrorField = 5;
            if (TPMDefinitionDSNImpl::EnableBnfAmntGrowthField(quote)) ValidateBnfAmntGrowth();
            TRules::ValidateGrowth(quote);
        }
        // The funeral count is checked from the main benefit: a benefit that is itself linked
        // skips it.
        if (!quote.IsLinkedBenefit() && quote.CurrentBenefitHasLinkedBenefitNotUnderwritten()) {
            ErrorField = 24;
            TRules::ValidateFuneralBenefitCount(quote);
        }
        // Commission, the business and income benefits and the actual net income all report under
        // 21.
        ErrorField = 21;
        TRules::ValidateCommission(quote);
        TRules::ValidateBusinessAndIncomeBenefits(quote);
        TRules::ValidateActualNetIncome(quote);
        return true;
    });
}

// The product model sets no limits of its own on the amount growth: its percentage is
// held to the growth rules by ValidateGrowth, which runs next.
void TKLumoraQuoteService::ValidateBnfAmntGrowth() {}

// Checks the members linked to the current benefit and stops at the first failure. ErrorField is
// 24 for missing personal details, 25 for a missing amount and 26 for a missing default amount. On
// success ErrorCode is not touched and ErrorField stays 24.
bool TKLumoraQuoteService::ValidateExtendedBenefitDetailsEntered(std::int16_t& ErrorField, std::string& ErrorCode) {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    bool result = true;
    ErrorField = 24;
    bool extendedFamilySeen = false;
    TMemTable& linked = quote.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
    for (linked.First(); !linked.Eof() && result; linked.Next()) {
        // Read from the linked row before SelectBenefitOnLife changes the selection, and
        // remembered across rows for the test after the loop.
        if (!extendedFamilySeen && quote.LinkedBenefitClientType() == "E") extendedFamilySeen = true;
        const std::string member = quote.LinkedBenefitClientSeqNo();
        const std::string memberBenefit = quote.LinkedBenefitLinkedBenefitSeqNo();
        // Declared inside the loop body so that its destructor runs at the end of each pass,
        // before linked.Next() steps to the following member.
        TQuotePositionGuard back(quote, true);
        // A member whose life cannot be found has no details to show: never read
        // another life's in its place.
        if (!quote.SelectBenefitOnLife(member, memberBenefit) ||
            quote.LifeAssuredSurname().empty() || quote.LifeAssuredDateOfBirthAsString().empty() ||
            quote.LifeAssuredGender().empty()) {
            result = false;
            ErrorCode = "DSNVAL.80";
        } else if (quote.BenefitInsuredAmount() == 0 && quote.BenefitDescription() == "WDFB") {
            result = false;
            ErrorCode = "DSNVAL.82";
            ErrorField = 25;
        }
    }
    // The default amount matters once a member of type "E" was seen and all rows passed. Without
    // such a member a default of 0 is accepted.
    if (extendedFamilySeen && result && quote.DefaultExtendedBenefitInsuredAmount() == 0) {
        result = false;
        ErrorCode = "DSNVAL.81";
        ErrorField = 26;
    }
    return result;
}

// All limits are exclusive: a single annuity of exactly 50000 does not ask, 50000.01 does. For
// recurring annuities and investments a premium of 3000 asks when paid monthly ("M") but not when
// paid annually ("A"); other frequencies do not ask.
bool TKLumoraQuoteService::BenefitHaveToCaptureFundSource() {
    const TKDesignerQuoteDataEntity& quote = *FQuote;
    if (CountryState().CurrentCountry != 0) return false;
    const double premium = quote.BenefitTotalPremium();
    if (quote.IsCurrentBenefitRASingle() && premium > kSingleAnnuityFundSourceLimit) return true;
    if (quote.IsCurrentBenefitRARecurring() || quote.IsInvestmentBenefit()) {
        const std::string frequency = quote.LmrQuoteFrequency();
        return (frequency == "A" && premium > kAnnualFundSourceLimit) ||
               (frequency == "M" && premium > kMonthlyFundSourceLimit);
    }
    return false;
}

bool TKLumoraQuoteService::IsInvestmentOrRABenefit() {
    return RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [this] {
        const std::string code = FQuote->BenefitTemporaryCode();
        return TPMDefinitionDSNImpl::IsInvestmentBenefit(code) ||
               TPMDefinitionDSNImpl::IsSingleRetirementAnnuityBenefit(code) ||
               TPMDefinitionDSNImpl::isRecurringRetiremntAnnuityBenefit(code);
    });
}

// Tests run from the basic entry to the dependent ones, and the first failure is returned with its
// own field and code. On success the code is empty and the field stays 56.
bool TKLumoraQuoteService::ValidateLifeOvalisFieldsOnPersonalSheet(std::int16_t& ErrorField,
                                                                   std::string& ErrorMessageCode) {
    ErrorField = 56;
    ErrorMessageCode.clear();
    return RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        const TKDesignerQuoteDataEntity& quote = *FQuote;
        // Lives whose option is not 1 pass without a look at their other fields.
        if (quote.LifeAssuredInteractiveOption() != 1) return true;
        if (quote.LifeAssuredOvalisMembership().empty())
            return FailCheck(ErrorField, ErrorMessageCode, 56, "DSNVAL.109");
        const bool member = quote.IsOvalisMembership();
        const std::string status = quote.LifeAssuredOvalisStatus();
        // A member needs a real status: "N" contradicts the membership and empty says nothing.
        if (member && (status == "N" || status.empty()))
            return FailCheck(ErrorField, ErrorMessageCode, 57, "DSNVAL.110");
        // Weight and height are demanded for status "V" alone, weight first, so with both at 0 the
        // caller gets field 59.
        if (member && status == "V") {
            if (quote.LifeAssuredWeight() == 0) return FailCheck(ErrorField, ErrorMessageCode, 59, "DSNVAL.92");
            if (quote.LifeAssuredHeight() == 0) return FailCheck(ErrorField, ErrorMessageCode, 58, "DSNVAL.93");
        }
        // Asks for new members whose BMI is calculated. The option is compared as text, so "0"
        // fails while an empty option passes.
        if (member && !quote.IsOvalisCurrentMembership() && quote.IsBMICalculated() &&
            quote.LifeAssuredOvalisNewAppOption() == "0")
            return FailCheck(ErrorField, ErrorMessageCode, 54, "DSNVAL.106");
        return true;
    });
}

// Lives without the programme or without membership pass at once. For the others the gaps are
// collected in ErrorMessageCode, and the result follows from whether it is still empty; ErrorField
// stays 56 whichever gap is found.
bool TKLumoraQuoteService::ValidateLifeDiscountDetailSheet(std::int16_t& ErrorField, std::string& ErrorMessageCode) {
    ErrorField = 56;
    ErrorMessageCode.clear();
    return RunInFrame(TServiceOperation::Other, false, TFrameWalk::None, [&] {
        TKDesignerQuoteDataEntity& quote = *FQuote;
        if (!quote.GetLifeAssuredHasOvalis() || !quote.IsOvalisMembership()) return true;
        // Each later gap overwrites the code of an earlier one.
        if (quote.LifeAssuredFitnessLevel().empty())
            ErrorMessageCode = "DSNVAL.103";
        else if (quote.LifeAssuredActiveDays().empty())
            ErrorMessageCode = "DSNVAL.125";
        if (quote.IsOvalisPulsewiseAvailable() && quote.LifeAssuredPulsewiseScore().empty())
            ErrorMessageCode = "DSNVAL.126";
        // An empty value is no band either, so missing days end in DSNVAL.125 whatever was set
        // above. This check also writes to the quote: days of "8600" are cleared, and the next
        // call fails again until a listed band is stored.
        if (!IsActiveDaysBand(quote.LifeAssuredActiveDays())) {
            quote.SetLifeAssuredActiveDays("");
            ErrorMessageCode = "DSNVAL.125";
        }
        return Trim(ErrorMessageCode).empty();
    });
}

// A term equal to the minimum is accepted. The fourth argument is ignored, and the country comes
// from the start-up state instead of the caller.
bool TKLumoraQuoteService::ValidRiderBenefitCoverTerm(const std::string& RiderBenefitDescription,
                                                      const std::string& Fundingoption,
                                                      const std::string& Lifeassuredgender, const std::string&,
                                                      std::int32_t PackageCode, std::int32_t MainBenefitTerm) {
    return MainBenefitTerm >= TPMValuesDSNImpl::MinimumCoverTerm(RiderBenefitDescription, Fundingoption,
                                                                 Lifeassuredgender, CountryState().CountryCode,
                                                                 PackageCode);
}

}  // namespace vx
