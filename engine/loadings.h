#pragma once
// The steps of an office premium up to the risk premium, each over one element of a
// benefit array: its duration and outstanding term, the split of its growth rate,
// its seven loadings, its office rate and its risk premium with the premium's parts.
#include <cstdint>
#include <string_view>

#include "engine/premiumrates.h"
#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

// The index 1.. of the first life with that ID; 0 (the empty element) when none.
std::int32_t GetLifeIndex(std::int32_t LifeID, const TLifeAssuredArray& Lives);

struct TOutstandingTermInput {
    TDateTime InceptionDate = 0;
    TDateTime CalcDate = 0;
    std::int32_t CoverTerm = 0;
    std::int32_t ANB1 = 0;
    std::int32_t ANB2 = 0;  // 0 without a second life
    std::int32_t SteppedTerm = 0;
    std::int32_t MainOutTerm = 0;
    std::string_view MainBnfType;
    std::string_view BnfType;
    std::string_view FundingOption;
    std::string_view TableCode;
    bool CPIIndicator = false;
};

struct TOutstandingTerm {
    std::int32_t Duration = 0;
    std::int32_t CurrentAge = 0;
    std::int32_t OutTerm = 0;
};

// A single-premium element repriced in a CPI year needs a step term of at least a
// year (EArgumentOutOfRangeException otherwise): its term is found by doubling it.
TOutstandingTerm CalcOutstandingTerm(const TOutstandingTermInput& In);

// CompulsoryGrowth is replaced only by a main benefit on "SPCG"; the voluntary growth
// is the rest of GrowthRate.
void CalcGrowthSplit(std::string_view FundingOption, std::string_view TableCode, std::int32_t BnfLevel,
                     double GrowthRate, std::int32_t PackageCode, double& CompulsoryGrowth, double& VoluntaryGrowth,
                     TPremiumRates& Rates = ProductModelPremiumRates());

// The seven loadings of an element, fractions to 5 decimals.
struct TLoadings {
    double QLuw = 0, QLsd = 0, QLce = 0, QLcm = 0, QLapseE = 0, QLapseSF = 0, QLpm = 0;
    double QLE() const { return QLuw + QLsd + QLce + QLcm; }
};

struct TExpenseLoadingInput {
    std::int32_t OutTerm = 0;
    std::int32_t Age = 0;  // the older life's age now
    std::int32_t BnfLevel = 1;
    double IncomeIndex = 0;  // per cent
    double VIP = 0;
    std::string_view TableCode;
    std::int32_t PackageCode = 0;
    std::string_view FundingOption;
    bool SpecialQuote = false;
    bool CPIIndicator = false;  // reuse the groups already in the element
    bool IsLumoraGroupUser = false;
    double ProfitOver = 0;
    double UnderwritingOver = 0;
    std::string_view Gender;
    std::string_view SmokerStatus;
    double MainHighIncomeIndex = 0;  // of the main element's profit-margin group
};

// Fills the groups of Loadings from the product model (unless CPI) and works out the
// loadings from them.
TLoadings CalcExpenseLoadings(const TExpenseLoadingInput& In, TExpenseLoadings& Loadings,
                              TPremiumRates& Rates = ProductModelPremiumRates());

// The office rate: 3 decimals (5 for the waiver types WD, DW, WR). QLE is set.
double CalcLoadedRate(const TLoadings& Q, double CRRLoad, std::string_view BnfType, double& QLE);

struct TROPRateInput {
    std::int32_t CurrentAge = 0;
    std::string_view MainTableCode;
    std::string_view MainFundingOption;
    std::int32_t MainPackageCode = 0;
    std::string_view TableCode;
    double MainTpfVar = 0;
    double MainRate = 0;
    double MainSffTOT = 0;
};

// A return-of-premium element's rate, which follows the main element's office premium.
// A main commission factor of 1 or more cannot be grossed up
// (EArgumentOutOfRangeException).
double CalcROPRate(const TROPRateInput& In, const TLoadings& Q, double& QLE,
                   TPremiumRates& Rates = ProductModelPremiumRates());

// The risk premium of the cover (per 100 for income term types and "TFIB", the rate
// itself for "EP", else per 10 000), to 2 decimals. A waiver is skipped (true): its
// RiskPrm is only rounded.
bool CalcRiskPremium(std::string_view BnfType, std::string_view TableCode, double SumAssured, double Rate,
                     double& RiskPrm);

struct TRiskPremiumComponents {
    double CleanRiskPrm = 0, ExPrm = 0, CePrm = 0, UwPrm = 0, SdPrm = 0, CmPrm = 0, LapsePrm = 0, ProfitPrm = 0;
};

TRiskPremiumComponents CalcRiskPremiumComponents(double RiskPrm, const TLoadings& Q);

// The loadings of an element as stored in it, and stored into it.
TLoadings StoredLoadings(const TBenefit& B);
void StoreLoadings(TBenefit& B, const TLoadings& Q);
void StoreComponents(TBenefit& B, const TRiskPremiumComponents& C);

}  // namespace vx::engine
