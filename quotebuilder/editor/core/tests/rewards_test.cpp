// The rewards discount over the sample product line's rewards rates, worked by hand:
// score "1" (status A), fitness band 2 (upper limit 3) and no activity days give level
// 11, which earns 15 % with status G and 7.5 % with status B; score "3" (no status)
// with fitness 0 gives level 14, 2.5 % with status G. Then the page's and calculator's
// texts, the membership fees and the sliders' items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/pricingsteps.h"
#include "platform/stringlist.h"
#include "quotebuilder/editor/core/rewards.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotesnapshot.h"
#include "quoteservice/tests/pipelinefixture.h"

namespace vx::quoteeditor {
namespace {

// Builds one quote with three lives and offers short ways to price them. BuildQuote has to run
// first in each test, since it fills the life keys that the other helpers and checks select by.
class RewardsDiscount : public vx::testing::TSampleLinePricingTest {
protected:
    using TSampleLinePricingTest::TSampleLinePricingTest;

    // Keys returned by AddLife, used to select a life and compared with LifeAssuredSeqNo to see
    // which life is current.
    std::string First, Second, Third;

    // Life 1: an interactive (option A) term benefit, monthly 200.00 with a loading of
    //   13.45 (total 230.00), with a disability rider of 61.11 and a premium waiver of
    //   9.99 that takes no discount; a second term benefit of option P, 100.00 (total
    //   150.00), whose rider of 40.00 does not count either.
    // Life 2: an interactive benefit whose kind takes no discount, 80.00 (total
    //   120.00), with a disability rider of 33.33.
    // Life 3: no benefit.
    void BuildQuote() {
        engine::fixtures::TSampleQuoteBuilder b(quote_);
        First = b.AddLife("M", EncodeDate(1982, 5, 15));
        Second = b.AddLife("F", EncodeDate(1985, 8, 10));
        Third = b.AddLife("M", EncodeDate(2014, 1, 20));
        const std::string term = b.AddBenefit(First, "WDLS", "TR", 1000000, 20);
        // Must follow its AddBenefit directly: no key is passed, so the values go to the benefit
        // that is current. The rider premiums below depend on their AddRider in the same way.
        Premiums("A", 200, 13.45, 230);
        b.AddRider(term, "DALF", "DT", 500000);
        quote_.SetRiderMonthlyPremium(61.11);
        b.AddRider(term, "WBOL", "WD", 0);
        quote_.SetRiderMonthlyPremium(9.99);
        const std::string other = b.AddBenefit(First, "WDLS", "TR", 500000, 10);
        Premiums("P", 100, 0, 150);
        b.AddRider(other, "DALF", "DT", 250000);
        quote_.SetRiderMonthlyPremium(40);
        const std::string reinstated = b.AddBenefit(Second, "WDLS", "RR", 300000, 10);
        Premiums("A", 80, 0, 120);
        b.AddRider(reinstated, "DALF", "DT", 100000);
        quote_.SetRiderMonthlyPremium(33.33);
        // Set after all benefits, because Values moves the selection to another life.
        Values(First, "1", "2", "", "G");
        Values(Second, "1", "2", "", "B");
        // The third life gets the same values as the first, so its discount of nothing can only
        // come from having no benefit.
        Values(Third, "1", "2", "", "G");
        quote_.SelectFirstLifeRole();
    }
    // The total is deliberately not the sum of the other two, 200.00 + 13.45 = 213.45 against
    // 230.00. The discount is taken from monthly plus loading and the contractual premium from the
    // total, so a mix-up of the two shows in the results.
    void Premiums(const char* option, double monthly, double loading, double total) {
        quote_.SetBenefitUnderwritingOption(option);
        quote_.SetBenefitMonthlyPremium(monthly);
        quote_.SetBenefitLoadingPremium(loading);
        quote_.SetBenefitTotalPremium(total);
    }
    void Values(const std::string& life, const char* score, const char* fitness, const char* movemint,
                const char* status) {
        // A failed ASSERT leaves only this helper, not the test that called it. It also needs a
        // void function, which is why LifeAmount, returning a double, uses EXPECT.
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
        quote_.SetLifeAssuredPulsewiseScore(score);
        quote_.SetLifeAssuredFitnessLevel(fitness);
        quote_.SetLifeAssuredMovemint(movemint);
        quote_.SetLifeAssuredOvalisStatus(status);
    }
    // Prices one life with values that are tried, not captured. The false asks for the selected
    // life alone, so the selection has to come first.
    double LifeAmount(const std::string& life, const char* score, const char* fitness, const char* status) {
        EXPECT_TRUE(quote_.SelectLifeAssuredRole(life));
        return GetDiscountAmount(quote_, false, score, fitness, "", status);
    }
};

// Each premium's discount is rounded to cents before the sum: 32.02 + 9.17 = 41.19. Rounding only
// the sum, 32.0175 + 9.1665 = 41.184, would give 41.18.
TEST_F(RewardsDiscount, OnlyInteractiveBenefitsCountAndTheirRidersAlways) {
    BuildQuote();
    // (200.00 + 13.45) x 15 % = 32.0175 -> 32.02; rider 61.11 x 15 % = 9.1665 -> 9.17;
    // the waiver and the option P benefit with its rider nothing.
    EXPECT_DOUBLE_EQ(LifeAmount(First, "1", "2", "G"), 41.19);
    // The benefit takes none, its rider 33.33 x 7.5 % = 2.49975 -> 2.50.
    EXPECT_DOUBLE_EQ(LifeAmount(Second, "1", "2", "B"), 2.50);
    // The same life tried with status G: 33.33 x 15 % = 4.9995 -> 5.00.
    EXPECT_DOUBLE_EQ(LifeAmount(Second, "1", "2", "G"), 5.00);
    EXPECT_DOUBLE_EQ(LifeAmount(Third, "1", "2", "G"), 0);
    // A status without a rate earns nothing.
    EXPECT_DOUBLE_EQ(LifeAmount(First, "1", "2", "Z"), 0);
}

TEST_F(RewardsDiscount, TheWholeQuoteTakesEachLifesCapturedValues) {
    BuildQuote();
    // Starts on the first life, so that ending on the third shows that the whole-quote call moves
    // the selection. A caller that needs its position must select the life again.
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(First));
    // The value arguments are not used: 41.19 + 2.50.
    EXPECT_DOUBLE_EQ(GetDiscountAmount(quote_, true, "3", "9", "1", "Z"), 43.69);
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), Third) << "left on the last life";
    // 230.00 + 150.00 + 120.00.
    EXPECT_DOUBLE_EQ(QuoteContractualPremium(quote_), 500);
    // The selection was already on the third life before this call, and QuoteContractualPremium,
    // unlike the discount above, returns to where it started.
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), Third) << "positions put back";
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(First));
    // 230.00 + 150.00: the option P benefit counts here although it earns no discount.
    EXPECT_DOUBLE_EQ(LifeContractualPremium(quote_), 380);
}

// Text that is no whole number must neither raise an error nor be rounded to a level; it is priced
// as 0. The four spellings therefore give the same 5.34 + 1.53 = 6.87.
TEST_F(RewardsDiscount, AFitnessLevelThatIsNoWholeNumberCountsAsNone) {
    BuildQuote();
    // Fitness 0 with score "3": level 14, 2.5 %: 213.45 x 2.5 % = 5.33625 -> 5.34,
    // 61.11 x 2.5 % = 1.52775 -> 1.53.
    for (const char* fitness : {"2.5", "abc", "", " 0 "}) {
        // Starts at a value no discount can have, so a call that throws cannot pass the
        // comparison.
        double amount = -1;
        EXPECT_NO_THROW(amount = LifeAmount(First, "3", fitness, "G")) << fitness;
        EXPECT_DOUBLE_EQ(amount, 6.87) << fitness;
    }
    // Blanks around the number are accepted, but "2.5" becomes 0, not 2 or 3.
    EXPECT_EQ(FitnessLevelNumber(" 3 "), 3);
    EXPECT_EQ(FitnessLevelNumber("2.5"), 0);
}

TEST_F(RewardsDiscount, TheCalculatorNeverWritesTheQuote) {
    BuildQuote();
    // Cleared after the quote is built, so that a set flag at the end can only come from the calls
    // below.
    quote_.SetChanged(false);
    const std::string before = vx::testing::QuoteSnapshot(quote_);
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(First));
    // The tried values differ from those captured for this life, so writing them back would change
    // the snapshot.
    GetDiscountAmount(quote_, false, "2", "3", "2", "W");
    GetDiscountAmount(quote_, true, "", "", "", "");
    RewardsLives(quote_);
    EXPECT_EQ(vx::testing::QuoteSnapshot(quote_), before);
    EXPECT_FALSE(quote_.Changed());
}

// RewardsLives leaves out the third life, which has no benefit, and gives the others with their
// row and their values packed into one line. Row counts from 1 and is what SelectLifeRow takes.
TEST_F(RewardsDiscount, ALifeWithoutBenefitsIsNotListed) {
    BuildQuote();
    // The second life is selected before the list is read, so the later check can tell whether
    // RewardsLives puts the position back.
    quote_.SelectLifeAssuredRole(Second);
    quote_.SetLifeAssuredUsedTobacco("Yes");
    quote_.SetLifeAssuredOvalisMembership("NA");
    quote_.SetLifeAssuredMovemint("3");
    // The option is written inside the row's own edit.
    TMemTable& rows = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    rows.Edit();
    quote_.SetLifeAssuredOvalisNewAppOption("2");
    rows.Post();
    const std::vector<TRewardsLife> lives = RewardsLives(quote_);
    ASSERT_EQ(lives.size(), 2u);
    EXPECT_EQ(lives[0].Row, 1);
    EXPECT_EQ(lives[1].Row, 2);
    TRewardsValues v;
    ASSERT_TRUE(RewardsValuesFromCommaText(lives[1].Values, v));
    // The order within the line is fixed: tobacco use, status, membership, score and movemint come
    // first; the last two values are both 2 here.
    EXPECT_EQ(v, (TRewardsValues{"Yes", "B", "NA", "1", "3", "2", "2"}));
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), Second) << "positions put back";
    ASSERT_TRUE(SelectLifeRow(quote_, 1));
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), First);
    // The quote has three lives, so 4 lies past the end and 0 before the first row. Both are
    // refused by the return value, without an exception.
    EXPECT_FALSE(SelectLifeRow(quote_, 4));
    EXPECT_FALSE(SelectLifeRow(quote_, 0));
}

// An empty value in the middle keeps its place on the way out and back; if it were dropped, the
// line would have six values and be refused.
TEST(RewardsValues, TheLineKeepsSevenValuesAndRefusesOtherCounts) {
    const TRewardsValues v{"No", "G", "CM", "1", "", "2", "0"};
    TRewardsValues back;
    ASSERT_TRUE(RewardsValuesFromCommaText(RewardsValuesCommaText(v), back));
    EXPECT_EQ(back, v);
    // Filled beforehand to show that a refused line leaves the caller's values as they were.
    TRewardsValues kept = v;
    EXPECT_FALSE(RewardsValuesFromCommaText("No,G,CM", kept));
    EXPECT_EQ(kept, v);
    EXPECT_FALSE(RewardsValuesFromCommaText("", kept));
}

// The two differ only on exact halves: 12.5 % is 12 on the page and 13 in the calculator, while
// 13.5 % is 14 on both. A contractual premium of zero or less gives 0 before any division.
TEST(RewardsPercentage, ThePageRoundsHalvesToEvenTheCalculatorAwayFromZero) {
    struct TCase {
        double D, C;
        int Page, Calculator;
    } cases[] = {
        {12.5, 100, 12, 13}, {13.5, 100, 14, 14}, {2.5, 100, 2, 3},
        {14.5, 100, 14, 15},  // 14.5 / 100 x 100 is 14.4999... in binary
        {43.69, 500, 9, 9},   // 8.738 %
        {1, 3, 33, 33},       {0, 250, 0, 0},
        {5, 0, 0, 0},         // no contractual premium: no share
        {5, -10, 0, 0},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(PageDiscountPercentage(c.D, c.C), c.Page) << c.D << "/" << c.C;
        EXPECT_EQ(CalculatorDiscountPercentage(c.D, c.C), c.Calculator) << c.D << "/" << c.C;
    }
}

// Texts in the application's number format (decimal comma, blank between thousands).
class RewardsTexts : public vx::testing::TSampleLinePricingTest {};

// The amount payable is the difference, 500 - 43.69 = 456.31, and the percentage is 8.738 rounded
// to 9. With no premium and no discount the text shows 0 % instead of failing on 0 / 0.
TEST_F(RewardsTexts, ThePageShowsMoneyAndAWholePercentage) {
    const TRewardsPageTexts t = RewardsPageTexts(500, 43.69);
    EXPECT_EQ(t.ContractualPremium, "R500,00");
    EXPECT_EQ(t.LumoraSavings, "Lumora premiums savings with Ovalis premier <B>R43,69 P/M</B>");
    EXPECT_EQ(t.PremiumPayable, "R456,31");
    EXPECT_EQ(t.Discount, "<FONT size=\"46\">9%</FONT>p/m");
    const TRewardsPageTexts none = RewardsPageTexts(0, 0);
    EXPECT_EQ(none.Discount, "<FONT size=\"46\">0%</FONT>p/m");
}

// The footnote names the quote's own fees in its country's money: the sample line's
// policy fee of nothing and interactive fee of 25.00 (Namibia 28.00).
TEST_F(RewardsTexts, TheFootnoteNamesTheQuotesOwnFeesInItsCurrency) {
    const struct {
        std::uint8_t country;
        double policyFee, interactiveFee;
        const char* note;
    } cases[] = {
        {0, 0, 25, "Premium excludes the policy fee of R0,00, Corvane interactive fee of R25,00 and Ovalis membership fee."},
        {1, 0, 28, "Premium excludes the policy fee of N$0,00, Corvane interactive fee of N$28,00 and Ovalis membership fee."},
        {0, 12.5, 5, "Premium excludes the policy fee of R12,50, Corvane interactive fee of R5,00 and Ovalis membership fee."},
    };
    // The fees are passed in, but the currency sign is not: it follows the country set on pm_,
    // which therefore has to be set before the text is made.
    for (const auto& c : cases) {
        pm_.SetCountry(c.country);
        EXPECT_EQ(PremiumExcludesNote(c.policyFee, c.interactiveFee), c.note);
    }
    // Puts the country back, so that nothing after the loop works in the other currency.
    pm_.SetCountry(0);
}

// 380 - 41.19 = 338.81 is payable. For the saving, the length that decides the font counts the
// currency sign, the blank and the comma: "R1 234,56" has 9 characters and keeps size 46, "R12
// 345,67" has 10 and drops to 40.
TEST_F(RewardsTexts, TheCalculatorShowsLargeFiguresAndASmallerOneFromTenCharacters) {
    const TCalculatorTexts t = CalculatorTexts(380, 41.19);
    EXPECT_EQ(t.PremiumPayable, "<FONT size=\"46\">R338,81</FONT>");
    EXPECT_EQ(t.Discount, "<FONT size=\"46\">11%</FONT>p/m");  // 10.839...
    EXPECT_EQ(t.PotentialSaving, "<FONT size=\"46\">R41,19</FONT>p/m");
    EXPECT_EQ(t.LumoraSavings, "Lumora premiums savings with Ovalis premier <B>R41,19 P/M</B>");
    EXPECT_EQ(LargeMoneyText(1234.5), "<FONT size=\"46\">R1 234,50</FONT>");
    EXPECT_EQ(PotentialSavingText(1234.56), "<FONT size=\"46\">R1 234,56</FONT>p/m");    // 9 characters
    EXPECT_EQ(PotentialSavingText(12345.67), "<FONT size=\"40\">R12 345,67</FONT>p/m");  // 10
}

// Only cents of exactly zero are cut: 560.5 is filled up to "560,50" and 100.05 keeps its cents.
// The fee may come with a decimal point or a decimal comma.
TEST_F(RewardsTexts, MembershipFeesLoseTheirZeroCents) {
    EXPECT_EQ(MembershipFeeText("Single", "290"), "Single R290 p/m");
    EXPECT_EQ(MembershipFeeText("Family", "1200.00"), "Family R1 200 p/m");
    EXPECT_EQ(MembershipFeeText("Family", "1200,00"), "Family R1 200 p/m");
    EXPECT_EQ(MembershipFeeText("Family", "560.5"), "Family R560,50 p/m");
    EXPECT_EQ(MembershipFeeText("Family", "100.05"), "Family R100,05 p/m");
    std::string s1, s2, s3;
    GetOvalisMonthlyPremiums(s1, s2, s3);
    EXPECT_EQ(s1, "Single R290 p/m");
    EXPECT_EQ(s2, "Family of two R435 p/m");
    EXPECT_EQ(s3, "Family of three or more R560,50 p/m");
}

// Hands the base fixture a statement that takes out option 3, leaving two of the three fees that
// the test above reads.
class RewardsTwoFees : public vx::testing::TSampleLinePricingTest {
protected:
    RewardsTwoFees() : TSampleLinePricingTest("delete from OVALIS_NEW_OPTIONS where CODE = '3'") {}
};

TEST_F(RewardsTwoFees, AnyOtherNumberOfFeesLeavesTheThreeEmpty) {
    // Filled beforehand, so the empty result shows that the call clears all three. The fees are
    // shown as a full set or not at all, since two alone could land beside the wrong family size.
    std::string s1 = "x", s2 = "x", s3 = "x";
    GetOvalisMonthlyPremiums(s1, s2, s3);
    EXPECT_EQ(s1 + s2 + s3, "");
}

class RewardsSliders : public vx::testing::TSampleLinePricingTest {
protected:
    // Loads one list and returns its lines. The line added first must be gone afterwards, which
    // shows that loading replaces the list instead of adding to it.
    std::vector<std::string> Lines(const std::string& sql, const char* db) {
        TStringList list;
        list.Add("stale=line");
        LoadCodeDescriptionList(sql, db, list);
        return list.Items();
    }
};

TEST_F(RewardsSliders, EachSliderTakesItsItemsFromItsQuery) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Lines(kMembershipItemsSQL, kApplicationDatabase),
              (V{"NM=No membership", "CM=Current member", "NA=Main member of a new application",
                 "NS=Spouse or dependant of a new application"}));
    // The status slider depends on the membership: a current member chooses among five levels,
    // while both kinds of new application get only the welcome status. The list has to be loaded
    // again when the membership changes.
    EXPECT_EQ(Lines(StatusItemsSQL(StatusCondition("CM")), kApplicationDatabase),
              (V{"B=Blue", "S=Silver", "G=Gold", "P=Platinum", "C=Diamond"}));
    for (const char* m : {"NA", "NS"})
        EXPECT_EQ(Lines(StatusItemsSQL(StatusCondition(m)), kApplicationDatabase), (V{"W=New member (welcome)"}))
            << m;
    EXPECT_EQ(Lines(kPulsewiseItemsSQL, kProductDatabase), (V{"1=Healthy", "2=Average", "3=Not rated"}));
    EXPECT_EQ(Lines(kMovemintItemsSQL, kProductDatabase),
              (V{"1=Up to 3 active days a week", "2=4 to 5 active days a week", "3=6 or 7 active days a week"}));
    EXPECT_EQ(Lines(kFitnessItemsSQL, kProductDatabase),
              (V{"1=No fitness assessment", "2=Fitness level 2 to 3", "3=Fitness level 4 to 5"}));
}

// Neither a missing table nor an unknown database raises an error. The old line is cleared too, so
// a slider cannot keep the items of an earlier query.
TEST_F(RewardsSliders, AFailingQueryGivesAnEmptyList) {
    EXPECT_TRUE(Lines("select code, description from NO_SUCH_TABLE", kApplicationDatabase).empty());
    EXPECT_TRUE(Lines(kMembershipItemsSQL, "nosuch.db").empty());
}

// The two lookups treat an unknown code differently. ItemIndexOfCode counts from 0 and answers -1
// when nothing matches; NewAppOptionButton counts from 1 and falls back to the first button, so
// one family size is always chosen.
TEST(RewardsItems, CodesFindTheirItemsAndTheFamilySizeDefaultsToSingle) {
    TStringList items;
    items.Add("NM=No membership");
    items.Add("CM=Current member");
    EXPECT_EQ(ItemIndexOfCode(items, "CM"), 1);
    EXPECT_EQ(ItemIndexOfCode(items, "XX"), -1);
    EXPECT_EQ(ItemIndexOfCode(items, ""), -1);
    EXPECT_EQ(NewAppOptionButton("1"), 1);
    EXPECT_EQ(NewAppOptionButton("2"), 2);
    EXPECT_EQ(NewAppOptionButton("3"), 3);
    EXPECT_EQ(NewAppOptionButton("0"), 1);
    EXPECT_EQ(NewAppOptionButton(""), 1);
}

}  // namespace
}  // namespace vx::quoteeditor
