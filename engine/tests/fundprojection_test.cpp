// The investment fund year by year over fixed monthly rates, checked against
// figures worked by hand from the fund, guarantee and fee formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fundprojection.h"
#include "engine/tests/fixedinvestment.h"
#include "platform/datetime.h"

namespace vx::engine {
namespace {

// Monthly growth 0.8 %, 0.7 % after the fund charge of 0.1 %; internal fee 1.2 %; the
using TFixedSources = fixtures::TFixedInvestmentSources;

struct TFundFixture {
    std::vector<TBenefit> Benefits = std::vector<TBenefit>(3);
    std::vector<TIllustrativeValues> Rows;
    TInvestmentProjection P;
    TInvestmentFundState State;
    TFixedSources Sources;
    double MatValue = -1;

    TFundFixture(std::int32_t Freq, double GuaranteeRate, std::int32_t Term) {
        Benefits[1].TableCode = "RFTA";
        Benefits[1].TotBnfPrm = 1000;
        Benefits[1].CoverTerm = Term;
        Benefits[2].TotBnfPrm = 40;
        P.Freq = Freq;
        P.AllocationCharge = 0.05;
        P.GuaranteeRate = GuaranteeRate;
        P.Term = Term;
        Rows.resize(Term + 1);
    }
    void Year(std::int32_t Row) {
        ProjectInvestmentYear(P, Row, EncodeDate(2026 + Row - 1, 3, 1), Benefits, Rows, State, MatValue, Sources);
    }
};

TEST(FundProjectionTest, TwoMonthlyYearsWithARaisedPremium) {
    TFundFixture f(12, 0.03, 2);
    f.Year(1);
    // FFH = (1 - 1.007^-12) / (0.007 / 1.007) = 11.551677735; F = 950 x FFH x 1.007^12
    EXPECT_NEAR(f.Rows[1].HighRate, 11932.25, 1e-9);
    EXPECT_NEAR(f.Rows[1].CashHigh, 11932.249246 * 0.9, 1e-5);
    EXPECT_EQ(f.Rows[1].CashLow, 0);
    EXPECT_NEAR(f.Rows[1].AIPAmount, 950, 1e-9);
    EXPECT_NEAR(f.Rows[1].ExitFeePerc, 0.05, 1e-12);
    EXPECT_NEAR(f.Rows[1].FundChargePerc, 0.001, 1e-12);
    EXPECT_NEAR(f.Rows[1].InternalFundAdminFeePerc, 1.2, 1e-12);
    EXPECT_NEAR(f.Rows[1].ExternalFundAdminFeePerc, 0.3, 1e-12);
    // S = (1.008^12 - 1) / 0.008 = 12.542336715; 0.001 x (950 x 1.008 + 5 x 1000) x S
    EXPECT_NEAR(f.Rows[1].AccumulatedFeeAmount, 74.722225, 1e-6);
    EXPECT_NEAR(f.Rows[1].LoyaltyBonusPayable, 74.722225 * 0.75, 1e-6);
    EXPECT_EQ(f.Rows[1].Duration, 1);
    EXPECT_EQ(f.Rows[1].Year, "2026");
    EXPECT_EQ(f.Rows[1].TableCode, "RFTA");
    EXPECT_EQ(f.MatValue, 0);
    EXPECT_NEAR(f.Benefits[1].InterestRate, 0.008, 1e-12);

    // The yearly repricing raised the premium for the second year.
    f.Benefits[1].TotBnfPrm = 1100;
    f.Benefits[2].TotBnfPrm = 44;
    f.Year(2);
    EXPECT_NEAR(f.Rows[2].Premium, 1100, 1e-9);
    // (F1 + 1045 x FFH) x 1.007^12
    EXPECT_NEAR(f.Rows[2].HighRate, 26099.54, 1e-9);
    // 74.722225 x 1.008^12 + 0.001 x ((11932.25 + 1045) x 1.008 + 5 x 1100) x S
    EXPECT_NEAR(f.Rows[2].AccumulatedFeeAmount, 315.269767, 1e-6);
    EXPECT_NEAR(f.Rows[2].LoyaltyBonusPayable, 236.452325, 1e-6);
    // The guaranteed fund: GFF = 11.838950881 at 3 % a year, below ten years not shown.
    EXPECT_NEAR(f.State.Guaranteed, 25973.474337, 1e-6);
    EXPECT_EQ(f.MatValue, 0);
    EXPECT_EQ(f.Rows[2].SumAssured, 0);
    // The fund carried into the second year's charge is the unrounded one.
    ASSERT_EQ(f.Sources.FundSizes.size(), 2u);
    EXPECT_EQ(f.Sources.FundSizes[0], 0);
    EXPECT_NEAR(f.Sources.FundSizes[1], 11932.249246, 1e-6);
    // The starting premiums are back before the reduction in yield is asked.
    EXPECT_EQ(f.Sources.RecurringCalls, 1);
    EXPECT_EQ(f.Sources.RecurringPremium, 1000);
    EXPECT_EQ(f.Benefits[2].TotBnfPrm, 40);
}

TEST(FundProjectionTest, AnnualPremiumsEarnTheWholeYear) {
    TFundFixture f(1, 0.03, 2);
    f.Year(1);
    f.Year(2);
    // 950 x 1.007^12, then (F1 + 950) x 1.007^12
    EXPECT_NEAR(f.Rows[1].HighRate, 1032.95, 1e-9);
    EXPECT_NEAR(f.Rows[2].HighRate, 2156.08, 1e-9);
    // No five premiums in the fee: 0.001 x 950 x 1.008 x S, then with 1032.95
    EXPECT_NEAR(f.Rows[1].AccumulatedFeeAmount, 12.010542, 1e-6);
    EXPECT_NEAR(f.Rows[2].AccumulatedFeeAmount, 38.285457, 1e-6);
    EXPECT_NEAR(f.State.Guaranteed, 2090.90, 1e-9);  // (1000 x 1.03 + 1000) x 1.03
}

TEST(FundProjectionTest, GuaranteedValueFromTheTenthYear) {
    struct TCase {
        std::int32_t Term;
        double Rate;
        double MatValue;    // after the last year
        double SumAssured;  // of the last row
    } cases[] = {
        // Twelve premiums a year without growth at a rate of 0.
        {10, 0, 120000, 120000},
        {9, 0, 0, 0},
        {11, 0, 132000, 0},  // a cover term of 11 only shows it in row 11
        {10, kNoGuaranteeRate, 0, 777},
    };
    for (const TCase& c : cases) {
        TFundFixture f(12, c.Rate, c.Term);
        f.Benefits[1].CoverTerm = c.Term == 11 ? 12 : c.Term;
        f.Rows[c.Term].SumAssured = c.Rate == kNoGuaranteeRate ? 777 : 0;
        for (std::int32_t row = 1; row <= c.Term; ++row) f.Year(row);
        EXPECT_NEAR(f.MatValue, c.MatValue, 1e-6) << c.Term;
        EXPECT_NEAR(f.Rows[c.Term].SumAssured, c.SumAssured, 1e-6) << c.Term;
    }
}

TEST(FundProjectionTest, SinglePremiumRetirementOnlySetsItsRates) {
    TFundFixture f(12, 0.03, 3);
    f.Benefits[1].TableCode = "RFTS";
    for (std::int32_t row = 1; row <= 3; ++row) {
        f.Year(row);
        EXPECT_EQ(f.Sources.SingleCalls, row == 3 ? 1 : 0);
    }
    EXPECT_NEAR(f.Benefits[1].InterestRate, 0.008, 1e-12);
    EXPECT_NEAR(f.Benefits[1].AVAPerc, 3.25, 1e-12);
    EXPECT_NEAR(f.Benefits[1].AMAPerc, 0.015, 1e-12);
    EXPECT_EQ(f.Sources.RecurringCalls, 0);
    for (const TIllustrativeValues& v : f.Rows) EXPECT_EQ(v.HighRate, 0);
}

TEST(FundProjectionTest, PremiumFactors) {
    EXPECT_NEAR(YearPremiumFactor(12, 0.007), 11.551677735, 1e-8);
    EXPECT_EQ(YearPremiumFactor(1, 0.007), 1);
    EXPECT_EQ(YearPremiumFactor(12, 0), 12);
    EXPECT_NEAR(GuaranteePremiumFactor(12, 0.03), 11.838950881, 1e-8);
    EXPECT_EQ(GuaranteePremiumFactor(12, 0), 12);
    EXPECT_EQ(GuaranteePremiumFactor(4, 0.03), 1);
    EXPECT_NEAR(YearInterestSum(0.008), 12.542336715, 1e-8);
    EXPECT_EQ(YearInterestSum(0), 12);
}

}  // namespace
}  // namespace vx::engine
