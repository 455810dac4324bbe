#pragma once
// The pricing roads besides the forward and reverse roads of one benefit: the premiums
// of the current benefit under each of its other funding options, and the reverse
// pricing of the benefits that have no premium yet against what the quote's total
// monthly premium leaves for them. What they hand work to is the product model's
// unless a test puts its own in place.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/premiumrates.h"
#include "engine/premiums.h"
#include "productmodel/definitions/fundingoptions.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

struct TOtherPricingSteps {
    // One pricing run; empty: CalcPremiums on Rates.
    std::function<void(const TPremiumRequest& Rq, double& Total, TBenefitArray& Benefits,
                       const TLifeAssuredArray& Lives)>
        Premiums;
    // One build-up with the request; empty: the calculation service's CalcFundBuildup.
    std::function<void(std::string_view Request, TBenefitArray& Benefits, const TLifeAssuredArray& Lives,
                       std::vector<TIllustrativeValues>& IllustrativeValues, std::int32_t& GuaranteeTerm,
                       double& MatValue, double& ROPValue)>
        FundBuildup;
    // The funding options to illustrate, the current one first; empty: the product
    // definitions' GetFundOptIllustrativePremiums.
    std::function<void(std::string_view TableCode, std::string_view FundOpt, std::string_view Gender,
                       std::string_view Language, std::string_view SPQuote, double FundPerc, std::int32_t Age,
                       std::int32_t PackCode, std::int32_t RetirementAge, TIllFundPrmArray& Rows)>
        FundOptionRows;
    // The facts of the premium and commission steps; null: the product model's.
    TPremiumRates* Rates = nullptr;
};

}  // namespace vx::engine
