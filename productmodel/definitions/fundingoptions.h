#pragma once
// The rows of the illustration of premiums under other funding options: the benefit's
// current option first, then the alternatives the product offers at the percentages
// the illustration shows. The product definitions fill the rows (table code, option,
// percentage, description); the engine prices each row's premium.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct TFundOptIllPremiums {
    std::string TableCode;
    std::string FundOpt;
    double FundPerc = 0;  // yearly premium growth in per cent
    std::string FundDescr;
    double Premium = 0;
};
using TIllFundPrmArray = std::vector<TFundOptIllPremiums>;

// What the choice of alternatives asks of the product model for one benefit: whether
// a funding option is offered, the highest growth percentage of "STCG" and the
// description of an option. Each is asked only when a step needs it.
struct TFundOptIllustrationFacts {
    std::function<bool(std::string_view FundOpt)> Offered;
    std::function<double()> MaxGrowthPercentage;
    std::function<std::string(std::string_view FundOpt)> Description;
};

// Replaces Rows with the current option (its description marked current in the
// language) and the alternatives of FundOpt at FundPerc; an option without
// alternatives gives the current row alone.
void BuildFundOptIllustration(std::string_view TableCode, std::string_view FundOpt, double FundPerc,
                              std::string_view Language, const TFundOptIllustrationFacts& Facts,
                              TIllFundPrmArray& Rows);

}  // namespace vx
