// The yearly arithmetic of a risk projection, checked against figures worked by hand.
#include <gtest/gtest.h>

#include <optional>

#include "engine/riskprojection.h"

namespace vx::engine {
namespace {

// Checks the stateless yearly steps of the projection one at a time, mostly through tables of
// cases that sit on either side of a limit. The guarantee functions decide when a search ends and
// what term that year gives. The account functions take an opening balance, a year's flows and a
// yearly rate, and return the next balance as a plain value. The cover ladder is the exception: it
// also changes a factor passed in by the caller, so the order of its calls matters.
TEST(RiskProjectionTest, GuaranteeSearchStopsOnANegativeReserveOrTheLastYear) {
    // A reserve of exactly 0 does not count as negative, so "S" goes on in year 4. The last years
    // are 15 for "S" and 20 for "L", and the search stops one year later, at 16 and 21. "N" and
    // the empty option go on even with a negative reserve.
    struct TCase {
        const char* Option;
        std::int32_t Yr;
        double Reserve;
        bool Stops;
    } cases[] = {
        {"S", 4, -0.01, true}, {"L", 4, -0.01, true}, {"S", 4, 0, false},   {"S", 15, 10, false},
        {"S", 16, 10, true},   {"L", 16, 10, false},  {"L", 20, 10, false}, {"L", 21, 10, true},
        {"N", 4, -50, false},  {"N", 30, 10, false},  {"", 25, -1, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GuaranteeSearchStops(c.Option, c.Yr, c.Reserve), c.Stops) << c.Option << " " << c.Yr;
}

TEST(RiskProjectionTest, GuaranteeTermByOptionAgeAndYear) {
    // Each age has a minimum term, and a later year replaces it up to a cap of 15 for "S" and 20
    // for "L". At age 40, "S" gives 10 in year 4, 11 in year 11 and 15 in year 16.
    struct TCase {
        const char* Option;
        std::int32_t ANB;
        std::int32_t Yr;
        std::int32_t Term;
    } cases[] = {
        // The reserve turning negative in row 5 (four years done).
        {"S", 40, 4, 10}, {"L", 40, 4, 12}, {"S", 50, 4, 5},  {"L", 50, 4, 7},
        // A reserve that stays positive.
        {"S", 40, 16, 15}, {"L", 40, 21, 20},
        // Each band's last year and the first year past it.
        {"S", 40, 10, 10}, {"S", 40, 11, 11}, {"L", 40, 12, 12}, {"L", 40, 13, 13},
        {"S", 41, 9, 9},   {"S", 41, 10, 10}, {"L", 41, 11, 11}, {"L", 41, 12, 12},
        {"S", 42, 8, 8},   {"L", 42, 10, 10}, {"S", 43, 7, 7},   {"L", 43, 9, 9},
        {"S", 44, 6, 6},   {"S", 44, 7, 7},   {"L", 44, 8, 8},   {"L", 44, 9, 9},
        {"S", 45, 5, 5},   {"S", 45, 6, 6},   {"L", 45, 7, 7},   {"L", 45, 8, 8},
        // "L" past 15 is not capped at 15.
        {"L", 30, 16, 16},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GuaranteeTermOnStop(c.Option, c.ANB, c.Yr), c.Term) << c.Option << " " << c.ANB << " " << c.Yr;
}

// A rung that applies lowers the factor first and then multiplies the sum assured by it: JMFA at
// 57 goes from 0.9 to 0.8 and covers 80 000. Before the ladder starts, or for a table without one,
// the result is empty and the factor stays as it was. JMFM drops 0.2 a year and is held at 0, so
// 0.1 becomes 0. DMIO is set to one half, not lowered again, which is why 0.5 stays 0.5 at 75.
TEST(RiskProjectionTest, CoverLadderLowersTheSharedFactorYearByYear) {
    struct TCase {
        const char* Table;
        std::int32_t Age;
        bool Main;
        double FactorBefore;
        std::optional<double> Cover;  // of a sum assured of 100 000
        double FactorAfter;
    } cases[] = {
        {"JMFA", 55, true, 1.0, std::nullopt, 1.0},  {"JMFA", 56, true, 1.0, 90000, 0.9},
        {"JMFA", 57, true, 0.9, 80000, 0.8},         {"JMFL", 60, true, 1.0, std::nullopt, 1.0},
        {"JMFL", 61, true, 1.0, 90000, 0.9},         {"BALS", 60, true, 1.0, std::nullopt, 1.0},
        {"BALS", 61, false, 1.0, 80000, 0.8},        {"JMFM", 65, true, 1.0, std::nullopt, 1.0},
        {"JMFM", 66, true, 1.0, 80000, 0.8},         {"JMFM", 70, true, 0.1, 0, 0.0},
        {"DMFO", 60, true, 1.0, std::nullopt, 1.0},  {"DMIO", 69, true, 1.0, std::nullopt, 1.0},
        {"DMIO", 70, true, 1.0, 50000, 0.5},         {"DMIO", 75, true, 0.5, 50000, 0.5},
        {"DMIO", 70, false, 1.0, std::nullopt, 1.0}, {"WDLS", 80, true, 1.0, std::nullopt, 1.0},
    };
    for (const TCase& c : cases) {
        // The call writes to its last argument, so each case works on its own copy and cannot pass
        // a lowered factor to the next.
        double factor = c.FactorBefore;
        const std::optional<double> cover = LadderCover(c.Table, c.Age, c.Main, 100000, factor);
        // This has to be an ASSERT: it ends the test on a mismatch, before the next check
        // dereferences an expected cover that may be empty.
        ASSERT_EQ(cover.has_value(), c.Cover.has_value()) << c.Table << " " << c.Age;
        if (cover) EXPECT_NEAR(*cover, *c.Cover, 1e-6) << c.Table << " " << c.Age;
        EXPECT_NEAR(factor, c.FactorAfter, 1e-12) << c.Table << " " << c.Age;
    }
    // The main benefit and a rider lower the one factor in turn.
    double factor = 1.0;
    EXPECT_NEAR(*LadderCover("JMFA", 56, true, 200000, factor), 180000, 1e-6);
    // The rider starts from the 0.9 left by the main benefit, so it gets 50 000 x 0.8. Starting
    // again from 1.0 would give 45 000.
    EXPECT_NEAR(*LadderCover("BMFR", 56, false, 50000, factor), 40000, 1e-6);
}

// The sum at risk takes off the benefit's share of the reserve after half a year's growth: 1000 x
// 1.1 = 1100, half of it for 100 000 out of 200 000, leaves 99 450. In the next reserve, premiums
// earn a full year and outgoings half a year, hence the square root of the yearly growth.
TEST(RiskProjectionTest, ReserveAccount) {
    // Half-year growth sqrt(1.21) = 1.1 keeps the sums at risk exact.
    EXPECT_EQ(SumAtRisk(100000, 200000, 1000, 0.21), 99450);
    // This tie and the next one go to 998 from opposite sides, which neither rounding up nor
    // rounding down would do.
    EXPECT_EQ(SumAtRisk(1000, 1000, 1.5, 0), 998);  // 998.5: half to even
    EXPECT_EQ(SumAtRisk(1000, 1000, 2.5, 0), 998);  // 997.5
    // A reserve above the cover gives 0, not a negative sum at risk.
    EXPECT_EQ(SumAtRisk(1000, 1000, 2000, 0), 0);
    // (1000 + 50 x 12) x 1.1 - (5 x 12 + 100) x 1.0488088482 = 1592.190584
    EXPECT_DOUBLE_EQ(NextReserve(1000, 50, 5, 12, 100, 0, 0.1), 1592.19);
    // 1600 x 1.05 - (60 + 100 - 20) x 1.0246950766 = 1536.542689
    EXPECT_DOUBLE_EQ(NextReserve(1000, 50, 5, 12, 100, 20, 0.05), 1536.54);
    // 0.1234567 x 11.5 = 1.41975205 kept to 6 decimals: (1.419752) x 1.21 = 1.717900 -> 1.72
    EXPECT_DOUBLE_EQ(NextReserve(0, 0.1234567, 0, 11.5, 0, 0, 0.21), 1.72);
}

TEST(RiskProjectionTest, WithdrawalsOnlyWithoutCashValuesAndAPositiveTransfer) {
    // 1000 x 1.1 x 0.05 x 12
    EXPECT_NEAR(TrackWithdrawal(1000, 0.21, 0.05, 12, false, 1000, 0, 0), 660, 1e-9);
    EXPECT_NEAR(TrackWithdrawal(1000, 0.21, 0.05, 12, false, 1000, -300, -300), 660, 1e-9);
    EXPECT_EQ(TrackWithdrawal(1000, 0.21, 0.05, 12, true, 1000, 0, 0), 0);
    EXPECT_EQ(TrackWithdrawal(1000, 0.21, 0.05, 12, false, 100, 80, 30), 0);
    // 100 - 80 - 20 leaves exactly 0 and the withdrawal is still made; only a shortfall, such as
    // the -10 above, blocks it.
    EXPECT_NEAR(TrackWithdrawal(1000, 0.21, 0.05, 12, false, 100, 80, 20), 660, 1e-9);
}

// Expense payments are discounted at 10 % and fall at the start of each year, so the first counts
// in full.
TEST(RiskProjectionTest, ExpenseAccount) {
    // 1 + 1/1.1 + 1/1.21
    EXPECT_NEAR(ExpenseAnnuity(3, 1), 2.7355371901, 1e-9);
    // The yearly amount only scales the annuity: 2.7355371901 x 11.5.
    EXPECT_NEAR(ExpenseAnnuity(3, 11.5), 31.4586776860, 1e-9);
    EXPECT_NEAR(ExpenseAnnuity(1, 12), 12, 1e-12);
    EXPECT_EQ(ExpenseAnnuity(0, 12), 0);
    // credit 100 x 0.01 = 1; 101 x 1.1
    EXPECT_DOUBLE_EQ(NextExpense(100, 20, 10, 30, 0, 0.01, 0.1), 111.1);
    // credit (100 + 10) x 0.01 = 1.1; 101.1 x 1.21 + 10 x 1.1 = 133.331
    EXPECT_DOUBLE_EQ(NextExpense(100, 20, 10, 30, 10, 0.01, 0.21), 133.33);
    // No credit on a negative account.
    EXPECT_DOUBLE_EQ(NextExpense(0, 0, 0, 50, 0, 0.01, 0.1), -55);
}

// Growth is applied after the credit has been rounded and added. Left unrounded, 800.985 x 1.1 =
// 881.0835 would end at 881.08 and not 881.09.
TEST(RiskProjectionTest, CommissionAccount) {
    // credit 800 x 0.002 = 1.6; 801.6 x 1.1
    EXPECT_DOUBLE_EQ(NextCommission(0, 1000, 200, 0, 0.002, 0.1), 881.76);
    // credit 0.985 goes to the cent first: 800.99 x 1.1 = 881.089
    EXPECT_DOUBLE_EQ(NextCommission(0, 1000, 200, 0, 0.00123125, 0.1), 881.09);
    // With a withdrawal: credit (500 + 100) x 0.01 = 6; 506 x 1.21 + 100 x 1.1 = 722.26
    EXPECT_DOUBLE_EQ(NextCommission(500, 0, 0, 100, 0.01, 0.21), 722.26);
    // The high credit rate makes a wrong credit plain: on -100 it would give -165.
    EXPECT_DOUBLE_EQ(NextCommission(0, 0, 100, 0, 0.5, 0.1), -110);
}

TEST(RiskProjectionTest, PenaltyAndCashValues) {
    // The penalty falls 0.01 a year from 0.2 and is held at 0.05 from year 15; at 18 the straight
    // line would already be at 0.02.
    struct TCase {
        std::int32_t Yr;
        double Penalty;
    } cases[] = {{0, 0.2}, {10, 0.1}, {15, 0.05}, {18, 0.05}, {20, 0.05}, {25, 0.05}, {5, 0.15}};
    for (const TCase& c : cases) EXPECT_NEAR(SurrenderPenalty(0.2, 0.05, c.Yr), c.Penalty, 1e-12) << c.Yr;

    // Negative deductions count as nothing: 10000 - 1000 stays 9000 despite the -500, and 8000 -
    // 500 stays 7500 despite the -10.
    TTrackCashValues v = TrackCashValues(10000, 1000, -500, 8000, -10, 500, 0.1, true);
    EXPECT_EQ(v.TransHigh, 9000);
    EXPECT_EQ(v.TransLow, 7500);
    EXPECT_EQ(v.CashHigh, 8100);
    EXPECT_EQ(v.CashLow, 6750);
    // The low cash value is held to 95 % of the high one: 8100 x 0.95 = 7695.
    v = TrackCashValues(10000, 1000, 0, 9800, 0, 0, 0.1, true);
    EXPECT_EQ(v.CashLow, 7695);
    // 1234.5 x 0.9 = 1111.05 -> 1111; 999.5 x 0.9 = 899.55 -> 900
    v = TrackCashValues(1234.5, 0, 0, 999.5, 0, 0, 0.1, true);
    EXPECT_EQ(v.CashHigh, 1111);
    EXPECT_EQ(v.CashLow, 900);
    // Without cash values the transfer values still show.
    v = TrackCashValues(10000, 1000, 0, 8000, 0, 0, 0.1, false);
    EXPECT_EQ(v.TransHigh, 9000);
    EXPECT_EQ(v.TransLow, 8000);
    EXPECT_EQ(v.CashHigh, 0);
    EXPECT_EQ(v.CashLow, 0);
    // Deductions larger than the value give 0 on both tracks.
    v = TrackCashValues(100, 200, 0, 50, 0, 60, 0.1, true);
    EXPECT_EQ(v.TransHigh, 0);
    EXPECT_EQ(v.TransLow, 0);
    EXPECT_EQ(v.CashHigh, 0);
}

// Years done come off the cover term for TR: 30 - 5 = 25. The HL rows follow 75 less age less
// years, 75 - 50 - 3 = 22, kept between 10 and 27; with WDLT the second, younger age counts, 75 -
// 55 - 2 = 18. The type XX hands back OutTerm.
TEST(RiskProjectionTest, CommissionTermAfterRepricedYears) {
    struct TCase {
        const char* Type;
        const char* Main;
        std::int32_t CoverTerm, OutTerm, CommissionTerm, ANB, ANB2, Yr, Term;
    } cases[] = {
        {"TR", "WDTR", 30, 0, 0, 40, 0, 5, 25},   {"SA", "WDTR", 40, 0, 0, 40, 0, 5, 27},  // held to 27
        {"FB", "WDFB", 30, 0, 0, 70, 0, 2, 7},    {"FB", "WDFB", 30, 0, 0, 80, 0, 1, 0},
        {"FB", "WDFB", 30, 0, 0, 40, 0, 1, 10},   {"FC", "WDEF", 8, 0, 0, 40, 0, 1, 8},
        {"FC", "WDEF", 20, 0, 0, 40, 0, 1, 10},   {"FE", "TDCH", 20, 0, 0, 40, 0, 1, 20},
        {"FE", "TDCH", 30, 0, 0, 40, 0, 1, 27},   {"FC", "WDLS", 20, 0, 13, 40, 0, 1, 13},
        {"UA", "RFTA", 30, 0, 0, 40, 0, 1, 25},   {"UA", "RFTA", 30, 0, 0, 60, 0, 1, 10},
        {"HL", "WDLS", 30, 0, 0, 50, 0, 3, 22},   {"HL", "WDLS", 30, 0, 0, 70, 0, 3, 10},
        {"HL", "WDLS", 30, 0, 0, 30, 0, 0, 27},   {"HL", "WDLT", 30, 0, 0, 50, 45, 3, 27},
        {"HL", "WDLT", 30, 0, 0, 60, 55, 2, 18},  {"XX", "WDLS", 30, 17, 0, 40, 0, 3, 17},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ProjectedCommissionTerm(c.Type, c.Main, c.CoverTerm, c.OutTerm, c.CommissionTerm, c.ANB, c.ANB2, c.Yr),
                  c.Term)
            << c.Type << " " << c.Main << " " << c.ANB;
}

}  // namespace
}  // namespace vx::engine
