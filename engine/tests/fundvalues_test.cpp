// The year-by-year projection through its driver: the set-up, the yearly repricing
// step, the reserve, expense and commission accounts of a risk benefit with riders,
// the guarantee-term search, the cover ladder and rider columns, the return-of-premium
// and education values, and the fund of an investment benefit. Every figure was worked
// by hand from the formulas (the risk table with a short script of its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/cpiprojection.h"
#include "engine/fundvalues.h"
#include "engine/tests/fakepremiumrates.h"
#include "engine/tests/fixedinvestment.h"
#include "platform/datetime.h"
#include "quotemodel/quotedataentity.h"

namespace vx::engine {
namespace {

// Records every repricing the projection asks for and lets a test decide its effect.
class TRecordingSources final : public TProjectionSources {
public:
    // A snapshot of the arguments as they came in. It is taken before Effect runs, so PremiumIn
    // and Codes show what the projection handed over, not what the repricing made of it.
    struct TCall {
        std::int32_t Count = 0;
        TDateTime Date = 0;
        double PremiumIn = 0;
        std::vector<std::string> Codes;  // the in-force set, element 0 left out
    };
    std::vector<TCall> Calls;
    // Left empty, it makes a repricing change nothing, so a test can check when the step is asked
    // for without moving any premium. It gets the in-force set and the year's total by reference
    // and may change both.
    std::function<void(TBenefitArray&, double&)> Effect;
    std::vector<std::pair<std::int32_t, std::int32_t>> CommutationAsked;

    void RepriceYear(TKDesignerQuoteDataEntity&, std::string_view, TDateTime Date, std::int32_t Count, std::int32_t,
                     double& PremiumTotal, std::string_view, double, double, double, TBenefitArray& InForce,
                     const TLifeAssuredArray&, bool, const TLumoraUserDetails&, TPremiumRates&) override {
        // Stored before Effect is applied below, because Effect overwrites PremiumTotal and the
        // premiums in InForce through their references.
        TCall c{Count, Date, PremiumTotal, {}};
        // Starts at 1 because benefit arrays here keep element 0 as an unused place and hold the
        // main benefit at 1.
        for (std::size_t i = 1; i < InForce.size(); ++i) c.Codes.push_back(InForce[i].TableCode);
        Calls.push_back(c);
        if (Effect) Effect(InForce, PremiumTotal);
    }
    // A made-up straight line, so that expected covers can be worked by hand: a term of 9 gives
    // 0.59 and a term of 8 gives 0.58. The arguments are kept so that a test can check which
    // package and term were asked for, and how often.
    double CommutationFactor(std::int32_t PackageCode, std::int32_t Term) override {
        CommutationAsked.emplace_back(PackageCode, Term);
        return 0.5 + 0.01 * Term;
    }
};

using TFixedInvestment = fixtures::TFixedInvestmentSources;

// Builds a benefit with no premium and no decrement rates; a test adds those where it needs them.
// The defaults leave commission switched on (PercOfMaxCom 1) and the guaranteed option and the
// cash values off, so a test about one of these has to set it.
TBenefit Element(const char* Code, const char* Type, std::int32_t Level, double SumAssured, std::int32_t Term) {
    TBenefit e;
    e.TableCode = Code;
    e.BnfType = Type;
    e.BnfLevel = Level;
    e.SumAssured = SumAssured;
    // One figure serves all three terms. Tests in which they differ, such as the waiting-period
    // case or the exit-term cases, overwrite the single field afterwards.
    e.CoverTerm = e.OutTerm = e.CommissionTerm = Term;
    e.FundingOption = "STLV";
    e.GuaranteedOption = "N";
    e.CashValueIndicator = "N";
    e.IDLife1 = 1;
    e.PercOfMaxCom = 1;
    e.ComUF = 0.4;
    return e;
}

// Keeps the total equal to the sum of its components, for example 250 + 5 + 20 = 275. Only these
// three components are set; the others, such as UwPrm, stay as they were, so call it on a freshly
// built benefit.
void SetPremium(TBenefit& e, double CleanRisk, double FeeInitFix, double UpfrontCommission) {
    e.CleanRiskPrm = CleanRisk;
    e.PrmFeeInitFix = FeeInitFix;
    e.UfComPrm = UpfrontCommission;
    e.TotBnfPrm = CleanRisk + FeeInitFix + UpfrontCommission;
}

// Holds what one projection reads and writes. The projection changes benefits_ in place (premiums,
// Prev fields, ended riders), so a test that loops over cases must rebuild or restore benefits_
// before each Run. The recorders in sources_ and investment_ also keep growing until a test clears
// them.
class FundValuesTest : public ::testing::Test {
protected:
    TKDesignerQuoteDataEntity quote_;
    fixtures::TFakePremiumRates rates_;
    TFixedInvestment investment_;
    TRecordingSources sources_;
    // Two elements: the unused place at 0 and the main benefit at 1. Riders are pushed behind it,
    // and their index is also their place in BoosterPremiums.
    TBenefitArray benefits_ = TBenefitArray(2);
    TLifeAssuredArray lives_ = TLifeAssuredArray(2);
    TFundProjectionInputs in_;
    std::vector<TIllustrativeValues> rows_;
    // Starts at -1, as do the two values below, so that a result of 0 written by the projection
    // can be told from a result it never touched. The investment test relies on this for
    // guarantee_ and ropValue_.
    std::int32_t guarantee_ = -1;
    double matValue_ = -1, ropValue_ = -1;

    void SetUp() override {
        lives_[1].ID = 1;
        // The age in policy year 1, so year r is lived at ANB + r - 1: row 1 shows 40 and row 3
        // shows 42.
        lives_[1].ANB = 40;
        in_.Request = "NBFDPRJBUP";
        in_.GrowthCode = "NONE";
        in_.CalcDate = EncodeDate(2026, 3, 1);
        in_.Freq = 12;
        // Turns a premium into the amount for the year in the risk accounts. Tests that work out
        // the reserve by hand set it to 1, so that a premium of 100 brings in exactly 100.
        in_.FF = 11.5;
    }
    // Runs the projection with the recording sources. The rows are reset on each call, but
    // benefits_, the recorders and the three results are not.
    void Run() {
        // Row 0 is unused and rows 1 to Term are the policy years. The one extra row stays blank,
        // which lets tests check that nothing is written past the term.
        rows_.assign(static_cast<std::size_t>(in_.Term) + 2, TIllustrativeValues{});
        ProjectFundValues(quote_, in_, guarantee_, benefits_, lives_, rows_, matValue_, ropValue_, rates_, investment_,
                          sources_);
    }
    // Sums what is in benefits_ at the time of the call, so it has to follow the last SetPremium.
    double PremiumTotal() const {
        double t = 0;
        for (std::size_t i = 1; i < benefits_.size(); ++i) t += benefits_[i].TotBnfPrm;
        return t;
    }
};

// A main benefit with two level-3 riders (the second ends after two years) and a
// level-2 waiver, over three years. The repricing of the fixture adds 1 to UwPrm,
// 0.5 to PrmFeeInitVar, 10 to CleanRiskPrm and 0.2 to DcComPrm of every benefit in
// force, so that the expense and commission accounts see increases.
class RiskProjectionWithRidersTest : public FundValuesTest {
protected:
    void SetUp() override {
        FundValuesTest::SetUp();
        benefits_[1] = Element("WDLS", "TR", 1, 1000000, 10);
        SetPremium(benefits_[1], 250, 5, 20);
        // One rate for each policy year, counted from 0: the first is year 1.
        benefits_[1].DecrementRates.QxUsed = {0.002, 0.0022, 0.0024};
        benefits_.push_back(Element("DALF", "DT", 3, 500000, 10));
        SetPremium(benefits_[2], 60, 0, 8);
        benefits_[2].DecrementRates.QxUsed = {0.001, 0.0011, 0.0012};
        benefits_.push_back(Element("TALF", "TR", 3, 200000, 2));
        SetPremium(benefits_[3], 20, 0, 3);
        benefits_[3].DecrementRates.QxUsed = {0.0015, 0.0016, 0.0017};
        benefits_.push_back(Element("WBOL", "WD", 2, 0, 10));
        SetPremium(benefits_[4], 5, 0, 0);
        in_.Term = 3;
        in_.CoverTerm = 10;
        // 275 + 68 + 23 + 5 = 371, the premium expected in row 1.
        in_.PremiumTotal = PremiumTotal();
        in_.HighRate = 0.1;
        in_.LowRate = 0.05;
        in_.CashWithdrawalFactor = 0.02;
        in_.FixedFee = 2.5;
        in_.TaxCreditShare = 0.1;
        in_.SurrenderPenalty = 0.3;
        in_.MinimumPenalty = 0.05;
        in_.Qx = {0.003, 0.0032, 0.0034};
        rates_.Vat = 0.15;
        // Acts on the in-force set alone, so a benefit that has ended gets no increase. The total
        // is summed afresh from that set: 371 + 4 x 11.7 = 417.8 for year 2, then 383.1 + 3 x 11.7
        // = 418.2 for year 3, when the second rider is gone.
        sources_.Effect = [](TBenefitArray& set, double& total) {
            total = 0;
            for (std::size_t i = 1; i < set.size(); ++i) {
                TBenefit& e = set[i];
                e.UwPrm += 1;
                e.PrmFeeInitVar += 0.5;
                e.CleanRiskPrm += 10;
                e.DcComPrm += 0.2;
                // The sum of the four increases above (1 + 0.5 + 10 + 0.2). Change one of them and
                // this must follow, or the total no longer matches its components.
                e.TotBnfPrm += 11.7;
                total += e.TotBnfPrm;
            }
        };
    }
};

TEST_F(RiskProjectionWithRidersTest, AccountsAndRowsYearByYear) {
    struct TRow {
        double Premium, TransHigh, TransLow, CashHigh, CashLow, R2Cover;
    };
    // With cash values, the cash column is the reserve less the penalty, in whole units: 646.97 x
    // 0.70 = 452.88 gives 453, 1894.95 x 0.715 = 1354.89 gives 1355 and 3298.73 x 0.73 = 2408.07
    // gives 2408. The low column follows the same steps.
    struct TCase {
        const char* CashValueIndicator;
        TRow Rows[3];
    } cases[] = {
        // Without cash values the withdrawals run from year 2 and the cash values stay 0.
        {"N",
         {{371, 646.97, 550.91, 0, 0, 200000},
          {417.8, 2058.03, 1767.18, 0, 0, 200000},
          {418.2, 4079.71, 3425.42, 0, 0, 0}}},
        // With cash values there are no withdrawals; the penalty falls from 30 % by 1.5 % a year.
        {"Y",
         {{371, 646.97, 550.91, 453, 386, 200000},
          {417.8, 1894.95, 1634.66, 1355, 1169, 200000},
          {418.2, 3298.73, 2790.86, 2408, 2037, 0}}},
    };
    // A copy of the untouched set. Each run leaves repriced premiums and a zeroed rider in
    // benefits_, and the second case would otherwise start from those.
    const TBenefitArray start = benefits_;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.CashValueIndicator);
        benefits_ = start;
        benefits_[1].CashValueIndicator = c.CashValueIndicator;
        sources_.Calls.clear();
        Run();
        for (int r = 1; r <= 3; ++r) {
            SCOPED_TRACE(r);
            const TIllustrativeValues& v = rows_[static_cast<std::size_t>(r)];
            const TRow& x = c.Rows[r - 1];
            EXPECT_NEAR(v.Premium, x.Premium, 1e-9);
            EXPECT_NEAR(v.TransHigh, x.TransHigh, 1e-9);
            EXPECT_NEAR(v.TransLow, x.TransLow, 1e-9);
            EXPECT_EQ(v.CashHigh, x.CashHigh);
            EXPECT_EQ(v.CashLow, x.CashLow);
            EXPECT_EQ(v.TableCode, "WDLS");
            EXPECT_EQ(v.Age, 39 + r);
            EXPECT_EQ(v.Duration, r);
            EXPECT_EQ(v.Year, std::to_string(2025 + r));
            EXPECT_EQ(v.SumAssured, 1000000);
            EXPECT_EQ(v.R1TableCode, "DALF");
            EXPECT_EQ(v.R1Sumassured, 500000);
            // The rider keeps its code and its column after its term; only its cover falls to 0,
            // in row 3.
            EXPECT_EQ(v.R2TableCode, "TALF");
            EXPECT_EQ(v.R2Sumassured, x.R2Cover);
            EXPECT_EQ(v.HighRate, 0.1);
            EXPECT_EQ(v.LowRate, 0.05);
        }
        EXPECT_EQ(rows_[4].Duration, 0) << "no row past the term";
        // Without a guaranteed option the guarantee term is simply the whole term.
        EXPECT_EQ(guarantee_, 3);
        EXPECT_EQ(ropValue_, 0);
    }
}

TEST_F(RiskProjectionWithRidersTest, RepricingKeepsLastYearsComponentsAndDropsTheEndedRider) {
    Run();
    // Three years need two steps. Count is the number of completed years, so the call with Count 1
    // prices year 2 and carries the date of the first anniversary.
    ASSERT_EQ(sources_.Calls.size(), 2u) << "year 1 never reprices";
    EXPECT_EQ(sources_.Calls[0].Count, 1);
    EXPECT_EQ(sources_.Calls[1].Count, 2);
    EXPECT_EQ(sources_.Calls[0].Date, EncodeDate(2027, 3, 1));
    EXPECT_EQ(sources_.Calls[1].Date, EncodeDate(2028, 3, 1));
    EXPECT_NEAR(sources_.Calls[0].PremiumIn, 371, 1e-9);
    // Year 3: the ended rider is out of the set and out of the year's premium.
    EXPECT_EQ(sources_.Calls[0].Codes, (std::vector<std::string>{"WDLS", "DALF", "TALF", "WBOL"}));
    EXPECT_EQ(sources_.Calls[1].Codes, (std::vector<std::string>{"WDLS", "DALF", "WBOL"}));
    // Each part is the starting premium plus one increase of 11.7. The ended rider's 34.7 has been
    // taken off before the call: 417.8 - 34.7 = 383.1.
    EXPECT_NEAR(sources_.Calls[1].PremiumIn, 286.7 + 79.7 + 16.7, 1e-9);

    const TBenefit& main = benefits_[1];
    // Shows that changes made to the in-force set find their way back into benefits_, once for
    // each of the two repricings.
    EXPECT_NEAR(main.TotBnfPrm, 275 + 2 * 11.7, 1e-9);
    EXPECT_EQ(main.UwPrm, 2);
    // The Prev fields hold the state before the latest repricing: UwPrm went 0, 1, 2, so the
    // previous value is 1. PrmFeeInitFix is not touched by the repricing, so its previous value is
    // still 5.
    EXPECT_EQ(main.PrevUwPrm, 1);
    EXPECT_EQ(main.PrevPrmFeeInitVar, 0.5);
    EXPECT_EQ(main.PrevPrmFeeInitFix, 5);
    EXPECT_NEAR(main.PrevDccomPrm, 0.2, 1e-12);
    // The ended rider is emptied but not removed, so the benefits behind it keep their index.
    const TBenefit& ended = benefits_[3];
    EXPECT_EQ(ended.SumAssured, 0);
    EXPECT_EQ(ended.TotBnfPrm, 0);
    EXPECT_EQ(ended.CleanRiskPrm, 0);
    EXPECT_EQ(ended.UwPrm, 0);
    EXPECT_EQ(ended.UfComPrm, 0);
    EXPECT_EQ(ended.PrevUwPrm, 0);

    // Booster premiums: the set-up's in row 1, the repriced ones after; a waiver has none.
    ASSERT_EQ(rows_[1].BoosterPremiums.size(), 5u);
    EXPECT_EQ(rows_[1].BoosterPremiums[1].TableCode, "WDLS");
    EXPECT_EQ(rows_[1].BoosterPremiums[1].Premium, 275);
    EXPECT_EQ(rows_[1].BoosterPremiums[3].Premium, 23);
    // The waiver's place stays in the list but is left blank, which keeps the indexes in step with
    // benefits_.
    EXPECT_EQ(rows_[1].BoosterPremiums[4].TableCode, "");
    ASSERT_EQ(rows_[3].BoosterPremiums.size(), 5u);
    EXPECT_NEAR(rows_[3].BoosterPremiums[2].Premium, 68 + 2 * 11.7, 1e-9);
    EXPECT_EQ(rows_[3].BoosterPremiums[3].TableCode, "TALF");
    EXPECT_EQ(rows_[3].BoosterPremiums[3].Premium, 0);
}

// Guarantee search on a main benefit alone: 100 a year into the reserve at no growth;
// a decrement of 0.1 in year 5 on a cover of 10 000 turns the reserve to -460.
TEST_F(FundValuesTest, GuaranteeTermSearch) {
    // The reserve is 400 after four years; year 5 adds 100 and takes 0.1 x (10 000 - 400) = 960,
    // which gives the -460. The failing cases fit 50 less the age but at least 5 for S, and 52
    // less the age but at least 7 for L: S at 43 gives 7, S at 50 gives 5. Without a failure S
    // gets 15 and L gets 20, cut to the term (12 in the last case). Option N ignores the negative
    // reserve and runs all 25 years.
    struct TCase {
        const char* Option;
        std::int32_t ANB;
        bool Fails;  // the reserve turns negative in row 5
        std::int32_t Term;
        std::int32_t Guarantee;
        std::int32_t RowsWritten;
    } cases[] = {
        {"S", 40, true, 25, 10, 4},  {"L", 40, true, 25, 12, 4},   {"S", 50, true, 25, 5, 4},
        {"L", 50, true, 25, 7, 4},   {"S", 43, true, 25, 7, 4},    {"S", 44, true, 25, 6, 4},
        {"L", 41, true, 25, 11, 4},
        {"S", 40, false, 25, 15, 16}, {"L", 40, false, 25, 20, 21}, {"N", 40, true, 25, 25, 25},
        {"S", 40, false, 12, 12, 12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Option) + " " + std::to_string(c.ANB) + " " + std::to_string(c.Term));
        benefits_.assign(2, TBenefit{});
        benefits_[1] = Element("WDLS", "HL", 1, 10000, 30);
        benefits_[1].GuaranteedOption = c.Option;
        SetPremium(benefits_[1], 100, 0, 0);
        benefits_[1].DecrementRates.QxUsed.assign(30, 0.0);
        // The rates count from 0, so index 4 is policy year 5.
        if (c.Fails) benefits_[1].DecrementRates.QxUsed[4] = 0.1;
        lives_[1].ANB = c.ANB;
        in_.Request = "NBGTERMBUP";
        in_.Term = c.Term;
        in_.CoverTerm = 30;
        in_.FF = 1;
        in_.PremiumTotal = 100;
        // Reset so that the previous case's guarantee term cannot pass for this one's.
        guarantee_ = -1;
        Run();
        EXPECT_EQ(guarantee_, c.Guarantee);
        EXPECT_EQ(rows_[static_cast<std::size_t>(c.RowsWritten)].Duration, c.RowsWritten);
        // Stays inside rows_ even when all years are written, because Run allocates Term + 2 rows:
        // with 25 written, index 26 is the last.
        EXPECT_EQ(rows_[static_cast<std::size_t>(c.RowsWritten) + 1].Duration, 0) << "the stopping year has no row";
        EXPECT_TRUE(sources_.Calls.empty());
    }
}

TEST_F(FundValuesTest, WhenTheYearIsRepriced) {
    // Six years offer five steps, so {1, 2, 3, 4, 5} means a repricing at each. A step term of 2
    // stops them after the second. The income benefit stops after 5 - 24 / 12 = 3, its outstanding
    // term less the waiting period in years. For the guarantee-term request CPI growth alone asks
    // for none, while compound growth still does.
    struct TCase {
        const char* Name;
        double HighRate;
        const char* Growth;
        double CompoundGrowth;
        const char* Request;
        const char* FundingOption;
        std::int32_t SteppedTerm;
        const char* MainCode;
        std::int32_t WaitingPeriod, OutTerm;
        std::vector<std::int32_t> Counts;  // of the calls made
    } cases[] = {
        {"high rate", 0.1, "NONE", 0, "NBFDPRJBUP", "STLV", 0, "WDLS", 0, 10, {1, 2, 3, 4, 5}},
        {"nothing grows", 0, "NONE", 0, "NBFDPRJBUP", "STLV", 0, "WDLS", 0, 10, {}},
        {"CPI growth", 0, "PVPI", 0, "NBFDPRJBUP", "STLV", 0, "WDLS", 0, 10, {1, 2, 3, 4, 5}},
        {"CPI growth for the guarantee term", 0, "DRDE", 0, "NBGTERMBUP", "STLV", 0, "WDLS", 0, 10, {}},
        {"compound growth for the guarantee term", 0, "DVPI", 5, "NBGTERMBUP", "STLV", 0, "WDLS", 0, 10,
         {1, 2, 3, 4, 5}},
        {"compound growth", 0, "NONE", 5, "NBFDPRJBUP", "STLV", 0, "WDLS", 0, 10, {1, 2, 3, 4, 5}},
        {"step years", 0, "NONE", 0, "NBFDPRJBUP", "SPLV", 2, "WDLS", 0, 10, {1, 2}},
        {"single premium without a step term", 0, "NONE", 0, "NBFDPRJBUP", "SPCG", 0, "WDLS", 0, 10, {}},
        {"income benefit inside its waiting period", 0.1, "NONE", 0, "NBFDPRJBUP", "STLV", 0, "DMIO", 24, 5,
         {1, 2, 3}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        benefits_.assign(2, TBenefit{});
        benefits_[1] = Element(c.MainCode, "TR", 1, 10000, 10);
        benefits_[1].FundingOption = c.FundingOption;
        benefits_[1].SteppedTerm = c.SteppedTerm;
        benefits_[1].PHIWaitingPeriod = c.WaitingPeriod;
        benefits_[1].OutTerm = c.OutTerm;
        SetPremium(benefits_[1], 100, 3, 0);
        in_.Request = c.Request;
        in_.GrowthCode = c.Growth;
        in_.CompoundGrowth = c.CompoundGrowth;
        in_.HighRate = c.HighRate;
        in_.Term = 6;
        in_.CoverTerm = 10;
        in_.PremiumTotal = 103;
        // Run does not empty the recorder, so the calls of the previous case would be counted
        // again.
        sources_.Calls.clear();
        Run();
        std::vector<std::int32_t> counts;
        for (const auto& call : sources_.Calls) counts.push_back(call.Count);
        EXPECT_EQ(counts, c.Counts);
        // Repricing dates are policy anniversaries, so day and month stay those of CalcDate. Cases
        // without calls pass through here unchecked.
        for (const auto& call : sources_.Calls) {
            int y = 0, m = 0, d = 0;
            DecodeDate(call.Date, y, m, d);
            EXPECT_EQ(m, 3);
            EXPECT_EQ(d, 1);
        }
    }
}

// CPI growth with the guarantee-term request asks for no repricing. The yearly step must still
// copy the current components to the Prev fields and fill the booster premiums, here with the
// unchanged 103.
TEST_F(FundValuesTest, AStepWithoutRepricingStillKeepsLastYearsComponents) {
    benefits_[1] = Element("WDLS", "TR", 1, 10000, 10);
    SetPremium(benefits_[1], 100, 3, 0);
    in_.Request = "NBGTERMBUP";
    in_.GrowthCode = "PVPI";
    in_.Term = 3;
    in_.CoverTerm = 10;
    in_.PremiumTotal = 103;
    Run();
    EXPECT_TRUE(sources_.Calls.empty());
    EXPECT_EQ(benefits_[1].PrevPrmFeeInitFix, 3);
    ASSERT_EQ(rows_[2].BoosterPremiums.size(), 2u);
    EXPECT_EQ(rows_[2].BoosterPremiums[1].Premium, 103);
    EXPECT_EQ(rows_[3].Premium, 103);
}

TEST_F(FundValuesTest, TheYearsPremiumFollowsTheBenefitsInForce) {
    benefits_[1] = Element("WDLS", "TR", 1, 10000, 10);
    SetPremium(benefits_[1], 100, 0, 0);
    benefits_.push_back(Element("FMMT", "GV", 2, 5000, 3));  // future cover: priced apart, premium still counts
    SetPremium(benefits_[2], 10, 0, 0);
    benefits_.push_back(Element("DALF", "DT", 3, 5000, 2));
    SetPremium(benefits_[3], 30, 0, 0);
    in_.Term = 4;
    in_.CoverTerm = 10;
    in_.HighRate = 0.1;
    in_.PremiumTotal = 150;  // the caller's figure stands for year 1
    Run();
    // The benefits add up to 140, not 150: from year 2 the premium is summed from the benefits.
    // The rider of 30 ends after year 2, which leaves 110, and the future cover of 10 ends after
    // year 3, which leaves 100. No Effect is set, so the repricing calls add nothing.
    const double expected[] = {150, 140, 110, 100};
    for (int r = 1; r <= 4; ++r) EXPECT_NEAR(rows_[static_cast<std::size_t>(r)].Premium, expected[r - 1], 1e-9) << r;
    for (const auto& call : sources_.Calls)
        EXPECT_EQ(std::count(call.Codes.begin(), call.Codes.end(), "FMMT"), 0) << "future cover is not repriced";
    ASSERT_EQ(sources_.Calls.size(), 3u);
    // The second call prices year 3, when the two-year rider has already ended, so the main
    // benefit stands alone.
    EXPECT_EQ(sources_.Calls[1].Codes, (std::vector<std::string>{"WDLS"}));
    EXPECT_EQ(rows_[1].BoosterPremiums[2].TableCode, "") << "future cover has no booster premium";
}

TEST_F(FundValuesTest, CoverLadderAndRiderColumns) {
    struct TRider {
        const char* Code;
        std::int32_t Level;
        double SumAssured;
    };
    struct TRowCover {
        double Main;
        const char* R1;
        double R1Cover;
        const char* R2;
        double R2Cover;
    };
    // Ages run from ANB in row 1, so the main benefit that starts at 68 reaches 70 and half cover
    // in row 3. In the shared-factor case, at 56 the main benefit takes 1 to 0.9 and the rider
    // then takes it to 0.8, giving 900 and 320; at 57 they take 0.7 and 0.6, giving 700 and 240.
    // Swapping the order of main benefit and rider would change both columns.
    struct TCase {
        const char* Name;
        const char* MainCode;
        std::int32_t ANB;
        std::vector<TRider> Riders;
        TRowCover Rows[3];
    } cases[] = {
        {"income main benefit from 70", "DMIO", 70, {}, {{500, "", 0, "", 0}, {500, "", 0, "", 0}, {500, "", 0, "", 0}}},
        {"income main benefit before 70", "DMIO", 68, {}, {{1000, "", 0, "", 0}, {1000, "", 0, "", 0}, {500, "", 0, "", 0}}},
        // Main benefit and rider lower one shared factor, each by 10 % a year from 56.
        {"reductions from 56",
         "BMFR",
         55,
         {{"BALR", 3, 400}},
         {{1000, "BALR", 400, "", 0}, {900, "BALR", 320, "", 0}, {700, "BALR", 240, "", 0}}},
        {"a second PDIO gives way",
         "WDLS",
         40,
         {{"DALF", 3, 400}, {"PDIO", 3, 100}, {"DBLF", 3, 300}},
         {{1000, "DALF", 400, "DBLF", 300}, {1000, "DALF", 400, "DBLF", 300}, {1000, "DALF", 400, "DBLF", 300}}},
        {"PDIO first",
         "WDLS",
         40,
         {{"PDIO", 3, 100}, {"DALF", 3, 400}, {"DBLF", 3, 300}},
         // round(100 x 12 x 9 x 0.59) and round(100 x 12 x 8 x 0.58)
         {{1000, "PDIO", 0, "DALF", 400}, {1000, "PDIO", 6372, "DALF", 400}, {1000, "PDIO", 5568, "DALF", 400}}},
        {"level 2 and longevity riders are passed over",
         "WDLS",
         40,
         {{"DALF", 2, 400}, {"CACL", 3, 50}, {"DBLF", 3, 300}, {"DCLF", 3, 200}, {"DDLF", 3, 100}},
         {{1000, "DBLF", 300, "DCLF", 200}, {1000, "DBLF", 300, "DCLF", 200}, {1000, "DBLF", 300, "DCLF", 200}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        benefits_.assign(2, TBenefit{});
        benefits_[1] = Element(c.MainCode, "TR", 1, 1000, 10);
        // The wait is set on the main benefit, yet it delays the cover of a PDIO rider: 12 months
        // leave its cover at 0 in row 1.
        benefits_[1].PHIWaitingPeriod = 12;
        for (const TRider& r : c.Riders) {
            benefits_.push_back(Element(r.Code, "TR", r.Level, r.SumAssured, 10));
            // A value that differs from the default, so that the recorded requests show the
            // rider's own code being passed on.
            benefits_.back().PackageCode = 7;
        }
        lives_[1].ANB = c.ANB;
        in_.Term = 3;
        in_.CoverTerm = 10;
        sources_.CommutationAsked.clear();
        Run();
        for (int r = 1; r <= 3; ++r) {
            SCOPED_TRACE(r);
            const TIllustrativeValues& v = rows_[static_cast<std::size_t>(r)];
            const TRowCover& x = c.Rows[r - 1];
            EXPECT_NEAR(v.SumAssured, x.Main, 1e-9);
            EXPECT_EQ(v.R1TableCode, x.R1);
            EXPECT_NEAR(v.R1Sumassured, x.R1Cover, 1e-9);
            EXPECT_EQ(v.R2TableCode, x.R2);
            EXPECT_NEAR(v.R2Sumassured, x.R2Cover, 1e-9);
        }
        // Tied to the Name in the table: if that case is renamed, this check no longer runs. The
        // terms 9 and 8 are the years left, counting the current one, in years 2 and 3 of 10. Year
        // 1 asks for no factor because there is no cover yet.
        if (std::string(c.Name) == "PDIO first") {
            EXPECT_EQ(sources_.CommutationAsked,
                      (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 9}, {7, 8}}));
        }
    }
}

// The wait of 24 months on the main benefit blanks the rider's cover for two rows. In year 3, 10 -
// 3 + 1 = 8 years are left, for which the recording sources give a factor of 0.58.
TEST_F(FundValuesTest, IncomeRiderCoverWaitsTwoYearsAfterALongWaitingPeriod) {
    benefits_[1] = Element("WDLS", "TR", 1, 1000, 10);
    benefits_[1].PHIWaitingPeriod = 24;
    benefits_.push_back(Element("PDIO", "PH", 3, 1500, 10));
    benefits_[2].PackageCode = 3;
    in_.Term = 3;
    in_.CoverTerm = 10;
    Run();
    EXPECT_EQ(rows_[1].R1Sumassured, 0);
    EXPECT_EQ(rows_[2].R1Sumassured, 0);
    // round(1500 x 12 x 8 x 0.58) = 83520
    EXPECT_EQ(rows_[3].R1Sumassured, 83520);
}

TEST_F(FundValuesTest, ReturnOfPremiumAndEducationValues) {
    // Twelve years of monthly premiums at half share give 100 x 12 x 10 x 0.5 = 6000, because the
    // years counted stop at ten; five years give 100 x 12 x 5 x 0.5 = 3000. Education has no such
    // limit: 100 x 12 x 12 = 14400. Both kinds come back through the same result, ropValue_.
    struct TCase {
        const char* Name;
        const char* MainType;
        const char* RiderType;
        std::int32_t Term, Freq;
        double Share;
        double ROPValue;
    } cases[] = {
        // Ten years of the main premium 100 at most, times the share and the frequency.
        {"return of premium, 12 years", "TR", "OW", 12, 12, 0.5, 6000},
        {"return of premium, 5 years", "TR", "ROPT", 5, 12, 0.5, 3000},
        {"return of premium, annual", "TR", "OT", 12, 1, 0.25, 250},
        {"no return-of-premium benefit", "TR", "DT", 12, 12, 0.5, 0},
        // Education: every year's premium, no share.
        {"education", "EP", "DT", 12, 12, 0.5, 14400},
        {"education, annual", "EP", "DT", 12, 1, 0.5, 1200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        benefits_.assign(2, TBenefit{});
        benefits_[1] = Element("WDLS", c.MainType, 1, 5000, 12);
        SetPremium(benefits_[1], 100, 0, 0);
        benefits_.push_back(Element("ROPX", c.RiderType, 2, 0, 12));
        SetPremium(benefits_[2], 20, 0, 0);
        in_.Term = c.Term;
        in_.CoverTerm = 12;
        in_.Freq = c.Freq;
        in_.ReturnOfPremiumShare = c.Share;
        // Includes the rider's 20, which must not enter the result: with 120 in place of 100 the
        // first case would give 7200.
        in_.PremiumTotal = 120;
        ropValue_ = -1;
        Run();
        EXPECT_NEAR(ropValue_, c.ROPValue, 1e-9);
        const bool education = std::string(c.MainType) == "EP";
        // For education the claim amount is the yearly cover times the years left, counting the
        // current one: 60 000 in year 1 of 12, down to 5000 in year 12. Other main types leave it
        // at 0.
        for (int r = 1; r <= c.Term; ++r)
            EXPECT_EQ(rows_[static_cast<std::size_t>(r)].ClaimAmount, education ? 5000.0 * (12 - r + 1) : 0) << r;
    }
}

TEST_F(FundValuesTest, SecondDeathSurvivalByPolicyYear) {
    benefits_[1] = Element("WDLS", "TR", 1, 1000, 10);
    benefits_.push_back(Element("WDLT", "HL", 2, 1000, 10));
    // Survival is built up as a running product, so it has to start from 1.
    benefits_[2].Tpx = benefits_[2].Tpy = 1;
    // The fourth rate lies past the three-year term. If the projection went one year too far, the
    // 0.5 would halve the result.
    benefits_[2].DecrementRates.QxLoad = {0.01, 0.02, 0.03, 0.5};
    benefits_[2].DecrementRates.QyLoad = {0.02, 0.03, 0.04, 0.5};
    benefits_[1].Tpx = benefits_[1].Tpy = 1;
    // Heavy rates on an ordinary benefit: had they been applied, its Tpx would drop to 0.125
    // instead of staying at 1.
    benefits_[1].DecrementRates.QxLoad = {0.5, 0.5, 0.5};
    in_.Term = 3;
    in_.CoverTerm = 10;
    Run();
    EXPECT_NEAR(benefits_[2].Tpx, 0.99 * 0.98 * 0.97, 1e-15);
    EXPECT_NEAR(benefits_[2].Tpy, 0.98 * 0.97 * 0.96, 1e-15);
    EXPECT_EQ(benefits_[1].Tpx, 1) << "only second-death benefits";
}

TEST_F(FundValuesTest, RowsAreAddedWhenTheCallerGivesTooFew) {
    benefits_[1] = Element("WDLS", "TR", 1, 1000, 10);
    in_.Term = 5;
    in_.CoverTerm = 10;
    rows_.assign(2, TIllustrativeValues{});
    // Called directly because Run would size the rows correctly first. With two rows given and a
    // term of 5, the projection must grow the vector to 6: the unused row 0 and five years.
    ProjectFundValues(quote_, in_, guarantee_, benefits_, lives_, rows_, matValue_, ropValue_, rates_, investment_,
                      sources_);
    ASSERT_EQ(rows_.size(), 6u);
    EXPECT_EQ(rows_[5].Duration, 5);
}

TEST_F(FundValuesTest, AMainBenefitWithoutCoverLeavesTheRidersTheirWholeCoverAtRisk) {
    benefits_[1] = Element("WDLS", "TR", 1, 0, 10);
    SetPremium(benefits_[1], 100, 0, 0);
    // Together with FF at 1 and no growth, this leaves only the premium and the cost of risk in
    // the reserve, so the figure can be checked by eye.
    benefits_[1].PercOfMaxCom = 0;  // no commission account
    benefits_[1].DecrementRates.QxUsed = {0.01};
    benefits_.push_back(Element("DALF", "DT", 3, 1000, 10));
    benefits_[2].DecrementRates.QxUsed = {0.01};
    in_.Term = 1;
    in_.CoverTerm = 10;
    in_.FF = 1;
    Run();
    // 100 - 1000 x 0.01 into the reserve; no NaN from the share of a cover of 0.
    EXPECT_NEAR(rows_[1].TransHigh, 90, 1e-9);
}

// A monthly investment over two years at 0.8 % a month (0.7 % after the fund charge),
// allocation charge 5 %, guarantee 3 % a year; the repricing raises the premium to 1100
// in year 2 and the starting premium is put back at the end.
TEST_F(FundValuesTest, InvestmentFundOverTwoYears) {
    benefits_[1] = Element("RFTA", "UA", 1, 0, 2);
    benefits_[1].TotBnfPrm = 1000;
    benefits_[1].CommissionTerm = 2;
    in_.Request = "INVNBPJBUP";
    in_.Term = 2;
    in_.CoverTerm = 2;
    in_.HighRate = 0.1;
    in_.AllocationCharge = 0.05;
    in_.GuaranteeRate = 0.03;
    in_.PremiumTotal = 1000;
    // Sets fixed amounts instead of adding to them. The benefit's premium and the total have to
    // agree, since the row reports the one and the fund is fed from the same premium.
    sources_.Effect = [](TBenefitArray& set, double& total) {
        set[1].TotBnfPrm = 1100;
        total = 1100;
    };
    Run();
    ASSERT_EQ(sources_.Calls.size(), 1u);
    EXPECT_EQ(sources_.Calls[0].Count, 1);
    // FFH = (1 - 1.007^-12) / (0.007 / 1.007) = 11.551677735; F1 = 950 x FFH x 1.007^12;
    // F2 = (F1 + 1045 x FFH) x 1.007^12.
    EXPECT_NEAR(rows_[1].HighRate, 11932.25, 1e-9);
    EXPECT_NEAR(rows_[2].HighRate, 26099.54, 1e-9);
    EXPECT_EQ(rows_[1].Premium, 1000);
    EXPECT_EQ(rows_[2].Premium, 1100);
    // The premium after the allocation charge: 1100 x 0.95.
    EXPECT_NEAR(rows_[2].AIPAmount, 1045, 1e-9);
    // Fee: 0.001 x ((0 + 950) x 1.008 + 5000) x S = 74.722225, then
    // 74.722225 x 1.008^12 + 0.001 x ((11932.25 + 1045) x 1.008 + 5500) x S, S = 12.542336715.
    EXPECT_NEAR(rows_[1].AccumulatedFeeAmount, 74.722225, 1e-6);
    EXPECT_NEAR(rows_[2].AccumulatedFeeAmount, 315.269767, 1e-6);
    EXPECT_NEAR(rows_[2].LoyaltyBonusPayable, 315.269767 * 0.75, 1e-6);
    EXPECT_EQ(rows_[1].Year, "2026");
    EXPECT_EQ(rows_[2].Year, "2027");
    EXPECT_EQ(rows_[2].Duration, 2);
    EXPECT_EQ(matValue_, 0) << "a term below 10 years has no maturity value";
    EXPECT_EQ(benefits_[1].TotBnfPrm, 1000) << "the starting premium is put back";
    // In months. Half the commission term would be 12 and the minimum 60, but the cover term of
    // two years caps it at 24.
    EXPECT_EQ(benefits_[1].ExitTerm, 24);
    // The investment sources are asked once for each projected year, hence two entries.
    EXPECT_EQ(investment_.ExitTermMonths, (std::vector<std::uint32_t>{24, 24}));
    EXPECT_EQ(ropValue_, -1) << "the investment branch has no return of premium";
    EXPECT_EQ(guarantee_, -1);
}

TEST_F(FundValuesTest, InvestmentExitTermInWholeYears) {
    // The figures fit half the commission term in months, at least 60 and at most 120, and never
    // more than the cover term: 15 years give 90, 25 years give 150 cut to 120, 5 years give 30
    // raised to 60, and 10 years with 3 of cover give 60 cut to 36. The sources are asked in whole
    // years, so 90 is rounded up to 96, while ExitTerm keeps the 90.
    struct TCase {
        std::int32_t CommissionTerm, CoverTerm;
        double ExitTerm;
        std::uint32_t Months;
    } cases[] = {{15, 10, 90, 96}, {25, 20, 120, 120}, {5, 10, 60, 60}, {10, 3, 36, 36}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.CommissionTerm);
        benefits_.assign(2, TBenefit{});
        benefits_[1] = Element("IMVS", "SU", 1, 0, c.CoverTerm);
        benefits_[1].CommissionTerm = c.CommissionTerm;
        benefits_[1].TotBnfPrm = 500;
        in_.Request = "INVNBPJBUP";
        in_.Term = 1;
        in_.CoverTerm = c.CoverTerm;
        in_.GuaranteeRate = kNoGuaranteeRate;
        // The recorder would otherwise still hold the months of the earlier cases; a term of 1
        // must leave exactly one entry.
        investment_.ExitTermMonths.clear();
        Run();
        EXPECT_EQ(benefits_[1].ExitTerm, c.ExitTerm);
        EXPECT_EQ(investment_.ExitTermMonths, std::vector<std::uint32_t>{c.Months});
    }
}

// Through the engine's own repricing: premiums growing 5 % a year with no pricing growth
// rate buy no cover. T = round(343 x 5 %) = 17.15: the rider takes its own 3.40 and the
// main benefit the rest; then T = round(360.15 x 5 %) = 18.01, the rider 3.57.
TEST_F(FundValuesTest, PremiumsGrowThroughTheEnginesRepricing) {
    benefits_[1] = Element("WDLS", "TR", 1, 1000000, 10);
    SetPremium(benefits_[1], 250, 5, 20);
    benefits_.push_back(Element("DALF", "DT", 3, 500000, 10));
    SetPremium(benefits_[2], 60, 0, 8);
    in_.GrowthCode = "PFIX";
    in_.CompoundGrowth = 5;
    in_.Term = 3;
    in_.CoverTerm = 10;
    in_.PremiumTotal = 343;
    // The base class itself does the real repricing, in place of the recorder that Run would pass;
    // hence the direct call below.
    TProjectionSources engine;
    rows_.assign(4, TIllustrativeValues{});
    ProjectFundValues(quote_, in_, guarantee_, benefits_, lives_, rows_, matValue_, ropValue_, rates_, investment_,
                      engine);
    EXPECT_NEAR(rows_[1].Premium, 343, 1e-9);
    EXPECT_NEAR(rows_[2].Premium, 360.15, 1e-9);
    EXPECT_NEAR(rows_[3].Premium, 378.16, 1e-9);
    // The main benefit takes what the rider leaves of each rounded increase: 275 + (17.15 - 3.40)
    // + (18.01 - 3.57) = 303.19. So the two premiums still add up to the 378.16 of row 3.
    EXPECT_NEAR(benefits_[1].TotBnfPrm, 303.19, 1e-9);
    EXPECT_NEAR(benefits_[2].TotBnfPrm, 74.97, 1e-9);
    for (std::size_t i = 1; i < benefits_.size(); ++i)
        EXPECT_NEAR(SumOfPremiumComponents(benefits_[i]), benefits_[i].TotBnfPrm, 1e-9) << i;
    EXPECT_EQ(benefits_[1].SumAssured, 1000000) << "no cover bought";
    EXPECT_EQ(benefits_[2].SumAssured, 500000);
}

// No repricing (no growth, high rate 0): the premium stays 1000 a year. A guarantee of
// 0 % adds twelve monthly premiums (or one annual premium) a year without growth.
TEST_F(FundValuesTest, InvestmentGuaranteedValue) {
    // The guarantee counts the whole premium, not the 950 left after the allocation charge: 12 x
    // 1000 x 10 = 120 000. A rate of 0 is still a guarantee, whereas kNoGuaranteeRate means there
    // is none and gives 0.
    struct TCase {
        std::int32_t Freq;
        double GuaranteeRate;
        std::int32_t Term;
        double FirstFund, MatValue, LastSumAssured;
    } cases[] = {
        {12, 0, 10, 11932.25, 120000, 120000},
        {1, 0, 10, 1032.95, 10000, 10000},  // 950 x 1.007^12: the whole year's growth
        {12, kNoGuaranteeRate, 10, 11932.25, 0, 0},
        {12, 0, 9, 11932.25, 0, 0},  // below ten years: no maturity value
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Freq) + " " + std::to_string(c.GuaranteeRate) + " " + std::to_string(c.Term));
        benefits_.assign(2, TBenefit{});
        benefits_[1] = Element("RFTA", "UA", 1, 0, c.Term);
        benefits_[1].TotBnfPrm = 1000;
        in_.Request = "INVNBPJBUP";
        in_.Term = c.Term;
        in_.CoverTerm = c.Term;
        in_.Freq = c.Freq;
        in_.AllocationCharge = 0.05;
        in_.GuaranteeRate = c.GuaranteeRate;
        in_.PremiumTotal = 1000;
        // Reset to -1, so that the expected 0 of the last two cases must be written by the
        // projection itself.
        matValue_ = -1;
        Run();
        EXPECT_TRUE(sources_.Calls.empty());
        EXPECT_NEAR(rows_[1].HighRate, c.FirstFund, 1e-9);
        EXPECT_NEAR(matValue_, c.MatValue, 1e-6);
        // The last row repeats the guaranteed value in its cover column, so it is 0 where there is
        // no maturity value.
        EXPECT_NEAR(rows_[static_cast<std::size_t>(c.Term)].SumAssured, c.LastSumAssured, 1e-6);
        EXPECT_EQ(rows_[static_cast<std::size_t>(c.Term)].Duration, c.Term);
    }
}

}  // namespace
}  // namespace vx::engine
