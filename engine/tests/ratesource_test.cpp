// The product model's rates as the engine reads them: MDIS discounts, the income
// discounts, the future-cover discounts and the two growth constants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/decrements.h"
#include "engine/mdis.h"
#include "engine/ratesource.h"
#include "foundation/dbcache.h"
#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx::engine {
namespace {

using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

// The size check is fatal, so arrays of unequal length leave the helper before any element is read
// past the end; the calling test carries on. Elements then compare within an absolute 1e-12, far
// below the fifth decimal the rates are rounded to, and a failure names the vector and its index.
void ExpectNear(const DArray& actual, const DArray& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-12) << what << " " << k;
}

// Each test gets its own product model, filled with the same small set of rows, so every expected
// figure below can be worked out from SetUp alone.
class RateSourceTest : public ::testing::Test {
protected:
    // Declared before pm_, whose initializer asks it for a path: members are built in the order of
    // declaration and destroyed in reverse, so the directory also outlives the environment kept in
    // it.
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};
    void SetUp() override {
        // The cache outlives a single test. Without this, an answer kept from an earlier test's
        // rows could stand in for the rows inserted below.
        TDBCache::ClearDBCache();
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}, {"rdtpkgcde", TValue(0)}});
        // The term-cover group product: base rates 0.002 and the maximum discounts of sequence 42.
        TProductRow("WDLS").Set("prdbasdsq", TValue(27)).Set("prdmxdisq", TValue(42)).Set("prddafprc", TValue(0.0))
            .Set("prdbdfseq", TValue(33))
            .Insert(pm_);
        // Select discounts in per cent of durations 0, 1 and 2 at age 40 + duration.
        for (auto [duration, pct] : {std::pair{0, 25.0}, std::pair{1, 15.0}, std::pair{2, 5.0}})
            pm_.Insert("fpdbasdspf", {{"bdfseqnce", TValue(33)}, {"bdfrtedte", TValue("2021-09-01")},
                                      {"bdfagenxb", TValue(40 + duration)}, {"bdfduratn", TValue(duration)},
                                      {"bdfdiscnt", TValue(pct)}});
        // The rate is 0.002 at every age from 30 to 60, so differences between the years of a
        // result come from the discounts and not from the base rates.
        for (int age = 30; age <= 60; ++age)
            pm_.Insert("fpdbasdtpf", {{"basseqnce", TValue(27)}, {"basrtedte", TValue("2021-09-01")},
                                      {"basagenxb", TValue(age)}, {"basgender", TValue("M")},
                                      {"bassmkind", TValue("N")}, {"basincidx", TValue(50.0)},
                                      {"basdecrte", TValue(0.002)}});
        // A read that started one year of age too early would pick up the 99 % at age 39, which no
        // test expects. From 40 on the percentages fall unevenly, so a vector shifted by a year
        // shows.
        const std::vector<std::pair<int, double>> maxima{{39, 99}, {40, 15}, {41, 15}, {42, 10}, {43, 5}};
        for (auto [age, pct] : maxima)
            pm_.Insert("fpdmaxdspf", {{"madseqnce", TValue(42)}, {"madagenxb", TValue(age)},
                                      {"madgender", TValue("M")}, {"madrtedte", TValue("2021-09-01")},
                                      {"madmaxdis", TValue(pct)}});
        // The income group product: permanent discounts of 10 % (index 1) and 20 % (index 2).
        TProductRow("DMIO").Set("prdincdsq", TValue(15)).Insert(pm_);
        // There are rows for the whole indexes 1 and 2 only, so an index between them, such as the
        // 1.5 used below, has to be interpolated.
        for (int age = 40; age <= 42; ++age)
            for (auto [index, pct] : {std::pair{1.0, 10.0}, std::pair{2.0, 20.0}})
                pm_.Insert("fpdincdspf", {{"idsseqnce", TValue(15)}, {"idsrtedte", TValue("2021-09-01")},
                                          {"idsagenxb", TValue(age)}, {"idsincidx", TValue(index)},
                                          {"idsdiscnt", TValue(pct)}});
    }
    void TearDown() override {
        // A test may end with the log switched off, as the one on the kept factor vectors does;
        // switching it on here keeps that from reaching the next test.
        SetLoggingEnabled(true);
        TDBCache::ClearDBCache();
    }
};

TEST_F(RateSourceTest, MDISDiscountOfTheTypesGroupProduct) {
    // outHigh is the last index of the result, not its length: 2 asks for three years and 0 for
    // one. found is the function's return value, which is also true when the product has no rows
    // for the gender and the result is empty.
    struct Case {
        const char* type;
        const char* gender;
        int anb, outHigh;
        bool found;
        DArray expected;
    };
    // The year of the result is added to the age: anb 41 with outHigh 2 reads ages 41, 42 and 43,
    // whose 15, 10 and 5 % become the fractions 0.15, 0.1 and 0.05.
    const std::vector<Case> cases{
        {"TR", "M", 40, 2, true, {0.15, 0.15, 0.1}},
        {"hl", "M", 41, 2, true, {0.15, 0.1, 0.05}},  // the type's case does not count
        {"TR", "M", 40, 0, true, {0.15}},
        {"TR", "F", 40, 2, true, {}},                  // no rows for the gender
        {"AC", "M", 40, 2, false, {0, 0, 0, 0}},       // outside the groups: Template's length + 1 zeros
        {"", "M", 40, 2, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Two sevens match no case in length or in value, so a call that left the array alone or
        // appended to it would fail.
        DArray discounts{7, 7};
        EXPECT_EQ(GetMDISDiscount(discounts, c.type, c.gender, c.anb, c.outHigh, DArray(3, 1.0)), c.found) << c.type;
        ExpectNear(discounts, c.expected, c.type);
        // The rate source returns no found flag, but it must give the same vector, including the
        // four zeros of a type outside the groups.
        ExpectNear(ProductModelRates().MDISDiscount(c.type, c.gender, c.anb, c.outHigh, DArray(3, 1.0)), c.expected,
                   std::string("rate source ") + c.type);
    }
    // The level-premium group (BMFY) has no product row here.
    DArray discounts;
    try {
        // "DT" does belong to a group, unlike "AC" above, so the missing product row raises here
        // instead of giving zeros.
        GetMDISDiscount(discounts, "DT", "M", 40, 2, DArray(3, 1.0));
        ADD_FAILURE() << "a group product without a maximum-discount sequence raises";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Maximum Sequence not found in BuildMDISArray");
    }
}

TEST_F(RateSourceTest, MDISRatesOfATermCoverByHand) {
    TDecrementRequest rq;
    rq.CalcDate = EncodeDate(2022, 3, 1);
    // Age 40 and a term of 3 cover ages 40, 41 and 42, the ages that have select discounts; the
    // income index 50 is the one on the base rate rows.
    rq.ANB = 40, rq.Gender = "M", rq.SmokerStatus = "N", rq.IncomeIndex = 50, rq.Term = 3;
    rq.TableCode = "WDLS", rq.BnfType = "TR", rq.MainTableCode = "WDLS", rq.MainBnfType = "TR";
    rq.FundingOption = "STLV", rq.MainFundingOption = "STLV";
    rq.WithMDIS = true;
    // The nines are no plausible rate, so an element that was never written stands out in the
    // comparison.
    DArray inactive(3, 9.0), loaded(3, 9.0), mdis(3, 9.0);
    GetDecrementRates(rq, ProductModelRates(), inactive, loaded, mdis);
    // The select discounts 25, 15 and 5 % make 0.0015, 0.0017 and 0.0019.
    ExpectNear(inactive, {0.0015, 0.0017, 0.0019}, "inactive");
    // round5(0.0015 x (1 - 0.15)) = round5(0.001275) = 0.00128, 0.0017 x 0.85 = 0.001445 ~ 0.00145,
    // and 0.0019 x (1 - 0.1) = 0.00171 at age 42.
    ExpectNear(mdis, {0.00128, 0.00145, 0.00171}, "MDIS");
}

TEST_F(RateSourceTest, IncomeAndFutureCoverDiscountsAndGrowthConstants) {
    TRateSource& rates = ProductModelRates();
    // 0.01 x (1 - 20 %) x (1 + 0.5) = 0.012; index 1.5 lies half-way: 15 %.
    ExpectNear(rates.PHIDiscountRates(40, 2, 0, "DMIO", "STLV", 2, 0.5, {0.01, 0.02, 0.03}), {0.012, 0.024, 0.036},
               "income, index 2");
    // The growth argument is 0 here, which leaves the discount alone: 0.01 x (1 - 15 %) = 0.0085.
    ExpectNear(rates.PHIDiscountRates(40, 1, 0, "DMIO", "STLV", 1.5, 0, {0.01, 0.01}), {0.0085, 0.0085},
               "income, index 1.5");
    // This call returns the discount itself as a fraction and not a discounted rate, one element
    // for each of the years 0 to 2.
    ExpectNear(rates.FCODiscountRates(1.5, 40, 2, 0, "DMIO"), {0.15, 0.15, 0.15}, "future cover");
    // The two constants go in after the rate source was obtained and used, so V1 and V2 have to
    // find them at the time of the call.
    for (auto [code, value] : {std::pair{"CMGP", 0.045}, std::pair{"CMGS", 0.0725}})
        pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("CMGF")},
                                  {"gcdgencde", TValue(code)}, {"gcdgvalue", TValue(value)},
                                  {"gcdrtedte", TValue("2021-09-01")}});
    EXPECT_DOUBLE_EQ(rates.V1(), 0.045);
    EXPECT_DOUBLE_EQ(rates.V2(), 0.0725);
}

TEST_F(RateSourceTest, FactorVectorsKeptBesideTheCacheAnswerOnlyTheirOwnInput) {
    TRateSource& rates = ProductModelRates();
    // Everything but the base vector is fixed, so two calls differ only by that input, by the
    // state of the cache and product model, or by the country.
    auto select = [&](const DArray& base) { return rates.BaseSelectDiscount("WDLS", "STLV", 40, 3, 0, 0, base); };
    const DArray base{0.002, 0.002, 0.002, 0.002};
    // 0.002 x (1 - 25 %), x (1 - 15 %), x (1 - 5 %), and no discount after three years.
    const DArray discounted{0.0015, 0.0017, 0.0019, 0.002};
    for (bool logging : {true, false}) {
        SetLoggingEnabled(logging);
        // Cleared in each pass, so that the pass with the log off does its own reads and is not
        // answered by what the pass before it kept.
        TDBCache::ClearDBCache();
        const std::string how = logging ? "log on" : "log off";
        ExpectNear(select(base), discounted, how + ", first");
        // Same product and age with doubled rates: 0.004 x 0.75 = 0.003, x 0.85 = 0.0034 and x
        // 0.95 = 0.0038. A cache that ignored the input vector would return the first answer.
        ExpectNear(select({0.004, 0.004, 0.004, 0.004}), {0.003, 0.0034, 0.0038, 0.004}, how + ", another input");
        ExpectNear(select(base), discounted, how + ", again");
        // The answer of one input is not the answer for an input equal to that answer.
        ExpectNear(select(discounted), {0.001125, 0.001445, 0.001805, 0.002}, how + ", the answer as input");
        ExpectNear(select(base), discounted, how + ", once more");
        // A cleared cache reads the product model afresh.
        pm_.Exec("update fpdbasdspf set bdfdiscnt = 50");
        // The update went straight to the table, so the vectors kept so far still hold the old
        // percentages until they are dropped.
        TDBCache::ClearDBCache();
        // The update had no condition and set all three durations to 50 %, hence 0.001 three
        // times; duration 3 has no row and keeps 0.002.
        ExpectNear(select(base), {0.001, 0.001, 0.001, 0.002}, how + ", after the product model changed");
        // The three percentages are put back one by one, because the next pass and the country
        // check start from the original discounts.
        pm_.Exec("update fpdbasdspf set bdfdiscnt = 25 where bdfduratn = 0");
        pm_.Exec("update fpdbasdspf set bdfdiscnt = 15 where bdfduratn = 1");
        pm_.Exec("update fpdbasdspf set bdfdiscnt = 5 where bdfduratn = 2");
    }
    // Another country is another answer (here: no product row, no discount).
    SetLoggingEnabled(false);
    TDBCache::ClearDBCache();
    ExpectNear(select(base), discounted, "South Africa");
    // The test does not clear the cache after the switch, so the answer just kept for the first
    // country must not be given for this one.
    pm_.SetCountry(1);
    ExpectNear(select(base), base, "Namibia");
}

// The lookup's own trace line comes with every read of the product model, and only
// then, whether the kept factor vectors answer in between or not, and whether the log
// kept lines when they were kept.
TEST_F(RateSourceTest, LookupTraceLinesFollowTheProductModelReadsWithTheVectorsKept) {
    TRateSource& rates = ProductModelRates();
    auto select = [&](const DArray& base) { return rates.BaseSelectDiscount("WDLS", "STLV", 40, 3, 0, 0, base); };
    // Counts over the whole log text, so the expected numbers are running totals: 1, 2, 2 and 3.
    auto lines = [&] {
        const std::string log = pm_.LogText();
        int n = 0;
        for (std::size_t at = log.find("WDLS BaseSelectDiscount:"); at != std::string::npos;
             at = log.find("WDLS BaseSelectDiscount:", at + 1))
            ++n;
        return n;
    };
    const DArray base{0.002, 0.002, 0.002, 0.002};
    const DArray discounted{0.0015, 0.0017, 0.0019, 0.002};
    SetLoggingEnabled(true);
    TDBCache::ClearDBCache();
    ExpectNear(select(base), discounted, "read");
    ExpectNear(select(base), discounted, "kept");
    ExpectNear(select(base), discounted, "kept again");
    EXPECT_EQ(lines(), 1);
    ExpectNear(select({0.004, 0.004, 0.004, 0.004}), {0.003, 0.0034, 0.0038, 0.004}, "another input, read");
    // A different input vector counts as another read of the product model and so adds a line,
    // although product and age are the same.
    EXPECT_EQ(lines(), 2);
    // Read while the log dropped lines: no line then, none when it answers from the cache.
    SetLoggingEnabled(false);
    TDBCache::ClearDBCache();
    ExpectNear(select(base), discounted, "read, log off");
    SetLoggingEnabled(true);
    // This answer was kept while the log was off. Serving it with the log on must not write the
    // line late, so the total stays at 2.
    ExpectNear(select(base), discounted, "cached, log on");
    EXPECT_EQ(lines(), 2);
    TDBCache::ClearDBCache();
    ExpectNear(select(base), discounted, "read again");
    EXPECT_EQ(lines(), 3);
}

TEST_F(RateSourceTest, TraceLinesOnlyWhileTheLogKeepsThem) {
    TDecrementRequest rq;
    rq.CalcDate = EncodeDate(2022, 3, 1);
    rq.ANB = 40, rq.Gender = "M", rq.SmokerStatus = "N", rq.IncomeIndex = 50, rq.Term = 2;
    rq.TableCode = "WDLS", rq.BnfType = "TR", rq.MainTableCode = "WDLS", rq.MainBnfType = "TR";
    rq.FundingOption = "STLV", rq.MainFundingOption = "STLV";
    auto count = [&] {
        const std::string log = pm_.LogText();
        int n = 0;
        for (std::size_t at = log.find("WDLS QsLoad: "); at != std::string::npos; at = log.find("WDLS QsLoad: ", at + 1))
            ++n;
        return n;
    };
    // WithMDIS is left unset in this request, so the third array starts empty and is not checked.
    DArray inactive(2), loaded(2), mdis;
    GetDecrementRates(rq, ProductModelRates(), inactive, loaded, mdis);
    EXPECT_EQ(count(), 1);
    SetLoggingEnabled(false);
    GetDecrementRates(rq, ProductModelRates(), inactive, loaded, mdis);
    // Logging comes back on before the count, which must still be 1: the line of the silent call
    // is dropped and not held back.
    SetLoggingEnabled(true);
    EXPECT_EQ(count(), 1);
    // Both calls were given the same arrays, so this looks at what the call with the log off left
    // behind.
    ExpectNear(loaded, {0.0015, 0.0017}, "the same rates either way");
}

}  // namespace
}  // namespace vx::engine
