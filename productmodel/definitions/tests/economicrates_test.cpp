// Portfolio adjustments, CPI and rand-dollar rates, the rate date and the special-quote
// margins, on the sample product line.
#include <gtest/gtest.h>

#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;
using EconomicRatesTest = testing::DefinitionsTest;

TEST_F(EconomicRatesTest, PortfolioAdjustmentAndLifeCycle) {
    EXPECT_EQ(D::RIY_InternationalFundsBasisPoints("INTL"), 0.25);
    EXPECT_EQ(D::RIY_InternationalFundsBasisPoints("CONS"), 0);
    EXPECT_EQ(D::RIY_InternationalFundsBasisPoints("NONE"), 0);
    EXPECT_TRUE(D::IsLifeCyclePhilosphy("LCCY"));
    EXPECT_FALSE(D::IsLifeCyclePhilosphy("CONS"));
    EXPECT_FALSE(D::IsLifeCyclePhilosphy("NONE"));
    // A portfolio counts as life cycle only while its ivplifseq is filled in. The changed answer
    // on the next line also shows that this is read from the product model again, not kept.
    pm_.Exec("update fpdinvpfpf set ivplifseq = null where ivppfcode = 'LCCY'");
    EXPECT_FALSE(D::IsLifeCyclePhilosphy("LCCY"));
}

// The two rates sit in the same row but differ in lifetime. The CPI rate stays at its first value
// until ForgetKeptProductValues is called, while the rand-dollar rate is read on each call.
TEST_F(EconomicRatesTest, CPIIsKeptAndRandDollarFollowsTheModel) {
    EXPECT_EQ(D::GetCPIRate(), 5.5);
    EXPECT_EQ(D::GetRandDollarRate(), 3.25);
    pm_.Exec("update fpdloarupf set loacpirte = 6, loarnddol = 4 where loaseqnce = 1");
    EXPECT_EQ(D::GetCPIRate(), 5.5);
    EXPECT_EQ(D::GetRandDollarRate(), 4);
    ForgetKeptProductValues();
    EXPECT_EQ(D::GetCPIRate(), 6);
    // With no row for the tariff date, both rates come back as 0. The CPI rate needs another
    // forget first, or it would still answer 6.
    pm_.Exec("update fpdloarupf set loartedte = '2020-01-01' where loaseqnce = 1");  // not the current tariff
    EXPECT_EQ(D::GetRandDollarRate(), 0);
    ForgetKeptProductValues();
    EXPECT_EQ(D::GetCPIRate(), 0);
}

TEST_F(EconomicRatesTest, RateDateIsTheTariffDate) { EXPECT_EQ(D::GetRateDate(), EncodeDate(2021, 9, 1)); }

TEST_F(EconomicRatesTest, MarginsByAgeAndPremiumBands) {
    // Age bands leave out their lower end and include their upper end: 31 to 40 share a row, 30
    // belongs to the row below and 41 finds none. Premium bands work the other way round: 1000 and
    // 1999.99 give 1.5, while 2000 already gives 1.75. Outside the bands, as at 999.99 or 5000,
    // the margin is 0.
    struct TCase {
        const char* Smoker;
        int Age;
        double Premium;
        double Profit, Underwriting;
    } cases[] = {
        {"No", 31, 1000, 1.5, 2.5},     {"No", 40, 1999.99, 1.5, 2.5}, {"No", 30, 1500, 1.25, 2.25},  // age 30: row below
        {"No", 41, 1500, 0, 0},         {"No", 35, 2000, 1.75, 2.75},  {"No", 35, 1234.56, 1.5, 2.5},
        {"No", 35, 999.99, 0, 0},       {"No", 35, 5000, 0, 0},        {"Yes", 35, 1500, 2, 3},
        {"S", 35, 1500, 2, 3},          {"yes", 35, 1500, 2, 3},
        {"Yes", 30, 1500, 0, 0},        // the smoker row starts above 30
        // An empty answer is a non-smoker, as the tobacco answer is read everywhere.
        {"", 35, 1500, 1.5, 2.5},
    };
    // Both margins are asked with the same inputs and differ wherever a row is found, so mixing up
    // the two columns would fail.
    for (const auto& c : cases) {
        EXPECT_EQ(D::GetSpecialQuoteProfitMarginDefault("M", c.Smoker, c.Age, c.Premium), c.Profit)
            << c.Smoker << " " << c.Age << " " << c.Premium;
        EXPECT_EQ(D::GetSpecialQuoteUnderwritingMarginDefault("M", c.Smoker, c.Age, c.Premium), c.Underwriting)
            << c.Smoker << " " << c.Age << " " << c.Premium;
    }
    EXPECT_EQ(D::GetSpecialQuoteProfitMarginDefault("F", "No", 35, 1500), 0);
}

}  // namespace
}  // namespace vx
