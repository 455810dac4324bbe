// The guarantee terms fixed by rule, the projection length and last-survivor rates.
#include <gtest/gtest.h>

#include "engine/fundbuildup.h"

namespace vx::engine {
namespace {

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

TEST(FundBuildupTest, SinglePremiumTakesItsSteppedTerm) {
    TBenefit m;
    m.TableCode = "WDTR";
    m.BnfType = "TR";
    m.CoverTerm = 20;
    m.SteppedTerm = 5;
    m.FundingOption = "SPCG";
    EXPECT_EQ(GuaranteeTermByRule(m, 40, 0), 5);
    m.BnfType = "WL";
    EXPECT_EQ(GuaranteeTermByRule(m, 40, 0), 5);
}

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
        std::int32_t cover = c.CoverTerm;
        EXPECT_EQ(RiskProjectionLength(cover, c.WholeLife, c.SpecialQuote, c.SpecialTerm), c.Length) << c.CoverTerm;
        EXPECT_EQ(cover, c.CoverAfter) << c.CoverTerm;
    }
}

TEST(FundBuildupTest, LastSurvivorRates) {
    DArray qx = {0.01, 0.02};
    double tpx = 0, tpy = 0;
    LastSurvivorRates(qx, {0.005, 0.01}, tpx, tpy);
    // Year 1: 1 - (0.99 + 0.995 - 0.99 x 0.995) = 0.00005.
    EXPECT_NEAR(qx[0], 0.00005, 1e-12);
    // Year 2: 1 - (0.9702 + 0.98505 - 0.9702 x 0.98505) / 0.99995 = 0.00039553 -> 0.0004.
    EXPECT_NEAR(qx[1], 0.0004, 1e-12);
    EXPECT_NEAR(tpx, 0.9702, 1e-12);
    EXPECT_NEAR(tpy, 0.98505, 1e-12);
    // Survival kept to 9 decimals: 1 - 0.1234567894 = 0.876543211 (not ...2106).
    qx = {0.1234567894};
    LastSurvivorRates(qx, {0}, tpx, tpy);
    EXPECT_DOUBLE_EQ(tpx, 0.876543211);
    EXPECT_EQ(qx[0], 0);
}

}  // namespace
}  // namespace vx::engine
