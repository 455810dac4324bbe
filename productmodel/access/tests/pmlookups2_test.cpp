// Discounts and benefit adjustment factors.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/startupstate.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using L = TPMDatabaseLookups;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

using vx::testing::Count;

// Runs the product model's discount, loading, growth, interest and tax lookups against a temporary
// database and checks what they return, log and cache. A test inserts product rows whose sequence
// columns point at rate rows, calls a static lookup through L and compares the answer. SetUp adds
// the tariff date row of 2021-09-01, so the derived fixtures run it before adding rows of their
// own. Cached answers outlive changes to the tables, so several tests alter a table between two
// calls to tell a kept answer from a fresh one.
class PMLookups2Test : public ::testing::Test {
protected:
    // Must stay above pm_: members are built in order of declaration, and pm_ takes its file path
    // from temp_.
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override { pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}}); }
};

TEST_F(PMLookups2Test, DRFValuesComeFromTheFirstRowAndKeepTheCallersValuesWithoutOne) {
    // The outputs start at values no row holds, so an untouched one shows. Without a product row
    // the five sequences stay 7, while n goes from 9 to 0.
    std::int32_t t = 7, a = 7, m = 7, d = 7, x = 7, n = 9;
    L::LookupDRFValues("WDLS", "STLV", 0, t, a, m, d, x, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(std::vector<std::int32_t>({t, a, m, d, x}), std::vector<std::int32_t>({7, 7, 7, 7, 7}));

    TProductRow("WDLS")
        .Set("prdtrvdsq", TValue(1))
        .Set("prdaccdsq", TValue(2))
        .Set("prdmardsq", TValue(3))
        .Set("prdadissq", TValue(4))
        .Set("prdmxdisq", TValue(5))
        .Insert(pm_);
    // Another tariff date, country or package does not count.
    TProductRow("WDLS").Set("prdrtedte", TValue("2020-01-01")).Insert(pm_);
    TProductRow("WDLS").Set("prdcntryo", TValue("NAB")).Insert(pm_);
    TProductRow("WDLS").Set("prdpkgcde", TValue(3)).Insert(pm_);
    // The same arguments found nothing above, so this also shows that a miss does not hide a row
    // added later.
    L::LookupDRFValues("WDLS", "STLV", 0, t, a, m, d, x, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(std::vector<std::int32_t>({t, a, m, d, x}), std::vector<std::int32_t>({1, 2, 3, 4, 5}));
    const std::string log = pm_.LogText();
    // (the log drops the lines' leading blanks)
    EXPECT_EQ(Count(log, "TravelDiscountSeq=1"), 1) << log;
    EXPECT_EQ(Count(log, "ActualDiscountFactor=4"), 1);
    EXPECT_EQ(Count(log, "MaximumDiscountSeq=5"), 1);
}

// The lookup picks the lowest tdsageidx that is not below the value, with gender and age matched
// exactly. The rate comes back as stored, not divided by 100.
TEST_F(PMLookups2Test, DiscountTakesTheSmallestIndexBandAtOrAboveTheValue) {
    for (double band : {25.0, 30.0, 35.0})
        pm_.Insert("fpdtmdispf", {{"tdsadissq", TValue(4)},
                                  {"tdsdistyp", TValue("BMI")},
                                  {"tdsgender", TValue("M")},
                                  {"tdsagenxb", TValue(40)},
                                  {"tdsageidx", TValue(band)},
                                  {"tdsrtedte", TValue("2021-09-01")},
                                  {"tdsdisrte", TValue(band / 5)}});
    // The rate is the band divided by 5: value 25 still falls in band 25 and gives 5, 25.01 moves
    // up to band 30 and gives 6, and 35.5 lies above the last band and gives 0. The last two cases
    // miss on gender and on age.
    struct Case {
        double value;
        std::string gender;
        int anb;
        double expected;
    } cases[] = {{20, "M", 40, 5}, {25, "M", 40, 5}, {25.01, "M", 40, 6}, {35, "M", 40, 7},
                 {35.5, "M", 40, 0}, {25, "F", 40, 0}, {25, "M", 41, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(L::LookupDiscount(4, c.anb, "BMI", c.gender, c.value), c.expected) << c.value << c.gender;
}

TEST_F(PMLookups2Test, MaritalDiscountIsTheTablesFactorOrZero) {
    pm_.Insert("fpdmardipf", {{"msdseqnce", TValue(3)},
                              {"msdagenxb", TValue(40)},
                              {"msdmarsts", TValue(1)},
                              {"msdrtedte", TValue("2021-09-01")},
                              {"msddecfct", TValue(7.5)}});
    EXPECT_DOUBLE_EQ(L::LookupDiscountMaritalStatus(3, 40, 1), 7.5);
    EXPECT_DOUBLE_EQ(L::LookupDiscountMaritalStatus(3, 40, 2), 0);
    EXPECT_DOUBLE_EQ(L::LookupDiscountMaritalStatus(3, 41, 1), 0);
}

// Two product rows share the code WDLS but differ in funding option, so the option decides whether
// the loadings of sequence 43 or 44 are read.
class DisabilityLoadingTest : public PMLookups2Test {
protected:
    void SetUp() override {
        PMLookups2Test::SetUp();
        TProductRow("WDLS").Set("prdodlseq", TValue(43)).Insert(pm_);
        TProductRow("WDLS").Set("prdodlseq", TValue(44)).Set("prdfunopt", TValue("LEVL")).Insert(pm_);
        // A future-dated set first in storage: the earliest set at or after the tariff applies.
        Add(43, "2022-01-01", "BASE", 99);
        // The 25 is the rate expected for BASE. The 99 belongs to a later set and the 77 lies
        // before the tariff date, so picking by storage order or by the earliest date alone would
        // show.
        Add(43, "2021-09-01", "BASE", 25);
        Add(43, "2021-09-01", "AIDS", 40);
        Add(43, "2020-01-01", "BASE", 77);
        Add(44, "2021-09-01", "BASE", 60);
    }
    void Add(int seq, const char* date, const char* type, double rate) {
        pm_.Insert("fpdocdispf", {{"odlseqnce", TValue(seq)},
                                  {"odlrtedte", TValue(date)},
                                  {"odlocccls", TValue("2")},
                                  {"odldectyp", TValue(type)},
                                  {"odlbasrte", TValue(rate)}});
    }
};

// Rates are stored as percentages and returned divided by 100, so 25 becomes 0.25. A class or type
// without a row gives 0.
TEST_F(DisabilityLoadingTest, ReadsTheLoadingOfTheDecrementTypeAsAFraction) {
    struct Case {
        const char* fundingOption;
        const char* occupationClass;
        const char* decType;
        double expected;
    } cases[] = {{"STLV", "2", "BASE", 0.25}, {"STLV", "2", "AIDS", 0.4}, {"LEVL", "2", "BASE", 0.6},
                 {"STLV", "3", "BASE", 0},    {"STLV", "2", "HIV", 0},    {"STLV", "2", "", 0.4}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(L::LookupDisabilityLoading("WDLS", c.occupationClass, c.fundingOption, c.decType, 0),
                         c.expected)
            << c.fundingOption << c.occupationClass << c.decType;
}

TEST_F(DisabilityLoadingTest, LogsItsStatementOnAMissOnlyAndTracesAidsAndEmptyTypes) {
    EXPECT_DOUBLE_EQ(L::LookupDisabilityLoading("WDLS", "2", "STLV", "BASE", 0), 0.25);
    // With the table emptied, the second call can get 0.25 only from the cache, and the statement
    // count of 1 below shows that such a hit logs no SQL.
    pm_.Exec("delete from fpdocdispf");
    EXPECT_DOUBLE_EQ(L::LookupDisabilityLoading("WDLS", "2", "STLV", "BASE", 0), 0.25);
    std::string log = pm_.LogText();
    EXPECT_EQ(Count(log, "Disload(WDLS) SQL=select a.odlbasrte as Disload"), 1);
    EXPECT_EQ(Count(log, "Disload:"), 0);
    EXPECT_EQ(Count(log, "a.odldectyp = :DecType"), 1);

    // The values go in by position: sequence, date, class, type, rate. The AIDS key has not been
    // asked for in this test, so the lookup reads the table: 12.5 / 100 = 0.125.
    pm_.Exec("insert into fpdocdispf values (43, '2021-09-01', '2', 'AIDS', 12.5)");
    EXPECT_DOUBLE_EQ(L::LookupDisabilityLoading("WDLS", "2", "STLV", "AIDS", 0), 0.125);
    EXPECT_DOUBLE_EQ(L::LookupDisabilityLoading("WDLS", "2", "STLV", "", 0), 0.125);
    log = pm_.LogText();
    EXPECT_EQ(Count(log, "WDLS Aids disload:0.125"), 1) << log;
    EXPECT_EQ(Count(log, "WDLS Disload:0.125"), 1);
    // The empty type is an empty key part, not the same key as another type.
    EXPECT_TRUE(pmframe::CacheLookup("LookupDisabilityLoading", pmframe::CacheKey("WDLS", "2", "", "STLV", 0)));
    // The key takes the type before the funding option, the reverse of the call's arguments, and
    // an empty part still leaves its two underscores, as in _2__STLV_.
    EXPECT_EQ(pmframe::CacheKey("WDLS", "2", "", "STLV", 0).find("_2__STLV_") != std::string::npos, true);
}

// A band runs from fibelorte up to but not including fibehirte, so growth 5, on a shared edge,
// fits just the second band. The percentages come back divided by 100.
TEST_F(PMLookups2Test, PostClaimGrowthBandIncludesItsLowerBoundOnly) {
    pm_.Insert("fpdfibirpf", {{"fibrtedte", TValue("2021-09-01")}, {"fibelorte", TValue(0.0)},
                              {"fibehirte", TValue(5.0)}, {"fibonerte", TValue(1.0)}, {"fibelrate", TValue(2.0)}});
    pm_.Insert("fpdfibirpf", {{"fibrtedte", TValue("2021-09-01")}, {"fibelorte", TValue(5.0)},
                              {"fibehirte", TValue(10.0)}, {"fibonerte", TValue(3.0)}, {"fibelrate", TValue(4.0)}});
    // This older band would cover growth 10 and give 0.1, 0.2, 0.09 and 0.09; it is passed over
    // for its date, so that case reads zeros.
    pm_.Insert("fpdfibirpf", {{"fibrtedte", TValue("2020-01-01")}, {"fibelorte", TValue(10.0)},
                              {"fibehirte", TValue(20.0)}, {"fibonerte", TValue(9.0)}, {"fibelrate", TValue(9.0)}});
    struct Case {
        double growth;
        std::vector<double> expected;  // eLow, eHigh, e1, l
    } cases[] = {{0, {0, 0.05, 0.01, 0.02}},
                 {4.99, {0, 0.05, 0.01, 0.02}},
                 {5, {0.05, 0.1, 0.03, 0.04}},
                 {10, {0, 0, 0, 0}},
                 {-1, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        // Starting at 8 shows that a miss writes zeros, unlike LookupDRFValues, which keeps the
        // caller's sequences.
        double eLow = 8, eHigh = 8, e1 = 8, l = 8;
        L::LookupELow_EHigh_E1_l(c.growth, eLow, eHigh, e1, l);
        EXPECT_EQ(std::vector<double>({eLow, eHigh, e1, l}), c.expected) << c.growth;
    }
}

// Neither lookup takes a funding option, so two rows of WDLS are stored to show which one is used:
// the STLV row leads to 12.5, the LEVL row to 50.
TEST_F(PMLookups2Test, FutureCoverAndGenderAdjustmentsReadTheStlvRow) {
    TProductRow("WDLS").Set("prdfcopsq", TValue(44)).Set("prdgenasq", TValue(45)).Insert(pm_);
    TProductRow("WDLS").Set("prdfunopt", TValue("LEVL")).Set("prdfcopsq", TValue(54)).Set("prdgenasq", TValue(55))
        .Insert(pm_);
    // Sequences 44 and 54 carry the future cover rate, 45 and 55 the gender rate. The gender rate
    // is negated, so mixing up the two tables would show in the sign.
    for (auto [seq, pct] : {std::pair{44, 12.5}, std::pair{54, 50.0}}) {
        pm_.Insert("fpdfcoprpf", {{"fcpseqnce", TValue(seq)}, {"fcprtedte", TValue("2021-09-01")},
                                  {"fcpagenxb", TValue(40)}, {"fcpfprtrm", TValue(10)}, {"fcpadjper", TValue(pct)}});
        pm_.Insert("fpdgenadpf", {{"gnaseqnce", TValue(seq + 1)}, {"gnartedte", TValue("2021-09-01")},
                                  {"gnaagenxb", TValue(40)}, {"gnagender", TValue("F")}, {"gnaadjpct", TValue(-pct)}});
    }
    EXPECT_DOUBLE_EQ(L::LookupFutureCoverPercentage(40, 10, 0, "WDLS"), 0.125);
    EXPECT_DOUBLE_EQ(L::LookupFutureCoverPercentage(40, 11, 0, "WDLS"), 0);
    EXPECT_DOUBLE_EQ(L::LookupFutureCoverPercentage(41, 10, 0, "WDLS"), 0);
    EXPECT_DOUBLE_EQ(L::LookupGenderAdjustmetFactor(40, 0, "F", "WDLS"), -0.125);
    EXPECT_DOUBLE_EQ(L::LookupGenderAdjustmetFactor(40, 0, "M", "WDLS"), 0);
    EXPECT_DOUBLE_EQ(L::LookupGenderAdjustmetFactor(40, 1, "F", "WDLS"), 0);
    const std::string log = pm_.LogText();
    // The log writes fractions with a decimal comma, not a point.
    EXPECT_EQ(Count(log, "LookupFutureCoverPercentage=0,125"), 1);
    EXPECT_EQ(Count(log, "LookupGenderAdjustmetFactor=-0,125"), 1);
}

// The rate is the sum of the band's four percentages, divided by 100: for upper age 50 that is 5 +
// 1 + 1 + 1 = 8, or 0.08. MAIN reads sequence 1 and RIDR has sequence 2.
class InterestRateTest : public PMLookups2Test {
protected:
    void SetUp() override {
        PMLookups2Test::SetUp();
        TProductRow("MAIN").Set("prdpintsq", TValue(1)).Insert(pm_);
        TProductRow("RIDR").Set("prdpintsq", TValue(2)).Insert(pm_);
        // Stored out of order: the lowest upper age at or above the age reached wins.
        Band(1, 65, 4, 1, 0.5, 0.5);
        Band(1, 40, 3, 0, 0, 0);
        Band(1, 50, 5, 1, 1, 1);
        Band(2, 99, 9, 0, 0, 0);
    }
    void Band(int seq, int upper, double interest, double funding, double guarantee, double lapse) {
        pm_.Insert("fpdlardrpf", {{"rdrseqnce", TValue(seq)}, {"rdrupagel", TValue(upper)},
                                  {"rdrguarop", TValue("N")}, {"rdrintrte", TValue(interest)},
                                  {"rdrfunrte", TValue(funding)}, {"rdrguarte", TValue(guarantee)},
                                  {"rdrdisrte", TValue(lapse)}});
    }
    std::vector<TBenefit> Benefits(int riderLevel, const char* riderType) {
        std::vector<TBenefit> b(2);
        for (TBenefit& x : b) x.GuaranteedOption = "N", x.FundingOption = "STLV";
        b[0].TableCode = "MAIN", b[0].BnfLevel = 1, b[0].BnfType = "TR";
        b[1].TableCode = "RIDR", b[1].BnfLevel = riderLevel, b[1].BnfType = riderType;
        return b;
    }
};

TEST_F(InterestRateTest, TakesTheBandOfTheAgeReachedOnTheRightSequence) {
    // The age reached is anb + cpi: 38 + 2 = 40 stays in the band up to 40 (0.03), 38 + 5 = 43
    // goes to the one up to 50 (0.08), and 60 + 5 = 65 to the last (0.06). At 66 no band is left
    // and the rate is 0. The rider reads its own sequence at level 2, giving 0.09, but the main
    // benefit's at level 3 or with type RCIW.
    struct Case {
        int k, level, anb, cpi;
        const char* type;
        double expected;
    } cases[] = {{0, 1, 38, 5, "TR", 0.08},  {0, 1, 38, 2, "TR", 0.03},  {0, 1, 40, 0, "TR", 0.03},
                 {0, 1, 41, 0, "TR", 0.08},  {0, 1, 66, 0, "TR", 0},     {0, 1, 60, 5, "TR", 0.06},
                 {1, 2, 38, 5, "TR", 0.09},  {1, 3, 38, 5, "TR", 0.08},  {1, 2, 38, 5, "RCIW", 0.08}};
    for (const Case& c : cases) {
        const std::vector<TBenefit> b = Benefits(c.level, c.type);
        EXPECT_DOUBLE_EQ(L::LookupInterestRate(b, c.k, 0, c.anb, c.cpi), c.expected)
            << c.k << " " << c.level << " " << c.anb << "+" << c.cpi << c.type;
    }
    const std::vector<TBenefit> b = Benefits(3, "TR");
    // Index 2 is one past the two benefits; the lookup has to throw rather than read beyond the
    // vector.
    EXPECT_THROW(L::LookupInterestRate(b, 2, 0, 38, 5), std::out_of_range);
}

TEST_F(InterestRateTest, CallsDifferingOnlyInTheBenefitIndexAreKeptApart) {
    const std::vector<TBenefit> b = Benefits(3, "TR");
    EXPECT_DOUBLE_EQ(L::LookupInterestRate(b, 1, 0, 38, 5), 0.08);
    // Raises the band's sum from 8 to 13. Index 1 still answers 0.08 from its cache entry, while
    // index 0 reads the table and gets 0.13, so the index has to be part of the key.
    pm_.Exec("update fpdlardrpf set rdrintrte = 10 where rdrupagel = 50");
    EXPECT_DOUBLE_EQ(L::LookupInterestRate(b, 1, 0, 38, 5), 0.08);
    EXPECT_DOUBLE_EQ(L::LookupInterestRate(b, 0, 0, 38, 5), 0.13);
}

TEST_F(PMLookups2Test, IncomeIndexValuesAreUnscaledAndZeroWithoutARow) {
    pm_.Insert("fpdeducpf", {{"eduseqnce", TValue(3)}});
    pm_.Insert("fpdincadpf", {{"inceducat", TValue(3)}, {"incfactra", TValue(1.5)}, {"incfactrb", TValue(2.0)},
                              {"incfactrc", TValue(3.0)}, {"incfactrd", TValue(4.0)}, {"incfactre", TValue(5.0)},
                              {"incfactrf", TValue(6.0)}, {"incmaxinc", TValue(90000.0)}});
    double a = 9, b = 9, c = 9, d = 9, e = 9, f = 9, mx = 9;
    std::int32_t level = 9;
    L::LookupIncomeIndexValues(a, b, c, d, e, f, mx, level, 3);
    EXPECT_EQ(std::vector<double>({a, b, c, d, e, f, mx, double(level)}),
              std::vector<double>({1.5, 2, 3, 4, 5, 6, 90000, 3}));
    pm_.Exec("delete from fpdincadpf");
    L::LookupIncomeIndexValues(a, b, c, d, e, f, mx, level, 3);
    EXPECT_DOUBLE_EQ(a, 1.5) << "served from the cache";
    L::LookupIncomeIndexValues(a, b, c, d, e, f, mx, level, 4);
    EXPECT_EQ(std::vector<double>({a, b, c, d, e, f, mx, double(level)}), std::vector<double>(8, 0));
    std::optional<std::string> stored = pmframe::CacheLookup("LookupIncomeIndexValues", TDBCache::BuildUniqueValue({"4"}));
    ASSERT_TRUE(stored);
    // A miss is stored too, as eight zeros: the six factors, the maximum and the level.
    EXPECT_EQ(*stored, "0|0|0|0|0|0|0|0");
    // A database that cannot answer leaves the caller's values.
    pm_.Exec("drop table fpdincadpf");
    a = 7;
    // Code 5 is used because 3 and 4 would be answered from the cache without touching the dropped
    // table.
    L::LookupIncomeIndexValues(a, b, c, d, e, f, mx, level, 5);
    EXPECT_DOUBLE_EQ(a, 7);
}

// Low and high are cached as two entries that differ in the last key part. If one cannot be used,
// the table must be read for both, or an old rate could be paired with a new one.
TEST_F(PMLookups2Test, LoaRatesNeedBothCachedEntries) {
    TProductRow("WDLS").Set("prdloarsq", TValue(8)).Insert(pm_);
    pm_.Insert("fpdloarupf", {{"loaseqnce", TValue(8)}, {"loartedte", TValue("2021-09-01")},
                              {"loaloarlo", TValue(4.0)}, {"loaloarhi", TValue(10.0)}});
    double low = 0, high = 0;
    L::LookupLowLOAAndHighLOARates(low, high, "WDLS", "STLV", 0);
    EXPECT_EQ(std::vector<double>({low, high}), std::vector<double>({0.04, 0.1}));
    EXPECT_EQ(Count(pm_.LogText(), "LookupLowLOAAndHighLOARates=0,04   0,1"), 1);
    pm_.Exec("update fpdloarupf set loaloarlo = 5, loaloarhi = 11");
    // The high entry alone is overwritten; LowLOA still holds the earlier 0.04. Getting 0.05
    // proves that low was read again along with high.
    TDBCache::SetDBCacheValue("LookupLowLOAAndHighLOARates", pmframe::CacheKey("WDLS", "STLV", 0, "HighLOA"), "55AA");
    L::LookupLowLOAAndHighLOARates(low, high, "WDLS", "STLV", 0);
    EXPECT_EQ(std::vector<double>({low, high}), std::vector<double>({0.05, 0.11}));
    EXPECT_EQ(*pmframe::CacheLookup("LookupLowLOAAndHighLOARates", pmframe::CacheKey("WDLS", "STLV", 0, "LowLOA")),
              TDBCache::FloatValue(0.05));
}

TEST_F(PMLookups2Test, GuaranteedInterestVipAndTaxFactorsAreFractions) {
    TProductRow("WDLS").Set("prdguarsq", TValue(6)).Insert(pm_);
    pm_.Insert("fpdguainpf", {{"guaseqnce", TValue(6)}, {"guartedte", TValue("2021-09-01")},
                              {"guachsind", TValue("Y")}, {"guaintrte", TValue(3.5)}});
    pm_.Insert("fpdxqexppf", {{"qexseqnce", TValue(1)}, {"qexrtedte", TValue("2021-09-01")},
                              {"qexexptyp", TValue("VIA")}, {"qexclftra", TValue(80.0)}});
    // The tax lookup goes in two steps: code type TAXI leads to the code IND, and IND as tax
    // status leads to the factor 18, returned as 0.18.
    pm_.Insert("fpdgencdpf", {{"gcdrtedte", TValue("2021-09-01")}, {"gcdcdetyp", TValue("TAXI")},
                              {"gcdgencde", TValue("IND")}});
    pm_.Insert("fpdtaxrfpf", {{"taxrtedte", TValue("2021-09-01")}, {"taxtaxsts", TValue("IND")},
                              {"taxtaxfac", TValue(18.0)}});
    EXPECT_DOUBLE_EQ(L::LookupGuaranteedInterstRate("WDLS", "STLV", "Y", 0), 0.035);
    EXPECT_DOUBLE_EQ(L::LookupGuaranteedInterstRate("WDLS", "STLV", "N", 0), 0);
    EXPECT_DOUBLE_EQ(L::LookupVIPForCPIPremiums("WDLS", "STLV", 0), 0.8);
    EXPECT_DOUBLE_EQ(L::LookupVIPForCPIPremiums("NONE", "STLV", 0), 0) << "no product row, no factor";
    EXPECT_DOUBLE_EQ(L::LookupTaxCreditPercentage("TAXI"), 0.18);
    EXPECT_DOUBLE_EQ(L::LookupTaxCreditPercentage("IND"), 0);
    // One entry per status, whatever the country.
    EXPECT_TRUE(pmframe::CacheLookup("LookupTaxCreditPercentage", TDBCache::BuildUniqueValue({"TAXI"})));
}

}  // namespace
}  // namespace vx
