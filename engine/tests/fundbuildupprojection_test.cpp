// The three build-up requests end to end: the build-up's rates, decrement loading and
// lengths driving the year-by-year projection, on small benefit sets whose figures
// were worked by hand from the formulas (the table beside each test).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/fundbuildup.h"
#include "engine/tests/fakebuildupsources.h"
#include "engine/tests/fakepremiumrates.h"
#include "engine/tests/fixedinvestment.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

using fixtures::TFakeBuildupSources;
using fixtures::TFakePremiumRates;

// Repricing changes nothing; the calls are counted.
class TLevelPremiums final : public TProjectionSources {
public:
    int Repricings = 0;
    void RepriceYear(TKDesignerQuoteDataEntity&, std::string_view, TDateTime, std::int32_t, std::int32_t, double&,
                     std::string_view, double, double, double, TBenefitArray&, const TLifeAssuredArray&, bool,
                     const TLumoraUserDetails&, TPremiumRates&) override {
        ++Repricings;
    }
    double CommutationFactor(std::int32_t, std::int32_t) override { return 1; }
};

using TFixedFund = fixtures::TFixedInvestmentSources;

class FundBuildupProjectionTest : public ::testing::Test {
protected:
    vx::testing::TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity quote_;
    TFakeBuildupSources buildup_;
    TFakePremiumRates premiums_;
    TFixedFund fund_;
    TLevelPremiums repricing_;
    TLifeAssuredArray lives_ = TLifeAssuredArray(2);
    std::vector<TIllustrativeValues> rows_;
    std::int32_t guarantee_ = 0;
    double mat_ = -1, rop_ = -1;

    void SetUp() override {
        quote_.InitializeDAO("");
        buildup_.DAF = {{"WDLS", 0.1}};
        lives_[1].ID = 1;
    }
    // A risk main benefit of 100 000 with a clean risk premium of 10 a month (110 in
    // all), no expenses and no upfront commission, cash values shown.
    static TBenefit RiskMain(const char* type, std::int32_t cover) {
        TBenefit m;
        m.TableCode = "WDLS", m.BnfType = type, m.BnfLevel = 1, m.CoverTerm = m.OutTerm = cover;
        m.CommissionTerm = cover, m.FundingOption = "STLV", m.IDLife1 = 1, m.TaxSts = "N";
        m.CashValueIndicator = "Y", m.SumAssured = 100000, m.CleanRiskPrm = 10, m.TotBnfPrm = 110;
        m.ComUF = 0, m.PercOfMaxCom = 1;
        m.DecrementRates.QxLoad = {0.0005, 0.0008, 0.0012, 0.002, 0.003};
        m.DecrementRates.QxLoad.resize(40, 0.003);
        return m;
    }
    void Run(std::string_view request, TBenefitArray& benefits, std::int32_t freq = 12) {
        rows_.assign(benefits[1].CoverTerm + 1, TIllustrativeValues{});
        RunFundBuildup(quote_, request, "BR01", EncodeDate(2022, 3, 1), 80, 0.5, freq, benefits, lives_, rows_,
                       guarantee_, mat_, rop_, false, 0, {}, {buildup_, premiums_, fund_, repricing_});
    }
};

// Loaded rates 0.00055, 0.00088, 0.00132, 0.0022 (DAF 10 %); no interest, so no
// repricing. P = 10 x 11.5 = 115, fee 0.015 x 11.5 = 0.1725; the reserve is
// R + 115 - 0.1725 - (sum at risk x q):
//   row  sum at risk  risk charge   reserve
//   1    100000       55            59.83
//   2    99940        87.9472       86.71
//   3    99913        131.88516     69.65
//   4    99930        219.846       -35.37  -> the search stops with 3 years done
TEST_F(FundBuildupProjectionTest, GuaranteeSearchOfAWholeLifeBenefit) {
    buildup_.GuaranteedInterest = 0;
    struct TCase {
        const char* Option;
        std::int32_t ANB, Term;
    } cases[] = {{"S", 50, 5}, {"L", 50, 7}, {"S", 42, 8}, {"L", 42, 10}, {"S", 40, 10}, {"L", 40, 12}};
    for (const TCase& c : cases) {
        lives_[1].ANB = c.ANB;
        TBenefit m = RiskMain("HL", 0);
        m.GuaranteedOption = c.Option;
        TBenefitArray benefits{TBenefit{}, m};
        rows_.assign(81, TIllustrativeValues{});
        RunFundBuildup(quote_, "NBGTERMBUP", "", 0, 80, 0.5, 12, benefits, lives_, rows_, guarantee_, mat_, rop_,
                       false, 0, {}, {buildup_, premiums_, fund_, repricing_});
        SCOPED_TRACE(std::string(c.Option) + " " + std::to_string(c.ANB));
        EXPECT_EQ(guarantee_, c.Term);
        EXPECT_EQ(benefits[1].CoverTerm, 80 - c.ANB);
        const double reserves[] = {59.83, 86.71, 69.65};
        for (int row = 1; row <= 3; ++row) EXPECT_NEAR(rows_[row].TransHigh, reserves[row - 1], 1e-9) << row;
        EXPECT_EQ(rows_[4].Duration, 0) << "no row for the year the search stops";
        EXPECT_EQ(repricing_.Repricings, 0);
    }
}

// With an option that searches nothing the projection runs every year and the term is
// the number of years projected: a life of 70 gets 15.
TEST_F(FundBuildupProjectionTest, NoSearchGivesTheYearsProjected) {
    buildup_.GuaranteedInterest = 0;
    lives_[1].ANB = 70;
    TBenefitArray benefits{TBenefit{}, RiskMain("HL", 0)};
    rows_.assign(16, TIllustrativeValues{});
    RunFundBuildup(quote_, "NBGTERMBUP", "", 0, 80, 0.5, 12, benefits, lives_, rows_, guarantee_, mat_, rop_, false,
                   0, {}, {buildup_, premiums_, fund_, repricing_});
    EXPECT_EQ(guarantee_, 15);
    EXPECT_EQ(benefits[1].CoverTerm, 15);
    EXPECT_EQ(rows_[15].Duration, 15);
    EXPECT_EQ(rows_[15].Age, 84);
}

// Two years at the LOA rates 10 % and 4 %, repriced (to the same premiums) in year 2.
// Sum at risk SA - R x (1 + r)^0.5, half to even; reserve
// (R + 115)(1 + r) - (0.1725 + risk charge)(1 + r)^0.5; penalty 2.5 % in year 1,
// 2.375 % in year 2:
//   row  high: at risk  reserve  cash   low: at risk  reserve  cash
//   1    100000         68.63    67     100000        63.33    62
//   2    99928          109.58   107    99935         95.60    93
// Return of premium: two years of 110 for the rider "OT", x 50 % x 12 = 1320.
TEST_F(FundBuildupProjectionTest, IllustrationOfARiskBenefit) {
    lives_[1].ANB = 40;
    TBenefit rider;
    rider.TableCode = "WROP", rider.BnfType = "OT", rider.BnfLevel = 2, rider.CoverTerm = rider.OutTerm = 2;
    rider.CommissionTerm = 2, rider.FundingOption = "STLV", rider.IDLife1 = 1;
    TBenefitArray benefits{TBenefit{}, RiskMain("TR", 2), rider};
    Run("NBFDPRJBUP", benefits);
    struct TRow {
        double TransHigh, CashHigh, TransLow, CashLow;
    } expected[] = {{68.63, 67, 63.33, 62}, {109.58, 107, 95.60, 93}};
    for (int row = 1; row <= 2; ++row) {
        const TIllustrativeValues& v = rows_[row];
        const TRow& e = expected[row - 1];
        SCOPED_TRACE(row);
        EXPECT_NEAR(v.TransHigh, e.TransHigh, 1e-9);
        EXPECT_NEAR(v.CashHigh, e.CashHigh, 1e-9);
        EXPECT_NEAR(v.TransLow, e.TransLow, 1e-9);
        EXPECT_NEAR(v.CashLow, e.CashLow, 1e-9);
        EXPECT_DOUBLE_EQ(v.HighRate, 0.1);
        EXPECT_DOUBLE_EQ(v.LowRate, 0.04);
        EXPECT_DOUBLE_EQ(v.Premium, 110);
        EXPECT_DOUBLE_EQ(v.SumAssured, 100000);
        EXPECT_EQ(v.TableCode, "WDLS");
        EXPECT_EQ(v.Age, 39 + row);
        EXPECT_EQ(v.Duration, row);
    }
    EXPECT_NEAR(rop_, 1320, 1e-9);
    EXPECT_EQ(repricing_.Repricings, 1);
    EXPECT_EQ(guarantee_, 2) << "the years projected";
}

// An annual investment of 1000 a year for 10 years: allocation charge 0.5 x 80 / 1000
// = 4 %, so 960 invested; fund F := (F + 960) x 1.007^12 gives 1043.82 and 2178.77;
// guarantee 3.45678 % -> 3.46 %: G := (G + 1000) x 1.0346 gives 12114.886193586 after 10
// years, the maturity value and the last row's sum assured.
TEST_F(FundBuildupProjectionTest, InvestmentFundOnItsGuaranteeAndAllocation) {
    TBenefit m;
    m.TableCode = "RFTA", m.BnfType = "UA", m.BnfLevel = 1, m.CoverTerm = m.OutTerm = m.CommissionTerm = 10;
    m.FundingOption = "STLV", m.IDLife1 = 1, m.TotBnfPrm = 1000, m.ComUF = 0.5, m.PercOfMaxCom = 0.8;
    lives_[1].ANB = 40;
    TBenefitArray benefits{TBenefit{}, m};
    Run("INVNBPJBUP", benefits, 1);
    EXPECT_NEAR(rows_[1].HighRate, 1043.82, 1e-9);
    EXPECT_NEAR(rows_[2].HighRate, 2178.77, 1e-9);
    EXPECT_NEAR(rows_[1].AIPAmount, 960, 1e-9);
    EXPECT_NEAR(mat_, 12114.886193586, 1e-6);
    EXPECT_NEAR(rows_[10].SumAssured, 12114.886193586, 1e-6);

    // Without a guarantee nothing is guaranteed at maturity.
    buildup_.GuaranteeRatePercent = -99900;
    benefits = {TBenefit{}, m};
    Run("INVNBPJBUP", benefits, 1);
    EXPECT_EQ(mat_, 0);
    EXPECT_NEAR(rows_[2].HighRate, 2178.77, 1e-9);
}

}  // namespace
}  // namespace vx::engine
