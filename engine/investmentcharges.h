#pragma once
// The charge and rate figures of the fund projections and the investment elements: the
// adviser details of a calculation, the guarantee extension, exit fee, surrender value,
// monthly fund charge, portfolio fee, net monthly growth, advice and commutation
// factors, the allocation charge and the guarantee rate of an investment. Commission
// arguments and the lookups' fees are percentages; rates returned are fractions unless
// said.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/exceptions.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::engine {

struct TLumoraUserDetails {
    bool IsLumoraGroupUser = false;
    std::string BrokerCode;
    std::string BrokerageCode;
};

TLumoraUserDetails GetUserDetails(TKDesignerQuoteDataEntity& Quote);

// Twice the guarantee term less one, held to the cover term unless the term type is
// whole life.
std::int32_t CalcGuaranteeExtension(std::int32_t GuaranteeTerm, std::int32_t CoverTerm, std::string_view BnfType);

// A percentage. Months past the exit-fee term carry no exit fee; so does a term of 0.
double CalcExitFeePercentage(double UFC, double PercOfMaxCom, std::int32_t CommDiscTerm,
                             std::int32_t InitialSavingsTerm, std::int32_t ElapsedMonths);

// Surrender-value factors that leave no remaining term to charge over.
class ESurrenderValueFactors : public Exception {
public:
    using Exception::Exception;
};

// The surrender value of a fund at month Month of the projection (an amount, never
// negative). PercOfMaxCom and ComUF are fractions; GrowthRate a percentage.
double CalcSurrenderValue(std::string_view TableCode, std::string_view FundingOption,
                          std::string_view ComVolIndicator, std::int32_t PackageCode, std::int32_t CoverTerm,
                          std::int32_t Month, std::int32_t Freq, double PercOfMaxCom, double ComUF, double FundValue,
                          double Premium, double GrowthRate);

// The monthly fund charge as a fraction, with the internal and external fund
// administration fees (percentages) of the month.
double CalcFundChargePerc(std::string_view TableCode, std::string_view FundingOption, std::string_view PortfolioCode,
                          std::string_view ComVolIndicator, std::int32_t PackageCode, std::int32_t Freq,
                          std::int32_t ComTerm, double UFC, double MaxCommission, double Premium, double FundSize,
                          std::uint32_t ExitTerm, std::uint32_t CurrentMnth, double& InternalFundAdminFeePerc,
                          double& ExternalFundAdminFeePerc);

// A yearly percentage.
double GetPortfolioMgmntFee(std::string_view BenefitCode, std::string_view FundingOption, std::int32_t PackageCode,
                            std::string_view PortfolioCode, std::int32_t term);
// The net monthly growth of a gross 10 % a year less the management fee; IStar the same
// after the monthly fund charge. Not rounded.
double GetInterestRate(std::string_view BenefitCode, std::string_view FundingOption, std::int32_t PackageCode,
                       std::string_view PortfolioCode, double FundChargePerc, std::int32_t term, double& IStar);
// A percentage.
double GetAVFPercentage(std::int32_t PackageCode, std::string_view TableCode, std::string_view FundingOption,
                        std::int32_t term);
double GetCommutationFactor(std::int32_t PackageCode, std::int32_t OutstandingTerm);

// A fraction of the premium. For "RFTS" the single-premium administration band is
// asked (raising EAMAPremiumOutOfRange for a premium outside it).
double CalcInvestmentAllocationCharge(std::string_view TableCode, std::string_view MoneySource,
                                      TDateTime InceptionDate, TDateTime PaymentDate, double UpFrontCommission,
                                      double MaxCommission, double Premium);
// A percentage rounded to 4 decimals; -99900 when the portfolio has no guarantee rate.
double CalcInvestmentGauranteeRate(std::string_view TableCode, std::string_view FundingOption,
                                   std::string_view PortfolioCode, std::string_view ComVolIndicator,
                                   std::int32_t PackageCode, std::int32_t Freq, std::int32_t term,
                                   double MaxCommission, double Premium);

void GetInvestmentFundInfo(std::int32_t PackageCode, std::string_view FundingOption, std::string_view TableCode,
                           std::string_view PortfolioCode, double& GCharge, std::string& FundManager);
std::string GetFundManager(std::int32_t PackageCode, std::string_view FundingOption, std::string_view TableCode,
                           std::string_view PortfolioCode);

}  // namespace vx::engine
