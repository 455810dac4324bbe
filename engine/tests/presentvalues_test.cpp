// Present values of claims and premiums.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/presentvalues.h"

namespace vx::engine {
namespace {

TEST(PresentValuesTest, WorkedFactorsByHand) {
    const DArray q1(2, 0.01), none(5, 0.0);
    struct Case {
        const char* what;
        double actual, expected;
    } cases[] = {
        {"no years", CalcBigA(5, 0, 0, 0.07, 0, none, q1, none, 0, "TR"), 0},
        {"no premium years", CalcSmallA(2, 0.07, 0, q1, none, 0, "TR"), 0},
        // 0.01 + 0.99 x 0.01
        {"single life at 0 %", CalcBigA(5, 2, 0, 0, 0, none, q1, none, 0, "TR"), 0.0199},
        // 0.01 x 11.5, one year
        {"income at 0 %", CalcBigA(2, 1, 0, 0, 0, none, DArray{0.01}, none, 0, "TF"), 0.115},
        // waiver at Rate2 0: 0.01 x 3 + 0.99 x 0.01 x 2 = 0.0498
        {"waiver annuity without interest", CalcBigA(1, 2, 3, 0, 0, none, q1, none, 0, "WD"), 0.0498},
        {"premiums without decrement, kind 2", CalcSmallA(2, 0, 4, none, none, 0, "TR"), 4},
        {"premiums without decrement, kind 3", CalcSmallA(3, 0, 4, none, none, 0, "TR"), 4},
        {"a kind above 3 is kind 2", CalcSmallA(7, 0, 4, none, none, 0, "TR"), 4},
        {"unknown BigA kind", CalcBigA(6, 2, 0, 0, 0, q1, q1, q1, 0, "TR"), 0},
        // separate claim: 0.02 + (1 - 0.01) x 0.02
        {"claims on QA, survival on QB", CalcBigA(0, 2, 0, 0, 0, DArray{0.02, 0.02}, q1, none, 0, "DM"), 0.0398},
        // both lives must go: year 0 joint death 0.1 x 0.2 = 0.02
        {"last survivor, one year", CalcBigA(4, 1, 0, 0, 0, none, DArray{0.1}, DArray{0.2}, 0, "TR"), 0.02},
        // joint premium: 1 + 0.9 x 0.8
        {"joint premium", CalcSmallA(1, 0, 2, DArray{0.1, 0}, DArray{0.2, 0}, 0, "TR"), 1.72},
        // both decrements: 1 + 0.9 x 0.8
        {"premiums on two decrements", CalcSmallA(0, 0, 2, DArray{0.1, 0}, DArray{0.2, 0}, 0, "TR"), 1.72},
        // the offset moves the year read: 0.03 then 0.97 x 0.04
        {"offset", CalcBigA(5, 2, 0, 0, 0, none, DArray{0.5, 0.03, 0.04}, none, 1, "TR"), 0.0688},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-12) << c.what;
}

TEST(PresentValuesTest, EachYearIsRoundedToNineDecimals) {
    // 1/3 a year at 0 %: 0.333333333 then + 0.666666667 x 1/3 rounded each year.
    const DArray q(2, 1.0 / 3), none(2, 0.0);
    EXPECT_DOUBLE_EQ(CalcBigA(5, 2, 0, 0, 0, none, q, none, 0, "TR"), 0.555555555);
    EXPECT_DOUBLE_EQ(CalcSmallA(2, 0, 2, q, none, 0, "TR"), 1.666666667);
}

TEST(PresentValuesTest, LastSurvivorWithBothLivesGoneAddsNothingMore) {
    const DArray both{1, 0.5, 0.5}, none(3, 0.0);
    const double a = CalcBigA(4, 3, 0, 0.07, 0, none, both, both, 0, "TR");
    EXPECT_FALSE(std::isnan(a));
    EXPECT_NEAR(a, std::round(std::pow(1 / 1.07, 0.5) * 1e9) / 1e9, 1e-12);
}

TEST(PresentValuesTest, YearsPastAShortVectorCountAsNoDecrement) {
    // A rider of five years on a main benefit of three: the main life's rates stop.
    const DArray rider(5, 0.003), main(3, 0.002);
    DArray padded = main;
    padded.resize(5, 0.0);
    EXPECT_DOUBLE_EQ(CalcBigA(3, 5, 0, 0.07, 0, {}, rider, main, 0, "DT"),
                     CalcBigA(3, 5, 0, 0.07, 0, {}, rider, padded, 0, "DT"));
    EXPECT_DOUBLE_EQ(CalcBigA(3, 5, 0, 0.07, 0, {}, rider, main, 0, "DT"), 0.012610243);
    EXPECT_NEAR(CalcSmallA(0, 0.07, 5, rider, main, 0, "DT"), 4.3480457654, 1e-9);
}

}  // namespace
}  // namespace vx::engine
