// The specific interactive discount: with the life predicate answering true (through
// the test seam) the discount is worked out and traced in full; the benefit keeps 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

// Expected figures go through the same number formatting the test expects in the log, so the
// expected lines name no decimal separator of their own.
std::string N(double v) { return pmframe::AppNumberText(v); }

// Counts matches that do not overlap, because the search resumes right after the last hit: "aa" in
// "aaaa" gives 2. The part must not be empty, or the position would not advance and the loop would
// not end.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The opening line is traced once the benefit has passed the life and underwriting tests but
// before the BMI test, so counting it tells how many benefits got that far.
const std::string kOpening = "---< CalcSpecificInteractiveDiscount >-----------------------------------------";
// This run of dashes is longer than the one inside kOpening, so counting it does not pick up
// opening lines.
const std::string kClosing = "-------------------------------------------------------------------------------";

// Commuted risk rates per element, set by the test, and the requests seen.
struct TFakeCRR {
    // The order of the fields matters, because the tests fill them by position: {12.5, 10, 8} is
    // loaded 12.5, inactive 10, MDIS 8.
    struct TRates {
        double Load, Inactive, MDIS;
    };
    std::vector<TRates> Rates;  // element 1, 2, ...
    // Copies of the requests in call order. The tests also read an empty list as the sign that the
    // calculation stopped before it asked for rates.
    std::vector<engine::TCRRRequest> Seen;

    // Each call fills one field of the elements that have a rate. Benefit arrays count from 1, so
    // Rates[0] goes to element 1 and element 0 stays untouched; the loop stops at the shorter of
    // the two lists.
    void operator()(const engine::TCRRRequest& r, TBenefitArray& b, const TLifeAssuredArray&) {
        Seen.push_back(r);
        for (std::size_t l = 1; l < b.size() && l <= Rates.size(); ++l) {
            const TRates& x = Rates[l - 1];
            // MDIS mode has to be tested before the request name. The third request is again
            // "CRRLOAD" with the mode set, so the other order would overwrite CRRLoad with, say, 8
            // in place of 12.5 and leave CRRMDIS unset.
            if (r.MDISMode)
                b[l].CRRMDIS = x.MDIS;
            else if (r.Request == "CRRINACTIVE")
                b[l].CRRInactive = x.Inactive;
            else
                b[l].CRRLoad = x.Load;
        }
    }
};

class InteractiveDiscountTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    // Declared after env_ because its path comes from env_.Dir(): members are built in the order
    // of declaration and destroyed in reverse.
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    TPMValuesDSNImpl values_{nullptr};
    TFakeCRR crr_;
    TInteractiveDiscountSeams seams_;
    // Counted from 1 like the benefit arrays; element 0 is a filler.
    TLifeAssuredArray lives_;

    // One life; its benefit WDLS (interactive) with the riders DALF and WBOL.
    void SetUp() override {
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {1, 1, 2});
        quote_.SetPackageCode(0);
        quote_.SetLmrQuoteFrequency("M");
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetBenefitDescription("WDLS");
        quote_.SetBenefitTermType("TR");
        quote_.SetBenefitFundingOption("STLV");
        // "A" is what makes the benefit interactive here; with "P" nothing is worked out.
        quote_.SetBenefitUnderwritingOption("A");
        // The discount is taken on premium plus loading, 200 + 50 = 250.
        quote_.SetBenefitMonthlyPremium(200);
        quote_.SetBenefitLoadingPremium(50);
        // This 5 and the 3 below are start values other than 0, so that a test can tell a field
        // that was cleared from one that was left alone.
        quote_.SetBenefitAverageDiscount(5);
        quote_.SetBenefitSpecificInteractiveDiscount(3);
        Rider("1", "DALF", "DT", 40);
        Rider("2", "WBOL", "WD", 12);  // current when the discount starts

        // With this seam empty the program's own predicate answers, under which no life takes part
        // and no test would reach the figures.
        seams_.LifeTakesPart = [](TKDesignerQuoteDataEntity&) { return true; };
        // The lambda goes through crr_ at call time, so a test may still replace the rates after
        // SetUp and read the requests afterwards.
        seams_.CommutedRiskRates = [this](const engine::TCRRRequest& r, TBenefitArray& b,
                                          const TLifeAssuredArray& l) { crr_(r, b, l); };
        // By element: WDLS, then the riders DALF and WBOL in their sequence order.
        crr_.Rates = {{12.5, 10, 8}, {6, 5, 4.5}, {3, 2, 1}};

        // Size 2 gives one usable life at index 1, the index that Run passes.
        lives_.assign(2, TLifeAssured{});
        TLifeAssured& life = lives_[1];
        life.ID = 1;
        life.ANB = 35;
        life.Gender = "M";
        life.MaritalStatus = 3;
        life.Weight = 80;
        life.Height = 1.8;      // BMI 24.69
        life.TravelDistance = "2";  // a band of that id is on the sample line

        // Discounts of the WDLS row (marital 140, BMI 141; maximum 142: 15 below 50) and
        // of a disability group row BMFY of our own.
        pm_.Exec("insert into fpdmardipf values (140, 35, 3, '2021-09-01', 4)");
        // Two rows show which bound is taken. The BMI of 24.69 lies above 20, so the row up to 25
        // applies and gives 6.5, not 9.
        pm_.Exec("insert into fpdtmdispf values (141, 'BMI', 'M', 35, 20, '2021-09-01', 9)");
        pm_.Exec("insert into fpdtmdispf values (141, 'BMI', 'M', 35, 25, '2021-09-01', 6.5)");
        // The rider DALF has term type DT and takes its discounts from this row instead of its
        // own. Its sequences differ from 140 to 142, so a mix-up with the WDLS discounts would
        // show in the figures.
        testing::TProductRow("BMFY").Set("prdbnftyp", "DT").Set("prdmardsq", 9040).Set("prdadissq", 9041)
            .Set("prdmxdisq", 9042).Insert(pm_);
        pm_.Exec("insert into fpdmardipf values (9040, 35, 3, '2021-09-01', 2)");
        pm_.Exec("insert into fpdtmdispf values (9041, 'BMI', 'M', 35, 25, '2021-09-01', 3)");
        pm_.Exec("insert into fpdmaxdspf values (9042, 35, 'M', '2021-09-01', 12)");
        // Interactive discounts allowed on the rider DALF, not on WBOL.
        pm_.Exec("update fpdprdrlpf set prdbnfopt = 'B' where prdtabcde = 'DALF'");
    }
    // Leaves the rider it fills as the current one, so the order of the calls in SetUp decides
    // where the quote stands when a test begins.
    void Rider(const char* seq, const char* code, const char* type, double premium) {
        // A failed ASSERT in a helper returns from the helper alone; the calling function goes on.
        ASSERT_TRUE(quote_.SelectRiderBenefit(seq));
        quote_.SetRiderBenefitDescription(code);
        quote_.SetRiderTermType(type);
        quote_.SetRiderMonthlyPremium(premium);
        quote_.SetRiderLoadingPremium(0);
    }
    // The current life, benefit and rider as one text, to check that a calculation which walks the
    // riders puts the selection back.
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // The frequency is handed on as given and comes back in the rate requests as Freq.
    void Run(std::int32_t frequency = 12) { values_.CalcSpecificInteractiveDiscount(quote_, frequency, lives_, 1, seams_); }
};

// The traced total is 28.6732792, yet the benefit ends with 0 in place of its 3, and its average
// discount of 5 is cleared as well.
TEST_F(InteractiveDiscountTest, FullComputationIsTracedAndNothingStored) {
    Run();
    EXPECT_EQ(quote_.BenefitSpecificInteractiveDiscount(), 0);
    EXPECT_EQ(quote_.BenefitAverageDiscount(), 0);
    EXPECT_EQ(Places(), "1/1/2");

    // Three rate runs at the inception date, new-business rates, no CPI; the last on MDIS rates.
    ASSERT_EQ(crr_.Seen.size(), 3u);
    // The first and third names are equal; MDISMode alone tells those two requests apart.
    const char* requests[] = {"CRRLOAD", "CRRINACTIVE", "CRRLOAD"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& r = crr_.Seen[i];
        EXPECT_EQ(r.Request, requests[i]);
        EXPECT_EQ(r.MDISMode, i == 2);
        EXPECT_EQ(r.CalcDate, quote_.InceptionDate());
        EXPECT_EQ(r.Freq, 12);
        EXPECT_EQ(r.CPICount, 0);
        EXPECT_TRUE(r.NBRateIndicator);
        EXPECT_FALSE(r.CPIIndicator);
    }

    // By hand. WDLS: DRF = (marital 4 + BMI 6.5) x 0.975 / 15 = 0.6825, to 3 decimals 0.683;
    // RLoad = (12.5 - 10) / 10 = 0.25; WDIS = (10 - 8) / (10 x 1.25) x 100 = 16;
    // discount 0.683 x 16 = 10.928 % of 200 + 50 = 27.32.
    // DALF: DRF = (2 + 3) x 0.975 / 12 = 0.40625, to 3 decimals 0.406; RLoad = 0.2;
    // WDIS = 0.5 / 6 x 100 = 8.333; discount 0.406 x 8.333 = 3.383198 % of 40 = 1.3532792.
    // WBOL takes no interactive discount. Total 28.6732792.
    EXPECT_DOUBLE_EQ(lives_[1].DRFdeath, 0.6825);
    // The life keeps the factors unrounded. Rounding to 3 decimals comes later, where the discount
    // is worked out, which is why the trace shows both 0.6825 and 0.683.
    EXPECT_DOUBLE_EQ(lives_[1].DRFdisability, 0.40625);
    // WDIS is rounded to 3 decimals before it is multiplied, as DRF is: 0.406 x 8.333 = 3.383198,
    // where an unrounded 8.3333... would give 3.38333. The list fixes the order of these lines,
    // but other lines may stand between them.
    const std::vector<std::string> lines = {
        kOpening,
        "BnfType=TR",
        "WDLS DiscountTravel=0 DiscountMarital=" + N(4) + " DiscountBMI=" + N(6.5) + " DiscountMaximum=" + N(15) +
            " K_SPECIFIC_INTERACTIVE_CM_PERC=" + N(2.5),
        "WDLS DRF=(DiscountTravel + DiscountAccident + DiscountMaritalStatus + DiscountCHO + DiscountBPR + "
        "DiscountBMI) *  (1 - (K_SPECIFIC_INTERACTIVE_CM_PERC / 100.0))" + N(0.6825),
        "WDLS RLoad=" + N(0.25) + " DRF=" + N(0.683) + " WDIS=" + N(16) + " Discount=DRF * WDIS=" + N(10.928),
        "WDLSBenefitArray[i].TotBnfLoadingPremium=" + N(250),
        "WDLSBenefitArray[i].SpecificInteractiveDiscount=BenefitArray[i].TotBnfLoadingPremium * (Discount / 100.0=" +
            N(27.32),
        "WDLSRiderTotal=" + N(0),
        "BnfType=DT",
        "BMFY DiscountTravel=0 DiscountMarital=" + N(2) + " DiscountBMI=" + N(3) + " DiscountMaximum=" + N(12) +
            " K_SPECIFIC_INTERACTIVE_CM_PERC=" + N(2.5),
        "DALF RLoad=" + N(0.2) + " DRF=" + N(0.406) + " WDIS=" + N(8.333) + " Discount=DRF * WDIS=" + N(3.383198),
        "DALFBenefitArray[i].TotBnfLoadingPremium=" + N(40),
        "DALFBenefitArray[i].SpecificInteractiveDiscount=BenefitArray[i].TotBnfLoadingPremium * (Discount / 100.0=" +
            N(1.3532792),
        "DALFRiderTotal=" + N(0),
        "RiderTotal=RiderTotal + BenefitArray[i].SpecificInteractiveDiscount=" + N(1.3532792),
        "DAOFQuote.BenefitSpecificInteractiveDiscount=BenefitArray[1].SpecificInteractiveDiscount + RiderTotal=" +
            N(28.6732792),
    };
    const std::string log = env_.LogText();
    std::size_t at = 0;
    // Each search starts inside the line found before it, past that line's " - ", so one log line
    // cannot serve two expected lines. The " - " in front and the line end behind pin the whole
    // message, so a longer number with the same beginning does not match.
    for (const auto& line : lines) {
        const std::size_t found = log.find(" - " + line + "\r\n", at);
        // Stops at the first missing line, because a position computed from npos would wrap and
        // send the later searches to a meaningless start.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found + line.size();
    }
    EXPECT_EQ(log.find("WBOL RLoad="), std::string::npos);
    EXPECT_EQ(log.find(kClosing), std::string::npos);  // only the no-band road closes its block
}

// The first run stores the factors in lives_, and the second run finds them there. The block and
// the rate line are therefore traced twice, the lookup of the single discounts once for each of
// the two groups.
TEST_F(InteractiveDiscountTest, ReductionFactorsAreKeptOnTheLifeArray) {
    Run();
    Run();
    const std::string log = env_.LogText();
    EXPECT_EQ(Count(log, kOpening), 2);
    EXPECT_EQ(Count(log, "WDLS DiscountTravel="), 1);  // found once, then read from the life
    EXPECT_EQ(Count(log, "BMFY DiscountTravel="), 1);
    EXPECT_EQ(Count(log, "WDLS RLoad=" + N(0.25) + " DRF=" + N(0.683)), 2);
}

TEST_F(InteractiveDiscountTest, ZeroInactiveRateGivesNoDiscountInsteadOfNaN) {
    // WDLS has an inactive rate of 0, the divisor of both RLoad and WDIS. For DALF the MDIS rate
    // equals the inactive rate, (5 - 5) / 6 = 0, so the rider adds nothing and the total must come
    // out as exactly 0.
    crr_.Rates = {{12.5, 0, 8}, {6, 5, 5}, {3, 2, 1}};
    Run();
    EXPECT_EQ(quote_.BenefitSpecificInteractiveDiscount(), 0);
    const std::string log = env_.LogText();
    EXPECT_EQ(log.find("nan"), std::string::npos);
    EXPECT_EQ(log.find("inf"), std::string::npos);
    EXPECT_NE(log.find("WDLS RLoad=0 DRF=" + N(0.683) + " WDIS=0 Discount=DRF * WDIS=0"), std::string::npos) << log;
    EXPECT_NE(log.find("RiderTotal=" + N(0) + "\r\n"), std::string::npos);
}

// A BMI from 18.7 to 30, both included, goes on to the rates. The last but one case divides to
// slightly more than 30 in floating point and must still pass, while 30.01 must not.
TEST_F(InteractiveDiscountTest, BodyMassIndexBounds) {
    struct TCase {
        double Weight, Height;
        bool Passes;
    } cases[] = {
        {120, 2.0, true},     // 30.0
        {120.04, 2.0, false},  // 30.01
        {74.8, 2.0, true},    // 18.7
        {74.76, 2.0, false},   // 18.69
        {86.7, 1.7, true},    // 30.0 worked out a hair above
        {80, 0, false},       // no height: BMI 0
    };
    for (const auto& c : cases) {
        // Both the requests and the average discount are set back for each case, since the run
        // before has changed them.
        crr_.Seen.clear();
        lives_[1].Weight = c.Weight;
        lives_[1].Height = c.Height;
        quote_.SetBenefitAverageDiscount(5);
        Run();
        // Rates are requested after the BMI test, so a request seen means that the test was
        // passed.
        EXPECT_EQ(!crr_.Seen.empty(), c.Passes) << c.Weight << "/" << c.Height;
        EXPECT_EQ(quote_.BenefitSpecificInteractiveDiscount(), 0);
        EXPECT_EQ(quote_.BenefitAverageDiscount(), 0);  // cleared before the test
        EXPECT_EQ(Places(), "1/1/2");
    }
}

// The BMI is in range here, so the travel band decides. Without one the calculation traces a
// discount of 0 and the closing line and asks for no rates; a text that is not a number is logged
// and treated the same way.
TEST_F(InteractiveDiscountTest, NoTravelBandEndsTheBlockWithoutRates) {
    struct TCase {
        const char* Travel;
        bool Band;
    } cases[] = {{"2", true}, {"", false}, {"77", false}, {"far", false}};
    for (const auto& c : cases) {
        crr_.Seen.clear();
        lives_[1].TravelDistance = c.Travel;
        // The log grows over the cases, so the closing lines are compared by difference, not by
        // their total.
        const int closingBefore = Count(env_.LogText(), kClosing);
        Run();
        EXPECT_EQ(!crr_.Seen.empty(), c.Band) << c.Travel;
        EXPECT_EQ(Count(env_.LogText(), kClosing) - closingBefore, c.Band ? 0 : 1) << c.Travel;
        EXPECT_EQ(quote_.BenefitSpecificInteractiveDiscount(), 0);
        EXPECT_EQ(Places(), "1/1/2");
    }
    // One for each of the three cases without a band. The worked case does not count, because its
    // last line has no WDLS in front and goes on with "BenefitArray[1]" after the equals sign.
    EXPECT_EQ(Count(env_.LogText(), "WDLSDAOFQuote.BenefitSpecificInteractiveDiscount=0"), 3);
    EXPECT_NE(env_.LogText().find("\"far\" is not a number"), std::string::npos);
}

// Both conditions must hold, and blanks around the option do not matter. The specific discount is
// cleared in any case, but the average discount keeps its 5 unless both hold.
TEST_F(InteractiveDiscountTest, OnlyAnInteractiveBenefitOfATakingPartLifeIsWorkedOut) {
    struct TCase {
        bool TakesPart;
        const char* Underwriting;
        bool Worked;
    } cases[] = {{true, "A", true}, {true, " A ", true}, {true, "P", false}, {false, "A", false}};
    for (const auto& c : cases) {
        crr_.Seen.clear();
        // The lambda holds a reference to the case, so it is replaced in each round and reset
        // after the loop.
        seams_.LifeTakesPart = [&](TKDesignerQuoteDataEntity&) { return c.TakesPart; };
        quote_.SetBenefitUnderwritingOption(c.Underwriting);
        // Earlier cases have set these to 0, so without a new start value a cleared field could
        // not be told from an untouched one.
        quote_.SetBenefitAverageDiscount(5);
        quote_.SetBenefitSpecificInteractiveDiscount(3);
        Run();
        EXPECT_EQ(!crr_.Seen.empty(), c.Worked) << c.TakesPart << c.Underwriting;
        EXPECT_EQ(quote_.BenefitSpecificInteractiveDiscount(), 0);
        EXPECT_EQ(quote_.BenefitAverageDiscount(), c.Worked ? 0 : 5);
    }
    // The program's own predicate: no life takes part.
    seams_.LifeTakesPart = nullptr;
    quote_.SetBenefitUnderwritingOption("A");
    quote_.SetBenefitAverageDiscount(5);
    crr_.Seen.clear();
    Run();
    EXPECT_TRUE(crr_.Seen.empty());
    EXPECT_EQ(quote_.BenefitAverageDiscount(), 5);
}

// The array has two elements, so 2 is past its end, while 0 is the filler and is refused too. The
// index is checked before the quote is changed: the average discount still has its 5.
TEST_F(InteractiveDiscountTest, LifeOutsideTheArrayIsRefused) {
    EXPECT_THROW(values_.CalcSpecificInteractiveDiscount(quote_, 12, lives_, 2, seams_), EArgumentOutOfRangeException);
    EXPECT_THROW(values_.CalcSpecificInteractiveDiscount(quote_, 12, lives_, 0, seams_), EArgumentOutOfRangeException);
    EXPECT_EQ(quote_.BenefitAverageDiscount(), 5);
}

// Through the quote: every benefit of every life, each life with its own array, whose
// travel distance the array builder leaves empty (no band 0 on the sample line).
TEST_F(InteractiveDiscountTest, EveryBenefitOfTheQuoteThroughTheLifeArrays) {
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    testing::BuildQuoteFixture(quote, {2, 2, 1});
    quote.SetLmrQuoteFrequency("A");
    // Life, benefit and underwriting option. Benefits are numbered through the whole quote, so
    // life 2 begins at benefit 3.
    const char* places[][3] = {{"1", "1", "A"}, {"1", "2", "P"}, {"2", "3", "A"}, {"2", "4", "A"}};
    for (const auto& p : places) {
        ASSERT_TRUE(quote.SelectBenefitOnLife(p[0], p[1]));
        quote.SetBenefitDescription("WDLS");
        quote.SetBenefitTermType("TR");
        quote.SetBenefitFundingOption("STLV");
        quote.SetBenefitUnderwritingOption(p[2]);
        quote.SetBenefitAverageDiscount(5);
        quote.SetBenefitSpecificInteractiveDiscount(3);
        // Weight and height belong to the life and are simply written again for its second
        // benefit; 70 / 1.75² = 22.9 passes the BMI test.
        quote.SetLifeAssuredWeight(70);
        quote.SetLifeAssuredHeight(1.75);
    }
    ASSERT_TRUE(quote.SelectBenefitOnLife("2", "4"));
    quote.SetLifeAssuredWeight(140);  // life 2: BMI 45.7, stops before the band
    std::vector<std::int32_t> frequencies;
    // Records the frequencies and sets no rates, since this test is about which benefits get as
    // far as the rates.
    seams_.CommutedRiskRates = [&](const engine::TCRRRequest& r, TBenefitArray&, const TLifeAssuredArray&) {
        frequencies.push_back(r.Freq);
    };
    // Starts in the middle of the quote, to show that the walk over lives and benefits returns
    // there.
    ASSERT_TRUE(quote.SelectBenefitOnLife("1", "2"));
    values_.CalcTotalSpecificInteractiveDiscount(quote, seams_);
    EXPECT_EQ(quote.TotalSpecificInteractiveDiscount(), 0);
    EXPECT_EQ(quote.LifeAssuredSeqNo() + "/" + quote.BenefitSeqNo(), "1/2");
    // Benefit 1 has no band, benefit 2 is not interactive, and benefits 3 and 4 fail on the BMI of
    // life 2.
    EXPECT_TRUE(frequencies.empty());
    for (const auto& p : places) {
        ASSERT_TRUE(quote.SelectBenefitOnLife(p[0], p[1]));
        EXPECT_EQ(quote.BenefitSpecificInteractiveDiscount(), 0) << p[1];
        // The interactive benefits of the taking-part lives lose their average discount.
        EXPECT_EQ(quote.BenefitAverageDiscount(), std::string(p[2]) == "A" ? 0 : 5) << p[1];
    }
    const std::string log = env_.LogText();
    // Benefits 3 and 4 count although their BMI stops them, because the opening line comes before
    // that test.
    EXPECT_EQ(Count(log, kOpening), 3);  // benefits 1, 3 and 4
    EXPECT_EQ(Count(log, "WDLSDAOFQuote.BenefitSpecificInteractiveDiscount=0"), 1);  // benefit 1 only
    EXPECT_EQ(Count(log, kClosing), 1);

    // With a band 0 the rates are run, with the yearly frequency of the quote.
    pm_.Exec("insert into fpdbandspf values ('TRVL', '0', 0, 10, 1, 'Up to 10 km')");
    values_.CalcTotalSpecificInteractiveDiscount(quote, seams_);
    // Three requests with frequency 1, the value for the quote's "A". Benefits 3 and 4 still stop
    // at the BMI and add none.
    EXPECT_EQ(frequencies, std::vector<std::int32_t>(3, 1));  // benefit 1
    EXPECT_EQ(quote.TotalSpecificInteractiveDiscount(), 0);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// On the sample quote with the product model's own commuted risk rates: the term
// cover's discount is worked out from loaded, inactive and MDIS rates that make sense
// together, and nothing is kept.
TEST_F(InteractiveDiscountTest, SampleQuoteWithTheProductModelsRates) {
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    const engine::fixtures::TSampleQuote sample = engine::fixtures::BuildSampleQuote(quote);
    engine::fixtures::RefreshBenefitsBeforePricing(quote);
    ASSERT_TRUE(quote.SelectBenefitOnLife(sample.MainLife, sample.Term));
    engine::fixtures::PrepareBenefitForPricing(quote);
    quote.SetBenefitUnderwritingOption("A");
    quote.SetBenefitMonthlyPremium(300);
    quote.SetBenefitAverageDiscount(5);
    quote.SetLifeAssuredWeight(80);
    quote.SetLifeAssuredHeight(1.8);
    quote.SetLifeAssuredMaritalStatus(3);
    // The array builder leaves the travel distance empty, so without a band 0 the calculation
    // would end before the rates.
    pm_.Exec("insert into fpdbandspf values ('TRVL', '0', 0, 10, 1, 'Up to 10 km')");
    // The rows are keyed by age, so the age 35 rows of SetUp do not serve this life of 40.
    pm_.Exec("insert into fpdmardipf values (140, 40, 3, '2021-09-01', 4)");
    pm_.Exec("insert into fpdtmdispf values (141, 'BMI', 'M', 40, 25, '2021-09-01', 6.5)");
    // The rates seam stays empty, which is what brings in the product model's own rates; the
    // fixture's seams_ would use the fake ones.
    TInteractiveDiscountSeams seams;
    seams.LifeTakesPart = [](TKDesignerQuoteDataEntity&) { return true; };
    ASSERT_TRUE(quote.SelectBenefitOnLife(sample.Spouse, sample.FamilyMember));
    values_.CalcTotalSpecificInteractiveDiscount(quote, seams);
    EXPECT_EQ(quote.LifeAssuredSeqNo() + "/" + quote.BenefitSeqNo(), sample.Spouse + "/" + sample.FamilyMember);
    EXPECT_EQ(quote.TotalSpecificInteractiveDiscount(), 0);
    ASSERT_TRUE(quote.SelectBenefitOnLife(sample.MainLife, sample.Term));
    EXPECT_EQ(quote.BenefitSpecificInteractiveDiscount(), 0);
    EXPECT_EQ(quote.BenefitAverageDiscount(), 0);

    // WDLS at 40: DRF (4 + 6.5) x 0.975 / 15 = 0.6825, to 3 decimals 0.683.
    const std::string log = env_.LogText();
    const std::string head = "WDLS RLoad=";
    const std::size_t at = log.find(head);
    ASSERT_NE(at, std::string::npos) << log;
    // Log lines end in "\r\n", so the cut at '\r' leaves the bare message.
    const std::string line = log.substr(at, log.find('\r', at) - at);
    double rload = 0, drf = 0, wdis = 0, discount = 0;
    std::string text = line;
    // The log may write a decimal comma, which the scan below would not read. The message has no
    // other commas that this could spoil.
    for (char& c : text)
        if (c == ',') c = '.';
    // The result is the number of values read, so 4 means that the whole line had the expected
    // shape. The "DRF * WDIS=" in the format is plain text to match.
    ASSERT_EQ(std::sscanf(text.c_str(), "WDLS RLoad=%lf DRF=%lf WDIS=%lf Discount=DRF * WDIS=%lf", &rload, &drf,
                          &wdis, &discount),
              4)
        << line;
    EXPECT_DOUBLE_EQ(drf, 0.683);
    EXPECT_GE(rload, 0);  // loaded rates are never below the inactive ones
    EXPECT_GT(wdis, 0);   // MDIS rates are discounted
    EXPECT_LT(wdis, 100);
    // The traced DRF and WDIS are the rounded values that were multiplied, so their product must
    // agree with the discount up to floating-point noise.
    EXPECT_NEAR(discount, drf * wdis, 1e-9);
    EXPECT_EQ(log.find("nan"), std::string::npos);
    // The final line shows that the calculation ran to its end, although the quote keeps 0.
    EXPECT_NE(log.find("DAOFQuote.BenefitSpecificInteractiveDiscount=BenefitArray[1].SpecificInteractiveDiscount"),
              std::string::npos);
}

}  // namespace
}  // namespace vx
