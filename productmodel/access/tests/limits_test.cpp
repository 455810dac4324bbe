// Limits and maxima.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "platform/datetime.h"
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

using vx::testing::Count;

// Checks the lookups of maximum terms, discounts, sums assured and premium factors. Each fixture
// test fills a small product model, asks, then changes or deletes the rows and asks again to see
// what the cache keeps. Entries are also read or overwritten directly, so the key layouts and
// stored texts written here must match those of the lookups. LimitsSample runs the lookups over
// the sample product line for both countries.
class LimitsTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}}); }
    // Rows carry the tariff date unless a test gives another one to keep them from being found.
    void MaxDiscount(int seq, int age, const char* gender, double pct, const char* date = "2021-09-01") {
        pm_.Insert("fpdmaxdspf", {{"madseqnce", TValue(seq)}, {"madagenxb", TValue(age)},
                                  {"madgender", TValue(gender)}, {"madrtedte", TValue(date)},
                                  {"madmaxdis", TValue(pct)}});
    }
};

TEST_F(LimitsTest, LongestAsAndWhenTermLeavesOutTypeUAAndOtherDates) {
    // UA has the longest term, 20, so an answer of 10 shows that its rows were left out.
    for (auto [term, type] : {std::pair{5, "AA"}, std::pair{10, "AA"}, std::pair{5, "UA"}, std::pair{10, "UA"},
                              std::pair{20, "UA"}})
        pm_.Insert("fsfawcrtpf", {{"awcrtedte", TValue("2021-09-01")}, {"awccomtrm", TValue(term)},
                                  {"awcbnftyp", TValue(type)}});
    pm_.Insert("fsfawcrtpf", {{"awcrtedte", TValue("2022-01-01")}, {"awccomtrm", TValue(30)},
                              {"awcbnftyp", TValue("AA")}});
    const TDateTime tariff = EncodeDate(2021, 9, 1);
    EXPECT_EQ(L::LookupMaxAWCommTerm(tariff), 10);
    // The date must match exactly: the term of 30 belongs to 2022-01-01 alone and did not count
    // for the tariff date above.
    EXPECT_EQ(L::LookupMaxAWCommTerm(EncodeDate(2022, 1, 1)), 30);
    EXPECT_EQ(L::LookupMaxAWCommTerm(EncodeDate(2020, 1, 1)), 0);
    // One entry per date, no country in the key; the term in decimal.
    std::optional<std::string> stored = pmframe::CacheLookup(
        "LookupMaxAWCommTerm", TDBCache::BuildUniqueValue({pmframe::RegionalNumberText(tariff)}));
    // Stops the test here if there is no entry, since the next line dereferences it.
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, "10");
    pm_.Exec("delete from fsfawcrtpf");
    // The table is empty by now, so this 10 is the cached one.
    EXPECT_EQ(L::LookupMaxAWCommTerm(tariff), 10);
}

TEST_F(LimitsTest, MaximumDiscountIsAPercentageAloneAndAFractionInTheVector) {
    // Stored out of age order, one future-dated row and another gender.
    for (int age : {35, 30, 40, 31, 32, 33, 34, 36, 37, 38, 39}) MaxDiscount(42, age, "M", age < 35 ? 15 : 10);
    // Age 41 exists only under a later date, so it must be missing from both the single lookup and
    // the vector.
    MaxDiscount(42, 41, "M", 5, "2022-01-01");
    MaxDiscount(42, 30, "F", 20);
    // The single lookup gives the percentage 15 as stored; LookupMDIS gives the same row as 0.15.
    EXPECT_DOUBLE_EQ(L::LookupMaxDiscount(42, 30, "M"), 15);
    EXPECT_DOUBLE_EQ(L::LookupMaxDiscount(42, 30, "F"), 20);
    EXPECT_DOUBLE_EQ(L::LookupMaxDiscount(42, 41, "M"), 0);
    EXPECT_DOUBLE_EQ(L::LookupMaxDiscount(43, 30, "M"), 0);
    // The vector runs over the ages from..from + term, both included, in age order. From 33 with
    // term 3 it covers 33 to 36: 0.15, 0.15, 0.1, 0.1. From 30 with term 20 it stops at 40, the
    // last age stored, with 11 values and no zeros added. A negative term gives an empty vector.
    struct Case {
        int from, term;
        std::vector<double> expected;
    } cases[] = {{30, 20, {0.15, 0.15, 0.15, 0.15, 0.15, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}},
                 {33, 3, {0.15, 0.15, 0.1, 0.1}},
                 {40, 0, {0.1}},
                 {41, 5, {}},
                 {30, -1, {}}};
    for (const Case& c : cases) EXPECT_EQ(L::LookupMDIS("M", 42, c.from, c.term), c.expected) << c.from << c.term;
    const std::string log = pm_.LogText();
    // Only the case from 33 starts with two values of 0,15; the vector from 30 has five of them
    // after the prefix.
    EXPECT_EQ(Count(log, "LookupMDIS:: 0,15, 0,15, 0,1, 0,1"), 1) << log;
    EXPECT_EQ(Count(log, "LookupMaxDiscount=15"), 1);
}

// Adds the product rows one at a time, each closer to the right one: wrong option, wrong package,
// then the match. The lookup raises until the last, which also shows that a failed search is not
// remembered.
TEST_F(LimitsTest, MaximumDiscountSequenceIsThatOfTheStlvPackageZeroRow) {
    TProductRow("WDLS").Set("prdfunopt", TValue("LEVL")).Set("prdmxdisq", TValue(77)).Insert(pm_);
    try {
        L::LookupMaxDiscountSeq("WDLS");
        ADD_FAILURE() << "no STLV row: raises";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Maximum Sequence not found in BuildMDISArray");
    }
    TProductRow("WDLS").Set("prdpkgcde", TValue(3)).Set("prdmxdisq", TValue(78)).Insert(pm_);
    EXPECT_THROW(L::LookupMaxDiscountSeq("WDLS"), Exception) << "package 3 is not package 0";
    TProductRow("WDLS").Set("prdmxdisq", TValue(42)).Insert(pm_);
    EXPECT_EQ(L::LookupMaxDiscountSeq("WDLS"), 42);
    // The cached 42 must not answer for another country.
    pm_.SetCountry(1);
    EXPECT_THROW(L::LookupMaxDiscountSeq("WDLS"), Exception) << "only South Africa has the row";
    EXPECT_EQ(Count(pm_.LogText(), "LookupMaxDiscountSeq=42"), 1);
}

TEST_F(LimitsTest, SumAssuredMaximaAndPremiumFactors) {
    TProductRow("WDLS").Set("prdcovrsq", TValue(2)).Set("prdsplfsq", TValue(26)).Insert(pm_);
    pm_.Insert("fpdcoverpf", {{"cvrseqnce", TValue(2)}, {"cvrrtedte", TValue("2021-09-01")},
                              {"cvrmaxcov", TValue(5000000.0)}, {"cvrmaxsmp", TValue(7500000.0)},
                              {"cvrmaxsme", TValue(10000000.0)}});
    pm_.Insert("fpdxqexppf", {{"qexseqnce", TValue(26)}, {"qexrtedte", TValue("2021-09-01")},
                              {"qexexptyp", TValue("SBF")}, {"qexclftra", TValue(80.0)}, {"qexclftrb", TValue(120.0)}});
    pm_.Insert("fpdxqexppf", {{"qexseqnce", TValue(26)}, {"qexrtedte", TValue("2021-09-01")},
                              {"qexexptyp", TValue("FIX")}, {"qexclftra", TValue(1.0)}, {"qexclftrb", TValue(1.0)}});
    // This overload returns cvrmaxcov alone, the value that the other one puts in its third
    // output.
    EXPECT_DOUBLE_EQ(L::LookupMaxSumAssured("WDLS", "STLV", 0), 5000000);
    EXPECT_DOUBLE_EQ(L::LookupMaxSumAssured("WDLS", "STLV", 1), 0);
    // Started at 1, a value that no column holds at this point, so each output must be written.
    double prof = 1, med = 1, max = 1;
    L::LookupMaxSumAssured("WDLS", "STLV", 0, prof, med, max);
    EXPECT_EQ(std::vector<double>({prof, med, max}), std::vector<double>({7500000, 10000000, 5000000}));
    // The three maxima share one entry, in the order of the outputs, and the repeat below depends
    // on that order.
    EXPECT_EQ(*pmframe::CacheLookup("LookupMaxSumAssured", pmframe::CacheKey("WDLS", "STLV", 0)),
              "7500000|10000000|5000000");
    // Asked again: the cached answer, each maximum in its own place.
    pm_.Exec("update fpdcoverpf set cvrmaxcov = 1, cvrmaxsmp = 2, cvrmaxsme = 3");
    // Cleared again, or the values of the first call could pass for cached ones.
    prof = med = max = 1;
    L::LookupMaxSumAssured("WDLS", "STLV", 0, prof, med, max);
    EXPECT_EQ(std::vector<double>({prof, med, max}), std::vector<double>({7500000, 10000000, 5000000}));
    double mn = 0, mx = 0;
    L::LookupMinMaxFactors("WDLS", "STLV", 0, mn, mx);
    // The SBF row holds hundredths: 80 becomes 0.8 and 120 becomes 1.2. The FIX row on the same
    // sequence would give 0.01 for both.
    EXPECT_EQ(std::vector<double>({mn, mx}), std::vector<double>({0.8, 1.2}));
    // Both entries are needed for a hit.
    pm_.Exec("update fpdxqexppf set qexclftra = 90 where qexexptyp = 'SBF'");
    // Country and word are two parts of this key, whereas the penalty key joins them into one.
    const std::string maxKey = TDBCache::BuildUniqueValue({"WDLS", "STLV", "0", "RSA", "MaxFact"});
    ASSERT_TRUE(pmframe::CacheLookup("LookupMinMaxFactors", maxKey));
    // The row now holds 90, but both entries are intact, so the old 0.8 is returned.
    L::LookupMinMaxFactors("WDLS", "STLV", 0, mn, mx);
    EXPECT_DOUBLE_EQ(mn, 0.8) << "cached";
    // Spoils the maximum's entry only. The minimum must be read again as well, which gives 90 /
    // 100 = 0.9.
    TDBCache::SetDBCacheValue("LookupMinMaxFactors", maxKey, "55AA");
    L::LookupMinMaxFactors("WDLS", "STLV", 0, mn, mx);
    EXPECT_DOUBLE_EQ(mn, 0.9);
    const std::string log = pm_.LogText();
    EXPECT_EQ(Count(log, "LookupMaxSumAssured1=5000000"), 1) << log;
    EXPECT_EQ(Count(log, "LookupMaxSumAssured2=7500000  10000000  5000000"), 1);
    // Logged once, by the first call; the repeat came from the cache, and the last call found 0.9.
    EXPECT_EQ(Count(log, "LookupMinMaxFactors=0,8   1,2"), 1);
}

TEST(LimitsSample, EverySampleProductFindsItsLimits) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        for (const char* code : {"WDLS", "DALF", "WBOL", "WDFB", "TDCH", "WDEF"}) {
            const std::string p = code;
            // Raises if the product has no row for the current country, which fails the test
            // before the weaker checks below.
            const std::int32_t seq = L::LookupMaxDiscountSeq(code);
            // One maximum discount per age, 0 to 120, both genders.
            for (const char* gender : {"M", "F"}) {
                // Starting at 0 with term 120 covers both ends, hence 121 values. A missing age
                // would shorten the vector.
                const TDoubleArray v = L::LookupMDIS(gender, seq, 0, 120);
                EXPECT_EQ(v.size(), 121u) << p << gender;
                // The highest age is asked for on its own because a missing row would answer 0.
                EXPECT_GT(L::LookupMaxDiscount(seq, 120, gender), 0) << p;
            }
            EXPECT_GT(L::LookupMaxSumAssured(code, "STLV", 0), 0) << p;
            double prof = 0, med = 0, max = 0, mn = 0, mx = 0;
            L::LookupMaxSumAssured(code, "STLV", 0, prof, med, max);
            // The sample must keep the three maxima in this order, max below prof below med.
            // Outputs returned in each other's place would break it.
            EXPECT_GT(prof, max) << p;
            EXPECT_GT(med, prof) << p;
            L::LookupMinMaxFactors(code, "STLV", 0, mn, mx);
            EXPECT_GT(mn, 0) << p;
            EXPECT_GT(mx, mn) << p;
            EXPECT_GT(L::LookupMaxExpiryANB(code, "STLV", "M", 0), 0) << p;
            EXPECT_GT(L::LookupMinimumCoverTerm(code, "STLV", "F", 0), 0) << p;
        }
    }
    // The sample line tables commission terms up to 27 years.
    EXPECT_EQ(L::LookupMaxAWCommTerm(EncodeDate(2021, 9, 1)), 27);
}

}  // namespace
}  // namespace vx
