// Benefit discounts of a priced benefit array and the large-case special offer.
#include "engine/discounts.h"

#include <array>
#include <string>

#include "engine/enginecodes.h"
#include "foundation/clock.h"
#include "foundation/codelists.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "platform/currency.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/longevitypairs.h"
#include "quotemodel/quotedataentity.h"

namespace vx::engine {

namespace {

double Round2(double x) { return RoundToDecimals(x, 2); }

// One of these codes earns the longevity discount by itself; another code needs its paired rider
// further on in the array.
constexpr std::array<std::string_view, 15> kLongevityRiderCodes{
    "TAOL", "TACL", "TADL", "FAAL", "FACL", "FADL", "TAXL", "TAYL",
    "TAZL", "FAXL", "FAYL", "FAZL", "PAIO", "GAII", "CACL"};

// Index 1.. of the first life with the ID; 0 (the empty element) when none.
std::size_t GetLifeIndex(std::int32_t id, const TLifeAssuredArray& lives) {
    for (std::size_t i = 1; i < lives.size(); ++i)
        if (lives[i].ID == id) return i;
    return 0;
}

// The current life's fitness level as a whole number; anything else counts as 0.
std::int32_t FitnessLevelOf(TKDesignerQuoteDataEntity& quote) {
    const std::string text = Trim(quote.LifeAssuredFitnessLevel());
    int level = 0;
    // A blank level, spaces included, gives 0 without a log entry; text such as "gold" gives 0 and
    // is logged.
    if (text.empty()) return 0;
    if (!TryStrToInt(text, level)) {
        LogMessage("Benefit discounts: fitness level '" + text + "' is not a whole number; taken as 0");
        return 0;
    }
    return level;
}

// One of the three flags is enough. Membership rules out the looked-up rate in GetSpecialDiscount,
// and it selects the OFOCC threshold instead of OFOCH for large cases.
bool IsRewardsMember(const TKDesignerQuoteDataEntity& quote) {
    return quote.IsOvalisCurrentMembership() || quote.IsOvalisMainMemberMembership() ||
           quote.IsOvalisSpouseORDependantMembership();
}

// Total monthly premium at or above the minimum, 11.4 times it on annual payment.
bool ReachesLargeCase(const TKDesignerQuoteDataEntity& quote, TCurrency minimum) {
    // A total equal to the minimum qualifies. With a minimum of 1000, a monthly quote needs 1000
    // and an annual one 11400; other frequencies do not qualify, however large the total.
    const TCurrency total = TCurrency::FromDouble(quote.TotalMonthlyPremium());
    const std::string frequency = quote.LmrQuoteFrequency();
    static const TCurrency kAnnualFactor = TCurrency::FromText("11.4");
    if (frequency == "M") return total >= minimum;
    if (frequency == "A") return total >= minimum * kAnnualFactor;
    return false;
}

}  // namespace

// An element has to pass both the type checks and the table code check. CalcBenefitDiscounts skips
// a refused element before any sum is touched, so an exclusion added here applies to all its
// discounts.
bool DoesBenefitQualifyForDiscount(std::string_view BnfType, std::string_view TableCode) {
    if (IsWaiverType(BnfType) || IsFutureCoverCode(BnfType) || IsSecondDeathCode(BnfType) ||
        IsReinstatementType(BnfType) || IsReturnOfPremiumType(BnfType) || IsSUGroupBenefitType(BnfType))
        return false;
    return TableCode != "TDFC" && !IsNoDiscountTableCode(TableCode);
}

double ReadProductGuaranteeDiscountFromDERozi() { return TPMDatabaseLookups::LookupProductGuaranteeDiscount(); }

// The lookup takes the package code second, while this function takes it last. The three text
// arguments share one type, so swapping them would still compile.
double ReadKSTIGuaranteeDiscountFromDERozi(std::uint32_t AgeNextBDay, std::string_view TableCode,
                                           std::string_view FundingOpt, std::string_view Gender,
                                           std::int32_t PackageCode) {
    return TPMDatabaseLookups::LookupKSTIGuaranteeDiscount(static_cast<std::int32_t>(AgeNextBDay), PackageCode,
                                                           TableCode, FundingOpt, Gender);
}

// Later choices override earlier ones: the looked-up rate for non-members, then the quote's own
// offer if its dates apply, else OFOC if that one's dates apply. The offer discounts are divided
// by 100 because callers multiply the premium by a fraction.
double GetSpecialDiscount(TKDesignerQuoteDataEntity& Quote) {
    double rate = 0;
    // Written as "not before now", so the offer still counts at the exact moment of expiry.
    if (!IsRewardsMember(Quote) && !(TPMDefinitionDSNImpl::GetSpecialOfferExpiryDate() < ClockNow()))
        rate = TPMDatabaseLookups::LookupSpecialDiscount();
    const std::string offerType = Quote.Get2017SpecialOfferType();
    // Without an offer type the rate looked up above is dropped and the result is 0. That rate
    // survives when there is an offer type but neither it nor OFOC is within its dates.
    if (offerType.empty()) return 0;
    const bool inRSA = CountryCodeText() == "RSA";
    const std::int32_t package = Quote.PackageCode();
    if (TPMDefinitionDSNImpl::IsInSpecialOfferDateRange(offerType, package, inRSA))
        rate = TPMDefinitionDSNImpl::Get2017SpecialOfferDiscount(
                   offerType, TPMDefinitionDSNImpl::GetSequenceNumberOfQualifyingBenefits(Quote)) /
               100;
    else if (TPMDefinitionDSNImpl::IsInSpecialOfferDateRange("OFOC", package, inRSA))
        rate = TPMDefinitionDSNImpl::Get2017SpecialOfferDiscount(
                   "OFOC", TPMDefinitionDSNImpl::GetSequenceNumberOfQualifyingBenefits(Quote)) /
               100;
    return rate;
}

bool HasLongevityLink(const TBenefitArray& Benefits, std::size_t i) {
    const std::string& code = Benefits[i].TableCode;
    for (std::string_view c : kLongevityRiderCodes)
        if (c == code) return true;
    // The search runs forward from the next element, so a rider placed ahead of its benefit is not
    // found and element order matters.
    const std::string link = GetLongevityLink(code);
    if (link.empty() || i + 1 >= Benefits.size()) return false;
    for (std::size_t j = i + 1; j < Benefits.size(); ++j)
        if (Benefits[j].TableCode == link) return true;
    return false;
}

// Multiplies each qualifying element's TotBnfPrm by one rate per discount and rounds before
// adding: two amounts of 10.004 sum to 20.00, not 20.01. Lives is taken by value because an empty
// array is given a blank entry, which must not reach the caller's array.
void CalcBenefitDiscounts(TKDesignerQuoteDataEntity& Quote, TDateTime, const TBenefitArray& Benefits,
                          TLifeAssuredArray Lives, double& AverageDiscount, double& PremiumDiscount,
                          double& SpecialOfferDiscount, double& ProductGuaranteeDiscount,
                          double& KSTIGuaranteedDiscount, double& AnnualFitnessDiscount, double& LongevityDiscount,
                          double& NonMedicalInteractiveDiscount) {
    AverageDiscount = PremiumDiscount = SpecialOfferDiscount = ProductGuaranteeDiscount = 0;
    KSTIGuaranteedDiscount = AnnualFitnessDiscount = LongevityDiscount = NonMedicalInteractiveDiscount = 0;
    // GetLifeIndex answers 0 for an unknown ID and Lives[0] is then read, so the array needs at
    // least one entry.
    if (Lives.empty()) Lives.resize(1);  // element 0 is the life of an element without one
    // Read once, because this rate depends on the quote and not on the element.
    const double special = GetSpecialDiscount(Quote);
    const bool business = Quote.IsBusinessPackages();
    for (std::size_t i = 1; i < Benefits.size(); ++i) {
        const TBenefit& e = Benefits[i];
        if (!DoesBenefitQualifyForDiscount(e.BnfType, e.TableCode)) continue;
        const TLifeAssured& life = Lives[GetLifeIndex(e.IDLife1, Lives)];
        const double active = TPMStoredProcDSN::GetActiveDiscounts(life.BMI, life.Gender, life.EducationLevel,
                                                                   life.MaritalStatus, business);
        // Same lookup with 0 in place of the BMI. This rate feeds the non-medical sum, while the
        // one with the real BMI feeds AverageDiscount.
        const double activeNoBMI =
            TPMStoredProcDSN::GetActiveDiscounts(0, life.Gender, life.EducationLevel, life.MaritalStatus, business);
        // On a premium of 1000 a rate of 0.15 adds 50.00. A rate below 0.1 gives a negative
        // amount: 0.08 adds -20.00.
        NonMedicalInteractiveDiscount += Round2(e.TotBnfPrm * (activeNoBMI - 0.1));
        // These inputs come from the quote's current life, not from the element's life used for
        // the active discount. The division by 100 turns the result into a fraction like the other
        // rates.
        const double rewards =
            TPMDefinitionDSNImpl::GetOvalisDiscountUsingPLW(0, Quote.LifeAssuredPulsewiseScore(), FitnessLevelOf(Quote),
                                                            Quote.LifeAssuredMovemint(),
                                                            Quote.LifeAssuredOvalisStatus()) /
            100;
        SpecialOfferDiscount += Round2(e.TotBnfPrm * special);
        if (e.PackageCode == 903)
            ProductGuaranteeDiscount += Round2(e.TotBnfPrm * ReadProductGuaranteeDiscountFromDERozi());
        // Both the element's flag and its life's driver have to match; the age, gender and codes
        // then select the rate.
        if (e.IsCorvaneInteractive && life.KSTIDriver == 1)
            KSTIGuaranteedDiscount +=
                Round2(e.TotBnfPrm * ReadKSTIGuaranteeDiscountFromDERozi(static_cast<std::uint32_t>(life.ANB),
                                                                         e.TableCode, e.FundingOption, life.Gender,
                                                                         e.PackageCode));
        // A premium of 1000 with a longevity link gives 75.00.
        const double longevity = HasLongevityLink(Benefits, i) ? e.TotBnfPrm * 0.075 : 0;
        AverageDiscount += Round2(e.TotBnfPrm * active);
        PremiumDiscount += Round2(e.TotBnfPrm * rewards);
        // No annual fitness discount while the rewards discount follows the health score.
        AnnualFitnessDiscount += 0;
        LongevityDiscount += Round2(longevity);
    }
}

bool QualifiesForLargeCaseOffer(TKDesignerQuoteDataEntity& Quote, std::string_view OfferType) {
    return ReachesLargeCase(Quote, TPMDefinitionDSNImpl::GetSPOMinPremForLargeOrMegaCase(OfferType));
}

// Picks a threshold from membership, leaves early when the quote does not reach it, then walks
// every life and benefit and overwrites the stored discount with one based on the premium net of
// waiver riders.
void CalcSpecialOfferDiscountForBigPremiums(TKDesignerQuoteDataEntity& Quote) {
    TCurrency threshold;
    if (IsRewardsMember(Quote) && Quote.HasCorvaneInteractive())
        threshold = TPMDefinitionDSNImpl::GetSPOMinPremForLargeOrMegaCase("OFOCC");
    else if (Quote.HasCorvaneInteractive())
        threshold = TPMDefinitionDSNImpl::GetSPOMinPremForLargeOrMegaCase("OFOCH");
    // Without Corvane Interactive the threshold keeps its default value, and the first test ends
    // the call before any row is read or changed.
    if (!(threshold > TCurrency()) || !ReachesLargeCase(Quote, threshold)) return;
    if (!Quote.Table(TQuoteTable::LifeRole) || !Quote.Table(TQuoteTable::Benefits)) return;

    // Has to be created before the loops move the cursors, since it restores the rows that were
    // current at this point.
    TQuotePositionGuard places(Quote);
    TMemTable& roles = Quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = Quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    // The rider table is optional: without it the full benefit premium is the base.
    TMemTable* riders = Quote.Table(TQuoteTable::RiderBenefits) ? &Quote.Table(TQuoteTable::RiderBenefits)->ClientDataSet()
                                                                 : nullptr;
    std::string offerType;  // carried from one benefit (and life) to the next
    for (roles.First(); !roles.Eof(); roles.Next()) {
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            if (Quote.IsOvalisMembership()) {
                // When the minimum is not met, offerType keeps its earlier value, which is empty
                // until a first success.
                if (QualifiesForLargeCaseOffer(Quote, "OFOCC")) offerType = "OFOCC";
            } else if (QualifiesForLargeCaseOffer(Quote, "OFOCH")) {
                offerType = "OFOCH";
            }
            // Outside the offer's dates the benefit is skipped and its stored discount stays as it
            // was.
            if (!TPMDefinitionDSNImpl::IsInSpecialOfferDateRange(offerType, Quote.PackageCode(), true)) continue;
            const double rate = TPMDefinitionDSNImpl::Get2017SpecialOfferDiscount(
                offerType, TPMDefinitionDSNImpl::GetSequenceNumberOfQualifyingBenefits(Quote));
            double base = Quote.BenefitTotalPremium();
            if (riders)
                for (riders->First(); !riders->Eof(); riders->Next())
                    if (TPMDefinitionDSNImpl::IsPremiumWaiverRiderBenefit(Quote.RiderBenefitDescription()))
                        base -= Quote.RiderMonthlyPremium();
            // Here the rate is still a percentage. A premium of 1000 with a waiver rider of 100
            // and a rate of 5 gives 900 * 5 / 100 = 45.00.
            Quote.SetBenefitSpecialOfferDiscount(Round2(base * rate / 100));
        }
    }
}

}  // namespace vx::engine
