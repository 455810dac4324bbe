/*
 * Checks TCurrency, a fixed-point amount held as a 64-bit count of ten-thousandths: its text form,
 * its conversion from double, its arithmetic and its comparisons. Results are rounded half away
 * from zero at the fourth decimal, and values outside the range must raise EConvertError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/currency.h"

namespace vx {
namespace {

TCurrency C(const char* text) { return TCurrency::FromText(text); }

TEST(Currency, TextRoundsHalfAwayFromZeroAtTheFourthDecimal) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The last two rows are the ends of the 64-bit range. A negative amount that rounds to nothing
    // loses its sign.
    const Case cases[] = {
        {"0", "0.0000"},           {"12.5", "12.5000"},        {"-0.01", "-0.0100"},      {"+3", "3.0000"},
        {"1.00005", "1.0001"},     {"1.000049999", "1.0000"},  {"-1.00005", "-1.0001"},   {"0.99995", "1.0000"},
        {".5", "0.5000"},          {"5.", "5.0000"},           {"-0.00004", "0.0000"},
        {"922337203685477.5807", "922337203685477.5807"}, {"-922337203685477.5808", "-922337203685477.5808"},
    };
    for (const Case& c : cases) EXPECT_EQ(C(c.in).ToText(), c.out) << c.in;
    // The long number is one ten-thousandth above the maximum; with a minus sign it would still
    // fit.
    for (const char* bad : {"", "-", ".", "1,5", "1e5", "12a", " 1", "922337203685477.5808", "1.2.3"})
        EXPECT_THROW(C(bad), EConvertError) << bad;
}

TEST(Currency, DoublesComeInByTheirShortestDecimalText) {
    struct Case {
        double in;
        std::int64_t scaled;
    };
    // 1.00005 is stored a little below 1.00005, yet its text rounds up, as money should.
    const Case cases[] = {{0.1, 1000}, {1.00005, 10001}, {-1.00005, -10001}, {2.675, 26750},
                          {750000.01, 7500000100}, {1e-5, 0}, {5e-5, 1}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(TCurrency::FromDouble(c.in).Scaled(), c.scaled) << c.in;
    EXPECT_THROW(TCurrency::FromDouble(std::numeric_limits<double>::quiet_NaN()), EConvertError);
    EXPECT_THROW(TCurrency::FromDouble(std::numeric_limits<double>::infinity()), EConvertError);
    // Scaled by 10000 this would be 1e20, while 64 bits end near 9.2e18.
    EXPECT_THROW(TCurrency::FromDouble(1e16), EConvertError);
    EXPECT_DOUBLE_EQ(C("-12.3456").ToDouble(), -12.3456);
}

TEST(Currency, ArithmeticIsExactAndProductsRoundAtTheFourthDecimal) {
    // In doubles 0.1 + 0.2 differs from 0.3; here it is 1000 + 2000 = 3000.
    EXPECT_EQ((C("0.1") + C("0.2")), C("0.3"));
    EXPECT_EQ((C("5") - C("7.25")).ToText(), "-2.2500");
    EXPECT_EQ((C("1234.5678") * C("11.4")).ToText(), "14074.0729");  // 14074.07292
    EXPECT_EQ((C("0.0005") * C("0.5")).ToText(), "0.0003");          // 0.00025
    EXPECT_EQ((C("-0.0005") * C("0.5")).ToText(), "-0.0003");
    EXPECT_EQ((C("0.0001") * C("0.4")).ToText(), "0.0000");
    EXPECT_EQ((C("1") / C("3")).ToText(), "0.3333");
    // 20000 * 10000 / 30000 is 6666.67 and rounds to 6667; a negative operand changes only the
    // sign.
    EXPECT_EQ((C("2") / C("3")).ToText(), "0.6667");
    EXPECT_EQ((C("-2") / C("3")).ToText(), "-0.6667");
    EXPECT_EQ((C("2") / C("-3")).ToText(), "-0.6667");
    EXPECT_EQ((C("2.5") * 4).ToText(), "10.0000");
    EXPECT_THROW(C("1") / C("0"), EZeroDivide);
    const TCurrency max = TCurrency::FromScaled(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(max + TCurrency::FromScaled(1), EConvertError);
    // The lowest 64-bit number has no positive counterpart, so its negation must raise.
    EXPECT_THROW(-TCurrency::FromScaled(std::numeric_limits<std::int64_t>::min()), EConvertError);
    EXPECT_THROW(max * C("2"), EConvertError);
}

TEST(Currency, AMinimumIsReachedExactlyAndMissedByOneCent) {
    const TCurrency minimum = C("1500.0000");
    EXPECT_GE(TCurrency::FromDouble(1500.0), minimum);
    EXPECT_LT(TCurrency::FromDouble(1499.99), minimum);
    // Annual: 11.4 times the minimum, computed in fixed point (17100 exactly).
    const TCurrency annual = minimum * C("11.4");
    // In scaled numbers, 15000000 * 114000 / 10000 = 171000000, with no remainder to round.
    EXPECT_EQ(annual, TCurrency::FromUnits(17100));
    EXPECT_GE(TCurrency::FromDouble(17100.0), annual);
    EXPECT_LT(TCurrency::FromDouble(17099.99), annual);
}

}  // namespace
}  // namespace vx
