// Gross investment rates, rewards percentages, the allocation split of a single
// premium and the quote charges, against hand-worked figures.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/grossrates.h"
#include "engine/investmentcharges.h"
#include "engine/projectionhelpers.h"
#include "engine/tests/investmentfixture.h"
#include "platform/memtable.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine {
namespace {

// Fixed facts. The rate grid is linear in its corners, so that interpolation between
// them gives the same line's value: LOA + 0.02 x commission - 0.01 x upfront +
// 0.0002 x premium.
class TFakeGrossRates : public TGrossRateSource {
public:
    // By the worked figures below, 0.04 and 0.10 are the low and high LOA rates as fractions, 1.0
    // and 0.32 are fees added in percentage points, and 1.1 comes back unchanged as the MFee
    // output. Manager "B" earns no bonus. The list is positional, so it must follow the member
    // order of TGrossRateValues.
    TGrossRateValues Values{0.04, 0.10, "CONS", 1.0, 1.1, "B", 0.32};
    double ROP = 2, Discount = 12.5;
    // The units are mixed: the commission maximum and AMA are percentages (3.5 %, 2 %), while
    // Interim and Vat are fractions (5 %, 15 %).
    double MaxCommissionOfSource = 3.5, Interim = 0.05, AMA = 2, Vat = 0.15;
    // Holds the key of the latest lookup only; the two percentage lookups below both overwrite it.
    std::string Asked;
    // Being a set, it keeps one entry however many grid corners are read with the same indicator.
    std::set<std::string> Indicators;
    std::string MoneySource;
    // Counts the ARate calls, so that a test can prove the rate grid was not consulted at all.
    int Corners = 0;

    // The key is recorded in the order of this interface, funding option first, whereas the engine
    // functions are called with the table code first. A swapped pair would therefore show in
    // Asked.
    double CumulativeROPPercentage(std::string_view FundingOption, std::string_view TableCode,
                                   std::string_view OvalisStatus, std::int32_t PackageCode) override {
        Asked = std::string(FundingOption) + "/" + std::string(TableCode) + "/" + std::string(OvalisStatus) + "/" +
                std::to_string(PackageCode);
        return ROP;
    }
    double OvalisDiscountPercentage(std::string_view FundingOption, std::string_view TableCode,
                                    std::string_view OvalisStatus, std::int32_t PackageCode) override {
        Asked = std::string(FundingOption) + "/" + std::string(TableCode) + "/" + std::string(OvalisStatus) + "/" +
                std::to_string(PackageCode);
        return Discount;
    }
    // The same record answers every key, so a test varies the outcome by changing Values between
    // calls.
    TGrossRateValues GrossRateValues(std::string_view, std::string_view, std::string_view, std::int32_t,
                                     std::int32_t) override {
        return Values;
    }
    // LOARate arrives here in percent: the worked figures start from 4 for a stored 0.04. Example:
    // commission 60, upfront 35, premium 500 give 4 + 1.2 - 0.35 + 0.1 = 4.95.
    double ARate(std::string_view, std::string_view, std::string_view Indicator, double Commission, double LOARate,
                 double Upfront, double Premium, std::int32_t, std::int32_t) override {
        ++Corners;
        Indicators.insert(std::string(Indicator));
        return LOARate + 0.02 * Commission - 0.01 * Upfront + 0.0002 * Premium;
    }
    double BenefitCommissionMaximum(std::string_view, std::string_view Source) override {
        MoneySource = Source;
        return MaxCommissionOfSource;
    }
    double SinglePremiumInterimInterestRate() override { return Interim; }
    double AMAPremiumCharge(double) override { return AMA; }
    double VAT() override { return Vat; }
};

TEST(GrossRateBands, CommissionAndPremiumBands) {
    struct TCase {
        double Value, Lower, Upper;
    };
    // A value on a boundary opens the next band, so 25 belongs to 25-50 and not to 0-25. From 100
    // on both corners are 100, which gives a band without width.
    for (const TCase& c : {TCase{0, 0, 25}, TCase{24.99, 0, 25}, TCase{25, 25, 50}, TCase{49.9, 25, 50},
                           TCase{50, 50, 75}, TCase{75, 75, 100}, TCase{99, 75, 100}, TCase{100, 100, 100},
                           TCase{120, 100, 100}}) {
        EXPECT_EQ(LowerCommissionBand(c.Value), c.Lower) << c.Value;
        EXPECT_EQ(UpperCommissionBand(c.Value), c.Upper) << c.Value;
    }
    // Premiums below 50 have both corners at 50 and those from 2500 on both at 2500, so values off
    // the grid are held at its edge.
    for (const TCase& c : {TCase{10, 50, 50}, TCase{50, 50, 200}, TCase{199, 50, 200}, TCase{200, 200, 250},
                           TCase{250, 250, 500}, TCase{499, 250, 500}, TCase{500, 500, 1000},
                           TCase{1000, 1000, 2500}, TCase{2499, 1000, 2500}, TCase{2500, 2500, 2500},
                           TCase{9000, 2500, 2500}}) {
        EXPECT_EQ(LowerPremiumBand(c.Value), c.Lower) << c.Value;
        EXPECT_EQ(UpperPremiumBand(c.Value), c.Upper) << c.Value;
    }
}

// For "DFIX" the upper limits 2, 6, 8, 12.5, 17.5 and 20 still belong to the lower indicator, and
// growth below 0 or above 20 gives an empty one. "PVPI" gives "2" even at 15, where "DFIX" would
// give "5".
TEST(GrossRateBands, GrowthIndicator) {
    struct TCase {
        const char* Type;
        double Growth;
        const char* Indicator;
    } cases[] = {{"PVPI", 15, "2"}, {"DFIX", 0, "1"},  {"DFIX", 2, "1"},    {"DFIX", 2.01, "2"}, {"DFIX", 6, "2"},
                 {"DFIX", 6.01, "3"}, {"DFIX", 8, "3"}, {"DFIX", 8.01, "4"}, {"DFIX", 12.5, "4"},
                 {"DFIX", 12.51, "5"}, {"DFIX", 17.5, "5"}, {"DFIX", 17.51, "6"}, {"DFIX", 20, "6"},
                 {"DFIX", 20.01, ""},  {"DFIX", -1, ""}};
    for (const TCase& c : cases) EXPECT_EQ(GrossRateGrowthIndicator(c.Type, c.Growth), c.Indicator) << c.Growth;
}

TEST(GrossRateBands, InterpolationWithinTheGridCell) {
    // Multilinear in the three axes, so that interpolation within a cell is exact and a
    // mixed-up axis shows.
    auto f = [](double c, double u, double p) { return c * u / 100 + c * p / 10000 + u * p / 100000 + c * u * p / 1e7 + 3 * c; };
    // The interpolation takes upfront before maximum commission, but hands its function commission
    // first, hence f(60, 30, 300) for the case {30, 60, 300}. That case lies in the cell
    // commission 50-75, upfront 25-50, premium 250-500.
    struct TCase {
        double Upfront, Max, Premium;
        double Expected;
    } cases[] = {
        {30, 60, 300, f(60, 30, 300)},
        {10, 80, 1500, f(80, 10, 1500)},
        {25, 25, 200, f(25, 25, 200)},    // on the corners
        {40, 100, 600, f(100, 40, 600)},  // a band without width takes its lower corner
        {40, 60, 3000, f(60, 40, 2500)},  // above the last premium band
        {40, 60, 20, f(60, 40, 50)},      // below the first
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(InterpolateGrossRate(f, c.Upfront, c.Max, c.Premium), c.Expected, 1e-9)
            << c.Upfront << " " << c.Max << " " << c.Premium;
}

TEST(RewardsPercentages, CumulativeReturnOfPremium) {
    TFakeGrossRates rates;
    // The expected cumulative percentage is 5 x term x P, held at 100: term 4 gives 5 x 4 x 2 =
    // 40, while term 15 would reach 150. ROP2 is the amount raised by it: 1000 x 1.4 = 1400.
    struct TCase {
        int Term;
        double P, Cumulative, ROP2;
    } cases[] = {{15, 2, 100, 2000}, {10, 2, 100, 2000}, {4, 2, 40, 1400}, {3, 1.5, 22.5, 1225}};
    for (const TCase& c : cases) {
        rates.ROP = c.P;
        // Starting at -1 shows that each output is really written, as none of the expected figures
        // is negative.
        double p = -1, cumulative = -1, rop2 = -1;
        CalcCumulativeROPPercentage("WDLS", "STLV", "GOLD", 3, c.Term, 1000, p, cumulative, rop2, rates);
        EXPECT_EQ(p, c.P) << c.Term;
        EXPECT_DOUBLE_EQ(cumulative, c.Cumulative) << c.Term;
        EXPECT_DOUBLE_EQ(rop2, c.ROP2) << c.Term;
    }
    // Left by the last round of the loop; the next lookup replaces it.
    EXPECT_EQ(rates.Asked, "STLV/WDLS/GOLD/3");
    double discount = 0;
    GetOvalisPercentage("WDLS", "STCG", "SILV", 2, discount, rates);
    EXPECT_EQ(discount, 12.5);
    EXPECT_EQ(rates.Asked, "STCG/WDLS/SILV/2");
}

TEST(SinglePremium, AllocationSplitByHand) {
    TFakeGrossRates rates;
    const TDateTime start = EncodeDate(2021, 9, 1);
    // The start value -1 makes the zero advice and interest of the first call a result of the call
    // and not a leftover.
    double admin = -1, advice = -1, interim = -1;
    // Another code: (1 - 0.5) x 0.03 x 0.057 x 10 000.
    CalcAllocationChargeAndInterest("WDLS", "", start, start + 73, 50, 3, 10000, admin, advice, interim, rates);
    EXPECT_NEAR(admin, 8.55, 1e-9);
    EXPECT_EQ(advice, 0);
    EXPECT_EQ(interim, 0);
    // "RFTS", 73 days, a 3.5 %, c 2 %, i 5 %, VAT 15 %, maximum commission 3 %, premium 100 000:
    // admin 2 000; advice 100 000 x 0.03 x 0.035 x 1.15 = 120.75;
    // interest 100 000 x (1 - 0.0212075) x (1.05^0.2 - 1) = 959.78.
    for (TDateTime payment : {start + 73, start - 73}) {
        // Payment 73 days after and 73 days before the start must give the same interest, so it is
        // the distance in days that counts: 73 / 365 = 0.2 of a year.
        CalcAllocationChargeAndInterest("RFTS", "COMRSP1", start, payment, 0, 3, 100000, admin, advice, interim, rates);
        EXPECT_NEAR(admin, 2000, 1e-9);
        // The 3.5 % is the fake's maximum for the money source, applied on top of the benefit's
        // own 3 % and then raised by VAT.
        EXPECT_NEAR(advice, 120.75, 1e-9);
        EXPECT_NEAR(interim, 959.78, 0.005);
    }
    EXPECT_EQ(rates.MoneySource, "COMRSP1");
}

TEST(SinglePremium, GrossRatesByHand) {
    TFakeGrossRates rates;
    const TDateTime start = EncodeDate(2021, 9, 1);
    // m = (1 - (0.03 x 0.035 x 1.15 + 0.02)) x 1.05^(73 / 365) = 0.98839034;
    // rate = 1.0 + 0.32 + (1 / m)^(1 / min(term, 10)) x (LOA + 1) x 100 + bonus - 100.
    struct TCase {
        int Term;
        const char* Manager;
        double High, Low;
    } cases[] = {{15, "B", 11.4, 5.4}, {10, "B", 11.4, 5.4}, {5, "B", 11.6, 5.6}, {15, "A", 12.2, 6.2}};
    // Term 15 and term 10 share their results because the exponent stops at ten years. For term 10
    // and manager "B" the high rate is 1.32 + 1.001168 x 110 - 100 = 11.448, rounded to 11.4;
    // manager "A" adds 0.75, giving 12.198 and so 12.2.
    for (const TCase& c : cases) {
        rates.Values.FundManager = c.Manager;
        double high = 0, low = 0, mfee = 0;
        CalcSingleGrossRate("RFTS", "SPLV", "UA", "CONS", "V", "B1", 0, c.Term, 40, 3, 100000, start, start + 73,
                            "COMRSP2", high, low, mfee, rates);
        EXPECT_DOUBLE_EQ(high, c.High) << c.Term << c.Manager;
        EXPECT_DOUBLE_EQ(low, c.Low) << c.Term << c.Manager;
        EXPECT_EQ(mfee, 1.1);
    }
    EXPECT_EQ(rates.MoneySource, "COMRSP2");
    double high = 0, low = 0, mfee = 0;
    // A term of 0 would put 1 / 0 in the exponent, so it is refused by exception.
    EXPECT_THROW(CalcSingleGrossRate("RFTS", "SPLV", "UA", "CONS", "V", "B1", 0, 0, 40, 3, 100000, start, start,
                                     "COMRSP2", high, low, mfee, rates),
                 EGrossRateInput);
    rates.AMA = 100;  // the charges take the whole premium
    // With a 100 % AMA charge plus the advice share, 1 - 1.0012075 is negative, and m has no
    // usable root.
    EXPECT_THROW(CalcSingleGrossRate("RFTS", "SPLV", "UA", "CONS", "V", "B1", 0, 10, 40, 3, 100000, start, start,
                                     "COMRSP2", high, low, mfee, rates),
                 EGrossRateInput);
}

// A quote whose current benefit has a waiver (premium 20) and another rider (30).
class GrossRateQuoteTest : public ::testing::Test {
protected:
    // The order of these members matters: pm_ takes its directory from env_ while it is
    // constructed, and destruction runs in reverse, so the quote goes before the environments.
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;
    // Built without a stream to load from; SetUp gives it its two columns and its rows.
    TAnyDBTable illus_{nullptr, "ILLUS", static_cast<std::istream*>(nullptr), "ILLUS"};
    TFakeGrossRates rates_;

    void SetUp() override {
        // Clears kept product values before the test, as TearDown does after it, so that none
        // passes from one test to the next.
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        testing::BuildQuoteFixture(quote_, {1, 1, 2});
        quote_.SetBenefitDescription("WDLS");
        // The grid premium comes from this total less the waiver, 500. The monthly premium of 400
        // is there to differ: 400 - 20 = 380 would give a low rate of 6.2 where 6.3 is expected.
        quote_.SetBenefitTotalPremium(520);
        quote_.SetBenefitMonthlyPremium(400);
        quote_.SetBenefitCommissionMaximum(60);
        quote_.SetBenefitCommissionUpfront(35);
        quote_.SetBenefitGrowthType("DFIX");
        // Growth of 7 lies above 6 and not above 8, which selects indicator "3".
        quote_.SetBenefitGrowthPercentage(7);
        quote_.SetBenefitTerm(15);
        quote_.SetLmrQuoteFrequency("M");
        // Only the "WD" rider is taken off the premium; deducting the other as well would leave
        // 470. The second call also leaves rider 2 as the current one.
        Rider("1", "WD", 20);
        Rider("2", "TR", 30);
        TMemTable& t = illus_.ClientDataSet();
        // The old field definitions must go before the new ones are added, and the columns exist
        // only once CreateDataSet has run.
        t.Close();
        t.ClearFieldDefs();
        t.AddFieldDef("MLOWRATE", TFieldType::ftFloat);
        t.AddFieldDef("MHIGHRATE", TFieldType::ftFloat);
        t.CreateDataSet();
        // Reading the first row by mistake would show: the low booster deduction would be 24 / 99
        // = 0.24 in place of 24 / 12 = 2.0.
        for (double lowRate : {99.0, 12.0}) {  // the last row counts
            t.Append();
            t.FieldByName("MLOWRATE").SetAsFloat(lowRate);
            t.FieldByName("MHIGHRATE").SetAsFloat(18);
            t.Post();
        }
    }
    void TearDown() override { ForgetKeptProductValues(); }
    void Rider(const char* seq, const char* termType, double premium) {
        // A failed ASSERT leaves only this helper, not the SetUp that called it.
        ASSERT_TRUE(quote_.SelectRiderBenefit(seq));
        quote_.SetRiderTermType(termType);
        quote_.SetRiderMonthlyPremium(premium);
    }
    struct TRates {
        // The adjusted rates start at -7 so that a test can tell they were never written.
        double H = -1, L = -1, BH = -1, BL = -1, AdjH = -7, AdjL = -7, MFee = -1;
    };
    TRates Calc(double booster) {
        TRates r;
        CalcGrossRate(quote_, r.H, r.L, r.BH, r.BL, r.AdjH, r.AdjL, r.MFee, illus_, booster, rates_);
        return r;
    }
};

TEST_F(GrossRateQuoteTest, RatesAndBoosterRatesByHand) {
    // The waiver has to be found among the riders, yet the caller's current rider must be the same
    // afterwards.
    const std::string rider = quote_.RiderBenefitSeqNo();
    // Premium 520 - 20 (waiver) = 500; fees 1.0 + 0.32, no bonus.
    // Low LOA 4: R(35, 60) = 4 + 1.2 - 0.35 + 0.1 = 4.95 -> 6.27 -> 6.3; R(0, 60) - R(0, 0) = 1.2,
    // spread over 0.6 x 0.075 and x 0.9 / 12: 2.0 -> booster 2.95 -> 4.27 -> 4.3.
    // High LOA 10: 10.95 -> 12.3; 1.2 / 0.045 x 0.9 / 18 = 1.3333 -> 9.6167 -> 10.9367 -> 10.9.
    TRates r = Calc(0.9);
    EXPECT_DOUBLE_EQ(r.L, 6.3);
    EXPECT_DOUBLE_EQ(r.H, 12.3);
    EXPECT_DOUBLE_EQ(r.BL, 4.3);
    EXPECT_DOUBLE_EQ(r.BH, 10.9);
    EXPECT_EQ(r.MFee, 1.1);
    EXPECT_EQ(r.AdjH, -7);  // not set
    EXPECT_EQ(r.AdjL, -7);
    // Comparing the whole set proves that no corner was read with another indicator.
    EXPECT_EQ(rates_.Indicators, std::set<std::string>{"3"});  // 7 % growth
    EXPECT_EQ(quote_.RiderBenefitSeqNo(), rider);

    // Fund manager "A" adds 0.75 to every rate.
    rates_.Values.FundManager = "A";
    // The bonus goes in before rounding: 6.27 + 0.75 = 7.02 gives 7.0, whereas the rounded 6.3 +
    // 0.75 = 7.05 would not.
    r = Calc(0.9);
    EXPECT_DOUBLE_EQ(r.L, 7.0);    // 7.02
    EXPECT_DOUBLE_EQ(r.BH, 11.7);  // 11.6867
}

TEST_F(GrossRateQuoteTest, WithoutCommissionTheBoosterTakesAQuarter) {
    // With a maximum of 0 the usual divisor, commission share x 0.075, would be 0. A share of 25 %
    // stands in for it: 0.25 x 0.075 = 0.01875.
    quote_.SetBenefitCommissionMaximum(0);
    quote_.SetBenefitCommissionUpfront(0);
    // Low: R(0, 0) = 4.1 -> 5.42 -> 5.4; R(0, 25) - R(0, 0) = 0.5, / 0.01875 x 0.9 / 12 = 2.0
    // -> 2.1 -> 3.42 -> 3.4.
    // High: 10.1 -> 11.42 -> 11.4; 0.5 / 0.01875 x 0.9 / 18 = 1.3333 -> 8.7667 -> 10.0867 -> 10.1.
    const TRates r = Calc(0.9);
    EXPECT_DOUBLE_EQ(r.L, 5.4);
    EXPECT_DOUBLE_EQ(r.H, 11.4);
    EXPECT_DOUBLE_EQ(r.BL, 3.4);
    EXPECT_DOUBLE_EQ(r.BH, 10.1);
}

TEST_F(GrossRateQuoteTest, AnnualPremiumsAreTakenMonthly) {
    quote_.SetLmrQuoteFrequency("A");
    quote_.SetBenefitTotalPremium(11520);  // less the waiver 11 500, / 11.5 = 1 000
    // R(35, 60) at premium 1 000: 4 + 1.2 - 0.35 + 0.2 = 5.05 -> 6.37 -> 6.4.
    EXPECT_DOUBLE_EQ(Calc(0).L, 6.4);
    EXPECT_DOUBLE_EQ(Calc(0).BL, 6.4);  // no booster value
}

TEST_F(GrossRateQuoteTest, NoBoosterRateInTheIllustrationLeavesTheGrossRate) {
    // With no rows there is no illustration rate to divide the booster value by, so nothing is
    // deducted.
    illus_.ClientDataSet().EmptyDataSet();
    const TRates r = Calc(0.9);
    EXPECT_DOUBLE_EQ(r.BL, r.L);
    EXPECT_DOUBLE_EQ(r.BH, r.H);
}

TEST_F(GrossRateQuoteTest, SinglePremiumAnnuityTakesItsSingleRates) {
    quote_.SetBenefitDescription("RFTS");
    quote_.SetBenefitMoneySource("COMRSP2");
    quote_.SetBenefitCommissionMaximum(3);
    // Less the waiver of 20 this is the 100 000 of the hand-worked single premium, and term 15
    // with manager "B" matches its first case.
    quote_.SetBenefitTotalPremium(100020);
    quote_.SetInceptionDate(EncodeDate(2021, 9, 1));
    quote_.SetBenefitPaymentDate(EncodeDate(2021, 9, 1) + 73);
    const TRates r = Calc(0.9);
    EXPECT_DOUBLE_EQ(r.H, 11.4);  // as CalcSingleGrossRate by hand above
    EXPECT_DOUBLE_EQ(r.L, 5.4);
    // Written as 0, since Calc starts them at -1.
    EXPECT_EQ(r.BH, 0);
    EXPECT_EQ(r.BL, 0);
    EXPECT_EQ(rates_.MoneySource, "COMRSP2");
    EXPECT_EQ(rates_.Corners, 0);
}

TEST_F(GrossRateQuoteTest, ChargesAlwaysFailForWantOfRebateFees) {
    double a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8, rebate = 9;
    try {
        CalcCharges(quote_, a, b, c, d, e, f, g, h, rebate);
        FAIL() << "no failure";
    } catch (const Exception& ex) {
        EXPECT_STREQ(ex.what(),
                     "Function not implemented: TPMDatabaseLookups.LookupFundAndPremiumAndDUDARebateFees for RUV!");
    }
    EXPECT_EQ(rebate, 0);
    // The start values 1 to 8 add up to 36, so these eight outputs are as the caller left them,
    // while rebate has already been set to 0 when the exception leaves.
    EXPECT_EQ(a + b + c + d + e + f + g + h, 36);
}

// The split through the product model's own facts adds up to the allocation charge of
// the fund build-up: admin + advice - interest = charge x premium.
using AllocationSplitTest = testing::InvestmentTest;

// Calls the overloads without a rate source, so the figures come from the sample product model and
// not from the fake.
TEST_F(AllocationSplitTest, SplitAgreesWithTheAllocationCharge) {
    const TDateTime start = EncodeDate(2021, 9, 1);
    struct TCase {
        double MaxCommission, Premium;
        TDateTime Payment;
    } cases[] = {{100, 50000, EncodeDate(2021, 10, 1)}, {60, 250000, EncodeDate(2022, 9, 1)},
                 {60, 250000, EncodeDate(2020, 9, 1)}};
    for (const TCase& c : cases) {
        double admin = 0, advice = 0, interim = 0;
        CalcAllocationChargeAndInterest("RFTS", "COMRSP1", start, c.Payment, 0, c.MaxCommission, c.Premium, admin,
                                        advice, interim);
        const double charge =
            CalcInvestmentAllocationCharge("RFTS", "COMRSP1", start, c.Payment, 0, c.MaxCommission, c.Premium);
        // The allocation charge is a net fraction of the premium: interest earned lowers it, hence
        // the minus sign.
        EXPECT_NEAR(admin + advice - interim, charge * c.Premium, 1e-6) << c.Premium;
        // Advice: 3.5 % of the money source with VAT 15 %.
        EXPECT_NEAR(advice, c.Premium * c.MaxCommission / 100 * 0.035 * 1.15, 1e-6) << c.Premium;
        // Holds for the payment a year before the start too, as the sign of the gap does not
        // matter.
        EXPECT_GT(interim, 0);
    }
    double admin = 0, advice = 0, interim = 0;
    // A negative premium fits no AMA charge band and is refused by exception, not charged at 0.
    EXPECT_THROW(CalcAllocationChargeAndInterest("RFTS", "COMRSP1", start, start, 0, 60, -5, admin, advice, interim),
                 EAMAPremiumOutOfRange);
}

}  // namespace
}  // namespace vx::engine
