// The premiums of a benefit under its other funding options and the reverse pricing of
// the benefits without a premium, with the pricing runs and build-ups of the test's own
// so that what each run is given and what is written back can be followed.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/otherfundingoptions.h"
#include "engine/pmvalues.h"
#include "engine/tests/fakepremiumrates.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

using vx::testing::TProductRow;

// Follows what the engine passes to its pricing runs and what it writes back, for two operations
// on a quote: listing the premiums under other funding options, and finding the cover of benefits
// that have no premium yet. The runs and build-ups are replaced by functions of the fixture, which
// record the incoming request and elements and answer with simple made-up premiums. The base
// fixture creates the products, two lives with a benefit and two riders each, and these
// replacements; the derived fixtures add an option list or premium totals. Tests then compare the
// recorded runs, the list rows and the quote after the call.
struct TRun {
    std::string Request;
    bool DoLoading = false, Unchanged = false;
    double Total = 0;
    std::vector<std::string> Codes, FundingOptions, GuaranteedOptions;
    std::vector<double> Growth;
    float Escalation = 0;
};

class OtherFundingOptionsTest : public ::testing::Test {
protected:
    vx::testing::TQuoteTestEnvironment env_;
    // Declared after env_, whose directory it needs when it is built.
    vx::testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm")};
    TKDesignerQuoteDataEntity quote_;
    fixtures::TFakePremiumRates rates_;
    TPMValuesDSNImpl engine_;
    TOtherPricingSteps steps_;
    std::vector<TRun> runs_;
    std::vector<std::string> buildUps_;
    int seq_ = 0;

    void SetUp() override {
        ForgetKeptProductValues();
        // The rate date lies before the inception date set below, and the package code is the one
        // given to the quote, so the quote can find this row.
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}, {"rdtpkgcde", TValue(0)}});
        for (const char* code : {"WDLS", "DMIO", "DALF", "WBOL"}) Product(code);
        quote_.InitializeDAO("");
        vx::testing::BuildQuoteFixture(quote_, {2, 1, 2, false});
        for (const char* life : {"1", "2"}) {
            // Benefit numbers run on across the lives: benefit 1 belongs to life 1 and benefit 2
            // to life 2. A benefit therefore has the same number as its life, which later tests
            // rely on.
            const std::string benefit = life == std::string("1") ? "1" : "2";
            ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
            quote_.SetBenefitDescription("WDLS");
            quote_.SetBenefitTermType("TR");
            quote_.SetBenefitFundingOption("STLV");
            quote_.SetBenefitTerm(20);
            quote_.SetBenefitInsuredAmount(400000);
            // No discounts apply under this option, which is why the summary test expects a set
            // discount to be cleared.
            quote_.SetBenefitUnderwritingOption("P");
            Rider("1", "DALF", 100000, "DT");
            Rider("2", "WBOL", 0, "WD");
        }
        quote_.SetPackageCode(0);
        quote_.SetInceptionDate(EncodeDate(2022, 3, 1));
        // The loop ends on life 2. The tests start from life 1, because the funding option list is
        // made for the current benefit.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        steps_.Rates = &rates_;
        steps_.Premiums = [this](const TPremiumRequest& rq, double& total, TBenefitArray& b,
                                 const TLifeAssuredArray&) { Record(rq, total, b); };
        // The two terms are arbitrary but different, so a test can tell that the 7 reaches the
        // guarantee term and the 4 the exit fee term of the benefit.
        steps_.FundBuildup = [this](std::string_view request, TBenefitArray& b, const TLifeAssuredArray&,
                                    std::vector<TIllustrativeValues>&, std::int32_t& term, double&, double&) {
            buildUps_.emplace_back(request);
            term = 7;
            b[1].ExitTerm = 4;
        };
    }
    void TearDown() override { ForgetKeptProductValues(); }

    // One new sequence number ties the product to its loading row and its cover row. Reusing a
    // number would make two products share them. The maximum of 5 000 000 lies well above the
    // amounts used in the tests.
    void Product(const char* code) {
        const int seq = ++seq_;
        TProductRow(code).Set("prdlodseq", TValue(seq)).Set("prdcovrsq", TValue(seq)).Insert(pm_);
        pm_.Insert("fpdlodfcpf", {{"lofseqnce", TValue(seq)}, {"loflodfac", TValue(1.0)}});
        pm_.Insert("fpdcoverpf", {{"cvrseqnce", TValue(seq)},
                                  {"cvrrtedte", TValue("2021-09-01")},
                                  {"cvrmaxcov", TValue(5000000.0)}});
    }
    void Rider(const char* rider, const char* code, double amount, const char* termType) {
        // The setters below act on the current rider, so the selection must succeed first. A
        // failed assertion leaves only this helper and not the SetUp that called it.
        ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
        quote_.SetRiderBenefitDescription(code);
        quote_.SetRiderInsuredAmount(amount);
        quote_.SetRiderTermType(termType);
    }

    // Forward: each element costs 100 + 10 per rider position and the total is their
    // sum. Reverse: the main element takes the target less 30 for its amount (x 1000),
    // the rider 20 for 5000 and the waiver 10 (its element's amount 777 is never
    // written); every element gets two qx values.
    void Record(const TPremiumRequest& rq, double& total, TBenefitArray& b) {
        // The run is noted before anything is changed. The total at this point is the incoming
        // one, which for a reverse run is the target premium.
        TRun run{std::string(rq.Request), rq.DoLoading, rq.PremiumUnchangedIndicator, total, {}, {}, {}, {}, 0};
        // Element 0 is a placeholder; the main benefit sits at 1 and its riders follow.
        for (std::size_t i = 1; i < b.size(); ++i) {
            run.Codes.push_back(b[i].TableCode);
            run.FundingOptions.push_back(b[i].FundingOption);
            run.GuaranteedOptions.push_back(b[i].GuaranteedOption);
            run.Growth.push_back(b[i].CompGrowthPerc);
        }
        run.Escalation = b[1].PHIEscalationRate;
        runs_.push_back(run);
        if (rq.Request == "REVBNFPRMS") {
            // The parts add up to the target again: for 235 the main takes 205 with cover 205 000,
            // and the rider's 20 and the waiver's 10 make up the rest.
            b[1].SumAssured = (total - 30) * 1000;
            b[1].TotBnfPrm = total - 30;
            for (std::size_t i = 2; i < b.size(); ++i) {
                const bool waiver = b[i].BnfType == "WD";
                b[i].SumAssured = waiver ? 777 : 5000;
                b[i].TotBnfPrm = waiver ? 10 : 20;
            }
        } else {
            // With a main benefit and two riders this gives 100 + 110 + 120 = 330, the premium
            // seen in the list rows.
            total = 0;
            for (std::size_t i = 1; i < b.size(); ++i) {
                b[i].TotBnfPrm = 100 + 10 * static_cast<double>(i - 1);
                total += b[i].TotBnfPrm;
            }
        }
        for (std::size_t i = 1; i < b.size(); ++i) b[i].DecrementRates.QxLoad = {0.001, 0.002};
    }
};

// ---- the premiums under other funding options

std::unique_ptr<TAnyDBTable> FundingList() {
    TMemTable structure;
    structure.SetFieldDefs({{"TABLECODE", TFieldType::ftString, 10},
                            {"FUNDOPT", TFieldType::ftString, 10},
                            {"FUNDDESCR", TFieldType::ftString, 80},
                            {"FUNDPERC", TFieldType::ftFloat, 0},
                            {"PREMIUM", TFieldType::ftFloat, 0}});
    // The field definitions have to be in place first, since the dataset is created from them.
    structure.CreateDataSet();
    return std::make_unique<TAnyDBTable>(nullptr, "FUNDOPTS", structure, "FUNDOPTS", false);
}

// Turns the list into one string in row order, so a single comparison covers content, order and
// number of rows. It walks the dataset and leaves it at the end. Fractions appear with a decimal
// comma, as in 123,45.
std::string Rows(TAnyDBTable& t) {
    std::string out;
    TMemTable& ds = t.ClientDataSet();
    for (ds.First(); !ds.Eof(); ds.Next())
        out += ds.FieldByName("TABLECODE").AsString() + "|" + ds.FieldByName("FUNDOPT").AsString() + "|" +
               ds.FieldByName("FUNDDESCR").AsString() + "|" + ds.FieldByName("FUNDPERC").AsString() + "|" +
               ds.FieldByName("PREMIUM").AsString() + ";";
    return out;
}

class FundingOptionPremiumsTest : public OtherFundingOptionsTest {
protected:
    TIllFundPrmArray options_;
    std::string asked_;

    void SetUp() override {
        OtherFundingOptionsTest::SetUp();
        // An amount that the replaced runs never produce, so a row showing it must have taken the
        // premium from the quote.
        quote_.SetBenefitTotalPremium(123.45);
        quote_.SetBenefitFundingOptionPercentage(0);
        // Notes what the engine asks for and answers with the options the test has prepared. The
        // percentage is written with six decimals by std::to_string.
        steps_.FundOptionRows = [this](std::string_view t, std::string_view f, std::string_view g,
                                       std::string_view lang, std::string_view, double p, std::int32_t, std::int32_t,
                                       std::int32_t, TIllFundPrmArray& rows) {
            asked_ = std::string(t) + "/" + std::string(f) + "/" + std::string(lang) + "/" + std::to_string(p);
            (void)g;
            rows = options_;
        };
    }
    // The product code stays WDLS even when a test changes the benefit, and the premium starts at
    // 0 for the engine to fill.
    void Option(const char* f, double p, const char* d) { options_.push_back({"WDLS", f, p, d, 0}); }
};

// The first row is the current option and takes the stored premium without a run, so four options
// need three runs. The last row has the same code and percentage as the first but is still priced.
TEST_F(FundingOptionPremiumsTest, EachOtherOptionIsPricedAndTheCurrentOneKeepsItsPremium) {
    Option("STLV", 0, "Level - (Current)");
    Option("STCG", 5, "Growing");
    Option("STCG", 10, "Growing");
    Option("STLV", 0, "Level");
    auto list = FundingList();
    engine_.CalcPremiumsForOtherFundingOptions(quote_, "English", *list, &steps_);
    EXPECT_EQ(asked_, "WDLS/STLV/English/0.000000");
    // The riders' own codes under a growing option, back for the next option.
    ASSERT_EQ(runs_.size(), 3u);
    for (const TRun& r : runs_) {
        EXPECT_EQ(r.Request, "BNFPRMS");
        EXPECT_FALSE(r.DoLoading);
    }
    // Under the growing option the waiver is priced as WBOI instead of WBOL. The elements are
    // reused from option to option, so the change must be undone before the level option is
    // priced.
    for (int i : {0, 1}) {
        EXPECT_EQ(runs_[i].Codes, (std::vector<std::string>{"WDLS", "DALF", "WBOI"}));
        EXPECT_EQ(runs_[i].FundingOptions, (std::vector<std::string>{"STCG", "STCG", "STCG"}));
    }
    EXPECT_EQ(runs_[2].Codes, (std::vector<std::string>{"WDLS", "DALF", "WBOL"}));
    EXPECT_EQ(runs_[2].FundingOptions, (std::vector<std::string>{"STLV", "STLV", "STLV"}));
    // The percentage of the option reaches the elements as a fraction, 5 as 0.05, and riders get
    // the same growth as the main benefit.
    EXPECT_EQ(runs_[0].Growth, (std::vector<double>{0.05, 0.05, 0.05}));
    EXPECT_EQ(runs_[1].Growth, (std::vector<double>{0.1, 0.1, 0.1}));
    // A percentage other than 0 is put in front of the description, which keeps the two growing
    // options apart.
    EXPECT_EQ(Rows(*list), "WDLS|STLV|Level - (Current)|0|123,45;"
                           "WDLS|STCG|5% Growing|5|330;"
                           "WDLS|STCG|10% Growing|10|330;"
                           "WDLS|STLV|Level|0|330;");
    EXPECT_EQ(quote_.RiderBenefitDescription(), "DALF") << "the current rows are put back";
}

// With only one option the list stays empty; not even the current option's own row is written.
TEST_F(FundingOptionPremiumsTest, ASingleOptionGivesNoRows) {
    Option("SPLV", 0, "Single - (Current)");
    auto list = FundingList();
    engine_.CalcPremiumsForOtherFundingOptions(quote_, "English", *list, &steps_);
    EXPECT_TRUE(runs_.empty());
    EXPECT_EQ(Rows(*list), "");
}

TEST_F(FundingOptionPremiumsTest, ASinglePremiumBenefitIsPricedWithTheSingleGuarantee) {
    quote_.SetBenefitFundingOption("SPLV");
    Option("SPLV", 0, "Single - (Current)");
    Option("STLV", 0, "Level");
    auto list = FundingList();
    engine_.CalcPremiumsForOtherFundingOptions(quote_, "English", *list, &steps_);
    ASSERT_EQ(runs_.size(), 1u);
    // The guarantee follows the benefit's present funding option, SPLV, and not the level option
    // being priced.
    EXPECT_EQ(runs_[0].GuaranteedOptions, (std::vector<std::string>{"S", "S", "S"}));
    EXPECT_EQ(runs_[0].Codes, (std::vector<std::string>{"WDLS", "DALF", "WBOL"})) << "level: the own codes";
    EXPECT_EQ(Rows(*list), "WDLS|SPLV|Single - (Current)|0|123,45;WDLS|STLV|Level|0|330;");
}

// The option's 4 % becomes the escalation, depending on the growth type. Without growth it applies
// to STLV and AGLS but not to the single premium; with DFIX it applies to STCG and not to STLV;
// with PFIX it stays 0.
TEST_F(FundingOptionPremiumsTest, IncomeBenefitsEscalateByTheOptionsPercentage) {
    struct TCase {
        const char* Growth;
        const char* Option;
        float Escalation;
    } cases[] = {{"NONE", "STLV", 4}, {"DFIX", "STLV", 0}, {"DFIX", "STCG", 4},
                 {"NONE", "AGLS", 4}, {"PFIX", "STCG", 0}, {"NONE", "SPLV", 0}};
    for (const TCase& c : cases) {
        quote_.SetBenefitDescription("DMIO");
        quote_.SetBenefitTermType("PH");
        quote_.SetBenefitGrowthType(c.Growth);
        // The benefit's own growth is 0, so an escalation of 4 can only have come from the option.
        quote_.SetBenefitGrowthPercentage(0);
        options_.clear();
        Option("STLV", 0, "current");
        Option(c.Option, 4, "other");
        // Runs and options are cleared for each case, so that index 0 below is the run of this
        // case.
        runs_.clear();
        auto list = FundingList();
        engine_.CalcPremiumsForOtherFundingOptions(quote_, "English", *list, &steps_);
        ASSERT_EQ(runs_.size(), 1u);
        EXPECT_EQ(runs_[0].Escalation, c.Escalation) << c.Growth << " " << c.Option;
    }
}

TEST_F(FundingOptionPremiumsTest, AFailedPricingLeavesNoRows) {
    Option("STLV", 0, "current");
    Option("STCG", 5, "Growing");
    // The first priced option fails after the current one has been dealt with, so a list written
    // row by row would already hold a row.
    steps_.Premiums = [](const TPremiumRequest&, double&, TBenefitArray&, const TLifeAssuredArray&) {
        throw std::runtime_error("no rate");
    };
    auto list = FundingList();
    EXPECT_THROW(engine_.CalcPremiumsForOtherFundingOptions(quote_, "English", *list, &steps_), std::runtime_error);
    EXPECT_EQ(Rows(*list), "");
    // The list must be left without an open transaction as well as without rows, or the caller
    // could not use it again normally.
    EXPECT_FALSE(list->InTransaction());
}

// ---- the reverse pricing of the summary

class SummaryPremiumsTest : public OtherFundingOptionsTest {
protected:
    void SetUp() override {
        OtherFundingOptionsTest::SetUp();
        // Life 1's benefit carries its premium; life 2's has none yet.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        // A premium other than 0 marks the benefit as priced. It is left alone and its amount is
        // taken off the total.
        quote_.SetBenefitTotalPremium(100);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        // A premium of 0 is what selects this benefit for reverse pricing.
        quote_.SetBenefitTotalPremium(0);
        // Any value other than 0 will do; it is there so that the test can see it being cleared.
        quote_.SetBenefitSpecialOfferDiscount(3);
        quote_.SetTotalMonthlyPremium(350);
        quote_.SetPolicyFee(10);
        quote_.SetValueAdds(5);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    }
};

// The target for life 2 is 350 - 100 - 10 - 5 = 235. It is priced in two runs with the same
// target, followed by one build-up, and then the results are written to the benefit and its
// riders.
TEST_F(SummaryPremiumsTest, ABenefitWithoutPremiumTakesWhatTheTotalLeaves) {
    engine_.ReverseCalcSummaryPremiums(quote_, &steps_);
    ASSERT_EQ(runs_.size(), 2u);
    for (const TRun& r : runs_) {
        EXPECT_EQ(r.Request, "REVBNFPRMS");
        EXPECT_TRUE(r.Unchanged);
        EXPECT_DOUBLE_EQ(r.Total, 235) << "350 less 100 of life 1, the policy fee 10 and value adds 5";
    }
    // The build-up runs for the priced benefit only, so there is a single entry although the quote
    // has two benefits.
    EXPECT_EQ(buildUps_, std::vector<std::string>{"NBGTERMBUP"});
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), "1") << "the current rows are put back";
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    // The reverse run turned 235 - 30 = 205 into a cover of 205 x 1000.
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 205000);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 235);
    // The monthly premium is the main element's share alone, while the total of 235 includes the
    // riders' 20 and 10.
    EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 205);
    EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), 0);
    EXPECT_EQ(quote_.BenefitGuaranteeTerm(), 7);
    EXPECT_EQ(quote_.BenefitExitFeeTerm(), 4);
    EXPECT_DOUBLE_EQ(quote_.BenefitSpecialOfferDiscount(), 0) << "no discounts under option P";
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    EXPECT_DOUBLE_EQ(quote_.RiderInsuredAmount(), 5000);
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 20);
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    EXPECT_DOUBLE_EQ(quote_.RiderInsuredAmount(), 0) << "a waiver's amount is not written";
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 10);
    // Life 1's benefit is left alone.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 400000);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 100);
}

// Loadings add two forward runs after the two reverse ones. The order matters, because the forward
// runs price the cover that the reverse runs have found, and the difference between the two
// premiums is the loading.
TEST_F(SummaryPremiumsTest, LoadingsSplitThePremiumAndALoadedWaiverKeepsOnlyItsOwn) {
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    quote_.SetBenefitMedicalLoadingPercentage(50);
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    // A loading on the waiver itself is what brings in the fourth run; the third serves the
    // loading on the main benefit.
    quote_.SetRiderMedicalLoadingPercentage(25);
    engine_.ReverseCalcSummaryPremiums(quote_, &steps_);
    ASSERT_EQ(runs_.size(), 4u);
    EXPECT_EQ(runs_[2].Request, "BNFPRMS");
    EXPECT_TRUE(runs_[2].DoLoading) << "the unloaded rates";
    EXPECT_FALSE(runs_[2].Unchanged);
    EXPECT_EQ(runs_[3].Request, "BNFPRMS");
    EXPECT_FALSE(runs_[3].DoLoading) << "the waivers without their own loadings";
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    // 205 loaded against 100 unloaded.
    EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), 105);
    // The 205 is only divided up, 100 + 105, so the total premium of 235 stays as it was.
    EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 100);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 235);
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 20) << "no loadings of its own";
    EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), 0);
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    // The waiver: 120 without its own loading, so its loading is 10 - 120, written as it is.
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 120);
    EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), -110);
}

// With both premiums present there is nothing to solve for, and neither a run nor a build-up takes
// place.
TEST_F(SummaryPremiumsTest, AQuoteWhoseBenefitsAllHavePremiumsIsLeftAlone) {
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    quote_.SetBenefitTotalPremium(50);
    engine_.ReverseCalcSummaryPremiums(quote_, &steps_);
    EXPECT_TRUE(runs_.empty());
    EXPECT_TRUE(buildUps_.empty());
    // Life 2 is still the current benefit here, so this reads the one whose premium was set above.
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 400000);
}

TEST_F(SummaryPremiumsTest, AFailureLeavesEveryBenefitAsItWas) {
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    // Both benefits now lack a premium, which gives the engine two to price. The first can succeed
    // before the second fails.
    quote_.SetBenefitTotalPremium(0);
    int calls = 0;
    // A copy is needed because the member is replaced on the next line; the new function passes
    // its calls on to this copy.
    auto record = steps_.Premiums;
    steps_.Premiums = [&](const TPremiumRequest& rq, double& total, TBenefitArray& b, const TLifeAssuredArray& l) {
        // Each benefit takes two reverse runs, so call 3 is reached only when the first benefit
        // has its results. None of them may stay in the quote after the failure.
        if (++calls == 3) throw std::runtime_error("no rate");  // the second benefit's first run
        record(rq, total, b, l);
    };
    EXPECT_THROW(engine_.ReverseCalcSummaryPremiums(quote_, &steps_), std::runtime_error);
    for (const char* life : {"1", "2"}) {
        // The same number serves for life and benefit, as set up in the base fixture.
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
        EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 400000) << life;
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 0) << life;
    }
}

// The retirement age is the age next birthday plus the benefit term, 42 + 23 = 65, and is written
// back to the life. The other two calls need only return normally, the premium split with 0.
TEST(CalculationServiceTest, RetirementAgeOfAnIncomeBenefitAndTheUnusedOperations) {
    vx::testing::TQuoteTestEnvironment env;
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    vx::testing::BuildQuoteFixture(quote, {1, 1, 0, false});
    ASSERT_TRUE(quote.SelectBenefitOnLife("1", "1"));
    quote.SetLifeAssuredAgeNextBirthday(42);
    quote.SetBenefitTerm(23);
    TPMValuesDSNImpl::CalcPHIRetirementAge(quote);
    EXPECT_EQ(quote.LifeAssuredRetirementAge(), 65);
    EXPECT_EQ(TPMValuesDSNImpl::CalcBenefitPremiumSplit(quote), 0);
    EXPECT_NO_THROW(TPMValuesDSNImpl::CalcTest());
}

}  // namespace
}  // namespace vx::engine
