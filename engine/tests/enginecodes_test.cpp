// The engine's code groups and small helpers.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/enginecodes.h"
#include "platform/exceptions.h"

namespace vx::engine {
namespace {

// Checks the engine's code classifiers and small calculations against tables of expected results.
// Each code group pairs a predicate with the codes it must accept, and one test runs every group
// through the same exact, lower-case, lengthened and shortened variants. The remaining tests cover
// the age-band factor, the category lookup and the future cover conversion, including what they
// leave in their output parameters. A code added to a predicate needs adding to its group here as
// well, or it goes unchecked.
struct TCodeGroup {
    const char* Name;
    bool (*Test)(std::string_view);
    std::vector<std::string> Codes;
    // False means the predicate must reject the lower-case form, not merely that case is untested;
    // EducationProviderType is the one such group.
    bool AnyCase;
};

const std::vector<TCodeGroup>& Groups() {
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TCodeGroup> groups{
        {"WholeLifeTermType", IsWholeLifeTermType,
         {"HL", "HW", "DL", "RW", "FW", "LW", "AW", "FB", "OW", "LC", "SW", "SE"}, true},
        {"FuneralType", IsFuneralType, {"FB", "FC", "FE"}, true},
        {"EducationProviderType", IsEducationProviderType, {"EP"}, false},
        {"SinglePremiumOption", IsSinglePremiumOption, {"SPLV", "SPCG"}, true},
        {"ReturnOfPremiumType", IsReturnOfPremiumType, {"OW", "OT", "ROPW", "ROPT"}, true},
        {"FutureCoverCode", IsFutureCoverCode,
         {"GV", "GB", "GS", "GT", "FMMT", "FMDC", "FSMC", "FMAS", "FSAB", "FMAT", "FSMB"}, true},
        {"SecondDeathCode", IsSecondDeathCode, {"WDLT", "TDLT"}, true},
        {"TermCoverType", IsTermCoverType,
         {"DF", "DT", "HF", "HT", "TF", "LT", "LF", "OT", "RR", "LD", "ST", "SR", "SA"}, true},
        {"WaiverType", IsWaiverType, {"WD", "DW", "WR"}, true},
        {"LumpSumRiskType", IsLumpSumRiskType,
         {"HL", "TR", "TF", "DT", "DF", "HT", "HF", "HW", "DL", "RR", "AW",
          "LW", "LF", "LT", "RW", "LD", "LC", "SW", "SE", "ST", "SR", "SA"}, true},
        {"ReinstatementType", IsReinstatementType, {"RR", "RW", "RCIW", "RCIT"}, true},
        {"NoDiscountTableCode", IsNoDiscountTableCode, {"DMWP", "DMTP", "DMFP", "DAWP", "DALP"}, true},
        {"CoverReductionFrom56Code", IsCoverReductionFrom56Code,
         {"DMFO", "DMTO", "BALO", "JMFA", "JALA", "BMFR", "BALR", "BMFJ", "BALJ", "BMFO", "DALO", "JMFR", "JALR"}, true},
        {"CoverReductionFrom61Code", IsCoverReductionFrom61Code,
         {"DMFS", "DMTS", "BMTS", "BMFS", "BALS", "JMFH", "JALH", "BMFV", "BALV", "BMFK", "DALS",
          "JMFL", "BMFW", "BALW", "BMFN", "BALN", "JALL", "BALK", "JMFV", "JMFW", "JALV", "JALW"}, true},
        {"CoverReductionFrom66Code", IsCoverReductionFrom66Code,
         {"JMFM", "BMFX", "BALX", "BMFQ", "BALQ", "JALM", "JMFX", "JALX"}, true},
        {"TenPercentReductionCode", IsTenPercentReductionCode,
         {"JMFA", "JALA", "JMFL", "JALL", "BMFR", "BALR", "BMFW", "BALW", "BMFJ", "BALJ", "BMFN",
          "BMFO", "BALO", "BALN", "JMFR", "JMFW", "JALR", "JALW"}, true},
        {"TwentyPercentReductionCode", IsTwentyPercentReductionCode,
         {"JMFH", "JALH", "JMFM", "JALM", "BMFV", "BALV", "BMFX", "BALX", "BALS", "BMFK", "BALK",
          "BMFQ", "BMFS", "BALQ", "JMFV", "JMFX", "JALV", "JALX"}, true},
    };
    return groups;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(EngineCodeGroups, EveryListedCodeNearMissesAndLetterCase) {
    for (const TCodeGroup& g : Groups()) {
        // Adds the group's name to any failure below, since the same code occurs in several
        // groups.
        SCOPED_TRACE(g.Name);
        for (const std::string& code : g.Codes) {
            EXPECT_TRUE(g.Test(code)) << code;
            EXPECT_EQ(g.Test(Lower(code)), g.AnyCase) << Lower(code);
            // Matching is on the whole code: for WDLT, neither WDLTX nor DLT may pass. A list must
            // therefore never hold a code that is another of its codes plus X or less its first
            // letter.
            EXPECT_FALSE(g.Test(code + "X")) << code << "X";
            EXPECT_FALSE(g.Test(code.substr(1))) << code.substr(1);
        }
        EXPECT_FALSE(g.Test(""));
        // Serves as the unknown code for every group, so no list may contain it.
        EXPECT_FALSE(g.Test("ZZ"));
    }
}

TEST(LifeRiskAgeFactor, ShareOfTheAmountByAgeBand) {
    struct TCase {
        int Age;
        double Expected;
    } cases[] = {{0, 150}, {35, 150}, {36, 450}, {45, 450}, {46, 650}, {55, 650}, {56, 750}, {99, 750}};
    // The cases sit on both sides of each band edge: with an amount of 1000, age 35 still gives
    // 150 and 36 already 450.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LifeRiskAgeFactor(c.Age, 1000), c.Expected) << c.Age;
    // The product is 149.9985, which rounding to cents would turn into 150.
    EXPECT_DOUBLE_EQ(LifeRiskAgeFactor(40, 333.33), 333.33 * 0.45);  // not rounded
}

TEST(BenefitCodeCategory, CategoriesAndGroupCodes) {
    struct TCase {
        const char* Type;
        int Category;
        const char* Group;
    } cases[] = {{"PH", 1, "DMIO"}, {"LI", 1, "DMIO"}, {"IL", 1, "DMIO"}, {"GP", 1, "DMIO"}, {"gp", 1, "DMIO"},
                 {"DL", 2, "BMFY"}, {"DF", 2, "BMFY"}, {"DT", 2, "BMFY"}, {"FW", 2, "BMFY"}, {"ld", 2, "BMFY"},
                 {"HL", 4, "WDLS"}, {"tr", 4, "WDLS"}, {"AC", 0, ""},     {"", 0, ""},       {"TRX", 0, ""}};
    for (const auto& c : cases) {
        // A type without a category must clear the group, so the string starts non-empty to show
        // that it is overwritten.
        std::string group = "stale";
        EXPECT_EQ(GetBenefitCodeCategory(c.Type, group), c.Category) << c.Type;
        EXPECT_EQ(group, c.Group) << c.Type;
    }
}

TEST(CalcFutureCover, FirstYearAndTotalAmounts) {
    // F(1) = 1; F(2) = (1.075^2 - 1) / 0.075 = 2.075; F(10) = 14.147087799...
    double fc = 0, tot = 1000;
    // The request decides which argument is the result: FCOYEAR1 divides the total by F(term) into
    // fc, TOTFCO multiplies fc by F(term) into tot. Results are whole amounts.
    CalcFutureCover("FCOYEAR1", 1, fc, tot);
    EXPECT_EQ(fc, 1000);
    EXPECT_EQ(tot, 1000);

    // Reset so that the 1000 of the previous call cannot stand in for a result.
    fc = 0;
    tot = 10000;
    CalcFutureCover("FCOYEAR1", 2, fc, tot);
    EXPECT_EQ(fc, 4819);  // 10000 / 2.075 = 4819.277

    fc = 1000;
    tot = 0;
    CalcFutureCover("TOTFCO", 10, fc, tot);
    EXPECT_EQ(tot, 14147);  // 1000 x 14.1470878 = 14147.09
    EXPECT_EQ(fc, 1000);

    fc = 2;
    tot = 0;
    CalcFutureCover("TOTFCO", 2, fc, tot);
    EXPECT_EQ(tot, 4);  // 4.15 rounds to 4

    // tot still holds 4 from the call before and must be replaced, not added to.
    fc = 10;
    CalcFutureCover("TOTFCO", 2, fc, tot);
    EXPECT_EQ(tot, 21);  // 20.75 rounds up
}

TEST(CalcFutureCover, OtherRequestsChangeNothingAndNoTermIsRefused) {
    double fc = 5, tot = 7;
    CalcFutureCover("fcoyear1", 3, fc, tot);  // exact request text
    // A term of 0 passes here because an unknown request does nothing; the term is refused only
    // for the two known requests.
    CalcFutureCover("", 0, fc, tot);
    EXPECT_EQ(fc, 5);
    EXPECT_EQ(tot, 7);
    EXPECT_THROW(CalcFutureCover("FCOYEAR1", 0, fc, tot), EArgumentOutOfRangeException);
    EXPECT_THROW(CalcFutureCover("TOTFCO", -1, fc, tot), EArgumentOutOfRangeException);
    // The refused calls leave both amounts as they were.
    EXPECT_EQ(fc, 5);
    EXPECT_EQ(tot, 7);
}

}  // namespace
}  // namespace vx::engine
