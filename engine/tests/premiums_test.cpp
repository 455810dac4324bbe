// Office premiums of a benefit array: forward, loading and reverse passes, against
// premiums worked out by hand from the formulas. The commuted risk rates are set by
// the test; the product-model facts come from a fake.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/premiums.h"
#include "engine/tests/fakepremiumrates.h"
#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "testsupport/testsupport.h"

namespace vx::engine {
namespace {

using fixtures::TFakePremiumRates;

using TRecordedDialogs = vx::testing::TRecordedDialogs;

// Builds an element whose loaded and unloaded risk rates are equal, so a test that needs to tell
// the two passes apart must set one of them afterwards. IDLife1 is 1 to match the ID that SetUp
// gives lives_[1], and the cover term is 3 unless a test changes it.
TBenefit Element(const char* code, const char* type, int level, double sumAssured, double crr) {
    TBenefit e;
    e.TableCode = code;
    e.BnfType = type;
    e.BnfLevel = level;
    e.SumAssured = sumAssured;
    e.CRRLoad = crr;
    e.CRRInactive = crr;
    e.CoverTerm = 3;
    e.FundingOption = "STLV";
    e.UnderwrintingOption = "P";
    e.InceptionDate = EncodeDate(2021, 9, 1);
    e.IDLife1 = 1;
    e.IDLife2 = 0;
    e.PercOfMaxCom = 1;
    return e;
}

// The hand calculation: life 40, term 3, loadings QLuw 0.05, QLce 0.02, QLcm 0.01,
// QLapseE 0.1, QLpm 0.15 (1.2512 on the rate), fixed fee 5, variable fee 2 %, no
// policy fee, commission factors adding up to 0.2.
class PremiumsTest : public ::testing::Test {
protected:
    // Must stay declared before pm_, whose initialiser asks temp_ for its path.
    vx::testing::TTempDir temp_;
    vx::testing::TProductModelTestEnvironment pm_{temp_.File("pm"), vx::testing::TPMContent::SampleProductLine};
    TRecordedDialogs dialogs_;
    TFakePremiumRates rates_;
    // Two entries because elements and lives are numbered from 1: entry 0 is a placeholder and
    // entry 1 is the main benefit, so riders are pushed on from index 2.
    TBenefitArray b_ = TBenefitArray(2);
    TLifeAssuredArray lives_ = TLifeAssuredArray(2);
    TPremiumRequest rq_;
    int crrCalls_ = 0;
    std::string crrRequest_;
    // Stands in for the step that works out the commuted risk rates. It only counts its calls and
    // keeps the request, leaving the rates from Element as they are, so the expected premiums
    // depend on nothing but the numbers in the tests.
    TCRRStep crr_ = [this](const TCRRRequest& r, TBenefitArray&, const TLifeAssuredArray&) {
        ++crrCalls_;
        crrRequest_ = std::string(r.Request);
    };

    void SetUp() override {
        SetDialogService(&dialogs_);
        // The first three loadings add up to QLE 0.08; with the 0.1 and 0.15 below, (1 + 0.08 x
        // 1.1) x 1.15 gives the 1.2512 used in the hand calculations.
        rates_.UW.a = 0.05;
        rates_.CE.a = 0.02;
        rates_.CM.a = 0.01;
        rates_.LapseE.a = 0.1;
        rates_.LapseSF.a = 0.25;
        rates_.PM.a = 0.15;
        rates_.Fix = 5;
        rates_.Var = 0.02;
        rates_.MinFact = 0.5;
        rates_.MaxFact = 0.8;
        rates_.UpfrontDefault = 40;
        rates_.MaxAsWhen = 10;
        rates_.DC = 0.0735;
        // These caps matter when an amount is solved. They are high enough for the plain round
        // trips, where the largest solved amount is 4 578 804, so a test of the capping lowers or
        // erases an entry.
        rates_.MaxCover = {{"WDLS", 5000000}, {"DALF", 3000000}};
        b_[1] = Element("WDLS", "TR", 1, 1000000, 1.68128);
        lives_[1].ID = 1;
        lives_[1].ANB = 40;
        lives_[1].Gender = "M";
        lives_[1].SmokerStatus = "N";
        rq_.CalcDate = EncodeDate(2021, 9, 1);
    }
    // The service holds a pointer to the member dialogs_, so it has to be cleared before the
    // fixture is destroyed.
    void TearDown() override { SetDialogService(nullptr); }

    // The total goes in by reference and comes back changed: it is the target of a reverse pass on
    // the way in and the sum of the premiums on the way out.
    double Run(double total = 0) {
        CalcPremiums(rq_, total, b_, lives_, rates_, crr_);
        return total;
    }
    // Leaves the reverse request and the indicator set in rq_. A test that prices forward
    // afterwards has to put both back itself.
    double Reverse(double target, bool unchanged = false) {
        rq_.Request = "REVBNFPRMS";
        rq_.PremiumUnchangedIndicator = unchanged;
        return Run(target);
    }
    double SumOfPremiums() const {
        double s = 0;
        for (std::size_t i = 1; i < b_.size(); ++i) s += b_[i].TotBnfPrm;
        return s;
    }
};

TEST_F(PremiumsTest, TermCoverByHand) {
    // Risk 2.104 x 100 = 210.40; fee 5 + 2 % of 210.40 = 9.21; commission is a quarter of 219.61,
    // as 0.2 / 0.8, so 54.90. Each part is rounded to cents before the sum 274.51.
    EXPECT_DOUBLE_EQ(Run(), 274.51);
    const TBenefit& e = b_[1];
    EXPECT_EQ(crrRequest_, "CRRLOAD");
    EXPECT_EQ(e.OutTerm, 3);
    EXPECT_EQ(e.ANB, 40);
    EXPECT_DOUBLE_EQ(e.Rate, 2.104);
    EXPECT_DOUBLE_EQ(e.QLE, 0.08);
    EXPECT_DOUBLE_EQ(e.RiskPrm, 210.40);
    EXPECT_DOUBLE_EQ(e.PrmFee, 9.21);
    EXPECT_DOUBLE_EQ(e.SffTOT, 0.2);
    // The cover term of 3 is the smallest of the limits here; the investment test below has a case
    // where another limit wins.
    EXPECT_EQ(e.CommissionTerm, 3);
    EXPECT_DOUBLE_EQ(e.ComPrm, 54.90);
    EXPECT_DOUBLE_EQ(e.TotBnfPrm, 274.51);
    // The loadings are taken back out of the rounded risk premium: 210.40 / 1.2512 = 168.16.
    // Working from the unrounded rate, 1.68128 x 100, would give 168.13.
    EXPECT_DOUBLE_EQ(e.CleanRiskPrm, 168.16);
    EXPECT_DOUBLE_EQ(e.PrmFeeInitFix + e.PrmFeeRnwFix, 5);
    EXPECT_DOUBLE_EQ(e.ExpenseLoadings.SBF.b, 0.8);
}

// The waiver comes last and has no sum assured of its own, because its base is the premiums of the
// elements before it.
TEST_F(PremiumsTest, RidersAndAWaiverAddUp) {
    b_.push_back(Element("DALF", "DT", 3, 500000, 2.52192));
    b_.push_back(Element("WBOL", "WD", 3, 0, 0.0097));
    const double total = Run();
    EXPECT_DOUBLE_EQ(b_[2].Rate, 3.155);
    EXPECT_DOUBLE_EQ(b_[2].TotBnfPrm, 207.39);  // 157.75 + 8.16 + 41.48, no policy fee on a rider
    EXPECT_DOUBLE_EQ(b_[3].Rate, 0.01214);      // waiver rates to 5 decimals
    // The waiver on 274.51 + 207.39 = 481.90: 5.85 risk, 1.46 commission, no fees.
    EXPECT_DOUBLE_EQ(b_[3].TotBnfPrm, 7.31);
    EXPECT_DOUBLE_EQ(b_[3].ComPrm, 1.46);
    EXPECT_DOUBLE_EQ(total, 489.21);
}

TEST_F(PremiumsTest, OtherRequestsChangeNothingAndTheLoadingPassUsesTheUnloadedRates) {
    rq_.Request = "SOMETHING";
    // An unknown request must hand the total back untouched and not even ask for the risk rates.
    EXPECT_EQ(Run(12.5), 12.5);
    EXPECT_EQ(crrCalls_, 0);
    EXPECT_EQ(b_[1].TotBnfPrm, 0);
    rq_.Request = "REVBNFPRMS";
    // With DoLoading set, the reverse request prices the given amounts forward, and the 777 passed
    // in is overwritten instead of being used as a target.
    rq_.DoLoading = true;
    b_[1].CRRInactive = 1.2;
    // Far from 1.2 on purpose, so that reading the wrong rate could not pass unnoticed.
    b_[1].CRRLoad = 99;
    const double total = Run(777);
    EXPECT_EQ(crrRequest_, "CRRINACTIVE");
    EXPECT_DOUBLE_EQ(b_[1].Rate, 1.501);  // round3(1.2 x 1.2512)
    EXPECT_DOUBLE_EQ(total, b_[1].TotBnfPrm);
    EXPECT_EQ(b_[1].SumAssured, 1000000) << "the loading pass prices, it does not solve";
}

// The amount solves to (target - 6.25) / 2.6826 x 10 000, where 6.25 is the fixed fee 5 / 0.8 and
// 2.6826 is 2.104 x 1.02 / 0.8. For 300 that is 293.75 / 2.6826 x 10 000 = 1 095 020, rounded to
// whole units.
TEST_F(PremiumsTest, ReverseRoundTrip) {
    struct Case {
        double target, amount;
    } cases[] = {{274.51, 1000000}, {300, 1095020}, {1234.56, 4578804}};
    for (const Case& c : cases) {
        // An amount of 0 marks the element as one to solve. Without this reset the amount left by
        // the previous case would count as entered.
        b_[1].SumAssured = 0;
        const double total = Reverse(c.target);
        EXPECT_EQ(b_[1].SumAssured, c.amount) << c.target;
        EXPECT_NEAR(total, c.target, 0.005) << c.target;
        // Priced forward, the solved amount gives the target back.
        const double solved = b_[1].SumAssured;
        rq_.Request = "BNFPRMS";
        rq_.PremiumUnchangedIndicator = false;
        b_[1].SumAssured = solved;
        EXPECT_NEAR(Run(), c.target, 0.005) << c.target;
    }
}

// A level-3 rider solved at the main benefit's amount pays a fixed fee of 5 as well:
// 1000 less the main fees 6.25 and the rider's 6.25, over the factors 2.6826 + 4.02263.
TEST_F(PremiumsTest, ReverseRoundTripWithASolvedRider) {
    b_[1].SumAssured = 0;
    b_.push_back(Element("DALF", "DT", 3, 0, 2.52192));
    // The parts of both elements are rounded to cents separately, so the sum may miss the target
    // by a cent; the tolerance allows one cent but not two.
    EXPECT_NEAR(Reverse(1000), 1000, 0.015);
    EXPECT_EQ(b_[1].SumAssured, 1472731);
    EXPECT_EQ(b_[2].SumAssured, 1472731);
    rq_.Request = "BNFPRMS";
    rq_.PremiumUnchangedIndicator = false;
    EXPECT_NEAR(Run(), 1000, 0.015) << "priced forward, the solved amounts give the target back";
}

// A target of 300.03 solves to 1 095 132, which prices as 230.42 + 9.61 + 60.01 = 300.04. With the
// indicator set, the odd cent is taken off the main element's CmPrm and its total, and the amount
// stays as solved.
TEST_F(PremiumsTest, ReverseKeepsTheTargetExactlyWhenAsked) {
    struct Case {
        double target, plain;  // the plain total of the solved amount, by hand
    } cases[] = {{300.03, 300.04}, {777.77, 777.76}, {300.01, 300.01}};
    for (const Case& c : cases) {
        b_[1].SumAssured = 0;
        EXPECT_DOUBLE_EQ(Reverse(c.target), c.plain) << c.target;
        const double commission = b_[1].CmPrm;
        // The first run wrote its solved amount into the element, so it is cleared again to make
        // the second run solve the same problem.
        b_[1].SumAssured = 0;
        EXPECT_DOUBLE_EQ(Reverse(c.target, true), c.target);
        EXPECT_DOUBLE_EQ(b_[1].TotBnfPrm, c.target);
        EXPECT_NEAR(b_[1].CmPrm - commission, c.target - c.plain, 1e-9) << "the rest goes to the main element";
    }
}

// Riders with an amount are priced first and their premiums come off the target; the main benefit
// alone is solved from the remaining 780.12.
TEST_F(PremiumsTest, ReverseSumsEveryEnteredRider) {
    b_[1].SumAssured = 0;
    b_.push_back(Element("DALF", "DT", 3, 300000, 2.52192));
    b_.push_back(Element("DALF", "DT", 3, 200000, 2.52192));
    const double total = Reverse(1000);
    // 1000 less the main fees 6.25 and both riders 126.93 + 86.70, over the factor 2.6826.
    EXPECT_EQ(b_[1].SumAssured, 2908074);
    EXPECT_EQ(b_[2].SumAssured, 300000);
    EXPECT_EQ(b_[3].SumAssured, 200000);
    EXPECT_DOUBLE_EQ(b_[2].TotBnfPrm, 126.93);
    EXPECT_DOUBLE_EQ(b_[3].TotBnfPrm, 86.70);
    EXPECT_NEAR(total, 1000, 0.015);
}

TEST_F(PremiumsTest, ReverseCapsAnAmountAndSolvesAgainForTheOthers) {
    b_[1].SumAssured = 0;
    b_.push_back(Element("DALF", "DT", 3, 0, 2.52192));
    // Solved together, both amounts would be 1 472 731, as in the rider round trip above. That is
    // over this cap, so the rider is fixed at 200 000, costing 86.70, and the main benefit is
    // solved again from what is left.
    rates_.MaxCover["DALF"] = 200000;
    const double total = Reverse(1000);
    EXPECT_EQ(b_[2].SumAssured, 200000);
    EXPECT_DOUBLE_EQ(b_[2].MaxSumAssured, 200000);
    EXPECT_EQ(b_[1].SumAssured, 3381235);  // (1000 - 6.25 - 86.70) / 2.6826 x 10 000
    EXPECT_DOUBLE_EQ(total, 1000);
}

TEST_F(PremiumsTest, ReverseWithACapOfNothingRefusesInsteadOfLooping) {
    b_[1].SumAssured = 0;
    // With no entry the cap counts as 0, and the capped amount is then indistinguishable from one
    // still to be solved. The pass has to end with an exception here.
    rates_.MaxCover.erase("WDLS");
    try {
        Reverse(1000);
        FAIL() << "no amount fits under a cap of 0";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(e.Code(), "PM0156");
    }
    // An income benefit on a life without income is capped at nothing too.
    b_[1] = Element("DMIO", "PH", 1, 0, 1.5);
    lives_[1].Income = 0;
    rates_.MaxCover["DMIO"] = 50000;
    EXPECT_THROW(Reverse(1000), EDERoziValidationException);
}

// Three ways to fail with one code: 6 is under the main fees of 6.25; 40 does not cover 6.25 +
// 46.48; 70 leaves 17.27, which solves to 64 378 and is less than the rider's 100 000.
TEST_F(PremiumsTest, ReverseRefusesATargetBelowTheFixedPremiumsAndFees) {
    struct Case {
        const char* what;
        double target, rider;
    } cases[] = {{"below the main fees", 6, 0},
                 {"below the entered rider", 40, 100000},  // the rider alone costs 46.48
                 {"level-3 rider above the solved amount", 70, 100000}};  // solves 64 378
    for (const Case& c : cases) {
        // Drops the rider of the previous case, so each case starts from the main benefit alone.
        b_.resize(2);
        b_[1].SumAssured = 0;
        if (c.rider > 0) b_.push_back(Element("DALF", "DT", 3, c.rider, 2.52192));
        try {
            Reverse(c.target);
            ADD_FAILURE() << c.what;
        } catch (const EDERoziValidationException& e) {
            EXPECT_EQ(e.Code(), "PM0156") << c.what;
        }
    }
}

// Both amounts are entered, so there is no unknown. The user gets one message and the amounts are
// priced as they stand, even though the indicator asks to keep the target of 10.
TEST_F(PremiumsTest, ReverseWithNothingToSolveTellsAndPricesTheAmounts) {
    b_.push_back(Element("DALF", "DT", 3, 500000, 2.52192));
    const double total = Reverse(10, true);
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_NE(dialogs_.Messages[0].find(TKPMErrorLookupServiceRSK::GetErrorMsg("PM0150")), std::string::npos);
    EXPECT_EQ(b_[1].SumAssured, 1000000);
    EXPECT_DOUBLE_EQ(total, 274.51 + 207.39) << "the premiums of the amounts, not the target";
}

// The amount is rated per 100 here, not per 10 000 as for the term cover, hence the final x 100.
// The cap is the lower of the cover limit and 0.75 of the income, 75 000 here.
TEST_F(PremiumsTest, ReverseIncomeBenefitPerHundredOfIncome) {
    b_[1] = Element("DMIO", "PH", 1, 0, 1.5);
    lives_[1].Income = 100000;
    rates_.MaxCover["DMIO"] = 500000;
    // Rate round3(1.5 x 1.2512) = 1.877; factor round5(1.877 / 0.8 x 1.02) = 2.39318.
    Reverse(100);
    EXPECT_EQ(b_[1].SumAssured, 3917); // round0((100 - 6.25) / 2.39318 x 100)
    EXPECT_DOUBLE_EQ(b_[1].MaxSumAssured, 75000);  // 0.75 of the income under the cover limit
}

TEST_F(PremiumsTest, InvestmentMainWithAWaiver) {
    b_[1] = Element("IMVS", "SU", 1, 0, 0);
    // For this main benefit the premium is an input, not a result. The waiver is paid out of the
    // 1000, so the main premium drops to 985.05 and the two still add up to 1000.
    b_[1].TotBnfPrm = 1000;
    b_[1].CoverTerm = 20;
    b_.push_back(Element("WBOL", "WD", 3, 0, 0.0097));
    b_[2].CoverTerm = 20;
    const double total = Run();
    EXPECT_EQ(b_[1].CommissionTerm, 15);  // min(20, max(75 - 40, 10), 15)
    // Waiver base 1000 / (1 + round9(0.01214 / 0.8)) = 985.05; its risk 11.96.
    EXPECT_DOUBLE_EQ(b_[2].RiskPrm, 0) << "not written in the forward pass";
    EXPECT_DOUBLE_EQ(b_[2].TotBnfPrm, 14.95);  // 11.96 + 2.99
    EXPECT_DOUBLE_EQ(b_[1].TotBnfPrm, 985.05);
    EXPECT_DOUBLE_EQ(total, 1000);
}

// The same term cover through the product model's own rows (the hand-check rates of the
// sample line, for a package-8 variant of WDLS that the test adds) and the commuted
// risk rate worked out from them.
TEST(PremiumsLookupTest, TermCoverByHandThroughTheProductModel) {
    vx::testing::TTempDir temp;
    vx::testing::TProductModelTestEnvironment pm{temp.File("pm"), vx::testing::TPMContent::SampleProductLine};
    // Called before the lookups and again at the end, so that product values kept by other tests
    // do not mix with the row added here.
    ForgetKeptProductValues();
    // Its product row: package 8, every sequence column 800 + its column number.
    static const char* const kSequenceColumns[] = {
        "prdagersq", "prdcovrsq", "prdgrowsq", "prdcgrseq", "prdppaysq", "prdcrolsq", "prdwtgpsq", "prdedscsq",
        "prdpytmsq", "prdsuvseq", "prdprdrid", "prdridrid", "prdprdprd", "prdichseq", "prdincdsq", "prdmlsseq",
        "prdprofsq", "prdcomlsq", "prdstdusq", "prduwexsq", "prdclexsq", "prdcontsq", "prdlapssq", "prdfixpsq",
        "prddichsq", "prdsplfsq", "prdbasdsq", "prdaiddsq", "prdphbosq", "prdfupseq", "prdtrpseq", "prdacclsq",
        "prdbdfseq", "prdincrsq", "prdloarsq", "prdlodseq", "prdipfseq", "prdtrvdsq", "prdaccdsq", "prdmardsq",
        "prdadissq", "prdmxdisq", "prdodlseq", "prdfcopsq", "prdgenasq", "prdqxadsq", "prdsmkasq", "prdpintsq",
        "prdguarsq", "prdfixfsq", "prdvarfsq", "prdadmfsq", "prdocvrsq", "prdfpsseq", "prdropseq"};
    vx::testing::TProductRow row("WDLS");
    row.Set("prdpkgcde", TValue(8)).Set("prdbnfopt", TValue("P")).Set("prdguaind", TValue("N"))
        .Set("prddafprc", TValue(0.0)).Set("prddafbld", TValue(0.0)).Set("prdsfeeru", TValue(0.0));
    // The array counts from 0 and the column numbers from 1, so column 1 gets 801 and column 55
    // gets 855. Keep the bound equal to the number of names.
    for (int c = 1; c <= 55; ++c) row.Set(kSequenceColumns[c - 1], TValue(800 + c));
    row.Insert(pm);
    TBenefitArray b(2);
    b[1] = Element("WDLS", "TR", 1, 1000000, 0);
    // Has to equal the prdpkgcde of the row inserted above for the added variant to be the one
    // found.
    b[1].PackageCode = 8;
    b[1].GuaranteedOption = "N";
    TLifeAssuredArray lives(2);
    lives[1].ID = 1;
    lives[1].ANB = 40;
    lives[1].Gender = "M";
    lives[1].SmokerStatus = "N";
    lives[1].IncomeIndex = 50;
    TPremiumRequest rq;
    rq.CalcDate = EncodeDate(2021, 9, 1);
    double total = 0;
    CalcPremiums(rq, total, b, lives);
    EXPECT_DOUBLE_EQ(b[1].CRRLoad, 1.68128);
    EXPECT_DOUBLE_EQ(b[1].Rate, 2.104);
    EXPECT_DOUBLE_EQ(b[1].RiskPrm, 210.40);
    EXPECT_DOUBLE_EQ(b[1].PrmFee, 9.21);
    EXPECT_DOUBLE_EQ(b[1].SffTOT, 0.2);
    EXPECT_DOUBLE_EQ(b[1].ComPrm, 54.90);
    EXPECT_DOUBLE_EQ(b[1].TotBnfPrm, 274.51);
    EXPECT_DOUBLE_EQ(total, 274.51);
    ForgetKeptProductValues();
}

}  // namespace
}  // namespace vx::engine
