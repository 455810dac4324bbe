#pragma once
// The steps the forward road of one benefit hands work to: the office premiums of a
// benefit array and the fund build-up. Tests replace them to follow each run; by
// default they are CalcPremiums on the product model and the calculation service's
// own CalcFundBuildup.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/premiums.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::engine {

struct TForwardPricingSteps {
    // One pricing run: Total is the total office premium out.
    std::function<void(const TPremiumRequest& Rq, double& Total, TBenefitArray& Benefits,
                       const TLifeAssuredArray& Lives)>
        Premiums;
    // One build-up with the request ("NBGTERMBUP" or "INVNBPJBUP").
    std::function<void(TKDesignerQuoteDataEntity& Quote, std::string_view Request, TBenefitArray& Benefits,
                       const TLifeAssuredArray& Lives, std::vector<TIllustrativeValues>& Rows,
                       std::int32_t& GuaranteeTerm, double& MatValue, double& ROPValue)>
        FundBuildup;
};

}  // namespace vx::engine
