#pragma once
// The yearly premium growth of a benefit set: a growth percentage applied to each
// premium component so that the components keep adding up to the benefit premium.
#include <cstdint>
#include <string_view>

#include "engine/investmentcharges.h"
#include "engine/premiumrates.h"
#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::engine {

// The sum of the sixteen premium components of a benefit.
double SumOfPremiumComponents(const TBenefit& B);
// TotBnfPrm set to the sum of its components.
void RecomputeTotal(TBenefit& B);
// The extra cover and premium a working copy carries cleared: sum assured, the sixteen
// components and the loading.
void ZeroIncrements(TBenefit& B);

// Grows the benefit premium by Percentage per cent plus Adjustment, spreading the
// increase over the components; the commission components that follow the premium
// grow by the compound growth percentage CG. Every increase is worked from the values
// before any is added, and they add up to the increase of TotBnfPrm.
void ApplyCPIIncrease(TBenefit& B, double Percentage, double Adjustment, double CG);

// A benefit past the age from which its cover reduces gets no extra cover: 55, 60 or
// 65 next birthday by its table code's group.
bool IsAgeBarred(const TBenefit& B);

// A single-premium option is rebuilt at new-business rates every SteppedTerm-th
// repricing; a stepped term of 0 has no step years.
bool IsStepRepricing(bool SinglePremium, std::int32_t SteppedTerm, std::int32_t RepricingCount);

// Moves the in-force set Benefits (element 0 empty, 1 the main benefit) on by one
// policy year of premium growth: premiums grow by CG, a pricing growth rate buys extra
// cover priced again through CalcPremiums, single-premium options are repriced at
// each step year. PremiumTotal is the year's premium in and out. CPICount counts the
// repricing steps done so far, this one included.
void ProjectCPIPremiums(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Request, TDateTime ProjectionDate,
                        std::int32_t CPICount, std::int32_t Freq, double& PremiumTotal, std::string_view GrowthCode,
                        double CG, double GR, double CPIAllowance, TBenefitArray& Benefits,
                        const TLifeAssuredArray& LifeAssureds, bool SpecialQuote,
                        const TLumoraUserDetails& UserDetails, TPremiumRates& Rates = ProductModelPremiumRates());

}  // namespace vx::engine
