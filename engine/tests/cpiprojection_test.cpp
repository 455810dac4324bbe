// Premium growth spread over the components of a benefit premium, worked by hand.
#include <gtest/gtest.h>

#include "engine/cpiprojection.h"

namespace vx::engine {
namespace {

// The sixteen components must add up to TotBnfPrm: policy fee 10.00, other fees 7.80, commission
// 11.99 and risk 136.96 make 166.75. Changing one of them means changing the total and the figures
// worked out below.
TBenefit Priced() {
    TBenefit b;
    b.PolFee = 10.00;
    b.PrmFeeInitFix = 3.33;
    b.PrmFeeInitVar = 2.47;
    b.PrmFeeRnwFix = 1.11;
    b.PrmFeeRnwVar = 0.89;
    b.DcComPrm = 4.44;
    b.AwComPrm = 1.23;
    b.UfComPrm = 5.55;
    b.UfLapseComPrm = 0.77;
    b.CleanRiskPrm = 120.35;
    b.LapsePrm = 2.21;
    b.ProfitPrm = 6.66;
    b.CePrm = 3.05;
    b.UwPrm = 1.99;
    b.SdPrm = 0.57;
    b.CmPrm = 2.13;
    b.TotBnfPrm = 166.75;
    return b;
}

TEST(CPIProjectionTest, ComponentsGrowWithTheRoundingLeftToTheBalancingOnes) {
    struct TCase {
        double A, B, CG;
        double Tot, PolFee, InitFix, InitVar, RnwFix, RnwVar, DcCom, AwCom, UfCom, UfLapse, Clean, Lapse, Profit, Ce,
            Uw, Sd, Cm;
    } cases[] = {
        // 5 % on everything: t = 8.34; fee group 0.39, commission group 0.60, risk group 6.85.
        {5, 0, 5, 175.09, 10.50, 3.50, 2.59, 1.17, 0.93, 4.66, 1.29, 5.83, 0.81, 126.37, 2.32, 6.99, 3.20, 2.09, 0.60,
         2.24},
        // 6 % with an adjustment of 0.37, the two commission components at 4 %.
        {6, 0.37, 4, 177.13, 10.97, 3.53, 2.62, 1.18, 0.94, 4.71, 1.28, 5.77, 0.95, 127.57, 2.34, 7.07, 3.23, 2.11,
         0.60, 2.26},
    };
    for (const TCase& c : cases) {
        TBenefit b = Priced();
        ApplyCPIIncrease(b, c.A, c.B, c.CG);
        // Both arrays must keep the same field order, because they are compared by index; a
        // failure prints that index, with 0 for the total.
        const double got[] = {b.TotBnfPrm,   b.PolFee,   b.PrmFeeInitFix, b.PrmFeeInitVar, b.PrmFeeRnwFix,
                              b.PrmFeeRnwVar, b.DcComPrm, b.AwComPrm,      b.UfComPrm,      b.UfLapseComPrm,
                              b.CleanRiskPrm, b.LapsePrm, b.ProfitPrm,     b.CePrm,         b.UwPrm,
                              b.SdPrm,        b.CmPrm};
        const double want[] = {c.Tot,   c.PolFee, c.InitFix, c.InitVar, c.RnwFix, c.RnwVar, c.DcCom, c.AwCom, c.UfCom,
                               c.UfLapse, c.Clean, c.Lapse,   c.Profit,  c.Ce,     c.Uw,     c.Sd,    c.Cm};
        for (std::size_t i = 0; i < std::size(want); ++i) EXPECT_NEAR(got[i], want[i], 5e-9) << c.A << " field " << i;
    }
}

TEST(CPIProjectionTest, ComponentsAddUpToThePremiumAfterEveryYear) {
    struct TCase {
        double A, B, CG;
    } cases[] = {{5, 0, 5}, {7.5, 0, 3}, {6, 0.37, 6}, {12.25, -0.5, 10}, {0, 0, 0}};
    for (const TCase& c : cases) {
        TBenefit b = Priced();
        // Each year grows the previous year's result, so a cent lost in one split would carry on
        // into later years.
        for (int year = 1; year <= 30; ++year) {
            ApplyCPIIncrease(b, c.A, c.B, c.CG);
            ASSERT_NEAR(SumOfPremiumComponents(b), b.TotBnfPrm, 5e-7) << c.A << " year " << year;
        }
    }
}

TEST(CPIProjectionTest, TotalsIncrementsAndAgeBars) {
    TBenefit b = Priced();
    // Cleared first, so that 166.75 can only come from the components.
    b.TotBnfPrm = 0;
    RecomputeTotal(b);
    EXPECT_NEAR(b.TotBnfPrm, 166.75, 1e-9);
    b.SumAssured = 100000;
    b.Loading = 3;
    // The cover and the loading go too, not just the premiums, so a caller that still needs the
    // sum assured has to keep it beforehand.
    ZeroIncrements(b);
    EXPECT_EQ(b.SumAssured, 0);
    EXPECT_EQ(b.Loading, 0);
    EXPECT_EQ(SumOfPremiumComponents(b), 0);

    // The bar includes the limit age itself, hence the pairs on either side of it; WDLS has no bar
    // even at 90.
    struct TCase {
        const char* Table;
        std::int32_t ANB;
        bool Barred;
    } cases[] = {{"JMFA", 54, false}, {"JMFA", 55, true}, {"BALS", 59, false}, {"BALS", 60, true},
                 {"JMFM", 64, false}, {"JMFM", 65, true}, {"WDLS", 90, false}};
    for (const TCase& c : cases) {
        TBenefit x;
        x.TableCode = c.Table;
        x.ANB = c.ANB;
        EXPECT_EQ(IsAgeBarred(x), c.Barred) << c.Table << " " << c.ANB;
    }
}

// A step falls where C is a multiple of a positive ST, and only with the flag set. ST = 0 must
// give false, even for C = 0.
TEST(CPIProjectionTest, StepRepricingYears) {
    struct TCase {
        bool SP;
        std::int32_t ST, C;
        bool Step;
    } cases[] = {{true, 5, 5, true},  {true, 5, 10, true}, {true, 5, 4, false}, {true, 5, 6, false},
                 {true, 0, 5, false}, {true, 0, 0, false}, {false, 5, 5, false}, {true, 1, 3, true}};
    for (const TCase& c : cases) EXPECT_EQ(IsStepRepricing(c.SP, c.ST, c.C), c.Step) << c.ST << " " << c.C;
}

}  // namespace
}  // namespace vx::engine
