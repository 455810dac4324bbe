// Pricing a benefit in reverse, on runs the test steers: which runs are made on which
// array, and how the figures they leave are split and written back into the quote.
// The runs price 1 per 1000 of cover raised by the element's percentage loading, a
// waiver at 5 % of the other elements' premiums raised by its own; the reverse run
// gives every open amount 1000 x target / (1 + loading).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/enginecodes.h"
#include "engine/pmvalues.h"
#include "engine/reversepricing.h"
#include "engine/tests/fakepremiumrates.h"
#include "foundation/messages.h"
#include "foundation/rounding.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

using fixtures::TFakePremiumRates;
using vx::testing::TProductRow;

// One entry per run, taken from the array as the run receives it and before the fake changes
// anything, so a test can tell both the order of the runs and which copy of the benefit each one
// worked on.
struct TRun {
    std::string Request;  // "REVBNFPRMS", "BNFPRMS", "NBGTERMBUP", "INVNBPJBUP"
    bool DoLoading = false;
    bool Unchanged = false;
    double MainSumAssured = 0;  // as the run found it
    // A fraction, whereas the quote holds per cent: a loading entered as 25 arrives here as 0.25.
    double MainLoading = 0;
    // Set from the array for the premium runs only; build-up runs are recorded without it and keep
    // the default.
    bool HadDecrements = true;
};

double R2(double v) { return RoundToDecimals(v, 2); }

// Two passes, because a waiver's premium rests on the sum of the others and must not depend on
// where it stands in the array. Elements count from 1, with the main benefit first. An amount of
// 80000 loaded 25 % costs 80 x 1.25 = 100.00.
void FakePrice(TBenefitArray& b) {
    double others = 0;
    for (std::size_t i = 1; i < b.size(); ++i) {
        if (IsWaiverType(b[i].BnfType)) continue;
        b[i].TotBnfPrm = R2(b[i].SumAssured / 1000 * (1 + b[i].PercentageLoadings));
        // Adds the premiums after rounding, so a waiver is 5 % of amounts in whole cents.
        others += b[i].TotBnfPrm;
    }
    for (std::size_t i = 1; i < b.size(); ++i)
        if (IsWaiverType(b[i].BnfType)) b[i].TotBnfPrm = R2(0.05 * others * (1 + b[i].PercentageLoadings));
}

class ReversePricingTest : public ::testing::Test {
protected:
    // Built before pm_, which places its files in this environment's directory.
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), vx::testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    TFakePremiumRates rates_;
    // Grows over all pricings of a test; a test that prices more than once and looks at the runs
    // has to clear it in between.
    std::vector<TRun> runs_;
    TPricingRuns pricing_;
    std::string failOn_;  // the run that raises "PM0156"
    // The two terms differ so that the guarantee term in the quote tells which build-up supplied
    // it.
    std::int32_t buildUpTerm_ = 7, investmentTerm_ = 9;

    void SetUp() override {
        ForgetKeptProductValues();
        // Product codes the tests use in addition to the sample product line.
        for (const char* code : {"WDIB", "TDDP", "WDLT", "RFTA", "IMVS"}) TProductRow(code).Insert(pm_);
        rates_.MaxAWTerm = 10;
        InstallRuns();
        // A plain benefit without loadings or riders, for tests that need nothing special. Build
        // starts from an emptied quote, so a test may call it again with other arguments.
        Build("WDLS", "TR", {});
    }
    void TearDown() override { ForgetKeptProductValues(); }

    // Puts both fakes back in their initial form. The test of failed runs relies on this, since it
    // wraps the build-up and must not carry the wrapper into its next case.
    void InstallRuns() {
        pricing_.Rates = &rates_;
        pricing_.Premiums = [this](const TPremiumRequest& rq, double& total, TBenefitArray& b,
                                   const TLifeAssuredArray&) {
            // Reads element 1, so a run needs at least the main benefit in the array.
            TRun run{std::string(rq.Request), rq.DoLoading, rq.PremiumUnchangedIndicator, b[1].SumAssured,
                     b[1].PercentageLoadings, !b[1].DecrementRates.QxLoad.empty()};
            runs_.push_back(run);
            // The run is recorded before it fails, and it fails before it changes the array. The
            // name to match is spelled as in Sequence, with "+loading" for a loading pass.
            if (failOn_ == run.Request + (rq.DoLoading ? "+loading" : ""))
                throw EDERoziValidationException::Create("PM0156");
            // Only the reverse run solves amounts and fills in the decrement rates; a plain
            // pricing run works with what the array already holds.
            if (rq.Request == "REVBNFPRMS") {
                for (std::size_t i = 1; i < b.size(); ++i) {
                    TBenefit& e = b[i];
                    // An amount already given stays, and a waiver never gets one. For a target of
                    // 100 the result is 100000 without a loading, 80000 at 25 %, 83333 at 20 % and
                    // 111111 at -10 %.
                    if (!IsWaiverType(e.BnfType) && e.SumAssured == 0)
                        e.SumAssured = std::round(1000 * total / (1 + e.PercentageLoadings));
                    e.CommissionTerm = 8;
                    const double d = static_cast<double>(i);
                    // Scaled by the element's position, so a qx row shows whose it is: the main
                    // benefit starts at 0.001, the first rider at 0.002 and the second at 0.003.
                    e.DecrementRates.QxLoad = {0.001 * d, 0.002 * d, 0.003 * d};
                    e.DecrementRates.QyLoad = {0.5, 0.6, 0.7};
                    e.DecrementRates.QxInActive = {0.01, 0.02};  // one short: read as 0
                }
            }
            // Comes last because a reverse run must have filled the open amounts before they can
            // be priced.
            FakePrice(b);
        };
        pricing_.FundBuildup = [this](std::string_view request, TBenefitArray& b, const TLifeAssuredArray&,
                                      std::vector<TIllustrativeValues>& iv, std::int32_t& term, double&, double&) {
            runs_.push_back({std::string(request), false, false, b[1].SumAssured, b[1].PercentageLoadings});
            // The caller has to supply one entry more than there are years of cover, 21 for a term
            // of 20.
            EXPECT_EQ(iv.size(), static_cast<std::size_t>(b[1].CoverTerm) + 1);
            // Figures that tell which array the build-up ran on.
            b[1].ExitTerm = b[1].SumAssured / 10000;
            // With the exit term above, an amount of 100000 gives 10 and 1, and one of 80000 gives
            // 8 and 0.8.
            b[1].ReductionInYield = b[1].SumAssured / 100000;
            b[1].ReductionInYieldBooster = 0.25;
            b[1].NettInvestmentReturn = 0.0625;
            b[1].NettInvestmentReturnBooster = 0.125;
            // The term goes back through the reference parameter, not in the array.
            term = request == "NBGTERMBUP" ? buildUpTerm_ : investmentTerm_;
        };
    }

    // Loading in per cent; an amount of 0 leaves the rider open for the reverse run to solve.
    struct TRider {
        const char* code;
        const char* type;
        double loadingPercentage = 0;
        int term = 20;
        double amount = 0;
    };
    // Life 1's benefit, current, with a premium of 100 a year entered and no amount.
    void Build(const char* code, const char* type, const std::vector<TRider>& riders, double loading = 0,
               int term = 20) {
        quote_.InitializeDAO("");
        vx::testing::BuildQuoteFixture(quote_, {2, 1, static_cast<int>(riders.size()), false});
        // The setters below write to the current benefit, so it has to be selected first.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetInceptionDate(EncodeDate(2022, 3, 1));
        quote_.SetLmrQuoteFrequency("A");
        quote_.SetPackageCode(0);
        quote_.SetBenefitDescription(code);
        quote_.SetBenefitTermType(type);
        quote_.SetBenefitFundingOption("STLV");
        quote_.SetBenefitTerm(static_cast<std::int16_t>(term));
        // Zero and not marked as entered: the amount is what the pricing has to find from the
        // premium of 100.
        quote_.SetBenefitInsuredAmount(0);
        quote_.SetBenefitInsuredAmountEntered(false);
        quote_.SetBenefitTotalPremium(100);
        quote_.SetBenefitMedicalLoadingPercentage(loading);
        quote_.SetBenefitCommissionMaximum(100);
        quote_.SetBenefitCommissionUpfront(100);
        quote_.SetBenefitUnderwritingOption("P");
        for (std::size_t i = 0; i < riders.size(); ++i) {
            // Riders are numbered from 1 in the quote but from 0 in the list.
            ASSERT_TRUE(quote_.SelectRiderBenefit(std::to_string(i + 1)));
            quote_.SetRiderBenefitDescription(riders[i].code);
            quote_.SetRiderTermType(riders[i].type);
            quote_.SetRiderTerm(static_cast<std::int16_t>(riders[i].term));
            quote_.SetRiderInsuredAmount(riders[i].amount);
            quote_.SetRiderMedicalLoadingPercentage(riders[i].loadingPercentage);
            // A value the pricing has no reason to produce; the waiver test looks for this 3 to
            // see that the term was left alone.
            quote_.SetRiderGuaranteeTerm(3);
        }
        // The loop leaves the last rider current, so the first is selected again as a known
        // starting point.
        if (!riders.empty()) {
            ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        }
    }
    void Price() { TPMValuesDSNImpl().CalcSumAssured(quote_, &pricing_); }
    // Joins the recorded runs into one string, so that their order and number are checked in a
    // single comparison.
    std::string Sequence() const {
        std::string s;
        for (const TRun& r : runs_) s += (s.empty() ? "" : " ") + r.Request + (r.DoLoading ? "+loading" : "");
        return s;
    }
    void Rider(int n) { ASSERT_TRUE(quote_.SelectRiderBenefit(std::to_string(n))); }
    // Counts the rows of the whole table, not just those of the current rider: two riders with
    // three rows each give 6.
    int Rows(TQuoteTable t) const { return quote_.DataSetOf(t)->TotalRowCount(); }
};

TEST_F(ReversePricingTest, RunsMadeForEachKindOfBenefit) {
    struct Case {
        const char* name;
        const char* code;
        const char* type;
        double loading;
        std::vector<TRider> riders;
        const char* runs;
    };
    // Two conditions decide the extra runs: a loading on any element brings the loading pass, and
    // a waiver beside such a loading brings one more plain run. The first case has a waiver but no
    // loading and gets neither.
    const std::vector<Case> cases{
        {"no loadings: no split runs", "WDLS", "TR", 0, {{"DALF", "DT"}, {"WBOL", "WD"}},
         "REVBNFPRMS REVBNFPRMS NBGTERMBUP"},
        {"a loading, no waiver: the loading pass only", "WDLS", "TR", 25, {{"DALF", "DT"}},
         "REVBNFPRMS REVBNFPRMS NBGTERMBUP BNFPRMS+loading"},
        {"a loading and a waiver: the waivers unloaded as well", "WDLS", "TR", 25, {{"WBOL", "WD"}},
         "REVBNFPRMS REVBNFPRMS NBGTERMBUP BNFPRMS+loading BNFPRMS"},
        {"only a rider loaded", "WDLS", "TR", 0, {{"DALF", "DT", 10}},
         "REVBNFPRMS REVBNFPRMS NBGTERMBUP BNFPRMS+loading"},
        {"investment: its own build-up after the guarantee one", "IMVS", "SU", 0, {},
         "REVBNFPRMS REVBNFPRMS NBGTERMBUP INVNBPJBUP"},
        {"retirement annuity: priced as a risk benefit here", "RFTA", "UA", 0, {},
         "REVBNFPRMS REVBNFPRMS NBGTERMBUP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.code, c.type, c.riders, c.loading);
        // Drops the runs of the case before, which would otherwise lead the sequence.
        runs_.clear();
        Price();
        EXPECT_EQ(Sequence(), c.runs);
        // Fatal, because the first three runs are read by index below.
        ASSERT_GE(runs_.size(), 3u);
        // Both reverse runs keep the target; the second is on the copy without loadings,
        // and the guarantee build-up on that copy.
        EXPECT_TRUE(runs_[0].Unchanged && runs_[1].Unchanged);
        EXPECT_DOUBLE_EQ(runs_[0].MainLoading, c.loading / 100);
        EXPECT_DOUBLE_EQ(runs_[1].MainLoading, 0);
        // The build-up finds 100000, the amount that 100 buys without a loading, even where the
        // main benefit is loaded 25 % and its own amount is 80000.
        EXPECT_DOUBLE_EQ(runs_[2].MainSumAssured, 100000);
        for (std::size_t i = 3; i < runs_.size(); ++i) {
            // An investment's second build-up also falls in this range and is not a pricing run,
            // so it is passed over.
            if (runs_[i].Request != "BNFPRMS") continue;
            EXPECT_FALSE(runs_[i].Unchanged);
            // The split runs price arrays that already carry decrement rates, filled in by the
            // reverse runs before them.
            EXPECT_TRUE(runs_[i].HadDecrements);
            // The loading pass on the copy without loadings, the other on the waivers unloaded only.
            EXPECT_DOUBLE_EQ(runs_[i].MainLoading, runs_[i].DoLoading ? 0 : c.loading / 100);
        }
    }
}

// Main benefit loaded 25 %: A solves 80000 at 100.00, the copy without loadings prices
// it at 80.00. DALF loaded 20 %: 83333 at 100.00, unloaded 83.33. DALF with a loading of
// -10 %: 111111 at 100.00, unloaded 111.11, so no loading premium at all. The waiver,
// loaded -10 %, is 5 % of 300.00 x 0.9 = 13.50 in A and 15.00 with its own loading
// removed: a loading premium of -1.50.
TEST_F(ReversePricingTest, PremiumsSplitIntoTheirLoadingFreePartAndTheLoading) {
    Build("WDLS", "TR", {{"DALF", "DT", 20}, {"DALF", "DT", -10}, {"WBOL", "WD", -10}}, 25);
    Price();
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 80000);
    // The split only divides the entered premium: 80 free of loading and 20 for the loading make
    // up the 100 again.
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 100);
    EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 80);
    EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), 20);
    struct Expect {
        double amount, monthly, loading;
    };
    // The first rider pays 100 - 83.33 = 16.67 for its loading. The second would cost more
    // unloaded, so its premium stays whole and the loading is 0. The waiver is not held at 0 in
    // this way: 13.50 - 15.00 leaves -1.50.
    const std::vector<Expect> riders{{83333, 83.33, 16.67}, {111111, 100, 0}, {0, 15, -1.5}};
    for (std::size_t i = 0; i < riders.size(); ++i) {
        SCOPED_TRACE(i + 1);
        Rider(static_cast<int>(i + 1));
        EXPECT_DOUBLE_EQ(quote_.RiderInsuredAmount(), riders[i].amount);
        EXPECT_NEAR(quote_.RiderMonthlyPremium(), riders[i].monthly, 1e-9);
        EXPECT_NEAR(quote_.RiderLoadingPremium(), riders[i].loading, 1e-9);
    }
}

// A main benefit loaded -10 % (a rider's loading makes the split runs happen): 111111
// at 100.00 loaded, 111.11 without; the loading premium is held at 0.
TEST_F(ReversePricingTest, AMainBenefitCheaperWithItsLoadingsHasNoLoadingPremium) {
    Build("WDLS", "TR", {{"DALF", "DT", 20}}, -10);
    Price();
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 111111);
    // The monthly part is also held at the 100.00 actually charged and not raised to 111.11, so
    // the two parts still add up to the premium.
    EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 100);
    EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), 0);
}

TEST_F(ReversePricingTest, WithoutLoadingsTheElementPremiumsStandWhole) {
    Build("WDLS", "TR", {{"DALF", "DT"}, {"WBOL", "WD"}});
    Price();
    EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 100000);
    EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 100);
    EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), 0);
    Rider(1);
    EXPECT_DOUBLE_EQ(quote_.RiderInsuredAmount(), 100000);
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 100);
    EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), 0);
    Rider(2);
    // 5 % of the two other elements' 100.00 each.
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 10);
    EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), 0);
}

// A waiver without loadings of its own on a loaded benefit keeps its whole premium
// (which carries what the main loading adds), even though the unloaded runs are made.
TEST_F(ReversePricingTest, AnUnloadedWaiverOnALoadedBenefitHasNoLoadingPremium) {
    Build("WDLS", "TR", {{"WBOL", "WD"}}, 25);
    Price();
    Rider(1);
    // The loaded premium is what counts: on the main benefit's 80.00 without its loading the
    // waiver would come to 4.00.
    EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 5);  // 5 % of 100.00
    EXPECT_DOUBLE_EQ(quote_.RiderLoadingPremium(), 0);
}

TEST_F(ReversePricingTest, ReturnOfPremiumAndLongevityRidersKeepTheirAmounts) {
    struct Case {
        const char* code;
        const char* type;
        bool keeps;
    };
    // Either the type or the code is enough to keep the amount: the first two cases differ from
    // the last only by type, the third only by code.
    for (const Case& c : std::vector<Case>{{"DALF", "OW", true}, {"DALF", "ROPT", true}, {"CACL", "DT", true},
                                           {"DALF", "DT", false}}) {
        SCOPED_TRACE(std::string(c.code) + " " + c.type);
        Build("WDLS", "TR", {{c.code, c.type}});
        Rider(1);
        quote_.SetRiderInsuredAmount(0);
        Price();
        Rider(1);
        // The fake solves 100000 for every one of these riders, so a zero here means the solved
        // amount was held back from the quote.
        EXPECT_EQ(quote_.RiderInsuredAmount() == 0, c.keeps) << quote_.RiderInsuredAmount();
        // The premium is written in all four cases, also where the amount is not.
        EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 100);
    }
}

TEST_F(ReversePricingTest, IncomeBenefitAmountPerYearOfPayment) {
    struct Case {
        const char* code;
        std::int16_t paymentTerm;
        double amount;
    };
    // The solved 100000 is spread over ten years of payment to give 10000. A payment term of 0
    // leaves it undivided, and so does a product that is not an income benefit, even with a term
    // of 10.
    for (const Case& c : std::vector<Case>{{"WDIB", 10, 10000}, {"WDIB", 0, 100000}, {"WDLS", 10, 100000}}) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.paymentTerm));
        Build(c.code, "TR", {});
        // Set after Build, which empties the quote.
        quote_.SetBenefitPaymentTerm(c.paymentTerm);
        Price();
        EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), c.amount);
    }
}

TEST_F(ReversePricingTest, WaiverGuaranteeTermUnderARetirementAnnuity) {
    struct Case {
        const char* code;
        int mainTerm, riderTerm;
        std::int16_t expected;
    };
    // Under the annuity the expected term is the smallest of the main term, the rider's term and
    // 20: 15 from the rider, 20 as the ceiling and 12 from the main benefit. Under the other
    // product the 3 set by Build stays.
    for (const Case& c : std::vector<Case>{{"RFTA", 25, 15, 15}, {"RFTA", 25, 30, 20}, {"RFTA", 12, 30, 12},
                                           {"WDLS", 25, 15, 3}}) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.riderTerm));
        Build(c.code, c.code == std::string("RFTA") ? "UA" : "TR", {{"WBOL", "WD", 0, c.riderTerm}}, 0,
              c.mainTerm);
        Price();
        Rider(1);
        EXPECT_EQ(quote_.RiderGuaranteeTerm(), c.expected);
    }
}

// The guarantee and investment figures come from the build-up on the copy without
// loadings (100000 there), an investment's from its own run on A (80000).
TEST_F(ReversePricingTest, GuaranteeAndInvestmentFigures) {
    struct Case {
        const char* code;
        const char* type;
        double exitTerm;
        std::int32_t guaranteeTerm;
        double loadingPremium;
    };
    // With a loading of 25 % the two arrays hold different amounts, so the exit term tells them
    // apart: 100000 / 10000 = 10 from the copy, 80000 / 10000 = 8 from A. The investment gets no
    // loading premium although it is loaded.
    for (const Case& c : std::vector<Case>{{"WDLS", "TR", 10, 7, 20}, {"RFTA", "UA", 10, 7, 20},
                                           {"IMVS", "SU", 8, 9, 0}}) {
        SCOPED_TRACE(c.code);
        Build(c.code, c.type, {}, 25);
        Price();
        EXPECT_DOUBLE_EQ(quote_.BenefitExitFeeTerm(), c.exitTerm);
        // The fake divides the same amount by 100000 here and by 10000 for the exit term, hence
        // the factor of ten.
        EXPECT_DOUBLE_EQ(quote_.BenefitReductionInYield(), c.exitTerm / 10);
        EXPECT_DOUBLE_EQ(quote_.BenefitReductionInYieldBooster(), 0.25);
        EXPECT_DOUBLE_EQ(quote_.BenefitNettInvestmentReturn(), 0.0625);
        EXPECT_DOUBLE_EQ(quote_.BenefitNettInvestmentReturnBooster(), 0.125);
        // The terms 7 and 9 lead to extensions of 13 and 17, both short of the cover term, so the
        // limit does not come into play in these cases.
        EXPECT_EQ(quote_.BenefitGuaranteeTerm(), c.guaranteeTerm);
        // Twice the term less one, within the cover term of 20.
        EXPECT_EQ(quote_.BenefitGuaranteeExtension(), 2 * c.guaranteeTerm - 1);
        EXPECT_DOUBLE_EQ(quote_.BenefitLoadingPremium(), c.loadingPremium);
    }
}

// Annual, 8 years of commission term: 0.26 x 100.00 x 1.15 = 29.90 first year and 9.97
// second year per element, each total taken back without VAT.
TEST_F(ReversePricingTest, CommissionWithoutVAT) {
    Build("WDLS", "TR", {});
    Price();
    // 29.90 / 1.15 = 26.00. The commission term of 8 behind it comes from the fake reverse run.
    EXPECT_DOUBLE_EQ(quote_.BenefitFirstYearCommission(), 26.00);
    EXPECT_DOUBLE_EQ(quote_.BenefitSecondYearCommission(), 8.67);  // 9.97 / 1.15
    Build("WDLS", "TR", {{"DALF", "DT"}});
    Price();
    EXPECT_DOUBLE_EQ(quote_.BenefitFirstYearCommission(), 52.00);   // 59.80 / 1.15
    // VAT comes off the sum of the rounded element figures. 19.94 / 1.15 = 17.339 rounds to 17.34,
    // whereas a sum one cent lower would give 17.33.
    EXPECT_DOUBLE_EQ(quote_.BenefitSecondYearCommission(), 17.34);  // 19.94 / 1.15
}

TEST_F(ReversePricingTest, DiscountsClearedUnlessInteractive) {
    // Works on the benefit SetUp built, with underwriting option "P". Every discount starts at a
    // different non-zero value, so one that was not cleared shows and can be recognized.
    quote_.SetBenefitAverageDiscount(1);
    quote_.SetBenefitPremiumDiscount(2);
    quote_.SetBenefitSpecialOfferDiscount(3);
    quote_.SetBenefitProductGuaranteeDiscount(4);
    quote_.SetBenefitKSTIGuaranteedDiscount(5);
    quote_.SetBenefitAnnualFitnessDiscount(6);
    quote_.SetBenefitLongevityDiscount(7);
    quote_.SetNonMedicalInteractiveDiscount(8);
    Price();
    EXPECT_EQ(quote_.BenefitUnderwritingOption(), "P");  // this road does not set it
    for (double d : {quote_.BenefitAverageDiscount(), quote_.BenefitPremiumDiscount(),
                     quote_.BenefitSpecialOfferDiscount(), quote_.BenefitProductGuaranteeDiscount(),
                     quote_.BenefitKSTIGuaranteedDiscount(), quote_.BenefitAnnualFitnessDiscount(),
                     quote_.BenefitLongevityDiscount(), quote_.NonMedicalInteractiveDiscount()})
        EXPECT_EQ(d, 0);
}

// QX rows from the loaded array A: the main element's three years with the second
// column only for a last-survivor code, and each rider's own.
TEST_F(ReversePricingTest, DecrementRowsOfTheBenefitAndItsRiders) {
    struct Case {
        const char* code;
        bool secondColumn;
    };
    for (const Case& c : std::vector<Case>{{"WDLT", true}, {"TDDP", false}, {"WDLS", false}}) {
        SCOPED_TRACE(c.code);
        Build(c.code, "TR", {{"DALF", "DT"}, {"WBOL", "WD"}});
        Price();
        TDataSet& qx = *quote_.DataSetOf(TQuoteTable::BenefitQXValues);
        ASSERT_EQ(qx.TotalRowCount(), 3);
        // The fake supplies two inactive rates for three years; the third row must still be
        // written, with 0 in this column.
        const double inactive[] = {0.01, 0.02, 0};
        int k = 0;
        // Row numbers start at 0, so k serves both as the expected number and as the year.
        for (qx.First(); !qx.Eof(); qx.Next(), ++k) {
            EXPECT_EQ(qx.FieldByName("QXNr").AsInteger(), k);
            EXPECT_DOUBLE_EQ(qx.FieldByName("QXValue").AsFloat(), 0.001 * (k + 1));
            EXPECT_DOUBLE_EQ(qx.FieldByName("QXValue2").AsFloat(), c.secondColumn ? 0.5 + 0.1 * k : 0);
            EXPECT_DOUBLE_EQ(qx.FieldByName("QXInactive").AsFloat(), inactive[k]);
            // Stays 0 for the last-survivor code too, as the fake fills in no inactive rates for a
            // second life.
            EXPECT_DOUBLE_EQ(qx.FieldByName("QXInactive2").AsFloat(), 0);
        }
        EXPECT_EQ(Rows(TQuoteTable::RiderQXValues), 6);
        for (int rider : {1, 2}) {
            Rider(rider);
            TDataSet& r = *quote_.DataSetOf(TQuoteTable::RiderQXValues);
            // RecordCount sees only the current rider's rows, three of the six in the table.
            ASSERT_EQ(r.RecordCount(), 3) << rider;
            r.First();
            // Rider n is element n + 1 of the array, so its first rate is 0.002 for rider 1 and
            // 0.003 for rider 2.
            EXPECT_DOUBLE_EQ(r.FieldByName("QXValue").AsFloat(), 0.001 * (rider + 1)) << rider;
        }
    }
}

TEST_F(ReversePricingTest, CurrentRowsStayAndTheResultIsZero) {
    Build("WDLS", "TR", {{"DALF", "DT"}, {"WBOL", "WD"}});
    // Build leaves rider 1 current. Moving to rider 2 makes the check tell a restored position
    // from one that merely ended on the first row.
    Rider(2);
    EXPECT_EQ(TPMValuesDSNImpl().CalcSumAssured(quote_, &pricing_), 0);
    EXPECT_EQ(quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(), "1/1/2");
    EXPECT_FALSE(quote_.InTransaction());
}

// A run that fails, whether before anything is written or after the qx rows and the
// guarantee figures went in, leaves the benefit, its riders and their rows as they were.
TEST_F(ReversePricingTest, AFailedRunLeavesTheQuoteAsItWas) {
    // The three runs fail at different depths: the very first run, the loading pass after the
    // guarantee build-up, and an investment's own build-up, which comes after the guarantee one.
    for (const char* failing : {"REVBNFPRMS", "BNFPRMS+loading", "INVNBPJBUP"}) {
        SCOPED_TRACE(failing);
        InstallRuns();
        const bool investment = failing == std::string("INVNBPJBUP");
        // The loading of 25 % is needed for the second case, since without any loading there is no
        // loading pass to fail.
        Build(investment ? "IMVS" : "WDLS", investment ? "SU" : "TR", {{"DALF", "DT"}, {"WBOL", "WD"}}, 25);
        // failOn_ is looked at by the premium runs only, so a failing build-up needs this wrapper.
        // It keeps a copy of the installed fake and hands the guarantee build-up on to it, so that
        // the figures of that run are produced before the failure.
        if (investment)
            pricing_.FundBuildup = [inner = pricing_.FundBuildup](std::string_view request, TBenefitArray& b,
                                                                 const TLifeAssuredArray& l,
                                                                 std::vector<TIllustrativeValues>& iv,
                                                                 std::int32_t& term, double& m, double& r) {
                if (request == "INVNBPJBUP") throw EDERoziValidationException::Create("PM0156");
                inner(request, b, l, iv, term, m, r);
            };
        failOn_ = failing;
        // Values no run would leave: the build-up on the copy gives an exit term of 10, so a 4
        // found afterwards proves that the old figure survived or was put back.
        quote_.SetBenefitExitFeeTerm(4);
        Rider(2);
        quote_.SetRiderMonthlyPremium(1.25);
        // Rider 1 is current when pricing starts and has to be current again after the failure.
        Rider(1);
        quote_.SetRiderInsuredAmount(0);
        try {
            Price();
            ADD_FAILURE() << "no refusal";
        } catch (const EDERoziValidationException& e) {
            EXPECT_EQ(e.Code(), "PM0156");
        }
        EXPECT_EQ(quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo(),
                  "1/1/1");
        // The failure must not leave a transaction open on the quote.
        EXPECT_FALSE(quote_.InTransaction());
        // The quote held no qx rows before pricing, so any row found here was written by the
        // failed attempt.
        EXPECT_EQ(Rows(TQuoteTable::BenefitQXValues), 0);
        EXPECT_EQ(Rows(TQuoteTable::RiderQXValues), 0);
        EXPECT_DOUBLE_EQ(quote_.BenefitExitFeeTerm(), 4);
        EXPECT_DOUBLE_EQ(quote_.BenefitInsuredAmount(), 0);
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 100);
        EXPECT_DOUBLE_EQ(quote_.RiderInsuredAmount(), 0);
        Rider(2);
        EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 1.25);
    }
}

}  // namespace
}  // namespace vx::engine
