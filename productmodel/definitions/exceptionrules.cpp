/*
 * Answers questions about a benefit from its codes alone, by looking them up in lists written into
 * the code. Small rules test one list, and wider ones are built from them, so a code added to a
 * small list also changes the answers of the rules that call it. The later rules weigh several
 * inputs in a fixed order, where the first match decides. The last part picks a replacement
 * benefit-type text in two forms, for a rider code or for a template, which share one function.
 * Nothing is kept between calls.
 */
#include "productmodel/definitions/exceptionrules.h"

#include <initializer_list>

#include "foundation/codelists.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// Exact comparison, letter case included; an empty code is in no list.
bool IsCodeIn(std::string_view code, std::initializer_list<std::string_view> codes) {
    if (code.empty()) return false;
    for (std::string_view c : codes)
        if (code == c) return true;
    return false;
}

}  // namespace

bool TPMExceptionRulesDSN::IsSecondDeathBenefit(std::string_view c) { return IsCodeIn(c, {"WDLT", "TDLT"}); }

// The empty type is ruled out here, so the answer for it does not rest on the shared list lookup.
// The longevity rules below do the same.
bool TPMExceptionRulesDSN::HasWaitingPeriod(std::string_view t) { return !t.empty() && IsInCodeList(t, {"PH"}); }

// Either input is enough: a listed type counts with any table code, and a listed table code with
// any type.
bool TPMExceptionRulesDSN::FutureCover(std::string_view t, std::string_view, std::string_view c) {
    return IsCodeIn(t, {"GV", "GB", "GT", "GS"}) || IsCodeIn(c, {"FMMT", "FMDC", "FSMC", "FMAT", "FSMB", "FMAS"});
}

bool TPMExceptionRulesDSN::WholeLife(std::string_view t) { return IsCodeIn(t, {"HL"}); }

bool TPMExceptionRulesDSN::DreadDiseaseRider(std::string_view t) {
    return IsCodeIn(t, {"HF", "HT", "HW", "LC", "SW", "SE", "SR", "SA", "ST"});
}

bool TPMExceptionRulesDSN::DisabilityWaiver(std::string_view c) { return IsCodeIn(c, {"WBOI", "WBOL"}); }
bool TPMExceptionRulesDSN::ImpairmentWaiver(std::string_view c) { return IsCodeIn(c, {"WFOI", "WFOL"}); }
bool TPMExceptionRulesDSN::DeathWaiver(std::string_view c) { return IsCodeIn(c, {"WDLI", "WDLL"}); }

// Joins the three waiver pairs above with further codes. WROL and WROI are repeated here instead
// of coming from RetrenchmentWaiver, so a code added there does not become a waiver by itself.
bool TPMExceptionRulesDSN::Waiver(std::string_view c) {
    return DisabilityWaiver(c) || ImpairmentWaiver(c) || DeathWaiver(c) || IsCodeIn(c, {"DW", "WD", "WR", "WROL", "WROI"});
}

// The same three codes stand again in IncreasingWaiverRules; a change to one list does not reach
// the other.
bool TPMExceptionRulesDSN::IncreasingWaiver(std::string_view c) { return IsCodeIn(c, {"WDLI", "WBOI", "WFOI"}); }
bool TPMExceptionRulesDSN::RetrenchmentWaiver(std::string_view c) { return IsCodeIn(c, {"WROI", "WROL"}); }

bool TPMExceptionRulesDSN::MonthlyBenefits(std::string_view c) {
    return IsCodeIn(c, {"TFIB", "FIB", "OHSO", "DMIO", "GMII", "FUPR", "FUPC", "FUP"});
}

bool TPMExceptionRulesDSN::OccupationalDisability(std::string_view c) { return IsCodeIn(c, {"DMO", "ALO"}); }
bool TPMExceptionRulesDSN::FamilyIncomeBenefit(std::string_view c) { return IsCodeIn(c, {"TFIB"}); }

bool TPMExceptionRulesDSN::ReinstatementBenefit(std::string_view c) {
    return IsCodeIn(c, {"RCIW", "RCIT", "RCI", "RW", "RR"});
}

bool TPMExceptionRulesDSN::IsLongevityDisabilityRider(std::string_view c) {
    return !c.empty() && IsInCodeList(c, {"TAOL", "TACL", "TADL", "FAAL", "FACL", "FADL", "TAXL", "TAYL", "TAZL",
                                          "FAXL", "FAYL", "FAZL"});
}

// Holds six of the twelve codes of IsLongevityDisabilityRider. The X, Y and Z codes, such as TAXL
// and FAZL, are riders there but not here.
bool TPMExceptionRulesDSN::IsLongevityDisabilityRiderToRider(std::string_view c) {
    return !c.empty() && IsInCodeList(c, {"TAOL", "TACL", "TADL", "FAAL", "FACL", "FADL"});
}

bool TPMExceptionRulesDSN::IsLongevityCriticalIllnessRider(std::string_view c) {
    return !c.empty() && IsInCodeList(c, {"CACL", "CAEL"});
}

bool TPMExceptionRulesDSN::IsLongevityIncomeProtectorRider(std::string_view c) {
    return !c.empty() && IsInCodeList(c, {"PDIO", "GAII"});
}

bool TPMExceptionRulesDSN::IsLongevityRider(std::string_view c) {
    return IsLongevityDisabilityRider(c) || IsLongevityCriticalIllnessRider(c) || IsLongevityIncomeProtectorRider(c);
}

// Type SU also satisfies EducationProviderBenefits, so for that type both rules are true and only
// the table code tells the two apart.
bool TPMExceptionRulesDSN::InvestmentBenefits(std::string_view c, std::string_view t) {
    return IsCodeIn(c, {"IMVS"}) || IsCodeIn(t, {"SU"});
}

bool TPMExceptionRulesDSN::RetirementAnnuityBenefit(std::string_view c, std::string_view t) {
    return IsCodeIn(c, {"RFTS", "RFTA"}) || IsCodeIn(t, {"UA"});
}

bool TPMExceptionRulesDSN::EducationProviderBenefits(std::string_view c, std::string_view t) {
    return IsCodeIn(c, {"TDTP", "TDDP", "TDFP"}) || IsCodeIn(t, {"SU"});
}

bool TPMExceptionRulesDSN::ReturnOfPremiumBenefit(std::string_view c, std::string_view t) {
    return IsCodeIn(c, {"ROPT", "ROPW"}) || IsCodeIn(t, {"OT", "OW"});
}

// Everything but the exact text PH gives true, the empty type included. Letter case counts here,
// unlike in HasWaitingPeriod: "ph" has a waiting period and also a sum assured type.
bool TPMExceptionRulesDSN::HasSumAssuredType(std::string_view t) { return t != "PH"; }

bool TPMExceptionRulesDSN::DefaultToMainSumAssuredType(std::string_view c) { return !Waiver(c); }

// No benefit type is passed on, so only the table codes decide: IMVS, RFTS and RFTA give false. A
// benefit known as an investment only by its type SU still gives true.
bool TPMExceptionRulesDSN::HasSumAssured(std::string_view c) {
    return !InvestmentBenefits(c, "") && !RetirementAnnuityBenefit(c, "");
}

bool TPMExceptionRulesDSN::GroupBenefit(std::string_view c) { return IsCodeIn(c, {"GDTH", "GADW"}); }

// As in HasSumAssured, the type is left empty, so IMVS is the only investment code that counts,
// beside the group codes GDTH and GADW.
bool TPMExceptionRulesDSN::NoOccupationNeeded(std::string_view c) {
    return InvestmentBenefits(c, "") || GroupBenefit(c);
}

bool TPMExceptionRulesDSN::FutureCoverRiders(std::string_view c) { return IsCodeIn(c, {"FSMC", "FSMB", "FSAB", "FMAS"}); }

bool TPMExceptionRulesDSN::HasDefaultBnfTerm(std::string_view t, std::string_view c) {
    return IsCodeIn(t, {"GB"}) || IsCodeIn(c, {"FSMB"});
}

bool TPMExceptionRulesDSN::StandAloneNonTermCriticalIllnessBenefits(std::string_view c) {
    return IsCodeIn(c, {"HMWT", "HMFT", "HMWF", "HMFF", "HMWG", "HMFG"});
}

// The six codes from FAAL to FAZL are also longevity disability riders, so a caller that tests
// both rules finds both true and its order of tests matters.
bool TPMExceptionRulesDSN::functionalImpairmentBenefit(std::string_view c) {
    return IsCodeIn(c, {"DMTF", "DMFF", "DMFE", "DALE", "DALF", "BMFR", "BMFV", "BMFW", "BMFX", "BALR", "BALV", "BALW",
                  "BALX", "DMF",  "DAL",  "JMTF", "JALF", "JMFF", "JALR", "JMFR", "JALV", "JMFV", "JALE", "JMFE",
                  "JALW", "JMFW", "JALX", "JMFX", "DAJ",  "DMJ",  "FAAL", "FACL", "FADL", "FAXL", "FAYL", "FAZL"});
}

bool TPMExceptionRulesDSN::PhysicalImpairmentBenefit(std::string_view c) {
    return IsCodeIn(c, {"DMWP", "DMTP", "DMFP", "DAWP", "DALP"});
}

bool TPMExceptionRulesDSN::ClassicfunctionalImpairmentBenefit(std::string_view c) {
    return IsCodeIn(c, {"JMFC", "JMFU", "JMTC", "JALC", "DALC", "JALU", "JMFA", "JMFH", "JMFL", "JMFM", "JALA", "JALH",
                  "JALL", "JALM", "DMC", "DAC", "DMW", "DAW"});
}

bool TPMExceptionRulesDSN::IsfunctionalProtector(std::string_view c) { return IsCodeIn(c, {"FUPR", "FUPC", "FUP", "FW"}); }

// The union of the four impairment groups above. Waivers are not part of it; ImpairmentBenefits
// adds WFOI and WFOL on top.
bool TPMExceptionRulesDSN::ImpairmentDisabilityBenefits(std::string_view c) {
    return functionalImpairmentBenefit(c) || PhysicalImpairmentBenefit(c) || ClassicfunctionalImpairmentBenefit(c) ||
           IsfunctionalProtector(c);
}

bool TPMExceptionRulesDSN::ImpairmentBenefits(std::string_view c) {
    return ImpairmentDisabilityBenefits(c) || ImpairmentWaiver(c);
}

bool TPMExceptionRulesDSN::ComprehensiveDisabilityBenefits(std::string_view c) {
    return IsCodeIn(c, {"BMTT", "BMFT", "BMFD", "BMFJ", "BMFK", "BMFN", "BMFQ", "BALN", "BALK", "BALJ", "BALD", "BALT",
                  "DMT", "DAT"});
}

bool TPMExceptionRulesDSN::IsTemporaryIncomeReplacer(std::string_view c) { return IsCodeIn(c, {"TIRP", "GMIT"}); }
bool TPMExceptionRulesDSN::IsStudentFutureCover(std::string_view c) { return IsCodeIn(c, {"FMS", "FMAS", "GS"}); }
bool TPMExceptionRulesDSN::IsHIVBenefit(std::string_view c) { return IsCodeIn(c, {"HIV", "AW", "ACHV"}); }

// The list mixes table codes with short codes such as PH and UA, which other rules here compare
// with a benefit type, so either kind of code can be passed.
bool TPMExceptionRulesDSN::PHBenefits(std::string_view c) {
    return IsCodeIn(c, {"DMIO", "GMII", "OHSO", "TIRP", "PAIO", "GMIT", "BUPP", "BUPS", "RFTS", "RFTA", "IBIP", "IBTP",
                  "IBBP", "IBBS", "GSDI", "GSDT", "GSBP", "GSBS", "PH",   "LI",   "UA",   "IL",   "GP"});
}

// False takes the rider out of the rules: the listed codes and all longevity riders. Other codes
// give true, also the empty one, and waivers missing from the list, such as DW or WR.
bool TPMExceptionRulesDSN::RiderSumAssuredException(std::string_view c) {
    if (IsCodeIn(c, {"FSMC", "WDLL", "WDLI", "WBOL", "WBOI", "WFOL", "WFOI", "ROPW", "FSAB", "WROI", "WROL"})) return false;
    return !IsLongevityRider(c);
}

std::int32_t TPMExceptionRulesDSN::GetDefaultBenefitTerm(std::string_view t, std::string_view c) {
    return HasDefaultBnfTerm(t, c) ? 10 : 0;
}

// Both parts must hold: package 503 with tax status K conforms, 503 with N does not, and neither
// does 504 with K.
bool TPMExceptionRulesDSN::PolicyConforming(std::int32_t PackCode, std::string_view TaxStatus) {
    return (PackCode == 503 || PackCode == 506 || PackCode == 507) && IsCodeIn(TaxStatus, {"M", "K", "S"});
}

bool TPMExceptionRulesDSN::PHBenefitPolicyApplicantRule(std::string_view TaxStatus, std::string_view,
                                                        std::string_view) {
    return IsCodeIn(TaxStatus, {"N", "S", "P"});
}

bool TPMExceptionRulesDSN::IncreasingWaiverRules(std::string_view FundingOption, std::string_view,
                                                 std::string_view RiderCode, std::string_view GrowthOption,
                                                 std::string_view) {
    // Decided before the rider code is looked at: WBOI is allowed with STCG funding or with a
    // growth option other than NON, and refused only when neither holds. An empty growth option
    // differs from NON and so allows it.
    if (FundingOption == "STCG" || GrowthOption != "NON") return true;
    return !IsCodeIn(RiderCode, {"WBOI", "WDLI", "WFOI"});
}

// Two separate grounds. WDLS needs CAPP and any funding but SPLV; the stand-alone critical illness
// codes need a funding percentage above 5, so 5 gives false and 5.5 true.
bool TPMExceptionRulesDSN::HasExceptionAgeRules(std::string_view TableCode, std::string_view FundOpt,
                                                std::string_view GuaranteeOpt, double FundOptPerc) {
    if (TableCode == "WDLS" && GuaranteeOpt == "CAPP" && FundOpt != "SPLV") return true;
    return StandAloneNonTermCriticalIllnessBenefits(TableCode) && FundOptPerc > 5;
}

// The order of the tests carries the rule. The SU and EP pairs must be settled first, because the
// general WD and DW tests after them look at less and would answer differently.
bool TPMExceptionRulesDSN::AncillaryBenefitSubLifeRule(std::string_view MainBnfTablecode, std::string_view MainBnfType,
                                                       std::string_view RiderBnfType, std::string_view MainSubLifeSeq,
                                                       std::int32_t) {
    const bool secondLife = !MainSubLifeSeq.empty();
    if (MainBnfType == "SU" && RiderBnfType == "WD" && !secondLife) return false;
    // Without a second life this pair falls through to the DW test below, where EP is not among
    // the excluded types, so the rider is allowed.
    if (MainBnfType == "EP" && RiderBnfType == "DW" && secondLife) return MainBnfTablecode == "TDTP";
    if (MainBnfType == "SU" && RiderBnfType == "WD" && secondLife) return true;
    // Reached by WD riders on main types other than SU, since both SU cases have returned above.
    if (RiderBnfType == "WD") return false;
    if (RiderBnfType == "DW") return !IsCodeIn(MainBnfType, {"DT", "DF", "DL", "FW"});
    return true;
}

namespace {

enum class TTypeText { ToAge65, WholeLife, ToAge19, Term };

// The language is compared exactly, so "english" in small letters gives the Afrikaans text.
std::string TypeText(TTypeText kind, std::string_view language) {
    const bool english = language == "English";
    switch (kind) {
        case TTypeText::ToAge65: return english ? "To age 65" : "Tot ouderdom 65";
        case TTypeText::WholeLife: return english ? "Whole life" : "Hele lewe";
        case TTypeText::ToAge19: return english ? "To age 19" : "Tot ouderdom 19";
        case TTypeText::Term: return english ? "Term" : "Termyn";
    }
    // Reached only by a value outside the four kinds; it gives the function a result on that path.
    return {};
}

}  // namespace

// The rules run from top to bottom and the first match wins, so their order is part of the result.
// Main WDLS of type TR with rider DALF gives "To age 65", although the TR list further down also
// holds DALF; with rider DALE, which only the TR list holds, it gives "Term".
std::string TPMExceptionRulesDSN::BenefitTypeDescrChange(std::string_view MTableCode, std::string_view MTmpBnfType,
                                                         std::string_view RTableCode, std::string_view TmpTableCode,
                                                         std::string_view BnfType, std::string_view Language,
                                                         std::string& TypeDescrChanged,
                                                         const TKDesignerQuoteDataEntity& DAOFQuote) {
    // Set first, so a return without a match leaves "N" whatever the caller passed in.
    TypeDescrChanged = "N";
    // Sets the mark together with the text, so a rule that applies cannot return its text without
    // the "Y".
    auto applied = [&](TTypeText kind) {
        TypeDescrChanged = "Y";
        return TypeText(kind, Language);
    };
    const bool toAge65Main = MTableCode == "WDLS" || MTmpBnfType == "TF";
    if (!RTableCode.empty()) {
        if (toAge65Main &&
            IsCodeIn(RTableCode, {"DALO", "DALP", "DALS", "HATT", "DALF", "DALT", "DALB", "JALC", "JALV", "JALA", "JALH",
                            "JMFC", "JMFH", "JMFA", "JMTC", "BALO", "BALS", "BALY", "BALJ", "BALK", "BALR", "BALV",
                            "BALT", "LATE", "HATF", "HATG"}))
            return applied(TTypeText::ToAge65);
        // WDEF and, below it, TDCH look only at the main benefit, so they hold for any rider code
        // the list above did not take.
        if (MTableCode == "WDEF") return applied(TTypeText::WholeLife);
        if (MTableCode == "TDCH") return applied(TTypeText::ToAge19);
        if (DAOFQuote.BenefitIsWholeLifeIP() && RTableCode == "DMIO") return applied(TTypeText::WholeLife);
        if (MTmpBnfType == "TR" &&
            IsCodeIn(RTableCode, {"DALE", "DALF", "DALT", "DALD", "JALC", "JALU", "DALB", "DALG", "BALT", "BALD",
                            "BALO", "BALS", "BALN", "BALQ", "BALW", "BALX", "JALL", "JALM", "BALY", "JALA",
                            "JALH", "JALF", "JALR", "JALV", "JALE", "JALW", "JALX", "HATF", "HATG", "SATF"}))
            return applied(TTypeText::Term);
        if (MTmpBnfType == "EP") return applied(TTypeText::Term);
        // A rider code ends here without a match; it must not go on to the template rules, where a
        // WDEF or TR main could be tested against the template's codes.
        return {};
    }
    // The template form also needs type TR: main WDLS with DAL of type TR gives "To age 65", but
    // DAL of type FT passes on to the rules below.
    if (toAge65Main &&
        IsCodeIn(TmpTableCode, {"HAC", "HAP", "HAA", "HAB", "ALO", "ALP", "LIV", "HAT", "HAD", "DAL", "DAT", "DAJ", "DAC",
                          "DAB"}) &&
        BnfType == "TR")
        return applied(TTypeText::ToAge65);
    if (MTableCode == "WDEF") return applied(TTypeText::WholeLife);
    // ALO and ALP need no particular template type, while the DA codes count only with FT. The
    // inner brackets keep that condition off ALO and ALP.
    if (MTmpBnfType == "TR" &&
        (IsCodeIn(TmpTableCode, {"ALO", "ALP"}) || (IsCodeIn(TmpTableCode, {"DAL", "DAT", "DAB", "DAC", "DAJ"}) && BnfType == "FT")))
        return applied(TTypeText::Term);
    return {};
}

// The empty rider code is what selects the template rules.
std::string TPMExceptionRulesDSN::BenefitTypeDescr(std::string_view MTableCode, std::string_view MTmpBnfType,
                                                   std::string_view TmpTableCode, std::string_view BnfType,
                                                   std::string_view Language, std::string& TypeDescrChanged,
                                                   const TKDesignerQuoteDataEntity& DAOFQuote) {
    return BenefitTypeDescrChange(MTableCode, MTmpBnfType, "", TmpTableCode, BnfType, Language, TypeDescrChanged,
                                  DAOFQuote);
}

// An empty rider code given here also lands in the template rules, with empty template codes that
// match no list; only a WDEF main can then still give a text, "Whole life".
std::string TPMExceptionRulesDSN::BenefitTypeDescr(std::string_view MTableCode, std::string_view MTmpBnfType,
                                                   std::string_view RTableCode, std::string_view Language,
                                                   std::string& TypeDescrChanged,
                                                   const TKDesignerQuoteDataEntity& DAOFQuote) {
    return BenefitTypeDescrChange(MTableCode, MTmpBnfType, RTableCode, "", "", Language, TypeDescrChanged, DAOFQuote);
}

}  // namespace vx
