#pragma once
// The preparation of a benefit set for its year-by-year projection: the guarantee
// terms fixed by rule, the premium-frequency factor, the projection length, the
// last-survivor rates of a second-death benefit, the decrement loading and the rates
// and charges the projection runs on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fundprojection.h"
#include "engine/fundvalues.h"
#include "engine/investmentcharges.h"
#include "engine/premiumrates.h"
#include "platform/datetime.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

// The rates and charges a build-up asks of the product model, so that a build-up can
// be checked against figures of its own. Rates are fractions unless said.
class TBuildupSources {
public:
    virtual ~TBuildupSources() = default;
    virtual double CashWithdrawalFactor() = 0;
    // TaxStatus is "TAX" followed by the benefit's tax status.
    virtual double TaxCreditPercentage(std::string_view TaxStatus) = 0;
    virtual double VIPForCPIPremiums(std::string_view TableCode, std::string_view FundingOption,
                                     std::int32_t PackageCode) = 0;
    virtual double XFee() = 0;
    virtual void SVPenaltyAndMinPenalty(double& Penalty, double& MinPenalty, std::string_view TableCode,
                                        std::string_view FundingOption, std::string_view BnfType,
                                        std::int32_t PackageCode) = 0;
    virtual double DAFFactor(std::string_view TableCode, std::string_view FundingOption, std::string_view BnfType,
                             std::int32_t PackageCode) = 0;
    virtual double GuaranteedInterestRate(std::string_view TableCode, std::string_view FundingOption,
                                          std::string_view CashValueIndicator, std::int32_t PackageCode) = 0;
    virtual void LowAndHighLOARates(double& Low, double& High, std::string_view TableCode,
                                    std::string_view FundingOption, std::int32_t PackageCode) = 0;
    virtual double ROPPercentage() = 0;
    // A percentage; -99900 when the portfolio has no guarantee.
    virtual double InvestmentGuaranteeRate(const TBenefit& Main, std::int32_t Freq, double PercOfMaxCom) = 0;
    // A fraction of the premium.
    virtual double InvestmentAllocationCharge(const TBenefit& Main, double ComUf, double PercOfMaxCom) = 0;
};

// The product model's (the data-access lookups and the investment charges).
TBuildupSources& ProductBuildupSources();

// A benefit set made ready for its projection.
struct TFundBuildup {
    TFundProjectionInputs Inputs;
    std::int32_t GuaranteeTerm = -1;  // the term a rule fixes, else -1
    bool Project = false;             // a projection has to run: some years and no term yet
};

// Everything the build-up does before the projection, for Request "NBGTERMBUP",
// "NBFDPRJBUP" or "INVNBPJBUP": the guarantee term by rule, the whole-life cover term,
// the projection length, the decrement rates loaded with their DAF (QxUsed, Tpx and
// Tpy of every element, the main benefit's column in Inputs.Qx) and the rates. It
// clears the text and booster fields of Rows.
TFundBuildup PrepareFundBuildup(std::string_view Request, const std::string& BrokerCode, TDateTime CalcDate,
                                double PercOfMaxCom, double ComUf, std::int32_t Freq, TBenefitArray& Benefits,
                                const TLifeAssuredArray& LifeAssureds, std::vector<TIllustrativeValues>& Rows,
                                bool SpecialQuote, std::int32_t SpecialQuoteCoverTerm,
                                const TLumoraUserDetails& UserDetails, TBuildupSources& Sources);

// Where a build-up and its projection get their figures.
struct TBuildupRates {
    TBuildupSources& Buildup = ProductBuildupSources();
    TPremiumRates& Premiums = ProductModelPremiumRates();
    TInvestmentSources& Investment = ProductInvestmentSources();
    TProjectionSources& Projection = ProductProjectionSources();
};

// The build-up followed by its projection when one has to run; GuaranteeTerm ends as
// the rule's term, the term the projection found, or -1. MatValue and ROPValue are
// written by the projection only.
void RunFundBuildup(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Request, const std::string& BrokerCode,
                    TDateTime CalcDate, double PercOfMaxCom, double ComUf, std::int32_t Freq,
                    TBenefitArray& Benefits, const TLifeAssuredArray& LifeAssureds,
                    std::vector<TIllustrativeValues>& IllustrativeValues, std::int32_t& GuaranteeTerm,
                    double& MatValue, double& ROPValue, bool SpecialQuote, std::int32_t SpecialQuoteCoverTerm,
                    const TLumoraUserDetails& UserDetails, const TBuildupRates& Rates = {});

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
// lives, SecondRates being the second life's (missing years 0); Tpx and Tpy end as the
// two lives' survival to the last year. Once both lives have gone the rate is 1.
void LastSurvivorRates(DArray& Rates, const DArray& SecondRates, double& Tpx, double& Tpy);

}  // namespace vx::engine
