#pragma once
// The preparation of a benefit set for its year-by-year projection: the guarantee
// terms fixed by rule, the premium-frequency factor, the projection length and the
// last-survivor rates of a second-death benefit.
#include <cstdint>

#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

// The guarantee term a rule fixes for a risk main benefit, or -1 when no rule applies
// and the reserve has to be projected. ANB1 and ANB2 are the ages next birthday of its
// first and second life. A single-premium option takes its stepped term whatever
// the rules give.
std::int32_t GuaranteeTermByRule(const TBenefit& Main, std::int32_t ANB1, std::int32_t ANB2);

// Eleven and a half premiums a year for anything but annual premiums.
double FrequencyFactor(std::int32_t Freq);

// Years a risk projection runs: min(cover term, 25), or the special-quote cover term
// of a whole-life benefit when one is set; a whole-life cover term below 15 is raised
// to 15 with the length.
std::int32_t RiskProjectionLength(std::int32_t& CoverTerm, bool WholeLife, bool SpecialQuote,
                                  std::int32_t SpecialQuoteCoverTerm);

// Replaces Rates (first life) with the yearly rates of the last-survivor status of two
// lives, SecondRates being the second life's; Tpx and Tpy end as the two lives'
// survival to the last year.
void LastSurvivorRates(DArray& Rates, const DArray& SecondRates, double& Tpx, double& Tpy);

}  // namespace vx::engine
