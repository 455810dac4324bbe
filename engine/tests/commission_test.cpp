// Benefit commission, the quote's commission totals and the term helpers, against
// figures worked out by hand from the formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/commission.h"
#include "engine/tests/fakepremiumrates.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

using fixtures::TFakePremiumRates;

// The first argument is the term, the second the age. A short term comes back whole (12 stays 12),
// a longer one is limited by age and term type: at age 40 a term of 40 gives 25 for UA but 15 for
// TR. For UA, 25 equals 65 - 40; at 60 that difference would be 5, yet 10 is expected.
TEST(CommissionTermsTest, DiscountAndExitFeeTerms) {
    EXPECT_EQ(CommissionDiscountTerm(30, 70, "TR"), 10);
    EXPECT_EQ(CommissionDiscountTerm(40, 40, "UA"), 25);
    EXPECT_EQ(CommissionDiscountTerm(12, 40, "TR"), 12);
    EXPECT_EQ(CommissionDiscountTerm(40, 40, "TR"), 15);
    EXPECT_EQ(CommissionDiscountTerm(40, 60, "UA"), 10);
    // The second argument caps the result. With 15 as the first argument the limit is 90, so 100
    // comes down to 90 while 60 passes unchanged; 25 raises the limit to 120.
    EXPECT_EQ(CalcExitFeeTerm(8, 72), 60);
    EXPECT_EQ(CalcExitFeeTerm(25, 200), 120);
    EXPECT_EQ(CalcExitFeeTerm(5, 48), 48);
    EXPECT_EQ(CalcExitFeeTerm(15, 100), 90);
    EXPECT_EQ(CalcExitFeeTerm(15, 60), 60);
}

TEST(CommissionTermsTest, AnnuityFactorAtSixPerCent) {
    // The rate is compounded, not divided: 1.06^(1/12) - 1 is about 0.0048676, where 0.06 / 12
    // would be 0.005.
    EXPECT_NEAR(FrequencyRate(0.06, 12), 0.004867550565, 1e-12);
    EXPECT_NEAR(FrequencyRate(0.06, 1), 0.06, 1e-15);
    EXPECT_NEAR(AFactor(1, 10), 7.801692274500, 1e-9);  // (1 - 1.06^-10) / (0.06 / 1.06)
    // The same formula with the monthly rate in place of 0.06, so it counts 120 payments in
    // advance. The investment test below uses this figure again for its upfront value.
    EXPECT_NEAR(AFactor(12, 10), 91.165926862209, 1e-9);
}

// Main element 100 with commission term 20, a rider 50 with term 30; half the
// premium upfront, 80 % of the maximum, VAT 15 %.
struct TCommissionFixture {
    TFakePremiumRates rates;
    // Three slots for two benefits: index 0 stays unused and the main element sits at 1.
    TBenefitArray b = TBenefitArray(3);
    TCommissionFixture() {
        b[1].TableCode = "WDLS";
        b[1].TotBnfPrm = 100;
        b[1].CommissionTerm = 20;
        b[1].CoverTerm = 20;
        b[1].ComUF = 0.5;
        b[1].ComAsWhen = 0.5;
        b[1].PercOfMaxCom = 0.8;
        b[2].TableCode = "DALF";
        // The rider sets neither ComUF nor PercOfMaxCom. The expected figures still use 0.5 and
        // 0.8 for it, so the main element's shares must apply to riders too.
        b[2].TotBnfPrm = 50;
        b[2].CommissionTerm = 30;
        b[2].CoverTerm = 10;  // not above the longest term
        rates.MaxAWTerm = 10;
        // A percentage for each year of term: 10 years give 3 %, 30 years give 9 %.
        rates.AsAndWhenPerTermYear = 0.3;
    }
};

TEST(BenefitCommissionTest, RiskBenefitMonthlyAndAnnual) {
    TCommissionFixture f;
    TBenefitCommission c;
    CalcBenefitCommission(f.b, 12, c, false, f.rates);
    EXPECT_DOUBLE_EQ(c.FirstYear[1], 340.86);  // 0.65 x 100 x 0.5 x 0.8 x 1.15 x 11.4
    // A third of the first year, 340.86 / 3.
    EXPECT_DOUBLE_EQ(c.SecondYear[1], 113.62);
    // The rate grows by 0.0325 a year of term, so 20 years give 0.65 and 30 would give 0.975
    // without the cap. 50 x 0.85 x 0.5 x 0.8 x 1.15 x 11.4 = 222.87.
    EXPECT_DOUBLE_EQ(c.FirstYear[2], 222.87);  // the rate capped at 0.85
    EXPECT_DOUBLE_EQ(c.SecondYear[2], 74.29);
    EXPECT_EQ(c.UpfrontValue, 0);
    EXPECT_EQ(c.AsWhenValue, 0);
    EXPECT_EQ(c.AsAndWhenAmount, 0);
    TBenefitCommission a;
    CalcBenefitCommission(f.b, 1, a, false, f.rates);
    // An annual premium drops the factor 11.4. The second year shows the rounding to cents: 29.9 /
    // 3 = 9.9667 becomes 9.97.
    EXPECT_DOUBLE_EQ(a.FirstYear[1], 29.9);
    EXPECT_DOUBLE_EQ(a.SecondYear[1], 9.97);
}

TEST(BenefitCommissionTest, AsAndWhenShareTakesTheLongestTermUnlessTheCoverIsShorter) {
    TCommissionFixture f;
    TBenefitCommission c;
    // Passing true switches the as-and-when amount on; the same benefits with false gave 0 in the
    // test before.
    CalcBenefitCommission(f.b, 12, c, true, f.rates);
    // Main: cover 20 above the longest term 10, so term 10 at 3 %; rider: cover 10, so its
    // commission term 30 at 9 %. 100 x 0.8 x 0.5 x 3 + 50 x 0.8 x 0.5 x 9 = 300.
    EXPECT_DOUBLE_EQ(c.AsAndWhenAmount, 3);
}

TEST(BenefitCommissionTest, RetirementAnnuityAndInvestment) {
    TFakePremiumRates rates;
    // Keys are the table code, a slash and the money source. IMVS has no money source here, so its
    // key ends at the slash.
    rates.CommissionMaximum = {{"RFTS/COMRSP1", 5}, {"IMVS/", 3}};
    TBenefitArray s(2);
    s[1].TableCode = "RFTS";
    s[1].MoneySource = "COMRSP1";
    s[1].TotBnfPrm = 1000;
    s[1].PercOfMaxCom = 1;
    TBenefitCommission c;
    // Preset to 7 so that a write to these entries would show, even a write of 0.
    c.FirstYear = {0, 7};
    c.SecondYear = {0, 7};
    CalcBenefitCommission(s, 12, c, true, rates);
    // 5 % of 1000, with no annuity factor although the frequency is monthly.
    EXPECT_DOUBLE_EQ(c.UpfrontValue, 50);
    EXPECT_EQ(c.AsWhenValue, 0);
    EXPECT_EQ(c.FirstYear[1], 7) << "left as it came";
    EXPECT_EQ(c.SecondYear[1], 7);
    EXPECT_EQ(c.AsAndWhenAmount, 0);

    TBenefitArray v(4);
    v[1].TableCode = "IMVS";
    v[1].TotBnfPrm = 1000;
    v[1].CommissionTerm = 10;
    v[1].ComUF = 0.4;
    v[1].PercOfMaxCom = 1;
    v[2].TableCode = "WBOL";  // a premium waiver: commission as on risk, over its cover term
    v[2].TotBnfPrm = 20;
    v[2].CoverTerm = 10;
    v[3].TableCode = "DALF";
    v[3].TotBnfPrm = 30;
    TBenefitCommission i;
    CalcBenefitCommission(v, 12, i, false, rates);
    // The base of 1030 is the investment's 1000 plus the DALF rider's 30. The waiver's 20 stays
    // out, as it earns risk commission of its own in FirstYear[2].
    EXPECT_NEAR(i.UpfrontValue, 1030 * 0.4 * 0.03 * 91.165926862209, 1e-6);
    // The 0.6 is what ComUF leaves, 1 - 0.4; ComAsWhen is not set on this benefit.
    EXPECT_DOUBLE_EQ(i.AsWhenValue, 18.54);  // 0.03 x 1030 x 0.6
    EXPECT_DOUBLE_EQ(i.FirstYear[2], 34.09);  // 0.325 x 20 x 0.4 x 1.15 x 11.4
    EXPECT_DOUBLE_EQ(i.SecondYear[2], 11.36);
    EXPECT_EQ(i.FirstYear[1], 0);
    EXPECT_EQ(i.FirstYear[3], 0);
}

// Two lives (ANB 70 and 40) with two benefits each.
class TotalCommissionTest : public ::testing::Test {
protected:
    vx::testing::TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity quote_;
    TFakePremiumRates rates_;

    void SetUp() override {
        quote_.InitializeDAO("");
        // Benefit numbers run on across the lives: 1 and 2 belong to life 1, 3 and 4 to life 2.
        vx::testing::BuildQuoteFixture(quote_, {2, 2, 0});
        ASSERT_TRUE(quote_.SelectLifeAssured("1"));
        quote_.SetLifeAssuredAgeNextBirthday(70);
        ASSERT_TRUE(quote_.SelectLifeAssured("2"));
        quote_.SetLifeAssuredAgeNextBirthday(40);
        struct B {
            const char *life, *benefit, *code, *type;
            int term;
            double first, second, maximum;
            const char* subLife;
        } benefits[] = {{"1", "1", "WDLS", "TR", 20, 100, 30, 100, ""},
                        {"1", "2", "WDEF", "FE", 20, 10, 5, 50, ""},  // term min(75 - 70, 10) = 5
                        {"2", "3", "RFTS", "UA", 20, 1000, 1000, 200, ""},  // not counted
                        {"2", "4", "WDLS", "HL", 0, 20, 6, 100, "1"}};  // min age 40: 35, capped 27
        for (const B& b : benefits) {
            // The setters write to the selected row, so each benefit has to be selected before its
            // values are stored.
            ASSERT_TRUE(quote_.SelectBenefitOnLife(b.life, b.benefit));
            quote_.SetBenefitDescription(b.code);
            quote_.SetBenefitTermType(b.type);
            quote_.SetBenefitTerm(b.term);
            quote_.SetBenefitFirstYearCommission(b.first);
            quote_.SetBenefitSecondYearCommission(b.second);
            quote_.SetBenefitCommissionMaximum(b.maximum);
            quote_.SetBenefitSubLifeAssuredSeqNo(b.subLife);
        }
        // Policy fee and value adds together form the base of 30 in the fee commission.
        quote_.SetPolicyFee(10);
        quote_.SetValueAdds(20);
        // Leaves a known position that is not the first benefit, so the tests can tell whether the
        // calculation returns to it.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "2"));
    }
    std::string Places() { return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo(); }
};

TEST_F(TotalCommissionTest, BenefitsAndTheFeesAtTheLongestTerm) {
    quote_.SetLmrQuoteFrequency("M");
    CalcTotalCommission(quote_, rates_);
    // Fees: 0.85 x 30 x 1 x 1.15 x 11.4 = 334.305, 290.70 without VAT; a third 96.90.
    EXPECT_DOUBLE_EQ(quote_.FirstYearPolicyFeeCommission(), 290.70);
    EXPECT_DOUBLE_EQ(quote_.SecondYearPolicyFeeCommission(), 96.90);
    // Benefits 1, 2 and 4 give 100 + 10 + 20 = 130, plus 290.70 for the fees. The retirement
    // annuity's 1000 would stand out at once. The second year is 30 + 5 + 6 + 96.90.
    EXPECT_DOUBLE_EQ(quote_.FirstYearTotalCommission(), 420.70);
    EXPECT_DOUBLE_EQ(quote_.SecondYearTotalCommission(), 137.90);
    EXPECT_EQ(Places(), "1/2");
    quote_.SetLmrQuoteFrequency("A");
    // A second run on the same quote replaces the stored fee commission instead of adding to it:
    // 0.85 x 30 = 25.50.
    CalcTotalCommission(quote_, rates_);
    EXPECT_DOUBLE_EQ(quote_.FirstYearPolicyFeeCommission(), 25.50);
    EXPECT_DOUBLE_EQ(quote_.SecondYearPolicyFeeCommission(), 8.50);
}

TEST_F(TotalCommissionTest, OnlyRetirementAnnuitiesLeaveNoFeeCommission) {
    for (const char* b : {"1", "2", "3", "4"}) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(b[0] <= '2' ? "1" : "2", b));
        quote_.SetBenefitDescription("RFTS");
    }
    // The fees of 30 from SetUp are still in place, but without a counted benefit there is no term
    // to take their commission rate from.
    CalcTotalCommission(quote_, rates_);
    EXPECT_EQ(quote_.FirstYearTotalCommission(), 0);
    EXPECT_EQ(quote_.SecondYearTotalCommission(), 0);
    EXPECT_EQ(quote_.FirstYearPolicyFeeCommission(), 0);
}

}  // namespace
}  // namespace vx::engine
