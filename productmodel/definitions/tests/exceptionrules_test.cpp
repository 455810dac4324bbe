// The fixed code lists, the rules over more than one input and the benefit-type
// texts of the exception rules.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using R = TPMExceptionRulesDSN;

// One rule that is true for a fixed list of codes, wrapped so that rules with different signatures
// can run through the same checks.
struct TCodeList {
    const char* Name;
    std::function<bool(const std::string&)> Test;
    std::vector<std::string> Codes;
    // True when the rule also accepts its codes in lower case. When false, the lower-case form
    // must be refused, so the flag is tested both ways.
    bool AnyCase;
};

// The codes are written out here instead of being taken from the rules, so a change to a rule's
// list has to be made here as well. The test probes only the codes listed and their near misses.
std::vector<TCodeList> Lists() {
    // Rules that take both a type and a code get two entries, each with the other input empty, so
    // that only the input under test can make the rule true. Some rules are built from others:
    // IsLongevityRider holds the twelve disability, two critical illness and two income protector
    // codes. The ImpairmentBenefits entry is a sample, with codes from the impairment waiver,
    // physical, classic and functional protector lists.
    return {
        {"IsSecondDeathBenefit", R::IsSecondDeathBenefit, {"WDLT", "TDLT"}, false},
        {"HasWaitingPeriod", R::HasWaitingPeriod, {"PH"}, true},
        {"FutureCover type", [](const std::string& c) { return R::FutureCover(c, "M", ""); }, {"GV", "GB", "GT", "GS"}, false},
        {"FutureCover code", [](const std::string& c) { return R::FutureCover("", "M", c); },
         {"FMMT", "FMDC", "FSMC", "FMAT", "FSMB", "FMAS"}, false},
        {"WholeLife", R::WholeLife, {"HL"}, false},
        {"DreadDiseaseRider", R::DreadDiseaseRider, {"HF", "HT", "HW", "LC", "SW", "SE", "SR", "SA", "ST"}, false},
        {"DisabilityWaiver", R::DisabilityWaiver, {"WBOI", "WBOL"}, false},
        {"ImpairmentWaiver", R::ImpairmentWaiver, {"WFOI", "WFOL"}, false},
        {"DeathWaiver", R::DeathWaiver, {"WDLI", "WDLL"}, false},
        {"Waiver", R::Waiver,
         {"WBOI", "WBOL", "WFOI", "WFOL", "WDLI", "WDLL", "DW", "WD", "WR", "WROL", "WROI"}, false},
        {"IncreasingWaiver", R::IncreasingWaiver, {"WDLI", "WBOI", "WFOI"}, false},
        {"RetrenchmentWaiver", R::RetrenchmentWaiver, {"WROI", "WROL"}, false},
        {"MonthlyBenefits", R::MonthlyBenefits, {"TFIB", "FIB", "OHSO", "DMIO", "GMII", "FUPR", "FUPC", "FUP"}, false},
        {"OccupationalDisability", R::OccupationalDisability, {"DMO", "ALO"}, false},
        {"FamilyIncomeBenefit", R::FamilyIncomeBenefit, {"TFIB"}, false},
        {"ReinstatementBenefit", R::ReinstatementBenefit, {"RCIW", "RCIT", "RCI", "RW", "RR"}, false},
        {"IsLongevityDisabilityRider", R::IsLongevityDisabilityRider,
         {"TAOL", "TACL", "TADL", "FAAL", "FACL", "FADL", "TAXL", "TAYL", "TAZL", "FAXL", "FAYL", "FAZL"}, true},
        {"IsLongevityDisabilityRiderToRider", R::IsLongevityDisabilityRiderToRider,
         {"TAOL", "TACL", "TADL", "FAAL", "FACL", "FADL"}, true},
        {"IsLongevityCriticalIllnessRider", R::IsLongevityCriticalIllnessRider, {"CACL", "CAEL"}, true},
        {"IsLongevityIncomeProtectorRider", R::IsLongevityIncomeProtectorRider, {"PDIO", "GAII"}, true},
        {"IsLongevityRider", R::IsLongevityRider,
         {"TAOL", "TACL", "TADL", "FAAL", "FACL", "FADL", "TAXL", "TAYL", "TAZL", "FAXL", "FAYL", "FAZL", "CACL",
          "CAEL", "PDIO", "GAII"}, true},
        {"InvestmentBenefits code", [](const std::string& c) { return R::InvestmentBenefits(c, ""); }, {"IMVS"}, false},
        {"InvestmentBenefits type", [](const std::string& c) { return R::InvestmentBenefits("", c); }, {"SU"}, false},
        {"RetirementAnnuityBenefit code", [](const std::string& c) { return R::RetirementAnnuityBenefit(c, ""); },
         {"RFTS", "RFTA"}, false},
        {"RetirementAnnuityBenefit type", [](const std::string& c) { return R::RetirementAnnuityBenefit("", c); },
         {"UA"}, false},
        {"EducationProviderBenefits code", [](const std::string& c) { return R::EducationProviderBenefits(c, ""); },
         {"TDTP", "TDDP", "TDFP"}, false},
        {"EducationProviderBenefits type", [](const std::string& c) { return R::EducationProviderBenefits("", c); },
         {"SU"}, false},
        {"ReturnOfPremiumBenefit code", [](const std::string& c) { return R::ReturnOfPremiumBenefit(c, ""); },
         {"ROPT", "ROPW"}, false},
        {"ReturnOfPremiumBenefit type", [](const std::string& c) { return R::ReturnOfPremiumBenefit("", c); },
         {"OT", "OW"}, false},
        {"GroupBenefit", R::GroupBenefit, {"GDTH", "GADW"}, false},
        {"NoOccupationNeeded", R::NoOccupationNeeded, {"IMVS", "GDTH", "GADW"}, false},
        {"FutureCoverRiders", R::FutureCoverRiders, {"FSMC", "FSMB", "FSAB", "FMAS"}, false},
        {"HasDefaultBnfTerm type", [](const std::string& c) { return R::HasDefaultBnfTerm(c, ""); }, {"GB"}, false},
        {"HasDefaultBnfTerm code", [](const std::string& c) { return R::HasDefaultBnfTerm("", c); }, {"FSMB"}, false},
        {"StandAloneNonTermCriticalIllnessBenefits", R::StandAloneNonTermCriticalIllnessBenefits,
         {"HMWT", "HMFT", "HMWF", "HMFF", "HMWG", "HMFG"}, false},
        {"functionalImpairmentBenefit", R::functionalImpairmentBenefit,
         {"DMTF", "DMFF", "DMFE", "DALE", "DALF", "BMFR", "BMFV", "BMFW", "BMFX", "BALR", "BALV", "BALW",
          "BALX", "DMF",  "DAL",  "JMTF", "JALF", "JMFF", "JALR", "JMFR", "JALV", "JMFV", "JALE", "JMFE",
          "JALW", "JMFW", "JALX", "JMFX", "DAJ",  "DMJ",  "FAAL", "FACL", "FADL", "FAXL", "FAYL", "FAZL"}, false},
        {"PhysicalImpairmentBenefit", R::PhysicalImpairmentBenefit, {"DMWP", "DMTP", "DMFP", "DAWP", "DALP"}, false},
        {"ClassicfunctionalImpairmentBenefit", R::ClassicfunctionalImpairmentBenefit,
         {"JMFC", "JMFU", "JMTC", "JALC", "DALC", "JALU", "JMFA", "JMFH", "JMFL", "JMFM", "JALA", "JALH",
          "JALL", "JALM", "DMC", "DAC", "DMW", "DAW"}, false},
        {"IsfunctionalProtector", R::IsfunctionalProtector, {"FUPR", "FUPC", "FUP", "FW"}, false},
        {"ImpairmentBenefits (waivers)", R::ImpairmentBenefits, {"WFOI", "WFOL", "DMTP", "JMFC", "FW"}, false},
        {"ComprehensiveDisabilityBenefits", R::ComprehensiveDisabilityBenefits,
         {"BMTT", "BMFT", "BMFD", "BMFJ", "BMFK", "BMFN", "BMFQ", "BALN", "BALK", "BALJ", "BALD", "BALT", "DMT",
          "DAT"}, false},
        {"IsTemporaryIncomeReplacer", R::IsTemporaryIncomeReplacer, {"TIRP", "GMIT"}, false},
        {"IsStudentFutureCover", R::IsStudentFutureCover, {"FMS", "FMAS", "GS"}, false},
        {"IsHIVBenefit", R::IsHIVBenefit, {"HIV", "AW", "ACHV"}, false},
        {"PHBenefits", R::PHBenefits,
         {"DMIO", "GMII", "OHSO", "TIRP", "PAIO", "GMIT", "BUPP", "BUPS", "RFTS", "RFTA", "IBIP", "IBTP",
          "IBBP", "IBBS", "GSDI", "GSDT", "GSBP", "GSBS", "PH", "LI", "UA", "IL", "GP"}, false},
    };
}

std::string LowerCase(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold. The string is passed by value, so the caller's code stays as it
    // was.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Each code is tried in four forms. WDLT, for example, must be accepted, while "wdlt", "WDLTQ" and
// " WDLT" must be refused. For PH, whose list ignores case, "ph" is accepted too.
TEST(ExceptionCodeLists, EveryListedCodeANearMissAndTheCaseRule) {
    for (const TCodeList& list : Lists()) {
        SCOPED_TRACE(list.Name);
        for (const std::string& code : list.Codes) {
            EXPECT_TRUE(list.Test(code)) << code;
            EXPECT_EQ(list.Test(LowerCase(code)), list.AnyCase) << LowerCase(code);
            // The added letter catches a rule that compares only the start of a code. It relies on
            // no list holding both a code and that same code followed by Q.
            EXPECT_FALSE(list.Test(code + "Q")) << code << "Q";
            // Codes are not trimmed before the comparison, so padded input does not match.
            EXPECT_FALSE(list.Test(" " + code)) << "blank before " << code;
        }
        // For the entries with a fixed empty second input, this asks the rule with type and code
        // both empty, which must not count as a match.
        EXPECT_FALSE(list.Test(""));
    }
}

TEST(ExceptionCodeLists, ComplementListsAndTheirEmptyCode) {
    // True for every code but the listed ones; an empty code is not listed.
    struct TCase {
        const char* Name;
        std::function<bool(const std::string&)> Test;
        // Codes for which the rule must answer false. "cacl" is in lower case on purpose:
        // RiderSumAssuredException ignores case for that code.
        std::vector<std::string> Excluded;
    } cases[] = {
        {"HasSumAssuredType", R::HasSumAssuredType, {"PH"}},
        {"DefaultToMainSumAssuredType", R::DefaultToMainSumAssuredType, {"WBOL", "WFOI", "WDLL", "WD", "WROI"}},
        {"HasSumAssured", R::HasSumAssured, {"IMVS", "RFTS", "RFTA"}},
        {"RiderSumAssuredException", R::RiderSumAssuredException,
         {"FSMC", "WDLL", "WDLI", "WBOL", "WBOI", "WFOL", "WFOI", "ROPW", "FSAB", "WROI", "WROL", "TAOL", "cacl",
          "PDIO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const std::string& code : c.Excluded) EXPECT_FALSE(c.Test(code)) << code;
        EXPECT_TRUE(c.Test(""));
        // DALF stands for an ordinary code that none of these rules excludes.
        EXPECT_TRUE(c.Test("DALF"));
    }
    EXPECT_TRUE(R::HasSumAssuredType("ph"));   // exact comparison
    EXPECT_TRUE(R::HasSumAssured("SU"));       // asked as a table code, never as a type
    // In the same rule that refuses "cacl", FSMC is excluded only in capitals, so "fsmc" passes as
    // an unlisted code. Making the whole rule ignore case, or the whole rule exact, would break
    // one of the two.
    EXPECT_TRUE(R::RiderSumAssuredException("fsmc"));
    // The default term is 10 for the type and the code that HasDefaultBnfTerm accepts. Either one
    // is enough, and anything else, lower case included, gives 0.
    EXPECT_EQ(R::GetDefaultBenefitTerm("GB", ""), 10);
    EXPECT_EQ(R::GetDefaultBenefitTerm("", "FSMB"), 10);
    EXPECT_EQ(R::GetDefaultBenefitTerm("", ""), 0);
    EXPECT_EQ(R::GetDefaultBenefitTerm("gb", "fsmb"), 0);
}

// The six FA codes belong both to the longevity disability riders and to the functional impairment
// benefits, so a caller that tests for both has to expect two hits.
TEST(ExceptionCodeLists, CodesInTwoFamilies) {
    for (const char* c : {"FAAL", "FACL", "FADL", "FAXL", "FAYL", "FAZL"}) {
        EXPECT_TRUE(R::IsLongevityDisabilityRider(c)) << c;
        EXPECT_TRUE(R::functionalImpairmentBenefit(c)) << c;
    }
    // Case handling belongs to the list and not to the code. The income protector rule takes
    // "pdio", but MonthlyBenefits refuses "dmio", so turning codes into capitals before the call
    // would change some answers.
    EXPECT_TRUE(R::IsLongevityIncomeProtectorRider("pdio"));
    EXPECT_FALSE(R::MonthlyBenefits("dmio"));
}

TEST(ExceptionRules, RulesOverMoreThanOneInput) {
    // Both inputs must fit: 503, 506 and 507 pass with M, K or S, while a wrong number, a wrong
    // letter or a lower-case letter is enough to fail.
    EXPECT_TRUE(R::PolicyConforming(503, "M"));
    EXPECT_TRUE(R::PolicyConforming(506, "K"));
    EXPECT_TRUE(R::PolicyConforming(507, "S"));
    EXPECT_FALSE(R::PolicyConforming(504, "M"));
    EXPECT_FALSE(R::PolicyConforming(503, "N"));
    EXPECT_FALSE(R::PolicyConforming(503, "m"));

    // N, S and P pass, while M, K, an empty value and a lower-case n do not. The other two
    // arguments stay the same within each loop.
    for (const char* t : {"N", "S", "P"}) EXPECT_TRUE(R::PHBenefitPolicyApplicantRule(t, "Y", "X")) << t;
    for (const char* t : {"M", "K", "", "n"}) EXPECT_FALSE(R::PHBenefitPolicyApplicantRule(t, "N", "")) << t;

    // The refusal needs all of its conditions together: STLV, a rider on the IncreasingWaiver list
    // and NON. The next three calls each lift one of them, with CPI for NON, with STCG for STLV,
    // and with WBOL, which is not an increasing waiver.
    EXPECT_FALSE(R::IncreasingWaiverRules("STLV", "WDLS", "WBOI", "NON", "PFIX"));
    EXPECT_TRUE(R::IncreasingWaiverRules("STLV", "WDLS", "WBOI", "CPI", "PFIX"));
    EXPECT_TRUE(R::IncreasingWaiverRules("STCG", "WDLS", "WDLI", "NON", "PFIX"));
    EXPECT_TRUE(R::IncreasingWaiverRules("STLV", "WDLS", "WBOL", "NON", "PFIX"));

    EXPECT_TRUE(R::HasExceptionAgeRules("WDLS", "STLV", "CAPP", 0));
    EXPECT_FALSE(R::HasExceptionAgeRules("WDLS", "SPLV", "CAPP", 10));  // falls through to the CI test
    EXPECT_FALSE(R::HasExceptionAgeRules("WDLS", "STLV", "LONG", 10));
    // HMWT is one of the stand-alone critical illness codes, and for those the last argument must
    // be above 5: 5.01 passes and exactly 5 does not.
    EXPECT_TRUE(R::HasExceptionAgeRules("HMWT", "SPLV", "", 5.01));
    EXPECT_FALSE(R::HasExceptionAgeRules("HMWT", "STLV", "", 5));
}

TEST(ExceptionRules, AncillaryBenefitSubLifeRuleInStepOrder) {
    // The steps overlap, so their order decides. IMVS with SU and WD depends on the second life:
    // refused when it is empty, accepted when it is "2". WDLS with WD is refused even with a
    // second life. With rider type DW, TDTP passes with or without a second life, but TDDP is
    // refused with one. DT blocks as the main type yet passes as the rider type.
    struct TCase {
        const char* Code;
        const char* MainType;
        const char* RiderType;
        // The sequence number of the second life, empty when there is none.
        const char* SubLife;
        bool Expected;
    } cases[] = {
        {"IMVS", "SU", "WD", "", false}, {"TDTP", "EP", "DW", "2", true}, {"TDDP", "EP", "DW", "2", false},
        {"IMVS", "SU", "WD", "2", true}, {"WDLS", "TR", "WD", "2", false}, {"WDLS", "DT", "DW", "", false},
        {"WDLS", "DF", "DW", "", false}, {"WDLS", "DL", "DW", "", false}, {"WDLS", "FW", "DW", "", false},
        {"WDLS", "TR", "DW", "", true},  {"TDTP", "EP", "DW", "", true}, {"WDLS", "TR", "DT", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(R::AncillaryBenefitSubLifeRule(c.Code, c.MainType, c.RiderType, c.SubLife, 0), c.Expected)
            << c.Code << " " << c.MainType << " " << c.RiderType << " [" << c.SubLife << "]";
}

// Gives the tests a quote to pass to BenefitTypeDescr, which reads the whole-life income flag from
// it. The environment is declared before the quote, so it is built first and destroyed last.
class BenefitTypeTextTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity quote_;
    void SetUp() override {
        // The data access is set up before the fixture fills the quote.
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {1, 1, 0});
    }
    // Calls the overload that takes a full rider code. It differs from the template overload only
    // in having one string argument fewer, so the two wrappers keep the tests from choosing the
    // wrong one by accident.
    std::string Rider(const char* main, const char* mainType, const char* rider, const char* language,
                      std::string& changed) {
        return R::BenefitTypeDescr(main, mainType, rider, language, changed, quote_);
    }
    // Calls the overload that takes a template code and a type in place of the rider code.
    std::string Template(const char* main, const char* mainType, const char* tmp, const char* type,
                         const char* language, std::string& changed) {
        return R::BenefitTypeDescr(main, mainType, tmp, type, language, changed, quote_);
    }
};

TEST_F(BenefitTypeTextTest, RiderCodeForm) {
    // Main code, main type and rider all take part. DALF gives "To age 65" under WDLS or type TF
    // but "Term" under TR. For EP, WDEF and TDCH the unlisted rider ZZZZ gets a text too, so there
    // the main benefit decides alone. SATF needs TR. Only the exact word "English" gives English:
    // "english" and an empty language both give Afrikaans.
    struct TCase {
        const char* Main;
        const char* MainType;
        const char* Rider;
        const char* Language;
        const char* Expected;
    } cases[] = {
        {"WDLS", "TR", "DALF", "English", "To age 65"},   // WDLS wins before the TR rule
        {"XXXX", "TF", "DALF", "English", "To age 65"},
        {"XXXX", "TF", "DALF", "Afrikaans", "Tot ouderdom 65"},
        {"XXXX", "TR", "DALF", "English", "Term"},
        {"XXXX", "TR", "DALF", "english", "Termyn"},
        {"XXXX", "EP", "ZZZZ", "English", "Term"},
        {"WDEF", "FE", "ZZZZ", "English", "Whole life"},
        {"WDEF", "FE", "ZZZZ", "", "Hele lewe"},
        {"TDCH", "FC", "ZZZZ", "English", "To age 19"},
        {"TDCH", "FC", "ZZZZ", "Afrikaans", "Tot ouderdom 19"},
        {"XXXX", "TR", "SATF", "English", "Term"},
        {"XXXX", "TF", "SATF", "English", ""},
        {"XXXX", "TR", "DMIO", "English", ""},
        {"XXXX", "TR", "dalf", "English", ""},
    };
    for (const auto& c : cases) {
        // The odd start value makes the check below fail if the call leaves the flag untouched,
        // whether a text was found or not.
        std::string changed = "?";
        EXPECT_EQ(Rider(c.Main, c.MainType, c.Rider, c.Language, changed), c.Expected)
            << c.Main << " " << c.MainType << " " << c.Rider << " " << c.Language;
        // The first character of an empty expected text is the terminating zero, so "N" is
        // expected exactly when no replacement text is.
        EXPECT_EQ(changed, *c.Expected ? "Y" : "N");
    }
}

TEST_F(BenefitTypeTextTest, WholeLifeIncomeRiderFollowsTheCurrentBenefitsFlag) {
    std::string changed;
    EXPECT_EQ(Rider("XXXX", "TR", "DMIO", "English", changed), "");
    // The flag is read from the quote on each call, so the same rider gets a text as soon as it is
    // set.
    quote_.SetBenefitIsWholeLifeIP(true);
    EXPECT_EQ(Rider("XXXX", "TR", "DMIO", "English", changed), "Whole life");
    EXPECT_EQ(changed, "Y");
    // The flag is still true here, yet DMIX gets nothing: the rider code must match as well.
    EXPECT_EQ(Rider("XXXX", "TR", "DMIX", "Afrikaans", changed), "");
}

TEST_F(BenefitTypeTextTest, TemplateForm) {
    // Under TF or WDLS the type must be "TR" before a template gives "To age 65", while under main
    // type TR the templates DAL and ALO give "Term" with another type or none. EP gets no text
    // here, although the rider form gives it "Term". WDEF needs neither template nor type.
    struct TCase {
        const char* Main;
        const char* MainType;
        const char* Tmp;
        const char* Type;
        const char* Language;
        const char* Expected;
    } cases[] = {
        {"XXXX", "TF", "DAL", "TR", "English", "To age 65"},
        {"WDLS", "HL", "HAD", "TR", "Afrikaans", "Tot ouderdom 65"},
        {"XXXX", "TF", "DAL", "FT", "English", ""},  // needs "TR"
        {"XXXX", "TR", "DAL", "FT", "English", "Term"},
        {"XXXX", "TR", "DAB", "TR", "English", ""},
        {"XXXX", "TR", "ALO", "", "English", "Term"},
        {"XXXX", "TR", "ALP", "TR", "Afrikaans", "Termyn"},
        {"WDEF", "FE", "", "", "English", "Whole life"},
        {"TDCH", "FC", "", "", "English", ""},  // only the rider form knows TDCH
        {"XXXX", "EP", "DAL", "TR", "English", ""},
    };
    for (const auto& c : cases) {
        std::string changed = "?";
        EXPECT_EQ(Template(c.Main, c.MainType, c.Tmp, c.Type, c.Language, changed), c.Expected)
            << c.Main << " " << c.MainType << " " << c.Tmp << " " << c.Type;
        EXPECT_EQ(changed, *c.Expected ? "Y" : "N");
    }
    // The rider-code form with an empty rider code is the template form without a template.
    std::string changed;
    EXPECT_EQ(Rider("WDEF", "TR", "", "English", changed), "Whole life");
    EXPECT_EQ(Rider("WDLS", "TF", "", "English", changed), "");
    // The flag was "Y" after the WDEF call, so this shows that a call without a text resets it.
    EXPECT_EQ(changed, "N");
}

}  // namespace
}  // namespace vx
