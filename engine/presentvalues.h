#pragma once
// Present values of a benefit's claims per unit of cover (BigA) and of its premiums
// per unit of premium (SmallA), summed year by year over the outstanding term with the
// rounding of every year kept. Years a rate vector does not reach read as 0.
#include <cstdint>
#include <string_view>

#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

// Kind 0 separate claim rates (QA claims, QB survival), 1 waiver, 2 monthly income,
// 3 rider that also stops on the main life's claim (QC), 4 last survivor of two lives
// (QB, QC), 5 single life. Any other kind gives 0.
double CalcBigA(int Kind, std::int32_t N, std::int32_t AnnTerm, double Rate1, double Rate2, const DArray& QA,
                const DArray& QB, const DArray& QC, std::int32_t Offset, std::string_view Label);
// Kind 0 while neither decrement of A1 and A2 happened, 1 while both lives live, 2 and
// 3 (and any higher kind) on A1 alone.
double CalcSmallA(int Kind, double Rate, std::int32_t Term, const DArray& A1, const DArray& A2, std::int32_t Offset,
                  std::string_view Label);

// Entry i of a rate vector, 0 outside it.
inline double RateAt(const DArray& rates, std::int64_t i) {
    return i >= 0 && i < static_cast<std::int64_t>(rates.size()) ? rates[static_cast<std::size_t>(i)] : 0.0;
}

}  // namespace vx::engine
