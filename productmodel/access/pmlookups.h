#pragma once
// The rate and factor lookups of the premium and projection engine: class methods
// over the product-model database, each cached under its own section and a key
// of its inputs and the country. This is their shared part.
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/constants.h"
#include "platform/datetime.h"
#include "platform/sqlite.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {

class TMemTable;

class TPMDatabaseLookups {
public:
    TPMDatabaseLookups() = delete;

    // Binds the query to the connection registered under "derozi.db3" and clears its
    // SQL text; raises what GetConnectorForDB raises when that database is not connected.
    static void PrepareQueryQ(TQuery& QueryQ);

    // Linear interpolation between two tabled points, rounded half away from zero to
    // 8 decimals; equal keys give HighValue.
    static double Interpolate(double LowKey, double HighKey, double ActualKey, double LowValue, double HighValue);

    // True for the reinstatement types RR, RW, RCIW and RCIT, ignoring case.
    static bool IsReinstatement(std::string_view BType);
    // Discounts. The sequences of the product row at the tariff: the outputs keep the
    // caller's values and RecordCount reads 0 without a row.
    static void LookupDRFValues(std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode,
                                std::int32_t& TravelDiscountSeq, std::int32_t& AccidentDiscountSeq,
                                std::int32_t& MaritalStatusDiscountFactor, std::int32_t& ActualDiscountFactor,
                                std::int32_t& MaximumDiscountSeq, std::int32_t& RecordCount);
    // The rate of the smallest index band at or above Value; 0 without one. Unscaled.
    static double LookupDiscount(std::int32_t Sequence, std::int32_t ANB, std::string_view aType,
                                 std::string_view Gender, double Value);
    static double LookupDiscountMaritalStatus(std::int32_t Sequence, std::int32_t ANB, std::int32_t MaritalStatus);

    // Benefit adjustment factors, as fractions. An empty DecType matches every type.
    static double LookupDisabilityLoading(std::string_view BenefitTableCode, std::string_view OccupationClass,
                                          std::string_view FundingOption, std::string_view DecType,
                                          std::int32_t PackageCode);
    // The band with low <= growth < high; four zeros outside every band.
    static void LookupELow_EHigh_E1_l(double PostClaimGrowth, double& eLow, double& eHigh, double& e1, double& l);
    // Both read the "STLV" product row whatever the benefit's funding option.
    static double LookupFutureCoverPercentage(std::int32_t ANB, std::int32_t BenefitTerm, std::int32_t PackageCode,
                                              std::string_view TableCode);
    static double LookupGenderAdjustmetFactor(std::int32_t ANB, std::int32_t PackageCode, std::string_view Gender,
                                              std::string_view TableCode);
    // Economic inputs. The income-index coefficients keep the caller's values when the
    // database cannot answer; eight zeros without a row.
    static void LookupIncomeIndexValues(double& a, double& b, double& c, double& d, double& e, double& f,
                                        double& MaxIncome, std::int32_t& EduLevel, std::int32_t EducationLevel);
    // The band with the lowest upper age at or above ANB + CPICount; raises
    // std::out_of_range for an index outside the array.
    static double LookupInterestRate(std::span<const TBenefit> BenefitArray, std::int32_t K,
                                     std::int32_t MainBenefitIndex, std::int32_t ANB, std::int32_t CPICount);
    static void LookupLowLOAAndHighLOARates(double& LowLOA, double& HighLOA, std::string_view TabCde,
                                            std::string_view FndOpt, std::int32_t PkgCde);
    static double LookupGuaranteedInterstRate(std::string_view TableCode, std::string_view FundingOption,
                                              std::string_view CashValueIndicator, std::int32_t PackageCode);
    static double LookupVIPForCPIPremiums(std::string_view TabCde, std::string_view FndOpt, std::int32_t PkgCde);
    static double LookupTaxCreditPercentage(std::string_view TaxStatus);
    // Fees and charges. The policy fee and the fixed factor are as stored, the other
    // factors fractions; each cached per argument and country.
    static double LookupPolicyFee(std::string_view BenefitTableCode, std::string_view FundingOption,
                                  std::string_view UnderwritingOption, std::int32_t PackageCode);
    static double LookupTpfFix(std::string_view BenefitTableCode, std::string_view FundingOption,
                               std::int32_t PackageCode);
    static double LookupTpfVar(std::string_view BenefitTableCode, std::string_view FundingOption,
                               std::int32_t PackageCode);
    static double LookupSffDC(std::string_view BenefitTableCode, std::string_view FundingOption,
                              std::int32_t PackageCode);
    // The largest fee of the type in the earliest rate set on or after the tariff; 0
    // without one, which is not cached.
    static double LookupValueAddFee(std::string_view TableCode, std::string_view BnfLvl,
                                    std::string_view UnderWritingOption, std::string_view FundingOption,
                                    std::string_view Feetype, std::int32_t PackageCode);
    // "LCCY" stands for the portfolio of the shortest switch term at or above term.
    static double LookupMangmentFee(std::string_view PortfolioCode, std::string_view BenefitCode,
                                    std::string_view FundingOption, std::int32_t term, std::int32_t PackageCode);
    static void LookupSVPenaltyAndMinPenalty(double& SVPenalty, double& MinPenalty, std::string_view TabCde,
                                             std::string_view FndOpt, std::string_view BnfTyp, std::int32_t PkgCde);

    // Limits and maxima.
    static std::int32_t LookupMaxAWCommTerm(TDateTime RateDate);
    static double LookupMaxDiscount(std::int32_t Sequence, std::int32_t ANB, std::string_view Gender);
    // The sequence of the "STLV" package-0 row; raises Exception without it.
    static std::int32_t LookupMaxDiscountSeq(std::string_view TableCode);
    // One fraction per tabled age from ANBInception to ANBInception + OutTerm, by age.
    static TDoubleArray LookupMDIS(std::string_view Gender, std::int32_t MaxDiscountSeq, std::int32_t ANBInception,
                                   std::int32_t OutTerm);
    static std::int32_t LookupMaxExpiryANB(std::string_view TableCode, std::string_view FundingOption,
                                           std::string_view LifeAssuredGender, std::int32_t PackageCode);
    static std::int32_t LookupMinimumCoverTerm(std::string_view TableCode, std::string_view FundingOption,
                                               std::string_view Gender, std::int32_t PackageCode);
    static double LookupMaxSumAssured(std::string_view TableCode, std::string_view FundingOption,
                                      std::int32_t PackageCode);
    static void LookupMaxSumAssured(std::string_view TableCode, std::string_view FundingOption,
                                    std::int32_t PackageCode, double& MAXPROF, double& MEDPROF, double& TempMaxSA);
    static void LookupMinMaxFactors(std::string_view BenefitTableCode, std::string_view FundingOption,
                                    std::int32_t PackageCode, double& MinFact, double& MaxFact);

    // Discount and adjustment factors, as fractions.
    static void LookupSmokingAndGenderFactors(std::string_view BenefitTableCode, std::string_view FundingOption,
                                              double& SmokingFactor, double& GenderAdjust, std::int32_t PackageCode);
    static double LookupSmokerAdjustmentFactor(std::int32_t ANB, std::int32_t PackageCode,
                                               std::string_view SmokerStatus, std::string_view TableCode);
    static double LookupOccupationalAdjustmentFactor(std::string_view OccupationClass, std::string_view TableCode,
                                                     std::int32_t PackageCode);
    static void LookupOccupationProfessionalIndicator(std::int32_t Occ, bool& MedProfInd, bool& ProfInd);
    // The discount of the lowest tabled age at or above the life's; every error gives 0.
    static double LookupKSTIGuaranteeDiscount(std::int32_t AgeNextBDay, std::int32_t PackageCode,
                                              std::string_view TableCode, std::string_view FundingOpt,
                                              std::string_view Gender);
    // Returns the profit margin, 1 where the group has none.
    static double LookupSpecialGroupLoadings(std::string_view BrokerCode, std::string_view BrokerageCode,
                                             std::string_view BenefitTableCode, double& ProfitMargin,
                                             double& UnderwritingPerc);

    // Medical requirements and table values. The sequence of the lowest age and
    // sum-at-risk bands that hold the life; 0 without one.
    static std::int32_t LookupRequirementSequences(std::string_view CountryCode, std::string_view ProductRageCode,
                                                   std::string_view Gender, std::int32_t AgeNextBirthday,
                                                   std::string_view IsSmoker, std::string_view IsInteractive,
                                                   std::string_view IsOptionPolicy, std::string_view RBRCategory,
                                                   double SumAtRiskAmount, std::string_view Ovalis);
    // Opens the caller's query on RBSRBKEY, RBSDSCENG and RBSDSCAFR of the sequences,
    // each row once; an empty list raises Exception.
    static void LookupMedicalRequirement(std::span<const std::int32_t> RequirementSequence, TQuery& QryMedReq);
    // The rate at the nearest tabled age at or above the life's, else the nearest
    // below; raises std::out_of_range for an index outside the array.
    static double LookupTableValue(std::span<const TBenefit> BenefitArray, std::string_view LifeGender,
                                   std::int32_t K, std::int32_t LifeANB);
    static double LookupROPRate(std::int32_t ANB, std::int32_t MainPackagecode, std::string_view TableCode,
                                std::string_view MainFundingOption, std::string_view MainTableCode);
    // Decrement rates, one per age from ANB. The base and AIDS rates are interpolated
    // between the tabled income indices either side of the (unrounded) income index,
    // from the earliest rate set on or after the tariff; each cached per argument and
    // country, the three vectors together.
    static TDoubleArray LookupDecrementRates(std::int32_t ANB, std::int32_t OutTerm, std::int32_t PackageCode,
                                             double IncomeIndex, std::string_view BenefitTableCode,
                                             std::string_view Gender, std::string_view SmokingStatus,
                                             std::string_view FundingOption, TDoubleArray& BaseQ,
                                             TDoubleArray& LowBaseQ, TDoubleArray& LowIndex);
    // Along the birth cohort from 2002; ages past the table's last year take that
    // year's rates, and BaseQ is padded to the length of NaturalQ.
    static TDoubleArray LookupADISDecrementRates(std::int32_t OutTerm, std::int32_t ANB, std::int32_t CalenderYear,
                                                 std::int32_t PackageCode, double IncomeIndex,
                                                 std::string_view BenefitTableCode, std::string_view Gender,
                                                 std::string_view FundingOption, const TDoubleArray& NaturalQ,
                                                 TDoubleArray& BaseQ, TDoubleArray& LowBaseQ, TDoubleArray& LowIndex);
    static TDoubleArray LookupPHIBaseDecrementalRates(std::string_view MainGrowthTypeCode,
                                                      std::string_view BenefitTableCode, std::string_view FundingOption,
                                                      std::int32_t PHIRetirementAge, std::int32_t PHIWaitingPeriod,
                                                      std::int32_t ANB, std::int32_t PackageCode,
                                                      std::int32_t BenefitTerm, double PHIEscalationRate,
                                                      TDoubleArray& BaseQ);
    static TDoubleArray LookupPHIFUPRDecementalRates(std::string_view BenefitTableCode,
                                                     std::string_view MainGrowthTypeCode, std::string_view Gender,
                                                     std::string_view FundingOption, std::string_view SmokingStatus,
                                                     std::int32_t PackageCode, std::int32_t ANB,
                                                     std::int32_t BenefitTerm, double PHIEscalationRate,
                                                     double IncomeIndex, TDoubleArray& BaseQ, TDoubleArray& LowBaseQ,
                                                     TDoubleArray LowIndex);
    static TDoubleArray LookupPHITIRPDecrementRates(std::string_view FundingOption, std::string_view BenefitTableCode,
                                                    std::string_view MainGrowthTypeCode, std::int32_t PackageCode,
                                                    std::int32_t PHIWaitingPeriod, std::int32_t PHIRetirementAge,
                                                    std::int32_t PHIPaymentTerm, std::int32_t ANB,
                                                    std::int32_t BenefitTerm, double PHIEscalationRate,
                                                    TDoubleArray& BaseQ, std::int32_t PaymentTerm);
    // Constants of the general codes. All but the first two are read once per country
    // and product-model data version (a missing row kept as 0 like any value).
    // The guarantee discount answers 0 on any error; the interim rate is the last row's
    // and is not kept after an error.
    static double LookupProductGuaranteeDiscount();
    static double LookupYearlyAdjustFactor();
    static double LookupCashWithdrawalFactor();
    static double LookupROPPer();
    static double LookupSinglePremiumInterimInterestRate();
    static double LookupSpecialDiscount();
    static double LookupV1();
    static double LookupV2();
    static double LookupXFee();
    // The maximum gross rates "LOWR" and "HIGR" of the tariff, as stored; 0 for a
    // missing row. Read afresh at every call.
    static void LookupHighAndLowMXGRvalues(double& MXGRLow, double& MXGRHigh);
    // Expense loadings: each fills one set of the record with the five factors of its
    // row as fractions (five zeros without one); HighIncomeIndex is left alone.
    static void ProfitMarginExpenseLoadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                                  std::string_view FundingOption, std::string_view Gender,
                                                  std::string_view SmokerStatus, std::int32_t PackageCode);
    static void SalesFeeExpenseLoadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                              std::string_view FundingOption, std::int32_t PackageCode);
    static void StampDutyExpenseLoadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                               std::string_view FundingOption, std::int32_t PackageCode);
    static void UnderwritingExpenseLoadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                                  std::string_view FundingOption, std::int32_t PackageCode);
    static void ClaimsExpenseloadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                            std::string_view FundingOption, std::int32_t PackageCode);
    static void ContingencyMarginExpenseloadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                                       std::string_view FundingOption, std::int32_t PackageCode);
    static void LapseExpenseLoadingsValues(TExpenseLoadings& EXPLoadings, std::string_view BenefitTableCode,
                                           std::string_view FundingOption, std::int32_t PackageCode);
    // The product's highest income index of its base rates (other benefits) or of its
    // income discounts (income benefits), as a fraction.
    static double HighIncomeIfFalse(std::string_view BenefitTableCode, std::string_view FundingOption,
                                    std::int32_t PackageCode);
    static double HighIncomeIfTrue(std::string_view BenefitTableCode, std::string_view FundingOption,
                                   std::int32_t PackageCode);

    // Single factors of a product row.
    static double LookupCommpf1(std::string_view MainBenefitTableCode, std::string_view FundingOption,
                                std::int32_t PackageCode);
    static double LookupCommpf2(std::string_view MainBenefitTableCode, std::string_view FundingOption,
                                std::int32_t PackageCode);
    static double LookupKRate(std::string_view MainBenefitTableCode, std::string_view FundingOption,
                              std::int32_t PackageCode);
    static double LookupCPIAssumptionRate(std::string_view TableCode, std::string_view FundingOption,
                                          std::int32_t PackageCode);
    static double LookupRandDollarDepreciationRate(std::string_view TableCode, std::string_view FundingOption,
                                                   std::int32_t PackageCode);
    static double LookupLoadingFactor(std::string_view Tablecode, std::string_view FundingOption,
                                      std::int32_t Packagecode);
    static double LookupCompulsoryGrowthPercentage(std::string_view BenefitTableCode, std::string_view FundingOption,
                                                   std::int32_t PackageCode);
    static double LookupCompulsoryGrowth(std::string_view FundingOption);
    static double LookupDAFFactor(std::string_view TabCde, std::string_view FndOpt, std::string_view BnfTyp,
                                  std::int32_t PkgCde);
    // The main benefit's row for benefit level 3, else the benefit's own.
    static double LookupDAFPricingFactor(std::string_view MainBenefitCode, std::string_view BenefitTableCode,
                                         std::string_view MainFundingOption, std::int32_t PackageCode,
                                         std::int32_t BenefitLevel);
    // Texts; empty (and not kept) when the database cannot answer.
    static std::string LookupBenefitLevel(std::string_view BenefitCode);
    static std::string LookupIfQualifyForRetirementBooster(std::string_view Tablecode, std::string_view FundingOption,
                                                           std::int32_t PackageCode);
    // Always 21.
    static std::int32_t LookupPricingTerm(std::string_view TableCode, std::string_view FundingOption,
                                          std::int32_t PackageCode);

    // Commission. The maximum as-and-when rate rounded to 3 decimals and the actual one
    // as a fraction rounded to 4, of the term and benefit type only.
    static double LookupMAXAWCOM(std::int32_t PackageCode, std::int32_t CommissionTerm,
                                 std::string_view MainBenefitTableCode, std::string_view FundingOption,
                                 std::string_view BenefitType);
    static double LookupActualCom(std::int32_t PackageCode, std::int32_t Term, std::string_view TableCode,
                                  std::string_view FundingOption, std::string_view BenefitType);
    // The smallest factor of the terms up to the outstanding term; 1 without one.
    static double LookupCommutationFactor(std::int32_t PackageCode, std::int32_t OutstandingTerm);
    // The permanent discounts of the "STLV" rows per age from ANB to ANB + BenefitTerm,
    // as fractions.
    static TDoubleArray LookupFCODiscountRates(double IncomeIndex, std::int32_t ANB, std::int32_t BenefitTerm,
                                               std::int32_t PackageCode, std::string_view TableCode);
    // Income-protection natural rates: BaseQ less the permanent discount of each age,
    // with the disability loading; an age without a discount takes none.
    static TDoubleArray LookupPHIDiscountRates(std::int32_t ANB, std::int32_t BenefitTerm, std::int32_t PackageCode,
                                               std::string_view BenefitTableCode, std::string_view FundingOption,
                                               double IncomeIndex, double Disload, const TDoubleArray& BaseQ,
                                               TDoubleArray& NaturalQ);
    // Factor vectors, each cached whole. The accelerator factors and the base select
    // discount (three policy years) change BaseQ in place; their keys hold its digest.
    static TDoubleArray LookupAcceleratorFactor(std::string_view BenefitTableCode, std::string_view MainBenefitType,
                                                std::string_view FundingOption, std::string_view AccType,
                                                std::int32_t ANB, std::int32_t OutTerm, std::int32_t PackageCode,
                                                TDoubleArray& BaseQ, TDoubleArray& AccFactor);
    static TDoubleArray LookupBaseSelectDiscount(std::string_view BenefitTableCode, std::string_view FundingOption,
                                                 std::int32_t ANB, std::int32_t OutTerm, std::int32_t PackageCode,
                                                 std::int32_t DurationUsed, TDoubleArray& BaseQ,
                                                 TDoubleArray& SelDiscount);
    // Of BaseQ's length: the last age's factor repeats, 0 without any.
    static TDoubleArray LookupMaritalDiscountFactors(std::int32_t ANB, std::int32_t OutTerm,
                                                     std::int32_t MaritalStatus, std::int32_t PackageCode,
                                                     std::string_view Gender, std::string_view FundingOption,
                                                     std::string_view BenefitTableCode, const TDoubleArray& BaseQ,
                                                     TDoubleArray& MarPermDiscount);
    static TDoubleArray LookupSelectDiscountFactors(std::int32_t DurationUsed, std::int32_t OutTerm,
                                                    std::string_view BenefitTableCode, const TDoubleArray& BaseQ,
                                                    TDoubleArray& SelDiscount);
    // Investment charges. The asset-management fees of the smallest size band at or
    // above the premium or fund size, rounded to 2 decimals; 0 without one.
    static void LookupPremSzAMFPercBeforeAndAfterExitTerm(std::string_view ComVolIndicator,
                                                          std::string_view FundingOption, std::string_view TableCode,
                                                          std::int32_t PackageCode, double Premium,
                                                          double& PremSzAMFPercBeforeExitTerm,
                                                          double& PremSzAMFPercAfterExitTerm);
    static void LookupAMFBeforeAndAfterExitTerm(std::string_view ComVolIndicator, std::string_view FundingOption,
                                                std::string_view TableCode, std::int32_t PackageCode, double FundSize,
                                                double& FundSzAMFPercBeforeExitTerm,
                                                double& FundSzAMFPercAfterExitTerm);
    static double LookupAdministrationCharge(std::string_view TableCode, std::string_view FundingOption,
                                             std::string_view ComVolIndicator, std::int32_t PackageCode, double SP);
    // The advice percentage of the largest tabled term not above Term.
    static double LookupAVFPercentage(std::string_view FundingOption, std::string_view TableCode,
                                      std::int32_t PackageCode, std::int32_t Term);
    static double LookupFundAdviceForInvestmentGauranteeRate(std::int32_t PackageCode, std::int32_t Freq,
                                                             std::int32_t Term, std::string_view TableCode,
                                                             std::string_view FundingOption,
                                                             std::string_view ComVolIndicator, double Premium);
    static void LookupFundAndPremiumAdvice(std::int32_t PackageCode, std::int32_t Freq, std::int32_t CoverTerm,
                                           std::string_view TableCode, std::string_view FundingOption,
                                           std::string_view ComVolIndicator, double Prem, double& AdviceFC,
                                           double& AdvicePC);
    // The portfolio's fund manager; empty without a row.
    static std::string LookupFundManager(std::string_view TableCode, std::string_view FundingOption,
                                         std::string_view PortfolioCode, std::int32_t PackageCode);
    // The administration charge (an amount) of the smallest premium band at or above
    // Premium; raises when no band holds it.
    static double LookupTieredPremiumCharge(std::string_view TableCode, std::string_view FundingOption,
                                            std::string_view ComVolIndicator, std::int32_t PackageCode,
                                            std::int32_t Freq, std::int32_t Term, double Premium);
    static void LookupGaurChargeAndFundManager(std::string_view TableCode, std::string_view FundingOption,
                                               std::string_view PortfolioCode, std::int32_t PackageCode,
                                               double& GCharge, std::string& FundManager);
    // Every error answers 0.
    static double LookupGaurRateForInvestmentGauranteeRate(std::string_view TableCode, std::string_view FundingOption,
                                                           std::string_view PortfolioCode, std::int32_t PackageCode);
    // Not provided: always raises. Callers refuse a portfolio whose fund manager is not
    // supported (IsSupportedFundManager) before pricing it.
    static void LookupFundAndPremiumAndDUDARebateFees(std::int32_t PackageCode, std::int32_t Freq,
                                                      std::int32_t ComTerm, std::string_view TableCode,
                                                      std::string_view FundingOption,
                                                      std::string_view ComVolIndicator,
                                                      std::string_view PortFolioCode, double Premium);
    // False for the fund manager "A", whose rebate fees are not provided.
    static bool IsSupportedFundManager(std::string_view FundManager);

    // Rewards-programme figures of the product row's rewards level for a membership
    // status at the current tariff, in per cent: the yearly return-of-premium increase
    // and the guaranteed discount; 0 without a row.
    static double LookupCumulativeROPPercentage(std::string_view FundingOption, std::string_view TableCode,
                                                std::string_view OvalisStatus, std::int32_t PackageCode);
    static double LookupOvalisDiscountPercentage(std::string_view FundingOption, std::string_view TableCode,
                                                 std::string_view OvalisStatus, std::int32_t PackageCode);
    // Replaces Table's columns and rows by StatusCode and Discount (per cent): every
    // membership status of the current tariff, by rewards level and status.
    static void LookupOvalisStatusAndDisountPercentage(TMemTable& Table);
    // Replaces Table's columns and rows by Term and Percentage: the actual as-and-when
    // rate of each commission term below 26 at the rate date, as stored, from the first
    // row of the term whose benefit type is not "UA"; by term.
    static void LookupAsAndWhenCommissionPercentage(TMemTable& Table, TDateTime RateDate);
    // The figures of a portfolio's gross investment rates: the product's low and high
    // LOA rates (fractions), the portfolio's code as the product model holds it, its
    // yearly management fee as Fee and as MFee, its fund manager and its guarantee fund
    // charge (per cent). Without rows the numbers read 0 and the texts are empty.
    static void LookupGrossRateValues(double& LOALow, double& LOAHigh, std::string& Portfolio, double& Fee,
                                      double& MFee, std::string& FundManager, double& Charge,
                                      std::string_view TableCode, std::string_view FundingOption,
                                      std::string_view PortfolioCode, std::int32_t PackageCode, std::int32_t Term);
    // The gross rate (per cent) of a product at one corner of its rate grid: growth
    // indicator, maximum and upfront commission, LOA rate and premium band as tabled,
    // for the longest tabled term not above Term; 0 without a row.
    static double LookupARate(std::string_view TableCode, std::string_view FundingOption, std::string_view Indicator,
                              double Commission, double LOARate, double Upfront, double Premium,
                              std::int32_t PackageCode, std::int32_t Term);
};

}  // namespace vx
