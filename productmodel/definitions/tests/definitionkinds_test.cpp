// Benefit kinds, conversions and the guarantee-term extender of the product definitions.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/smoker.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// Checks the benefit classifications, the conversions and the guarantee-term extender. The earlier
// tests call static rules with plain codes and need no quote. ExtenderTest builds a quote, and its
// Benefit helper rewrites the fields that decide the extender before each call. Where a rule also
// answers through bool arguments, the tests mostly preset these to the wrong value, so an argument
// left unwritten is noticed. Lower casts to unsigned char because tolower is undefined for
// negative values.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(DefinitionCodeLists, EveryListedCodeANearMissAndTheCaseRule) {
    struct TList {
        const char* Name;
        std::function<bool(const std::string&)> Test;
        std::vector<std::string> Codes;
        // True when the rule must also accept the code in lower case, false when it must reject
        // it.
        bool AnyCase;
    };
    // Some rules take table codes and two-letter codes through the same argument: IsPHBenefit
    // accepts DMIO as well as PH.
    const std::vector<TList> lists{
        {"IsIncomeEnhancerRider", D::IsIncomeEnhancerRider, {"IBIP", "IBTP", "IBBP", "IBBS"}, true},
        {"IsSCEEException", D::IsSCEEException, {"SW", "ST", "SR", "SEWF", "SEFF", "SETF"}, true},
        {"IsCompleteFamilyProtectionBenefit", D::IsCompleteFamilyProtectionBenefit,
         {"GP", "GSDI", "GSDT", "GSBP", "GSBS"}, true},
        {"IsCriticalIllnessBenefit", D::IsCriticalIllnessBenefit,
         {"HMWT", "HMFT", "HMTT", "HMWG", "HMFF", "HMTF", "HMWF"}, false},
        {"IsCriticalIllnessRiderBenefit", D::IsCriticalIllnessRiderBenefit, {"HAWF", "HATF", "HAWG", "HATG"}, false},
        {"IsCriticalIllnesReinstatementRiderBenefit", D::IsCriticalIllnesReinstatementRiderBenefit, {"RCIW", "RCIT"},
         false},
        {"IsComprehensiveLivingBenefit", D::IsComprehensiveLivingBenefit, {"LMWE", "LMFE", "LMTE", "LAWE", "LATE"},
         false},
        {"IsCriticalIllnessLivingRiderBenefit", D::IsCriticalIllnessLivingRiderBenefit, {"LAWE", "LATE"}, false},
        {"IsFutureCoverRiderBenefit", D::IsFutureCoverRiderBenefit, {"FSMC"}, false},
        {"IsFutureCoverBusinessRiderBenefit", D::IsFutureCoverBusinessRiderBenefit, {"FSMB"}, false},
        {"IsHIVBenefits", D::IsHIVBenefits, {"HIV", "AW", "ACHV"}, false},
        {"IsTemporaryIncomeReplacerBenefits", D::IsTemporaryIncomeReplacerBenefits, {"TIRP", "GMIT"}, false},
        {"IsfunctionalProtectorBenefit", D::IsfunctionalProtectorBenefit, {"FUPR", "FUPC", "FUP", "FW"}, false},
        {"IsImpairmentBenefits", D::IsImpairmentBenefits, {"WFOL", "DMWP", "JMFC", "DALF"}, false},
        {"IsPHBenefit", D::IsPHBenefit, {"DMIO", "BUPS", "GSBS", "PH", "GP"}, false},
        {"IsInvestmentBenefit", D::IsInvestmentBenefit, {"IMVS"}, false},
        {"IsEducationProviderBenefit", D::IsEducationProviderBenefit, {"TDTP", "TDDP", "TDFP"}, false},
        {"IsRiderFutureCover", D::IsRiderFutureCover, {"FSMC", "FSMB", "FSAB", "FMAS"}, false},
        {"HasCommutation", D::HasCommutation, {"TFIB"}, false},
        {"IsReinstatementRiderBenefit", D::IsReinstatementRiderBenefit, {"RCIW", "RCIT", "RCI", "RW", "RR"}, false},
        {"IsLongevityRider", D::IsLongevityRider, {"TAOL", "CACL", "GAII"}, true},
        {"IsLongevityDisabilityRiderToRider", D::IsLongevityDisabilityRiderToRider, {"FADL"}, true},
        {"IsLastDeathBenefit", D::IsLastDeathBenefit, {"WDLT", "TDLT"}, false},
        {"HasWaitingPeriod", D::HasWaitingPeriod, {"PH"}, true},
        {"IsPremiumWaiverRiderBenefit", D::IsPremiumWaiverRiderBenefit, {"WBOL", "WROI", "WD"}, false},
        {"IsMonthlyBenefit", D::IsMonthlyBenefit, {"TFIB", "DMIO", "FUP"}, false},
    };
    for (const TList& list : lists) {
        // The checks below print only the code, and a code may stand in several lists, such as
        // DMIO; this adds the rule's name to a failure.
        SCOPED_TRACE(list.Name);
        for (const std::string& code : list.Codes) {
            EXPECT_TRUE(list.Test(code)) << code;
            // Compares instead of expecting true, so both directions are tested: "ibip" must be
            // accepted, "fsmc" must be refused.
            EXPECT_EQ(list.Test(Lower(code)), list.AnyCase) << Lower(code);
            // A listed code with one more letter must fail, which rules out matching by prefix:
            // IBIP is listed, IBIPQ is not.
            EXPECT_FALSE(list.Test(code + "Q")) << code << "Q";
        }
        EXPECT_FALSE(list.Test(""));
    }
    EXPECT_FALSE(D::IsInvestmentBenefit("SU"));  // the forwarder never passes a type
}

TEST(DefinitionCodeLists, DisabilityRidersAndTheirTaperingAge) {
    struct TCase {
        const char* Code;
        // The second answer comes back through the argument. DALP is a disability rider without
        // tapering, BALO is one with it, and DMIO is neither; no row has tapering alone.
        bool Disability, Tapering;
    } cases[] = {
        {"DALP", true, false}, {"DAWP", true, false}, {"DALF", true, false}, {"DALE", true, false},
        {"BALT", true, false}, {"BALD", true, false}, {"DALB", true, false}, {"DALG", true, false},
        {"JALC", true, false}, {"JALU", true, false}, {"BALO", true, true},  {"BALS", true, true},
        {"BALY", true, true},  {"BALN", true, true},  {"BALQ", true, true},  {"BALJ", true, true},
        {"BALK", true, true},  {"BALW", true, true},  {"BALX", true, true},  {"BALR", true, true},
        {"BALV", true, true},  {"JALL", true, true},  {"JALM", true, true},  {"JALA", true, true},
        {"JALH", true, true},  {"DMIO", false, false}, {"jalh", false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        // Preset to the wrong value, so the rule has to write the argument even for codes that are
        // no disability riders.
        bool tapering = !c.Tapering;
        EXPECT_EQ(D::IsDisabilityRiderBenefit(c.Code, tapering), c.Disability) << c.Code;
        EXPECT_EQ(tapering, c.Tapering) << c.Code;
    }
}

TEST(DefinitionConversions, YesNoValuesAndTheSmokerAnswer) {
    struct TCase {
        const char* Value;
        // There are three outcomes: Y, N, and an empty text for a value that is not recognised.
        // Blanks are not trimmed, so " yes" is unrecognised here, unlike in the smoker answers
        // below.
        const char* Expected;
    } values[] = {{"yes", "Y"}, {"YES", "Y"}, {"1", "Y"}, {"no", "N"}, {"", "N"}, {"2", "N"}, {"maybe", ""},
                  {" yes", ""}};
    for (const auto& c : values) EXPECT_EQ(D::ConvertValue(c.Value), c.Expected) << c.Value;

    // One reading of the tobacco answer for every rule: case and blanks do not matter,
    // an empty answer is a non-smoker's.
    struct TSmoker {
        const char* Answer;
        // There is no third result: an answer such as "Maybe" counts as a non-smoker's.
        const char* Code;
    } smokers[] = {{"Yes", "S"}, {"S", "S"},  {"yes", "S"}, {" YES ", "S"}, {"y", "S"},
                   {"No", "N"},  {"N", "N"},  {"", "N"},    {"no", "N"},    {"Maybe", "N"}};
    for (const auto& c : smokers) {
        EXPECT_EQ(D::getPMSmokerCode(c.Answer), c.Code) << "[" << c.Answer << "]";
        // Both functions are run on the same answers so that they cannot drift apart.
        EXPECT_EQ(IsSmokerAnswer(c.Answer), std::string(c.Code) == "S") << "[" << c.Answer << "]";
    }
}

TEST(DefinitionRules, SmallRulesOfTheirOwn) {
    EXPECT_TRUE(D::IsReturnOfPremiumBenefit("OT"));    // two characters: a benefit type
    EXPECT_TRUE(D::IsReturnOfPremiumBenefit("ROPT"));  // a table code
    // Three characters fit neither form, so even the beginning of a listed table code is refused.
    EXPECT_FALSE(D::IsReturnOfPremiumBenefit("ROP"));
    EXPECT_FALSE(D::IsReturnOfPremiumBenefit("OTX"));

    // Needs both the code BUPS and tax status N; the next lines change one of them at a time.
    EXPECT_TRUE(D::PolicyHolderMustBeSameAsInsuredLife("BUPS", "N", "", ""));
    EXPECT_FALSE(D::PolicyHolderMustBeSameAsInsuredLife("BUPS", "M", "", ""));
    EXPECT_FALSE(D::PolicyHolderMustBeSameAsInsuredLife("BUPP", "N", "", ""));
    EXPECT_FALSE(D::PolicyHolderMustBeSameAsInsuredLife("WDLS", "N", "", ""));

    EXPECT_TRUE(D::AllowLoadings("FMAS", "GS"));
    EXPECT_FALSE(D::AllowLoadings("FMMT", "GS"));
    EXPECT_FALSE(D::AllowLoadings("", "GS"));  // a future-cover type alone, neither FMAS nor FMS
    EXPECT_TRUE(D::AllowLoadings("WDLS", "TR"));
    // The code counts as well as the type: IMVS is refused under TR, where WDLS passes.
    EXPECT_FALSE(D::AllowLoadings("IMVS", "TR"));
    EXPECT_FALSE(D::AllowLoadings("WDLS", "SU"));
    EXPECT_FALSE(D::AllowLoadings("RFTA", "UA"));
    for (const char* c : {"WDLM", "WDEF", "TDCH"}) EXPECT_FALSE(D::AllowLoadings(c, "FE")) << c;

    for (const char* c : {"FMMT", "FMDC", "FSMC", "FSAB", "FMAT", "FSMB", "ROPW", "ROPT", "RCIW", "RCIT", "WROI",
                          "WROL"})
        EXPECT_FALSE(D::CanLoadRiderDirectly(c)) << c;
    EXPECT_TRUE(D::CanLoadRiderDirectly("DALF"));
    // The exceptions are compared exactly and everything not found among them may be loaded, so
    // the lower-case form of a refused code passes.
    EXPECT_TRUE(D::CanLoadRiderDirectly("fmmt"));

    // The return value says whether a second life is possible, the argument whether it is
    // required: IMVS may have one, WDLT must have one, and WDLS has none.
    bool compulsory = true;
    EXPECT_TRUE(D::HasSecondLife("IMVS", compulsory));
    EXPECT_FALSE(compulsory);
    EXPECT_TRUE(D::HasSecondLife("WDLT", compulsory));
    EXPECT_TRUE(compulsory);
    compulsory = false;
    EXPECT_FALSE(D::HasSecondLife("WDLS", compulsory));
    EXPECT_FALSE(compulsory);

    double mn = 0, mx = 0, inc = 0;
    // Fills all three arguments: multiples from 1 to 10 in steps of one half, so 7.5 would be on
    // the grid and 7.25 would not.
    D::BenefitStructureMultipleOfSalaryRange(mn, mx, inc);
    EXPECT_EQ(mn, 1);
    EXPECT_EQ(mx, 10);
    EXPECT_EQ(inc, 0.5);

    EXPECT_TRUE(D::HasStepTerm("SPCG"));
    EXPECT_FALSE(D::HasStepTerm("STCG"));
    // A single character must be handled too; the codes above differ first in their second
    // character.
    EXPECT_FALSE(D::HasStepTerm("S"));
    EXPECT_EQ(D::GetShortGuaranteeOptionCode("LONG"), "L");
    EXPECT_EQ(D::GetShortGuaranteeOptionCode("SHRT"), "S");
    EXPECT_EQ(D::GetShortGuaranteeOptionCode("CAPP"), "C");
    // The names are compared exactly, so the lower-case form falls through to N like an empty one.
    EXPECT_EQ(D::GetShortGuaranteeOptionCode("long"), "N");
    EXPECT_EQ(D::GetShortGuaranteeOptionCode(""), "N");
}

TEST(DefinitionRules, OperationsWithoutABodyFailAsTheyAre) {
    try {
        D::IsPerformanceBased("PF1");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Not implemented: TPMStoredProcDSN.PerformanceBased");
    }
}

class ExtenderTest : public ::testing::Test {
protected:
    // Declared before quote_, so it is built first and still exists when quote_ is destroyed.
    testing::TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity quote_;
    void SetUp() override {
        // Comes before the fixture is built, which needs a quote that is ready to take lives and
        // benefits.
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {1, 1, 0});
    }
    // Overwrites all six fields on the current benefit, so nothing remains from the previous case.
    // The guarantee defaults to LONG, with which the extender can show; a test passes another one
    // to hide it.
    void Benefit(const char* code, const char* termType, const char* funding, const char* growth, double percentage,
                 const char* guarantee = "LONG") {
        quote_.SetBenefitDescription(code);
        quote_.SetBenefitTermTypeTemp(termType);
        quote_.SetBenefitFundingOption(funding);
        quote_.SetBenefitGrowthType(growth);
        quote_.SetBenefitGrowthPercentage(percentage);
        quote_.SetBenefitGuaranteeOption(guarantee);
    }
};

TEST_F(ExtenderTest, QualificationByFundingAndGrowth) {
    const std::string yes = "Qualifies for guarantee term extender";
    const std::string no = "Does not qualify for guarantee term extender";
    struct TCase {
        const char* Funding;
        const char* Growth;
        // The limit depends on growth and funding. DFIX qualifies from 3 under STCG, but under
        // STLV 4 is too little and 5 is enough; PFIX needs 10 under both. Funding is accepted in
        // lower case, as "stls" shows, while the growth type "pfix" is not.
        double Percentage;
        bool Qualifies;
    } cases[] = {
        {"STLV", "PVPI", 0, true},   {"STCG", "PVPI", 0, false},   {"STLV", "DFIX", 4, false},
        {"STCG", "DFIX", 4, true},   {"STLV", "DFIX", 5, true},    {"STCG", "DFIX", 2.99, false}, {"STCG", "DFIX", 3, true},
        {"STLV", "PFIX", 10, true},  {"STLV", "PFIX", 9.99, false}, {"STCG", "PFIX", 10, true},
        {"STLV", "DRDE", 0, true},   {"STLV", "DVPI", 0, true},    {"stls", "DRDE", 0, true},
        {"AGLS", "DVPI", 0, true},   {"STLV", "pfix", 20, false},  {"SPCG", "PFIX", 20, false},
        {"STLV", "NON", 0, false},
    };
    for (const auto& c : cases) {
        Benefit("WDLS", "HL", c.Funding, c.Growth, c.Percentage);
        bool show = !c.Qualifies, qualify = !c.Qualifies;
        // The negative sentence is returned even though show comes back false, so a caller has to
        // look at show and not at whether the text is empty.
        EXPECT_EQ(D::GetExtenderDescription(quote_, "English", show, qualify), c.Qualifies ? yes : no)
            << c.Funding << " " << c.Growth << " " << c.Percentage;
        EXPECT_EQ(qualify, c.Qualifies);
        EXPECT_EQ(show, c.Qualifies);
    }
    Benefit("WDLS", "HL", "STLV", "PVPI", 0);
    bool show = false, qualify = false;
    // The language is compared exactly: "english" in lower case gets the Afrikaans sentence.
    EXPECT_EQ(D::GetExtenderDescription(quote_, "english", show, qualify),
              "Kwalifiseer vir premiewaarborgtermynverlenger");
    Benefit("WDLS", "HL", "STLV", "NON", 0);
    EXPECT_EQ(D::GetExtenderDescription(quote_, "Afrikaans", show, qualify),
              "Kwalifiseer nie vir premiewaarborgtermynverlenger nie");
}

TEST_F(ExtenderTest, BenefitsNotShownGetNoSentence) {
    struct TCase {
        const char* Code;
        const char* TermType;
        const char* Funding;
        // Each row breaks one condition of a benefit that would otherwise qualify: the code, the
        // term type, the funding or the guarantee.
        const char* Guarantee;
    } cases[] = {
        {"IMVS", "HL", "STLV", "LONG"}, {"RFTA", "HL", "STLV", "LONG"}, {"RFTS", "HL", "STLV", "LONG"},
        {"DMIO", "HL", "STLV", "LONG"}, {"WDLM", "HL", "STLV", "LONG"}, {"TDCH", "HL", "STLV", "LONG"},
        {"WDLS", "TR", "STLV", "LONG"}, {"WDLS", "HL", "SPLV", "LONG"}, {"WDLS", "HL", "STLV", "CAPP"},
    };
    for (const auto& c : cases) {
        Benefit(c.Code, c.TermType, c.Funding, "PVPI", 20, c.Guarantee);
        // Both start as true, so the rule must clear them and not merely leave them alone.
        bool show = true, qualify = true;
        // Here the text is empty, unlike the negative sentence that a benefit gets when only its
        // growth falls short.
        EXPECT_EQ(D::GetExtenderDescription(quote_, "English", show, qualify), "") << c.Code << " " << c.TermType;
        EXPECT_FALSE(show);
        EXPECT_FALSE(qualify);
    }
}

TEST_F(ExtenderTest, ExtendedGuaranteeSentence) {
    // Starts as true so that the first call has to clear it.
    bool notQualified = true;
    Benefit("WDLS", "HL", "STLV", "PVPI", 0);
    EXPECT_TRUE(D::ShowExtendedGuaranteeTermSentence(quote_, "English", notQualified));
    EXPECT_FALSE(notQualified);
    // Growth NON makes the extender answer with show false, so there is no sentence and the
    // argument stays false.
    Benefit("WDLS", "HL", "STLV", "NON", 0);  // not shown
    EXPECT_FALSE(D::ShowExtendedGuaranteeTermSentence(quote_, "English", notQualified));
    EXPECT_FALSE(notQualified);
    // A functional protector is never told, even where the extender would show.
    Benefit("FUP", "HL", "STLV", "PVPI", 0);
    bool show = false, qualify = false;
    D::GetExtenderDescription(quote_, "English", show, qualify);
    // Stops the test here if the extender is hidden, because the refusal below would then prove
    // nothing about functional protectors.
    ASSERT_TRUE(show);
    EXPECT_FALSE(D::ShowExtendedGuaranteeTermSentence(quote_, "English", notQualified));
    // Three more codes that get no sentence although funding, growth and guarantee are the ones
    // that worked for WDLS.
    for (const char* code : {"IMVS", "ACHV", "HIV"}) {
        Benefit(code, "HL", "STLV", "PVPI", 0);
        EXPECT_FALSE(D::ShowExtendedGuaranteeTermSentence(quote_, "English", notQualified)) << code;
    }
}

}  // namespace
}  // namespace vx
