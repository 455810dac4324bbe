// The interactive discount summary: placeholders without the option, the choice of the
// estimated and guaranteed discounts, the footnote marks, the footer and its amounts.
#include <gtest/gtest.h>

#include "proposal/core/illustrativecache.h"
#include "proposal/core/interactivesummary.h"
#include "foundation/clock.h"
#include "foundation/tests/manualclock.h"
#include "proposal/core/tests/proposalfixture.h"

namespace vx {
namespace {

// Runs the summary table over a sample quote and compares the cells it shows, as text, with
// expected strings. SetUp prices the quote and gives it a fixed total, a test then changes
// discounts, fees or the clock, and Build fills a table from the quote and copies its dataset into
// lines that Of and Types search. The quote's benefit setters work on the selected benefit, so a
// test selects the cover first, and all changes to the quote come before Build. The last test
// replaces the sample quote with the adviser's and reads the dataset itself.
class InteractiveSummaryTest : public testing::TProposalTest {
protected:
    engine::fixtures::TSampleQuote s_;
    // The table under test receives a pointer to this cache's list, so the cache has to outlive
    // it; as a fixture member it does.
    TIllustrativeValuesListCache cache_;

    void SetUp() override {
        TProposalTest::SetUp();
        s_ = engine::fixtures::BuildSampleQuote(quote_);
        engine::fixtures::PriceEveryBenefitForward(quote_);
        // A round total, set apart from the row premiums, from which the expected premium after
        // discount is worked: 700 less 12.50 gives R687,50.
        quote_.SetTotalMonthlyPremium(700);
    }
    // Cells are kept as displayed text, so the tests also pin the currency symbol, the decimal
    // comma and the footnote marks.
    struct TLine {
        std::string type, description, premium, estPerc, estAmount, guarPerc, guarOption, guarAmount;
    };
    // The illustrative list is handed over before the table is populated. Lines keep the dataset's
    // order, which Types and the nth argument of Of depend on.
    std::vector<TLine> Build(TKInteractiveSummaryTable& t) {
        t.SetCachedIllustrativeValuesList(&cache_.MainIllustrativeValuesList());
        t.PopulateCorvaneInteractiveSummaryTable();
        std::vector<TLine> out;
        TMemTable& d = t.CorvaneInteractiveSummaryDataset();
        for (d.First(); !d.Eof(); d.Next())
            out.push_back({d.FieldByName("ROW_TYPE_INDICATOR").AsString(), d.FieldByName("ROW_DESCRIPTION").AsString(),
                           d.FieldByName("MONTHLY_PREMIUM").AsString(),
                           d.FieldByName("ESTIMATED_DISCOUNT_PERCENTAGE").AsString(),
                           d.FieldByName("ESTIMATED_DISCOUNT_AMOUNT").AsString(),
                           d.FieldByName("GUARANTEED_DISCOUNT_PERCENTAGE").AsString(),
                           d.FieldByName("GUARANTEED_DISCOUNT_OPTION").AsString(),
                           d.FieldByName("GUARANTEED_DISCOUNT_AMOUNT").AsString()});
        return out;
    }
    // Every type is followed by a space, the last one too, so an expected tail has to end in a
    // space.
    static std::string Types(const std::vector<TLine>& lines) {
        std::string s;
        for (const TLine& l : lines) s += l.type + " ";
        return s;
    }
    // nth counts from 0 among rows of the wanted type; the && lowers it only on a type match. The
    // result refers into lines, so the vector must stay alive while it is used.
    static const TLine& Of(const std::vector<TLine>& lines, const std::string& type, int nth = 0) {
        for (const TLine& l : lines)
            if (l.type == type && nth-- == 0) return l;
        // Static, so the returned reference stays valid when no row matches; the failure is
        // recorded and the test carries on with empty cells.
        static const TLine none;
        ADD_FAILURE() << "no row " << type;
        return none;
    }
};

TEST_F(InteractiveSummaryTest, WithoutTheInteractiveOptionEveryDiscountCellIsAPlaceholder) {
    quote_.SetPolicyFee(12.5);
    quote_.SetValueAdds(25);
    TKInteractiveSummaryTable t(quote_, "English");
    const std::vector<TLine> lines = Build(t);
    for (const TLine& l : lines)
        if (l.type == "B" && l.description.find("Funeral Benefit: ") != 0 && l.estPerc != "") {
            EXPECT_EQ(l.estPerc, kNoDiscount) << l.description;
            EXPECT_EQ(l.estAmount, kNoDiscount);
            EXPECT_EQ(l.guarPerc, kNoDiscount);
            EXPECT_EQ(l.guarOption, kNoDiscount);
            EXPECT_EQ(l.guarAmount, kNoDiscount);
        }
    // The loop passes over blank rows, so the first benefit row is also checked directly.
    EXPECT_EQ(Of(lines, "B").estAmount, kNoDiscount);
    EXPECT_EQ(Of(lines, "PF").premium, "R12,50");
    EXPECT_EQ(Of(lines, "PF").description, "Policy Fee");
    EXPECT_EQ(Of(lines, "MI").premium, "R25,00");
    EXPECT_EQ(Of(lines, "T").premium, "R700,00");
    EXPECT_EQ(Of(lines, "T").estAmount, kNoDiscount);
    EXPECT_EQ(Of(lines, "DP").estAmount, "R700,00");
    EXPECT_EQ(Of(lines, "DP").guarAmount, "R700,00");
    // L, the term cover, its rider, the funeral cover and its two member rows, the footer.
    const std::string types = Types(lines);
    // Compares a prefix of 14 characters, which ends right after PF; the rest of the footer is not
    // pinned here.
    EXPECT_EQ(types.substr(0, 14), "L B R B B B PF") << types;
    EXPECT_FALSE(t.CorvaneInteractiveDiscountInfo1star());
}

// The term cover (with a rider) takes the option with a specific discount of 53.372 on
// its total of 533.72 (10 %) and an average one, and equal guaranteed candidates of
// 26.686 (5 %); the funeral cover takes only an average discount of 7.123 on 71.23 (10 %).
TEST_F(InteractiveSummaryTest, TheSpecificDiscountAndTheFirstEqualCandidateAreShownWithTheirMarks) {
    ASSERT_TRUE(quote_.SelectBenefitOnLife(s_.MainLife, s_.Term));
    const double total = quote_.BenefitTotalPremium();
    quote_.SetBenefitUnderwritingOption("A");
    // Both a specific discount of 10 % and an average one of 20 % are set; the expected 10,00% *
    // shows that the specific one is chosen although it is smaller.
    quote_.SetBenefitSpecificInteractiveDiscount(total * 0.10);
    quote_.SetBenefitAverageDiscount(total * 0.20);
    // Three guaranteed candidates tie at 5 %. The row must name the non-medical one, so the order
    // of these setters does not decide the tie.
    quote_.SetBenefitSpecialOfferDiscount(total * 0.05);
    quote_.SetNonMedicalInteractiveDiscount(total * 0.05);
    quote_.SetBenefitPremiumDiscount(total * 0.05);
    ASSERT_TRUE(quote_.SelectBenefitOnLife(s_.MainLife, s_.Funeral));
    const double funeral = quote_.BenefitTotalPremium();
    quote_.SetBenefitUnderwritingOption("A");
    quote_.SetBenefitAverageDiscount(funeral * 0.10);
    quote_.SetBenefitProductGuaranteeDiscount(funeral * 0.03);
    // The totals are set on their own: the T row must show 12,50, not the 60.495 that the two
    // covers' estimated discounts add up to.
    quote_.SetTotalAverageDiscount(12.5);
    quote_.SetTotalGuaranteedDiscount(30);

    TKInteractiveSummaryTable t(quote_, "English");
    const std::vector<TLine> lines = Build(t);
    const TLine& term = Of(lines, "B", 0);
    EXPECT_EQ(term.estPerc, "10,00% *");
    EXPECT_EQ(term.estAmount, TKInteractiveSummaryTable::FormatAmount(total * 0.10));
    EXPECT_EQ(term.guarPerc, "5,00% *");
    EXPECT_EQ(term.guarOption, "Interactive Non-Medical *");
    // Index 1 is the funeral cover, because the rider in between has type R and is not counted.
    const TLine& fun = Of(lines, "B", 1);
    EXPECT_EQ(fun.estPerc, "10,00%");
    EXPECT_EQ(fun.guarPerc, "3,00%");
    EXPECT_EQ(fun.guarOption, "Suretyship");
    EXPECT_TRUE(t.CorvaneInteractiveDiscountInfo1star());
    EXPECT_EQ(Of(lines, "T").estAmount, "R12,50");
    EXPECT_EQ(Of(lines, "T").guarAmount, "R30,00");
    EXPECT_EQ(Of(lines, "DP").estAmount, "R687,50");
    EXPECT_EQ(Of(lines, "DP").guarAmount, "R670,00");
}

TEST_F(InteractiveSummaryTest, AmountsOfNothingOrLessAndABenefitWithoutPremiumGiveEmptyCells) {
    EXPECT_EQ(TKInteractiveSummaryTable::FormatAmount(0), "");
    EXPECT_EQ(TKInteractiveSummaryTable::FormatAmount(-3), "");
    EXPECT_EQ(TKInteractiveSummaryTable::FormatAmount(1234.5), "R1 234,50");
    EXPECT_EQ(TKInteractiveSummaryTable::FormatPercentage(12.5), "12,50%");
    EXPECT_EQ(TKInteractiveSummaryTable::FormatPercentage(0), "");

    ASSERT_TRUE(quote_.SelectBenefitOnLife(s_.MainLife, s_.Funeral));
    quote_.SetBenefitUnderwritingOption("A");
    // With a premium of 0 there is nothing to take a percentage of: the amount of 5 still shows,
    // but its percentage cell stays empty.
    quote_.SetBenefitTotalPremium(0);
    quote_.SetBenefitAverageDiscount(5);
    quote_.SetTotalMonthlyPremium(10);
    // 10 less 40 is -30, so the guaranteed premium after discount becomes an empty cell.
    quote_.SetTotalGuaranteedDiscount(40);
    TKInteractiveSummaryTable t(quote_, "English");
    const std::vector<TLine> lines = Build(t);
    const TLine& fun = Of(lines, "B", 1);
    EXPECT_EQ(fun.estAmount, "R5,00");
    EXPECT_EQ(fun.estPerc, "");
    EXPECT_EQ(Of(lines, "DP").guarAmount, "");
}

// Before the rewards programme replaced it (12 February 2017) South Africa shows the
// fitness line, and the premium after discount takes the fitness discount off too.
TEST_F(InteractiveSummaryTest, TheFitnessLineStandsOnlyBeforeTheRewardsProgramme) {
    quote_.SetTotalFitnessDiscount(8);
    quote_.SetTotalGuaranteedDiscount(30);
    {
        TKInteractiveSummaryTable t(quote_, "English");
        const std::vector<TLine> lines = Build(t);
        EXPECT_EQ(Types(lines).find("FI"), std::string::npos) << Types(lines);
        // The fitness discount of 8 is set but must not count here: 700 less 30 is 670.
        EXPECT_EQ(Of(lines, "DP").guarAmount, "R670,00");
        EXPECT_FALSE(t.CorvaneInteractiveDiscountInfo2star());
    }
    testing::TManualClock clock;
    clock.now = EncodeDate(2016, 6, 1) + 0.5;
    // The clock covers both construction and Build, and is taken away again before the local clock
    // object goes out of scope.
    SetClock(&clock);
    TKInteractiveSummaryTable t(quote_, "English");
    const std::vector<TLine> lines = Build(t);
    SetClock(nullptr);
    const TLine& fitness = Of(lines, "FI");
    EXPECT_EQ(fitness.description, "Fitness discount based on information provided");
    EXPECT_EQ(fitness.estAmount, "R8,00 **");
    EXPECT_EQ(fitness.guarAmount, "R8,00 **");
    EXPECT_EQ(Of(lines, "DP").estAmount, "R692,00");
    // Both discounts come off: 700 - 30 - 8 = 662.
    EXPECT_EQ(Of(lines, "DP").guarAmount, "R662,00");
    EXPECT_TRUE(t.CorvaneInteractiveDiscountInfo2star());
    EXPECT_EQ(Types(lines).substr(Types(lines).find("PF")), "PF MI T FI DP ");

    // Without a fitness discount the line stays, with another description and a placeholder.
    quote_.SetTotalFitnessDiscount(0);
    SetClock(&clock);
    TKInteractiveSummaryTable none(quote_, "English");
    const std::vector<TLine> without = Build(none);
    SetClock(nullptr);
    EXPECT_EQ(Of(without, "FI").description, "No fitness information provided");
    EXPECT_EQ(Of(without, "FI").estAmount, kNoDiscount);
}

// The adviser's quote priced on the sample line: the rows above the total are the
// quote's own premiums and fees, and they add up to the total, in both countries.
// Worked by hand (the sample figures): term cover 332.53 (Namibia 374.88), its rider
// 96.64 (124.64), funeral cover 62.06 (67.50), the child 7.98 (8.88), the quote's
// policy fee 0 and interactive fee 25.00 (28.00): 524.21 (603.90).
TEST_F(InteractiveSummaryTest, TheFeeRowsAreTheQuotesOwnSoTheRowsAddUpToTheTotal) {
    const struct {
        const char* name;
        std::uint8_t country;
        double term, rider, funeral, child, policyFee, interactiveFee, total;
        const char* symbol;
    } cases[] = {
        {"South Africa", 0, 332.53, 96.64, 62.06, 7.98, 0, 25, 524.21, "R"},
        {"Namibia", 1, 374.88, 124.64, 67.50, 8.88, 0, 28, 603.90, "N$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildAdviserQuote(c.country);
        const double added = c.term + c.rider + c.funeral + c.child + c.policyFee + c.interactiveFee;
        // Checks the hand-worked figures against each other first, so a mistyped case stops here
        // and is not blamed on the table.
        ASSERT_NEAR(added, c.total, 0.001);
        auto money = [&](const char* amount) { return std::string(c.symbol) + amount; };
        // Declared before the table, so it is destroyed after it.
        TIllustrativeValuesListCache cache;
        TKInteractiveSummaryTable t(quote_, "English");
        t.SetCachedIllustrativeValuesList(&cache.MainIllustrativeValuesList());
        t.PopulateCorvaneInteractiveSummaryTable();
        std::vector<std::string> premiums;
        TMemTable& d = t.CorvaneInteractiveSummaryDataset();
        for (d.First(); !d.Eof(); d.Next())
            premiums.push_back(d.FieldByName("ROW_TYPE_INDICATOR").AsString() + " " +
                               d.FieldByName("MONTHLY_PREMIUM").AsString());
        // L and DP rows have no premium, hence the trailing space. The policy fee of zero is
        // expected as 0,00, whereas FormatAmount gives an empty text for 0.
        const std::vector<std::string> expected =
            c.country == 0 ? std::vector<std::string>{"L ", "B " + money("332,53"), "R " + money("96,64"), "L ",
                                                      "B " + money("62,06"), "B " + money("7,98"),
                                                      "PF " + money("0,00"), "MI " + money("25,00"),
                                                      "T " + money("524,21"), "DP "}
                           : std::vector<std::string>{"L ", "B " + money("374,88"), "R " + money("124,64"), "L ",
                                                      "B " + money("67,50"), "B " + money("8,88"),
                                                      "PF " + money("0,00"), "MI " + money("28,00"),
                                                      "T " + money("603,90"), "DP "};
        EXPECT_EQ(premiums, expected);
    }
}

}  // namespace
}  // namespace vx
