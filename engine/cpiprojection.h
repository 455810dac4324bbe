#pragma once
// The yearly premium growth of a benefit set: a growth percentage applied to each
// premium component so that the components keep adding up to the benefit premium.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/investmentcharges.h"
#include "engine/premiumrates.h"
#include "engine/premiums.h"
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

// The growth rates the premium growth looks up: the CPI assumption, the rand-dollar
// depreciation and the life-stage growth rates (all per cent). The product-model
// source asks the data-access lookups and the product definitions; tests put their own
// in its place.
class TCPIGrowthRates {
public:
    virtual ~TCPIGrowthRates() = default;
    virtual double CPIAssumptionRate(std::string_view TableCode, std::string_view FundingOption,
                                     std::int32_t PackageCode);
    virtual double RandDollarDepreciationRate(std::string_view TableCode, std::string_view FundingOption,
                                              std::int32_t PackageCode);
    virtual std::int32_t LifeStageSequence(std::int32_t PackageCode, std::string_view TableCode,
                                           std::string_view FundingOption);
    // False, the outputs untouched, when no row applies.
    virtual bool LifeStageGrowthRates(std::int32_t PackageCode, std::string_view GuaranteeOption,
                                      std::string_view TableCode, std::int32_t ANB, std::int32_t Sequence,
                                      double& PricingGrowthRate, double& ActualGrowthRate);
};

TCPIGrowthRates& ProductModelCPIGrowthRates();

// The repricing of a working set; by default CalcPremiums on Rates and CRR. Tests may
// put a pricing of their own in its place.
using TCPIPricingStep =
    std::function<void(const TPremiumRequest&, double& Total, TBenefitArray&, const TLifeAssuredArray&)>;

// The place in Benefits (from 1) of the first benefit with this table code and first
// life; 0 when there is none.
std::size_t FindBenefitIndex(const TBenefitArray& Benefits, std::string_view TableCode, std::int32_t IDLife1);

// Moves the in-force set Benefits (element 0 empty, 1 the main benefit) on by one
// policy year of premium growth: premiums grow by CG, a pricing growth rate buys extra
// cover priced again through CalcPremiums, single-premium options are repriced at
// each step year. PremiumTotal is the year's premium in and out. CPICount counts the
// repricing steps done so far, this one included. A single-premium option with a
// stepped term of 0 has no step years. Failures of the pricing and the lookups pass
// to the caller.
void ProjectCPIPremiums(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Request, TDateTime ProjectionDate,
                        std::int32_t CPICount, std::int32_t Freq, double& PremiumTotal, std::string_view GrowthCode,
                        double CG, double GR, double CPIAllowance, TBenefitArray& Benefits,
                        const TLifeAssuredArray& LifeAssureds, bool SpecialQuote,
                        const TLumoraUserDetails& UserDetails, TPremiumRates& Rates = ProductModelPremiumRates(),
                        const TCRRStep& CRR = {}, TCPIGrowthRates& Growth = ProductModelCPIGrowthRates(),
                        const TCPIPricingStep& Pricing = {});

}  // namespace vx::engine
