// Factor vectors.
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

// Stops at a size mismatch, because the loop would otherwise read past the end of a shorter
// expected array.
void ExpectVectorNear(const TDoubleArray& actual, const TDoubleArray& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " [" << i << "]";
}

class FactorVectorsTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        // 32 is the sequence number of the accelerator rows and 33 that of the base select
        // discounts. The inserts in the tests repeat both, so they must change together.
        TProductRow("WDLS").Set("prdacclsq", TValue(32)).Set("prdbdfseq", TValue(33)).Insert(pm_);
    }
};

TEST_F(FactorVectorsTest, AcceleratorFactorsAdjustTheLeadingElementsAndKeyTheInputVector) {
    // Ages 40 and 41 only, one later set that must not mix in, another type.
    for (auto [age, date, type, pct] : {std::tuple{41, "2021-09-01", "BASE", 110.0},
                                        std::tuple{40, "2021-09-01", "BASE", 120.0},
                                        std::tuple{40, "2023-01-01", "BASE", 500.0},
                                        std::tuple{40, "2021-09-01", "AIDS", 300.0}})
        pm_.Insert("fpdacctrpf", {{"accseqnce", TValue(32)}, {"accrtedte", TValue(date)}, {"accagenxb", TValue(age)},
                                  {"accdectyp", TValue(type)}, {"acccarprd", TValue("TR")},
                                  {"accfactor", TValue(pct)}});
    // base is input and output at once: 0.01 x 120 % = 0.012 and 0.02 x 110 % = 0.022. Age 42 is
    // within the term but has no row, so the third rate stays 0.03.
    TDoubleArray base{0.01, 0.02, 0.03}, factors;
    L::LookupAcceleratorFactor("WDLS", "TR", "STLV", "BASE", 40, 2, 0, base, factors);
    ExpectVectorNear(base, {0.012, 0.022, 0.03}, "adjusted");
    // Equal codes and ages, another input vector: another entry.
    pm_.Exec("update fpdacctrpf set accfactor = 200");
    // Differs from the first vector only in the last element, which no factor touches, and still
    // misses the cached entry. It therefore reads the new 200 percent, which doubles the first two
    // rates.
    TDoubleArray other{0.01, 0.02, 0.04};
    L::LookupAcceleratorFactor("WDLS", "TR", "STLV", "BASE", 40, 2, 0, other, factors);
    ExpectVectorNear(other, {0.02, 0.04, 0.04}, "other vector");
    // The first call changed base in place, so the original values are written out again to hit
    // the same key. The cached 120 and 110 percent then apply in spite of the update.
    TDoubleArray same{0.01, 0.02, 0.03};
    L::LookupAcceleratorFactor("WDLS", "TR", "STLV", "BASE", 40, 2, 0, same, factors);
    ExpectVectorNear(same, {0.012, 0.022, 0.03}, "cached");
}

TEST_F(FactorVectorsTest, BaseSelectDiscountCoversThreePolicyYears) {
    // The discounts run from 10 to 50 percent over five ages, more than the three years that
    // count, so a missed limit would show as 0.6 or 0.5 in the last elements.
    for (int k = 0; k <= 4; ++k)
        pm_.Insert("fpdbasdspf", {{"bdfseqnce", TValue(33)}, {"bdfrtedte", TValue("2021-09-01")},
                                  {"bdfagenxb", TValue(40 + k)}, {"bdfduratn", TValue(k)},
                                  {"bdfdiscnt", TValue(10.0 * (k + 1))}});
    // A policy that is duration years old has 3 - duration discounts left: 1 leaves 0.9 and 0.8,
    // and 3 leaves none. While there are any, the first is still the 10 percent stored for age 40.
    struct Case {
        int duration;
        TDoubleArray expected;
    } cases[] = {{0, {0.9, 0.8, 0.7, 1, 1}}, {1, {0.9, 0.8, 1, 1, 1}}, {2, {0.9, 1, 1, 1, 1}},
                 {3, {1, 1, 1, 1, 1}}};
    for (const Case& c : cases) {
        TDoubleArray base(5, 1.0), unused{7};
        L::LookupBaseSelectDiscount("WDLS", "STLV", 40, 4, 0, c.duration, base, unused);
        ExpectVectorNear(base, c.expected, "duration " + std::to_string(c.duration));
        EXPECT_EQ(unused, TDoubleArray{7});
    }
    TDoubleArray base(5, 1.0), unused;
    L::LookupBaseSelectDiscount("WDLS", "STLV", 40, 4, 1, 0, base, unused);
    EXPECT_EQ(base, TDoubleArray(5, 1.0)) << "another package, its own entry and no rows";
}

TEST_F(FactorVectorsTest, MaritalFactorsRepeatTheLastAgeAndSelectDiscountsFillWithZeros) {
    // The factors are 2, 3 and 4 for ages 40 to 42 and multiply the base of 0.01. Ages 43 and 44
    // have no row and reuse the 4, hence 0.04.
    for (int age = 40; age <= 42; ++age)
        pm_.Insert("fpdmardepf", {{"mrtrtedte", TValue("2021-09-01")}, {"mrtagenxb", TValue(age)},
                                  {"mrtmarsts", TValue(3)}, {"mrtgender", TValue("M")},
                                  {"mrtdecfct", TValue(double(age - 38))}});
    for (int d = 0; d <= 1; ++d)
        pm_.Insert("fpdaiddspf", {{"adfrtedte", TValue("2021-09-01")}, {"adfduratn", TValue(d)},
                                  {"adfdiscnt", TValue(25.0 - 10 * d)}});
    const TDoubleArray base(5, 0.01);
    TDoubleArray marital;
    ExpectVectorNear(L::LookupMaritalDiscountFactors(40, 4, 3, 0, "M", "STLV", "WDLS", base, marital),
               {0.02, 0.03, 0.04, 0.04, 0.04}, "marital");
    ExpectVectorNear(L::LookupMaritalDiscountFactors(40, 4, 1, 0, "M", "STLV", "WDLS", base, marital), TDoubleArray(5, 0),
               "no rows");
    // The marital rows do match this call; it is the absent product row that turns the result into
    // zeros.
    ExpectVectorNear(L::LookupMaritalDiscountFactors(40, 4, 3, 0, "M", "STLV", "NONE", base, marital), TDoubleArray(5, 0),
               "no product row");
    TDoubleArray select;
    // Select discounts come back as plain fractions and are not multiplied into base: 25 percent
    // gives 0.25. Starting at duration 1 skips the first row, and durations without a row give 0.
    ExpectVectorNear(L::LookupSelectDiscountFactors(0, 4, "WDLS", base, select), {0.25, 0.15, 0, 0, 0}, "select");
    ExpectVectorNear(L::LookupSelectDiscountFactors(1, 4, "WDLS", base, select), {0.15, 0, 0, 0, 0}, "select from 1");
}

TEST(FactorVectorsSample, TheMainBenefitFindsItsFactorsForEveryAge) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    // Ages 35 to 120 make 86 entries. With ones as input, an adjusted vector shows the factor
    // itself.
    const TDoubleArray ones(86, 1.0);
    TDoubleArray base = ones, factors;
    L::LookupAcceleratorFactor("WDLS", "TR", "STLV", "AIDS", 35, 85, 0, base, factors);
    EXPECT_EQ(factors.size(), 86u);
    ExpectVectorNear(base, TDoubleArray(86, 1.05), "accelerator");
    // The accelerator lookup multiplied base in place, so it is reset here; otherwise the 1.05
    // would carry over into the select check.
    base = ones;
    L::LookupBaseSelectDiscount("WDLS", "STLV", 35, 85, 0, 0, base, factors);
    ExpectVectorNear(TDoubleArray(base.begin(), base.begin() + 4), {0.7, 0.8, 0.9, 1}, "select");
    TDoubleArray marital;
    L::LookupMaritalDiscountFactors(35, 85, 3, 0, "F", "STLV", "WDLS", ones, marital);
    ExpectVectorNear(marital, TDoubleArray(86, 0.05), "marital");
    TDoubleArray select;
    L::LookupSelectDiscountFactors(0, 85, "WDLS", ones, select);
    EXPECT_DOUBLE_EQ(select[0], 0.25);
}

}  // namespace
}  // namespace vx
