// Clearing what the engine computed: benefit values, rider amounts, loadings, qx
// rows and the quote totals, and who hears of it; a locked quote keeps them.
#include <gtest/gtest.h>

#include "foundation/initialize.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

// The 17 columns that ClearCalculatedTotalValues must empty. The tests that expect the totals to
// survive compare with the number 17, so a change to this list has to be matched there.
const char* const kTotals[] = {
    "TOTAL_MONTHLY_PREMIUM", "contractual_premium", "value_adds", "policy_fee", "TOTAL_PREMIUM_DISCOUNT",
    "TOTAL_AVERAGE_DISCOUNT", "TOTAL_SPECIFIC_DISCOUNT", "TOTAL_FITNESS_DISCOUNT", "TOTAL_GUARANTEED_DISCOUNT",
    "TOTAL_SPECIAL_OFFER_DISCOUNT", "TOTAL_PRODUCT_GUARANTEE_DISCOUN", "TOTAL_KSTI_GUARANTEED_DISCOUNT",
    "first_year_total_commission", "second_year_total_commission", "FIRST_Y_POLICY_FEE_COMMISSION",
    "SECOND_Y_POLICY_FEE_COMMISSION", "TOTAL_AW_COMMISSION_AMOUNT"};

// Each test starts from two lives with two benefits each, two riders for each benefit, two qx rows
// for each benefit and one for each rider: 4 benefits, 8 riders and 8 rows in each qx table. SetUp
// then stores calculated values on the benefits and totals on the quote. The tests clear some of
// it and look at what is null, which qx rows remain and how often OnClearCalculatedValues was
// heard, counted in cleared_.
class ClearingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {2, 2, 2, true, 2, 1});
        q_.OnClearCalculatedValues = [this] { ++cleared_; };
        // Calculated values on every benefit and rider, totals on the quote.
        TQuotePositionGuard guard(q_);
        // The benefits table shows one life at a time, so each life is selected before its
        // benefits are walked.
        for (const char* life : {"1", "2"}) {
            q_.SelectLifeAssured(life);
            TMemTable& benefits = q_.Table(TQuoteTable::Benefits)->ClientDataSet();
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                q_.SetBenefitTotalPremium(100);
                q_.SetBenefitMonthlyPremium(100);
                q_.SetBenefitLoadingPremium(5);
                q_.SetBenefitGuaranteeTerm(10);
                q_.SetBenefitGuaranteedMaturityValue(9);
            }
        }
        TMemTable& lmr = q_.Table(TQuoteTable::LMRQuote)->ClientDataSet();
        lmr.Edit();
        // Any value will do, as the checks ask for null and not for an amount.
        for (const char* c : kTotals) lmr.FieldByName(c).SetAsFloat(1);
        lmr.Post();
        // The setters above may have raised the event, so counting starts here.
        cleared_ = 0;
    }
    // Looks at the current row; select the benefit or rider first.
    bool Null(TQuoteTable t, const char* column) { return q_.DataSetOf(t)->FieldByName(column).IsNull(); }
    int TotalsLeft() {
        int n = 0;
        for (const char* c : kTotals) n += Null(TQuoteTable::LMRQuote, c) ? 0 : 1;
        return n;
    }
    int cleared_ = 0;
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(ClearingTest, EveryCalculatedTotalIsCleared) {
    q_.ClearCalculatedTotalValues();
    EXPECT_EQ(TotalsLeft(), 0);
}

TEST_F(ClearingTest, TheEnteredValueStaysAndTheCalculatedOneGoes) {
    // The value the user entered is the input and survives; its counterpart was computed from it
    // and goes. The last field counts the riders of the current benefit that still have an amount.
    struct Case {
        bool amountEntered;
        std::string temporaryCode;
        bool amountKept, premiumKept, monthlyKept;
        int riderAmountsLeft;
    };
    // Riders: the fixture gives amounts 1000, 2000; rider 2's own amount is entered.
    const Case cases[] = {
        {true, "DL", true, false, false, 2},
        {false, "DL", false, true, false, 1},
        {true, "RFTA", true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temporaryCode + (c.amountEntered ? " amount" : " premium"));
        // Builds the quote again for each case, because the previous one has already cleared it.
        SetUp();
        q_.SetBenefitInsuredAmountEntered(c.amountEntered);
        q_.SetBenefitTemporaryCode(c.temporaryCode);
        ASSERT_TRUE(q_.SelectRiderBenefit("2"));
        // Marks rider 2's amount as entered. In the premium case rider 1's 1000 goes and rider 2's
        // 2000 stays, which leaves one amount; in the amount cases both stay.
        q_.SetRiderInsuredAmountEntered(true);
        cleared_ = 0;
        q_.ClearBenefitCalculatedValues();
        EXPECT_EQ(!Null(TQuoteTable::Benefits, "insured_amount"), c.amountKept);
        EXPECT_EQ(!Null(TQuoteTable::Benefits, "total_premium"), c.premiumKept);
        // For RFTA the monthly premium survives, although the total premium is cleared as for DL.
        EXPECT_EQ(!Null(TQuoteTable::Benefits, "monthly_premium"), c.monthlyKept);
        EXPECT_TRUE(Null(TQuoteTable::Benefits, "loading_premium"));
        EXPECT_TRUE(Null(TQuoteTable::Benefits, "guarantee_term"));
        EXPECT_TRUE(Null(TQuoteTable::Benefits, "GUARANTEED_MATURITY_VALUE"));
        int amounts = 0;
        TMemTable& riders = q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        for (riders.First(); !riders.Eof(); riders.Next()) amounts += riders.FieldByName("insured_amount").IsNull() ? 0 : 1;
        EXPECT_EQ(amounts, c.riderAmountsLeft);
        // Once for the benefit, and once more when rider amounts went.
        EXPECT_EQ(cleared_, c.amountEntered ? 1 : 2);
        EXPECT_EQ(q_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), 0);
        // The current benefit loses its two rows and the other three keep theirs: 8 - 2 = 6. In
        // the rider table its two riders lose one row each, which also leaves 6.
        EXPECT_EQ(q_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().TotalRowCount(), 6);
        EXPECT_EQ(q_.Table(TQuoteTable::RiderQXValues)->ClientDataSet().TotalRowCount(), 6);
        EXPECT_EQ(TotalsLeft(), 17);  // the totals are another operation's
    }
}

TEST_F(ClearingTest, ALockedQuoteKeepsEverything) {
    // Both statuses count as locked. The quote is not rebuilt between them, since nothing may have
    // changed.
    for (int status : {5, 7}) {
        q_.SetQuoteStatus(static_cast<std::int8_t>(status));
        q_.ClearBenefitCalculatedValues();
        q_.ClearCalculatedTotalValues();
        q_.MakeBenefitUnCalculated();
        q_.ClearCalculatedValues();
        EXPECT_FALSE(Null(TQuoteTable::Benefits, "total_premium"));
        EXPECT_FALSE(Null(TQuoteTable::Benefits, "monthly_premium"));
        EXPECT_EQ(TotalsLeft(), 17);
        EXPECT_EQ(q_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().TotalRowCount(), 8);
        // A clearing that is refused must be silent too, so listeners do not react to a change
        // that did not happen.
        EXPECT_EQ(cleared_, 0);
    }
}

TEST_F(ClearingTest, ClearingEveryValueOfTheQuote) {
    // Starts on the last benefit to show that clearing the whole quote returns there.
    q_.SelectBenefitOnLife("2", "4");
    q_.ClearCalculatedValues();
    EXPECT_EQ(q_.BenefitSeqNo(), "4");
    EXPECT_EQ(TotalsLeft(), 0);
    EXPECT_EQ(q_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().TotalRowCount(), 0);
    EXPECT_EQ(q_.Table(TQuoteTable::RiderQXValues)->ClientDataSet().TotalRowCount(), 0);
    const TDataSet& benefits = *q_.DataSetOf(TQuoteTable::Benefits);
    // The premiums were entered (no amount marked entered): the amounts go.
    const int amount = benefits.FieldIndex("insured_amount");
    // Goes through the stored rows, so the benefits of both lives are checked without moving the
    // cursor.
    for (int i = 0; i < benefits.TotalRowCount(); ++i)
        EXPECT_TRUE(benefits.StoredRow(i)[static_cast<std::size_t>(amount)].IsEmptyOrNull()) << i;
    // Four benefits at two events each: 4 * 2 = 8. With an amount marked as entered a benefit
    // would raise one.
    EXPECT_EQ(cleared_, 8);  // each benefit, and each benefit's rider amounts
}

TEST_F(ClearingTest, BenefitsAttachedToALifeAreClearedOnce) {
    // Life 2 is the second life of benefit 1 and the life of two riders of benefit 3.
    q_.SelectBenefitOnLife("1", "1");
    q_.SetBenefitInsuredAmountEntered(true);  // so that each clearing is heard once
    q_.SelectBenefitOnLife("1", "2");
    // The fixture names a second life on each benefit. It is emptied on benefits 2, 3 and 4 so
    // that benefit 1 alone is attached to life 2 in that way.
    q_.SetBenefitSubLifeAssuredSeqNo("");
    q_.SelectBenefitOnLife("2", "3");
    q_.SetBenefitInsuredAmountEntered(true);
    q_.SetBenefitSubLifeAssuredSeqNo("");
    TMemTable& riders = q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    // Attaches life 2 to benefit 3 through its riders, now that the benefit's own second life is
    // empty.
    for (riders.First(); !riders.Eof(); riders.Next()) q_.SetRiderSubLifeAssuredSeqNo("2");
    q_.SelectBenefitOnLife("2", "4");
    q_.SetBenefitSubLifeAssuredSeqNo("");
    q_.SelectFirstLifeRole();
    cleared_ = 0;
    q_.ClearAttachedBenefitsToLife("2");
    EXPECT_EQ(TotalsLeft(), 0);
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "1"));
    EXPECT_TRUE(Null(TQuoteTable::Benefits, "monthly_premium"));
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "3"));
    EXPECT_TRUE(Null(TQuoteTable::Benefits, "monthly_premium"));
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "4"));
    // Benefit 4 lies on life 2 itself, but neither a second life nor a rider attaches it, so its
    // values stay.
    EXPECT_FALSE(Null(TQuoteTable::Benefits, "monthly_premium"));
    EXPECT_EQ(cleared_, 3);  // benefit 1 once, benefit 3 once for each rider
}

TEST_F(ClearingTest, LoadingsAndSmallWriters) {
    q_.SetBenefitMedicalLoading(3);
    q_.SetRiderAvocationLoading(4);
    q_.ClearBenefitLoading();
    EXPECT_EQ(q_.BenefitMedicalLoading(), 0);
    EXPECT_EQ(q_.BenefitLoadingPremium(), 0);
    // The walk over the riders does not restore the position; a caller that needs the earlier
    // rider has to select it again, as the next step does.
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "2");  // left on the last rider
    ASSERT_TRUE(q_.SelectRiderBenefit("1"));
    EXPECT_EQ(q_.RiderAvocationLoading(), 0);

    q_.ClearRiderPremiums();
    EXPECT_EQ(q_.RiderMonthlyPremium(), 0);
    // The premium is written as zero and not cleared to null, unlike the benefit values above.
    EXPECT_FALSE(Null(TQuoteTable::RiderBenefits, "monthly_premium"));

    q_.SetChanged(false);
    q_.StoreOtherMaturityDate(false, 0);  // nothing entered, nothing stored
    EXPECT_TRUE(Null(TQuoteTable::LMRQuote, "OTHER_MATURITY_DATE"));
    q_.StoreOtherMaturityDate(true, EncodeDate(2040, 1, 1));
    EXPECT_EQ(q_.OtherMaturityDate(), EncodeDate(2040, 1, 1));
    // Passing false drops the entered mark of the date stored just before.
    q_.StoreOtherMaturityDate(false, 0);
    EXPECT_FALSE(q_.OtherMaturityDateEntered());
    // Storing and dropping the date leave the quote unmarked as changed.
    EXPECT_FALSE(q_.Changed());

    q_.SetBenefitTermTypeTempWith("TR");
    EXPECT_EQ(q_.BenefitTermTypeTemp(), "TR");
    q_.ClearBenefitInsuredAmount();
    // Here the field becomes null and not zero, so it reads as not filled in.
    EXPECT_TRUE(Null(TQuoteTable::Benefits, "insured_amount"));
}

}  // namespace
}  // namespace vx
