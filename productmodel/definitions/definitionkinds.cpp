// Benefit kinds, code conversions and the guarantee-term extender sentence.
#include <initializer_list>

#include "foundation/codelists.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "productmodel/definitions/smoker.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using R = TPMExceptionRulesDSN;

// Exact comparison, so a code in lower case belongs to none of the kinds tested with this.
bool In(std::string_view code, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes)
        if (code == c) return true;
    return false;
}

// The empty test comes first, so an empty code is of no kind, whatever the list lookup would
// answer.
bool AnyCase(std::string_view code, std::initializer_list<std::string_view> codes) {
    return !code.empty() && IsInCodeList(code, codes);
}

}  // namespace

bool TPMDefinitionDSNImpl::IsIncomeEnhancerRider(std::string_view c) {
    return AnyCase(c, {"IBIP", "IBTP", "IBBP", "IBBS"});
}
bool TPMDefinitionDSNImpl::IsSCEEException(std::string_view c) {
    return AnyCase(c, {"SW", "ST", "SR", "SEWF", "SEFF", "SETF"});
}
bool TPMDefinitionDSNImpl::IsCompleteFamilyProtectionBenefit(std::string_view c) {
    return AnyCase(c, {"GP", "GSDI", "GSDT", "GSBP", "GSBS"});
}
// Shares no code with the rider list below, so a critical illness code is either a main benefit or
// a rider.
bool TPMDefinitionDSNImpl::IsCriticalIllnessBenefit(std::string_view c) {
    return In(c, {"HMWT", "HMFT", "HMTT", "HMWG", "HMFF", "HMTF", "HMWF"});
}
bool TPMDefinitionDSNImpl::IsCriticalIllnessRiderBenefit(std::string_view c) {
    return In(c, {"HAWF", "HATF", "HAWG", "HATG"});
}
bool TPMDefinitionDSNImpl::IsCriticalIllnesReinstatementRiderBenefit(std::string_view c) {
    return In(c, {"RCIW", "RCIT"});
}
bool TPMDefinitionDSNImpl::IsComprehensiveLivingBenefit(std::string_view c) {
    return In(c, {"LMWE", "LMFE", "LMTE", "LAWE", "LATE"});
}
// Both codes are also in the comprehensive living list, so a true here means a true there as well.
bool TPMDefinitionDSNImpl::IsCriticalIllnessLivingRiderBenefit(std::string_view c) { return In(c, {"LAWE", "LATE"}); }
bool TPMDefinitionDSNImpl::IsFutureCoverRiderBenefit(std::string_view c) { return c == "FSMC"; }
bool TPMDefinitionDSNImpl::IsFutureCoverBusinessRiderBenefit(std::string_view c) { return c == "FSMB"; }

// The result says whether it is a disability rider, and UseTaperingAge which group it is in: BALT
// gives true with the flag off, BALO true with the flag on. The flag is reset first, so an unknown
// code leaves it false.
bool TPMDefinitionDSNImpl::IsDisabilityRiderBenefit(std::string_view c, bool& UseTaperingAge) {
    UseTaperingAge = false;
    if (In(c, {"DALP", "DAWP", "DALF", "DALE", "BALT", "BALD", "DALB", "DALG", "JALC", "JALU"})) return true;
    if (In(c, {"BALO", "BALS", "BALY", "BALN", "BALQ", "BALJ", "BALK", "BALW", "BALX", "BALR", "BALV", "JALL", "JALM",
               "JALA", "JALH"})) {
        UseTaperingAge = true;
        return true;
    }
    return false;
}

// This and the similar one-line tests only pass the question on; the code lists are kept in
// TPMExceptionRulesDSN and have to be changed there.
bool TPMDefinitionDSNImpl::IsHIVBenefits(std::string_view c) { return R::IsHIVBenefit(c); }
bool TPMDefinitionDSNImpl::IsTemporaryIncomeReplacerBenefits(std::string_view c) {
    return R::IsTemporaryIncomeReplacer(c);
}
bool TPMDefinitionDSNImpl::IsfunctionalProtectorBenefit(std::string_view c) { return R::IsfunctionalProtector(c); }
bool TPMDefinitionDSNImpl::IsImpairmentBenefits(std::string_view c) { return R::ImpairmentBenefits(c); }
bool TPMDefinitionDSNImpl::IsPHBenefit(std::string_view c) { return R::PHBenefits(c); }
bool TPMDefinitionDSNImpl::IsPerformanceBased(std::string_view p) { return TPMStoredProcDSN::PerformanceBased(p); }

// Yes and 1 become Y; No, 2 and an empty value become N. Anything else gives an empty string, even
// Y or N itself, so convert a value only once.
std::string TPMDefinitionDSNImpl::ConvertValue(std::string_view Value) {
    const std::string v = UpperCase(Value);
    if (v == "YES" || v == "1") return "Y";
    if (v == "NO" || v.empty() || v == "2") return "N";
    return {};
}

// Whatever IsSmokerAnswer does not accept counts as a non-smoker.
std::string TPMDefinitionDSNImpl::getPMSmokerCode(std::string_view SmokerStatus) {
    return IsSmokerAnswer(SmokerStatus) ? "S" : "N";
}

bool TPMDefinitionDSNImpl::ShowExtendedGuaranteeTermSentence(TKDesignerQuoteDataEntity& DAOFQuote,
                                                             std::string_view Language, bool& QualifyIFSentence) {
    QualifyIFSentence = false;
    bool show = false, qualify = false;
    // Called for its flags only; the text is dropped.
    GetExtenderDescription(DAOFQuote, Language, show, qualify);
    const std::string code = DAOFQuote.BenefitDescription();
    // These kinds show no sentence, whatever the flags say.
    if (IsInvestmentBenefit(code) || IsHIVBenefits(code) || IsfunctionalProtectorBenefit(code)) return false;
    if (!show) return false;
    QualifyIFSentence = !qualify;
    return true;
}

// Returns the sentence and reports in Show and Qualify whether the growth terms qualify. Both
// flags are cleared first, so the early returns leave them false with an empty text. A benefit
// that is tested and fails still gets a text, but with Show false.
std::string TPMDefinitionDSNImpl::GetExtenderDescription(TKDesignerQuoteDataEntity& DAOFQuote,
                                                         std::string_view Language, bool& Show, bool& Qualify) {
    Show = false;
    Qualify = false;
    const std::string code = DAOFQuote.BenefitDescription();
    const std::string termType = DAOFQuote.BenefitTermTypeTemp();
    const std::string funding = DAOFQuote.BenefitFundingOption();
    const std::string growth = DAOFQuote.BenefitGrowthType();
    const double percentage = DAOFQuote.BenefitGrowthPercentage();
    const std::string guarantee = DAOFQuote.BenefitGuaranteeOption();
    if (IsInvestmentBenefit(code) || In(code, {"RFTA", "RFTS"})) return {};
    if (In(code, {"DMIO", "GMII", "TIRP", "GMIT", "FUPR", "FUPC", "OHSO", "WDLT", "TDLT", "ACHV", "WDFB", "WDEF",
                  "TDCH", "WDLM"}) ||
        termType == "TR" || funding == "SPLV" || guarantee == "CAPP")
        return {};
    // The threshold for fixed growth depends on the funding option: DFIX at 4 percent fails here,
    // where 5 is needed, but qualifies in the next branch, where 3 is enough. PVPI counts only
    // here. Any funding option outside both branches does not qualify.
    if (funding == "STLV") {
        Qualify = (growth == "PFIX" && percentage >= 10) || growth == "PVPI" || (growth == "DFIX" && percentage >= 5) ||
                  growth == "DRDE" || growth == "DVPI";
    } else if (IsInCodeList(funding, {"STCG", "STLS", "AGLS"})) {
        Qualify = (growth == "PFIX" && percentage >= 10) || (growth == "DFIX" && percentage >= 3) ||
                  growth == "DRDE" || growth == "DVPI";
    }
    Show = Qualify;
    // Only the exact text English selects English; any other language value gets the Afrikaans
    // sentence.
    const bool english = Language == "English";
    if (Qualify) return english ? "Qualifies for guarantee term extender" : "Kwalifiseer vir premiewaarborgtermynverlenger";
    return english ? "Does not qualify for guarantee term extender"
                   : "Kwalifiseer nie vir premiewaarborgtermynverlenger nie";
}

bool TPMDefinitionDSNImpl::HasCommutation(std::string_view c) { return R::FamilyIncomeBenefit(c); }
bool TPMDefinitionDSNImpl::IsReinstatementRiderBenefit(std::string_view c) { return R::ReinstatementBenefit(c); }
bool TPMDefinitionDSNImpl::IsLongevityRider(std::string_view c) { return R::IsLongevityRider(c); }
bool TPMDefinitionDSNImpl::IsLongevityDisabilityRider(std::string_view c) { return R::IsLongevityDisabilityRider(c); }
bool TPMDefinitionDSNImpl::IsLongevityDisabilityRiderToRider(std::string_view c) {
    return R::IsLongevityDisabilityRiderToRider(c);
}
bool TPMDefinitionDSNImpl::IsLongevityIncomeProtectorRider(std::string_view c) {
    return R::IsLongevityIncomeProtectorRider(c);
}
bool TPMDefinitionDSNImpl::IsLongevityCriticalIllnessRider(std::string_view c) {
    return R::IsLongevityCriticalIllnessRider(c);
}
// Passes an empty benefit type, so the decision rests on the table code alone.
bool TPMDefinitionDSNImpl::IsInvestmentBenefit(std::string_view c) { return R::InvestmentBenefits(c, ""); }
bool TPMDefinitionDSNImpl::IsEducationProviderBenefit(std::string_view c) {
    return R::EducationProviderBenefits(c, "");
}
bool TPMDefinitionDSNImpl::HasSumAssuredType(std::string_view t) { return R::HasSumAssuredType(t); }
bool TPMDefinitionDSNImpl::BenefitHasSumAssured(std::string_view c) { return R::HasSumAssured(c); }
bool TPMDefinitionDSNImpl::IsRiderFutureCover(std::string_view c) { return R::FutureCoverRiders(c); }

// The length tells what was passed: two characters go in as the second argument of the rule,
// anything else, such as ROPW, as the first.
bool TPMDefinitionDSNImpl::IsReturnOfPremiumBenefit(std::string_view c) {
    return c.size() == 2 ? R::ReturnOfPremiumBenefit("", c) : R::ReturnOfPremiumBenefit(c, "");
}

bool TPMDefinitionDSNImpl::HasOccExtentions(std::int32_t Occ) { return TPMStoredProcDSN::OccExtention(Occ); }

bool TPMDefinitionDSNImpl::PolicyHolderMustBeSameAsInsuredLife(std::string_view TableCode, std::string_view TaxStatus,
                                                               std::string_view PolicyConforming,
                                                               std::string_view EmployerEmployeeRelationship) {
    // BUPP is exempt although the rule may class it with these benefits. For the others the tax
    // status, conforming answer and employer relationship decide.
    if (!R::PHBenefits(TableCode) || TableCode == "BUPP") return false;
    return R::PHBenefitPolicyApplicantRule(TaxStatus, PolicyConforming, EmployerEmployeeRelationship);
}

// Compulsory is written only when the result is true, so a caller must not read it after false. A
// second life is optional on an investment benefit and required on a last-death benefit.
bool TPMDefinitionDSNImpl::HasSecondLife(std::string_view TableCode, bool& Compulsory) {
    if (IsInvestmentBenefit(TableCode)) {
        Compulsory = false;
        return true;
    }
    if (IsLastDeathBenefit(TableCode)) {
        Compulsory = true;
        return true;
    }
    return false;
}

// Loadings are refused for investment benefits, type UA and three table codes, and for future
// cover apart from FMAS and FMS. With an empty table code the type stands in for that last
// exception, so type FMS alone still passes it.
bool TPMDefinitionDSNImpl::AllowLoadings(std::string_view TableCode, std::string_view BnfType) {
    const std::string_view code = TableCode.empty() && !BnfType.empty() ? BnfType : TableCode;
    return !R::InvestmentBenefits(TableCode, BnfType) && BnfType != "UA" && !In(TableCode, {"WDLM", "WDEF", "TDCH"}) &&
           (!R::FutureCover(BnfType, "", TableCode) || In(code, {"FMAS", "FMS"}));
}

// A list of refusals: a code that is not named here, even an empty one, may be loaded.
bool TPMDefinitionDSNImpl::CanLoadRiderDirectly(std::string_view c) {
    return !In(c, {"FMMT", "FMDC", "FSMC", "FSAB", "FMAT", "FSMB", "ROPW", "ROPT", "RCIW", "RCIT", "WROI", "WROL"});
}

// Gives 1, 1.5, 2 and so on up to 10, in the form that TPMGeneralDSNImpl::InValidRange takes.
void TPMDefinitionDSNImpl::BenefitStructureMultipleOfSalaryRange(double& Min, double& Max, double& Increment) {
    Min = 1;
    Max = 10;
    Increment = 0.5;
}

// HasSecondLife uses this to make the second life compulsory.
bool TPMDefinitionDSNImpl::IsLastDeathBenefit(std::string_view c) { return R::IsSecondDeathBenefit(c); }
bool TPMDefinitionDSNImpl::HasWaitingPeriod(std::string_view t) { return R::HasWaitingPeriod(t); }
bool TPMDefinitionDSNImpl::IsPremiumWaiverRiderBenefit(std::string_view c) { return R::Waiver(c); }
bool TPMDefinitionDSNImpl::IsMonthlyBenefit(std::string_view c) { return R::MonthlyBenefits(c); }

// True for SPLV and SPCG, false for STLV. On a text shorter than two characters substr returns
// what there is, so no length test is needed.
bool TPMDefinitionDSNImpl::HasStepTerm(std::string_view f) { return f.substr(0, 2) == "SP"; }

bool TPMDefinitionDSNImpl::AccessToCash(TKDesignerQuoteDataEntity& DAOFQuote) {
    return IsInvestmentBenefit(DAOFQuote.BenefitDescription());
}

// NONE, an empty code and any unknown one all give N.
std::string TPMDefinitionDSNImpl::GetShortGuaranteeOptionCode(std::string_view LongCode) {
    if (LongCode == "LONG") return "L";
    if (LongCode == "SHRT") return "S";
    if (LongCode == "CAPP") return "C";
    return "N";
}

}  // namespace vx
