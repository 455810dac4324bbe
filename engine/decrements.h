#pragma once
// Yearly claim probabilities of one benefit on one life from the calculation year
// onwards: inactive (no loadings), loaded, and MDIS-discounted, built from the
// product model's base, accelerator, select, marital, disability and AIDS rates, the
// income-protection tables and the DAF pricing factor.
#include <cstdint>
#include <string>

#include "engine/ratesource.h"
#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

struct TDecrementRequest {
    TDateTime CalcDate = 0;  // its year is the AIDS cohort
    std::int32_t ANB = 0;    // at inception
    std::string Gender;      // "M" male, else female
    std::string SmokerStatus;  // "N" non-smoker, else smoker
    std::int32_t MaritalStatus = 0;
    double IncomeIndex = 0;
    std::int32_t Term = 0;  // the element's N2
    std::int32_t Duration = 0;
    double PercentageLoading = 0;
    double FixedLoading = 0;
    std::string OccupationClass;
    std::string BnfType, MainBnfType, TableCode, MainTableCode, MainGrowthCode;
    std::int32_t BenefitLevel = 1;
    std::string FundingOption, MainFundingOption;
    std::int32_t PackageCode = 0;
    std::int32_t PHIWaitingPeriod = 0;
    std::int32_t PaymentTerm = 0;
    double PHIEscalationRate = 0;
    bool NewBusinessRates = false;  // select years counted from 0
    std::int32_t RateKind = 1;      // 1 lump-sum calls, 0 income calls
    char Mode = 'Q';                // 'Q' lump-sum rates, 'S' sickness and income rates
    bool WithMDIS = false;
};

// Writes entry k (age ANB + Duration + k) of the three vectors as far as they are
// long; entries past the rates found are left as they were.
void GetDecrementRates(const TDecrementRequest& Request, TRateSource& Rates, DArray& Inactive, DArray& Loaded,
                       DArray& MDIS);

// Working vectors of one commuted-risk-rate run, each indexed by policy year.
struct TCRRWork {
    DArray QxBenefit;  // the claim rates priced for the element
    DArray QxMain1;    // inactive rates of the main element: the premium payer's decrement
    DArray QxMain2;    // the second life's rates, or the extra decrement of TDDP / TDFP
};

// The decrement step for element e (not an investment, future-cover or return-of-
// premium element) with its life and, for second-death codes, the second life. CPI
// mode reads the vectors a loaded request left, from year CPIStart.
void DecrementStep(TBenefitArray& Benefits, std::size_t e, const TLifeAssured& Life1, const TLifeAssured* Life2,
                   std::string_view Request, TDateTime CalcDate, std::int32_t Duration, bool NBRateIndicator,
                   bool MDISMode, bool CPIMode, std::int32_t CPIStart, TRateSource& Rates, TCRRWork& Work);

}  // namespace vx::engine
