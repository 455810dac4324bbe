#pragma once
// The calculation service of the engine. Its caller makes one for a calculation (or
// keeps one for a proposal summary table); the operations here work on the quote's
// current rows rather than on the engine arrays, and most need no instance.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crr.h"
#include "engine/investmentcharges.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TAnyDBTable;
namespace engine {
struct TForwardPricingSteps;
struct TPricingRuns;
struct TIllustrationSteps;
struct TOtherPricingSteps;
}

// A cover term that would be shorter than a year: refused before any pricing.
class ECoverTermRefused : public Exception {
public:
    using Exception::Exception;
};

// The sums at risk of one life.
struct TSumAtRisk {
    std::int32_t LifeID = 0;
    double Mortality = 0;
    double Disability = 0;
    double Dread = 0;
    double Income = 0;
    double Combined = 0;
};

// The income benefits of the current life (the last benefit of a code wins).
struct TIncomeBenefitDetails {
    std::int32_t DMIOWaitingPeriod = 0, TIRPWaitingPeriod = 0, BUPPWaitingPeriod = 0, BUPSWaitingPeriod = 0;
    std::int32_t TIRPPaymentTerm = 0, BUPPPaymentTerm = 0, BUPSPaymentTerm = 0;
    double DMIOAmount = 0, TIRPAmount = 0, BUPPAmount = 0, BUPSAmount = 0;
    bool HasDMIOAndTIRP = false, HasGMIIAndGMIT = false;
    double GMIIAmount = 0, GMITAmount = 0;
    bool HasGMITAndDMIO = false, HasTIRPAndGMII = false, HasDMIOAndBUPP = false, HasDMIOAndBUPS = false;
};

// What the specific interactive discount asks beyond the quote's columns; an empty
// member takes the program's own answer (the quote's life predicate, the product
// model's commuted risk rates). Tests put their own in place.
struct TInteractiveDiscountSeams {
    std::function<bool(TKDesignerQuoteDataEntity&)> LifeTakesPart;
    std::function<void(const engine::TCRRRequest&, TBenefitArray&, const TLifeAssuredArray&)> CommutedRiskRates;
};

class TPMValuesDSNImpl {
public:
    // The owner is kept and not used by these operations.
    explicit TPMValuesDSNImpl(const void* Owner = nullptr) : owner_(Owner) {}

    // The projection duration and cover term of a special quote; both 0 until set.
    void GetSpecialQuoteProjections(std::int32_t ADuration, std::int32_t ACoverTerm) {
        FSpecialQuoteDuration = ADuration;
        FSpecialQuoteCoverTerm = ACoverTerm;
    }
    std::int32_t SpecialQuoteDuration() const { return FSpecialQuoteDuration; }
    std::int32_t SpecialQuoteCoverTerm() const { return FSpecialQuoteCoverTerm; }

    // The retirement age the current benefit's term type implies, written to
    // BenefitRetirementAge.
    static void CalcRetirementAge(TKDesignerQuoteDataEntity& DAOFQuote);
    // The loading premium of the current benefit and its riders, not rounded; the rider
    // table is left at its end.
    static double CalcTotalBenefitLoading(TKDesignerQuoteDataEntity& DAOFQuote);
    // A loading on the benefit or on a rider of the benefit's own life (a waiver on
    // another life does not count) bars the specific interactive discount.
    bool HasBenefitLoadingForSepcificInteractiveDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // Weight / Height squared; 0 for a height of 0.
    static double CalcBMI(double Weight, double Height);

    // Age next birthday of the current life at the inception date, written to
    // LifeAssuredAgeNextBirthday.
    static double CalcLifeAssuredAge(TKDesignerQuoteDataEntity& DAOFQuote);
    static double CalcTotalIncome(TKDesignerQuoteDataEntity& DAOFQuote);
    // 0 to 100 (no lower bound); 100 for a professional. SpouseIncome is not used.
    double CalcIncomeIndex(double LifeIncome, double SpouseIncome, std::int32_t ANB, std::int32_t EducationLevel,
                           bool Professional) const;
    double CalcNewIncomeIndex(double Income1, double Income2, std::int32_t ANB1, std::int32_t ANB2,
                              std::int32_t Education1, std::int32_t Education2, bool professional1,
                              bool professional2) const;
    // The income index of the current life and its spouse, a whole number.
    double CalcLAIncomeRatio(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // The premiums of every benefit but the retirement annuities; the recurring ones go
    // to PortfolioPremium. The current rows are put back.
    double CalcMonthlyPremium(TKDesignerQuoteDataEntity& DAOFQuote) const;
    double CalcContractualPremium(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // The policy fee: the value-add fee "PFEE" of the last benefit visited (raised, never
    // lowered, by the yearly factor for annual payment), written to PolicyFee. Returns 0.
    static double CalcPolicyFee(TKDesignerQuoteDataEntity& DAOFQuote);
    // No benefit grants spare cover: always 0.
    double CalcSpareCoverAmount(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // The insured amount of the current benefit's rider HAWF for "SAWF" or HATF for
    // "SATF"; 0 when there is none. The rider row is put back.
    double SetSpecifiedClaimEventEnhacerBenefitAmount(TKDesignerQuoteDataEntity& DAOFQuote,
                                                      std::string_view ABenefitCode) const;
    // "A" when any benefit has underwriting option A, else the option of the last benefit
    // visited, or a single blank without benefits. The current rows are put back.
    static std::string GetUnderwritingFeeOption(TKDesignerQuoteDataEntity& DAOFQuote);

    // The cover term of the current benefit and its riders from the term type, the
    // lives' ages and the riders' maximum expiry ages. A term below 1 year raises
    // ECoverTermRefused (nothing written for that benefit or rider then); the current
    // rows are put back on every way out.
    static void CalcCoverTerm(TKDesignerQuoteDataEntity& DAOFQuote);
    // The product's minimum cover term; CountryCode is not used.
    static std::int32_t MinimumCoverTerm(std::string_view TableCode, std::string_view FundingOption,
                                         std::string_view Gender, std::string_view CountryCode,
                                         std::int32_t PackageCode);
    // The sums at risk of every life by risk group and the amount to underwrite.
    static void CalcSumAtRiskAmounts(TKDesignerQuoteDataEntity& DAOFQuote);
    // The sum at risk of one benefit and its risk group ("IsDeathBenefit", "IsDisability",
    // "IsDreadBenefit", "IsIncomeBenefit" or empty); Life2Risk for the second life of a
    // joint benefit.
    static double GetLifeRiskSumAssured(std::string& BenefitGroupType, TKDesignerQuoteDataEntity& DAOFQuote,
                                        std::string_view BenefitType, std::string_view BenefitTableCode,
                                        double SumAssured, std::int32_t CoverTerm, std::string_view GrowthOption,
                                        double& Life2Risk);
    // Higher of the largest risk plus half the others, and the income sum at risk.
    static double CalcUnderwritingAmount(const TSumAtRisk& Risk);
    static TIncomeBenefitDetails GetIncomeBenefitDetails(TKDesignerQuoteDataEntity& DAOFQuote);
    // The income cover of the current life counted twice by overlapping income benefits.
    static double CalcIncomeBenefitOverlap(TKDesignerQuoteDataEntity& DAOFQuote);
    static TDateTime CalcLifeAssuredOtherMaturityDate(TKDesignerQuoteDataEntity& DAOFQuote);
    // The main applicant's other maturity date; now when there is none. A failure shows
    // the application message "Maturity date error" and keeps that answer.
    TDateTime GetLifeAssuredOtherMaturityDate(TKDesignerQuoteDataEntity& DAOFQuote) const;
    double CalcCostStructure(TKDesignerQuoteDataEntity& DAOFQuote) const;

    // The quote totals, run by the quote service after every benefit is priced, in
    // this order: CalcValueAddFee, the policy fee and contractual premium,
    // CalcTotalContractualPremium, then the discount totals. Every walk puts the
    // current rows back, also when it fails.
    //
    // The value-add fee "AFEE" of the last benefit visited (raised, never lowered, by
    // the yearly factor for annual payment), written to ValueAdds. Returns 0.
    static double CalcValueAddFee(TKDesignerQuoteDataEntity& DAOFQuote);
    // TotalMonthlyPremium := PolicyFee + monthly premium + ValueAdds + PortfolioPremium
    // (rewritten on the way); returns it.
    double CalcTotalContractualPremium(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // Each sums one benefit column over every benefit of every life, unrounded.
    void CalcTotalSpecialOfferDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const;
    void CalcTotalActiveDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const;
    void CalcTotalProductGuaranteeDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const;
    void CalcTotalKSTIGuaranteedDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const;
    void CalcTotalAverageDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // Recomputes every benefit's specific interactive discount first.
    void CalcTotalSpecificInteractiveDiscount(TKDesignerQuoteDataEntity& DAOFQuote,
                                              const TInteractiveDiscountSeams& Seams = {}) const;
    // TotalGuaranteedDiscount (non-medical interactive, special-offer, premium and
    // product-guarantee discounts) and TotalFitnessDiscount.
    void CalcTotalDiscountOverAllBenefits(TKDesignerQuoteDataEntity& DAOFQuote) const;

    // The specific interactive discount of every benefit of every life, each life with
    // a fresh life array. The current rows are put back.
    void CalcSpecificInteractiveDiscountPremiums(TKDesignerQuoteDataEntity& DAOFQuote,
                                                 const TInteractiveDiscountSeams& Seams = {}) const;
    // The discount of the current benefit for life LifeIdx of LifeAssuredArray, whose
    // DRF fields keep the reduction factors found. The discount is worked out and
    // traced while the life takes part, and BenefitSpecificInteractiveDiscount always
    // ends 0; a taking-part life also gets BenefitAverageDiscount cleared. A LifeIdx
    // outside the array raises EArgumentOutOfRangeException.
    void CalcSpecificInteractiveDiscount(TKDesignerQuoteDataEntity& DAOFQuote, std::int32_t Frequency,
                                         TLifeAssuredArray& LifeAssuredArray, std::int32_t LifeIdx,
                                         const TInteractiveDiscountSeams& Seams = {}) const;

    // The longevity enhancer payments the proposal shows, as the country's currency
    // symbol and a whole amount in the program's number format (longevitytexts.cpp).
    // The cover grows yearly by the current benefit's growth for growth options "COV" and
    // "NON" (cover growth) or "PRE" (premium growth, at 60 % of its rate); any other
    // growth option shows 0. The critical-illness payment is the cover grown to age 80
    // times the product model's "LCPP" factor; the disability or income-protector payment
    // the cover grown to the expiry age, times "LDPP" or "LICF" when the benefit has a
    // longevity disability or income-protector rider.
    static std::string CalcLongevityCriticalIllnessEnhancer(TKDesignerQuoteDataEntity& DAOFQuote, double ABenCover,
                                                            std::int32_t AANB, std::string_view AGrowthOption);
    static std::string CalcLongevityDisabillityOrIPEnhancer(TKDesignerQuoteDataEntity& DAOFQuote, double ABenCover,
                                                            std::int32_t AANB, std::int32_t AExpAge,
                                                            std::string_view AGrowthOption);

    // Prepares Benefits (element 0 empty, 1 the main benefit) for its year-by-year
    // projection and runs it. Request "NBGTERMBUP" answers GauranteeTerm (-1 when none
    // is found), "NBFDPRJBUP" and "INVNBPJBUP" fill IllustrativeValues rows 1..term and
    // MatValue and ROPValue. PrevDate is not read; the LOA rates are never written.
    void CalcFundBuildup(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Request,
                         const std::string& BrokerCode, TDateTime CalcDate, TDateTime PrevDate, double PercOfMaxCom,
                         double ComUf, std::int32_t Freq, TBenefitArray& Benefits, TLifeAssuredArray LifeAssureds,
                         double& LowLOARate, double& HighLOARate, std::vector<TIllustrativeValues>& IllustrativeValues,
                         std::int32_t& GauranteeTerm, double& MatValue, double& ROPValue, bool SpecialQuote,
                         const engine::TLumoraUserDetails& LumoraUserDetails) const;

    // Prices the current benefit in reverse: the insured amounts of the benefit and its
    // riders solved from the premium in BenefitTotalPremium (its cover term set first),
    // with its premiums, commission, guarantee and investment figures, discounts and
    // qx rows written as forward pricing writes them. Returns 0. A failure (above all
    // the refusal "PM0156" of a premium that cannot be met) leaves the quote as it was
    // and passes on. Runs: the pricing runs to make; null, the product model's.
    double CalcSumAssured(TKDesignerQuoteDataEntity& DAOFQuote, const engine::TPricingRuns* Runs = nullptr);
    // Forward pricing of the current benefit from its insured amounts: the premiums and
    // loading premiums, commission, guarantee and investment figures, underwriting
    // option, discounts and qx rows of the benefit and its riders; a funeral benefit
    // ("WDFB") then reprices its linked members, each with its qx rows removed first.
    // Returns the current benefit's total office premium. A failure leaves the quote as
    // it was before the call (rows and current rows) and passes the exception on.
    // Steps replaces the pricing runs and build-ups (tests); null takes the real ones.
    double CalcForwardPremium(TKDesignerQuoteDataEntity& DAOFQuote,
                              const engine::TForwardPricingSteps* Steps = nullptr) const;
    // The forward road of the current benefit alone, with the same guarantees.
    double CalcBrutoBenefitPremium(TKDesignerQuoteDataEntity& DAOFQuote,
                                   const engine::TForwardPricingSteps* Steps = nullptr) const;
    // The illustration of the quote's benefits into MListDAO and, for a long quote, the
    // retirement-booster table into BoosterDAO (rows appended to the caller's columns);
    // reprices each illustrated benefit from its stored qx rows and writes its exit-fee
    // term, yields and return of premium back. ColNumber is the last booster column
    // written, left alone without booster rows. Steps replaces the pricing, projection
    // and booster facts (tests); nullptr takes the engine's own.
    void CalcIllustrativeValues(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& MListDAO, TAnyDBTable& BoosterDAO,
                                bool LongQuote, std::int32_t& ColNumber,
                                const engine::TIllustrationSteps* Steps = nullptr) const;
    // Whether any benefit of the quote qualifies for the retirement booster; the quote
    // stays on that benefit, else goes back to its first life role.
    static bool QualifyforBooster(TKDesignerQuoteDataEntity& DAOFQuote);
    // The two maximum gross rates of the tariff.
    static void GetMXGRValues(double& MxgrLow, double& MxgrHigh);
    // Caps the gross rates at their maxima; the rows of the recurring retirement annuity
    // and the investment in ivTable follow the capped real rate. A zero inflation leaves
    // the rows as they are (logged), since no factor follows from it.
    static void CheckGrossRateRIR(double& GrossRateL, double& GrossRateH, double& InflationLow, double& InflationHigh,
                                  double& GrossRateBoosterL, double& GrossRateBoosterH, TAnyDBTable& ivTable);
    // The same with the maxima given.
    static void CheckGrossRateRIR(double MxgrLow, double MxgrHigh, double& GrossRateL, double& GrossRateH,
                                  double& InflationLow, double& InflationHigh, double& GrossRateBoosterL,
                                  double& GrossRateBoosterH, TAnyDBTable& ivTable);
    // Rounds the rate and cash columns of every row to a multiple of 10^DecimalPlaces;
    // a value that rounds to 0 is cleared.
    static void RoundIllustrativeValues(std::int32_t DecimalPlaces, TAnyDBTable& ivTable);

    // The premium of the current benefit under each of its funding options, one row per
    // option appended to MListDAO (columns TABLECODE, FUNDOPT, FUNDDESCR, FUNDPERC and
    // PREMIUM): the current option first with its stored premium, the others priced at
    // new-business rates; no row when the benefit has a single option. A failure leaves
    // no row behind; the current rows are put back. Steps: the pricing runs and the
    // options' source (null: the product model's).
    void CalcPremiumsForOtherFundingOptions(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language,
                                            TAnyDBTable& MListDAO,
                                            const engine::TOtherPricingSteps* Steps = nullptr) const;
    // Every benefit of every life whose total premium is 0 priced in reverse against
    // what the quote's total monthly premium leaves after the other benefits, the policy
    // fee and the value adds, and written back with its riders as the reverse road
    // writes them. A failure leaves every benefit as it was; the current rows are put
    // back. Steps: the pricing runs and build-ups (null: the product model's).
    void ReverseCalcSummaryPremiums(TKDesignerQuoteDataEntity& DAOFQuote,
                                    const engine::TOtherPricingSteps* Steps = nullptr) const;
    // LifeAssuredRetirementAge := LifeAssuredAgeNextBirthday + BenefitTerm.
    static void CalcPHIRetirementAge(TKDesignerQuoteDataEntity& DAOFQuote);
    // No split is made: always 0.
    static double CalcBenefitPremiumSplit(TKDesignerQuoteDataEntity& DAOFQuote);
    // Builds a fixed one-life, two-element array and drops it.
    static void CalcTest();

private:
    const void* owner_;
    std::int32_t FSpecialQuoteDuration = 0;
    std::int32_t FSpecialQuoteCoverTerm = 0;
};

}  // namespace vx
