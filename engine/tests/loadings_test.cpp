// Terms, growth split, loadings, office rates and risk premiums of one element, against
// figures worked out by hand from the formulas.
#include <gtest/gtest.h>

#include "engine/loadings.h"
#include "engine/tests/fakepremiumrates.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"

namespace vx::engine {
namespace {

using fixtures::TFakePremiumRates;

// Checks the pricing steps of one element one at a time, from its term and growth through the
// loadings and the loaded rate to the risk premium and its parts. The tests call free functions
// with plain input structs, and where product figures are needed they pass a fake source whose
// values can be set and whose lookups are counted. Results are handed on between steps: the
// loadings go into the loaded rate, which also gives back the expense sum that the
// return-of-premium rate needs. Growth split and risk premium both read and write arguments passed
// by reference, so what these hold before the call matters.
TEST(OutstandingTermTest, ByTheFirstRuleThatApplies) {
    const TDateTime start = EncodeDate(2020, 3, 1);
    // An anb2 of 0 means there is no second life. The WR rows show its effect: without one the
    // main term of 20 holds, while a second life of 50 brings the term down to 15. A main term is
    // not a general cap, since the waiver on whole life gets 27 although mainOut is 12.
    struct Case {
        const char* what;
        TDateTime calc;
        int cover, anb1, anb2, stepped, mainOut;
        const char *mainType, *type, *funding, *table;
        bool cpi;
        int duration, currentAge, outTerm;
    } cases[] = {
        {"term cover", start, 20, 40, 0, 0, 0, "TR", "TR", "STLV", "WDLS", false, 0, 40, 20},
        {"term cover capped at 27", start, 40, 30, 0, 0, 0, "TR", "TR", "STLV", "WDLS", false, 0, 30, 27},
        {"three years in", EncodeDate(2023, 3, 1), 20, 40, 0, 0, 0, "TR", "TR", "STLV", "WDLS", false, 3, 43, 17},
        {"waiver on whole life", start, 30, 40, 0, 0, 12, "HL", "WD", "STLV", "WBOL", false, 0, 40, 27},
        {"WR without a second life", start, 30, 40, 0, 0, 20, "HL", "WR", "STLV", "WBOL", false, 0, 40, 20},
        {"WR on a life of 50", start, 30, 40, 50, 0, 20, "HL", "WR", "STLV", "WBOL", false, 0, 40, 15},
        {"disability term main", start, 12, 40, 0, 0, 0, "DF", "DF", "STLV", "BALO", false, 0, 40, 12},
        {"whole life at 70", start, 50, 70, 0, 0, 0, "HL", "HL", "STLV", "WDLS", false, 0, 70, 10},
        {"whole life at 40", start, 50, 40, 0, 0, 0, "HL", "HL", "STLV", "WDLS", false, 0, 40, 27},
        {"second death at the older age", start, 50, 40, 62, 0, 0, "HL", "HL", "STLV", "WDLT", false, 0, 40, 13},
        {"no rule: the main term", start, 50, 40, 0, 0, 14, "XX", "XX", "STLV", "WDLS", false, 0, 40, 14},
        {"single premium", EncodeDate(2032, 3, 1), 30, 40, 0, 5, 0, "TR", "TR", "SPLV", "WDLS", false, 12, 52, 5},
        {"single premium in a CPI year", EncodeDate(2032, 3, 1), 30, 40, 0, 5, 0, "TR", "TR", "SPLV", "WDLS", true,
         12, 52, 8},
        // At a step's end the term left is 0, so the step term doubles once more: 20 - 10.
        {"single premium at the end of its second step", EncodeDate(2030, 3, 1), 30, 40, 0, 5, 0, "TR", "TR", "SPLV",
         "WDLS", true, 10, 50, 10},
        {"single premium at the end of its first step", EncodeDate(2025, 3, 1), 30, 40, 0, 5, 0, "TR", "TR", "SPCG",
         "WDLS", true, 5, 45, 5},
    };
    // The single premium rows turn on the step term of 5. Under CPI it doubles until it passes the
    // 12 years already run, 5, 10, 20, which leaves 20 - 12 = 8. Without CPI the result is the
    // step term itself, 5. The current age moves with the duration, so 40 becomes 52.
    for (const Case& c : cases) {
        TOutstandingTermInput in;
        in.InceptionDate = start;
        in.CalcDate = c.calc;
        in.CoverTerm = c.cover;
        in.ANB1 = c.anb1;
        in.ANB2 = c.anb2;
        in.SteppedTerm = c.stepped;
        in.MainOutTerm = c.mainOut;
        in.MainBnfType = c.mainType;
        in.BnfType = c.type;
        in.FundingOption = c.funding;
        in.TableCode = c.table;
        in.CPIIndicator = c.cpi;
        // For term cover the years already run come off the cover term, 20 - 3 = 17 in the third
        // row.
        const TOutstandingTerm t = CalcOutstandingTerm(in);
        EXPECT_EQ(t.Duration, c.duration) << c.what;
        EXPECT_EQ(t.CurrentAge, c.currentAge) << c.what;
        EXPECT_EQ(t.OutTerm, c.outTerm) << c.what;
    }
}

// The step term is found by doubling until it passes the years run, here 5. Doubling 0 stays at 0
// and would never get there, so the call has to throw instead of searching on.
TEST(OutstandingTermTest, CPIRepricingOfASinglePremiumWithoutAStepTermIsRefused) {
    TOutstandingTermInput in;
    in.InceptionDate = EncodeDate(2020, 3, 1);
    in.CalcDate = EncodeDate(2025, 3, 1);
    in.FundingOption = "SPCG";
    in.TableCode = "WDLS";
    in.CPIIndicator = true;
    in.SteppedTerm = 0;
    EXPECT_THROW(CalcOutstandingTerm(in), EArgumentOutOfRangeException);
}

// The compulsory part is an in-out argument. The main benefit fills it with 5 and gets 8 - 5 = 3
// as voluntary growth; the rider call then reads that same 5 and gets 6 - 5 = 1. The calls must
// therefore run main first, then riders.
TEST(GrowthSplitTest, CompulsoryGrowthComesFromACompulsoryGrowthMainAndCarriesToItsRiders) {
    TFakePremiumRates rates;
    rates.CompulsoryGrowth = 5;
    double compulsory = 0, voluntary = 0;
    CalcGrowthSplit("SPCG", "WDLS", 1, 8, 0, compulsory, voluntary, rates);
    EXPECT_EQ(compulsory, 5);
    EXPECT_EQ(voluntary, 3);
    CalcGrowthSplit("SPCG", "DALF", 3, 6, 0, compulsory, voluntary, rates);  // a rider keeps the main's
    EXPECT_EQ(compulsory, 5);
    EXPECT_EQ(voluntary, 1);
    // A fresh variable is used here because the old one still holds 5. A level option has no
    // compulsory part, so the whole 8 is voluntary.
    double other = 0;
    CalcGrowthSplit("STLV", "WDLS", 1, 8, 0, other, voluntary, rates);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(voluntary, 8);
    // One lookup for the three calls: neither the rider nor the level option asks the product
    // model.
    EXPECT_EQ(rates.Lookups, 1);
}

// Age 40, income index 60, outstanding term 20; the profit margin's high-income
// index 0.5 bites on the income part.
struct TLoadingFixture {
    TFakePremiumRates rates;
    TExpenseLoadingInput in;
    TExpenseLoadings groups;
    TLoadingFixture() {
        // The first four values are a constant, a part per year of age, a part for the income
        // index divided by 100 and a part per year of outstanding term. For this group that is
        // 0.01 + 0.001 x 40 + 0.02 x 0.6 + 0.002 x 20 = 0.102. The fifth value is a minimum, as
        // the stamp duty line shows.
        rates.UW = {0.01, 0.001, 0.02, 0.002, 0, 0};
        rates.SD = {0.001, 0, 0, 0, 0.005, 0};  // the minimum bites
        rates.CE = {0.02, 0, 0, 0.0005, 0, 0};
        // The fourth value has another meaning in this group: it is a ceiling and not a term part,
        // and 0 means that there is none.
        rates.CM = {0.01, 0.0005, 0.01, 0, 0, 0};
        rates.LapseE = {0.1, 0, 0, 0, 0, 0};
        rates.LapseSF = {0.05, 0, 0, 0.001, 0, 0};
        rates.PM = {0.1, 0.001, 0.1, 0.002, 0.05, 0};
        in.OutTerm = 20;
        in.Age = 40;
        in.IncomeIndex = 60;
        in.TableCode = "WDLS";
        in.FundingOption = "STLV";
        in.Gender = "M";
        in.SmokerStatus = "N";
    }
};

// Age, income and term are the same for all groups, so differences between the results come from
// the coefficients and from the form each group uses. The sales-fee lapse, for example, is 0.05 +
// 0.001 x 20 = 0.07.
TEST(ExpenseLoadingsTest, EachGroupByItsForm) {
    TLoadingFixture f;
    const TLoadings q = CalcExpenseLoadings(f.in, f.groups, f.rates);
    EXPECT_DOUBLE_EQ(q.QLuw, 0.102);   // 0.01 + 0.04 + 0.012 + 0.04
    EXPECT_DOUBLE_EQ(q.QLsd, 0.005);   // the minimum over 0.001
    EXPECT_DOUBLE_EQ(q.QLce, 0.03);    // 0.02 + 0.01
    EXPECT_DOUBLE_EQ(q.QLcm, 0.036);   // no term part, no ceiling: 0.01 + 0.02 + 0.006
    EXPECT_DOUBLE_EQ(q.QLapseE, 0.1);
    EXPECT_DOUBLE_EQ(q.QLapseSF, 0.07);
    EXPECT_DOUBLE_EQ(q.QLpm, 0.23);    // 0.1 + 0.04 + 0.1 x min(0.6, 0.5) + 0.002 x 20
    EXPECT_DOUBLE_EQ(f.groups.PM.HighIncomeIndex, 0.5);
    EXPECT_DOUBLE_EQ(f.groups.UW.a, 0.01);  // the groups stay in the element
}

// Each block builds its own fixture, because the call writes the groups back and a changed rate
// would otherwise reach the next case.
TEST(ExpenseLoadingsTest, CeilingsOverridesAndCodesOfTheirOwn) {
    {
        TLoadingFixture f;  // a contingency ceiling of 0.02 under the formula's 0.036
        f.rates.CM.d = 0.02;
        EXPECT_DOUBLE_EQ(CalcExpenseLoadings(f.in, f.groups, f.rates).QLcm, 0.02);
    }
    {
        TLoadingFixture f;  // no term part in the profit margin, d a ceiling
        f.in.TableCode = "DMWP";
        f.rates.PM.d = 0.15;
        EXPECT_DOUBLE_EQ(CalcExpenseLoadings(f.in, f.groups, f.rates).QLpm, 0.15);  // min(0.19, 0.15)
    }
    {
        TLoadingFixture f;  // a special quote takes the override factors
        f.in.SpecialQuote = true;
        f.in.UnderwritingOver = 1.5;
        f.in.ProfitOver = 0.8;
        const TLoadings q = CalcExpenseLoadings(f.in, f.groups, f.rates);
        // The factor multiplies the finished loading and not its coefficients: 0.102 x 1.5 =
        // 0.153, and for the profit margin 0.23 x 0.8 = 0.184.
        EXPECT_DOUBLE_EQ(q.QLuw, 0.153);
        EXPECT_DOUBLE_EQ(q.QLpm, 0.184);
        TLoadingFixture g;  // so does a group user
        g.in.IsLumoraGroupUser = true;
        g.in.UnderwritingOver = 1.5;
        EXPECT_DOUBLE_EQ(CalcExpenseLoadings(g.in, g.groups, g.rates).QLuw, 0.153);
    }
    {
        TLoadingFixture f;  // retrenchment waivers: no loadings, a fixed profit margin
        f.in.TableCode = "WROL";
        f.in.SpecialQuote = true;
        f.in.ProfitOver = 2;
        const TLoadings q = CalcExpenseLoadings(f.in, f.groups, f.rates);
        EXPECT_EQ(q.QLuw + q.QLsd + q.QLce + q.QLcm + q.QLapseE + q.QLapseSF, 0);
        // The usual formula with this factor would give 0.23 x 2 = 0.46, so 1.4 shows that the
        // coefficients of the profit margin play no part for this code.
        EXPECT_DOUBLE_EQ(q.QLpm, 1.4);
    }
    {
        TLoadingFixture f;  // an ordinary level-3 rider pays no stamp duty and asks for none
        f.in.TableCode = "DALF";
        f.in.BnfLevel = 3;
        // A large constant, so that stamp duty charged by mistake would show at once.
        f.rates.SD.a = 0.5;
        EXPECT_EQ(CalcExpenseLoadings(f.in, f.groups, f.rates).QLsd, 0);
        // The stored group stays at 0 as well, which shows that the rates were not merely fetched
        // and then ignored.
        EXPECT_EQ(f.groups.SD.a, 0);
        TLoadingFixture g;  // a level-3 income enhancer does
        g.in.TableCode = "IBIP";
        g.in.BnfLevel = 3;
        g.rates.SD.a = 0.05;
        EXPECT_DOUBLE_EQ(CalcExpenseLoadings(g.in, g.groups, g.rates).QLsd, 0.05);
    }
}

TEST(ExpenseLoadingsTest, HighIncomeIndexByKindOfBenefit) {
    struct Case {
        const char* code;
        double index;
    } cases[] = {{"WDLS", 0.5}, {"DMIO", 0.8}, {"GSBS", 0.8}, {"RCIW", 0.3}};
    for (const Case& c : cases) {
        TLoadingFixture f;
        f.in.TableCode = c.code;
        // The main's index is set for every row but counts only for RCIW, which takes over the
        // 0.3. The other codes keep an index of their own.
        f.in.MainHighIncomeIndex = 0.3;
        CalcExpenseLoadings(f.in, f.groups, f.rates);
        EXPECT_DOUBLE_EQ(f.groups.PM.HighIncomeIndex, c.index) << c.code;
    }
}

TEST(ExpenseLoadingsTest, CPIRepricingReusesTheStoredGroupsAndAddsTheVIP) {
    TLoadingFixture f;
    const TLoadings first = CalcExpenseLoadings(f.in, f.groups, f.rates);
    // The count must be taken before the fake is replaced, since the new one starts again from 0.
    const int asked = f.rates.Lookups;
    f.rates = TFakePremiumRates{};  // the product model now says nothing
    f.in.CPIIndicator = true;
    f.in.VIP = 0.01;
    // The groups filled by the first call are passed in again and are the only source of
    // coefficients now. The VIP part is added to the profit margin alone, 0.23 + 0.01 = 0.24.
    const TLoadings again = CalcExpenseLoadings(f.in, f.groups, f.rates);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(f.rates.Lookups, 0);
    EXPECT_DOUBLE_EQ(again.QLuw, first.QLuw);
    EXPECT_DOUBLE_EQ(again.QLapseSF, first.QLapseSF);
    EXPECT_DOUBLE_EQ(again.QLpm, 0.24);
}

TEST(RateTest, LoadedRateAndReturnOfPremiumRate) {
    // In field order these are underwriting, stamp duty, contingency expenses, contingency margin,
    // the two lapse loadings and the profit margin. The first four add up to the expense sum qle,
    // 0.05 + 0 + 0.02 + 0.01 = 0.08.
    const TLoadings q{0.05, 0, 0.02, 0.01, 0.1, 0.3, 0.15};
    double qle = 0;
    // 1.68128 x (0.08 x 1.1 + 1) x 1.15 = 2.1036175...; the sales-fee lapse does not enter.
    EXPECT_DOUBLE_EQ(CalcLoadedRate(q, 1.68128, "TR", qle), 2.104);
    EXPECT_DOUBLE_EQ(qle, 0.08);
    EXPECT_DOUBLE_EQ(CalcLoadedRate(q, 1.68128, "WD", qle), 2.10362);  // waivers to 5 decimals
    TFakePremiumRates rates;
    rates.ROP = 0.5;
    TROPRateInput rop;
    rop.MainTpfVar = 0.02;
    rop.MainRate = 2.104;
    rop.MainSffTOT = 0.2;
    // base round5(1.02 x 2.104 / 0.8 x 0.5) = 1.3413, then x 1.2512
    EXPECT_DOUBLE_EQ(CalcROPRate(rop, q, qle, rates), 1.678);
    // The base is divided by 1 less this share, so a share of 1 would divide by zero and is
    // refused.
    rop.MainSffTOT = 1;
    EXPECT_THROW(CalcROPRate(rop, q, qle, rates), EArgumentOutOfRangeException);
}

// The premium argument goes in and comes out. The call returns true when the benefit is skipped,
// and then the incoming premium is only rounded, 7.125 to 7.13. Otherwise it is replaced, for
// example by 1 000 000 / 10 000 x 2.104 = 210.40.
TEST(RiskPremiumTest, UnitOfCoverByTermType) {
    struct Case {
        const char *type, *table;
        double sumAssured, rate, incoming, premium;
        bool skipped;
    } cases[] = {
        {"TR", "WDLS", 1000000, 2.104, 0, 210.40, false},  // per 10 000
        {"PH", "DMIO", 10000, 1.234, 0, 123.40, false},    // per 100 of income
        {"FW", "XXXX", 2000, 1.005, 0, 20.10, false},
        {"TR", "TFIB", 2000, 1.005, 0, 20.10, false},      // TFIB by code
        {"EP", "EDUP", 999999, 55.555, 0, 55.56, false},   // the rate itself
        {"WD", "WBOL", 1000000, 2.0, 7.125, 7.13, true},   // a waiver keeps its premium, rounded
    };
    for (const Case& c : cases) {
        double prm = c.incoming;
        EXPECT_EQ(CalcRiskPremium(c.type, c.table, c.sumAssured, c.rate, prm), c.skipped) << c.type;
        EXPECT_DOUBLE_EQ(prm, c.premium) << c.type << " " << c.table;
    }
}

// The rate formula is run backwards. Dividing by 1.2512 gives the clean premium, and the expense
// part is 168.16 x 0.08 = 13.45. The lapse part is a tenth of that, 1.35. Profit is what remains,
// 210.40 - 168.16 - 13.45 - 1.35 = 27.44, so the main parts add up to the premium to the cent.
TEST(RiskPremiumTest, ComponentsFollowTheRateFormula) {
    const TLoadings q{0.05, 0, 0.02, 0.01, 0.1, 0.3, 0.15};
    const TRiskPremiumComponents c = CalcRiskPremiumComponents(210.40, q);
    EXPECT_DOUBLE_EQ(c.CleanRiskPrm, 168.16);  // 210.40 / 1.2512
    EXPECT_DOUBLE_EQ(c.ExPrm, 13.45);
    EXPECT_DOUBLE_EQ(c.CePrm, 3.36);
    EXPECT_DOUBLE_EQ(c.UwPrm, 8.41);
    EXPECT_DOUBLE_EQ(c.SdPrm, 0);
    EXPECT_DOUBLE_EQ(c.CmPrm, 1.68);  // the rounding rest
    EXPECT_DOUBLE_EQ(c.LapsePrm, 1.35);
    EXPECT_DOUBLE_EQ(c.ProfitPrm, 27.44);
    // Without expense loadings the expense parts are 0 and profit takes the rest.
    const TRiskPremiumComponents z = CalcRiskPremiumComponents(100, TLoadings{0, 0, 0, 0, 0.1, 0, 0.25});
    // 100 / 1.25 = 80. The lapse loading of 0.1 has no effect here because it applies to the
    // expense part, which is 0.
    EXPECT_DOUBLE_EQ(z.CleanRiskPrm, 80);
    EXPECT_EQ(z.ExPrm + z.CePrm + z.UwPrm + z.SdPrm + z.CmPrm + z.LapsePrm, 0);
    EXPECT_DOUBLE_EQ(z.ProfitPrm, 20);
}

// Real lives start at index 1 and element 0 is the empty one, so a result of 0 means that no life
// was found. Callers can index with it without a check.
TEST(LifeIndexTest, FirstLifeWithTheIDElseTheEmptyElement) {
    TLifeAssuredArray lives(3);
    lives[1].ID = 7;
    lives[2].ID = 9;
    EXPECT_EQ(GetLifeIndex(9, lives), 2);
    EXPECT_EQ(GetLifeIndex(7, lives), 1);
    EXPECT_EQ(GetLifeIndex(0, lives), 0);
    EXPECT_EQ(GetLifeIndex(-1, lives), 0);
}

}  // namespace
}  // namespace vx::engine
