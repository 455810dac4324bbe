// The illustration of a quote: which benefits are illustrated, what reaches their
// repricing and projection, the rows and figures written back, and the booster table,
// over a projection a test scripts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/illustrativevalues.h"
#include "engine/pmvalues.h"
#include "engine/riy.h"
#include "engine/tests/illustrationtables.h"
#include "foundation/dbcache.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

// The illustration table with a one-line digest, so a test can check which rows were written, and
// in which order, in one comparison.
struct TMList : vx::testing::TIllustrationTable {
    // "code:year" of every row, joined.
    std::string Rows() {
        // Walking to the end leaves no current row; a test has to call First or SetRecNo before it
        // reads a field afterwards.
        std::string s;
        for (t.First(); !t.Eof(); t.Next())
            s += (s.empty() ? "" : ",") + t.FieldByName("MTABLECODE").AsString() + ":" +
                 t.FieldByName("MYEAR").AsString();
        return s;
    }
};

using TBoosters = vx::testing::TBoosterTable;

// What the scripted projection saw of one benefit.
struct TSeen {
    // Benefits is a copy taken on entry, before the scripted projection writes its results into
    // the array. Years is the size of the year vector, which is one more than the years projected
    // because slot 0 is unused.
    std::string Request;
    double PercOfMaxCom = 0, ComUf = 0;
    TBenefitArray Benefits;
    std::size_t Years = 0;
};

// Runs the engine on a real quote and sample product line, but replaces the outside steps
// (pricing, projection, booster qualification, offer date) with the functions in steps_. A test
// builds the quote, scripts project_ and qualifying_ where the defaults do not suit, calls Run,
// then checks the rows, the figures stored on the quote and what seen_ recorded.
class IllustrativeValuesTest : public ::testing::Test {
protected:
    // Declared before pm_, whose initialiser asks it for a directory.
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    TIllustrationSteps steps_;
    std::vector<TSeen> seen_;
    // The projection of a benefit set by its main table code; the default fills each
    // year with figures made of the year number.
    std::map<std::string, std::function<void(TBenefitArray&, std::vector<TIllustrativeValues>&, double&)>> project_;
    // Table codes that the scripted qualification accepts; it ignores its other arguments. Left
    // empty, nothing qualifies.
    std::set<std::string> qualifying_;

    // The caches are cleared here as well as in TearDown, so neither an earlier test nor a later
    // one shares product values with this one.
    void SetUp() override {
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
        steps_.Price = [](const TPremiumRequest& rq, double& total, TBenefitArray& b, const TLifeAssuredArray&) {
            // These checks sit in the pricing step, so they hold for each repricing in each test
            // that uses Run.
            EXPECT_EQ(rq.Request, "BNFPRMS");
            EXPECT_FALSE(rq.CPIIndicator);
            EXPECT_TRUE(rq.NBRateIndicator);
            EXPECT_TRUE(rq.PremiumUnchangedIndicator);
            EXPECT_FALSE(rq.DoLoading);
            // Splits the total evenly over the benefit and its riders, which start at slot 1: 500
            // over a benefit and one rider gives 250 each. Without riders the benefit keeps the
            // whole total.
            for (std::size_t i = 1; i < b.size(); ++i) b[i].TotBnfPrm = total / static_cast<double>(b.size() - 1);
        };
        steps_.Project = [this](TKDesignerQuoteDataEntity&, std::string_view request, double percOfMaxCom,
                                double comUf, TBenefitArray& b, const TLifeAssuredArray&,
                                std::vector<TIllustrativeValues>& years, double& rop) {
            // Recorded before a script is looked up, so the input is kept even when the script
            // changes the array or throws.
            seen_.push_back({std::string(request), percOfMaxCom, comUf, b, years.size()});
            auto it = project_.find(b[1].TableCode);
            // A script replaces the default completely; years it does not fill stay as the engine
            // passed them.
            if (it != project_.end()) return it->second(b, years, rop);
            for (std::size_t y = 1; y < years.size(); ++y) {
                TIllustrativeValues& v = years[y];
                // Year 1 becomes 2023 with age 41 and premium 10, year 2 becomes 2024 with age 42
                // and premium 20. The years in the expected Rows strings come from here.
                v.TableCode = b[1].TableCode, v.Year = std::to_string(2022 + y), v.Duration = static_cast<int>(y);
                v.Age = 40 + static_cast<int>(y), v.SumAssured = b[1].SumAssured, v.Premium = 10.0 * y;
            }
        };
        steps_.QualifiesForBooster = [this](std::string_view code, std::string_view, std::string_view,
                                            std::int32_t, double) { return qualifying_.count(std::string(code)) > 0; };
        steps_.SpecialOfferExpiryDate = [] { return TDateTime(0); };
        quote_.InitializeDAO("");
    }
    void TearDown() override {
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
    }

    // Benefit numbers run on from one life to the next: with two lives of one benefit each, the
    // second life holds benefit 2.
    void Build(int lives, int benefits, int riders) {
        testing::BuildQuoteFixture(quote_, {lives, benefits, riders, false});
        quote_.SetInceptionDate(EncodeDate(2022, 3, 1));
        quote_.SetPackageCode(0);
        quote_.SetLmrQuoteFrequency("M");
    }
    void Benefit(const char* life, const char* seq, const char* code, const char* type, int term,
                 double amount = 100000, const char* fundingOption = "STLV") {
        // The benefit stays current after the call, so Rider and any setter called next on the
        // quote apply to it. A failed selection returns from this helper only, and the test itself
        // continues.
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, seq));
        quote_.SetBenefitDescription(code);
        quote_.SetBenefitTermType(type);
        quote_.SetBenefitTerm(static_cast<std::int16_t>(term));
        quote_.SetBenefitInsuredAmount(amount);
        quote_.SetBenefitFundingOption(fundingOption);
    }
    void Rider(const char* rider, const char* code, const char* type, int term, double amount = 1000) {
        // Looks for the rider under the current benefit, so the benefit has to be selected first.
        ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
        quote_.SetRiderBenefitDescription(code);
        quote_.SetRiderTermType(type);
        quote_.SetRiderTerm(static_cast<std::int16_t>(term));
        quote_.SetRiderInsuredAmount(amount);
    }
    // The engine takes the column number by reference; returning it lets a test see whether it was
    // changed. The default -5 is a value no booster table would give, so getting it back means the
    // engine left it alone.
    std::int32_t Run(TMList& ill, TBoosters& boost, bool longQuote, std::int32_t colNumber = -5) {
        TPMValuesDSNImpl engine;
        engine.CalcIllustrativeValues(quote_, ill.table, boost.table, longQuote, colNumber, &steps_);
        return colNumber;
    }
    // The current life, benefit and rider as one string such as 1/1/1, to check that a run puts
    // the selection back.
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
};

TEST_F(IllustrativeValuesTest, ShortQuoteIllustratesOnlySteppedAndFutureCoverBenefits) {
    Build(1, 4, 1);
    // Neither stepped nor future cover, so it must be left out. Its term of 3 would add a 2025
    // row, which makes it easy to tell from the others if it did appear.
    Benefit("1", "1", "WDLS", "TR", 3);
    Benefit("1", "2", "WDLS", "TR", 2, 100000, "SPLV");  // stepped
    Benefit("1", "3", "FMMT", "TR", 2);                  // future cover
    Benefit("1", "4", "WDLS", "TR", 2);
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "4"));
    Rider("1", "FSMC", "DT", 2);  // a future-cover disability rider
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    TMList ill;
    TBoosters boost;
    // WDLS is accepted here, so the empty booster table expected below is not merely the result of
    // an empty qualifying set.
    qualifying_ = {"WDLS"};
    EXPECT_EQ(Run(ill, boost, false), -5);
    // The last two rows belong to benefit 4, a plain cover that is illustrated only because of its
    // future-cover rider.
    EXPECT_EQ(ill.Rows(), "WDLS:2023,WDLS:2024,FMMT:2023,FMMT:2024,WDLS:2023,WDLS:2024");
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(boost.t.RecordCount(), 0);
    EXPECT_EQ(Places(), "1/1/1");
}

TEST_F(IllustrativeValuesTest, RepricingStartsFromTheStoredDecrementRows) {
    Build(1, 1, 2);
    Benefit("1", "1", "WDLT", "TR", 3);
    quote_.SetBenefitCommissionMaximum(82.5);  // whole numbers, halves to even
    quote_.SetBenefitCommissionUpfront(33.5);
    Rider("1", "DALF", "DT", 3);
    Rider("2", "DALF", "DT", 3);
    const std::string code = quote_.Code();
    // Stored in the order 2, 0, 1 on purpose: the engine has to arrange the rates by QXNr and not
    // by the order of the rows.
    for (auto [nr, v, v2, inactive] : std::vector<std::tuple<int, double, double, double>>{
             {2, 0.003, 0.03, 0.0003}, {0, 0.001, 0.01, 0.0001}, {1, 0.002, 0.02, 0.0002}})
        testing::AppendQuoteRow(quote_, TQuoteTable::BenefitQXValues,
                                {{"quote_code", code}, {"life_assured_seq_no", "1"}, {"benefit_seq_no", "1"},
                                 {"QXNr", static_cast<long long>(nr)}, {"QXValue", v}, {"QXValue2", v2},
                                 {"QXInactive", inactive}});
    // The rows of rider 2 come first and are reversed, so the rates must be matched to their rider
    // as well as sorted.
    for (auto [rider, nr, v] : std::vector<std::tuple<const char*, int, double>>{
             {"2", 1, 0.25}, {"2", 0, 0.125}, {"1", 0, 0.5}})
        testing::AppendQuoteRow(quote_, TQuoteTable::RiderQXValues,
                                {{"quote_code", code}, {"life_assured_seq_no", "1"}, {"benefit_seq_no", "1"},
                                 {"rider_seq_no", rider}, {"QXNr", static_cast<long long>(nr)}, {"QXValue", v}});
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    TMList ill;
    TBoosters boost;
    Run(ill, boost, true);
    ASSERT_EQ(seen_.size(), 1u);
    const TSeen& s = seen_[0];
    EXPECT_EQ(s.Request, "NBFDPRJBUP");
    // 82.5 goes down to 82 and 33.5 goes up to 34, both to the even neighbour. Checking the two
    // together rules out plain half-up rounding, which would give 83, and cutting off, which would
    // give 33.
    EXPECT_EQ(s.PercOfMaxCom, 82);
    EXPECT_EQ(s.ComUf, 34);
    EXPECT_EQ(s.Years, 4u);  // cover term + 1
    // The unused slot 0, the benefit and its two riders.
    ASSERT_EQ(s.Benefits.size(), 4u);
    EXPECT_EQ(s.Benefits[1].DecrementRates.QxLoad, (DArray{0.001, 0.002, 0.003}));
    EXPECT_EQ(s.Benefits[1].DecrementRates.QxInActive, (DArray{0.0001, 0.0002, 0.0003}));
    EXPECT_EQ(s.Benefits[1].DecrementRates.QyLoad, (DArray{0.01, 0.02, 0.03}));  // second life of WDLT
    // The rate arrays are as long as the stored rows, not the rider's term of 3: one rate for
    // rider 1, two for rider 2.
    EXPECT_EQ(s.Benefits[2].DecrementRates.QxLoad, (DArray{0.5}));
    EXPECT_EQ(s.Benefits[3].DecrementRates.QxLoad, (DArray{0.125, 0.25}));
}

// The counterpart of the WDLT case above: QXValue2 is filled in for WDLS too, yet it must not
// reach the projection.
TEST_F(IllustrativeValuesTest, OnlySecondLifeBenefitsTakeTheSecondColumn) {
    Build(1, 1, 0);
    Benefit("1", "1", "WDLS", "TR", 2);
    testing::AppendQuoteRow(quote_, TQuoteTable::BenefitQXValues,
                            {{"quote_code", quote_.Code()}, {"life_assured_seq_no", "1"}, {"benefit_seq_no", "1"},
                             {"QXNr", 0LL}, {"QXValue", 0.004}, {"QXValue2", 0.04}, {"QXInactive", 0.0004}});
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    TMList ill;
    TBoosters boost;
    Run(ill, boost, true);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].Benefits[1].DecrementRates.QxLoad, (DArray{0.004}));
    EXPECT_TRUE(seen_[0].Benefits[1].DecrementRates.QyLoad.empty());
}

TEST_F(IllustrativeValuesTest, ProjectionFiguresAreWrittenBack) {
    Build(1, 2, 2);
    Benefit("1", "1", "EDPR", "EP", 2);
    Rider("1", "ROPW", "OW", 2);   // return of premium
    Rider("2", "DALF", "DT", 2);
    Benefit("1", "2", "WDLS", "TR", 2);
    Rider("1", "ROPW", "OW", 2);
    // Both scripts hand back a return of premium, so where it ends up depends on the codes alone:
    // 1234.5 is kept by EDPR and its ROPW rider, while 99 is kept only by the ROPW rider of WDLS.
    project_["EDPR"] = [](TBenefitArray& b, std::vector<TIllustrativeValues>& years, double& rop) {
        b[1].ExitTerm = 42.7, b[1].ReductionInYield = 0.021, b[1].NettInvestmentReturn = 0.079;
        rop = 1234.5;
        for (std::size_t y = 1; y < years.size(); ++y)
            years[y].TableCode = "EDPR", years[y].Year = std::to_string(y), years[y].Duration = static_cast<int>(y),
            years[y].ClaimAmount = 500.0 * y;
    };
    project_["WDLS"] = [](TBenefitArray& b, std::vector<TIllustrativeValues>& years, double& rop) {
        b[1].ExitTerm = 7;
        rop = 99;
        for (std::size_t y = 1; y < years.size(); ++y)
            years[y].TableCode = "WDLS", years[y].Year = std::to_string(y), years[y].Duration = static_cast<int>(y);
    };
    // Benefit 2 is still current here. It gets stale booster figures so that the checks below
    // prove the run resets them for a benefit that is not boosted.
    quote_.SetBenefitIsBoostedRA(true);
    quote_.SetBenefitReductionInYieldBooster(0.5);
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    TMList ill;
    TBoosters boost;
    Run(ill, boost, true);
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    EXPECT_DOUBLE_EQ(quote_.BenefitExitFeeTerm(), 42.7);
    EXPECT_DOUBLE_EQ(quote_.BenefitReductionInYield(), 0.021);
    EXPECT_DOUBLE_EQ(quote_.BenefitNettInvestmentReturn(), 0.079);
    EXPECT_DOUBLE_EQ(quote_.BenefitReturnOfPremium(), 1234.5);  // an education benefit keeps it
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    EXPECT_DOUBLE_EQ(quote_.RiderReturnOfPremium(), 1234.5);
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    EXPECT_DOUBLE_EQ(quote_.RiderReturnOfPremium(), 0);
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "2"));
    EXPECT_DOUBLE_EQ(quote_.BenefitExitFeeTerm(), 7);
    EXPECT_DOUBLE_EQ(quote_.BenefitReturnOfPremium(), 0);  // any other benefit does not
    EXPECT_FALSE(quote_.BenefitIsBoostedRA());
    EXPECT_DOUBLE_EQ(quote_.BenefitReductionInYieldBooster(), 0);
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    EXPECT_DOUBLE_EQ(quote_.RiderReturnOfPremium(), 99);
    // The education benefit shows its claim as first rider cover.
    ill.t.First();
    EXPECT_EQ(ill.t.FieldByName("MTABLECODE").AsString(), "EDPR");
    // The claim of year 1, 500 x 1.
    EXPECT_DOUBLE_EQ(ill.t.FieldByName("MSUMASSUREDR1").AsFloat(), 500);
    EXPECT_EQ(ill.t.FieldByName("MBNFTSEQNO").AsString(), "1");
    EXPECT_EQ(ill.t.FieldByName("MLIFESEQNO").AsString(), "1");
}

TEST_F(IllustrativeValuesTest, GrowingCoversAreShownAsSchedules) {
    Build(1, 3, 2);
    Benefit("1", "1", "WDLS", "TR", 2);
    Rider("1", "GVDL", "GV", 3, 1000);
    Rider("2", "FSAB", "GV", 3, 1000);  // never scheduled
    Benefit("1", "2", "GTDL", "GT", 2, 10000);
    Benefit("1", "3", "WDLS", "TR", 1);
    Rider("1", "GVDL", "GV", 3, 1000);
    Rider("2", "CACL", "DT", 3, 1000);  // a longevity rider: no rider schedules
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    TMList ill;
    TBoosters boost;
    Run(ill, boost, true);
    // A rider's schedule comes before the rows of its benefit and follows the rider's own term:
    // three GVDL rows against two for WDLS. The second WDLS adds only its single year, because its
    // longevity rider suppresses the GVDL schedule.
    EXPECT_EQ(ill.Rows(), "GVDL:1,GVDL:2,GVDL:3,WDLS:2023,WDLS:2024,GTDL:1,GTDL:2,WDLS:2023");
    ill.t.SetRecNo(3);
    // Growth of 7.5% a year over three years gives f = 1 + 1.075 + 1.155625 = 3.230625. 1000 / f =
    // 309.54, then 332.76, then 357.72. Each year is rounded before the next is taken from it;
    // rounding only at the end would give 357.71.
    EXPECT_DOUBLE_EQ(ill.t.FieldByName("MSUMASSURED").AsFloat(), 357.72);
    // f = 2.075: 10000 / f = 4819.28, then 5180.73.
    ill.t.SetRecNo(7);
    // Here too the rounded 4819.28 is what grows: times 1.075 it gives 5180.73, whereas the
    // unrounded quotient would give 5180.72.
    EXPECT_DOUBLE_EQ(ill.t.FieldByName("MSUMASSURED").AsFloat(), 5180.73);
    ASSERT_EQ(seen_.size(), 2u);  // the schedule benefit is not projected
}

TEST_F(IllustrativeValuesTest, FuneralMembersAreProjectedButNotShown) {
    Build(1, 2, 0);
    Benefit("1", "1", "WDEF", "FE", 2);
    Benefit("1", "2", "TDCH", "FC", 2);
    TMList ill;
    TBoosters boost;
    Run(ill, boost, true);
    // The default projection fills two years for each benefit, so the empty table shows that its
    // rows were dropped, not that there were none.
    EXPECT_EQ(ill.Rows(), "");
    EXPECT_EQ(seen_.size(), 2u);
}

// Year y of an annuity's projection: booster premium 100 for the benefit, 40 for each
// rider; exit fee throughout.
void AnnuityYears(TBenefitArray& b, std::vector<TIllustrativeValues>& years, double premium) {
    b[1].ExitTerm = 60;
    // Overrides the even split made by the pricing step, which would leave an annuity with one
    // rider only half of its premium.
    b[1].TotBnfPrm = premium;
    for (std::size_t y = 1; y < years.size(); ++y) {
        TIllustrativeValues& v = years[y];
        v.TableCode = b[1].TableCode, v.Year = std::to_string(y), v.Duration = static_cast<int>(y);
        v.Age = 55 + static_cast<int>(y), v.ExitFeePerc = 0.02, v.HighRate = 8000.0 * y;
        // Lined up with the benefit array: a blank slot 0, the benefit in slot 1, then the riders
        // in their order.
        v.BoosterPremiums = {{"", 0}, {b[1].TableCode, 100}};
        for (std::size_t k = 2; k < b.size(); ++k) v.BoosterPremiums.push_back({b[k].TableCode, 40});
    }
}

TEST_F(IllustrativeValuesTest, AnnuityBoosterTableAndBoostedYield) {
    Build(1, 1, 1);
    Benefit("1", "1", "RFTA", "UA", 4);
    Rider("1", "CACL", "DT", 4);
    // Setting this after Rider is fine, since selecting a rider leaves its benefit current.
    quote_.SetBenefitTotalPremium(500);
    project_["RFTA"] = [](TBenefitArray& b, std::vector<TIllustrativeValues>& years, double&) {
        AnnuityYears(b, years, 500);
    };
    qualifying_ = {"RFTA", "CACL"};
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    TMList ill;
    TBoosters boost;
    const std::int32_t col = Run(ill, boost, true);
    // The annuity is projected under a different request from the one expected for WDLT above.
    EXPECT_EQ(seen_.at(0).Request, "INVNBPJBUP");
    // H = 4 (the annuity's term), N = 4. m = 3, 2, 1, 0. The longevity rider CACL links to
    // the benefit itself: 0.045 while the age is below 65 (ages 56..59).
    // Benefit: 100 x 0.045 x m x 12 = 162, 108, 54, 0: 162, 270, 324, 324.
    // Rider: 40 x 0.045 x m x 12 = 64.8, 43.2, 21.6: 64.8, 108, 129.6, 129.6.
    ASSERT_EQ(boost.t.RecordCount(), 2);
    // Each column adds one more year to a running total. Columns past the four years stay empty,
    // which Cols shows as -1.
    EXPECT_EQ(boost.Cols(1), (std::vector<double>{162, 270, 324, 324, -1, -1, -1, -1, -1}));
    EXPECT_EQ(boost.t.FieldByName("TABLECODE").AsString(), "RFTA");
    EXPECT_EQ(boost.t.FieldByName("BENEFITLEVEL").AsString(), "M");
    // The table holds whole amounts: 64.8 is shown as 65 and 129.6 as 130.
    EXPECT_EQ(boost.Cols(2), (std::vector<double>{65, 108, 130, 130, -1, -1, -1, -1, -1}));
    EXPECT_EQ(boost.t.FieldByName("TABLECODE").AsString(), "CACL");
    EXPECT_EQ(boost.t.FieldByName("BENEFITLEVEL").AsString(), "S");
    EXPECT_EQ(col, 4);
    // The rows of the annuity: every year to 10, in months.
    EXPECT_EQ(ill.Rows(), "RFTA:1,RFTA:2,RFTA:3,RFTA:4");
    ill.t.SetRecNo(2);
    // Year 2 is written as 2 x 12 months, unlike the risk benefits, whose duration stays in years.
    EXPECT_EQ(ill.t.FieldByName("MDURATION").AsInteger(), 24);
    // Booster total 324 + 129.6 = 453.6 reaches the booster yield of the candidate.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    EXPECT_TRUE(quote_.BenefitIsBoostedRA());
    // Rebuilds the candidate by hand and runs the same calculator on it, so the stored yields are
    // compared with a result from known input. The projected value is that of the final year, 8000
    // x 4 = 32000.
    TBenefit copy;
    copy.TableCode = "RFTA", copy.CoverTerm = 4, copy.TotBnfPrm = 500, copy.PremiumFrequency = "M";
    TIllustrativeValues last;
    last.HighRate = 32000;
    // The total is taken before rounding: the whole amounts in the table would add up to 454.
    TLumoraRIYCalc::CalcRecurringPremiumWithBoosterReductionInYield(copy, last, 453.6);
    // Guards the comparisons that follow, which would also pass if both sides had been left at
    // zero.
    EXPECT_NE(copy.NettInvestmentReturnBooster, 0);
    EXPECT_DOUBLE_EQ(quote_.BenefitNettInvestmentReturnBooster(), copy.NettInvestmentReturnBooster);
    EXPECT_DOUBLE_EQ(quote_.BenefitReductionInYieldBooster(), copy.ReductionInYieldBooster);
    EXPECT_EQ(Places(), "1/1/1");
}

// Code, type and term are the same for both annuities, so only the premium can decide. Both orders
// are tried, because a rule that simply took the first or the last benefit would pass one of them.
TEST_F(IllustrativeValuesTest, TheLargerPremiumOfTwoEqualAnnuitiesIsTheCandidate) {
    for (bool largerFirst : {true, false}) {
        // Starts the second pass from a fresh quote, without the booster flags and yields stored
        // by the first.
        quote_.InitializeDAO("");
        seen_.clear();
        Build(1, 2, 0);
        Benefit("1", "1", "RFTA", "UA", 3);
        quote_.SetBenefitTotalPremium(largerFirst ? 900 : 300);
        Benefit("1", "2", "RFTA", "UA", 3);
        quote_.SetBenefitTotalPremium(largerFirst ? 300 : 900);
        // Each benefit's projected value is 50 x its premium in the final year.
        project_["RFTA"] = [](TBenefitArray& b, std::vector<TIllustrativeValues>& years, double&) {
            AnnuityYears(b, years, b[1].TotBnfPrm);
            // With no riders the pricing step leaves each benefit its full total, so the premiums
            // of 900 and 300 give final values of 45000 and 15000.
            years.back().HighRate = 50 * b[1].TotBnfPrm;
        };
        qualifying_ = {"RFTA"};
        TMList ill;
        TBoosters boost;
        Run(ill, boost, true);
        const char* larger = largerFirst ? "1" : "2";
        const char* smaller = largerFirst ? "2" : "1";
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", larger));
        EXPECT_TRUE(quote_.BenefitIsBoostedRA()) << largerFirst;
        EXPECT_NE(quote_.BenefitNettInvestmentReturnBooster(), 0) << largerFirst;
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", smaller));
        EXPECT_FALSE(quote_.BenefitIsBoostedRA()) << largerFirst;
        EXPECT_EQ(quote_.BenefitNettInvestmentReturnBooster(), 0) << largerFirst;
    }
}

TEST_F(IllustrativeValuesTest, NoHorizonNoBoosterRows) {
    // No annuity and no other maturity date ahead: H = 0.
    Build(1, 1, 0);
    Benefit("1", "1", "IMVS", "SU", 5);
    project_["IMVS"] = [](TBenefitArray& b, std::vector<TIllustrativeValues>& years, double&) {
        AnnuityYears(b, years, 100);
    };
    // The benefit qualifies and its script supplies booster premiums, so the missing horizon is
    // the only thing that keeps the table empty.
    qualifying_ = {"IMVS"};
    TMList ill;
    TBoosters boost;
    // Starts from 3 instead of the usual -5 to show that the caller's own number comes back when
    // no booster row is written.
    EXPECT_EQ(Run(ill, boost, true, 3), 3);
    EXPECT_EQ(boost.t.RecordCount(), 0);
    EXPECT_EQ(ill.Rows(), "IMVS:1,IMVS:2,IMVS:3,IMVS:4,IMVS:5");
    EXPECT_FALSE(quote_.BenefitIsBoostedRA());
}

TEST_F(IllustrativeValuesTest, AFailingProjectionLeavesTheRowsSoFarAndThePlaces) {
    Build(2, 1, 1);
    Benefit("1", "1", "WDLS", "TR", 2);
    // Comes after the life whose benefit succeeds, so rows have already been written when the
    // projection throws.
    Benefit("2", "2", "BALD", "TR", 2);
    project_["BALD"] = [](TBenefitArray&, std::vector<TIllustrativeValues>&, double&) {
        throw Exception("projection failed");
    };
    // A place other than the first, so that simply going back to the first rows would not pass the
    // last check.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    const std::string before = Places();
    TMList ill;
    TBoosters boost;
    EXPECT_THROW(Run(ill, boost, true), Exception);
    // Rows already written are not rolled back when a later benefit fails, and the exception still
    // reaches the caller.
    EXPECT_EQ(ill.Rows(), "WDLS:2023,WDLS:2024");
    EXPECT_EQ(Places(), before);
}

}  // namespace
}  // namespace vx::engine
