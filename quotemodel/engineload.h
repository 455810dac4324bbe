#pragma once
// The engine's load from the quote model: the fields of a TBenefit and a TLifeAssured
// that are copied in from the current rows before a calculation. What the product
// rules, the lookups or the engine compute (the smoker code, the loading factor, the
// body-mass index, the income ratio, the pricing term) comes through the hooks, so
// that the engine installs its own; a hook left empty leaves its field at 0 or empty.
#include <functional>
#include <string>

#include "quotemodel/records/enginerecords.h"

namespace vx {

class TKDesignerQuoteDataEntity;

struct TEngineLoadHooks {
    // The product model's smoker code ("S" or "N") of a used-tobacco answer.
    std::function<std::string(const std::string& usedTobacco)> SmokerCode;
    // The loading factor of a table code, funding option and package code.
    std::function<double(const std::string& tableCode, const std::string& fundingOption, int packageCode)>
        LoadingFactor;
    std::function<double(double weight, double height)> BodyMassIndex;
    // The income ratio of the current life.
    std::function<double(const TKDesignerQuoteDataEntity& quote)> IncomeRatio;
    // The pricing term of a benefit of type "EP".
    std::function<int(const TBenefit& benefit)> PricingTerm;
    // Whether the money of an "RFTS" benefit comes from a transferring fund.
    std::function<bool(const TKDesignerQuoteDataEntity& quote)> MoneyFromTransferringFund;
};

// The fixed loadings of three loading amounts: each amount x factor x 12 / 10000,
// rounded to 5 decimals, summed.
double CombinedFixedLoading(double occupation, double avocation, double medical, double factor);
// The percentage loadings combined: (medical + avocation + occupation) / 100, to 5 decimals.
double CombinedPercentageLoading(double avocation, double occupation, double medical);
// The engine's guarantee code of a quote guarantee option: "L" for "LONG", "S" for
// "SHRT", "C" for "CAPP", else "N"; always "S" for the funeral types FB, FC and FE.
std::string EngineGuaranteeCode(const std::string& guaranteeOption, const std::string& benefitType);
bool IsFuneralBenefitType(const std::string& benefitType);

// The current benefit as the main element (BnfLevel 1, BenefitIndex 0).
TBenefit LoadMainBenefit(const TKDesignerQuoteDataEntity& quote, const TEngineLoadHooks& hooks = {});
// The current rider of the current benefit: the rider's own values where it has them,
// the main element's otherwise. bnfLevel is 2 or 3 as the product model classes the
// rider; the sum assured is the rider's insured amount, which the engine's own rules
// may replace.
TBenefit LoadRiderBenefit(const TKDesignerQuoteDataEntity& quote, const TBenefit& main, int bnfLevel,
                          const TEngineLoadHooks& hooks = {});
// The current life.
TLifeAssured LoadLifeAssured(const TKDesignerQuoteDataEntity& quote, const TEngineLoadHooks& hooks = {});

}  // namespace vx
