#pragma once
// The discounts a priced benefit earns on its office premium: active-life, rewards,
// special offer, product guarantee, short-term-insurer guarantee, annual fitness,
// longevity and non-medical interactive; and the large-case special offer that replaces
// every benefit's special-offer discount. Each amount is rounded to cents per element
// before it is summed.
#include <cstdint>
#include <string_view>

#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::engine {

// Whether an element of this term type and table code earns discounts at all.
bool DoesBenefitQualifyForDiscount(std::string_view BnfType, std::string_view TableCode);

// Fractions.
double ReadProductGuaranteeDiscountFromDERozi();
double ReadKSTIGuaranteeDiscountFromDERozi(std::uint32_t AgeNextBDay, std::string_view TableCode,
                                           std::string_view FundingOpt, std::string_view Gender,
                                           std::int32_t PackageCode);

// The special-discount rate of the quote's current life (a fraction).
double GetSpecialDiscount(TKDesignerQuoteDataEntity& Quote);

// Element i (1-based) of Benefits carries a longevity rider: it is one, or a later
// element is the rider paired with its code.
bool HasLongevityLink(const TBenefitArray& Benefits, std::size_t i);

// The eight sums over the qualifying elements 1.. of Benefits (Date is not used); every
// result is set to 0 first. A fitness level that is no whole number counts as 0 (logged).
void CalcBenefitDiscounts(TKDesignerQuoteDataEntity& Quote, TDateTime Date, const TBenefitArray& Benefits,
                          TLifeAssuredArray Lives, double& AverageDiscount, double& PremiumDiscount,
                          double& SpecialOfferDiscount, double& ProductGuaranteeDiscount,
                          double& KSTIGuaranteedDiscount, double& AnnualFitnessDiscount, double& LongevityDiscount,
                          double& NonMedicalInteractiveDiscount);

// The quote's total monthly premium reaches the offer type's minimum (11.4 times it on
// annual payment).
bool QualifiesForLargeCaseOffer(TKDesignerQuoteDataEntity& Quote, std::string_view OfferType);

// For a large case, BenefitSpecialOfferDiscount of every benefit of every life from the
// large-case offer on the benefit's premium less its premium-waiver riders. The quote's
// current rows are put back, also when a step fails.
void CalcSpecialOfferDiscountForBigPremiums(TKDesignerQuoteDataEntity& Quote);

}  // namespace vx::engine
