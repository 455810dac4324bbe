#pragma once
// Small pieces several rule families read alike.
#include <string>

#include "platform/datetime.h"
#include "quotemodel/quotedataentity.h"

namespace vx::ruleparts {

// The current benefit's funding option; "STLV" when it has none.
inline std::string FundingOptionOrStandard(const TKDesignerQuoteDataEntity& quote) {
    std::string f = quote.BenefitFundingOption();
    return f.empty() ? std::string("STLV") : f;
}

// The first day of the month Months after the month of Day.
inline TDateTime FirstOfMonth(TDateTime Day, int Months) {
    int y = 0, m = 0, d = 0;
    DecodeDate(IncMonth(DateOf(Day), Months), y, m, d);
    return EncodeDate(y, m, 1);
}

}  // namespace vx::ruleparts
