#pragma once
// The charges on top of an element's risk premium: policy fee, premium fee with its
// initial and renewal parts, commission factors and commission term, the commission
// premium that grosses the premium up, and the total benefit premium.
#include <cstdint>
#include <string_view>

#include "engine/premiumrates.h"
#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

// 0 in a CPI year and for riders other than return of premium; the yearly factor
// applies for annual payment (Freq 1).
double GetBenefitPolicyFee(std::int32_t BnfLevel, bool CPIIndicator, std::string_view TableCode,
                           std::string_view FundingOption, std::string_view UnderwritingOption,
                           std::int32_t PackageCode, std::int32_t Freq,
                           TPremiumRates& Rates = ProductModelPremiumRates());

// The fixed fee (first policy year, or every year of a single premium) and the
// variable factor; stored in the element, and taken from it in a CPI year.
void GetPremiumFeeFactors(std::int32_t Duration, std::string_view TableCode, std::string_view FundingOption,
                          std::int32_t PackageCode, bool CPIIndicator, TBenefit& Element, std::int32_t Freq,
                          double& TpfFix, double& TpfVar, TPremiumRates& Rates = ProductModelPremiumRates());

struct TPremiumFee {
    double PrmFee = 0, InitFix = 0, InitVar = 0, RnwFix = 0, RnwVar = 0;
};

// The minimum and maximum fee factors go to (and in a CPI year come from) a and b of
// the SBF group of Loadings.
TPremiumFee CalcPremiumFee(double TpfFix, double TpfVar, double RiskPrm, std::string_view MainTableCode,
                           std::string_view MainFundingOption, std::int32_t MainPackageCode, bool CPIIndicator,
                           TExpenseLoadings& Loadings, TPremiumRates& Rates = ProductModelPremiumRates());

struct TCommissionFactorInput {
    std::string_view BnfType;
    std::string_view TableCode;
    std::string_view MainTableCode;
    std::string_view MainFundingOption;
    std::int32_t Age = 0;
    std::int32_t OutTerm = 0;
    std::int32_t MainSteppedTerm = 0;
    double MainPercOfMaxCom = 0;
    double QLapseSF = 0;
    std::int32_t PackageCode = 0;
    std::int32_t RemainingTerm = 0;  // cover term less duration
    std::int32_t BnfLevel = 1;
    double CompulsoryGrowth = 0;
    double VoluntaryGrowth = 0;
    bool CPIIndicator = false;
};

struct TCommissionFactors {
    double Sffaw = 0, SffTotUf = 0, SffUFLapse = 0, SffUFsf = 0, SffDC = 0, SffTOT = 0;
    std::int32_t CommissionTerm = 0;
};

// The commission term of an element (at most 27 years).
std::int32_t CommissionTermOf(const TCommissionFactorInput& In);

// The DC factor goes to (and in a CPI year comes from) the element's DC.
TCommissionFactors CalcCommissionFactors(const TCommissionFactorInput& In, TBenefit& Element,
                                         TPremiumRates& Rates = ProductModelPremiumRates());

struct TCommissionPremium {
    double TotBnfPrm = 0, ComPrm = 0, DcComPrm = 0, IComPrm = 0, AwComPrm = 0, UfTotComPrm = 0, UfLapseComPrm = 0,
           UfComPrm = 0;
};

// Commission as the share SffTOT of the total premium. A share of 1 or more cannot be
// grossed up (EArgumentOutOfRangeException).
TCommissionPremium CalcCommissionPremium(double SffTOT, double RiskPrm, double PrmFee, double PolFee, double SffDC,
                                         double Sffaw, double SffUFLapse);

double CalcTotalBenefitPremium(double RiskPrm, double PrmFee, double PolFee, double ComPrm);

void StoreCommissionFactors(TBenefit& B, const TCommissionFactors& F);
void StoreCommissionPremium(TBenefit& B, const TCommissionPremium& P);
void StorePremiumFee(TBenefit& B, const TPremiumFee& F);

}  // namespace vx::engine
