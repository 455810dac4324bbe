// Special-quote, term and age rules of the exception rules.
#include <algorithm>
#include <string>

#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

// PMError is "PM4008" whatever the outcome, so a caller has to look at Expression: "Override" when
// the age is within the limit, otherwise the limit as text.
void TPMExceptionRulesDSN::SQuoteMaxAge(std::int32_t Age, std::int32_t MaxExAge, std::int32_t, std::int32_t,
                                        std::int32_t MaxContrAge, std::string_view BnfType, std::string& PMError,
                                        std::string& Expression) {
    PMError.clear();
    Expression.clear();
    // With "HL" and a MaxContrAge of 75 the limit is 55: age 55 gives "Override", age 56 gives
    // "55". Other types stop one year before MaxExAge, so 65 gives 64.
    const std::int32_t limit = BnfType == "HL" ? MaxContrAge - 20 : MaxExAge - 1;
    PMError = "PM4008";
    Expression = Age <= limit ? "Override" : std::to_string(limit);
}

// Lengthens a term that would end before MinExAge. Age 40 with MinExAge 55 needs 15 years, so a
// term of 10 is rewritten to 15 and a term of 20 stays.
void TPMExceptionRulesDSN::SQuoteMinBnfRetireAge(std::int32_t Age, std::int32_t MinExAge, std::int32_t,
                                                 std::int32_t CoverTerm, std::string_view BnfType,
                                                 TKDesignerQuoteDataEntity& DAOFQuote) {
    if (BnfType == "HL") return;
    const std::int32_t needed = MinExAge - Age;
    // The second half keeps a zero or negative term from being written once the life has reached
    // MinExAge.
    if (CoverTerm < needed && needed >= 1)
        definitions::WriteColumn(DAOFQuote, TQuoteTable::Benefits, "benefit_term", TValue(needed));
}

// The mirror of the minimum rule: age 50 with MaxExAge 65 allows 15 years, so a term of 20 is cut
// to 15. At or past MaxExAge nothing is written and the term stays as it was.
void TPMExceptionRulesDSN::SQuoteMaxBnfRetireAge(std::int32_t Age, std::int32_t MaxExAge, std::int32_t,
                                                 std::int32_t CoverTerm, std::string_view BnfType,
                                                 TKDesignerQuoteDataEntity& DAOFQuote) {
    if (BnfType == "HL") return;
    const std::int32_t allowed = MaxExAge - Age;
    if (CoverTerm > allowed && allowed >= 1)
        definitions::WriteColumn(DAOFQuote, TQuoteTable::Benefits, "benefit_term", TValue(allowed));
}

// Applies to the term types "GT" and "GV". It writes to the rider row, not the benefit row, and
// warns the user before each change.
void TPMExceptionRulesDSN::RiderFCOTerm(std::int32_t BnfRetireAge, std::int32_t Age, std::int32_t MinExAge,
                                        std::int32_t MaxExAge, std::int32_t CoverTerm, std::string_view TermType,
                                        std::string_view Tablecode, std::string_view Descr,
                                        TKDesignerQuoteDataEntity& DAOFQuote) {
    if (TermType != "GT" && TermType != "GV") return;
    // Builds the single message argument, such as "55 - Descr(Tablecode)" with both texts filled
    // in.
    auto parameter = [&](std::int32_t limit) {
        return std::to_string(limit) + " - " + std::string(Descr) + "(" + std::string(Tablecode) + ")";
    };
    // The retirement age and the term must both fall short. At age 40 with MinExAge 55, a
    // retirement age of 50 and a term of 10 lead to a new term of 15.
    if (BnfRetireAge < MinExAge && CoverTerm < MinExAge - Age) {
        DERoziMessageDlgFormatFromCode("PM6024", {parameter(MinExAge)}, TMsgDlgType::mtWarning);
        definitions::WriteColumn(DAOFQuote, TQuoteTable::RiderBenefits, "benefit_term", TValue(MinExAge - Age));
    }
    // CoverTerm is still the value passed in, not the one written above. As long as MinExAge does
    // not exceed MaxExAge, one retirement age cannot satisfy both blocks.
    if (BnfRetireAge > MaxExAge && CoverTerm > MaxExAge - Age) {
        DERoziMessageDlgFormatFromCode("PM6023", {parameter(MaxExAge)}, TMsgDlgType::mtWarning);
        definitions::WriteColumn(DAOFQuote, TQuoteTable::RiderBenefits, "benefit_term", TValue(MaxExAge - Age));
    }
}

std::int32_t TPMExceptionRulesDSN::RetireAgeSecondLAOnAncillary(std::string_view TermTempType, std::int32_t Age,
                                                                std::int32_t RetirementAge, std::int32_t Term) {
    if (TermTempType == "FT") return 70;
    if (TermTempType == "TF") return 65;
    // The term is 90 less the age, held between 10 and 40 years: age 30 gives 70, age 60 gives 90
    // and age 85 gives 95.
    if (TermTempType == "HL") return Age + std::max(10, std::min(40, 90 - Age));
    if (TermTempType == "TR") return Age + Term;
    return RetirementAge;
}

// True means that the rider's term is long enough; a term equal to the minimum passes.
bool TPMExceptionRulesDSN::CoverTermException(TKDesignerQuoteDataEntity& DAOFQuote) {
    // The engine's minimum cover term is this lookup (its country argument is not used);
    // asked here directly, since the engine builds on these rules.
    const std::int32_t minimum = TPMDatabaseLookups::LookupMinimumCoverTerm(
        DAOFQuote.RiderBenefitDescription(), DAOFQuote.BenefitFundingOption(), DAOFQuote.LifeAssuredGender(),
        DAOFQuote.PackageCode());
    return DAOFQuote.RiderTerm() >= minimum;
}

// A second-death benefit is treated as "STLV" whatever the quote says; other codes take the main
// benefit's funding option.
std::string TPMExceptionRulesDSN::FundingOptionException(std::string_view TableCode,
                                                         const TKDesignerQuoteDataEntity& DAOFQuote) {
    return IsSecondDeathBenefit(TableCode) ? "STLV" : DAOFQuote.BenefitFundingOption();
}

// MaxAge counts only with more than one life; otherwise the limit is 30, even if MaxAge is lower.
std::int32_t TPMExceptionRulesDSN::StudentPackageAgeExceptionRule(std::int32_t NrOfLA, std::int32_t MaxAge) {
    return NrOfLA > 1 ? MaxAge : 30;
}

// MinPremium is written in both cases, so a false answer also resets the caller's value to 0.
bool TPMExceptionRulesDSN::StudentPackagePaymentException(std::int32_t PackageCode, double& MinPremium) {
    MinPremium = PackageCode == 901 ? 100 : 0;
    return PackageCode == 901;
}

// The comparison is exact: "yes" or "Y" gives false and a minimum of 0.
bool TPMExceptionRulesDSN::PaymentException(std::string_view LinkedToGroupIndicator, double& MinPremium) {
    MinPremium = LinkedToGroupIndicator == "Yes" ? 100 : 0;
    return LinkedToGroupIndicator == "Yes";
}

bool TPMExceptionRulesDSN::ResetMonthlyIncomeAndEducationValue(bool SPQuote, std::int32_t Occ, std::int32_t,
                                                               double Income, double& IncomeValue,
                                                               std::int32_t& EducValue, std::string& OverrideCode) {
    // Set before the early return, because a special quote with occupation 562 gets its code
    // although the answer is false. In the other cases the code is cleared.
    OverrideCode = SPQuote && Occ == 562 ? "PM7032" : "";
    // On a false answer IncomeValue and EducValue keep what the caller had in them.
    if (SPQuote) return false;
    if (Occ == 562 || Occ == 513) {
        EducValue = 2;
        IncomeValue = Income;
        return true;
    }
    if (Occ == 1072 || Occ == 1006) {
        EducValue = 4;
        IncomeValue = Income;
        return true;
    }
    return false;
}

// The labour loading picks the formula. Travel 1, labour 2 and OccSuperV 3 give 1 + 2 + 1.5 = 4.5;
// labour 0 leaves travel alone, and a negative labour gives 0 whatever the others are.
double TPMExceptionRulesDSN::SetUpOccClassAdjustmentIndex(double OccTravel, double, double OccSuperV,
                                                          double OccLabour) {
    if (OccLabour == 0) return OccTravel;
    if (OccLabour > 0) return OccTravel + OccLabour + 0.5 * OccSuperV;
    return 0;
}

bool TPMExceptionRulesDSN::GrowthDefaults(std::string_view BenefitType, std::string_view TableCode,
                                          std::string_view FundOpt, double FundPerc, std::string& GrowthType,
                                          std::string& GrowthOpt, double& GrowthPerc) {
    GrowthType.clear();
    GrowthOpt.clear();
    // Either condition is enough for the "DFIX" and "COV" pair: the type "PH" with any code, or
    // the code "TFIB" with any type.
    if (BenefitType != "PH" && TableCode != "TFIB") {
        GrowthType = "PFIX";
        GrowthOpt = "PRE";
    } else {
        GrowthType = "DFIX";
        GrowthOpt = "COV";
    }
    // FundPerc is used for "STCG" alone; with another funding option it is ignored and growth is
    // 10.
    GrowthPerc = FundOpt == "STCG" ? FundPerc : 10.0;
    return true;
}

// Starts from the caller's answer and lets later rules overwrite earlier ones, so their order
// matters. When no rule applies, Access comes back unchanged.
std::string TPMExceptionRulesDSN::AccessToCash(std::string_view Tablecode, std::string_view FundOpt,
                                               std::string_view PolicyConf, std::string_view Access,
                                               std::string_view GuarOpt, std::int32_t Age, std::int32_t MinEntAge,
                                               std::int32_t MaxExpAge) {
    std::string answer(Access);
    const bool levelOrCapped = FundOpt == "STLV" || FundOpt == "STCG";
    // With MinEntAge 18 the answer is "N" up to age 27 and "Y" from 28.
    if (Tablecode == "WDLS" && levelOrCapped) answer = Age < MinEntAge + 10 ? "N" : "Y";
    // PolicyConf matters for "DMFO" and "BMFO" but not for the three "HMF" codes; all five need
    // the funding option too. With MaxExpAge 65, age 55 gives "Y" and 56 gives "N".
    if ((((Tablecode == "DMFO" || Tablecode == "BMFO") && PolicyConf == "No") || Tablecode == "HMFT" ||
         Tablecode == "HMFF" || Tablecode == "HMFG") &&
        levelOrCapped)
        answer = Age > MaxExpAge - 10 ? "N" : "Y";
    // Stands last so that "CAPP" overrides a "Y" from the rules above or from the caller.
    if (GuarOpt == "CAPP") answer = "N";
    return answer;
}

}  // namespace vx
