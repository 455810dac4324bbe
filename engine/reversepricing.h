#pragma once
// The runs that pricing a benefit in reverse makes: office premiums of a benefit array
// and the fund build-up. By default the product model's own; a test puts its own in
// place to steer what each run leaves in the arrays, or to make one fail.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/premiumrates.h"
#include "engine/premiums.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

struct TPricingRuns {
    // CalcPremiums; empty: CalcPremiums on Rates.
    std::function<void(const TPremiumRequest& Rq, double& TotalMainBenefitPremium, TBenefitArray& Benefits,
                       const TLifeAssuredArray& Lives)>
        Premiums;
    // The build-up of the calculation service; empty: CalcFundBuildup with the
    // calculation's dates, commission shares and adviser details.
    std::function<void(std::string_view Request, TBenefitArray& Benefits, const TLifeAssuredArray& Lives,
                       std::vector<TIllustrativeValues>& IllustrativeValues, std::int32_t& GuaranteeTerm,
                       double& MatValue, double& ROPValue)>
        FundBuildup;
    // The facts of the premium and commission steps; null: the product model's.
    TPremiumRates* Rates = nullptr;
};

}  // namespace vx::engine
