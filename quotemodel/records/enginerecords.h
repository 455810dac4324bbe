#pragma once
// The plain records the premium and projection engine works on: one TBenefit per
// benefit or rider and one TLifeAssured per life, copied from the quote model at the
// start of a calculation, completed by the product-model lookups and the engine, and
// dropped when the calculation ends. A copy of a TBenefit holds its own vectors.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

namespace vx {

// A vector indexed by the year of the calculation; element 0 is the first year (or age).
using DArray = std::vector<double>;

struct TDecrement {
    DArray QxLoad;
    DArray QsMDIS;
    DArray QyLoad;
    DArray QxInActive;
    DArray Temp;  // a working vector
    DArray QxUsed;
};

// One set of expense-loading factors: the five factor columns of a loading row / 100.
struct TExpenseFactors {
    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;
    double MinVal = 0;
    double HighIncomeIndex = 0;  // the product's highest income index (profit-margin set)
};

struct TExpenseLoadings {
    TExpenseFactors UW;       // underwriting expense
    TExpenseFactors SD;       // stamp duty
    TExpenseFactors CE;       // claims expense
    TExpenseFactors CM;       // contingency margin
    TExpenseFactors LapseE;   // lapse expense
    TExpenseFactors LapseSF;  // sales fee (commission lapse)
    TExpenseFactors PM;       // profit margin
    TExpenseFactors SBF;      // not filled by the loading lookups
};

struct TBoosterIllustrativeValues {
    std::string TableCode;
    double Premium = 0;
};

// One year of a benefit illustration.
struct TIllustrativeValues {
    std::string TableCode;
    std::int32_t Age = 0;
    std::int32_t Duration = 0;
    std::string Year;
    double LowRate = 0;
    double HighRate = 0;
    double CashLow = 0;
    double CashHigh = 0;
    double TransHigh = 0;
    double TransLow = 0;
    double Premium = 0;
    double SumAssured = 0;
    double ClaimAmount = 0;
    double R1Sumassured = 0;
    double R2Sumassured = 0;
    std::string R1TableCode;
    std::string R2TableCode;
    std::vector<TBoosterIllustrativeValues> BoosterPremiums;
    double ExitFeePerc = 0;
    double InternalFundAdminFeePerc = 0;
    double ExternalFundAdminFeePerc = 0;
    double FundChargePerc = 0;
    double AccumulatedFeeAmount = 0;
    double LoyaltyBonusPayable = 0;
    double AIPAmount = 0;
};

struct TBenefit {
    std::string TaxSts;
    std::string TableCode;
    std::string BnfType;
    std::int32_t PackageCode = 0;
    std::int32_t BnfLevel = 0;  // 1 main benefit, 2 or 3 rider
    bool IsCorvaneInteractive = false;
    double InteractiveDiscount = 0;
    double SumAssured = 0;
    double SumAssuredIncrease = 0;
    double OldSumAssured = 0;
    double MaxSumAssured = 0;
    double SumAssuredRatio = 0;
    double Factor = 0;
    std::int32_t CoverTerm = 0;
    std::int32_t PremiumTerm = 0;
    std::int32_t SteppedTerm = 0;
    std::string GuaranteedOption;
    std::string FundingOption;
    std::string UnderwrintingOption;
    std::string GrowthCode;
    bool SvRequired = false;
    std::string CashValueIndicator;
    std::string Portfolio;
    double PercOfMaxCom = 0;
    double ComUF = 0;
    double ComAsWhen = 0;
    TDateTime RateDate = 0;
    TDateTime InceptionDate = 0;
    TDateTime TestDate = 0;
    TDateTime PrevDate = 0;
    double PercentageLoadings = 0;
    double FixedLoadings = 0;
    double PercentageLoadings2 = 0;
    double FixedLoadings2 = 0;
    double DRF = 0;
    double DAF = 0;
    std::int32_t N = 0;
    std::int32_t M = 0;
    std::int32_t N2 = 0;
    std::int32_t OutTerm = 0;
    double FitnessDiscount = 0;
    double GrowthRate = 0;
    double SpareCover = 0;
    std::int32_t PHIWaitingPeriod = 0;
    float PHIEscalationRate = 0;
    std::int32_t PHIRetirementAge = 0;
    double PostClaimGrowth = 0;
    std::string ClaimGrowthIndicator;
    std::int32_t IDLife1 = 0;
    std::int32_t IDLife2 = 0;
    double BigA = 0;
    double SmallA = 0;
    double CRRLoad = 0;
    double CRRInactive = 0;
    double CRRMDIS = 0;
    double TotBnfPrm = 0;
    double TotBnfLoadingPremium = 0;
    double CompBnfInc = 0;
    double TotDiscPrm = 0;
    double PolFee = 0;
    double PrmFee = 0;
    double PrmFeeInitFix = 0;
    double PrevPrmFeeInitFix = 0;
    double PrmFeeInitVar = 0;
    double PrevPrmFeeInitVar = 0;
    double PrmFeeRnwFix = 0;
    double PrmFeeRnwVar = 0;
    double DcComPrm = 0;
    double PrevDccomPrm = 0;
    double AwComPrm = 0;
    double UfComPrm = 0;
    double UfLapseComPrm = 0;
    double CleanRiskPrm = 0;
    double LapsePrm = 0;
    double ProfitPrm = 0;
    double CePrm = 0;
    double UwPrm = 0;
    double PrevUwPrm = 0;
    double SdPrm = 0;
    double PrevSdPrm = 0;
    std::string TransferringFund;
    double CmPrm = 0;
    double Loading = 0;
    double ExPrm = 0;
    double QLE = 0;
    double Qluw = 0;
    double Qlsd = 0;
    double QLce = 0;
    double Qlcm = 0;
    double QLapseE = 0;
    double QLapseSF = 0;
    double Qlpm = 0;
    double Sffaw = 0;
    double SffTotUf = 0;
    double SffUFLapse = 0;
    double SffUFsf = 0;
    double SffDC = 0;
    double SffTOT = 0;
    double SffUF = 0;
    double ComPrm = 0;
    double IComPrm = 0;
    double UfTotComPrm = 0;
    double Sff = 0;
    double Rate = 0;
    double TpfFix = 0;
    double TpfVar = 0;
    double RiskPrm = 0;
    double LoadingFac = 0;
    std::int32_t CommissionTerm = 0;
    double WDIS = 0;
    double FundAcc = 0;
    double ExpAcc = 0;
    double ComAcc = 0;
    double Tpx = 0;
    double Tpy = 0;
    double SumAtRisk = 0;
    double ProfitOver = 0;
    double UnderwritingOver = 0;
    std::int32_t ANB = 0;
    std::int32_t PaymentTerm = 0;
    TDecrement DecrementRates;
    TExpenseLoadings ExpenseLoadings;
    double CompGrowthPerc = 0;
    double InterestRate = 0;
    double DC = 0;
    std::int32_t BenefitIndex = 0;
    std::string ComVolIndicator;
    std::int32_t PricingTerm = 0;
    TDateTime PaymentDate = 0;
    double ExitTerm = 0;
    double AsAndWhenCommission = 0;
    std::string MoneySource;
    double ProjValExCharges = 0;
    double ReductionInYield = 0;
    double NettInvestmentReturn = 0;
    double ReductionInYieldBooster = 0;
    double NettInvestmentReturnBooster = 0;
    double AMAPerc = 0;
    double AVAPerc = 0;
    std::string PremiumFrequency;
    double BenefitCommissionAsAndWhen = 0;
    double BenefitCommissionAsAndWhenAmount = 0;
};

struct TLifeAssured {
    std::int32_t ID = 0;
    std::int32_t ANB = 0;
    std::string Gender;
    std::string SmokerStatus;
    std::string OccupationClass;
    std::string ImpairmentOccupationClass;
    std::string EducationCode;
    std::int32_t EducationLevel = 0;
    double BMI = 0;
    std::int32_t MaritalStatus = 0;
    double IncomeIndex = 0;
    double Income = 0;
    std::string OvalisStatus;
    std::string OvalisMembership;
    std::int32_t Occupation = 0;
    bool IsInteractiveDiscount = false;
    double Height = 0;
    double Weight = 0;
    std::string TravelDistance;
    std::string FitnessLevel;
    std::string GymVisits;
    std::string AverageStepsTaken;
    std::int32_t EventParticipation = 0;
    bool HadAccidents = false;
    double DRFincome = 0;
    double DRFdisability = 0;
    double DRFci = 0;
    double DRFdeath = 0;
    std::int32_t KSTIDriver = 0;
    std::string Movemint;
};

// The arrays of one calculation: element 0 stays empty; benefits: 1 is the main
// benefit, 2 onward its riders in the order of the rider table; lives numbered from 1
// in the order of the life roles.
using TBenefitArray = std::vector<TBenefit>;
using TLifeAssuredArray = std::vector<TLifeAssured>;

// The texts of a life's interactive option 0, 1 or 2.
inline constexpr std::array<std::string_view, 3> kInteractiveOptionTextsEnglish{"Unknown", "Yes", "No"};
inline constexpr std::array<std::string_view, 3> kInteractiveOptionTextsAfrikaans{"Unknown", "Ja", "Nee"};

// The text of an option in a language: the Afrikaans table for "Afrikaans", else the
// English one. An option outside 0 to 2 raises EArgumentOutOfRangeException.
std::string_view InteractiveOptionText(int option, std::string_view language);

}  // namespace vx
