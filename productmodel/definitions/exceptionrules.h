#pragma once
// The product rules the product-model database does not carry: fixed lists of table
// codes, benefit types and term types that mark a kind of benefit, a few rules over
// more than one input, and the benefit-type texts shown in place of the product
// model's for some main benefit and rider pairs. Codes compare exactly, letter case
// included, except where a rule says "any case". No state.
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

class TKDesignerQuoteDataEntity;

class TPMExceptionRulesDSN {
public:
    TPMExceptionRulesDSN() = delete;

    static bool IsSecondDeathBenefit(std::string_view TableCode);
    static bool HasWaitingPeriod(std::string_view BenefitType);  // any case
    // Level is not used.
    static bool FutureCover(std::string_view BenefitType, std::string_view Level, std::string_view TableCode);
    static bool WholeLife(std::string_view BenefitType);
    static bool DreadDiseaseRider(std::string_view BenefitType);
    static bool DisabilityWaiver(std::string_view Code);
    static bool ImpairmentWaiver(std::string_view Code);
    static bool DeathWaiver(std::string_view Code);
    static bool Waiver(std::string_view Code);
    static bool IncreasingWaiver(std::string_view TableCode);
    static bool RetrenchmentWaiver(std::string_view RiderCode);
    static bool MonthlyBenefits(std::string_view TableCode);
    static bool OccupationalDisability(std::string_view TableCode);
    static bool FamilyIncomeBenefit(std::string_view TableCode);
    static bool ReinstatementBenefit(std::string_view Code);
    static bool IsLongevityDisabilityRider(std::string_view Code);          // any case
    static bool IsLongevityDisabilityRiderToRider(std::string_view Code);   // any case
    static bool IsLongevityCriticalIllnessRider(std::string_view Code);     // any case
    static bool IsLongevityIncomeProtectorRider(std::string_view Code);     // any case
    static bool IsLongevityRider(std::string_view Code);
    static bool InvestmentBenefits(std::string_view TableCode, std::string_view BnfType);
    static bool RetirementAnnuityBenefit(std::string_view TableCode, std::string_view BnfType);
    static bool EducationProviderBenefits(std::string_view TableCode, std::string_view BnfType);
    static bool ReturnOfPremiumBenefit(std::string_view TableCode, std::string_view BnfType);
    static bool HasSumAssuredType(std::string_view BenefitType);
    static bool DefaultToMainSumAssuredType(std::string_view TableCode);
    static bool HasSumAssured(std::string_view TableCode);
    static bool GroupBenefit(std::string_view TableCode);
    static bool NoOccupationNeeded(std::string_view TableCode);
    static bool FutureCoverRiders(std::string_view TableCode);
    static bool HasDefaultBnfTerm(std::string_view BnfType, std::string_view TableCode);
    static bool StandAloneNonTermCriticalIllnessBenefits(std::string_view TableCode);
    static bool functionalImpairmentBenefit(std::string_view TableCode);
    static bool PhysicalImpairmentBenefit(std::string_view TableCode);
    static bool ClassicfunctionalImpairmentBenefit(std::string_view TableCode);
    static bool IsfunctionalProtector(std::string_view Code);
    static bool ImpairmentDisabilityBenefits(std::string_view TableCode);
    static bool ImpairmentBenefits(std::string_view Code);
    static bool ComprehensiveDisabilityBenefits(std::string_view Code);
    static bool IsTemporaryIncomeReplacer(std::string_view Code);
    static bool IsStudentFutureCover(std::string_view Code);
    static bool IsHIVBenefit(std::string_view Code);
    static bool PHBenefits(std::string_view Code);
    // True when the rider's sum assured is held to the rider sum-assured rules.
    static bool RiderSumAssuredException(std::string_view TableCode);
    // 10 years where HasDefaultBnfTerm holds, else 0.
    static std::int32_t GetDefaultBenefitTerm(std::string_view BnfType, std::string_view TableCode);

    static bool PolicyConforming(std::int32_t PackCode, std::string_view TaxStatus);
    // PolicyConforming and EmployerEmployeeRalationship are not used.
    static bool PHBenefitPolicyApplicantRule(std::string_view TaxStatus, std::string_view PolicyConforming,
                                             std::string_view EmployerEmployeeRalationship);
    // TableCode and GrowthType are not used.
    static bool IncreasingWaiverRules(std::string_view FundingOption, std::string_view TableCode,
                                      std::string_view RiderCode, std::string_view GrowthOption,
                                      std::string_view GrowthType);
    static bool HasExceptionAgeRules(std::string_view TableCode, std::string_view FundOpt,
                                     std::string_view GuaranteeOpt, double FundOptPerc);
    // MainSubLifeSeq is empty when the main benefit has no second life; PackCode is not used.
    static bool AncillaryBenefitSubLifeRule(std::string_view MainBnfTablecode, std::string_view MainBnfType,
                                            std::string_view RiderBnfType, std::string_view MainSubLifeSeq,
                                            std::int32_t PackCode);

    // Special-quote, term and age rules. The highest entry age of a special quote:
    // PMError "PM4008" and Expression "Override" when Age is within the limit, else the
    // limit in decimal. MaxAge and MaxBnfAge are not used.
    static void SQuoteMaxAge(std::int32_t Age, std::int32_t MaxExAge, std::int32_t MaxAge, std::int32_t MaxBnfAge,
                             std::int32_t MaxContrAge, std::string_view BnfType, std::string& PMError,
                             std::string& Expression);
    // Lengthen (Min) or shorten (Max) the current benefit's term to the expiry age of a
    // special quote; nothing for "HL". BnfRetireAge is not used.
    static void SQuoteMinBnfRetireAge(std::int32_t Age, std::int32_t MinExAge, std::int32_t BnfRetireAge,
                                      std::int32_t CoverTerm, std::string_view BnfType,
                                      TKDesignerQuoteDataEntity& DAOFQuote);
    static void SQuoteMaxBnfRetireAge(std::int32_t Age, std::int32_t MaxExAge, std::int32_t BnfRetireAge,
                                      std::int32_t CoverTerm, std::string_view BnfType,
                                      TKDesignerQuoteDataEntity& DAOFQuote);
    // A future-cover rider ("GT", "GV") kept between its expiry ages: warns (PM6024,
    // PM6023, through the dialog service) and corrects the current rider's term.
    static void RiderFCOTerm(std::int32_t BnfRetireAge, std::int32_t Age, std::int32_t MinExAge,
                             std::int32_t MaxExAge, std::int32_t CoverTerm, std::string_view TermType,
                             std::string_view Tablecode, std::string_view Descr, TKDesignerQuoteDataEntity& DAOFQuote);
    static std::int32_t RetireAgeSecondLAOnAncillary(std::string_view TermTempType, std::int32_t Age,
                                                     std::int32_t RetirementAge, std::int32_t Term);
    // The current rider's term is at least the product's minimum cover term.
    static bool CoverTermException(TKDesignerQuoteDataEntity& DAOFQuote);
    static std::string FundingOptionException(std::string_view TableCode, const TKDesignerQuoteDataEntity& DAOFQuote);
    // The student package's maximum entry age: MaxAge for more than one life, else 30.
    static std::int32_t StudentPackageAgeExceptionRule(std::int32_t NrOfLA, std::int32_t MaxAge);
    static bool StudentPackagePaymentException(std::int32_t PackageCode, double& MinPremium);
    static bool PaymentException(std::string_view LinkedToGroupIndicator, double& MinPremium);
    // Occupations whose income and education are fixed; Edu is not used.
    static bool ResetMonthlyIncomeAndEducationValue(bool SPQuote, std::int32_t Occ, std::int32_t Edu, double Income,
                                                    double& IncomeValue, std::int32_t& EducValue,
                                                    std::string& OverrideCode);
    // The index that adjusts an occupation class by the working-time shares; OccAdmin is
    // not used.
    static double SetUpOccClassAdjustmentIndex(double OccTravel, double OccAdmin, double OccSuperV, double OccLabour);
    static bool GrowthDefaults(std::string_view BenefitType, std::string_view TableCode, std::string_view FundOpt,
                               double FundPerc, std::string& GrowthType, std::string& GrowthOpt, double& GrowthPerc);
    static std::string AccessToCash(std::string_view Tablecode, std::string_view FundOpt, std::string_view PolicyConf,
                                    std::string_view Access, std::string_view GuarOpt, std::int32_t Age,
                                    std::int32_t MinEntAge, std::int32_t MaxExpAge);

    // The income benefits' maximum monthly insured amount from the life's income figures,
    // tax status, occupation and cover limits. Without an income-cover row for the code
    // and income the insurable share is 0 (logged).
    static double IncomeProtectorSumAssuredRule(std::string_view Code, double Income, std::int32_t Occ,
                                                std::int32_t PackCode, std::string_view FundOpt,
                                                std::string_view TaxStatus, double NetIncome, double GrossProfFees,
                                                double MonthlyTurnoverLessCosts, std::string_view SelfEmployed,
                                                std::string_view Section11Applies);
    // That maximum for DMIO, GMII, TIRP, GMIT, BUPP and BUPS; 0 for every other code.
    static double GetDefaultInsuredAmount(std::string_view Code, std::string_view FundOpt, std::int32_t Occ,
                                          std::int32_t PackCode, double Income, double InceptionDate,
                                          std::string_view TaxStatus, double NetIncome, double GrossProfFees,
                                          double MonthlyTurnoverLessCosts, std::string_view SelfEmployed,
                                          std::string_view Section11Applies);
    // False when the minimum cover over 0.75 exceeds the income; BnfAmount is not used.
    static bool AllowIncomeProtector(std::string_view FundingOption, std::string_view Tablecode, double Income,
                                     double BnfAmount, std::int32_t PackCode, std::int32_t Occ);
    // Income after the marginal tax rate, whole units with ties to even; without an
    // income-cover row the rate is 0 (logged), so the net income is the gross.
    static double GetNetIncome(std::string_view Code, double Income, std::int32_t Occ, std::int32_t PackCode,
                               std::string_view FundOpt, std::string_view TaxStatus);

    // The benefit-type text that replaces the product model's for a rider on a main
    // benefit, or empty when no rule applies; TypeDescrChanged "Y" when one applied,
    // else "N". An empty RTableCode takes the template form (TmpTableCode, BnfType).
    // "English" selects the English texts, any other language the Afrikaans ones. Of
    // the quote only the current benefit's whole-life income flag is read.
    static std::string BenefitTypeDescrChange(std::string_view MTableCode, std::string_view MTmpBnfType,
                                              std::string_view RTableCode, std::string_view TmpTableCode,
                                              std::string_view BnfType, std::string_view Language,
                                              std::string& TypeDescrChanged, const TKDesignerQuoteDataEntity& DAOFQuote);
    // The template form.
    static std::string BenefitTypeDescr(std::string_view MTableCode, std::string_view MTmpBnfType,
                                        std::string_view TmpTableCode, std::string_view BnfType,
                                        std::string_view Language, std::string& TypeDescrChanged,
                                        const TKDesignerQuoteDataEntity& DAOFQuote);
    // The rider-code form.
    static std::string BenefitTypeDescr(std::string_view MTableCode, std::string_view MTmpBnfType,
                                        std::string_view RTableCode, std::string_view Language,
                                        std::string& TypeDescrChanged, const TKDesignerQuoteDataEntity& DAOFQuote);

    // A rider's sum assured held to its main benefit's amount and the product's limits
    // (the cap: OccProfMax when not 0, else Max), written into the current rider. Cutting
    // an entered amount to the cap warns with "PM6004". SPQuote "Yes" is a special quote.
    static void RiderSumAssuredExcRules(std::string_view SPQuote, std::string_view RiderTableCode,
                                        TKDesignerQuoteDataEntity& DAOFQuote, double RiderSumAssured,
                                        double BnfSumAssured, double Min, double Max, double OccProfMax);
    // The same without the quote: no claim-event, family-protection or return-of-premium
    // rule; an income enhancer is held to half the main amount at the end of every path.
    static void RiderSumAssuredExcRules(std::string_view SPQuote, std::string_view RiderTableCode,
                                        bool BenefitInsuredAmountEntered, double& RiderSumAssured,
                                        double BnfSumAssured, double Min, double Max, double OccProfMax);
    // Value2 when Value1 is greater, else Value1.
    static double GetMinValue(double Value1, double Value2);
};

}  // namespace vx
