/*
 * Checks the conversion between numbers and text: general, exponent, fixed, grouped and currency
 * forms, Format with its specifiers, the strict parsers, and the character-wise text helpers.
 * Tables hold exact texts; random tests compare with a reference built separately from the C
 * library or from whole numbers. Nearly all tests pass their format settings explicitly, either
 * Dot or AppFormat, so a result does not hang on a shared default. The references must round
 * halves away from zero, which printf does not do, so several of them round by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <limits>

#include "platform/exceptions.h"
#include "platform/textfmt.h"

namespace vx {
namespace {

// The application's own format, with the currency written "R 1 234,50" / "R -1,50".
TFormatSettings AppFormat() {
    TFormatSettings fs = ApplicationFormatSettings("R");
    // In the numbering that CurrencyPlacement tests, 2 puts the currency text and a blank before
    // the number, and 12 keeps the minus next to the digits.
    fs.CurrencyFormat = 2;
    fs.NegCurrFormat = 12;
    return fs;
}

// Sets just the two separators and leaves the other settings at their defaults.
TFormatSettings Dot() {
    TFormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    return fs;
}

struct FloatCase {
    double value;
    const char* text;
};

TEST(FloatToStr, GeneralForm) {
    // Fifteen significant digits are kept and trailing zeros dropped, so 0.1 + 0.2 gives "0.3".
    // The form is chosen after rounding: 999999999999999.9 becomes 1E15, which has sixteen integer
    // digits and needs the exponent. Negative zero loses its sign.
    const FloatCase cases[] = {
        {100.49999999999999, "100.5"},
        {1E15, "1E15"},
        {1E-5, "1E-5"},
        {0.0001, "0.0001"},
        {-0.5, "-0.5"},
        {0.00004, "4E-5"},
        {1.5E-7, "1.5E-7"},
        {-1.5E-7, "-1.5E-7"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1.23456789012346E20, "1.23456789012346E20"},
        {0.1 + 0.2, "0.3"},
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-12.25, "-12.25"},
        {1E100, "1E100"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {999999999999999.9, "1E15"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, Dot()), c.text) << c.value;
    // The general form takes the decimal separator but never groups, although these settings have
    // a thousand separator.
    EXPECT_EQ(FloatToStr(-1234.5, AppFormat()), "-1234,5");
    EXPECT_EQ(FloatToStr(1.5E-7, AppFormat()), "1,5E-7");
}

// Exact binary halves at the last kept digit round away from zero; a value just below
// a half (1.005 is 1.00499999999999989...) rounds down.
// Random doubles over the whole range: the general text is the value at 15 significant
// digits in its shortest form, in fixed notation exactly from 1E-4 up to 15 integer digits,
// and it reads back through the strict parser under both separators.
TEST(FloatToStr, RandomValuesMatchFifteenDigitRounding) {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<int> exp10(-30, 30);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    for (int i = 0; i < 200000; ++i) {
        const double x = (rng() & 1 ? -1.0 : 1.0) * mant(rng) * std::pow(10.0, exp10(rng));
        char exact[64];
        // The first digit is at index 0 and the point at 1, so the 16th digit is at index 16. A
        // tail that begins with 5 and nine zeros is taken as a tie and skipped, because printf
        // rounds such ties to even.
        std::snprintf(exact, sizeof exact, "%.40e", std::fabs(x));
        // Skip exact binary ties beyond the 15th digit: those round away from zero on purpose.
        const std::string tail = std::string(exact).substr(16, 20);  // digits after the 15th
        if (tail.rfind("5000000000", 0) == 0) continue;
        char ref[64];
        // One digit before the point and 14 after it make 15 significant digits. Reading them back
        // gives the double that the tested text must also read as.
        std::snprintf(ref, sizeof ref, "%.14e", x);
        const double want = std::strtod(ref, nullptr);

        const std::string text = FloatToStr(x, Dot());
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(text, back, Dot())) << text;
        ASSERT_EQ(back, want) << std::setprecision(17) << x << " gave " << text;

        // Uses the rounded value, not x: a number just below 1E15 may round up to it and must then
        // show an exponent.
        const double mag = std::fabs(want);
        const bool exponentForm = text.find('E') != std::string::npos;
        ASSERT_EQ(exponentForm, mag < 1e-4 || mag >= 1e15) << text;
        if (!exponentForm && text.find('.') != std::string::npos) {
            ASSERT_NE(text.back(), '0') << text;
        }
        if (exponentForm) {
            ASSERT_EQ(text.find("E+"), std::string::npos) << text;
        }

        // Both formats may differ in the decimal separator alone, so swapping it must give the
        // other text.
        std::string comma = text;
        for (char& c : comma)
            if (c == '.') c = ',';
        ASSERT_EQ(FloatToStr(x, AppFormat()), comma);
    }
}

// |x| at p significant digits, rounded half away from zero on its exact binary value
// (the C library writes that value out exactly), as digits without trailing zeros and
// the power of ten of the first.
std::pair<std::string, int> ExactlyRounded(double x, int p) {
    // A double has at most 767 significant digits, so 800 decimals write it in full. The buffer is
    // shared between calls; the digits are copied out of it before the function returns.
    static char buf[1000];
    std::snprintf(buf, sizeof buf, "%.800e", std::fabs(x));
    std::string all;
    const char* c = buf;
    for (; *c != 'e'; ++c)
        if (*c != '.') all += *c;
    // The loop stopped at the 'e', so the signed exponent begins right after it.
    int e = std::atoi(c + 1);
    std::string keep = all.substr(0, static_cast<std::size_t>(p));
    // The digits are exact, so the first one dropped decides alone: 5 or more rounds up. For 9.5
    // at one digit, the 9 turns to 0, the carry runs off the front, and the result is "1" with the
    // exponent raised from 0 to 1.
    if (all[static_cast<std::size_t>(p)] >= '5') {
        int i = p - 1;
        while (i >= 0 && keep[static_cast<std::size_t>(i)] == '9') keep[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++keep[static_cast<std::size_t>(i)];
        } else {
            keep = "1" + keep.substr(1);
            ++e;
        }
    }
    while (keep.size() > 1 && keep.back() == '0') keep.pop_back();
    return {keep, e};
}

// The same read from the exponent form the program writes.
std::pair<std::string, int> WrittenDigits(double x, int p) {
    // Needs a finite x, since the loop below stops only at an 'E'. The sign and the point are
    // skipped: -1234.5 at five digits gives "12345" and 3, the same pair as for 1234.5.
    const std::string text = FloatToStrF(x, TFloatFormat::ffExponent, p, 4, Dot());
    std::string digits;
    std::size_t at = 0;
    for (; text[at] != 'E'; ++at)
        if (std::isdigit(static_cast<unsigned char>(text[at]))) digits += text[at];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, std::atoi(text.c_str() + at + 1)};
}

// Every precision, on random values and on the doubles nearest to a half at the cut
// (the place where a cheaper way to the digits could round the wrong way), agrees with
// the exact value rounded by hand.
TEST(FloatToStrF, EveryPrecisionRoundsTheExactValue) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> exp10(-20, 20);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    // Goes past the 17 digits that identify a double, so the later digits must come from its exact
    // value as well.
    for (int p = 1; p <= 18; ++p) {
        for (int i = 0; i < 3000; ++i) {
            std::vector<double> values{mant(rng) * std::pow(10.0, exp10(rng))};
            // p digits, then a 5 (and at times more digits): near the half at the cut.
            std::string text = std::to_string(1 + rng() % 9);
            // The first digit is never 0, so exactly p significant digits stand before the 5. For
            // p = 3, "407", "5" and "e-3" make 4.075, whose cut falls right before the 5.
            for (int k = 1; k < p; ++k) text += static_cast<char>('0' + rng() % 10);
            text += '5';
            if (i % 3 == 0) text += std::to_string(rng() % 100);
            text += "e" + std::to_string(exp10(rng));
            const double half = std::strtod(text.c_str(), nullptr);
            // The nearest double may lie on either side of the decimal half. Its neighbours, one
            // step up and two steps down, make sure that both directions of rounding are met.
            for (double h : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300),
                             std::nextafter(std::nextafter(half, 0.0), 0.0)})
                values.push_back(h);
            for (double v : values) {
                const auto want = ExactlyRounded(v, p);
                // The sign must not influence the digits, so v and -v are checked against the same
                // pair.
                ASSERT_EQ(WrittenDigits(v, p), want) << std::setprecision(17) << v << " at " << p;
                ASSERT_EQ(WrittenDigits(-v, p), want) << std::setprecision(17) << -v << " at " << p;
            }
        }
    }
}

TEST(FloatToStrF, HalvesRoundAwayFromZero) {
    // 9.5 at one digit rounds to 10, which has more integer digits than the precision and so
    // becomes "1E1". The double for 1.005 lies below the half and gives 1.00, shown as "1"; the
    // slightly larger one gives "1.01".
    const struct {
        double value;
        int precision;
        const char* general;
    } cases[] = {
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 1, "3"},
        {1.25, 2, "1.3"},
        {0.375, 2, "0.38"},
        {9.5, 1, "1E1"},
        {1.005, 3, "1"},
        {1.0050000000000001, 3, "1.01"},
        {10000000000000.25, 15, "10000000000000.3"},
        {1234567890123445.0, 15, "1.23456789012345E15"},
        {100000000000000.5, 15, "100000000000001"},
        {0.30000000000000004, 15, "0.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, TFloatFormat::ffGeneral, c.precision, 0, Dot()), c.general)
            << c.value << " at " << c.precision;
    EXPECT_EQ(FloatToStr(10000000000000.25, Dot()), "10000000000000.3");
    EXPECT_EQ(FloatToStrF(2.5, TFloatFormat::ffExponent, 1, 0, Dot()), "3E+0");
    // The precision of %e counts significant digits, not decimals as in C, so 0.25 at one digit is
    // 3E-001.
    EXPECT_EQ(Format("%.2g|%.1e", {0.125, 0.25}, Dot()), "0.13|3E-001");
    // The value is first rounded to 15 digits, which uses up the half; the decimal asked for is
    // then filled with a zero.
    EXPECT_EQ(FormatFixed(100000000000000.5, 1, Dot()), "100000000000001.0");
}

TEST(FloatToStrF, ExponentAndGeneralDigits) {
    // In the exponent form the fourth argument is the least number of exponent digits: 3 gives
    // "E+003" and 0 gives "E-4".
    EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffExponent, 5, 3, Dot()), "1.2345E+003");
    EXPECT_EQ(FloatToStrF(-0.00012, TFloatFormat::ffExponent, 3, 0, Dot()), "-1.20E-4");
    EXPECT_EQ(FloatToStrF(0.0, TFloatFormat::ffExponent, 3, 2, Dot()), "0.00E+00");
    EXPECT_EQ(FloatToStrF(1E20, TFloatFormat::ffGeneral, 15, 3, Dot()), "1E020");
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffGeneral, 6, 0, Dot()), "1234.57");
    // Four integer digits do not fit a precision of 3, so the general form changes to an exponent.
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffGeneral, 3, 0, Dot()), "1.23E3");
}

struct FixedCase {
    double value;
    int decimals;
    const char* fixed;    // regional (dot) format
    const char* grouped;  // application format
};

TEST(FormatFixed, RoundsHalfAwayOnDecimalText) {
    // Fixed text is rounded from the 15-digit decimal form, not from the binary value. So 1.005
    // becomes 1.01 here, although FloatToStrF gives "1" for it at three digits. A result that
    // rounds to zero drops its minus, and 1E20 is too large for the fixed form and gets an
    // exponent.
    const FixedCase cases[] = {
        {1.005, 2, "1.01", "1,01"},
        {2.675, 2, "2.68", "2,68"},
        {-0.005, 2, "-0.01", "-0,01"},
        {-0.004, 2, "0.00", "0,00"},
        {1234.5, 2, "1234.50", "1 234,50"},
        {-1234567.891, 2, "-1234567.89", "-1 234 567,89"},
        {0.5, 0, "1", "1"},
        {-2.5, 0, "-3", "-3"},
        {999.995, 2, "1000.00", "1 000,00"},
        {123.0, 0, "123", "123"},
        {0.0, 3, "0.000", "0,000"},
        {100.0, 2, "100.00", "100,00"},
        {123456789012.345, 2, "123456789012.35", "123 456 789 012,35"},
        {1E20, 2, "1.00000000000000E+20", "1,00000000000000E+20"},
    };
    const TFormatSettings app = AppFormat();
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals, Dot()), c.fixed) << c.value;
        EXPECT_EQ(FormatGrouped(c.value, c.decimals, app), c.grouped) << c.value;
    }
    EXPECT_EQ(FormatGrouped(-1234567.891, 2, Dot()), "-1,234,567.89");
    TFormatSettings none = Dot();
    // A zero character as separator turns grouping off.
    none.ThousandSeparator = '\0';
    EXPECT_EQ(FormatGrouped(1234567.0, 1, none), "1234567.0");
}

TEST(FloatToText, WritesIntoBufferAndMatchesString) {
    char buf[400];
    // The text is taken by the returned length, so the test does not rely on a terminating zero.
    const std::size_t n = FloatToText(buf, 1234.5, TFloatFormat::ffNumber, 15, 2, AppFormat());
    EXPECT_EQ(std::string(buf, n), "1 234,50");
}

TEST(FloatToStrF, CurrencyPlacement) {
    TFormatSettings fs = Dot();
    fs.CurrencyString = "$";
    // The same amount in the four layouts for positive values: text before or after the number,
    // each without and with a blank.
    const struct {
        int fmt;
        const char* text;
    } pos[] = {{0, "$1,234.50"}, {1, "1,234.50$"}, {2, "$ 1,234.50"}, {3, "1,234.50 $"}};
    for (const auto& p : pos) {
        fs.CurrencyFormat = static_cast<unsigned char>(p.fmt);
        EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffCurrency, 15, 2, fs), p.text) << p.fmt;
    }
    // The position in this table is the NegCurrFormat value itself, so the order must not change.
    // The entries differ in the side of the currency text, the blank, and where the minus or the
    // parentheses stand.
    const char* neg[] = {"($1.50)", "-$1.50", "$-1.50", "$1.50-", "(1.50$)", "-1.50$",
                         "1.50-$",  "1.50$-", "-1.50 $", "-$ 1.50", "1.50 $-", "$ 1.50-",
                         "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    for (int i = 0; i < 16; ++i) {
        fs.NegCurrFormat = static_cast<unsigned char>(i);
        EXPECT_EQ(FloatToStrF(-1.5, TFloatFormat::ffCurrency, 15, 2, fs), neg[i]) << i;
    }
}

TEST(Format, Specifiers) {
    const TFormatSettings app = AppFormat();
    const TFormatSettings dot = Dot();
    EXPECT_EQ(Format("%s-%d-%u", {"ab", -12, 7u}, dot), "ab--12-7");
    // The precision of %d pads with zeros and does not count the sign, so -5 at 3 gives "-005".
    // The width pads with blanks, on the right after a minus.
    EXPECT_EQ(Format("%.3d|%5d|%-5d|", {-5, 42, 42}, dot), "-005|   42|42   |");
    // Without a precision %f writes two decimals, not six as in C.
    EXPECT_EQ(Format("%f %.1f %.0f", {1.005, 2.25, 2.5}, app), "1,01 2,3 3");
    EXPECT_EQ(Format("%8.2f|%-8.2f|", {3.14159, 3.14159}, dot), "    3.14|3.14    |");
    // The default for %e is 15 significant digits and a three-digit exponent.
    EXPECT_EQ(Format("%e", {1234.5}, dot), "1.23450000000000E+003");
    EXPECT_EQ(Format("%.3e", {-1234.5}, dot), "-1.23E+003");
    EXPECT_EQ(Format("%g|%.3g", {0.1 + 0.2, 1234.5}, dot), "0.3|1.23E3");
    EXPECT_EQ(Format("%n|%.0n", {1234567.5, 1234567.5}, app), "1 234 567,50|1 234 568");
    EXPECT_EQ(Format("%m|%.0m|%m", {1234.5, 1234.5, -3.0}, app), "R 1 234,50|R 1 235|R -3,00");
    // Both letters write capital hex digits, and a negative int appears as its 32-bit pattern.
    EXPECT_EQ(Format("%x|%.4x|%X", {255, 10, -1}, dot), "FF|000A|FFFFFFFF");
    EXPECT_EQ(Format("100%%", {}, dot), "100%");
    // An index also moves the place from which later specifiers go on: after "%0:s" the plain "%s"
    // takes argument 1, not 2.
    EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b", "c"}, dot), "b a b");
    // Each star takes an argument of its own just before the value: 4 is the width for 7, 1 the
    // precision for 2.25, and 3 the width for "x".
    EXPECT_EQ(Format("%*d|%.*f|%-*s|", {4, 7, 1, 2.25, 3, "x"}, dot), "   7|2.3|x  |");
    EXPECT_EQ(Format("%.2s", {"abcdef"}, dot), "ab");
    EXPECT_EQ(Format("%d", {static_cast<long long>(-9000000000LL)}, dot), "-9000000000");
    EXPECT_EQ(Format("%s", {std::string("long text beyond the small buffer, still fine")}, dot),
              "long text beyond the small buffer, still fine");
}

TEST(Format, MismatchedOrMissingArgumentRaises) {
    // The two messages separate an argument of the wrong kind from one that is not there. No
    // conversion takes place between kinds: %f refuses the integer 1 and %d refuses the text "12".
    // In "%*d" with one argument the star uses it up and leaves none for the value.
    const char* kInvalid = "Format '%s' invalid or incompatible with argument";
    const char* kMissing = "No argument for format '%s'";
    const struct {
        const char* fmt;
        std::initializer_list<TVarRec> args;
        const char* message;
    } cases[] = {
        {"%d", {1.5}, kInvalid},  {"%d", {"12"}, kInvalid}, {"%f", {"1.5"}, kInvalid},
        {"%f", {1}, kInvalid},    {"%s", {12}, kInvalid},   {"%q", {1}, kInvalid},
        {"50%", {}, kInvalid},    {"%x", {2.0}, kInvalid},  {"%s %s", {"a"}, kMissing},
        {"%d", {}, kMissing},     {"%*d", {3}, kMissing},   {"%2:s", {"a", "b"}, kMissing},
    };
    for (const auto& c : cases) {
        try {
            Format(c.fmt, c.args, Dot());
            ADD_FAILURE() << c.fmt;
        } catch (const EConvertError& e) {
            // The message quotes the whole format string, not the single specifier that failed.
            EXPECT_EQ(e.Message(), StringReplace(c.message, "%s", c.fmt, false));
        }
    }
}

TEST(StrToFloat, StrictParsing) {
    const TFormatSettings app = AppFormat();
    const TFormatSettings dot = Dot();
    // Each text is read under both settings, and the other decimal separator is refused, as are
    // thousand separators. Overflow is an error while underflow gives zero. Blanks around the
    // number are allowed.
    const struct {
        const char* text;
        bool commaOk;
        bool dotOk;
        double value;
    } cases[] = {
        {"1,5", true, false, 1.5},
        {"1.5", false, true, 1.5},
        {"  -2,25  ", true, false, -2.25},
        {"+3", true, true, 3},
        {"1E3", true, true, 1000},
        {"1,5e-2", true, false, 0.015},
        {",5", true, false, 0.5},
        {"7,", true, false, 7},
        {"0,1", true, false, 0.1},
        {"1e400", false, false, 0},
        {"1e-400", true, true, 0},
        {"-1e-400", true, true, -0.0},  // underflow keeps the sign
        {"", false, false, 0},
        {"   ", false, false, 0},
        {",", false, false, 0},
        {"1 000,5", false, false, 0},
        {"1,000,5", false, false, 0},
        {"1E", false, false, 0},
        {"1E+", false, false, 0},
        {"--1", false, false, 0},
        {"abc", false, false, 0},
        {"INF", false, false, 0},
        {"NAN", false, false, 0},
        {"12x", false, false, 0},
        {"0x10", false, false, 0},
    };
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(c.text, v, app), c.commaOk) << c.text;
        if (c.commaOk) {
            EXPECT_EQ(v, c.value) << c.text;
            // Zero and negative zero compare equal, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
        }
        v = -99;
        EXPECT_EQ(TryStrToFloat(c.text, v, dot), c.dotOk) << c.text;
        if (c.dotOk) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
        }
    }
    // Round trip of the general form is exact at 15 digits.
    for (double x : {0.1, 1234.5678, -9.87654321e-12, 6.02214076e23}) {
        // The comma text goes through the tested parser and the dot text through the standard one;
        // both must give the same double.
        EXPECT_EQ(StrToFloat(FloatToStr(x, app), app), std::stod(FloatToStr(x, dot))) << x;
    }
    // The 300 leading zeros show that the length of the input is not limited by a small fixed
    // buffer.
    std::string longText(300, '0');
    longText += "1,25";
    EXPECT_EQ(StrToFloat(longText, app), 1.25);
    EXPECT_EQ(StrToFloatDef("x", 4.5, app), 4.5);
    try {
        StrToFloat("1.5", app);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1.5' is not a valid floating point value");
    }
}

TEST(StrToInt, Parsing) {
    // Blanks may lead but not follow. Hex is written with '$' or "0x" and may fill 32 bits, so
    // $FFFFFFFF is -1, while one more digit is refused. Decimal text must stay within the int
    // range.
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"123", true, 123},
        {"-123", true, -123},
        {"+7", true, 7},
        {"  42", true, 42},
        {"42 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$FF", true, 255},
        {"0x1a", true, 26},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"$100000000", false, 0},
        {"$", false, 0},
        {"0xG", false, 0},
        {"1 2", false, 0},
    };
    for (const auto& c : cases) {
        int v = -99;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    std::int64_t w = 0;
    // The smallest 64-bit value has no positive counterpart, so a parser that reads the digits
    // first and then negates must still accept it.
    EXPECT_TRUE(TryStrToInt64("-9223372036854775808", w));
    EXPECT_EQ(w, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", w));
    EXPECT_EQ(StrToInt64Def("9000000000", 0), 9000000000LL);
    EXPECT_EQ(StrToInt64Def("x", -3), -3);
    EXPECT_EQ(StrToIntDef("x", 5), 5);
    try {
        StrToInt("12a");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
    }
}

TEST(IntegerText, IntToStrHexAndBool) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
    // The second argument is a minimum: 255 is filled up to four digits, a longer value is not
    // cut, and zero still gives one digit.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0xDEADBEEFull, 2), "DEADBEEF");
    EXPECT_EQ(IntToHex(0, 0), "0");
    // Without the second argument true is written as the number -1, not 1.
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
    EXPECT_EQ(BoolToStr(true, true), "True");
    EXPECT_EQ(BoolToStr(false, true), "False");
}

// Format's integer, text and fixed conversions against the C library's on random
// arguments. Fixed values have few significant digits (integers over a power of two),
// where the decimal text is exact and only halves need the away-from-zero rule.
std::string CFormat(const char* fmt, auto... args) {
    // The arguments go through a C variable argument list unchecked, so their types must match the
    // specifiers; the calls below cast to unsigned or use long long for that reason. Longer
    // results would be cut at 255 characters.
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

std::string HalfAwayFixed(double x, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Scaling moves the last wanted decimal to the units, and llround rounds halves away from
    // zero. For -2.25 at one decimal, -22.5 becomes -23 and the text "-2.3". The scaled value must
    // fit a long long.
    const long long r = static_cast<long long>(std::llround(x * static_cast<double>(scale)));
    const unsigned long long a = static_cast<unsigned long long>(r < 0 ? -r : r);
    std::string s = (r < 0 ? "-" : "") + std::to_string(a / static_cast<unsigned long long>(scale));
    if (decimals > 0) {
        std::string frac = std::to_string(a % static_cast<unsigned long long>(scale));
        // The remainder loses its leading zeros, so they are put back: 1.0625 at three decimals
        // gives 1063, split into 1 and 63, written "1.063".
        s += '.' + std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
    }
    return s;
}

TEST(Format, RandomArgumentsMatchTheCLibrary) {
    const TFormatSettings dot = Dot();
    std::mt19937_64 rng(99);
    std::uniform_int_distribution<int> anyInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    std::uniform_int_distribution<int> digits(0, 12), width(0, 14), bits(1, 31);
    std::uniform_int_distribution<int> smallInt(-1048575, 1048575), shift(0, 4), decimals(0, 4);
    const std::string alphabet = "abc XYZ,.%-09";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), len(0, 12);
    for (int round = 0; round < 30000; ++round) {
        // Integers of every size, not only full-width ones.
        const int v = anyInt(rng) >> (31 - bits(rng));
        const int n = digits(rng), w = width(rng);
        ASSERT_EQ(Format("%d", {v}, dot), CFormat("%d", v));
        // C prints nothing for zero at precision 0; the class library prints "0".
        const int p = v == 0 && n == 0 ? 1 : n;
        ASSERT_EQ(Format("%.*d", {n, v}, dot), CFormat("%.*d", p, v)) << n;
        ASSERT_EQ(Format("%*d", {w, v}, dot), CFormat("%*d", w, v)) << w;
        ASSERT_EQ(Format("%-*d|", {w, v}, dot), CFormat("%-*d|", w, v)) << w;
        ASSERT_EQ(Format("%x", {v}, dot), CFormat("%X", static_cast<unsigned>(v)));
        ASSERT_EQ(Format("%.*x", {n, v}, dot), CFormat("%.*X", p, static_cast<unsigned>(v))) << n;
        // Up to 40 bits wide and never negative, so a 64-bit argument cut to 32 bits would show.
        const long long big = static_cast<long long>(static_cast<unsigned>(anyInt(rng))) << 8;
        ASSERT_EQ(Format("%d|%x", {big, big}, dot), CFormat("%lld|%llX", big, big));

        std::string text;
        // The letters include '%', '-' and digits, so a text argument that was itself read as a
        // format would come out changed.
        for (std::size_t k = len(rng); k > 0; --k) text += alphabet[pick(rng)];
        ASSERT_EQ(Format("%s", {text}, dot), text);
        ASSERT_EQ(Format("[%*s]", {w, text}, dot), CFormat("[%*s]", w, text.c_str())) << w;
        ASSERT_EQ(Format("[%-*s]", {w, text}, dot), CFormat("[%-*s]", w, text.c_str())) << w;

        // A whole number divided by at most 16 has an exact binary value and few decimals, so
        // halves really occur.
        const double x = std::ldexp(static_cast<double>(smallInt(rng)), -shift(rng));
        const int d = decimals(rng);
        const std::string fixed = HalfAwayFixed(x, d);
        if (fixed.find_first_not_of("-0.") == std::string::npos && fixed[0] == '-') continue;  // sign of a rounded zero not compared
        ASSERT_EQ(Format("%.*f", {d, x}, dot), fixed) << x << " " << d;
        // C pads the reference text here and does not format x, because its own rounding of halves
        // differs.
        ASSERT_EQ(Format("%*.*f", {w, d, x}, dot), CFormat("%*s", w, fixed.c_str())) << x;
        ASSERT_EQ(Format("%f", {x}, dot), HalfAwayFixed(x, 2)) << x;
    }
}

// Grouping only inserts separators into the fixed form's integer digits.
std::string GroupedFromFixed(std::string fixed, char separator) {
    // Skips a minus, then finds the end of the integer digits. In exponent form just one digit
    // stands before the point, so such a text stays as it is.
    const std::size_t start = fixed[0] == '-' ? 1 : 0;
    std::size_t end = start;
    while (end < fixed.size() && std::isdigit(static_cast<unsigned char>(fixed[end]))) ++end;
    if (separator != '\0')
        for (std::size_t p = end; p > start + 3; p -= 3) fixed.insert(p - 3, 1, separator);
    return fixed;
}

TEST(FormatGrouped, RandomValuesEqualFixedWithSeparators) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-4, 15), decimals(0, 4);
    TFormatSettings none = Dot();
    none.ThousandSeparator = '\0';
    // The third setting has no separator, so there the grouped text must equal the fixed one.
    for (const TFormatSettings& fs : {Dot(), AppFormat(), none}) {
        for (int round = 0; round < 20000; ++round) {
            const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
            const int d = decimals(rng);
            ASSERT_EQ(FormatGrouped(x, d, fs), GroupedFromFixed(FormatFixed(x, d, fs), fs.ThousandSeparator))
                << x << " " << d;
        }
    }
}

// Texts with letters of every UTF-8 length: precision and width count letters.
TEST(Format, TextPrecisionAndWidthCountLetters) {
    // These take one to four bytes each, so counting bytes instead of letters would give a wrong
    // cut or padding.
    const std::string letters[] = {"a", " ", "é", "€", "\xF0\x9F\x98\x80", "Z"};
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> pick(0, 5), len(0, 8), num(0, 10);
    const TFormatSettings dot = Dot();
    for (int round = 0; round < 20000; ++round) {
        // The letters stay separate, so the expected cut and count need no decoding of UTF-8.
        std::vector<std::string> text;
        for (int k = len(rng); k > 0; --k) text.push_back(letters[pick(rng)]);
        const int w = num(rng), p = num(rng);
        std::string whole, cut;
        for (std::size_t k = 0; k < text.size(); ++k) {
            whole += text[k];
            if (static_cast<int>(k) < p) cut += text[k];
        }
        const std::size_t shown = std::min(text.size(), static_cast<std::size_t>(p));
        // Padding is measured on the text after the cut. With width 5 and precision 2, three
        // letters are cut to two and get three blanks. A width smaller than the text adds nothing
        // and cuts nothing.
        const std::string pad(static_cast<std::size_t>(std::max(0, w - static_cast<int>(shown))), ' ');
        ASSERT_EQ(Format("[%.*s]", {p, whole}, dot), "[" + cut + "]") << whole << " " << p;
        ASSERT_EQ(Format("[%*.*s]", {w, p, whole}, dot), "[" + pad + cut + "]") << whole << " " << w;
        ASSERT_EQ(Format("[%-*.*s]", {w, p, whole}, dot), "[" + cut + pad + "]") << whole << " " << w;
    }
}

// A person's text is measured, cut and abbreviated by whole characters.
TEST(PersonText, CutsAndInitialsKeepWholeCharacters) {
    // This text is 81 bytes long, so a limit of 80 counted in bytes would split the last letter.
    const std::string e79 = std::string(79, 'a') + "\xC3\xA9";  // 79 ASCII letters and é: 80 characters
    // The count belongs to LeftChars alone; a count beyond the end returns the whole text, and an
    // empty text has an empty first character.
    struct Case {
        std::string text;
        std::size_t count;
        std::string left;
        std::size_t length;
        std::string first;
    } cases[] = {
        {"", 3, "", 0, ""},
        {"Anna", 2, "An", 4, "A"},
        {"\xC3\x89lise", 1, "\xC3\x89", 5, "\xC3\x89"},                  // Élise
        {"\xC5\x9Ei\xC5\x9Fli", 2, "\xC5\x9Ei", 5, "\xC5\x9E"},        // Şişli
        {"\xE2\x82\xAC" "5", 1, "\xE2\x82\xAC", 2, "\xE2\x82\xAC"},      // €5
        {"\xF0\x9F\x98\x80!", 1, "\xF0\x9F\x98\x80", 2, "\xF0\x9F\x98\x80"},
        {e79, 80, e79, 80, "a"},
        {e79 + "b", 80, e79, 81, "a"},
        {e79, 79, std::string(79, 'a'), 80, "a"},
        {"ab", 5, "ab", 2, "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeftChars(c.text, c.count), c.left) << c.text;
        EXPECT_EQ(CharLength(c.text), c.length) << c.text;
        EXPECT_EQ(FirstChar(c.text), c.first) << c.text;
    }
}

}  // namespace
}  // namespace vx
