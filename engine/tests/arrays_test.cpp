// The engine arrays loaded from a quote: the current benefit with its riders, and the lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/arrays.h"
#include "engine/pmvalues.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

using testing::TProductRow;

// Checks how the engine arrays are filled from a quote, against figures worked out by hand. Each
// test starts from a small product model and a quote of two lives, changes the current rows
// through the quote's setters, then loads an array and compares its elements. Slot 0 of both
// arrays stays an empty element; in the benefit array the main benefit is at 1 and rider r at r +
// 1. Setters act on the row selected last, so the order of selecting and setting matters
// throughout.
class EngineArraysTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    // Takes its directory from env_, so it must stay declared after it: members are initialised in
    // declaration order.
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm")};
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        // Kept product values are dropped before and after each test, so that no test prices with
        // the rows of another one's product model.
        ForgetKeptProductValues();
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}, {"rdtpkgcde", TValue(0)}});
        // table code, benefit level, loading factor, maximum sum assured
        Product("WDLS", "M", 1.1, 5000000);
        Product("WDIB", "M", 1.0, 5000000);
        Product("DALF", "S", 2.0, 300000);
        Product("BALD", "M", 1.0, 1000000);
        Product("TADL", "S", 1.0, 1000000);
        Product("FADL", "S", 1.0, 1000000);
        Product("CACL", "S", 1.0, 1000000);
        Product("RFTS", "M", 1.0, 1000000);
        quote_.InitializeDAO("");
        Build(3);
    }
    void TearDown() override { ForgetKeptProductValues(); }

    // Adds a product with its own loading factor and maximum cover. The running number links the
    // three rows, so two products never share a factor or a maximum.
    void Product(const char* code, const char* level, double loadingFactor, double maxSumAssured) {
        const int seq = ++seq_;
        TProductRow(code)
            .Set("prdbnflvl", TValue(level))
            .Set("prdlodseq", TValue(seq))
            .Set("prdcovrsq", TValue(seq))
            .Insert(pm_);
        pm_.Insert("fpdlodfcpf", {{"lofseqnce", TValue(seq)}, {"loflodfac", TValue(loadingFactor)}});
        pm_.Insert("fpdcoverpf", {{"cvrseqnce", TValue(seq)},
                                  {"cvrrtedte", TValue("2021-09-01")},
                                  {"cvrmaxcov", TValue(maxSumAssured)}});
    }
    // Two lives with one benefit each and the given number of riders per benefit; life 1's
    // benefit is current, a "WDLS" of 400000 over 20 years.
    void Build(int riders) {
        // A test may call Build again after SetUp has done so. The quote is initialised anew each
        // time, so that a second Build(0) does not meet the three riders of the first.
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {2, 1, riders, false});
        // Has to come before the setters below, which write to the current benefit.
        Select("1", "1");
        quote_.SetBenefitDescription("WDLS");
        quote_.SetBenefitTermType("TR");
        quote_.SetBenefitFundingOption("STLV");
        quote_.SetPackageCode(0);
        quote_.SetBenefitTerm(20);
        quote_.SetBenefitInsuredAmount(400000);
        quote_.SetInceptionDate(EncodeDate(2022, 3, 1));
    }
    // A failed ASSERT_TRUE leaves only this helper and not the calling test. Without a rider
    // argument no rider is selected here.
    void Select(const char* life, const char* benefit, const char* rider = nullptr) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
        if (rider) ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
    }
    // Fills a rider row that Build has already created, so the number must not exceed the riders
    // asked for there. The rider stays current afterwards, and tests use that to set further
    // fields on it.
    void Rider(const char* rider, const char* code, double amount, const char* termType = "DT") {
        ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
        quote_.SetRiderBenefitDescription(code);
        quote_.SetRiderInsuredAmount(amount);
        quote_.SetRiderTermType(termType);
    }
    // The current life, benefit and rider as one text, to show that a load puts the quote back
    // where it was.
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }

    int seq_ = 0;
};

TEST_F(EngineArraysTest, BenefitWithoutRidersGivesTheMainElementOnly) {
    Build(0);
    TBenefitArray benefits(7);  // whatever was there goes
    benefits[1].SumAssured = 1;
    LoadBenefitArray(benefits, quote_);
    // The empty slot 0 and the main benefit; nothing is left of the seven elements passed in.
    ASSERT_EQ(benefits.size(), 2u);
    EXPECT_EQ(benefits[0].TableCode, "");
    EXPECT_EQ(benefits[1].TableCode, "WDLS");
    EXPECT_EQ(benefits[1].BnfLevel, 1);
    EXPECT_DOUBLE_EQ(benefits[1].SumAssured, 400000);
}

TEST_F(EngineArraysTest, RidersFollowTheMainElementInTableOrder) {
    Rider("1", "BALD", 250000);
    // Still rider 1, which the call above left current.
    quote_.SetRiderTerm(15);
    Rider("2", "DALF", 0);
    quote_.SetRiderSubLifeAssuredSeqNo("2");
    Rider("3", "TADL", 99999);
    // A row in the middle is chosen on purpose: a load that stopped on the first or the last rider
    // would show up in Places().
    Select("1", "1", "2");
    TBenefitArray b;
    LoadBenefitArray(b, quote_);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(Places(), "1/1/2");  // the rider table is back on its row
    EXPECT_EQ(b[0].TableCode, "");
    const std::vector<std::string> codes{"WDLS", "BALD", "DALF", "TADL"};
    for (std::size_t i = 1; i < b.size(); ++i) EXPECT_EQ(b[i].TableCode, codes[i - 1]) << i;
    // The product model's level "S" prices a rider on its own (level 2), any other level 3.
    EXPECT_EQ(b[2].BnfLevel, 3);
    EXPECT_EQ(b[3].BnfLevel, 2);
    EXPECT_EQ(b[4].BnfLevel, 2);
    // The index is the rider's number in the quote, one less than its place in the array.
    EXPECT_EQ(b[2].BenefitIndex, 1);
    EXPECT_EQ(b[4].BenefitIndex, 3);
    EXPECT_EQ(b[2].CoverTerm, 15);
    // Lives: the main element's two, a rider's second life, else the rider row's own life.
    EXPECT_EQ(b[1].IDLife1, 1);
    EXPECT_EQ(b[1].IDLife2, 2);
    EXPECT_EQ(b[2].IDLife1, 1);
    EXPECT_EQ(b[3].IDLife1, 2);
    EXPECT_EQ(b[3].IDLife2, 0);
    EXPECT_EQ(b[3].FundingOption, "STLV");
    // The rate date is the quote's inception date as set in Build.
    EXPECT_EQ(b[3].RateDate, EncodeDate(2022, 3, 1));
    // Sums assured: the rider's own; min(entered 400000, DALF maximum 300000); the paired
    // longevity rider takes the amount of the rider it is linked to (BALD), not its own.
    EXPECT_DOUBLE_EQ(b[2].SumAssured, 250000);
    EXPECT_DOUBLE_EQ(b[3].SumAssured, 300000);
    EXPECT_DOUBLE_EQ(b[4].SumAssured, 250000);
}

// Each case describes one main benefit and three riders. A rider entered with 0 takes the entered
// main amount up to its own product's maximum, while an amount such as 1234 is kept. The paired
// codes TADL, FADL and CACL ignore their own amount.
TEST_F(EngineArraysTest, RiderSumAssuredRules) {
    struct Case {
        const char* name;
        const char* mainCode;
        int paymentTerm;
        double entered;
        std::vector<const char*> codes;
        std::vector<double> amounts;
        std::vector<const char*> types;
        // Expected sum assured of the main element. It differs from the entered amount when an
        // income benefit has a payment term: 200000 over 5 years gives 1000000. CACL follows that
        // total, whereas a DALF entered with 0 takes the 200000.
        double main;
        std::vector<double> expected;
    };
    const std::vector<Case> cases{
        {"capped by the product maximum", "WDLS", 0, 400000, {"BALD", "TADL", "DALF"}, {250000, 99999, 0},
         {"DT", "DT", "DT"}, 400000, {250000, 250000, 300000}},
        {"entered amount below the maximum", "WDLS", 0, 200000, {"BALD", "TADL", "DALF"}, {250000, 99999, 0},
         {"DT", "DT", "DT"}, 200000, {250000, 250000, 200000}},
        {"linked rider missing: the pair takes 0", "WDLS", 0, 200000, {"DALF", "TADL", "DALF"}, {0, 99999, 1234},
         {"DT", "DT", "DT"}, 200000, {200000, 0, 1234}},
        {"linked rider after the pair", "WDLS", 0, 200000, {"TADL", "FADL", "BALD"}, {1, 2, 250000},
         {"DT", "DT", "DT"}, 200000, {250000, 200000, 250000}},
        {"waiver types keep 0", "WDLS", 0, 200000, {"DALF", "DALF", "DALF"}, {0, 0, 0}, {"WD", "WR", "GB"}, 200000,
         {0, 0, 0}},
        {"income benefit paid over 5 years", "WDIB", 5, 200000, {"CACL", "DALF", "DALF"}, {5, 0, 7},
         {"DT", "DT", "DW"}, 1000000, {1000000, 200000, 7}},
        {"income benefit without a payment term", "WDIB", 0, 200000, {"CACL", "DALF", "BALD"}, {5, 0, 0},
         {"DT", "DT", "DT"}, 200000, {200000, 200000, 200000}},
    };
    // All cases run on the same quote, so each one has to set the code, amount and term type of
    // all three riders; a shorter case would inherit riders from the case before it.
    for (const Case& c : cases) {
        Select("1", "1");
        quote_.SetBenefitDescription(c.mainCode);
        quote_.SetBenefitPaymentTerm(static_cast<std::int16_t>(c.paymentTerm));
        quote_.SetBenefitInsuredAmount(c.entered);
        // The text made by to_string lives until the end of the full call, so passing its c_str()
        // is valid here.
        for (std::size_t r = 0; r < c.codes.size(); ++r)
            Rider(std::to_string(r + 1).c_str(), c.codes[r], c.amounts[r], c.types[r]);
        TBenefitArray b;
        LoadBenefitArray(b, quote_);
        ASSERT_EQ(b.size(), c.codes.size() + 2) << c.name;
        EXPECT_DOUBLE_EQ(b[1].SumAssured, c.main) << c.name;
        // Riders start at element 2, after the empty slot and the main benefit.
        for (std::size_t r = 0; r < c.codes.size(); ++r)
            EXPECT_DOUBLE_EQ(b[r + 2].SumAssured, c.expected[r]) << c.name << " rider " << r + 1;
    }
}

TEST_F(EngineArraysTest, LoadingsUseEachElementsOwnLoadingFactor) {
    // WDLS factor 1.1: 2.5 x 1.1 x 12 / 10000 = 0.0033, 1.25 -> 0.00165, 3.34 -> 0.0044088 ~ 0.00441.
    quote_.SetBenefitOccupationLoading(2.5);
    quote_.SetBenefitAvocationLoading(1.25);
    quote_.SetBenefitMedicalLoading(3.34);
    quote_.SetBenefitAvocationLoadingPercentage(12.5);
    quote_.SetBenefitOccupationLoadingPercentage(25);
    quote_.SetBenefitMedicalLoadingPercentage(50);
    // The Sub setters feed a second set, FixedLoadings2 and PercentageLoadings2, which must not
    // mix with the first: 10 % and 5 % give 0.15 there, beside the 0.875 from 12.5, 25 and 50.
    quote_.SetBenefitSubOccupationLoading(10);
    quote_.SetBenefitSubAvocationLoadingPercentage(10);
    quote_.SetBenefitSubMedicalLoadingPercentage(5);
    // The DALF rider has factor 2.0: 1 -> 0.0024, 0.5 -> 0.0012, 0.25 -> 0.0006.
    Rider("1", "DALF", 0);
    quote_.SetRiderOccupationLoading(1);
    quote_.SetRiderAvocationLoading(0.5);
    quote_.SetRiderMedicalLoading(0.25);
    quote_.SetRiderOccupationLoadingPercentage(20);
    quote_.SetRiderAvocationLoadingPercentage(10);
    quote_.SetRiderMedicalLoadingPercentage(5);
    Rider("2", "BALD", 0);
    quote_.SetRiderMedicalLoading(5);  // factor 1.0: 5 x 12 / 10000 = 0.006
    TBenefitArray b;
    LoadBenefitArray(b, quote_);
    // The sum of the three rounded parts, 0.0033 + 0.00165 + 0.00441.
    EXPECT_NEAR(b[1].FixedLoadings, 0.00936, 1e-12);
    EXPECT_NEAR(b[1].PercentageLoadings, 0.875, 1e-12);
    EXPECT_NEAR(b[1].FixedLoadings2, 0.0132, 1e-12);  // 10 x 1.1 x 12 / 10000
    EXPECT_NEAR(b[1].PercentageLoadings2, 0.15, 1e-12);
    EXPECT_NEAR(b[2].FixedLoadings, 0.0042, 1e-12);
    EXPECT_NEAR(b[2].PercentageLoadings, 0.35, 1e-12);
    EXPECT_NEAR(b[3].FixedLoadings, 0.006, 1e-12);
    // Rider 2 was given no percentages, so this also shows that rider 1's 0.35 does not carry
    // over.
    EXPECT_NEAR(b[3].PercentageLoadings, 0, 1e-12);
}

TEST_F(EngineArraysTest, LoadingHelpersAgainstHandFigures) {
    struct Fixed {
        double occupation, avocation, medical;
        const char* code;
        double expected;
    };
    const std::vector<Fixed> fixed{
        {2.5, 1.25, 3.34, "WDLS", 0.00936},
        {1, 0.5, 0.25, "DALF", 0.0042},
        // Each amount is rounded before the sum: 3 x round5(0.000048) = 0.00015, not 0.00014.
        {0.02, 0.02, 0.02, "DALF", 0.00015},
        {0, 0, 0, "DALF", 0},
    };
    for (const Fixed& f : fixed)
        EXPECT_NEAR(CalcFixedLoading(f.occupation, f.avocation, f.medical, f.code, "STLV", 0), f.expected, 1e-12)
            << f.code << " " << f.occupation;
    struct Percentage {
        // Avocation comes first here and occupation second, the reverse of the fixed loadings
        // above; the order follows the parameters of each helper.
        double avocation, occupation, medical, expected;
    };
    // Percentages are added first and rounded to 5 decimals afterwards: 3 x 0.0004 % is 0.000012
    // and gives 0.00001, where rounding each part first would give 0. A negative percentage passes
    // through as a reduction.
    const std::vector<Percentage> percentages{
        {12.5, 25, 50, 0.875}, {0, 0, 100, 1}, {0.0004, 0.0004, 0.0004, 0.00001}, {0.333, 0.333, 0.333, 0.00999},
        {-10, 0, 0, -0.1},
    };
    for (const Percentage& p : percentages)
        EXPECT_NEAR(CalcPercentageLoading(p.avocation, p.occupation, p.medical), p.expected, 1e-12) << p.avocation;
    EXPECT_EQ(GetBenefitLevel("DALF"), "S");
    EXPECT_EQ(GetBenefitLevel("WDLS"), "M");
}

// The same array is loaded again after each change to the quote, so every block also relies on the
// previous contents being replaced.
TEST_F(EngineArraysTest, MainElementRulesThroughTheProductModel) {
    quote_.SetBenefitTermType("FE");
    quote_.SetBenefitGuaranteeOption("LONG");
    TBenefitArray b;
    LoadBenefitArray(b, quote_);
    EXPECT_EQ(b[1].IDLife2, -1);  // a funeral type has no second life
    EXPECT_EQ(b[1].GuaranteedOption, "S");
    EXPECT_EQ(b[1].PricingTerm, 0);
    EXPECT_EQ(b[2].GuaranteedOption, "S");  // riders take the main element's

    // The guarantee option is still "LONG", but with this term type it becomes "L" instead of "S",
    // and the pricing term is 21 for a benefit term of 20.
    quote_.SetBenefitTermType("EP");
    // This one setting on the main benefit marks both the main element and its rider as
    // interactive.
    quote_.SetBenefitUnderwritingOption("A");
    LoadBenefitArray(b, quote_);
    EXPECT_EQ(b[1].PricingTerm, 21);
    EXPECT_EQ(b[1].GuaranteedOption, "L");
    EXPECT_TRUE(b[1].IsCorvaneInteractive);
    EXPECT_TRUE(b[2].IsCorvaneInteractive);

    quote_.SetBenefitDescription("RFTS");
    quote_.SetBenefitMoneySource("COMRSP2");
    LoadBenefitArray(b, quote_);
    EXPECT_EQ(b[1].ComVolIndicator, "C");
    EXPECT_EQ(b[1].MoneySource, "COMRSP2");
    // Only the money source changes between the two loads, so it alone turns the indicator from
    // "C" to "V".
    quote_.SetBenefitMoneySource("COMRSP1");
    LoadBenefitArray(b, quote_);
    EXPECT_EQ(b[1].ComVolIndicator, "V");
}

TEST_F(EngineArraysTest, LivesInLifeRoleOrderWithTheCurrentRowsKept) {
    Select("1", "1");
    quote_.SetLifeAssuredAgeNextBirthday(35);
    quote_.SetLifeAssuredUsedTobacco("Yes");
    quote_.SetLifeAssuredHeight(1.8);
    quote_.SetLifeAssuredWeight(81);
    quote_.SetLifeAssuredIncome(20000);
    quote_.SetLifeAssuredEducation(2);
    // Moves on to the second life before its values are set. Benefits are numbered across the
    // lives, so the only benefit of life 2 is number 2. The load below starts from this row and
    // must still put life 1 first.
    Select("2", "2", "2");
    quote_.SetLifeAssuredAgeNextBirthday(52);
    quote_.SetLifeAssuredUsedTobacco("No");
    // A height of 0 would be a division by zero in the BMI; the expected result is 0.
    quote_.SetLifeAssuredHeight(0);
    quote_.SetLifeAssuredWeight(90);
    quote_.SetLifeAssuredIncome(30000);
    quote_.SetLifeAssuredEducation(2);
    // Income index coefficients of education level 2: the index is 100 x income / 100000.
    pm_.Insert("fpdeducpf", {{"eduseqnce", TValue(2)}});
    // With these coefficients an income of 20000 gives 100 x 20000 / 100000 = 20, and 30000 gives
    // 30. Different incomes are needed to show that each life is rated on its own row.
    pm_.Insert("fpdincadpf", {{"inceducat", TValue(2)}, {"incfactrc", TValue(100.0)}, {"incmaxinc", TValue(100000.0)}});

    TLifeAssuredArray lives(9);
    LoadLifeAssuredArray(lives, quote_);
    EXPECT_EQ(Places(), "2/2/2");
    ASSERT_EQ(lives.size(), 3u);
    EXPECT_EQ(lives[0].ID, 0);
    EXPECT_EQ(lives[1].ID, 1);
    EXPECT_EQ(lives[2].ID, 2);
    EXPECT_EQ(lives[1].ANB, 35);
    EXPECT_EQ(lives[2].ANB, 52);
    EXPECT_EQ(lives[1].SmokerStatus, "S");
    EXPECT_EQ(lives[2].SmokerStatus, "N");
    // Neither gender is set in this test or in Build; both come from the quote fixture.
    EXPECT_EQ(lives[1].Gender, "M");
    EXPECT_EQ(lives[2].Gender, "F");
    EXPECT_NEAR(lives[1].BMI, 25, 1e-9);  // 81 / 1.8^2
    EXPECT_DOUBLE_EQ(lives[2].BMI, 0);    // no height
    EXPECT_DOUBLE_EQ(lives[1].IncomeIndex, 20);  // each life's own income
    EXPECT_DOUBLE_EQ(lives[2].IncomeIndex, 30);
    EXPECT_DOUBLE_EQ(lives[2].Income, 30000);
    EXPECT_FALSE(lives[1].IsInteractiveDiscount);
    EXPECT_DOUBLE_EQ(lives[1].DRFdeath, 0);
}

}  // namespace
}  // namespace vx::engine
