// Decrement-rate vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "platform/sqlite.h"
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

// The size assertion comes first because the loop indexes both arrays by the length of actual.
// ASSERT_EQ leaves only this helper, so the calling test runs on after a mismatch.
void ExpectNear(const TDoubleArray& actual, const TDoubleArray& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " [" << i << "]";
}

// Every test gets a product model of its own in a temporary directory. temp_ has to stay declared
// before pm_, since pm_ is built from a path that temp_ supplies and members are constructed in
// declaration order.
class DecrementsTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    // The product row ties WDLS to its tables: 27 returns as basseqnce in the base rows and 28 as
    // aidseqnce in the AIDS rows, so these numbers and the inserts must change together.
    void SetUp() override {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        TProductRow("WDLS").Set("prdbasdsq", TValue(27)).Set("prdaiddsq", TValue(28)).Insert(pm_);
    }
    // Base rate idx/1000 + age/10000 at indices 30 and 40 (higher first in storage).
    void BaseRows(int from, int to, const char* date = "2021-09-01", double extra = 0) {
        for (double idx : {40.0, 30.0})
            for (int age = from; age <= to; ++age)
                pm_.Insert("fpdbasdtpf", {{"basseqnce", TValue(27)}, {"basrtedte", TValue(date)},
                                          {"basagenxb", TValue(age)}, {"basgender", TValue("M")},
                                          {"bassmkind", TValue("N")}, {"basincidx", TValue(idx)},
                                          {"basdecrte", TValue(idx / 1000 + age / 10000.0 + extra)}});
    }
    // Hands back the function's own result and drops the three output arrays. Ages run from anb to
    // anb + term inclusive, so the defaults ask for the four ages 40 to 43.
    TDoubleArray Base(double index, int anb = 40, int term = 3) {
        TDoubleArray base, low, lowIndex;
        return L::LookupDecrementRates(anb, term, 0, index, "WDLS", "M", "N", "STLV", base, low, lowIndex);
    }
};

// The rate grows by 0.01 from index 30 to 40, so 37.6 adds 0.76 x 0.01 = 0.0076 to the rate at 30;
// an index rounded to 38 would add 0.008 and fail. Nothing is extrapolated: 55 takes the row at
// 40, and 10 takes the row at 30.
TEST_F(DecrementsTest, BaseRatesInterpolateBetweenTheIndicesEitherSideOfTheUnroundedIndex) {
    BaseRows(40, 43);
    BaseRows(40, 43, "2022-06-01", 0.5);  // a later rate set never mixes in
    struct Case {
        double index;
        double lowIndex;
        double add;  // rate at 30 + add, by hand
    } cases[] = {{37.6, 30, 0.0076}, {39.6, 30, 0.0096}, {30.4, 30, 0.0004}, {30, 30, 0},
                 {40, 40, 0},        {55, 40, 0},        {10, 30, 0}};
    for (const Case& c : cases) {
        TDoubleArray base, low, lowIndex;
        L::LookupDecrementRates(40, 3, 0, c.index, "WDLS", "M", "N", "STLV", base, low, lowIndex);
        TDoubleArray expected, expectedLow;
        for (int age = 40; age <= 43; ++age) {
            // For age 40 and index 37.6, r30 is 0.034 and the expected rate 0.0416. Where the
            // lower index is 40, that row is used directly, which is r30 + 0.01 = 0.044.
            const double r30 = 0.03 + age / 10000.0;
            expected.push_back(c.lowIndex == 40 ? r30 + 0.01 : r30 + c.add);
            expectedLow.push_back(c.lowIndex / 1000 + age / 10000.0);
        }
        ExpectNear(base, expected, "BaseQ " + std::to_string(c.index));
        // One entry per row read: two rows an age between the indices, else one.
        const bool between = c.index > 30 && c.index < 40;
        EXPECT_EQ(low.size(), between ? 8u : 4u) << c.index;
        EXPECT_EQ(lowIndex.size(), low.size()) << c.index;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(low[i], expectedLow[i], 1e-12) << c.index;
            EXPECT_DOUBLE_EQ(lowIndex[i], c.lowIndex) << c.index;
        }
        // The low rates fill one entry per age from the front, and the other four of the eight
        // stay zero. The length of this array is therefore not the number of ages.
        if (between) EXPECT_EQ(TDoubleArray(low.begin() + 4, low.end()), TDoubleArray(4, 0.0)) << c.index;
    }
    // Rounded to 8 decimals.
    pm_.Exec("update fpdbasdtpf set basdecrte = 0.0123456789 where basincidx = 30");
    // The cases above already asked for index 30 with the same arguments, so without this the
    // cached rate would answer instead of the updated row.
    TDBCache::ClearDBCache();
    EXPECT_DOUBLE_EQ(Base(30)[0], 0.01234568);
}

TEST_F(DecrementsTest, AnAgeWithOneBracketRowIsNotPairedWithTheNextAge) {
    BaseRows(40, 43);
    // Leaves age 41 with only its row at index 40. Joining rows two by two, without looking at the
    // age, would pair it with a row of age 42 and shift the ages after it. The expected rate at 41
    // is 0.0441, against 0.0391 with both rows present.
    pm_.Exec("delete from fpdbasdtpf where basagenxb = 41 and basincidx = 30");
    // Ages 40, 42 and 43 interpolate at 35; age 41 takes its one rate at 40.
    ExpectNear(Base(35), {0.035 + 0.004, 0.04 + 0.0041, 0.035 + 0.0042, 0.035 + 0.0043}, "gap");
}

TEST_F(DecrementsTest, BaseRatesStopWhereTheTableStopsAndAnEmptyAnswerIsCached) {
    BaseRows(40, 41);
    EXPECT_EQ(Base(30, 40, 5).size(), 2u) << "no padding";
    EXPECT_TRUE(Base(30, 50, 5).empty());
    EXPECT_TRUE(pmframe::CacheLookup("LookupDecrementRatesBaseQ",
                                     pmframe::CacheKey(50, 5, 0, 30.0, "WDLS", "M", "N", "STLV")));
    // The arrays start with a 9 so that the check proves they are emptied when no row matches,
    // here for gender F, and not merely left alone.
    TDoubleArray base{9}, low{9}, lowIndex{9};
    L::LookupDecrementRates(40, 3, 0, 30, "WDLS", "F", "N", "STLV", base, low, lowIndex);
    EXPECT_TRUE(base.empty() && low.empty() && lowIndex.empty());
}

// One answer is held in three cache entries under the same key: the rates, the low rates and the
// low indexes. The cache can answer only when all three are usable; otherwise the table is read
// again.
TEST_F(DecrementsTest, BaseRatesComeFromTheThreeSectionsTogether) {
    BaseRows(40, 43);
    const TDoubleArray first = Base(35);
    // Doubling the stored rates tells the two sources apart: an unchanged result came from the
    // cache, a doubled one from the table. The single log line shows that the cached call writes
    // none.
    pm_.Exec("update fpdbasdtpf set basdecrte = basdecrte * 2");
    EXPECT_EQ(Base(35), first) << "cached";
    EXPECT_EQ(Count(pm_.LogText(), "WDLS Base decrement array:"), 1);
    const std::string key = pmframe::CacheKey(40, 3, 0, 35.0, "WDLS", "M", "N", "STLV");
    for (const char* section : {"LookupDecrementRatesBaseQ", "LookupDecrementRatesLowBaseQ",
                                "LookupDecrementRatesLowIndex"})
        ASSERT_TRUE(pmframe::CacheLookup(section, key)) << section;
    // Only this entry is replaced, yet the next call returns the doubled rate, 0.078 instead of
    // 0.039 at age 40. The two untouched entries do not suffice on their own.
    TDBCache::SetDBCacheValue("LookupDecrementRatesLowIndex", key, "55AA");
    const TDoubleArray again = Base(35);
    ASSERT_EQ(again.size(), first.size());
    EXPECT_NEAR(again[0], first[0] * 2, 1e-12);
    // Another country has its own entries.
    pm_.SetCountry(1);
    EXPECT_TRUE(Base(35).empty());
}

class AidsTest : public DecrementsTest {
protected:
    // Years 2002-2010; rate = year/1e6 + index/1e4 at indices 20 and 30, ages 30-70.
    void SetUp() override {
        DecrementsTest::SetUp();
        for (int year = 2002; year <= 2010; ++year)
            for (double idx : {30.0, 20.0})
                for (int age = 30; age <= 70; ++age)
                    pm_.Insert("fpdaidstpf", {{"aidseqnce", TValue(28)}, {"aidrtedte", TValue("2021-09-01")},
                                              {"aidagenxb", TValue(age)}, {"aidgender", TValue("M")},
                                              {"aidclyear", TValue(year)}, {"aidincidx", TValue(idx)},
                                              {"aiddecrte", TValue(year / 1e6 + idx / 1e4 + age / 1e8)}});
    }
    // Repeats the formula of the inserted rows, so the two must be kept equal. For 2002, index 20
    // and age 40 it gives 0.002002 + 0.002 + 0.0000004 = 0.0040024.
    static double Rate(int year, double idx, int age) { return year / 1e6 + idx / 1e4 + age / 1e8; }
};

// The 2005 passed to the lookup does not choose the first year: the expected rates start at 2002
// whatever that argument says.
TEST_F(AidsTest, CohortFollowsTheYearsFrom2002AndThenKeepsTheLastYear) {
    const TDoubleArray natural(25, 0.5);
    TDoubleArray base, low{7}, lowIndex{7};
    L::LookupADISDecrementRates(19, 40, 2005, 0, 25, "WDLS", "M", "STLV", natural, base, low, lowIndex);
    ASSERT_EQ(base.size(), 25u);
    TDoubleArray expected;
    for (int k = 0; k <= 19; ++k) {
        // Age and calendar year advance together: k = 0 reads 2002 at age 40 and k = 8 reads 2010
        // at age 48. From there the year stays at 2010 while the age still climbs to 59.
        const int age = 40 + k, year = std::min(2002 + k, 2010);
        // Index 25 lies midway, so the rate is the mean of the rows at 20 and 30, first (0.0040024
        // + 0.0050024) / 2 = 0.0045024. Rounding to 8 decimals loses nothing, as the age term is a
        // whole multiple of 1e-8.
        expected.push_back(std::round((Rate(year, 20, age) + Rate(year, 30, age)) / 2 * 1e8) / 1e8);
    }
    // The term covers 20 ages but natural has 25 entries. The result takes that length and repeats
    // the rate of age 59 to the end.
    for (int k = 20; k < 25; ++k) expected.push_back(expected[19]);
    ExpectNear(base, expected, "AIDS");
    EXPECT_EQ(low.size(), 40u) << "two rows an age";
    EXPECT_NEAR(low[0], Rate(2002, 20, 40), 1e-15);
    EXPECT_DOUBLE_EQ(lowIndex[0], 20);
    EXPECT_NE(pm_.LogText().find("WDLSAids decrement rates:"), std::string::npos);
}

// With no matching row, base is replaced by one zero for each entry of natural, while low and
// lowIndex keep what the caller put in. LookupDecrementRates differs here, as it empties all
// three.
TEST_F(AidsTest, WithoutRowsTheRatesAreZerosAndTheCallersVectorsStay) {
    const TDoubleArray natural(4, 0.5);
    TDoubleArray base{1, 2}, low{7}, lowIndex{8};
    L::LookupADISDecrementRates(3, 40, 2005, 0, 25, "WDLS", "F", "STLV", natural, base, low, lowIndex);
    EXPECT_EQ(base, TDoubleArray(4, 0.0));
    EXPECT_EQ(low, TDoubleArray{7});
    EXPECT_EQ(lowIndex, TDoubleArray{8});
    // Fewer NaturalQ entries than ages: only as many are filled.
    TDoubleArray shortBase;
    // A term of 5 spans the six ages 40 to 45, but the three entries of natural limit the result
    // to ages 40 to 42.
    L::LookupADISDecrementRates(5, 40, 2005, 0, 20, "WDLS", "M", "STLV", TDoubleArray(3, 0.5), shortBase, low,
                                lowIndex);
    ExpectNear(shortBase, {Rate(2002, 20, 40), Rate(2003, 20, 41), Rate(2004, 20, 42)}, "short");
}

class PhiTest : public DecrementsTest {
protected:
    void SetUp() override {
        DecrementsTest::SetUp();
        TProductRow("DMIO")
            .Set("prdphbosq", TValue(29))
            .Set("prdfupseq", TValue(30))
            .Set("prdtrpseq", TValue(31))
            .Insert(pm_);
        for (const char* growth : {"", "none", "NONE"})
            for (int age = 40; age <= 42; ++age) {
                // The offset tells which row set answered. At age 40 the blank type gives 0.04,
                // none gives 0.54 and NONE gives 0.74.
                const double rate = age / 1000.0 + (growth[0] == 'n' ? 0.5 : growth[0] ? 0.7 : 0);
                // In double arithmetic 0.1 * 3 comes out slightly above 0.3, so an exact
                // comparison with the 0.3 that the test passes would find no row.
                pm_.Insert("fpdphibopf", {{"pboseqnce", TValue(29)}, {"pbortedte", TValue("2021-09-01")},
                                          {"pboagenxb", TValue(age)}, {"pboescrte", TValue(0.1 * 3)},
                                          {"pboretage", TValue(65)}, {"pbowaitpr", TValue(3)},
                                          {"pbogrwtyp", TValue(growth)}, {"pbodecrte", TValue(rate)}});
                pm_.Insert("fpdtirrtpf", {{"tirtirseq", TValue(31)}, {"tirrtedte", TValue("2021-09-01")},
                                          {"tiragenxb", TValue(age)}, {"tirescrte", TValue(0.1 * 3)},
                                          {"tirpaytrm", TValue(5)}, {"tirretage", TValue(65)},
                                          {"tirwaitpr", TValue(3)}, {"tirgrwtyp", TValue(growth)},
                                          {"tirdecrte", TValue(rate)}});
                for (double idx : {1.0, 2.0})
                    pm_.Insert("fpdfuprtpf", {{"fupfupseq", TValue(30)}, {"fuprtedte", TValue("2021-09-01")},
                                              {"fupagenxb", TValue(age)}, {"fupescrte", TValue(0.1 * 3)},
                                              {"fupgender", TValue("M")}, {"fupgrwtyp", TValue(growth)},
                                              {"fupsmksts", TValue("N")}, {"fupincidx", TValue(idx)},
                                              {"fupdecrte", TValue(rate + idx / 100)}});
            }
    }
};

// All three lookups read NONE as blank, so the rows stored with the 0.7 offset are not expected
// anywhere. The spelling none keeps its own rows in the PHI and FUPR lookups but is cleared by
// TIRP, hence two separate offsets per case.
TEST_F(PhiTest, GrowthTypeNoneIsClearedOnlyInItsExactCaseExceptByTirp) {
    // An escalation of 0.3 matches the stored 0.1 * 3 within the tolerance.
    struct Case {
        const char* growth;
        double phiAdd, tirpAdd;
    } cases[] = {{"NONE", 0, 0}, {"none", 0.5, 0}, {"", 0, 0}};
    for (const Case& c : cases) {
        TDBCache::ClearDBCache();  // cache keys ignore case: NONE and none share an entry
        TDoubleArray base;
        L::LookupPHIBaseDecrementalRates(c.growth, "DMIO", "STLV", 65, 3, 40, 0, 2, 0.3, base);
        ExpectNear(base, {0.04 + c.phiAdd, 0.041 + c.phiAdd, 0.042 + c.phiAdd}, std::string("PHI ") + c.growth);
        TDoubleArray tirp;
        // The 5 is the payment term that is matched with tirpaytrm. The closing 99 fits no row and
        // must have no effect; the call after the loop swaps the roles, with 6 and 5, and finds
        // nothing.
        L::LookupPHITIRPDecrementRates("STLV", "DMIO", c.growth, 0, 3, 65, 5, 40, 2, 0.3, tirp, 99);
        ExpectNear(tirp, {0.04 + c.tirpAdd, 0.041 + c.tirpAdd, 0.042 + c.tirpAdd}, std::string("TIRP ") + c.growth);
        TDoubleArray fupr, low;
        L::LookupPHIFUPRDecementalRates("DMIO", c.growth, "M", "STLV", "N", 0, 40, 2, 0.3, 1.25, fupr, low, {});
        // Index 1.25 lies a quarter of the way between the offsets 0.01 and 0.02, which gives
        // 0.0125.
        const double add = c.phiAdd + 0.0125;
        ExpectNear(fupr, {0.04 + add, 0.041 + add, 0.042 + add}, std::string("FUPR ") + c.growth);
        EXPECT_EQ(low.size(), 6u);
    }
    TDoubleArray none;
    L::LookupPHITIRPDecrementRates("STLV", "DMIO", "", 0, 3, 65, 6, 40, 2, 0.3, none, 5);
    EXPECT_TRUE(none.empty()) << "the payment term that counts is PHIPaymentTerm";
    const std::string log = pm_.LogText();
    // The cache is cleared at the top of each case, so all three cases query the table and find
    // the rows of three ages. The later call with payment term 6 writes the line with 0.
    EXPECT_EQ(Count(log, "LookupPHITIRPDecrementRates(QueryQ.RecordCount) = 3"), 3) << log;
    EXPECT_EQ(Count(log, "LookupPHITIRPDecrementRates(QueryQ.RecordCount) = 0"), 1);
    EXPECT_EQ(Count(log, "DMIO LookupPHIFUPRDecementalRates:"), 3);
}

TEST(DecrementsSample, MainBenefitHasOneRatePerAgeWithoutGaps) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        for (const char* code : {"WDLS", "DALF", "WBOL", "WDFB", "TDCH", "WDEF"})
            for (const char* gender : {"M", "F"})
                for (const char* smoker : {"N", "S"}) {
                    TDoubleArray base, low, lowIndex;
                    L::LookupDecrementRates(0, 120, 0, 37.5, code, gender, smoker, "STLV", base, low, lowIndex);
                    ASSERT_EQ(base.size(), 121u) << code << gender << smoker;
                    for (std::size_t k = 1; k < base.size(); ++k)
                        ASSERT_TRUE(base[k] > 0 && base[k] >= base[k - 1]) << code << k;
                }
        // Every product priced on decrement rates adds AIDS rates (the funeral members
        // price on table values).
        for (const char* code : {"WDLS", "DALF", "WBOL", "WDFB"})
            for (const char* gender : {"M", "F"}) {
                TDoubleArray base, low, lowIndex;
                // Age 35 plus 85 years ends at 120, which makes 86 entries. The rates come out
                // above zero although natural holds only zeros, so natural does not act as a
                // multiplier.
                L::LookupADISDecrementRates(85, 35, 2026, 0, 37.5, code, gender, "STLV", TDoubleArray(86, 0), base,
                                            low, lowIndex);
                ASSERT_EQ(base.size(), 86u) << code << gender;
                for (double q : base) ASSERT_GT(q, 0) << code << gender;
            }
    }
}

// Rates shaped like an insured population's: a man of 40 who does not smoke has
// 0.0015 to 0.0025 on the main benefit at every income index, women about 0.75 of men
// and smokers about 1.8 times, and the AIDS and disability rates stay below the death
// rates they add to.
TEST(DecrementsSample, RatesAreShapedLikeAnInsuredPopulations) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    // A term of 0 asks for the single rate at anb. An empty answer becomes -1, which lies outside
    // the range that the man's rate is held to.
    auto rate = [](const char* code, int anb, const char* gender, const char* smoker, double index) {
        TDoubleArray base, low, lowIndex;
        L::LookupDecrementRates(anb, 0, 0, index, code, gender, smoker, "STLV", base, low, lowIndex);
        return base.empty() ? -1.0 : base[0];
    };
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        TDBCache::ClearDBCache();
        for (double index : {0.0, 37.5, 50.0, 100.0}) {
            SCOPED_TRACE(std::to_string(country) + " index " + std::to_string(index));
            const double man = rate("WDLS", 40, "M", "N", index);
            EXPECT_TRUE(man >= 0.0015 && man <= 0.0025) << man;
            EXPECT_NEAR(rate("WDLS", 40, "F", "N", index) / man, 0.75, 0.01);
            EXPECT_NEAR(rate("WDLS", 40, "M", "S", index) / man, 1.8, 0.01);
            EXPECT_LT(rate("DALF", 40, "M", "N", index), man);
            EXPECT_LT(rate("WDLS", 40, "M", "N", 100), rate("WDLS", 40, "M", "N", 0));
        }
    }
    // No AIDS rate of any year lies above the non-smoker's base rate of its product, age,
    // gender and income index.
    TQuery q(&pm.Connection());
    // The product row links both tables through its two sequence numbers. SQLite yields 1 for a
    // true comparison and 0 for a false one, so the sum counts the AIDS rates that lie above their
    // base rate.
    q.Open("select count(*), sum(a.aiddecrte > b.basdecrte) from fpdaidstpf a, fpdprdrlpf p, fpdbasdtpf b "
           "where a.aidseqnce = p.prdaiddsq and b.basseqnce = p.prdbasdsq and b.basagenxb = a.aidagenxb "
           "and b.basgender = a.aidgender and b.bassmkind = 'N' and b.basincidx = a.aidincidx");
    // A join without rows would have nothing to count, and the check on the sum would then prove
    // nothing.
    EXPECT_GT(q.Fields(0).AsInteger(), 0);
    EXPECT_EQ(q.Fields(1).AsInteger(), 0);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// DMIO has two product rows that differ in funding option and lead to tables 15 and 16. Table 16
// holds twice the discounts of table 15, so a result shows which option's rows were read.
class PermanentDiscountTest : public DecrementsTest {
protected:
    void SetUp() override {
        DecrementsTest::SetUp();
        TProductRow("DMIO").Set("prdincdsq", TValue(15)).Insert(pm_);
        TProductRow("DMIO").Set("prdfunopt", TValue("LEVL")).Set("prdincdsq", TValue(16)).Insert(pm_);
        for (int seq : {15, 16})
            for (int age = 40; age <= 42; ++age)
                for (auto [idx, pct] : {std::pair{1.0, 10.0}, std::pair{2.0, 20.0}})
                    pm_.Insert("fpdincdspf", {{"idsseqnce", TValue(seq)}, {"idsrtedte", TValue("2021-09-01")},
                                              {"idsagenxb", TValue(age)}, {"idsincidx", TValue(idx)},
                                              {"idsdiscnt", TValue(seq == 15 ? pct : pct * 2)}});
    }
};

TEST_F(PermanentDiscountTest, NaturalRatesTakeTheDiscountOfEachAgeAndTheLoading) {
    TDoubleArray natural{9};
    L::LookupPHIDiscountRates(40, 2, 0, "DMIO", "STLV", 2, 0.5, {0.01, 0.02, 0.03, 0.04}, natural);
    // 0.01 x (1 - 20 %) x 1.5 = 0.012; the fourth age has no discount.
    ExpectNear(natural, {0.012, 0.024, 0.036, 0.06}, "natural");
    // Index 1.5 lies midway between the LEVL discounts of 20 and 40 percent, so 30 percent comes
    // off: 0.01 x 0.7 = 0.007. The other option's rows would take off only 15 percent.
    L::LookupPHIDiscountRates(40, 2, 0, "DMIO", "LEVL", 1.5, 0, {0.01}, natural);
    ExpectNear(natural, {0.01 * (1 - 0.3)}, "interpolated on the other option's rows");
    EXPECT_NE(pm_.LogText().find("DMIO LookupPHIDiscountRates:"), std::string::npos);
}

// The function takes no funding option. Midway between 10 and 20 percent is 15, returned as the
// fraction 0.15; the LEVL rows would give 0.3.
TEST_F(PermanentDiscountTest, FutureCoverDiscountsAlwaysUseTheStlvRows) {
    ExpectNear(L::LookupFCODiscountRates(1.5, 40, 2, 0, "DMIO"), {0.15, 0.15, 0.15}, "FCO");
    // A term of -1 ends the age range before it starts, so the result is empty.
    EXPECT_TRUE(L::LookupFCODiscountRates(1.5, 40, -1, 0, "DMIO").empty());
    EXPECT_NE(pm_.LogText().find("DMIO LookupFCODiscountRates:"), std::string::npos);
}

}  // namespace
}  // namespace vx
