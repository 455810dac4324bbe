// Medical requirements, table values and return-of-premium rates.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/exceptions.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using L = TPMDatabaseLookups;
using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

class MedicalTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}}); }
    // Stores one band. The age and the sum at risk are upper limits, and the remaining keys are
    // fixed to the values Sequence passes, so only age, sum, category and flag decide a match. The
    // flag is a TValue rather than a string so that a test can store a null.
    void Requirement(int seq, int anb, double sar, const char* category, const TValue& ovalis) {
        pm_.Insert("frtbkreqpf", {{"rbr2seqnr", TValue(seq)}, {"rbr2cntryo", TValue("RSA")},
                                  {"rbr2rngcde", TValue("LNRD")}, {"rbr2gender", TValue("M")},
                                  {"rbr2anb", TValue(anb)}, {"rbr2issmok", TValue("N")}, {"rbr2isint", TValue("N")},
                                  {"rbr2isopt", TValue("N")}, {"rbr2catgry", TValue(category)},
                                  {"rbr2sumrsk", TValue(sar)}, {"rbr2ovalis", ovalis}});
    }
    // Asks for a life whose fixed keys equal those in Requirement; change the two together. Only
    // the country can be varied, to show that rows for RSA do not answer for another one.
    std::int32_t Sequence(int anb, double sar, const char* category, const char* ovalis,
                          const char* country = "RSA") {
        return L::LookupRequirementSequences(country, "LNRD", "M", anb, "N", "N", "N", category, sar, ovalis);
    }
};

TEST_F(MedicalTest, RequirementSequenceOfTheLowestBandsThatHoldTheLife) {
    // Stored from the highest band down.
    Requirement(9, 120, 1e12, "DTHDIS", TValue("N"));
    Requirement(6, 120, 1000000, "DTHDIS", TValue("N"));
    Requirement(5, 60, 5000000, "DTHDIS", TValue("N"));
    Requirement(4, 60, 1000000, "DTHDIS", TValue("N"));
    Requirement(1, 40, 1000000, "DTHDIS", TValue("N"));
    // Both COMBIN bands have the same sum limit, so only the age can choose between them.
    Requirement(14, 60, 1e12, "COMBIN", TValue("N"));
    Requirement(15, 120, 1e12, "COMBIN", TValue("N"));
    // Limits are inclusive: age 40 with 1000000 still fits band 1. At 41 the age limit moves to
    // 60, and one unit more of sum moves from sequence 4 to 5. At 61 with 2e6 the band limited to
    // 1000000 is too small, so 9 answers. COMBIN treats age differently: 64 still gets the band
    // for 60, where DTHDIS at 61 has already moved to the band for 120. Zero means that no band
    // holds the life.
    struct Case {
        int anb;
        double sar;
        const char* category;
        std::int32_t expected;
    } cases[] = {{30, 500000, "DTHDIS", 1},   {40, 1000000, "DTHDIS", 1}, {41, 1000000, "DTHDIS", 4},
                 {41, 1000001, "DTHDIS", 5},  {61, 10, "DTHDIS", 6},      {61, 2e6, "DTHDIS", 9},
                 {64, 10, "COMBIN", 14},      {60, 10, "COMBIN", 14},     {121, 10, "DTHDIS", 0},
                 {30, 10, "INCOME", 0}};
    for (const Case& c : cases) EXPECT_EQ(Sequence(c.anb, c.sar, c.category, "N"), c.expected) << c.anb << c.category;
    EXPECT_EQ(Sequence(30, 10, "DTHDIS", "N", "NAB"), 0) << "the caller's country";
    EXPECT_NE(pm_.LogText().find("LookupRequirementSequences=14"), std::string::npos);
}

TEST_F(MedicalTest, RewardsFlagMatchesMembersOnlyWithY) {
    // The four rows differ in flag (Y, N, empty, null), and each has its own age limit so that the
    // returned sequence tells which row matched.
    Requirement(1, 40, 1000000, "DTHDIS", TValue("Y"));
    Requirement(2, 50, 1000000, "DTHDIS", TValue("N"));
    Requirement(3, 60, 1000000, "DTHDIS", TValue(""));
    Requirement(4, 70, 1000000, "DTHDIS", TValue());
    // At age 30 the flags Y and X reach the Y row, while N, empty and blanks pass over it to row
    // 2. Ages 51 and 61 show that a stored empty or null flag counts as not Y. At 41 with Y the
    // result is 0, although rows 2 to 4 would hold that age.
    struct Case {
        int anb;
        const char* flag;
        std::int32_t expected;
    } cases[] = {{30, "Y", 1}, {30, "X", 1}, {30, "N", 2}, {30, "", 2}, {30, "  ", 2},
                 {51, "", 3},  {61, "N", 4}, {41, "Y", 0}};
    for (const Case& c : cases) EXPECT_EQ(Sequence(c.anb, 10, "DTHDIS", c.flag), c.expected) << c.anb << c.flag;
}

TEST_F(MedicalTest, RequirementTextsOfTheSequencesEachOnce) {
    // Key A is stored under sequences 1 and 2 with the same text, so asking for both must still
    // return it once.
    for (auto [seq, key, text] : {std::tuple{1, "A", "Questionnaire"}, std::tuple{2, "A", "Questionnaire"},
                                  std::tuple{2, "B", "Blood test"}, std::tuple{3, "C", "Examination"}})
        pm_.Insert("fratbookpf", {{"rbsseqnr", TValue(seq)}, {"rbsrbkey", TValue(key)}, {"rbsdsceng", TValue(text)},
                                  {"rbsdscafr", TValue(std::string(text) + " (af)")}});
    // The expected keys are multisets, so a row returned twice fails, which a plain set would
    // hide. Repeated sequences, zeros and the unknown 9 add nothing to the result.
    struct Case {
        std::vector<std::int32_t> sequences;
        std::multiset<std::string> expected;
    } cases[] = {{{2, 2, 0, 0}, {"A", "B"}},
                 {{1, 2, 0, 0}, {"A", "B"}},
                 {{1, 3, 3, 9}, {"A", "C"}},
                 {{0, 0, 0, 0}, {}}};
    for (const Case& c : cases) {
        TQuery q;
        L::LookupMedicalRequirement(c.sequences, q);
        std::multiset<std::string> keys;
        for (q.First(); !q.Eof(); q.Next()) keys.insert(q.FieldByName("RBSRBKEY").AsString());
        EXPECT_EQ(keys, c.expected) << c.sequences[0] << c.sequences[1];
    }
    TQuery q;
    // A list of zeros gives an empty result, but a list with no elements at all raises.
    EXPECT_THROW(L::LookupMedicalRequirement({}, q), Exception);
}

TEST_F(MedicalTest, TableValueTakesTheNearestTabledAgeAtOrAboveElseBelow) {
    TProductRow("WDLS").Set("prdfpsseq", TValue(54)).Insert(pm_);
    // The same product under another funding option points to sequence 64. Its rate of 8 at age 34
    // would win for age 33 if the funding option were ignored.
    TProductRow("WDLS").Set("prdfunopt", TValue("LEVL")).Set("prdfpsseq", TValue(64)).Insert(pm_);
    // The rate is a tenth of the age, so a result names the row it came from: 3.5 is the row for
    // 35. The ages are stored out of order so that insertion order cannot give the right answer by
    // chance.
    for (int age : {40, 30, 35})
        pm_.Insert("fpdfubprpf", {{"fubfubseq", TValue(54)}, {"fubrtedte", TValue("2021-09-01")},
                                  {"fubgender", TValue("M")}, {"fubagenxb", TValue(age)},
                                  {"fubcrrrte", TValue(age / 10.0)}});
    pm_.Insert("fpdfubprpf", {{"fubfubseq", TValue(54)}, {"fubrtedte", TValue("2021-09-01")},
                              {"fubgender", TValue("F")}, {"fubagenxb", TValue(34)}, {"fubcrrrte", TValue(9.0)}});
    pm_.Insert("fpdfubprpf", {{"fubfubseq", TValue(64)}, {"fubrtedte", TValue("2021-09-01")},
                              {"fubgender", TValue("M")}, {"fubagenxb", TValue(34)}, {"fubcrrrte", TValue(8.0)}});
    std::vector<TBenefit> b(2);
    b[0].TableCode = "NONE", b[0].FundingOption = "STLV";
    b[1].TableCode = "WDLS", b[1].FundingOption = "STLV";
    // Age 33 goes up to 35 and 36 goes up to 40. Age 45 lies above the table and falls back to 40,
    // the highest tabled age.
    struct Case {
        int anb;
        double expected;
    } cases[] = {{33, 3.5}, {35, 3.5}, {36, 4}, {45, 4}, {20, 3}, {30, 3}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(L::LookupTableValue(b, "M", 1, c.anb), c.expected) << c.anb;
    EXPECT_DOUBLE_EQ(L::LookupTableValue(b, "F", 1, 33), 9);
    // Index 0 is the benefit with code NONE, which has no product row, so the value is 0. An index
    // past the end of the vector throws instead.
    EXPECT_DOUBLE_EQ(L::LookupTableValue(b, "M", 0, 33), 0);
    EXPECT_THROW(L::LookupTableValue(b, "M", 2, 33), std::out_of_range);
    EXPECT_NE(pm_.LogText().find("LookupTableValue=3,5"), std::string::npos);
}

TEST_F(MedicalTest, RopRateOfTheRidersRowUnderTheMainBenefitsOptionAndPackage) {
    // The two DALF rows differ in package and point to sequences 55 and 65. Asking for package 2
    // must give 8 percent and package 0 must give 7.
    TProductRow("DALF").Set("prdpkgcde", TValue(2)).Set("prdropseq", TValue(55)).Insert(pm_);
    TProductRow("DALF").Set("prdropseq", TValue(65)).Insert(pm_);
    for (auto [seq, main, pct] : {std::tuple{55, "WDLS", 8.0}, std::tuple{55, "WDFB", 9.0},
                                  std::tuple{65, "WDLS", 7.0}})
        pm_.Insert("fpdroppdpf", {{"ropropseq", TValue(seq)}, {"roprtedte", TValue("2021-09-01")},
                                  {"ropagenxb", TValue(40)}, {"roptabcde", TValue(main)},
                                  {"ropprcrte", TValue(pct)}});
    EXPECT_DOUBLE_EQ(L::LookupROPRate(40, 2, "DALF", "STLV", "WDLS"), 0.08);
    EXPECT_DOUBLE_EQ(L::LookupROPRate(40, 2, "DALF", "STLV", "WDFB"), 0.09);
    EXPECT_DOUBLE_EQ(L::LookupROPRate(40, 0, "DALF", "STLV", "WDLS"), 0.07);
    // There is no fallback to a neighbouring age here, unlike LookupTableValue: 41 is not tabled,
    // so the rate is 0.
    EXPECT_DOUBLE_EQ(L::LookupROPRate(41, 2, "DALF", "STLV", "WDLS"), 0);
    EXPECT_NE(pm_.LogText().find("LookupROPRate=0,08"), std::string::npos);
}

TEST(MedicalSample, SampleLifeFindsItsRequirementsAndRates) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        // The requirement lookup takes the country as text, so it has to be kept in step with the
        // number given to SetCountry.
        const char* cc = country ? "NAB" : "RSA";
        std::vector<std::int32_t> seqs;
        for (const char* category : {"DTHDIS", "INCOME", "CRITILL", "COMBIN"}) {
            // Collects one sequence for each category; together they form the list passed to
            // LookupMedicalRequirement below.
            seqs.push_back(L::LookupRequirementSequences(cc, "LNRD", "F", 45, "Y", "N", "N", category, 2e6, ""));
            EXPECT_GT(seqs.back(), 0) << category;
            EXPECT_GT(L::LookupRequirementSequences(cc, "LNRD", "M", 70, "N", "N", "N", category, 2e6, "Y"), 100);
        }
        TQuery q;
        L::LookupMedicalRequirement(seqs, q);
        // Four sequences go in, so two records mean that requirements shared between them were
        // merged.
        EXPECT_EQ(q.RecordCount(), 2) << "questionnaire and blood test, each once";
        for (const char* code : {"WDLS", "DALF", "WBOL", "WDFB", "TDCH", "WDEF"}) {
            std::vector<TBenefit> b(1);
            b[0].TableCode = code, b[0].FundingOption = "STLV";
            for (int age = 0; age <= 120; ++age)
                for (const char* g : {"M", "F"}) ASSERT_GT(L::LookupTableValue(b, g, 0, age), 0) << code << age << g;
        }
        // This lookup needs the exact age, so each age from 0 to 120 must have its own row in the
        // sample data.
        for (int age = 0; age <= 120; ++age) ASSERT_GT(L::LookupROPRate(age, 0, "DALF", "STLV", "WDLS"), 0) << age;
    }
}

}  // namespace
}  // namespace vx
