// Booster qualification, the single-premium administration band, surrender-value
// factors and the tiered premium charge.
#include <gtest/gtest.h>

#include <string>

#include "engine/projectionhelpers.h"
#include "engine/tests/investmentfixture.h"
#include "platform/exceptions.h"

namespace vx::engine {
namespace {

using ProjectionHelpersTest = testing::InvestmentTest;

// Every funding option tried gets a flagged RFTA row, the unknown "XXXX" included, so its refusal
// below cannot come from a missing row.
TEST_F(ProjectionHelpersTest, RetirementBoosterByGrowthTypeAndFundingOption) {
    for (const char* fo : {"stls", "STCG", "AGLS", "STLV", "XXXX"})
        pm_.Exec(std::string("insert or replace into fpdprdrlpf (prdtabcde, prdfunopt, prdpkgcde, prdcntryo, "
                             "prdrtedte, prdbooind) values ('RFTA', '") +
                 fo + "', 0, 'RSA', '2021-09-01', 'Y')");
    // Fixed growth needs a minimum percentage, and the minimum itself qualifies: PFIX under STLV
    // takes 10 but not 9.99. For DFIX the minimum depends on the funding option, 5 under STLV but
    // 3 under STLS, STCG and AGLS. PVPI, DVPI and DRDE qualify at 0.
    struct TCase {
        const char* Table;
        const char* Funding;
        const char* Growth;
        double Percentage;
        bool Qualifies;
    } cases[] = {
        {"RFTA", "STLV", "PVPI", 0, true},      {"RFTA", "STLV", "DVPI", 0, true},
        {"RFTA", "STLV", "DRDE", 0, true},      {"RFTA", "STLV", "PFIX", 9.99, false},
        {"RFTA", "STLV", "PFIX", 10, true},     {"RFTA", "stls", "DFIX", 3, true},  // any case
        {"RFTA", "STCG", "DFIX", 2.99, false},  {"RFTA", "AGLS", "DFIX", 3, true},
        {"RFTA", "STLV", "DFIX", 4, false},     {"RFTA", "STLV", "DFIX", 5, true},
        {"RFTA", "XXXX", "DFIX", 50, false},    {"RFTA", "STLV", "NONE", 50, false},
        {"RFTA", "STLV", "pvpi", 0, false},     // growth types are exact
        {"WDLS", "STLV", "PVPI", 0, false},     // the product row's flag is "N"
        {"RFTS", "STLV", "PVPI", 0, false},     // no flag at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(QualifiesForRetirementBooster(c.Table, c.Funding, c.Growth, 0, c.Percentage), c.Qualifies)
            << c.Table << " " << c.Funding << " " << c.Growth << " " << c.Percentage;
}

TEST_F(ProjectionHelpersTest, AdministrationBandOfASinglePremium) {
    // A band begins at its lower limit: 99999.99 still costs 3, while 100000 already costs 2.
    struct TCase {
        double Premium;
        double Charge;
    } cases[] = {{0, 3}, {50000, 3}, {99999.99, 3}, {100000, 2}, {499999.99, 2}, {500000, 1}, {999999998, 1}};
    for (const auto& c : cases) EXPECT_EQ(CheckAMAPremiumRange(c.Premium), c.Charge) << c.Premium;
    // Bands exist but none holds the premium: refused, never an unset charge.
    for (double premium : {-1.0, 999999999.0, 1e12}) {
        // Caught by hand rather than with EXPECT_THROW because the message is compared as well.
        try {
            CheckAMAPremiumRange(premium);
            ADD_FAILURE() << premium << " was taken";
        } catch (const EAMAPremiumOutOfRange& e) {
            EXPECT_STREQ(e.what(), "Premium out of range for Single Premium AMA");
        }
    }
    pm_.Exec("delete from fpdbandspf where bandtype = 'AMA'");
    // With the AMA bands deleted, a premium of 999999999 or more yields 0 instead of the refusal
    // above, while 1000 is still refused.
    EXPECT_EQ(CheckAMAPremiumRange(999999999), 0);
    EXPECT_EQ(CheckAMAPremiumRange(1e10), 0);
    EXPECT_THROW(CheckAMAPremiumRange(1000), EAMAPremiumOutOfRange);
}

TEST_F(ProjectionHelpersTest, SurrenderValueFactorsScaledAsStored) {
    const TSurrenderValueFactors F = GetSurrenderValueFactors("WDLS", "STLV", 0);
    EXPECT_EQ(F.term, 10);
    // EXPECT_DOUBLE_EQ tolerates a rounding difference in the last places; the factors checked
    // with EXPECT_EQ must match exactly.
    EXPECT_DOUBLE_EQ(F.minpup, 0.30);
    EXPECT_DOUBLE_EQ(F.minsuv, 0.25);
    EXPECT_DOUBLE_EQ(F.minsvi, 0.04);
    EXPECT_EQ(F.a, 6);
    EXPECT_EQ(F.b, 60);
    EXPECT_EQ(F.c, 1.5);
    EXPECT_EQ(F.d, 2);
    EXPECT_EQ(F.e, 0.5);
    EXPECT_EQ(F.f, 0.25);
    EXPECT_EQ(F.g, 5);
    EXPECT_EQ(F.m, 0.1);
    EXPECT_EQ(F.n, 0.2);
    EXPECT_DOUBLE_EQ(F.p, 0.03);
    EXPECT_DOUBLE_EQ(F.q, 0.01);
    EXPECT_DOUBLE_EQ(F.x, 0.02);

    // Values that differ from the stored row's 10 and 6, so a result of 7 and 9 can only be the
    // caller's own defaults handed back.
    TSurrenderValueFactors initial;
    initial.term = 7;
    initial.a = 9;
    // Each case changes one key of the lookup that succeeded above: the table, the funding option
    // or the package.
    for (auto [table, fo, package] : {std::tuple{"XXXX", "STLV", 0}, {"WDLS", "SPLV", 0}, {"WDLS", "STLV", 3}}) {
        const TSurrenderValueFactors kept = GetSurrenderValueFactors(table, fo, package, initial);
        EXPECT_EQ(kept.term, 7) << table << fo << package;
        EXPECT_EQ(kept.a, 9) << table << fo << package;
    }
    // Comes last because the country stays switched for the rest of the test; the same three keys
    // now find nothing.
    pm_.SetCountry(1);  // WDLS of Namibia has no surrender-value row
    EXPECT_EQ(GetSurrenderValueFactors("WDLS", "STLV", 0, initial).term, 7);
}

// One rate applies to the whole premium, not to slices of it: 5000 costs 5000 x 0.03 = 150, not 50
// + 120 = 170. A band's upper limit belongs to it, so 1000 pays 5 percent and 1000.01 pays 3.
TEST_F(ProjectionHelpersTest, TieredPremiumChargeOfTheSmallestBandAbove) {
    struct TCase {
        double Premium;
        double Charge;
    } cases[] = {{800, 800 * 0.05}, {1000, 50}, {1000.01, 1000.01 * 0.03}, {5000, 150}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetTieredPremiumCharge("WDLS", "STLV", "V", 0, 10, 12, c.Premium), c.Charge) << c.Premium;
    try {
        GetTieredPremiumCharge("WDLS", "STLV", "V", 0, 10, 12, 6000);
        ADD_FAILURE() << "a premium above every band was charged";
    } catch (const Exception& e) {
        // rfind with position 0 is a starts-with check, leaving the text after the prefix open.
        EXPECT_EQ(std::string(e.what()).rfind("No administration charge found for premium: ", 0), 0u) << e.what();
    }
    // The frequency and the term are two arguments in their own order.
    EXPECT_THROW(GetTieredPremiumCharge("WDLS", "STLV", "V", 0, 12, 10, 800), Exception);
}

TEST_F(ProjectionHelpersTest, LookupWrappers) {
    // The rate comes back as a fraction, 0.045 for 4.5 percent.
    EXPECT_DOUBLE_EQ(GetSinglePremiumInterimInterestRate(), 0.045);
}

}  // namespace
}  // namespace vx::engine
