// Reverse pricing through the sample product line's own rows, after the steps the
// quote service runs before pricing: the solved amounts priced forward give the
// entered premium back to the cent, and a premium that cannot be met is refused with
// the quote left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/arrays.h"
#include "engine/pmvalues.h"
#include "engine/premiums.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "foundation/rounding.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using TSilentDialogs = vx::testing::TRecordedDialogs;

class ReversePricingSampleLineTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    TSilentDialogs dialogs_;

    std::string life_, benefit_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
        engine::fixtures::TSampleQuoteBuilder build(quote_);
        life_ = build.AddLife("M", EncodeDate(1982, 5, 15));
        benefit_ = build.AddBenefit(life_, "WDLS", "TR", 0, 20, 500);
        build.AddRider(benefit_, "DALF", "DT", 0);
        build.AddRider(benefit_, "WBOL", "WD", 0);
        Current();
    }
    // The benefit current, as the quote service leaves it for its pricing road.
    void Current() {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life_, benefit_));
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        ASSERT_TRUE(engine::fixtures::PrepareBenefitForPricing(quote_));
    }
    void TearDown() override {
        SetDialogService(nullptr);
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
    }
    int Rows(TQuoteTable t) const { return quote_.DataSetOf(t)->TotalRowCount(); }
    // The qx values of the current benefit's rows, in order.
    std::vector<double> QXValues(TQuoteTable t) const {
        std::vector<double> v;
        TDataSet& qx = *quote_.DataSetOf(t);
        for (qx.First(); !qx.Eof(); qx.Next()) v.push_back(qx.FieldByName("QXValue").AsFloat());
        return v;
    }
    // The forward price of the amounts the quote holds, through the same rows.
    double ForwardTotal() {
        TBenefitArray b;
        TLifeAssuredArray lives;
        engine::LoadBenefitArray(b, quote_);
        engine::LoadLifeAssuredArray(lives, quote_);
        engine::TPremiumRequest rq;
        rq.CalcDate = quote_.InceptionDate();
        rq.Freq = 12;
        double total = 0;
        engine::CalcPremiums(rq, total, b, lives);
        return total;
    }
};

TEST_F(ReversePricingSampleLineTest, SolvedAmountsPriceBackToTheEnteredPremium) {
    for (double premium : {250.0, 500.0, 1234.56}) {
        SCOPED_TRACE(premium);
        quote_.SetBenefitTotalPremium(premium);
        for (const char* r : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(r));
            quote_.SetRiderInsuredAmount(0);
        }
        Current();
        EXPECT_EQ(TPMValuesDSNImpl().CalcSumAssured(quote_), 0);
        const double amount = quote_.BenefitInsuredAmount();
        EXPECT_GT(amount, 0);
        EXPECT_EQ(amount, RoundToDecimals(amount, 0));  // whole rand
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), premium);
        EXPECT_GT(Rows(TQuoteTable::BenefitQXValues), 0);
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        EXPECT_GT(quote_.RiderInsuredAmount(), 0);
        double parts = quote_.BenefitMonthlyPremium() + quote_.BenefitLoadingPremium();
        for (const char* r : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(r));
            parts += quote_.RiderMonthlyPremium() + quote_.RiderLoadingPremium();
        }
        EXPECT_NEAR(parts, premium, 0.005);
        // Within what the rounding allows: the amount is solved to the whole rand (half a
        // rand of cover on the benefit and its rider, a cent or so here), and each of the
        // three element premiums is rounded to the cent on its own.
        const double forward = ForwardTotal();
        EXPECT_NEAR(forward, premium, 0.5 * forward / amount + 3 * 0.005) << amount;
    }
}

// The forward road on the amounts the reverse road solved gives the premium back, within
// the same rounding, and writes the same decrement rows.
TEST_F(ReversePricingSampleLineTest, ForwardPricingOfTheSolvedAmountsGivesThePremiumBack) {
    for (double premium : {250.0, 500.0, 1234.56}) {
        SCOPED_TRACE(premium);
        quote_.SetBenefitTotalPremium(premium);
        for (const char* r : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(r));
            quote_.SetRiderInsuredAmount(0);
        }
        quote_.SetBenefitInsuredAmountEntered(false);
        Current();
        TPMValuesDSNImpl().CalcSumAssured(quote_);
        const double amount = quote_.BenefitInsuredAmount();
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        const double riderAmount = quote_.RiderInsuredAmount();
        const std::vector<double> qx = QXValues(TQuoteTable::BenefitQXValues);
        ASSERT_FALSE(qx.empty());

        quote_.SetBenefitInsuredAmountEntered(true);
        Current();
        TPMValuesDSNImpl().CalcForwardPremium(quote_);
        EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), amount);
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        EXPECT_DOUBLE_EQ(quote_.RiderInsuredAmount(), riderAmount);
        const double forward = quote_.BenefitTotalPremium();
        EXPECT_NEAR(forward, premium, 0.5 * forward / amount + 3 * 0.005) << amount;
        EXPECT_EQ(QXValues(TQuoteTable::BenefitQXValues), qx);
    }
}

TEST_F(ReversePricingSampleLineTest, APremiumThatCannotBeMetIsRefusedAndChangesNothing) {
    quote_.SetBenefitTotalPremium(1);
    quote_.SetBenefitExitFeeTerm(3);
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    quote_.SetRiderMonthlyPremium(4.5);
    const std::int16_t term = quote_.BenefitTerm();
    try {
        TPMValuesDSNImpl().CalcSumAssured(quote_);
        ADD_FAILURE() << "no refusal";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(e.Code(), "PM0156");
    }
    EXPECT_EQ(quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(), "1/2");
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 1);
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 0);
    EXPECT_DOUBLE_EQ(quote_.BenefitExitFeeTerm(), 3);
    EXPECT_EQ(quote_.BenefitTerm(), term);
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 4.5);
    EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 0);
    EXPECT_EQ(Rows(TQuoteTable::RiderQXValues), 0);
}

}  // namespace
}  // namespace vx
