// The steps the quote service runs before it prices a benefit, on the sample quote.
#include <gtest/gtest.h>

#include <string>

#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

// Each test starts from a freshly built standard sample quote, moves the quote's current rows with
// Select, runs one pricing step and reads the result back. That selection is shared state: the
// getters and setters work on whichever life, benefit or rider is current, so a test has to select
// before it reads or plants a value. Tests that need other lives initialise the quote again and
// fill it through their own builder.
class PricingStepsTest : public ::testing::Test {
protected:
    // Has to stay above pm_, whose initialiser calls env_.Dir(); members are constructed in the
    // order they are declared.
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), vx::testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    fixtures::TSampleQuote sample_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        quote_.InitializeDAO("");
        sample_ = fixtures::BuildSampleQuote(quote_);
    }
    void TearDown() override { ForgetKeptProductValues(); }
    // A failed ASSERT leaves only this helper, so the calling test is marked as failed but runs on
    // with whatever rows are current.
    void Select(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    // Life, benefit and rider numbers in one string, compared before and after a step to show that
    // it put the current rows back. Without a current rider the string ends in a slash.
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // The count follows the current selection, so the owning benefit or rider must be selected
    // first.
    int Rows(TQuoteTable t) { return quote_.Table(t)->ClientDataSet().RecordCount(); }
};

TEST_F(PricingStepsTest, TheSampleQuoteHoldsItsLivesBenefitsAndLinks) {
    EXPECT_EQ(quote_.Table(TQuoteTable::LifeRole)->ClientDataSet().RecordCount(), 3);
    Select(sample_.MainLife, sample_.Term);
    EXPECT_EQ(quote_.BenefitDescription(), "WDLS");
    EXPECT_EQ(vx::testing::VisibleNumbers(quote_, TQuoteTable::RiderBenefits), sample_.Disability);
    Select(sample_.MainLife, sample_.Funeral);
    EXPECT_EQ(vx::testing::VisibleNumbers(quote_, TQuoteTable::LinkedBenefits, "LINKED_BENEFIT_SEQ_NO"),
              sample_.ChildMember + "," + sample_.FamilyMember);
    // The quote does hold a rider, but under the term benefit, so none shows while the funeral
    // benefit is current.
    EXPECT_EQ(Rows(TQuoteTable::RiderBenefits), 0);
    Select(sample_.Child, sample_.ChildMember);
    EXPECT_TRUE(quote_.IsLinkedBenefit());
    EXPECT_EQ(quote_.BenefitDescription(), "TDCH");
}

// Ages next birthday at 2022-03-01 and the cover terms the term types give: "TR" keeps
// its 20 years, the rider runs to its expiry at 65 but not past the benefit, funeral
// cover 80 - age (at least 20), a child to 19, extended family 80 - age.
TEST_F(PricingStepsTest, EveryLifeAndBenefitIsRefreshed) {
    // Funeral cover gives 80 - 40 = 40 years, the child 19 - 9 = 10 and the extended family member
    // 80 - 37 = 43.
    struct TCase {
        std::string Life, Benefit;
        int ANB, Term;
    } cases[] = {{sample_.MainLife, sample_.Term, 40, 20},
                 {sample_.MainLife, sample_.Funeral, 40, 40},
                 {sample_.Child, sample_.ChildMember, 9, 10},
                 {sample_.Spouse, sample_.FamilyMember, 37, 43}};
    Select(sample_.Spouse, sample_.FamilyMember);
    fixtures::RefreshBenefitsBeforePricing(quote_);
    EXPECT_EQ(Places(), sample_.Spouse + "/" + sample_.FamilyMember + "/");
    for (const auto& c : cases) {
        Select(c.Life, c.Benefit);
        EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), c.ANB) << c.Benefit;
        EXPECT_EQ(quote_.BenefitTerm(), c.Term) << c.Benefit;
        EXPECT_EQ(quote_.LifeAssuredOccupationClass(), "1") << c.Benefit;
    }
    Select(sample_.MainLife, sample_.Term);
    ASSERT_TRUE(quote_.SelectRiderBenefit(sample_.Disability));
    // Expiry at 65 would give 65 - 40 = 25 years; the benefit's 20 years cap it.
    EXPECT_EQ(quote_.RiderTerm(), 20);
}

TEST_F(PricingStepsTest, ABenefitIsMadeReadyForItsRoad) {
    Select(sample_.MainLife, sample_.Term);
    quote_.InsertBenefitQX(0, 0.01, 0, 0.01, 0);
    ASSERT_TRUE(quote_.SelectRiderBenefit(sample_.Disability));
    quote_.InsertRiderQX(0, 0.02);
    quote_.SetBenefitMonthlyPremium(321);
    quote_.SetBenefitTerm(1);  // stale: the cover term is worked out again
    // Guards the zero counts at the end: they prove a removal only if the rows were there before.
    ASSERT_EQ(Rows(TQuoteTable::BenefitQXValues), 1);
    ASSERT_EQ(Rows(TQuoteTable::RiderQXValues), 1);
    // Taken while the rider is current, so the rider's place must be restored too.
    const std::string before = Places();

    EXPECT_TRUE(fixtures::PrepareBenefitForPricing(quote_));
    EXPECT_EQ(Places(), before);
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 40);
    EXPECT_EQ(quote_.BenefitMonthlyPremium(), 0);
    EXPECT_EQ(quote_.BenefitInsuredAmount(), 1000000);
    EXPECT_EQ(quote_.BenefitTerm(), 1);  // "TR" keeps the entered term
    // The smaller of 65 - 40 = 25 and the benefit's 1.
    EXPECT_EQ(quote_.RiderTerm(), 1);    // ... and the rider follows it
    EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 0);
    EXPECT_EQ(Rows(TQuoteTable::RiderQXValues), 0);
}

TEST_F(PricingStepsTest, APremiumEnteredClearsTheAmount) {
    // A new builder numbers from "1" again, so the quote is started over before it adds rows.
    quote_.InitializeDAO("");
    fixtures::TSampleQuoteBuilder fresh(quote_);
    const std::string life = fresh.AddLife("F", EncodeDate(1990, 6, 30));
    // Amount 0 with premium 250 marks the premium as the entered value, which decides that the
    // amount is cleared.
    const std::string benefit = fresh.AddBenefit(life, "WDLS", "TR", 0, 15, 250);
    Select(life, benefit);
    quote_.SetBenefitInsuredAmount(777);
    EXPECT_TRUE(fixtures::PrepareBenefitForPricing(quote_));
    EXPECT_EQ(quote_.BenefitInsuredAmount(), 0);
    EXPECT_EQ(quote_.BenefitTotalPremium(), 250);
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 32);
}

TEST_F(PricingStepsTest, AFuneralMemberIsLeftToItsFuneralBenefit) {
    Select(sample_.Child, sample_.ChildMember);
    quote_.InsertBenefitQX(0, 0.01, 0, 0.01, 0);
    quote_.SetBenefitMonthlyPremium(5);
    EXPECT_FALSE(fixtures::PrepareBenefitForPricing(quote_));
    // The age is refreshed even though the step returns false; the planted qx row and the premium
    // of 5 must survive.
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 9);
    EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 1);
    EXPECT_EQ(quote_.BenefitMonthlyPremium(), 5);
}

// The electrician's groups carry loadings per mille of cover: death 1.5, disability 3.
TEST_F(PricingStepsTest, TheOccupationLoadingsOfTheLifeAreSet) {
    quote_.InitializeDAO("");
    fixtures::TSampleQuoteBuilder b(quote_);
    const std::string life = b.AddLife("M", EncodeDate(1980, 1, 1), 2);
    const std::string benefit = b.AddBenefit(life, "WDLS", "TR", 800000, 10);
    const std::string rider = b.AddRider(benefit, "DALF", "DT", 0);
    Select(life, benefit);
    ASSERT_TRUE(fixtures::PrepareBenefitForPricing(quote_));
    EXPECT_DOUBLE_EQ(quote_.BenefitOccupationLoading(), 1.5);
    // The rider has its own loading, readable only once it is current; 3 against the benefit's 1.5
    // shows the two are not mixed up.
    ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
    EXPECT_DOUBLE_EQ(quote_.RiderOccupationLoading(), 3);
}

}  // namespace
}  // namespace vx::engine
