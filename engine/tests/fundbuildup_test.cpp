// The guarantee terms fixed by rule, the projection length, last-survivor rates and
// the preparation of a benefit set for its projection, on rates of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fundbuildup.h"
#include "engine/fundprojection.h"
#include "engine/tests/fakebuildupsources.h"

namespace vx::engine {
namespace {

using fixtures::TFakeBuildupSources;

// Builds one benefit row with the defaults the tests share: funding option "STLV", first life ID
// 1, tax status "N", cash value indicator "Y". Tests override single fields afterwards. Level 1
// marks a main-level element; the rates, premium, second life and stepped term stay at their
// TBenefit defaults until a test sets them.
TBenefit Element(const char* table, const char* type, int level, int cover) {
    TBenefit b;
    b.TableCode = table, b.BnfType = type, b.BnfLevel = level, b.CoverTerm = cover;
    b.FundingOption = "STLV", b.IDLife1 = 1, b.TaxSts = "N", b.CashValueIndicator = "Y";
    return b;
}

// Makes the array of lives from pairs of ID and age. The array starts with one default entry, so
// real lives begin at index 1; benefit arrays follow the same layout, which is why the tests put
// TBenefit{} ahead of the main benefit. An empty list leaves just that entry and stands for having
// no lives.
TLifeAssuredArray Lives(std::initializer_list<std::pair<int, int>> idAndAge) {
    TLifeAssuredArray lives(1);
    for (auto [id, age] : idAndAge) {
        TLifeAssured l;
        l.ID = id, l.ANB = age;
        lives.push_back(l);
    }
    return lives;
}

// Keeps the returned build-up together with the benefits as they stand after the call, because the
// preparation also writes results into the benefits themselves: the cover term, QxUsed, Tpx and
// Tpy.
struct TPrepared {
    TFundBuildup B;
    TBenefitArray Benefits;
};

// Runs PrepareFundBuildup with fixed broker, date and allocation figures, so a test supplies just
// what it varies. The benefits come in by value: the preparation changes this copy, and a test can
// pass the same benefit to a second call with its original fields intact.
TPrepared Prepare(std::string_view request, TBenefitArray benefits, const TLifeAssuredArray& lives,
                  TFakeBuildupSources& sources, std::int32_t freq = 12, bool special = false,
                  std::int32_t specialTerm = 0) {
    // The caller's illustration rows are an in-out argument; an empty list serves here, since
    // CallersRowsLoseTheirTextsOnly checks what happens to them.
    std::vector<TIllustrativeValues> rows;
    TFundBuildup b = PrepareFundBuildup(request, "BR01", 44000, 80, 0.5, freq, benefits, lives, rows, special,
                                        specialTerm, {}, sources);
    return {b, benefits};
}

// Checks the rule table alone, without a projection. A result of -1 means that no rule applies,
// while 0 is a genuine term: DMFP at age 64 has one year to 65, and half of it truncates to 0.
// Halves are cut, not rounded: at age 30, 35 / 2 gives 17. For PHXX the cap at the cover term
// comes after the floor of 5, so a cover term of 4 gives 4.
TEST(FundBuildupTest, GuaranteeTermByRule) {
    struct TCase {
        const char* Table;
        const char* Type;
        const char* Option;
        std::int32_t CoverTerm, ANB1, ANB2, Term;
    } cases[] = {
        {"WDTR", "TR", "C", 20, 40, 0, 10},  {"WDEP", "EP", "", 20, 40, 0, 5},    {"RFTA", "UA", "", 17, 40, 0, 17},
        {"RFTS", "UA", "", 9, 40, 0, 9},     {"WDLM", "WL", "", 40, 40, 0, 5},    {"ACHV", "WL", "", 40, 40, 0, 5},
        {"WDFB", "FU", "", 40, 40, 0, 10},   {"FUPC", "FU", "", 40, 40, 0, 10},
        // 65 - ANB up to 35 years, half of it up to 20.
        {"DMFP", "DM", "", 30, 30, 0, 17},   {"DMFP", "DM", "", 30, 40, 0, 12},   {"DMFP", "DM", "", 30, 64, 0, 0},
        // 80 - ANB held within 15..35.
        {"DMWP", "DM", "", 30, 30, 0, 17},   {"DMWP", "DM", "", 30, 70, 0, 7},    {"DMWP", "DM", "", 30, 55, 0, 12},
        // The younger life, at least 5.
        {"WDLT", "WL", "", 30, 40, 30, 20},  {"WDLT", "WL", "", 30, 60, 62, 10},  {"WDLT", "WL", "", 30, 75, 72, 5},
        // Half the cover term within 5..10, never above the cover term.
        {"PHXX", "PH", "", 30, 40, 0, 10},   {"PHXX", "PH", "", 13, 40, 0, 6},    {"PHXX", "PH", "", 6, 40, 0, 5},
        {"PHXX", "PH", "", 4, 40, 0, 4},
        // 60 % of the years to 65, up to 10.
        {"ACXX", "AC", "", 20, 40, 0, 10},   {"ACXX", "AC", "", 20, 50, 0, 9},    {"TFXX", "TF", "", 20, 52, 0, 7},
        {"WDTR", "TR", "", 23, 40, 0, 23},   {"WDSA", "SA", "", 12, 40, 0, 12},   {"WDLS", "WL", "", 40, 40, 0, -1},
        {"WDLS", "LS", "S", 40, 40, 0, -1},
    };
    // The stepped term is 3 in each case and no case expects 3, so a rule that wrongly picked it
    // up without a single-premium funding option would fail here.
    for (const TCase& c : cases) {
        TBenefit m;
        m.TableCode = c.Table;
        m.BnfType = c.Type;
        m.GuaranteedOption = c.Option;
        m.CoverTerm = c.CoverTerm;
        m.SteppedTerm = 3;
        EXPECT_EQ(GuaranteeTermByRule(m, c.ANB1, c.ANB2), c.Term) << c.Table << " " << c.Type << " " << c.ANB1;
    }
}

// With funding option "SPCG" the stepped term replaces what the type's own rule would give: 5
// here, although "TR" with this cover term would otherwise give 20.
TEST(FundBuildupTest, SinglePremiumTakesItsSteppedTerm) {
    TBenefit m;
    m.TableCode = "WDTR";
    m.BnfType = "TR";
    m.CoverTerm = 20;
    m.SteppedTerm = 5;
    m.FundingOption = "SPCG";
    EXPECT_EQ(GuaranteeTermByRule(m, 40, 0), 5);
    // The same answer after changing the type shows that the funding option is decided ahead of
    // the benefit type.
    m.BnfType = "WL";
    EXPECT_EQ(GuaranteeTermByRule(m, 40, 0), 5);
}

// A risk projection runs for the cover term, at most 25 years. Whole life raises the cover term to
// at least 15 first, and for a special quote a positive special term takes the place of the
// 25-year limit: cover 30 with special term 40 projects 40 years. Without whole life the special
// term has no effect, so the same figures give 25.
TEST(FundBuildupTest, FrequencyFactorAndProjectionLength) {
    EXPECT_EQ(FrequencyFactor(1), 1.0);
    EXPECT_EQ(FrequencyFactor(12), 11.5);
    EXPECT_EQ(FrequencyFactor(4), 11.5);
    struct TCase {
        std::int32_t CoverTerm;
        bool WholeLife, SpecialQuote;
        std::int32_t SpecialTerm, Length, CoverAfter;
    } cases[] = {
        {30, false, false, 0, 25, 30}, {20, false, false, 0, 20, 20}, {25, false, false, 0, 25, 25},
        {10, true, false, 0, 15, 15},  {30, true, true, 40, 40, 30},  {30, true, true, 0, 25, 30},
        {30, false, true, 40, 25, 30}, {12, true, true, 12, 15, 15},  {15, true, false, 0, 15, 15},
    };
    for (const TCase& c : cases) {
        // RiskProjectionLength takes the cover term by reference and may raise it, so each case
        // passes a copy and checks it after the call. For whole life a cover term of 10 comes back
        // as 15, while the 25-year limit shortens the length and leaves the cover term at 30.
        std::int32_t cover = c.CoverTerm;
        EXPECT_EQ(RiskProjectionLength(cover, c.WholeLife, c.SpecialQuote, c.SpecialTerm), c.Length) << c.CoverTerm;
        EXPECT_EQ(cover, c.CoverAfter) << c.CoverTerm;
    }
}

// The first array goes in as one life's yearly rates and comes out as the rates of the last
// survivor, rounded to 5 decimals. The two doubles receive each life's survival to the end of the
// period.
TEST(FundBuildupTest, LastSurvivorRates) {
    DArray qx = {0.01, 0.02};
    double tpx = 0, tpy = 0;
    LastSurvivorRates(qx, {0.005, 0.01}, tpx, tpy);
    // Year 1: 1 - (0.99 + 0.995 - 0.99 x 0.995) = 0.00005.
    EXPECT_NEAR(qx[0], 0.00005, 1e-12);
    // Year 2: 1 - (0.9702 + 0.98505 - 0.9702 x 0.98505) / 0.99995 = 0.00039553 -> 0.0004.
    EXPECT_NEAR(qx[1], 0.0004, 1e-12);
    // Survival is the running product over the years: 0.99 x 0.98 = 0.9702 for the first life and
    // 0.995 x 0.99 = 0.98505 for the second.
    EXPECT_NEAR(tpx, 0.9702, 1e-12);
    EXPECT_NEAR(tpy, 0.98505, 1e-12);
    // Survival kept to 9 decimals: 1 - 0.1234567894 = 0.876543211 (not ...2106).
    qx = {0.1234567894};
    // tpx and tpy still hold the previous results here. The expected 0.876543211 shows that each
    // call starts survival afresh instead of carrying on from the values passed in.
    LastSurvivorRates(qx, {0}, tpx, tpy);
    EXPECT_DOUBLE_EQ(tpx, 0.876543211);
    // The second life has rate 0 and surely survives, so the last-survivor status cannot fail,
    // whatever the first life's rate.
    EXPECT_EQ(qx[0], 0);
}

// With both rates at 1 in the first year, the joint status has survival 0 from then on. The second
// year's rate would divide by that 0, so it is set to 1 instead of being worked out.
TEST(FundBuildupTest, LastSurvivorRateOnceBothLivesHaveGone) {
    DArray qx = {1, 0.5};
    double tpx = 0, tpy = 0;
    LastSurvivorRates(qx, {1, 0.5}, tpx, tpy);
    EXPECT_EQ(qx[0], 1);
    EXPECT_EQ(qx[1], 1) << "no division by a status already failed";
    EXPECT_EQ(tpx, 0);
}

// Which rates each request takes, from which lookup.
TEST(FundBuildupTest, RatesOfEachRequest) {
    // One row per request, holding the inputs it should end up with; a 0 means that the request
    // leaves that input unset. The guarantee search uses 0.045 for both the low and the high rate,
    // where the two projections use 0.04 and 0.1.
    struct TCase {
        const char* Request;
        double CashWithdrawal, FF, TaxCredit, CPI, XFee, Penalty, MinPenalty, Low, High, ROP, Guarantee,
            Allocation;
    } cases[] = {
        {"NBGTERMBUP", 0.125, 11.5, 0.18, 0.8, 0.015, 0.025, 0.005, 0.045, 0.045, 0.5, 0, 0},
        {"NBFDPRJBUP", 0.125, 11.5, 0.18, 0.8, 0.015, 0.025, 0.005, 0.04, 0.1, 0.5, 0, 0},
        // 3.45678 % to 4 decimals of a fraction; the allocation charge 0.5 x 80 / 1000.
        {"INVNBPJBUP", 0, 0, 0, 0, 0, 0, 0, 0.04, 0.1, 0.5, 0.0346, 0.04},
    };
    // The sources are made anew for each case, so the call counts and the recorded arguments
    // belong to one request. Tax status "S" and cash indicator "N" differ from the defaults of
    // Element, which proves that the lookups are asked with the benefit's own values.
    for (const TCase& c : cases) {
        TFakeBuildupSources src;
        TBenefit main = Element("WDLS", "WL", 1, 20);  // no guarantee rule: every request projects
        main.TaxSts = "S";
        main.CashValueIndicator = "N";
        TPrepared p = Prepare(c.Request, {TBenefit{}, main}, Lives({{1, 40}}), src);
        const TFundProjectionInputs& in = p.B.Inputs;
        SCOPED_TRACE(c.Request);
        EXPECT_EQ(in.Request, c.Request);
        EXPECT_DOUBLE_EQ(in.CashWithdrawalFactor, c.CashWithdrawal);
        EXPECT_DOUBLE_EQ(in.FF, c.FF);
        EXPECT_DOUBLE_EQ(in.TaxCreditShare, c.TaxCredit);
        EXPECT_DOUBLE_EQ(in.CPIAllowance, c.CPI);
        EXPECT_DOUBLE_EQ(in.FixedFee, c.XFee);
        EXPECT_DOUBLE_EQ(in.SurrenderPenalty, c.Penalty);
        EXPECT_DOUBLE_EQ(in.MinimumPenalty, c.MinPenalty);
        EXPECT_DOUBLE_EQ(in.LowRate, c.Low);
        EXPECT_DOUBLE_EQ(in.HighRate, c.High);
        EXPECT_DOUBLE_EQ(in.ReturnOfPremiumShare, c.ROP);
        EXPECT_DOUBLE_EQ(in.GuaranteeRate, c.Guarantee);
        EXPECT_DOUBLE_EQ(in.AllocationCharge, c.Allocation);
        // The guarantee and allocation lookups belong to the investment projection: two calls in
        // total there and none for the other requests. The expected guarantee rate of 0 tells the
        // cases apart.
        EXPECT_EQ(src.GuaranteeCalls + src.AllocationCalls, c.Guarantee == 0 ? 0 : 2);
        if (c.TaxCredit != 0) {
            // The lookup key is "TAX" followed by the benefit's tax status, here "S".
            EXPECT_EQ(src.TaxStatusAsked, "TAXS");
        }
        if (std::string_view(c.Request) == "NBGTERMBUP") {
            EXPECT_EQ(src.CashIndicatorAsked, "N");
        }
        EXPECT_EQ(in.BrokerCode, "BR01");
        EXPECT_EQ(in.CalcDate, 44000);
        EXPECT_EQ(in.Freq, 12);
        EXPECT_TRUE(p.B.Project);
        EXPECT_EQ(p.B.GuaranteeTerm, -1);
    }
    TFakeBuildupSources src;
    // Premium frequency 1 gives the factor 1.0, against 11.5 for the monthly frequency that
    // Prepare uses by default.
    EXPECT_DOUBLE_EQ(Prepare("NBFDPRJBUP", {TBenefit{}, Element("WDLS", "WL", 1, 20)}, Lives({{1, 40}}), src, 1)
                         .B.Inputs.FF,
                     1.0);
    // No guarantee comes through as the projection's own mark for it.
    src.GuaranteeRatePercent = -99900;
    // The percentage is turned into a fraction like any other rate, so -99900 becomes -999, and
    // this has to come out equal to kNoGuaranteeRate for the projection to recognise it.
    EXPECT_DOUBLE_EQ(
        Prepare("INVNBPJBUP", {TBenefit{}, Element("RFTA", "UA", 1, 20)}, Lives({{1, 40}}), src).B.Inputs.GuaranteeRate,
        kNoGuaranteeRate);
}

// The growth a projection runs on: a guarantee search grows premiums only for some
// funding options, and never by the growth rate.
TEST(FundBuildupTest, GrowthInputs) {
    // Compound growth is held as a fraction on the benefit and handed on as a percentage, 0.06
    // becoming 6, while the growth rate stays a fraction. Letter case matters for "SPCG" in a
    // guarantee search: "spcg" gives no growth, although "stcg" and "Agls" do. The investment
    // projection takes the growth rate but no compound growth.
    struct TCase {
        const char* Request;
        const char* Option;
        double Compound, Growth;
    } cases[] = {
        {"NBGTERMBUP", "SPCG", 6, 0},     {"NBGTERMBUP", "spcg", 0, 0},     {"NBGTERMBUP", "stcg", 6, 0},
        {"NBGTERMBUP", "STLS", 6, 0},     {"NBGTERMBUP", "Agls", 6, 0},     {"NBGTERMBUP", "STLV", 0, 0},
        {"NBFDPRJBUP", "STLV", 6, 0.075}, {"NBFDPRJBUP", "spcg", 6, 0.075}, {"INVNBPJBUP", "STCG", 0, 0.075},
    };
    // For "SPCG" the stepped term already fixes the guarantee term, yet the growth inputs are
    // still expected to be filled in. They do not depend on whether a projection follows.
    for (const TCase& c : cases) {
        TFakeBuildupSources src;
        TBenefit main = Element("WDLS", "WL", 1, 20);
        main.FundingOption = c.Option;
        main.SteppedTerm = 5;
        main.CompGrowthPerc = 0.06;
        main.GrowthRate = 0.075;
        TPrepared p = Prepare(c.Request, {TBenefit{}, main}, Lives({{1, 40}}), src);
        EXPECT_DOUBLE_EQ(p.B.Inputs.CompoundGrowth, c.Compound) << c.Request << " " << c.Option;
        EXPECT_DOUBLE_EQ(p.B.Inputs.GrowthRate, c.Growth) << c.Request << " " << c.Option;
    }
}

// The guarantee term a rule fixes ends the build-up; otherwise the projection runs when
// there is at least one year to project.
TEST(FundBuildupTest, GuaranteeTermAndWhetherToProject) {
    // Guarantee is the term fixed by rule, Term the projection length, and CoverAfter the cover
    // term left on the benefit. The rules are consulted for "NBGTERMBUP" alone; the other requests
    // report -1 even for a type that has a rule. The guarantee term is not held to 25 years: a
    // cover term of 30 gives guarantee 30 but length 25. A guarantee of 0 still counts as fixed,
    // so it also stops the projection.
    struct TCase {
        const char* Request;
        const char* Table;
        const char* Type;
        const char* Option;
        int CoverTerm, ANB, Guarantee, Term, CoverAfter;
        bool Project;
    } cases[] = {
        {"NBGTERMBUP", "WDLS", "TR", "STLV", 20, 40, 20, 20, 20, false},
        {"NBGTERMBUP", "WDLS", "TR", "SPCG", 20, 40, 5, 20, 20, false},  // the stepped term
        {"NBGTERMBUP", "WDLS", "TR", "STLV", 30, 40, 30, 25, 30, false},
        {"NBFDPRJBUP", "WDLS", "TR", "STLV", 20, 40, -1, 20, 20, true},
        {"NBFDPRJBUP", "WDLS", "TR", "STLV", 30, 40, -1, 25, 30, true},
        // "WL" is no whole-life type and has no rule.
        {"NBGTERMBUP", "WDLS", "WL", "STLV", 99, 40, -1, 25, 99, true},
        // Whole life: 80 - ANB, at least 15.
        {"NBGTERMBUP", "WDLS", "HL", "STLV", 99, 40, -1, 25, 40, true},
        {"NBFDPRJBUP", "WDLS", "HL", "STLV", 99, 70, -1, 15, 15, true},
        {"NBFDPRJBUP", "WDLS", "HL", "STLV", 99, 66, -1, 15, 15, true},
        {"NBFDPRJBUP", "WDLS", "HL", "STLV", 99, 64, -1, 16, 16, true},
        {"NBGTERMBUP", "WDFB", "FB", "STLV", 99, 70, 10, 15, 15, false},
        // The investment projection runs the whole cover term.
        {"INVNBPJBUP", "RFTA", "UA", "STLV", 30, 40, -1, 30, 30, true},
        // Nothing to project.
        {"NBFDPRJBUP", "WDLS", "TR", "STLV", 0, 40, -1, 0, 0, false},
        {"NBGTERMBUP", "WDLS", "XX", "STLV", 0, 40, -1, 0, 0, false},
        {"NBGTERMBUP", "WDLS", "TR", "STLV", 0, 40, 0, 0, 0, false},
        {"INVNBPJBUP", "RFTA", "UA", "STLV", 0, 40, -1, 0, 0, false},
    };
    for (const TCase& c : cases) {
        TFakeBuildupSources src;
        TBenefit main = Element(c.Table, c.Type, 1, c.CoverTerm);
        main.FundingOption = c.Option;
        main.SteppedTerm = 5;
        TBenefit rider = Element("DALF", "DT", 3, 10);
        // The two premiums differ so that the total, 100.25 + 20.5 = 120.75, shows whether both
        // the main benefit and the rider were added.
        main.TotBnfPrm = 100.25;
        rider.TotBnfPrm = 20.5;
        TPrepared p = Prepare(c.Request, {TBenefit{}, main, rider}, Lives({{1, c.ANB}}), src);
        const int term = c.Term, cover = c.CoverAfter;
        SCOPED_TRACE(std::string(c.Request) + " " + c.Type + " " + std::to_string(c.ANB));
        EXPECT_EQ(p.B.GuaranteeTerm, c.Guarantee);
        EXPECT_EQ(p.B.Inputs.Term, term);
        // An adjusted cover term has to reach both places, the caller's benefit and the projection
        // inputs. A whole-life benefit of age 70 gets max(80 - 70, 15) = 15 in each.
        EXPECT_EQ(p.Benefits[1].CoverTerm, cover);
        EXPECT_EQ(p.B.Inputs.CoverTerm, cover);
        EXPECT_EQ(p.B.Project, c.Project);
        // With no year to project the premiums are not summed and the total stays 0, even though
        // both elements carry a premium.
        EXPECT_DOUBLE_EQ(p.B.Inputs.PremiumTotal, term >= 1 ? 120.75 : 0);
    }
}

// For whole life a positive special term replaces the cover term of 80 less the age, and then the
// minimum of 15 applies: at age 35, special term 30 gives 30 instead of 45, and 12 gives 15. The
// cover term of 20 passed in plays no part for type "HL". A special term of 0 falls back to the
// ordinary result.
TEST(FundBuildupTest, SpecialQuoteCoverTermOfAWholeLifeBenefit) {
    struct TCase {
        const char* Type;
        bool Special;
        int SpecialTerm, Term, Cover;
    } cases[] = {
        {"HL", true, 30, 30, 30},   // longer than the 25 years of a risk projection
        {"HL", true, 12, 15, 15},   // still at least 15
        {"HL", false, 30, 25, 45},  // 80 - 35
        {"HL", true, 0, 25, 45},    {"TR", true, 30, 20, 20},
    };
    for (const TCase& c : cases) {
        TFakeBuildupSources src;
        TPrepared p =
            Prepare("NBFDPRJBUP", {TBenefit{}, Element("WDLS", c.Type, 1, 20)}, Lives({{1, 35}}), src, 12, c.Special,
                    c.SpecialTerm);
        EXPECT_EQ(p.B.Inputs.Term, c.Term) << c.Type << c.Special << c.SpecialTerm;
        EXPECT_EQ(p.Benefits[1].CoverTerm, c.Cover) << c.Type << c.Special << c.SpecialTerm;
        // The flag is handed on as given, also for the "TR" benefit whose term it does not change.
        EXPECT_EQ(p.B.Inputs.SpecialQuote, c.Special);
    }
}

// Ages come from the lives the benefit names; an ID no life has stands for the first life.
TEST(FundBuildupTest, AgesOfTheNamedLives) {
    // Life1 and Life2 are IDs, not positions in the array. An unknown ID falls back to the first
    // life, of age 60: "ACXX" with ID 5 gives trunc(0.6 x 5) = 3, the same as naming that life.
    struct TCase {
        const char* Table;
        const char* Type;
        int Life1, Life2, Guarantee;
    } cases[] = {
        // The younger of the two lives (30): min(trunc(50 x 0.5), 20); the older (60) gives 10.
        {"WDLT", "WL", 7, 3, 20},
        {"WDLT", "WL", 3, 7, 20},
        {"WDLT", "WL", 7, 9, 10},  // the second life unknown: the first life again
        // 60 % of the years to 65: 50 gives 9, 60 gives 3, 30 gives 10.
        {"ACXX", "AC", 3, 0, 10},
        {"ACXX", "AC", 7, 0, 3},
        {"ACXX", "AC", 5, 0, 3},
    };
    // The IDs are out of order and differ from the array positions, so a lookup by index would
    // give other ages and fail.
    const TLifeAssuredArray lives = Lives({{7, 60}, {3, 30}});
    for (const TCase& c : cases) {
        TFakeBuildupSources src;
        TBenefit main = Element(c.Table, c.Type, 1, 30);
        main.IDLife1 = c.Life1, main.IDLife2 = c.Life2;
        EXPECT_EQ(Prepare("NBGTERMBUP", {TBenefit{}, main}, lives, src).B.GuaranteeTerm, c.Guarantee)
            << c.Table << " " << c.Life1 << " " << c.Life2;
    }
    // Whole-life cover term from the main life's age.
    TFakeBuildupSources src;
    // Life 3 is the second entry, aged 30, so the cover term is 80 - 30 = 50; taking the first
    // entry would give 20.
    TBenefit main = Element("WDLS", "HL", 1, 0);
    main.IDLife1 = 3;
    EXPECT_EQ(Prepare("NBFDPRJBUP", {TBenefit{}, main}, lives, src).Benefits[1].CoverTerm, 50);
}

// Every element's decrement rates loaded by its own DAF; the main benefit's column beside.
TEST(FundBuildupTest, DecrementsLoadedByTheirDAF) {
    // QxLoad is the source and QxUsed the result: each rate is multiplied by 1 + DAF and rounded
    // to 5 decimals, for example 0.00123 x 1.1 = 0.001353, kept as 0.00135. The DAF is found by
    // table code, and "WBOL" has none here, so its rate passes through unchanged.
    TFakeBuildupSources src;
    src.DAF = {{"WDLS", 0.1}, {"DALF", 0.25}};
    TBenefit main = Element("WDLS", "TR", 1, 3);
    main.DecrementRates.QxLoad = {0.00123, 0.00345, 0.004};
    main.DecrementRates.QxUsed = {9, 9, 9, 9};
    main.Tpx = main.Tpy = 0.5;
    TBenefit rider = Element("DALF", "DT", 3, 3);
    rider.DecrementRates.QxLoad = {0.002, 0.00456};
    TBenefit other = Element("WBOL", "WD", 2, 3);
    other.DecrementRates.QxLoad = {0.003};
    TPrepared p = Prepare("NBFDPRJBUP", {TBenefit{}, main, rider, other}, Lives({{1, 40}}), src);
    // 1.1 x: 0.001353, 0.003795, 0.0044; 1.25 x: 0.0025, 0.0057; no DAF: 0.003.
    const DArray mainLoaded = {0.00135, 0.0038, 0.0044};
    // QxUsed started with four entries of 9. A size of 3 shows that the column is rebuilt to the
    // length of QxLoad, with no old entries left behind.
    EXPECT_EQ(p.Benefits[1].DecrementRates.QxUsed.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(p.Benefits[1].DecrementRates.QxUsed[j], mainLoaded[j], 1e-12) << j;
        EXPECT_NEAR(p.B.Inputs.Qx[j], mainLoaded[j], 1e-12) << j;
    }
    EXPECT_EQ(p.B.Inputs.Qx.size(), 3u);
    EXPECT_NEAR(p.Benefits[2].DecrementRates.QxUsed[0], 0.0025, 1e-12);
    EXPECT_NEAR(p.Benefits[2].DecrementRates.QxUsed[1], 0.0057, 1e-12);
    EXPECT_NEAR(p.Benefits[3].DecrementRates.QxUsed[0], 0.003, 1e-12);
    EXPECT_EQ(p.Benefits[1].DecrementRates.QxLoad[0], 0.00123) << "the loaded rates stay as they were";
    EXPECT_EQ(p.Benefits[1].Tpx, 0.5) << "survival is kept for second-death benefits only";

    // The investment projection reads none of them.
    TPrepared inv = Prepare("INVNBPJBUP", {TBenefit{}, main}, Lives({{1, 40}}), src);
    // The four original entries are still there, so this request leaves QxUsed alone as well as
    // handing on no rates.
    EXPECT_EQ(inv.Benefits[1].DecrementRates.QxUsed.size(), 4u);
    EXPECT_TRUE(inv.B.Inputs.Qx.empty());
}

// The order matters: the two lives are combined first and the result is loaded. Loading each
// life's rates by 1.1 beforehand would give about 0.00048 in the second year instead of 0.00044.
TEST(FundBuildupTest, SecondDeathMainBenefitTakesLastSurvivorRatesThenItsDAF) {
    TFakeBuildupSources src;
    src.DAF = {{"WDLT", 0.1}};
    TBenefit main = Element("WDLT", "WL", 1, 2);
    main.IDLife2 = 2;
    main.DecrementRates.QxLoad = {0.01, 0.02};
    main.DecrementRates.QyLoad = {0.005, 0.01};
    TPrepared p = Prepare("NBGTERMBUP", {TBenefit{}, main}, Lives({{1, 40}, {2, 38}}), src);
    // Last survivor 0.00005 and 0.0004 (see LastSurvivorRates), then x 1.1: 0.000055
    // rounds up to 0.00006; 0.00044.
    EXPECT_NEAR(p.Benefits[1].DecrementRates.QxUsed[0], 0.00006, 1e-12);
    EXPECT_NEAR(p.Benefits[1].DecrementRates.QxUsed[1], 0.00044, 1e-12);
    EXPECT_NEAR(p.B.Inputs.Qx[0], 0.00006, 1e-12);
    EXPECT_NEAR(p.B.Inputs.Qx[1], 0.00044, 1e-12);
    // The survival written back to the benefit comes from the unloaded rates: 0.99 x 0.98 and
    // 0.995 x 0.99. The DAF does not enter it.
    EXPECT_NEAR(p.Benefits[1].Tpx, 0.9702, 1e-12);
    EXPECT_NEAR(p.Benefits[1].Tpy, 0.98505, 1e-12);
}

// The column handed on is the last main-level element's.
TEST(FundBuildupTest, MainColumnOfTheLastMainLevelElement) {
    // The two columns differ in length as well as in value. A single rate of 0.005 in the inputs
    // shows that the later column replaces the earlier one outright, without leftovers from its
    // second year.
    TFakeBuildupSources src;
    TBenefit first = Element("WDLS", "TR", 1, 2);
    first.DecrementRates.QxLoad = {0.001, 0.002};
    TBenefit second = Element("WDFB", "FB", 1, 2);
    second.DecrementRates.QxLoad = {0.005};
    TPrepared p = Prepare("NBFDPRJBUP", {TBenefit{}, first, second}, Lives({{1, 40}}), src);
    ASSERT_EQ(p.B.Inputs.Qx.size(), 1u);
    EXPECT_NEAR(p.B.Inputs.Qx[0], 0.005, 1e-12);
}

// The rows are changed in place: the text fields and the booster premiums are emptied, while the
// amounts stay. Code that reuses the rows must not expect the figures to be reset to 0.
TEST(FundBuildupTest, CallersRowsLoseTheirTextsOnly) {
    TFakeBuildupSources src;
    std::vector<TIllustrativeValues> rows(3);
    for (TIllustrativeValues& r : rows) {
        r.TableCode = "OLD", r.Year = "2020", r.R1TableCode = "R1", r.R2TableCode = "R2";
        r.BoosterPremiums = {{"OLD", 1}};
        r.Premium = 12.5, r.CashHigh = 7;
    }
    TBenefitArray benefits = {TBenefit{}, Element("WDLS", "TR", 1, 2)};
    PrepareFundBuildup("NBGTERMBUP", "", 0, 0, 0, 12, benefits, Lives({{1, 40}}), rows, false, 0, {}, src);
    for (const TIllustrativeValues& r : rows) {
        EXPECT_TRUE(r.TableCode.empty() && r.Year.empty() && r.R1TableCode.empty() && r.R2TableCode.empty());
        EXPECT_TRUE(r.BoosterPremiums.empty());
        EXPECT_EQ(r.Premium, 12.5);
        EXPECT_EQ(r.CashHigh, 7);
    }
}

// An array holding just its default entry counts as empty. The call must then return normally with
// nothing to project and no guarantee term, instead of reading a main benefit at index 1.
TEST(FundBuildupTest, NoMainBenefitOrNoLives) {
    TFakeBuildupSources src;
    TBenefitArray none(1);
    std::vector<TIllustrativeValues> rows;
    TFundBuildup b = PrepareFundBuildup("NBFDPRJBUP", "", 0, 0, 0, 12, none, Lives({}), rows, false, 0, {}, src);
    EXPECT_FALSE(b.Project);
    EXPECT_EQ(b.GuaranteeTerm, -1);
    // Without lives the age is 0: whole life runs to 80.
    TPrepared p = Prepare("NBFDPRJBUP", {TBenefit{}, Element("WDLS", "HL", 1, 0)}, TLifeAssuredArray(1), src);
    // The cover term is 80 - 0 = 80; there is a minimum of 15 but no upper limit below that.
    EXPECT_EQ(p.Benefits[1].CoverTerm, 80);
}

}  // namespace
}  // namespace vx::engine
