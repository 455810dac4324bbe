/*
 * Copies the current benefit, rider and life rows of the quote into the engine's input records.
 * The main element is loaded first, because the rider load takes its funding, growth, guarantee,
 * tax and package values from the finished main record. Within a load the order matters where one
 * field is worked out from another of the same record. Values the quote does not hold come from
 * the hooks, each tested before it is called. The loads read whichever rows the quote stands on,
 * so the caller positions it beforehand.
 */
#include "quotemodel/engineload.h"

#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

bool IsCodeAmong(const std::string& code, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes)
        if (code == c) return true;
    return false;
}

// A life number held as text; empty gives none (0). A non-numeric text raises.
std::int32_t LifeNumber(const std::string& text) {
    // Trimmed before the empty test, so a cell of blanks counts as no life instead of raising in
    // StrToInt.
    const std::string t = Trim(text);
    return t.empty() ? 0 : StrToInt(t);
}

// Without a LoadingFactor hook the factor is 0, which makes the whole loading 0 whatever the three
// amounts are.
double FixedLoadingOf(const TEngineLoadHooks& hooks, double occupation, double avocation, double medical,
                      const std::string& tableCode, const std::string& fundingOption, int packageCode) {
    const double factor = hooks.LoadingFactor ? hooks.LoadingFactor(tableCode, fundingOption, packageCode) : 0.0;
    return CombinedFixedLoading(occupation, avocation, medical, factor);
}

}  // namespace

double CombinedFixedLoading(double occupation, double avocation, double medical, double factor) {
    return RoundToDecimals(occupation * factor * 12 / 10000, 5) + RoundToDecimals(avocation * factor * 12 / 10000, 5) +
           RoundToDecimals(medical * factor * 12 / 10000, 5);
}

// Rounds once, after adding, unlike the fixed loading. Percentages of 50, 25 and 100 give 1.75.
// The three are simply added, so a caller that passes them in another order gets the same loading.
double CombinedPercentageLoading(double avocation, double occupation, double medical) {
    return RoundToDecimals(medical / 100 + avocation / 100 + occupation / 100, 5);
}

bool IsFuneralBenefitType(const std::string& benefitType) { return IsCodeAmong(benefitType, {"FB", "FC", "FE"}); }

// The funeral test has to come first: "LONG" with type "FC" gives "S", not "L". An empty or
// unlisted option ends at "N".
std::string EngineGuaranteeCode(const std::string& guaranteeOption, const std::string& benefitType) {
    if (IsFuneralBenefitType(benefitType)) return "S";
    if (guaranteeOption == "LONG") return "L";
    if (guaranteeOption == "SHRT") return "S";
    if (guaranteeOption == "CAPP") return "C";
    return "N";
}

TBenefit LoadMainBenefit(const TKDesignerQuoteDataEntity& q, const TEngineLoadHooks& hooks) {
    TBenefit b;
    b.TableCode = q.BenefitDescription();
    b.BnfType = q.BenefitTermType();
    b.BnfLevel = 1;
    b.CoverTerm = q.BenefitTerm();
    b.PremiumTerm = q.BenefitTerm();
    b.PremiumFrequency = q.LmrQuoteFrequency();
    b.FundingOption = q.BenefitFundingOption();
    b.PackageCode = q.PackageCode();
    b.UnderwrintingOption = q.BenefitUnderwritingOption();
    // Riders copy this flag from the main element, so it stays set for a rider whose own
    // underwriting option is replaced by "P".
    b.IsCorvaneInteractive = b.UnderwrintingOption == "A";
    b.InteractiveDiscount = 0;
    b.PercentageLoadings = CombinedPercentageLoading(q.BenefitAvocationLoadingPercentage(),
                                                     q.BenefitOccupationLoadingPercentage(),
                                                     q.BenefitMedicalLoadingPercentage());
    // Reads TableCode, FundingOption and PackageCode from the record, so those must be assigned
    // above this step.
    b.FixedLoadings = FixedLoadingOf(hooks, q.BenefitOccupationLoading(), q.BenefitAvocationLoading(),
                                     q.BenefitMedicalLoading(), b.TableCode, b.FundingOption, b.PackageCode);
    b.PercentageLoadings2 = CombinedPercentageLoading(q.BenefitSubAvocationLoadingPercentage(),
                                                      q.BenefitSubOccupationLoadingPercentage(),
                                                      q.BenefitSubMedicalLoadingPercentage());
    b.FixedLoadings2 = FixedLoadingOf(hooks, q.BenefitSubOccupationLoading(), q.BenefitSubAvocationLoading(),
                                      q.BenefitSubMedicalLoading(), b.TableCode, b.FundingOption, b.PackageCode);
    b.DRF = 0;
    b.PaymentDate = q.BenefitPaymentDate();
    b.PHIWaitingPeriod = q.BenefitWaitingPeriod();
    b.IDLife1 = LifeNumber(q.BenefitLifeAssuredSeqNo());
    b.IDLife2 = LifeNumber(q.BenefitSubLifeAssuredSeqNo());
    // Has to follow the assignment of IDLife2, which it overwrites: a funeral benefit carries -1
    // even when the row names a second life.
    if (IsFuneralBenefitType(b.BnfType)) b.IDLife2 = -1;
    b.RateDate = q.InceptionDate();
    b.InceptionDate = q.InceptionDate();
    b.Portfolio = q.BenefitPortfolio();
    b.SteppedTerm = q.BenefitStepTerm();
    b.CashValueIndicator = q.BenefitAccessToCash() == "Yes" ? "Y" : "N";
    b.GrowthCode = q.BenefitGrowthType();
    // Needs GrowthCode from the line above. The rate stays a percentage, not a fraction, and is 0
    // for every code but "DFIX".
    b.PHIEscalationRate = b.GrowthCode == "DFIX" ? static_cast<float>(q.BenefitGrowthPercentage()) : 0.0f;
    b.GrowthRate = q.BenefitGrowthPercentage();
    // Example: "PFIX" with "STLS", growth 10 and funding option percentage 4 gives a GrowthRate of
    // 6. PostClaimGrowth is read afresh from the quote further down and stays 10.
    if (b.GrowthCode == "PFIX" && IsCodeAmong(b.FundingOption, {"STCG", "STLS", "AGLS"}))
        b.GrowthRate -= q.BenefitFundingOptionPercentage();
    b.CompGrowthPerc = q.BenefitFundingOptionPercentage() / 100;
    b.PaymentTerm = q.BenefitPaymentTerm();
    b.SumAssured = q.BenefitInsuredAmount();
    // An insured amount of 1000 with a payment term of 24 becomes 24000. The test for a term above
    // 0 keeps a missing term from turning the sum assured into 0.
    if (b.TableCode == "WDIB" && b.PaymentTerm > 0) b.SumAssured *= b.PaymentTerm;
    b.GuaranteedOption = EngineGuaranteeCode(q.BenefitGuaranteeOption(), b.BnfType);
    b.PercOfMaxCom = q.BenefitCommissionMaximum() / 100;
    b.ComUF = q.BenefitCommissionUpfront() / 100;
    // The part of the commission not paid upfront: 75 upfront leaves 25 here, before the division
    // by 100.
    b.ComAsWhen = (100 - q.BenefitCommissionUpfront()) / 100;
    b.PostClaimGrowth = q.BenefitGrowthPercentage();
    b.TaxSts = q.TaxStatus();
    b.TotBnfPrm = IsSUGroupBenefitType(b.TableCode) || IsUAGroupBenefitType(b.TableCode) ? q.BenefitTotalPremium()
                                                                                          : q.BenefitMonthlyPremium();
    b.TotBnfLoadingPremium = q.BenefitMonthlyPremium() + q.BenefitLoadingPremium();
    b.ProfitOver = q.BenefitProfitMargin() / 100;
    b.UnderwritingOver = q.BenefitUnderwritingPercentage() / 100;
    // "X" stays for every table code but "RFTS". There a missing hook counts as not transferring
    // and gives "V".
    b.ComVolIndicator = "X";
    if (b.TableCode == "RFTS") {
        const bool transferring = hooks.MoneyFromTransferringFund && hooks.MoneyFromTransferringFund(q);
        b.ComVolIndicator = transferring ? "C" : "V";
        b.MoneySource = q.BenefitMoneySource();
    }
    // Called near the end because the hook receives the record itself and sees just the fields
    // filled so far.
    b.PricingTerm = b.BnfType == "EP" && hooks.PricingTerm ? hooks.PricingTerm(b) : 0;
    b.BenefitIndex = 0;
    return b;
}

// Expects main to be the record LoadMainBenefit made for the same benefit. Fields that are not
// assigned here, such as IDLife2 and FixedLoadings2, keep the values a new TBenefit starts with.
TBenefit LoadRiderBenefit(const TKDesignerQuoteDataEntity& q, const TBenefit& main, int bnfLevel,
                          const TEngineLoadHooks& hooks) {
    TBenefit r;
    r.IDLife1 = LifeNumber(q.RiderSubLifeAssuredSeqNo());
    // A rider without a sub life falls back to the life number on its own row. If that column is
    // absent or the table has no rows, the life stays 0.
    if (r.IDLife1 == 0) {
        const TDataSet& riders = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        if (const int i = riders.FieldIndex("life_assured_seq_no"); i >= 0 && !riders.IsEmpty())
            r.IDLife1 = LifeNumber(riders.Fields(i).AsString());
    }
    r.CoverTerm = q.RiderTerm();
    r.PremiumTerm = q.RiderTerm();
    r.BnfType = q.RiderTermType();
    r.TableCode = q.RiderBenefitDescription();
    r.IsCorvaneInteractive = main.IsCorvaneInteractive;
    r.BenefitIndex = LifeNumber(q.RiderBenefitSeqNo());
    r.SumAssured = q.RiderInsuredAmount();
    r.BnfLevel = bnfLevel;
    r.FundingOption = main.FundingOption;
    r.SteppedTerm = main.SteppedTerm;
    r.GrowthCode = main.GrowthCode;
    r.TaxSts = main.TaxSts;
    r.GrowthRate = main.GrowthRate;
    r.CompGrowthPerc = main.CompGrowthPerc;
    r.GuaranteedOption = main.GuaranteedOption;
    r.CashValueIndicator = main.CashValueIndicator;
    r.InceptionDate = main.InceptionDate;
    r.PackageCode = main.PackageCode;
    r.PHIEscalationRate = main.GrowthCode == "DFIX" ? main.PHIEscalationRate : 0.0f;
    r.UnderwrintingOption = IsCodeAmong(r.TableCode, {"OW", "OT", "ROPW", "ROPT"}) ? "P" : main.UnderwrintingOption;
    r.PercentageLoadings = CombinedPercentageLoading(q.RiderOccupationLoadingPercentage(),
                                                     q.RiderAvocationLoadingPercentage(),
                                                     q.RiderMedicalLoadingPercentage());
    // The factor is looked up with the rider's own table code but the main element's funding
    // option and package code.
    r.FixedLoadings = FixedLoadingOf(hooks, q.RiderOccupationLoading(), q.RiderAvocationLoading(),
                                     q.RiderMedicalLoading(), r.TableCode, main.FundingOption, main.PackageCode);
    r.TotBnfPrm = q.RiderMonthlyPremium();
    r.TotBnfLoadingPremium = q.RiderMonthlyPremium() + q.RiderLoadingPremium();
    r.TotDiscPrm = 0;
    r.ProfitOver = q.RiderProfitMargin() / 100;
    r.UnderwritingOver = q.RiderUnderwritingPercentage() / 100;
    r.RateDate = q.InceptionDate();
    r.PolFee = 0;
    // The first group waits as long as the main element, the second has a waiting period of its
    // own; for other codes the field is left untouched.
    if (IsCodeAmong(r.TableCode, {"PDIO", "GAII", "GSDI", "GSDT", "GSBP", "GSBS"}))
        r.PHIWaitingPeriod = main.PHIWaitingPeriod;
    else if (IsCodeAmong(r.TableCode, {"IBIP", "IBTP", "IBBP", "IBBS"}))
        r.PHIWaitingPeriod = q.RiderWaitingPeriod();
    r.PaymentTerm = IsCodeAmong(r.TableCode, {"IBIP", "IBTP", "IBBP", "IBBS"}) ? q.RiderBenefitPaymentTerm() : main.PaymentTerm;
    return r;
}

TLifeAssured LoadLifeAssured(const TKDesignerQuoteDataEntity& q, const TEngineLoadHooks& hooks) {
    TLifeAssured l;
    l.ID = LifeNumber(q.LifeAssuredSeqNo());
    l.ANB = q.LifeAssuredAgeNextBirthday();
    l.Gender = q.LifeAssuredGender();
    if (hooks.SmokerCode) l.SmokerStatus = hooks.SmokerCode(q.LifeAssuredUsedTobacco());
    l.OccupationClass = q.LifeAssuredOccupationClass();
    l.ImpairmentOccupationClass = q.LifeAssuredImpairmentClass();
    l.EducationLevel = q.LifeAssuredEducation();
    l.Height = q.LifeAssuredHeight();
    l.Weight = q.LifeAssuredWeight();
    // When either measurement is missing the hook is not called and BMI keeps its starting value.
    // The hook takes the weight first, then the height.
    if (l.Height > 0 && l.Weight > 0 && hooks.BodyMassIndex) l.BMI = hooks.BodyMassIndex(l.Weight, l.Height);
    l.MaritalStatus = q.LifeAssuredMaritalStatus();
    l.Income = q.LifeAssuredIncome();
    // One income other than 0 is enough: income 0 with other income 500 still asks for the ratio.
    if ((q.LifeAssuredIncome() != 0 || q.LifeAssuredOtherIncome() != 0) && hooks.IncomeRatio)
        l.IncomeIndex = hooks.IncomeRatio(q);
    l.OvalisStatus = q.LifeAssuredOvalisStatus();
    l.OvalisMembership = q.LifeAssuredOvalisMembership();
    l.Occupation = q.LifeAssuredOccupation();
    l.IsInteractiveDiscount = false;
    l.FitnessLevel = q.LifeAssuredFitnessLevel();
    l.GymVisits = q.LifeAssuredGymVisits();
    l.AverageStepsTaken = q.LifeAssuredAverageStepsTaken();
    l.EventParticipation = q.LifeAssuredEventParticipation();
    l.KSTIDriver = q.LifeAssuredKSTIDriver();
    l.Movemint = q.LifeAssuredMovemint();
    return l;
}

}  // namespace vx
