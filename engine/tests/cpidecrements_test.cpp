// The decrement step in CPI mode: no new rates, the stored ones read from the CPI
// projection year on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/decrements.h"

namespace vx::engine {
namespace {

// Any rate read fails the test: CPI mode reuses what a loaded request left.
class TNoRates : public TRateSource {
public:
    // Only counts; a read does not fail on the spot. The table test checks for 0 after each step.
    int Calls = 0;
    DArray DecrementRates(std::int32_t, std::int32_t, std::int32_t, double, std::string_view, std::string_view,
                          std::string_view, std::string_view) override {
        ++Calls;
        return {};
    }
};

TBenefit Stored(const char* table, const char* type, int level) {
    TBenefit b;
    b.TableCode = table, b.BnfType = type, b.BnfLevel = level, b.N2 = 5;
    b.DecrementRates.QxLoad = {0.011, 0.012, 0.013, 0.014, 0.015};
    b.DecrementRates.QxInActive = {0.021, 0.022, 0.023, 0.024, 0.025};
    b.DecrementRates.QsMDIS = {0.031, 0.032, 0.033, 0.034, 0.035};
    b.DecrementRates.QyLoad = {0.001, 0.002, 0.003, 0.004, 0.005};
    return b;
}

TEST(CPIDecrementStep, StoredRatesFromTheProjectionYearOn) {
    constexpr double x = 9;  // what the working vectors held before
    struct Case {
        const char* what;
        const char* table;
        const char* type;
        int level;
        const char* request;
        bool mdis;
        // Index of the first stored year to read. That year lands at index 0 of the working
        // vector: a start of 2 moves 0.013 to the front, fills three entries and leaves the last
        // two at 9.
        int start;
        DArray benefit, main1, main2;
    };
    // A level 1 element fills the main vector with the inactive rates even when its own vector
    // takes the loaded ones. Education adds whole vectors, old entries included, which is why its
    // tail is 9 + 9 and not 9. In MDIS mode DALF reads the MDIS rates, while DMIO keeps to the
    // loaded ones.
    const std::vector<Case> cases{
        {"loaded main element", "WDLS", "TR", 1, "CRRLOAD", false, 2, {0.013, 0.014, 0.015, x, x},
         {0.023, 0.024, 0.025, x, x}, {x, x, x, x, x}},
        {"inactive request", "WDLS", "TR", 1, "CRRINACTIVE", false, 1, {0.022, 0.023, 0.024, 0.025, x},
         {0.022, 0.023, 0.024, 0.025, x}, {x, x, x, x, x}},
        {"from year 0", "WDLS", "TR", 1, "CRRLOAD", false, 0, {0.011, 0.012, 0.013, 0.014, 0.015},
         {0.021, 0.022, 0.023, 0.024, 0.025}, {x, x, x, x, x}},
        {"a rider leaves the main vector alone", "DALF", "DT", 3, "CRRLOAD", false, 3, {0.014, 0.015, x, x, x},
         {x, x, x, x, x}, {x, x, x, x, x}},
        {"MDIS mode", "DALF", "DT", 3, "CRRLOAD", true, 3, {0.034, 0.035, x, x, x}, {x, x, x, x, x},
         {x, x, x, x, x}},
        {"MDIS mode, a loaded type", "DMIO", "PH", 3, "CRRLOAD", true, 3, {0.014, 0.015, x, x, x}, {x, x, x, x, x},
         {x, x, x, x, x}},
        {"second death", "WDLT", "TR", 1, "CRRLOAD", false, 4, {0.015, x, x, x, x}, {0.025, x, x, x, x},
         {0.005, x, x, x, x}},
        // The education element adds the extra decrement into both.
        {"education", "TDDP", "EP", 1, "CRRLOAD", false, 3, {0.014 + 0.004, 0.015 + 0.005, x + x, x + x, x + x},
         {0.024 + 0.004, 0.025 + 0.005, x + x, x + x, x + x}, {0.004, 0.005, x, x, x}},
        {"start past the stored years", "WDLS", "TR", 1, "CRRLOAD", false, 7, {x, x, x, x, x}, {x, x, x, x, x},
         {x, x, x, x, x}},
    };
    for (const Case& c : cases) {
        TBenefitArray b(2);
        b[1] = Stored(c.table, c.type, c.level);
        // A copy from before the step, since the step receives the array itself and could change
        // the stored rates.
        const TBenefit before = b[1];
        TLifeAssured life;
        TCRRWork work;
        // Filled in advance to the full five years, so entries the step does not write keep their
        // 9.
        work.QxBenefit.assign(5, x);
        work.QxMain1.assign(5, x);
        work.QxMain2.assign(5, x);
        TNoRates rates;
        DecrementStep(b, 1, life, &life, c.request, 0, 0, true, c.mdis, true, c.start, rates, work);
        EXPECT_EQ(rates.Calls, 0) << c.what;
        // The loop below indexes five entries, so a vector of another size has to stop the test
        // here.
        ASSERT_EQ(work.QxBenefit.size(), 5u) << c.what;
        ASSERT_EQ(work.QxMain1.size(), 5u) << c.what;
        ASSERT_EQ(work.QxMain2.size(), 5u) << c.what;
        for (std::size_t k = 0; k < 5; ++k) {
            // A tolerance is needed because the education rates are sums, which need not match to
            // the last bit.
            EXPECT_NEAR(work.QxBenefit[k], c.benefit[k], 1e-12) << c.what << " benefit " << k;
            EXPECT_NEAR(work.QxMain1[k], c.main1[k], 1e-12) << c.what << " main " << k;
            EXPECT_NEAR(work.QxMain2[k], c.main2[k], 1e-12) << c.what << " second " << k;
        }
        // The stored rates stay for the next projection year.
        EXPECT_EQ(b[1].DecrementRates.QxLoad, before.DecrementRates.QxLoad) << c.what;
        EXPECT_EQ(b[1].DecrementRates.QxInActive, before.DecrementRates.QxInActive) << c.what;
    }
}

// With empty working vectors the step has to make the room itself: five stored years from index 2
// leave three entries.
TEST(CPIDecrementStep, ShortWorkingVectorsGrowToTheYearsLeft) {
    TBenefitArray b(2);
    b[1] = Stored("WDLS", "TR", 1);
    TLifeAssured life;
    TCRRWork work;
    TNoRates rates;
    // No second life is passed, which a single-life element such as WDLS does not need.
    DecrementStep(b, 1, life, nullptr, "CRRLOAD", 0, 0, true, false, true, 2, rates, work);
    // The outer parentheses keep the macro from splitting the braced list at its commas. Exact
    // comparison works here because the rates are copied, not added.
    EXPECT_EQ(work.QxBenefit, (DArray{0.013, 0.014, 0.015}));
    EXPECT_EQ(work.QxMain1, (DArray{0.023, 0.024, 0.025}));
    // Only the second death and education cases fill this vector, so it is not even sized here.
    EXPECT_TRUE(work.QxMain2.empty());
}

}  // namespace
}  // namespace vx::engine
