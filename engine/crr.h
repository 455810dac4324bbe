#pragma once
// The commuted risk rate of every element of a benefit array: the level risk premium
// equivalent to the element's expected claims, per 10 000 of cover for lump sums, per
// 1 000 for term type "FW" and per 100 of monthly income for income benefits.
#include <cstdint>
#include <string_view>

#include "engine/ratesource.h"
#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

struct TCRRRequest {
    std::string_view Request = "CRRLOAD";  // or "CRRINACTIVE", which reuses the rates a load left
    TDateTime CalcDate = 0;
    std::int32_t Freq = 12;       // 1: yearly premiums, with the yearly adjust factor
    std::int32_t CPIStart = 0;    // first stored year a CPI projection reads
    bool NBRateIndicator = true;  // select years counted from 0
    bool CPIIndicator = false;
    std::int32_t CPICount = 0;  // > 0 or -1: CPI mode (-1 from year 0)
    bool MDISMode = false;      // CRRMDIS instead of CRRLoad / CRRInactive
};

// Elements 1 .. last of Benefits (element 1 the main benefit); lives from 1. Fills
// N, N2, InterestRate, CompGrowthPerc, BigA, SmallA, the rates and the decrement
// vectors. A step term below 1 on a single-premium option is refused
// (EArgumentOutOfRangeException); a zero premium value gives a rate of 0, logged.
void CalcCRR(const TCRRRequest& Request, TBenefitArray& Benefits, const TLifeAssuredArray& Lives,
             TRateSource& Rates = ProductModelRates());

}  // namespace vx::engine
