// Investment charges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using L = TPMDatabaseLookups;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

// Checks the investment charge lookups, which read one wide charge table and one portfolio table
// by way of the product's sequences. Each test stores rows that differ in one or two deciding
// columns and sets all other amounts to 0. The tests fix how a band or term is chosen, which
// results are rounded or divided by 100, and which lookups raise when the database fails.
class InvestmentTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        // Both products share charge sequence 14, so different advice charges for them come from
        // the lookup's rules and not from the rows. Only RFTA has a portfolio sequence.
        TProductRow("RFTA").Set("prdichseq", TValue(14)).Set("prdipfseq", TValue(37)).Insert(pm_);
        TProductRow("RFTS").Set("prdichseq", TValue(14)).Insert(pm_);
    }
    // The last two arguments are the fund advice and then the premium advice, while the columns
    // below are filled the other way round.
    void Charge(const char* comVol, int freq, int term, double premium, double fund, double before, double after,
                double admin, double fundAdvice, double premiumAdvice) {
        pm_.Insert("fpdinvchpf", {{"invchsseq", TValue(14)}, {"invrtedte", TValue("2021-09-01")},
                                  {"invvoctax", TValue(comVol)}, {"invprmfrq", TValue(freq)},
                                  {"invfprtrm", TValue(term)}, {"invprmsiz", TValue(premium)},
                                  {"invfndsiz", TValue(fund)}, {"invamfbex", TValue(before)},
                                  {"invamfafx", TValue(after)}, {"invpchadm", TValue(admin)},
                                  {"invpchcom", TValue(premiumAdvice)}, {"invfchadm", TValue(0.0)},
                                  {"invfchcom", TValue(fundAdvice)}});
    }
};

TEST_F(InvestmentTest, SizeBandsAreTheSmallestAtOrAboveTheAmount) {
    // Stored from the largest band down.
    Charge("C", 12, 0, 5000, 500000, 0.75, 0.5, 0, 0, 0);
    // The 1.255 is there for the rounding: the lookups must return 1.26.
    Charge("C", 12, 0, 1000, 100000, 1.255, 1.0, 0, 0, 0);
    Charge("V", 12, 0, 1000, 100000, 9, 9, 0, 0, 0);
    // An amount of 1000 still fits the band of 1000, but 1000.01 moves to 5000 and its fees 0.75
    // and 0.5. The same amount is also tried as a fund size, where it stays in the band of 100000.
    // Above the largest band both fees are 0.
    struct Case {
        double amount;
        std::vector<double> premiumFees, fundFees;
    } cases[] = {{500, {1.26, 1}, {1.26, 1}},   {1000, {1.26, 1}, {1.26, 1}}, {1000.01, {0.75, 0.5}, {1.26, 1}},
                 {5000, {0.75, 0.5}, {1.26, 1}}, {5000.01, {0, 0}, {1.26, 1}}, {100000.01, {0, 0}, {0.75, 0.5}},
                 {500000.01, {0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        // Reset for each case, so that a 0 must have been written by the lookup.
        double before = 9, after = 9;
        L::LookupPremSzAMFPercBeforeAndAfterExitTerm("C", "STLV", "RFTA", 0, c.amount, before, after);
        EXPECT_EQ(std::vector<double>({before, after}), c.premiumFees) << c.amount;
        L::LookupAMFBeforeAndAfterExitTerm("C", "STLV", "RFTA", 0, c.amount, before, after);
        EXPECT_EQ(std::vector<double>({before, after}), c.fundFees) << c.amount;
    }
    const std::string log = pm_.LogText();
    EXPECT_NE(log.find("AMFPercBeforeExitTerm=1.26"), std::string::npos) << log;  // regional number text
    // The two lookups log differently: a decimal point above, a decimal comma here.
    EXPECT_NE(log.find("1FundSzAMFPercAfterExitTerm=0,5"), std::string::npos);
}

TEST_F(InvestmentTest, AdministrationChargeAndAdvicePercentage) {
    // Found under frequency and term 99. For 1500 the band of 2000 applies and 1.23456 is rounded
    // to 1.2346; 2500 is above it and gives 0.
    Charge("C", 99, 99, 2000, 0, 0, 0, 1.23456, 0, 0);
    Charge("C", 12, 99, 1000, 0, 0, 0, 9, 0, 0);  // another frequency
    Charge("C", 12, 5, 0, 0, 0, 0, 0, 0.5, 0);
    Charge("C", 12, 10, 0, 0, 0, 0, 0, 0.25, 0);
    EXPECT_DOUBLE_EQ(L::LookupAdministrationCharge("RFTA", "STLV", "C", 0, 1500), 1.2346);
    EXPECT_DOUBLE_EQ(L::LookupAdministrationCharge("RFTA", "STLV", "C", 0, 2500), 0);
    // Terms work the opposite way to size bands: the longest stored term not above the one asked
    // for counts. Term 7 uses the row of 5, term 50 the row of 10, and term 4 finds none.
    struct Case {
        int term;
        double expected;
    } cases[] = {{4, 0}, {5, 0.5}, {7, 0.5}, {10, 0.25}, {50, 0.25}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(L::LookupAVFPercentage("STLV", "RFTA", 0, c.term), c.expected) << c.term;
}

TEST_F(InvestmentTest, AdviceChargesOfRftsAreTabledUnderFrequencyAndTerm99) {
    // The premium band of 1e9 keeps the size from deciding anything in this test.
    Charge("C", 99, 99, 1e9, 0, 0, 0, 0, 2.0, 3.0);
    Charge("X", 12, 10, 1e9, 0, 0, 0, 0, 4.0, 5.0);
    Charge("C", 12, 10, 1e9, 0, 0, 0, 0, 6.0, 7.0);
    double fc = 0, pc = 0;
    // Asked with frequency 12 and term 10, yet answered from the 99/99 row, as 2 / 100 and 3 /
    // 100.
    L::LookupFundAndPremiumAdvice(0, 12, 10, "RFTS", "STLV", "C", 500, fc, pc);
    EXPECT_EQ(std::vector<double>({fc, pc}), std::vector<double>({0.02, 0.03}));
    // "C" is passed, but for RFTA the row with "X" answers; the "C" row would have given 0.06 and
    // 0.07.
    L::LookupFundAndPremiumAdvice(0, 12, 10, "RFTA", "STLV", "C", 500, fc, pc);
    EXPECT_EQ(std::vector<double>({fc, pc}), std::vector<double>({0.04, 0.05})) << "indicator X";
    // This lookup does use the "C" row, and returns its 6 undivided.
    EXPECT_DOUBLE_EQ(L::LookupFundAdviceForInvestmentGauranteeRate(0, 12, 10, "RFTA", "STLV", "C", 500), 6);
}

TEST_F(InvestmentTest, PortfolioGuaranteeAndTheUnsupportedFundManager) {
    pm_.Insert("fpdinvpfpf", {{"ivpinvseq", TValue(37)}, {"ivprtedte", TValue("2021-09-01")},
                              {"ivppfcode", TValue("GUA1")}, {"ivpguachr", TValue(1.5)}, {"ivpfndmng", TValue("C")},
                              {"ivpguarte", TValue(4.25)}});
    double charge = 9;
    std::string manager = "Z";
    L::LookupGaurChargeAndFundManager("RFTA", "STLV", "GUA1", 0, charge, manager);
    // Divided by 100 here, unlike the charge from LookupGrossRateValues.
    EXPECT_DOUBLE_EQ(charge, 0.015);
    EXPECT_EQ(manager, "C");
    L::LookupGaurChargeAndFundManager("RFTA", "STLV", "NONE", 0, charge, manager);
    EXPECT_DOUBLE_EQ(charge, 0);
    EXPECT_EQ(manager, "");
    EXPECT_DOUBLE_EQ(L::LookupGaurRateForInvestmentGauranteeRate("RFTA", "STLV", "GUA1", 0), 4.25);
    // With the table gone the same questions are asked again. The guarantee rate falls back to 0,
    // while the charge and manager lookup lets the exception through; neither repeats its earlier
    // answer.
    pm_.Exec("drop table fpdinvpfpf");
    EXPECT_DOUBLE_EQ(L::LookupGaurRateForInvestmentGauranteeRate("RFTA", "STLV", "GUA1", 0), 0);
    EXPECT_THROW(L::LookupGaurChargeAndFundManager("RFTA", "STLV", "GUA1", 0, charge, manager), std::exception);
    const std::string log = pm_.LogText();
    EXPECT_NE(log.find("LookupGaurChargeAndFundManager=0,015  C"), std::string::npos) << log;
    EXPECT_NE(log.find("LookupGaurRateForInvestmentGauranteeRate=0"), std::string::npos);
    EXPECT_FALSE(L::IsSupportedFundManager("A"));
    EXPECT_TRUE(L::IsSupportedFundManager("C"));
    // Written out and not as EXPECT_THROW because callers see this exact text; reaching
    // ADD_FAILURE means nothing was raised.
    try {
        L::LookupFundAndPremiumAndDUDARebateFees(0, 12, 10, "RFTA", "STLV", "C", "GUA1", 500);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Function not implemented: TPMDatabaseLookups.LookupFundAndPremiumAndDUDARebateFees for RUV!");
    }
}

}  // namespace
}  // namespace vx
