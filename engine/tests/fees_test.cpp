// Policy fee, premium fee and its split, commission factors and terms, commission
// premium, against figures worked out by hand from the formulas.
#include <gtest/gtest.h>

#include "engine/fees.h"
#include "engine/tests/fakepremiumrates.h"
#include "platform/exceptions.h"

namespace vx::engine {
namespace {

using fixtures::TFakePremiumRates;

// A level 1 benefit pays the fee, and so does the ROPT rider at level 3, while DALF at levels 2
// and 3 pays none. Yearly payment scales the fee by the yearly factor, 12.5 x 1.2 = 15; a CPI
// repricing adds no fee.
TEST(PolicyFeeTest, MainBenefitsAndReturnOfPremiumRidersPayIt) {
    TFakePremiumRates rates;
    rates.Fee = 12.5;
    rates.Yaf = 1.2;
    struct Case {
        int level;
        bool cpi;
        const char* code;
        int freq;
        double fee;
    } cases[] = {{1, false, "WDLS", 12, 12.5}, {1, false, "WDLS", 1, 15}, {3, false, "DALF", 12, 0},
                 {2, false, "DALF", 12, 0},    {3, false, "ROPT", 12, 12.5}, {1, true, "WDLS", 12, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetBenefitPolicyFee(c.level, c.cpi, c.code, "STLV", "P", 0, c.freq, rates), c.fee)
            << c.code << " level " << c.level << " freq " << c.freq << (c.cpi ? " cpi" : "");
}

// The yearly factor turns the fixed fee of 5 into 6 at frequency 1. In year 1 a recurring premium
// has no fixed fee left, while the single premium still carries 5 in year 3.
TEST(PremiumFeeFactorsTest, FixedFeeInTheFirstYearOrEveryYearOfASinglePremium) {
    TFakePremiumRates rates;
    rates.Fix = 5;
    rates.Var = 0.02;
    rates.Yaf = 1.2;
    struct Case {
        int duration;
        const char* funding;
        int freq;
        double fix;
    } cases[] = {{0, "STLV", 12, 5}, {0, "STLV", 1, 6}, {1, "STLV", 12, 0}, {3, "SPLV", 12, 5}};
    for (const Case& c : cases) {
        TBenefit e;
        // Starting at -1 makes an expected fixed fee of 0 prove that the call wrote it.
        double fix = -1, var = -1;
        GetPremiumFeeFactors(c.duration, "WDLS", c.funding, 0, false, e, c.freq, fix, var, rates);
        EXPECT_DOUBLE_EQ(fix, c.fix) << c.duration << " " << c.funding << " " << c.freq;
        EXPECT_DOUBLE_EQ(var, 0.02);  // never scaled by the yearly factor
        EXPECT_DOUBLE_EQ(e.TpfVar, 0.02);
    }
    // A CPI year takes the element's own factors and asks nothing.
    TBenefit e;
    // These differ from the 5 and 0.02 held by the rates, so the results show which source was
    // read.
    e.TpfFix = 7;
    e.TpfVar = 0.03;
    // The loop above has already raised the count.
    rates.Lookups = 0;
    double fix = 0, var = 0;
    GetPremiumFeeFactors(0, "WDLS", "STLV", 0, true, e, 12, fix, var, rates);
    EXPECT_EQ(fix, 7);
    EXPECT_EQ(var, 0.03);
    GetPremiumFeeFactors(4, "WDLS", "SPLV", 0, true, e, 12, fix, var, rates);
    EXPECT_EQ(fix, 0) << "a single premium in a CPI year has no fixed fee after the first";
    EXPECT_EQ(rates.Lookups, 0);
}

// The fee is fix + var x risk, here 20 + 0.05 x 100 = 25. The initial part is the fixed fee, held
// between minFact and maxFact times the whole fee. Initial and renewal parts are then each divided
// in the ratio of fixed to variable fee: with a maximum of 0.6 the initial 15 splits into 15 x 20
// / 25 = 12 and 3, leaving 8 and 2 for renewal.
TEST(PremiumFeeTest, InitialShareHeldBetweenTheFactors) {
    struct Case {
        double fix, var, risk, minFact, maxFact;
        double fee, initFix, initVar, rnwFix, rnwVar;
    } cases[] = {
        {20, 0.05, 100, 0.5, 0.8, 25, 16, 4, 4, 1},  // the fixed fee fits: initial 20
        {20, 0.05, 100, 0.5, 0.6, 25, 12, 3, 8, 2},  // the maximum bites: initial 15
        {2, 0.18, 100, 0.5, 0.8, 20, 1, 9, 1, 9},    // the minimum bites: initial 10
        {0, 0, 100, 0.5, 0.8, 0, 0, 0, 0, 0},        // no fee: no division
    };
    for (const Case& c : cases) {
        TFakePremiumRates rates;
        rates.MinFact = c.minFact;
        rates.MaxFact = c.maxFact;
        TExpenseLoadings groups;
        const TPremiumFee f = CalcPremiumFee(c.fix, c.var, c.risk, "WDLS", "STLV", 0, false, groups, rates);
        EXPECT_DOUBLE_EQ(f.PrmFee, c.fee) << c.maxFact;
        EXPECT_DOUBLE_EQ(f.InitFix, c.initFix) << c.maxFact;
        EXPECT_DOUBLE_EQ(f.InitVar, c.initVar) << c.maxFact;
        EXPECT_DOUBLE_EQ(f.RnwFix, c.rnwFix) << c.maxFact;
        EXPECT_DOUBLE_EQ(f.RnwVar, c.rnwVar) << c.maxFact;
        // The bounds are also left in the loading groups, which is where a CPI year finds them.
        EXPECT_EQ(groups.SBF.a, c.minFact);
        EXPECT_EQ(groups.SBF.b, c.maxFact);
    }
    // A CPI year reads the stored factors.
    TFakePremiumRates none;
    TExpenseLoadings stored;
    stored.SBF.a = 0.5;
    stored.SBF.b = 0.8;
    const TPremiumFee f = CalcPremiumFee(20, 0.05, 100, "WDLS", "STLV", 0, true, stored, none);
    EXPECT_DOUBLE_EQ(f.InitFix, 16);
    // MinMaxFactors counts its calls, so zero shows that the bounds were not looked up.
    EXPECT_EQ(none.Lookups, 0);
}

// Baseline input: a recurring premium, the benefit being its own main benefit, at full commission.
// The outstanding term of 13 differs from the other terms in the table below, so a result of 13
// points to the fallback rule. The benefit level is left for the caller to set.
TCommissionFactorInput Factors(const char* type, int remaining, int age) {
    TCommissionFactorInput in;
    in.BnfType = type;
    in.TableCode = "WDLS";
    in.MainTableCode = "WDLS";
    in.MainFundingOption = "STLV";
    in.Age = age;
    in.OutTerm = 13;
    in.RemainingTerm = remaining;
    in.MainPercOfMaxCom = 1;
    return in;
}

// The age limits in these figures fit 75 less the age: 35 at 40, 5 at 70, and 0 instead of -5 at
// 80. PH and HL have a floor of 10 years, which is why age 70 gives 10 there but 5 for FE. The cap
// of 27 comes last, after the floor.
TEST(CommissionTermTest, ByTheFirstRuleThatApplies) {
    struct Case {
        const char *type, *table, *mainTable;
        int level, remaining, age, term;
    } cases[] = {
        {"TR", "WDLS", "WDLS", 1, 20, 40, 20},
        {"TR", "WDLS", "WDLS", 1, 30, 40, 27},  // capped
        {"WD", "WBOL", "IMVS", 3, 30, 40, 15},  // riders of an investment: min(30, 35, 15)
        {"PH", "DMIO", "DMIO", 1, 60, 40, 27},  // to 100: max(35, 10), capped
        {"PH", "DMIO", "DMIO", 1, 30, 70, 10},  // to 100 at 70: max(5, 10)
        {"PH", "DMIO", "DMIO", 1, 25, 70, 25},  // not to 100: the remaining term
        {"UA", "RFTA", "RFTA", 1, 40, 40, 25},  // min(40, 26, 25)
        {"FE", "WDEF", "WDFB", 1, 50, 70, 5},
        {"FE", "WDEF", "WDFB", 1, 50, 80, 0},   // never negative
        {"HL", "WDLS", "WDLS", 1, 50, 70, 10},
        {"HL", "WDLS", "WDLS", 1, 50, 40, 27},  // 35 capped
        {"ZZ", "WDLS", "WDLS", 1, 50, 40, 13},  // the outstanding term
    };
    for (const Case& c : cases) {
        TCommissionFactorInput in = Factors(c.type, c.remaining, c.age);
        in.TableCode = c.table;
        in.MainTableCode = c.mainTable;
        in.BnfLevel = c.level;
        EXPECT_EQ(CommissionTermOf(in), c.term) << c.type << " " << c.table << " " << c.remaining << " " << c.age;
    }
}

// Upfront share 40 %, maximum as-and-when 10 % with VAT 15 %: Comm 0.115; a sales-fee
// lapse of 0.25 and a DC factor of 0.0735 make SffTOT 0.2.
struct TFactorFixture {
    TFakePremiumRates rates;
    TBenefit element;
    TFactorFixture() {
        // This and MaxAsWhen are percentages, while DC, K, Pf1 and Pf2 are fractions.
        rates.UpfrontDefault = 40;
        rates.MaxAsWhen = 10;
        rates.DC = 0.0735;
        rates.K = 0.08;
        rates.Pf1 = 0.1;
        rates.Pf2 = 0.2;
    }
    TCommissionFactorInput In() const {
        TCommissionFactorInput in = Factors("TR", 10, 40);
        in.QLapseSF = 0.25;
        return in;
    }
};

TEST(CommissionFactorsTest, RecurringPremium) {
    TFactorFixture f;
    const TCommissionFactors c = CalcCommissionFactors(f.In(), f.element, f.rates);
    // The TR rule gives the remaining term of 10, which is below the cap of 27.
    EXPECT_EQ(c.CommissionTerm, 10);
    EXPECT_DOUBLE_EQ(c.Sffaw, 0.069);      // 0.115 x 0.6
    EXPECT_DOUBLE_EQ(c.SffTotUf, 0.0575);  // 0.115 x 0.4 x 1.25
    // The upfront factor before lapse is 0.115 x 0.4 = 0.046; a lapse of 0.25 adds 0.0115, and the
    // two make up SffTotUf.
    EXPECT_DOUBLE_EQ(c.SffUFLapse, 0.0115);
    EXPECT_DOUBLE_EQ(c.SffUFsf, 0.046);
    EXPECT_DOUBLE_EQ(c.SffDC, 0.0735);
    // The factor looked up is also written to the element, from where a later CPI year takes it.
    EXPECT_DOUBLE_EQ(f.element.DC, 0.0735);
    // The total is the as-and-when, upfront and DC factors together: 0.069 + 0.0575 + 0.0735.
    EXPECT_DOUBLE_EQ(c.SffTOT, 0.2);
    // Half of the maximum commission halves the as-and-when and upfront parts.
    TCommissionFactorInput half = f.In();
    half.MainPercOfMaxCom = 0.5;
    const TCommissionFactors h = CalcCommissionFactors(half, f.element, f.rates);
    EXPECT_DOUBLE_EQ(h.Sffaw, 0.0345);
    EXPECT_DOUBLE_EQ(h.SffTotUf, 0.02875);
    // A CPI year keeps the element's DC factor.
    f.element.DC = 0.01;
    TCommissionFactorInput cpi = f.In();
    cpi.CPIIndicator = true;
    EXPECT_DOUBLE_EQ(CalcCommissionFactors(cpi, f.element, f.rates).SffDC, 0.01);
}

// The ratio is an annuity over the commission term divided by one over the stepped term. At 8 %
// these are 8.5595 for 15 years and 6.7101 for 10, giving 1.27561. At no interest an annuity is
// simply its number of years, so 15 / 10 = 1.5. The growth multipliers 1.1 and 1.2 equal 1 + Pf1
// and 1 + Pf2 of the fixture.
TEST(CommissionFactorsTest, SinglePremiumUpfrontByAnnuityRatio) {
    struct Case {
        const char* what;
        int remaining, stepped;
        double k, compulsory, voluntary;
        bool cpi;
        double totUf;
    } cases[] = {
        {"commission term = step term: ratio 1", 10, 10, 0.08, 0, 0, false, 0.04814},  // 0.0575 x 0.8373
        {"with compulsory growth", 10, 10, 0.08, 5, 0, false, 0.05296},                // x 1.1
        {"voluntary growth counts in a CPI year only", 10, 10, 0.08, 0, 3, false, 0.04814},
        {"voluntary growth in a CPI year", 10, 10, 0.08, 0, 3, true, 0.05777},         // x 1.2
        {"longer commission term", 15, 10, 0.08, 0, 0, false, 0.05698},                // ratio 1.27561
        {"no interest: annuities of n", 15, 10, 0, 0, 0, false, 0.067},                // ratio 1.5
    };
    for (const Case& c : cases) {
        TFactorFixture f;
        f.rates.K = c.k;
        TCommissionFactorInput in = f.In();
        in.MainFundingOption = "SPLV";
        in.RemainingTerm = c.remaining;
        in.MainSteppedTerm = c.stepped;
        in.CompulsoryGrowth = c.compulsory;
        in.VoluntaryGrowth = c.voluntary;
        in.CPIIndicator = c.cpi;
        // The CPI case reads the DC factor from the element instead of the rates, so it gets the
        // same figure as the other cases.
        f.element.DC = 0.0735;
        EXPECT_DOUBLE_EQ(CalcCommissionFactors(in, f.element, f.rates).SffTotUf, c.totUf) << c.what;
    }
    TFactorFixture f;
    TCommissionFactorInput in = f.In();
    in.MainFundingOption = "SPCG";
    // A stepped term of 0 would make the divisor annuity zero; the exception also shows that SPCG
    // is priced as a single premium.
    in.MainSteppedTerm = 0;
    EXPECT_THROW(CalcCommissionFactors(in, f.element, f.rates), EArgumentOutOfRangeException);
}

TEST(CommissionPremiumTest, GrossesUpAndSplits) {
    // SffTOT 0.2 on a risk premium of 80 and no fees.
    const TCommissionPremium p = CalcCommissionPremium(0.2, 80, 0, 0, 0.0735, 0.069, 0.0115);
    // Commission is charged on the total that includes it, so the net 80 is divided by 1 - 0.2 to
    // give 100, and 20 of that is commission.
    EXPECT_DOUBLE_EQ(p.ComPrm, 20);
    EXPECT_DOUBLE_EQ(p.TotBnfPrm, 100);
    EXPECT_DOUBLE_EQ(p.DcComPrm, 7.35);
    // The split works downwards: 20 less the DC part of 7.35 leaves 12.65, less 100 x 0.069 = 6.90
    // leaves 5.75 upfront, less the lapse part of 1.15 leaves 4.60.
    EXPECT_DOUBLE_EQ(p.IComPrm, 12.65);
    EXPECT_DOUBLE_EQ(p.AwComPrm, 6.9);
    EXPECT_DOUBLE_EQ(p.UfTotComPrm, 5.75);
    EXPECT_DOUBLE_EQ(p.UfLapseComPrm, 1.15);
    EXPECT_DOUBLE_EQ(p.UfComPrm, 4.6);
    // The hand-computed term cover: 210.40 risk, 9.21 premium fee.
    const TCommissionPremium q = CalcCommissionPremium(0.2, 210.40, 9.21, 0, 0.0735, 0.069, 0.0115);
    // Amounts are rounded to cents: 219.61 x 0.2 / 0.8 = 54.9025 becomes 54.90.
    EXPECT_DOUBLE_EQ(q.ComPrm, 54.90);
    EXPECT_DOUBLE_EQ(q.TotBnfPrm, 274.51);
    EXPECT_DOUBLE_EQ(q.UfTotComPrm, 15.78);
    EXPECT_DOUBLE_EQ(q.UfComPrm, 12.62);
    EXPECT_DOUBLE_EQ(CalcTotalBenefitPremium(210.40, 9.21, 0, 54.90), 274.51);
    // A total factor of 1 would leave nothing to divide by, since 1 - 1 = 0.
    EXPECT_THROW(CalcCommissionPremium(1, 80, 0, 0, 0, 0, 0), EArgumentOutOfRangeException);
}

}  // namespace
}  // namespace vx::engine
