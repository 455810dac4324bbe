// The projections engine against tables worked by hand from its rules: savings growth,
// the year-1 rule, the after-discount factor, the projection term and its cap.
#include <gtest/gtest.h>

#include <map>

#include "foundation/dbengine.h"
#include "proposal/core/illustrativecache.h"
#include "proposal/core/projectionsengine.h"
#include "proposal/core/proposalview.h"
#include "proposal/core/tests/proposalfixture.h"

namespace vx {
namespace {

using engine::fixtures::TSampleQuoteBuilder;

class ProjectionsTest : public testing::TProposalTest {
protected:
    TIllustrativeValuesListCache cache_;
    TMemTableHandle table_ = AcquireMemTable();

    void Illustrate(const std::string& code, const std::string& life, const std::string& benefit, int duration,
                    double premium) {
        TMemTable& t = cache_.MainIllustrativeValuesList().ClientDataSet();
        t.Append();
        t.FieldByName("MTABLECODE").SetAsString(code);
        t.FieldByName("MLIFESEQNO").SetAsString(life);
        t.FieldByName("MBNFTSEQNO").SetAsString(benefit);
        t.FieldByName("MDURATION").SetAsInteger(duration);
        t.FieldByName("MPREMIUM").SetAsFloat(premium);
        t.Post();
    }
    void Run() {
        TProjectionsEngineDSN::DefineProjectionFields(*table_);
        TProjectionsEngineDSN::PopulateTotalPolicyPremiums(quote_, cache_.MainIllustrativeValuesList(), *table_, false);
    }
    // Year: before after savings policy-before policy-after, as text with 4 decimals.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        TMemTable& t = *table_;
        for (t.First(); !t.Eof(); t.Next()) {
            std::string r = t.FieldByName("Year").AsString();
            for (const char* c : {"RiskPBefore", "RiskPAfter", "SavingsP", "PolicyPBefore", "PolicyPAfter"})
                r += " " + TCurrency::FromDouble(t.FieldByName(c).AsFloat()).ToText();
            out.push_back(r);
        }
        return out;
    }
};

// A savings premium of 100 growing at a fixed 5 % over 4 years, alone on the quote.
TEST_F(ProjectionsTest, ASavingsPremiumGrowsByItsFixedRate) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    b.AddBenefit(man, "IMVS", "TR", 0, 4, 100);
    quote_.SetBenefitTotalPremium(100);
    quote_.SetBenefitGrowthOption("PRE");
    quote_.SetBenefitGrowthType("PFIX");
    quote_.SetBenefitGrowthPercentage(5);
    quote_.SetTotalMonthlyPremium(100);
    Run();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 0.0000 0.0000 100.0000 100.0000 100.0000",
                                                "2 0.0000 0.0000 105.0000 105.0000 105.0000",
                                                "3 0.0000 0.0000 110.2500 110.2500 110.2500",
                                                "4 0.0000 0.0000 115.7625 115.7625 115.7625"}));
}

// Total 500, policy fee 20, value adds 5, savings 100: RiskBase 375. Discounts: average
// 10 + fitness 5 = 15 against guaranteed 30 + 5 = 35, so D = 35 and the factor is
// 340 / 375 = 0.9067. Illustrated risk premiums 375, 400, 420 in years 1 to 3 give:
//   year 1: 375 + 25 = 400 and 375 - 35 + 25 = 365, with savings 100: 500 and 465;
//   year 2: 400 + 25 = 425 and 400 x 0.9067 + 25 = 387.68; savings 105: 530, 492.68;
//   year 3: 420 + 25 = 445 and 420 x 0.9067 + 25 = 405.814; savings 110.25: 555.25, 516.064.
// The term is the life's last illustrated duration, 3; year 4 keeps its savings only.
TEST_F(ProjectionsTest, RiskPremiumsTakeTheFeesAndTheLargerDiscountAfterYearOne) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string term = b.AddBenefit(man, "WDLS", "TR", 1000000, 10);
    quote_.SetBenefitTotalPremium(375);
    b.AddBenefit(man, "IMVS", "TR", 0, 4, 100);
    quote_.SetBenefitTotalPremium(100);
    quote_.SetBenefitGrowthOption("PRE");
    quote_.SetBenefitGrowthType("PFIX");
    quote_.SetBenefitGrowthPercentage(5);
    quote_.SetTotalMonthlyPremium(500);
    quote_.SetPolicyFee(20);
    quote_.SetValueAdds(5);
    quote_.SetTotalAverageDiscount(10);
    quote_.SetTotalFitnessDiscount(5);
    quote_.SetTotalGuaranteedDiscount(30);
    Illustrate("WDLS", man, term, 1, 375);
    Illustrate("WDLS", man, term, 2, 400);
    Illustrate("WDLS", man, term, 3, 420);
    EXPECT_EQ(TProjectionsEngineDSN::ShortestProjectionDuration(cache_.MainIllustrativeValuesList(), quote_), 3);
    Run();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 400.0000 365.0000 100.0000 500.0000 465.0000",
                                                "2 425.0000 387.6800 105.0000 530.0000 492.6800",
                                                "3 445.0000 405.8140 110.2500 555.2500 516.0640",
                                                "4 0.0000 0.0000 115.7625 0.0000 0.0000"}));
}

TEST_F(ProjectionsTest, TheTermIsCappedAt25AndDefaultsToTheLastSavingsTermOr10) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string term = b.AddBenefit(man, "WDLS", "TR", 1000000, 30);
    quote_.SetBenefitTotalPremium(100);
    quote_.SetTotalMonthlyPremium(100);
    for (int d = 1; d <= 30; ++d) Illustrate("WDLS", man, term, d, 100);
    EXPECT_EQ(TProjectionsEngineDSN::ShortestProjectionDuration(cache_.MainIllustrativeValuesList(), quote_), 25);
    Run();
    EXPECT_EQ(table_->RecordCount(), 25);

    // Illustrated rows of no benefit on the quote leave the lives at 0; without savings or
    // fixed-term benefits the term is then 10 years.
    cache_.ClearIllustrativeValuesList();
    cache_.ClearIllustrativeValuesList();  // an empty list is left alone
    EXPECT_EQ(cache_.MainIllustrativeValuesList().ClientDataSet().RecordCount(), 0);
    for (int d = 1; d <= 12; ++d) Illustrate("WDLS", man, "99", d, 100);
    EXPECT_EQ(TProjectionsEngineDSN::ShortestProjectionDuration(cache_.MainIllustrativeValuesList(), quote_), 0);
    Run();
    EXPECT_EQ(table_->RecordCount(), 10);
}

// A quote of savings and fees only has RiskBase 0: the factor is 1, never a division by 0.
TEST_F(ProjectionsTest, ARiskBaseOfNothingLeavesTheRiskRowsUndiscounted) {
    EXPECT_EQ(TProjectionsEngineDSN::AfterDiscountFactor(TCurrency(), TCurrency::FromUnits(5)),
              TCurrency::FromUnits(1));
    EXPECT_EQ(TProjectionsEngineDSN::AfterDiscountFactor(TCurrency::FromUnits(375), TCurrency::FromUnits(35)).ToText(),
              "0.9067");
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string fund = b.AddBenefit(man, "IMVS", "TR", 0, 2, 100);
    quote_.SetBenefitTotalPremium(100);
    quote_.SetTotalMonthlyPremium(125);
    quote_.SetPolicyFee(20);
    quote_.SetValueAdds(5);
    quote_.SetTotalGuaranteedDiscount(10);
    Illustrate("IMVS", man, fund, 2, 50);
    Run();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 25.0000 15.0000 100.0000 125.0000 115.0000",
                                                "2 75.0000 75.0000 100.0000 175.0000 175.0000"}));
}

TEST_F(ProjectionsTest, FloatingAmountsRoundToTheEvenTenThousandthOnATie) {
    EXPECT_EQ(TProjectionsEngineDSN::ToCurrency(0.03125).ToText(), "0.0312");
    EXPECT_EQ(TProjectionsEngineDSN::ToCurrency(0.09375).ToText(), "0.0938");
    EXPECT_EQ(TProjectionsEngineDSN::ToCurrency(110.24998426).ToText(), "110.2500");
}

// The adviser's quote projected over its illustrative values: every year holds the
// funeral cover's child member at its premium of today, 7.98 (Namibia 8.88), beside the
// illustrated premiums of the year and the quote's fees of 25.00 (28.00); year 1 is the
// quote's total, 524.21 (603.90), which holds the child too.
TEST_F(ProjectionsTest, EveryYearHoldsTheFuneralsChildMemberAtItsPremiumOfToday) {
    const struct {
        const char* name;
        std::uint8_t country;
        double child, fees, total;
    } cases[] = {
        {"South Africa", 0, 7.98, 25, 524.21},
        {"Namibia", 1, 8.88, 28, 603.90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildAdviserQuote(c.country);
        cache_.ClearIllustrativeValuesList();
        proposal::BuildProjections(quote_, cache_.MainIllustrativeValuesList(), *table_);
        std::map<int, double> illustrated;
        TMemTable& list = cache_.MainIllustrativeValuesList().ClientDataSet();
        for (list.First(); !list.Eof(); list.Next())
            illustrated[list.FieldByName("MDURATION").AsInteger()] += list.FieldByName("MPREMIUM").AsFloat();
        TMemTable& t = *table_;
        ASSERT_GE(t.RecordCount(), 10);
        for (t.First(); !t.Eof(); t.Next()) {
            const int year = t.FieldByName("Year").AsInteger();
            const double before = t.FieldByName("RiskPBefore").AsFloat();
            if (year == 1) EXPECT_NEAR(before, c.total, 0.00005);
            else EXPECT_NEAR(before, illustrated[year] + c.child + c.fees, 0.0002) << "year " << year;
        }
    }
}

}  // namespace
}  // namespace vx
