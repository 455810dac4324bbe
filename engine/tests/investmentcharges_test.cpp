// Guarantee extension, exit fee, surrender value, fund charge, net monthly rates,
// allocation charge and guarantee rate, against figures worked by hand from the
// formulas with the fixture's charge rows and surrender-value factors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/investmentcharges.h"
#include "engine/projectionhelpers.h"
#include "engine/tests/investmentfixture.h"
#include "platform/exceptions.h"

namespace vx::engine {
namespace {

using InvestmentChargesTest = testing::InvestmentTest;

TEST_F(InvestmentChargesTest, UserDetailsOfTheQuote) {
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    testing::BuildQuoteFixture(quote, {1, 1, 0});
    quote.SetSpecialOffer("M");
    quote.SetIntermediaryCode("BH01");
    quote.SetBrokerageCode("SG0001");
    TLumoraUserDetails d = GetUserDetails(quote);
    EXPECT_TRUE(d.IsLumoraGroupUser);
    EXPECT_EQ(d.BrokerCode, "BH01");
    EXPECT_EQ(d.BrokerageCode, "SG0001");
    quote.SetSpecialOffer("m");
    EXPECT_FALSE(GetUserDetails(quote).IsLumoraGroupUser);
}

TEST_F(InvestmentChargesTest, GuaranteeExtension) {
    struct TCase {
        int Guarantee, Cover;
        const char* Type;
        int Extension;
    } cases[] = {{10, 15, "TR", 15}, {10, 15, "HL", 19}, {5, 15, "TR", 9}, {8, 15, "TR", 15}, {1, 15, "TR", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CalcGuaranteeExtension(c.Guarantee, c.Cover, c.Type), c.Extension) << c.Guarantee << c.Type;
}

TEST_F(InvestmentChargesTest, ExitFeeFallsToNothingOverTheExitTerm) {
    // Exit-fee terms: (8, 72) 60 months, (25, 200) 120, (5, 48) 48.
    struct TCase {
        int DiscTerm, SavingsTerm, Elapsed;
        double Percentage;
    } cases[] = {{8, 72, 0, 13.5}, {8, 72, 30, 6.75}, {8, 72, 60, 0}, {8, 72, 61, 0},
                 {25, 200, 24, 10.8}, {5, 48, 12, 10.125}, {5, 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(CalcExitFeePercentage(0.5, 0.8, c.DiscTerm, c.SavingsTerm, c.Elapsed), c.Percentage, 1e-12)
            << c.DiscTerm << " " << c.SavingsTerm << " " << c.Elapsed;
}

TEST_F(InvestmentChargesTest, SurrenderValueWorkedByHand) {
    // Factors: term 10, minpup 0.30, minsuv 0.25, minsvi 0.04, a 6, b 60, c 1.5, d 2,
    // e 0.5, f 0.25, g 5, m 0.1, n 0.2, p 0.03, q 0.01, x 0.02; fund advice 0.005 and
    // premium advice 0.02 of the "X" rows; PercOfMaxCom 1 and ComUF 0.5.
    struct TCase {
        const char* Table;
        int Cover, Month, Freq;
        double Fund, Premium, Growth;
        double Value;
    } cases[] = {
        // Month 1: G 0, E round(6 + 59 x 1.5 / 3.004) = 35, V 0.0025, B 0.01, X 200;
        // H1 165.09, H2 72.92, H3 61.98, deduction 899.99.
        {"WDLS", 20, 1, 12, 10000, 500, 6, 9100.01},
        {"WDLS", 20, 1, 1, 10000, 6000, 6, 9100.01},  // annual: a twelfth of the premium
        // Month 13: G 0.06, V 0.2275, E 27; the 25 % cap (2500) is the smaller.
        {"WDLS", 20, 13, 12, 10000, 500, 6, 7500},
        // "RFTA": H2 and one X drop out, the cap is 30 %: 61.98 + 165.09 + 200 + 200.
        {"RFTA", 20, 1, 12, 10000, 500, 6, 9372.93},
        // An SU-group code leaves the m and n terms out: E round(6 + 47 x 1.5 / 2.05) = 40.
        {"IMVS", 20, 13, 12, 100000, 500, 1, 82999.31},
        // A cover term within the factor term: E = 8 x 12 - 13 = 83.
        {"WDLS", 8, 13, 12, 100000, 500, 1, 89252.19},
        // Below 3 years the fixed part is 400; E = 2 x 12 - 1 = 23.
        {"WDLS", 2, 1, 12, 100000, 500, 1, 94982.54},
        {"WDLS", 3, 1, 12, 100000, 500, 1, 94843.76},  // from 3 years 200; E = 35
        // Month 37: x - 36 / 1200 is below 0, so no fund part X; E = 96 - 37 = 59.
        {"WDLS", 8, 37, 12, 100000, 500, 1, 93945.76},
        {"WDLS", 20, 1, 12, -100, 500, 6, 0},  // never negative
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CalcSurrenderValue(c.Table, "STLV", "V", 0, c.Cover, c.Month, c.Freq, 1.0, 0.5, c.Fund,
                                            c.Premium, c.Growth),
                         c.Value)
            << c.Table << " cover " << c.Cover << " month " << c.Month << " freq " << c.Freq;
}

TEST_F(InvestmentChargesTest, SurrenderValueAtAnInterestOfZeroAndWithoutARemainingTerm) {
    // At minsvi 0 the premium part is the plain sum of E months: H1 = 500 x 0.01 x 35
    // = 175, H3 = 65.63; deduction 913.55.
    pm_.Exec("update fpdsuvppf set suvminsvi = 0 where suvseqnce = 110");
    EXPECT_DOUBLE_EQ(CalcSurrenderValue("WDLS", "STLV", "V", 0, 20, 1, 12, 1.0, 0.5, 10000, 500, 6), 9086.45);
    // Factors whose remaining-term denominator is 0 in the first year.
    pm_.Exec("update fpdsuvppf set suvsuvd = 0, suvsuvm = 0, suvsuvn = 0 where suvseqnce = 110");
    EXPECT_THROW(CalcSurrenderValue("IMVS", "STLV", "V", 0, 20, 1, 12, 1.0, 0.5, 10000, 500, 6),
                 ESurrenderValueFactors);
}

TEST_F(InvestmentChargesTest, FundChargeBeforeAndAfterTheExitTerm) {
    pm_.Exec("update fpdinvpfpf set ivpguachr = 0.6 where ivpinvseq = 137 and ivppfcode = 'CONS'");
    double internal = -1, external = -1;
    // Before: min(fund-size 1.25, premium-size 1.5) = 1.25; AVF 3 % of the 10-year row;
    // (0.0125 + 0.5 x 0.05 x 0.03 / 0.025 x 0.03 + 0.006) / 12.
    EXPECT_NEAR(CalcFundChargePerc("WDLS", "STLV", "CONS", "V", 0, 12, 15, 0.5, 0.03, 500, 600000, 60, 60, internal,
                                   external),
                0.0194 / 12, 1e-15);
    EXPECT_EQ(internal, 1.25);
    EXPECT_EQ(external, 1.25);
    // After: min(0.75, 1.0) and no advice fee: (0.0075 + 0.006) / 12.
    EXPECT_NEAR(CalcFundChargePerc("WDLS", "STLV", "CONS", "V", 0, 12, 15, 0.5, 0.03, 500, 600000, 60, 61, internal,
                                   external),
                0.001125, 1e-15);
    EXPECT_EQ(internal, 0.75);
    EXPECT_EQ(external, 0.75);
    // "RFTS" leaves the advice fee out before the exit term too.
    EXPECT_NEAR(CalcFundChargePerc("RFTS", "STLV", "CONS", "V", 0, 12, 15, 0.5, 0.03, 500, 600000, 60, 12, internal,
                                   external),
                0.0185 / 12, 1e-15);
    pm_.Exec("update fpdinvpfpf set ivpfndmng = 'A' where ivpinvseq = 137 and ivppfcode = 'CONS'");
    try {
        CalcFundChargePerc("WDLS", "STLV", "CONS", "V", 0, 12, 15, 0.5, 0.03, 500, 600000, 60, 12, internal, external);
        ADD_FAILURE() << "fund manager A was priced";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
                     "Function not implemented: TPMDatabaseLookups.LookupFundAndPremiumAndDUDARebateFees for RUV!");
    }
    EXPECT_EQ(GetFundManager(0, "STLV", "WDLS", "CONS"), "A");
    EXPECT_EQ(GetFundManager(0, "STLV", "WDLS", "NONE"), "");
}

TEST_F(InvestmentChargesTest, NetMonthlyRates) {
    double istar = -1;
    // No fee (no portfolio row) and no charge: both are 1.1^(1/12) - 1.
    EXPECT_NEAR(GetInterestRate("WDLS", "STLV", 0, "NONE", 0, 10, istar), 0.0079741404, 1e-10);
    EXPECT_NEAR(istar, 0.0079741404, 1e-10);
    // CONS charges 0.9 % a year: 1.1^(1/12) x (1 - 0.00075) - 1; after a 0.15 % fund
    // charge a month: (1 + rate) x 0.9985 - 1.
    EXPECT_NEAR(GetInterestRate("WDLS", "STLV", 0, "CONS", 0.0015, 10, istar), 0.0072181598236, 1e-12);
    EXPECT_NEAR(istar, 0.0057073325838, 1e-12);
    EXPECT_EQ(GetPortfolioMgmntFee("WDLS", "STLV", 0, "CONS", 10), 0.9);
}

TEST_F(InvestmentChargesTest, AdviceAndCommutationFactors) {
    struct TCase {
        int Term;
        double AVF;
    } cases[] = {{0, 4}, {9, 4}, {10, 3}, {19, 3}, {20, 0.5}, {40, 0.5}};
    for (const auto& c : cases) EXPECT_EQ(GetAVFPercentage(0, "WDLS", "STLV", c.Term), c.AVF) << c.Term;
    // The sample factors by outstanding term 1: 1.00, 5: 0.95, 10: 0.90, 20: 0.85.
    EXPECT_DOUBLE_EQ(GetCommutationFactor(0, 12), 0.90);
}

TEST_F(InvestmentChargesTest, AllocationCharge) {
    const TDateTime start = EncodeDate(2021, 9, 1);
    EXPECT_NEAR(CalcInvestmentAllocationCharge("WDLS", "", start, start, 50, 3, 1000), 0.000855, 1e-15);
    // "RFTS": maximum commission of the money source 3.5 %, interim rate 4.5 %, VAT 15 %,
    // the band of the premium; 1 - (1 - (MaxCommission / 100 x 0.035 x 1.15 + c)) x 1.045^(d / 365).
    struct TCase {
        double MaxCommission, Premium;
        TDateTime Payment;
        double Charge;
    } cases[] = {
        {100, 50000, EncodeDate(2021, 10, 1), 0.06688023415371203},
        {60, 250000, EncodeDate(2022, 9, 1), 0.0011367500000001307},
        {60, 250000, EncodeDate(2020, 9, 1), 0.0011367500000001307},  // either order
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CalcInvestmentAllocationCharge("RFTS", "COMRSP1", start, c.Payment, 0, c.MaxCommission, c.Premium),
                    c.Charge, 1e-12)
            << c.MaxCommission << " " << c.Premium;
    EXPECT_THROW(CalcInvestmentAllocationCharge("RFTS", "COMRSP1", start, start, 0, 60, -5), EAMAPremiumOutOfRange);
}

TEST_F(InvestmentChargesTest, GuaranteeRate) {
    pm_.Exec("update fpdinvpfpf set ivpguarte = 4.5 where ivpinvseq = 137 and ivppfcode = 'CONS'");
    // Fund advice 3 % of the 10-year "V" rows: (0.045 + 0.4 x 0.03) x 100.
    EXPECT_DOUBLE_EQ(CalcInvestmentGauranteeRate("WDLS", "STLV", "CONS", "V", 0, 12, 10, 60, 500), 5.7);
    pm_.Exec("update fpdinvpfpf set ivpguarte = -999 where ivpinvseq = 137 and ivppfcode = 'CONS'");
    EXPECT_EQ(CalcInvestmentGauranteeRate("WDLS", "STLV", "CONS", "V", 0, 12, 10, 60, 500), -99900);
}

}  // namespace
}  // namespace vx::engine
