// Reduction in yield: the single-premium closed form, the recurring search and the
// booster search, against yields worked by hand from the formulas.
#include <gtest/gtest.h>

#include "engine/riy.h"
#include "engine/tests/investmentfixture.h"

namespace vx {
namespace {

using RIYTest = testing::InvestmentTest;
using R = TLumoraRIYCalc;

TBenefit Recurring(double premium, int term, const char* frequency, const char* growth = "", double rate = 0) {
    TBenefit b;
    b.TableCode = "RFTA";
    b.TotBnfPrm = premium;
    b.CoverTerm = term;
    b.PremiumFrequency = frequency;
    b.GrowthCode = growth;
    b.GrowthRate = rate;
    return b;
}

TIllustrativeValues FinalYear(double fund, double loyalty = 0) {
    TIllustrativeValues v;
    v.HighRate = fund;
    v.LoyaltyBonusPayable = loyalty;
    return v;
}

TEST_F(RIYTest, SinglePremiumClosedForm) {
    TBenefit b;
    b.CoverTerm = 10;
    b.InceptionDate = b.PaymentDate = EncodeDate(2021, 9, 1);
    R::CalcSingleRAReductionInYield(b);  // no charges, no interest, no days: y = 0
    EXPECT_EQ(b.NettInvestmentReturn, 0);
    EXPECT_DOUBLE_EQ(b.ReductionInYield, 0.10);

    b.CoverTerm = 1;
    b.PaymentDate = b.InceptionDate + 365;  // one year of growth at 8 %
    R::CalcSingleRAReductionInYield(b);
    EXPECT_DOUBLE_EQ(b.NettInvestmentReturn, 0.08);
    EXPECT_NEAR(b.ReductionInYield, 0.02, 1e-15);

    // c = 0.5 x 0.03 x 1.15 + 0.02 = 0.03725; 30 days; 0.5 % a month over 10 years:
    // y = round3((0.96275 x 1.08^(30/365) x 1.005^120)^(1/10) - 1) = 0.058, less the
    // portfolio's 0.25 / 100.
    b.CoverTerm = 10;
    b.PercOfMaxCom = 0.5;
    b.AVAPerc = 3;
    b.AMAPerc = 0.02;
    b.InterestRate = 0.005;
    b.PaymentDate = b.InceptionDate + 30;
    b.Portfolio = "INTL";
    R::CalcSingleRAReductionInYield(b);
    EXPECT_NEAR(b.NettInvestmentReturn, 0.0555, 1e-15);  // rounded before the adjustment
    EXPECT_NEAR(b.ReductionInYield, 0.0445, 1e-15);
    std::swap(b.InceptionDate, b.PaymentDate);  // days in either order
    R::CalcSingleRAReductionInYield(b);
    EXPECT_NEAR(b.NettInvestmentReturn, 0.0555, 1e-15);
}

TEST_F(RIYTest, SinglePremiumWithoutAnAnswerIsRefused) {
    TBenefit b;
    b.CoverTerm = 0;
    EXPECT_THROW(R::CalcSingleRAReductionInYield(b), ERIYCalculation);
    b.CoverTerm = 5;
    b.AMAPerc = 1.0;  // the charges take the whole premium
    EXPECT_THROW(R::CalcSingleRAReductionInYield(b), ERIYCalculation);
}

TEST_F(RIYTest, RecurringSearchFindsTheYieldOfTheProjectedValue) {
    // Each target is the projected value P x p x a(r, n) x (1 + x)^n at the yield named,
    // worked from the formulas; the search stops within 0.05 % of it.
    struct TCase {
        double Premium;
        int Term;
        const char* Frequency;
        const char* Growth;
        double Rate;
        double Target;
        double Yield;
    } cases[] = {
        {100, 10, "M", "", 0, 18128.31981912889, 0.080},
        {1000, 15, "A", "pvpi", 0, 38422.17484725828, 0.060},  // growth code in any case: 7 %
        {100, 20, "M", "PFIX", 5, 127537.22999384535, 0.120},  // above the first bracket
        {100, 10, "M", "", 0, 10856.36191768953, -0.020},      // below it
    };
    for (const auto& c : cases) {
        TBenefit b = Recurring(c.Premium, c.Term, c.Frequency, c.Growth, c.Rate);
        R::CalcRecurringPremiumReductionInYield(b, FinalYear(c.Target - 250, 250));
        EXPECT_NEAR(b.NettInvestmentReturn, c.Yield, 1e-15) << c.Target;
        EXPECT_NEAR(b.ReductionInYield, 0.10 - c.Yield, 1e-15) << c.Target;
    }
    TBenefit b = Recurring(100, 10, "M");
    b.Portfolio = "INTL";
    R::CalcRecurringPremiumReductionInYield(b, FinalYear(18128.31981912889));
    EXPECT_NEAR(b.NettInvestmentReturn, 0.0775, 1e-15);
    EXPECT_NEAR(b.ReductionInYield, 0.0225, 1e-15);
}

TEST_F(RIYTest, ProjectedValueByFrequency) {
    // An annual premium counts once a year; a monthly one at a yield of 0 twelve times.
    EXPECT_DOUBLE_EQ(R::CalcProjectedValue({}, Recurring(100, 10, "A"), 0), 1000);
    EXPECT_DOUBLE_EQ(R::CalcProjectedValue({}, Recurring(100, 10, "M"), 0), 12000);
    EXPECT_DOUBLE_EQ(R::CalcProjectedValue({}, Recurring(100, 10, "Q"), 0.05), 0);
    EXPECT_DOUBLE_EQ(R::CalcProjectedValue({}, Recurring(100, 10, "M"), 0.08), 18128.31981912889);
}

TEST_F(RIYTest, RecurringSearchThatDoesNotConvergeEndsWithAClearError) {
    // A yield of 50 % over 10 years takes the plain regula falsi 425 steps from [0, 0.10].
    TBenefit b = Recurring(100, 10, "M");
    const double target = R::CalcProjectedValue({}, b, 0.5);
    b.NettInvestmentReturn = b.ReductionInYield = -7;
    try {
        R::CalcRecurringPremiumReductionInYield(b, FinalYear(target));
        ADD_FAILURE() << "the search ended without an answer";
    } catch (const ERIYCalculation& e) {
        EXPECT_STREQ(e.what(),
                     "Reduction in yield: the search for the net investment return did not converge after 100 steps");
    }
    EXPECT_EQ(b.NettInvestmentReturn, -7);  // nothing written
    EXPECT_EQ(b.ReductionInYield, -7);
    // 60 years at 1 % converges in 82 steps.
    TBenefit slow = Recurring(100, 60, "M");
    R::CalcRecurringPremiumReductionInYield(slow, FinalYear(R::CalcProjectedValue({}, slow, 0.01)));
    EXPECT_NEAR(slow.NettInvestmentReturn, 0.010, 1e-15);
}

TEST_F(RIYTest, RecurringSearchRefusesDegenerateInputs) {
    TBenefit b = Recurring(100, 10, "M");
    EXPECT_THROW(R::CalcRecurringPremiumReductionInYield(b, FinalYear(0)), ERIYCalculation);
    TBenefit none = Recurring(0, 10, "M");  // the value does not move with the yield
    EXPECT_THROW(R::CalcRecurringPremiumReductionInYield(none, FinalYear(1000)), ERIYCalculation);
}

TEST_F(RIYTest, BoosterSearch) {
    // Base: the value at 8 %; with a booster of 2000 on top the yield is 0.09983 -> 0.100.
    TBenefit b = Recurring(100, 10, "M");
    R::CalcRecurringPremiumWithBoosterReductionInYield(b, FinalYear(18128.31981912889 - 100, 100), 2000);
    EXPECT_NEAR(b.NettInvestmentReturnBooster, 0.100, 1e-15);
    EXPECT_NEAR(b.ReductionInYieldBooster, 0, 1e-15);
    EXPECT_EQ(b.NettInvestmentReturn, 0);  // the figures without the booster are left alone
    R::CalcRecurringPremiumWithBoosterReductionInYield(b, FinalYear(18128.31981912889), 0);
    EXPECT_NEAR(b.NettInvestmentReturnBooster, 0.080, 1e-15);
    // Base at 30 % and a booster of 80000: the bracket widens once, the search uses its 51
    // steps without converging and keeps its last estimate 0.45943.
    R::CalcRecurringPremiumWithBoosterReductionInYield(b, FinalYear(59121.45746920068), 80000);
    EXPECT_NEAR(b.NettInvestmentReturnBooster, 0.459, 1e-15);
    EXPECT_NEAR(b.ReductionInYieldBooster, 0.10 - 0.459, 1e-15);
}

TEST_F(RIYTest, BoosterOutsideTheRetirementAnnuitiesIsZeroWithoutASearch) {
    TBenefit b = Recurring(0, 0, "Q");
    b.TableCode = "WDLS";
    b.NettInvestmentReturnBooster = b.ReductionInYieldBooster = 5;
    R::CalcRecurringPremiumWithBoosterReductionInYield(b, FinalYear(0), 1000);  // no search: no error
    EXPECT_EQ(b.NettInvestmentReturnBooster, 0);
    EXPECT_EQ(b.ReductionInYieldBooster, 0);
}

TEST_F(RIYTest, BoosterSearchIsBounded) {
    TBenefit b = Recurring(100, 10, "Q");  // no value at any yield: the bracket never holds the target
    EXPECT_THROW(R::CalcRecurringPremiumWithBoosterReductionInYield(b, FinalYear(1000), 500), ERIYCalculation);
    TBenefit rfts = Recurring(100, 10, "M");
    rfts.TableCode = "RFTS";
    EXPECT_THROW(R::CalcRecurringPremiumWithBoosterReductionInYield(rfts, FinalYear(0), 500), ERIYCalculation);
}

}  // namespace
}  // namespace vx
