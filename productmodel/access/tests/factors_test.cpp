// Discount and adjustment factors.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/dbcache.h"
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

using vx::testing::Count;

class FactorsTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}}); }
};

// Stored percentages come back divided by 100. Without a matching row the profit margin becomes 1
// and the underwriting loading 0.
TEST_F(FactorsTest, SpecialGroupLoadingsAreFractionsWithAProfitMarginOfOneWithoutOne) {
    pm_.Insert("SPECIALGROUPLOADINGS", {{"BrokerageCode", TValue("SG1")}, {"BrokerhouseCode", TValue("BH1")},
                                        {"TableCode", TValue("WDLS")}, {"ProfitMargin", TValue(12.0)},
                                        {"UnderwritingPerc", TValue(3.0)}});
    // A stored margin of 0 counts as missing and also becomes 1, while the 4 percent underwriting
    // of the same row still comes back as 0.04.
    pm_.Insert("SPECIALGROUPLOADINGS", {{"BrokerageCode", TValue("SG2")}, {"BrokerhouseCode", TValue("BH1")},
                                        {"TableCode", TValue("WDLS")}, {"ProfitMargin", TValue(0.0)},
                                        {"UnderwritingPerc", TValue(4.0)}});
    struct Case {
        const char* broker;
        const char* brokerage;
        const char* table;
        double profit, underwriting;
    } cases[] = {{"SG1", "BH1", "WDLS", 0.12, 0.03},
                 {"SG1", "BH1", "DALF", 1, 0},
                 {"BH1", "SG1", "WDLS", 1, 0},  // the two codes are not interchangeable
                 {"SG2", "BH1", "WDLS", 1, 0.04}};
    for (const Case& c : cases) {
        // Both start at 9, so a lookup that left them alone when no row matches would fail. The
        // function also returns the profit margin that it stores in the output.
        double profit = 9, underwriting = 9;
        EXPECT_DOUBLE_EQ(L::LookupSpecialGroupLoadings(c.broker, c.brokerage, c.table, profit, underwriting), c.profit)
            << c.broker << c.table;
        EXPECT_EQ(std::vector<double>({profit, underwriting}), std::vector<double>({c.profit, c.underwriting}))
            << c.broker << c.table;
    }
    const std::string log = pm_.LogText();
    // The log writes decimals with a comma, so 0.03 has to be searched for as 0,03.
    EXPECT_EQ(Count(log, "LookupSpecialGroupLoadings(UnderwritingPerc) =0,03"), 1) << log;
    EXPECT_EQ(Count(log, "LookupSpecialGroupLoadings(ProfitMargin) =0,12"), 1);
}

TEST_F(FactorsTest, ProfessionalIndicatorsAreSetByAnExactY) {
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(7)}, {"occcntryo", TValue("RSA")}, {"occmedpro", TValue("Y")},
                            {"occproind", TValue("N")}});
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(8)}, {"occcntryo", TValue("RSA")}, {"occmedpro", TValue("y")},
                            {"occproind", TValue("Y")}});
    struct Case {
        int occ;
        bool med, prof;
    } cases[] = {{7, true, false}, {8, false, true}, {9, false, false}};
    for (const Case& c : cases) {
        // Each flag starts as the opposite of the expected value, so one that is left unset shows
        // up. This matters most for occupation 9, which has no row and must still get two false
        // flags.
        bool med = !c.med, prof = !c.prof;
        L::LookupOccupationProfessionalIndicator(c.occ, med, prof);
        EXPECT_EQ(med, c.med) << c.occ;
        EXPECT_EQ(prof, c.prof) << c.occ;
    }
    const std::string log = pm_.LogText();
    // True is logged as -1 and false as 0, with the occmedpro flag first.
    EXPECT_EQ(Count(log, "LookupOccupationProfessionalIndicator=-1   0"), 1) << log;
    EXPECT_EQ(Count(log, "LookupOccupationProfessionalIndicator=0   -1"), 1);
}

// An age takes the row with the smallest band that is not below it: 36 passes over 35 and takes
// 50, giving 0.075. Above the highest band, 65, the discount is 0.
TEST_F(FactorsTest, KstiDiscountTakesTheLowestAgeBandAtOrAboveAndNeverRaises) {
    TProductRow("WDLS").Set("prdadissq", TValue(41)).Insert(pm_);
    // The bands are stored out of order on purpose of the check: taking the first row that fits
    // would give age 20 the band 65 with 0.05 instead of band 35 with 0.1.
    for (auto [band, pct] : {std::pair{65, 5.0}, std::pair{35, 10.0}, std::pair{50, 7.5}})
        pm_.Insert("fpdtmdispf", {{"tdsadissq", TValue(41)}, {"tdsdistyp", TValue("KSX")}, {"tdsgender", TValue("M")},
                                  {"tdsagenxb", TValue(band)}, {"tdsrtedte", TValue("2021-09-01")},
                                  {"tdsdisrte", TValue(pct)}});
    // At age 20 this band would be the closest of all, so the discount would come out as 0.99 if
    // the lookup did not filter on the type KSX.
    pm_.Insert("fpdtmdispf", {{"tdsadissq", TValue(41)}, {"tdsdistyp", TValue("BMI")}, {"tdsgender", TValue("M")},
                              {"tdsagenxb", TValue(20)}, {"tdsrtedte", TValue("2021-09-01")},
                              {"tdsdisrte", TValue(99.0)}});
    struct Case {
        int age;
        const char* gender;
        const char* funding;
        double expected;
    } cases[] = {{20, "M", "STLV", 0.1},  {35, "M", "STLV", 0.1}, {36, "M", "STLV", 0.075},
                 {65, "M", "STLV", 0.05}, {66, "M", "STLV", 0},   {20, "F", "STLV", 0},
                 {20, "M", "LEVL", 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(L::LookupKSTIGuaranteeDiscount(c.age, 0, "WDLS", c.funding, c.gender), c.expected)
            << c.age << c.gender << c.funding;
    pm_.Exec("drop table fpdtmdispf");
    // The first case used the same arguments and got 0.1. Getting 0 now shows that the lookup went
    // back to the table, and that a failed read means no discount and not an exception.
    EXPECT_DOUBLE_EQ(L::LookupKSTIGuaranteeDiscount(20, 0, "WDLS", "STLV", "M"), 0);
    // The failed read still writes its line: four zeros among the eight lines.
    const std::string log = pm_.LogText();
    EXPECT_EQ(Count(log, "LookupKSTIGuaranteeDiscount="), 8);
    // With the decimal comma this text matches the nonzero results: 0,1 twice, 0,075 and 0,05. A
    // zero is written without a comma, so the other four of the eight lines are age 66, gender F,
    // LEVL and the failed read.
    EXPECT_EQ(Count(log, "LookupKSTIGuaranteeDiscount=0,"), 4);
}

TEST_F(FactorsTest, SmokerAndOccupationalAdjustmentsReadTheStlvRow) {
    // Each funding option has its own sequence numbers, and neither lookup takes an option as an
    // argument. The expected values come from 47 and 43, even though a LEVL row exists for the
    // same product.
    TProductRow("WDLS").Set("prdsmkasq", TValue(47)).Set("prdodlseq", TValue(43)).Insert(pm_);
    TProductRow("WDLS").Set("prdfunopt", TValue("LEVL")).Set("prdsmkasq", TValue(57)).Set("prdodlseq", TValue(53))
        .Insert(pm_);
    // The rows of the other funding option and type come first in storage.
    for (int seq : {57, 47})
        pm_.Insert("fpdsmkadpf", {{"smkseqnce", TValue(seq)}, {"smkrtedte", TValue("2021-09-01")},
                                  {"smkagenxb", TValue(40)}, {"smksmkind", TValue("S")},
                                  {"smkadjpct", TValue(seq == 47 ? 20.0 : 90.0)}});
    // Only the last tuple is the row to find. Following the LEVL sequence would give 0.9 and
    // ignoring the type could give 0.4, where 0.25 is expected.
    for (auto [seq, type, pct] : {std::tuple{53, "BASE", 90.0}, std::tuple{43, "AIDS", 40.0},
                                  std::tuple{43, "BASE", 25.0}})
        pm_.Insert("fpdocdispf", {{"odlseqnce", TValue(seq)}, {"odlrtedte", TValue("2021-09-01")},
                                  {"odlocccls", TValue("3")}, {"odldectyp", TValue(type)},
                                  {"odlbasrte", TValue(pct)}});
    EXPECT_DOUBLE_EQ(L::LookupSmokerAdjustmentFactor(40, 0, "S", "WDLS"), 0.2);
    EXPECT_DOUBLE_EQ(L::LookupSmokerAdjustmentFactor(41, 0, "S", "WDLS"), 0) << "no row for the age";
    EXPECT_DOUBLE_EQ(L::LookupSmokerAdjustmentFactor(40, 0, "N", "WDLS"), 0);
    EXPECT_DOUBLE_EQ(L::LookupOccupationalAdjustmentFactor("3", "WDLS", 0), 0.25);
    EXPECT_DOUBLE_EQ(L::LookupOccupationalAdjustmentFactor("2", "WDLS", 0), 0);
    pm_.SetCountry(1);
    EXPECT_DOUBLE_EQ(L::LookupOccupationalAdjustmentFactor("3", "WDLS", 0), 0);
    const std::string log = pm_.LogText();
    EXPECT_EQ(Count(log, "LookupSmokerAdjustmentFactor=0,2"), 1) << log;
    EXPECT_EQ(Count(log, "LookupOccupationalAdjustmentFactor=0,25"), 1);
}

TEST_F(FactorsTest, SmokingAndGenderFactorsNeedBothCachedEntries) {
    TProductRow("WDLS").Set("prdqxadsq", TValue(46)).Insert(pm_);
    pm_.Insert("fpdqxadjpf", {{"qxaseqnce", TValue(46)}, {"qxartedte", TValue("2021-09-01")},
                              {"qxasmkadj", TValue(25.0)}, {"qxamaladj", TValue(-5.0)}});
    double smoker = 9, gender = 9;
    L::LookupSmokingAndGenderFactors("WDLS", "STLV", smoker, gender, 0);
    EXPECT_EQ(std::vector<double>({smoker, gender}), std::vector<double>({0.25, -0.05}));
    EXPECT_EQ(Count(pm_.LogText(), "LookupSmokingAndGenderFactors=0,25  -0,05"), 1);
    // The new value tells the two sources apart: 0.25 is a cached answer and 0.3 a fresh read.
    pm_.Exec("update fpdqxadjpf set qxasmkadj = 30");
    L::LookupSmokingAndGenderFactors("WDLS", "STLV", smoker, gender, 0);
    EXPECT_DOUBLE_EQ(smoker, 0.25) << "cached";
    // Builds the key of the gender entry by hand, so the order and spelling of these parts have to
    // follow the key that the lookup builds.
    const std::string genderKey = TDBCache::BuildUniqueValue({"WDLS", "STLV", "0", "RSA", "GenderAdjust"});
    ASSERT_TRUE(pmframe::CacheLookup("LookupSmokingAndGenderFactors", genderKey));
    // Only the gender entry is replaced, yet the smoker factor changes too. When one of the pair
    // is unusable, the lookup takes both factors from the table again.
    TDBCache::SetDBCacheValue("LookupSmokingAndGenderFactors", genderKey, "55AA");
    L::LookupSmokingAndGenderFactors("WDLS", "STLV", smoker, gender, 0);
    EXPECT_DOUBLE_EQ(smoker, 0.3);
    // No row answers for the value 2, and the outputs are overwritten with 0 instead of keeping
    // 0.3 and -0.05 from the call before.
    L::LookupSmokingAndGenderFactors("WDLS", "STLV", smoker, gender, 2);
    EXPECT_EQ(std::vector<double>({smoker, gender}), std::vector<double>({0, 0}));
}

TEST(FactorsSample, EverySampleProductFindsItsFactors) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        for (const char* code : {"WDLS", "DALF", "WBOL", "WDFB", "TDCH", "WDEF"}) {
            const std::string p = code;
            double smoker = 0, gender = 0;
            L::LookupSmokingAndGenderFactors(code, "STLV", smoker, gender, 0);
            EXPECT_GT(smoker, 0) << p;
            EXPECT_LT(gender, 0) << p;
            // Takes both ends of the age range and one age between. Since a guarantee discount
            // needs a band at or above the age, the check at 120 requires a band that reaches 120
            // for both genders.
            for (int age : {0, 35, 120}) {
                EXPECT_GT(L::LookupSmokerAdjustmentFactor(age, 0, "S", code), 0) << p << age;
                EXPECT_LT(L::LookupSmokerAdjustmentFactor(age, 0, "N", code), 0) << p << age;
                for (const char* g : {"M", "F"}) EXPECT_GT(L::LookupKSTIGuaranteeDiscount(age, 0, code, "STLV", g), 0);
            }
            EXPECT_GT(L::LookupOccupationalAdjustmentFactor("2", code, 0), 0) << p;
            EXPECT_GT(L::LookupOccupationalAdjustmentFactor("4", code, 0), 0) << p;
        }
    }
    double profit = 0, underwriting = 0;
    EXPECT_DOUBLE_EQ(L::LookupSpecialGroupLoadings("SG0001", "BH01", "WDLS", profit, underwriting), 0.12);
    EXPECT_DOUBLE_EQ(underwriting, 0.03);
}

}  // namespace
}  // namespace vx
