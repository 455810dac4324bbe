#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "platform/formatsettings.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

struct RoundCase {
    double value;
    int digits;
    double expected;
};

const RoundCase kRoundCases[] = {
    {2.675, 2, 2.68},
    {-2.675, 2, -2.68},
    {1.005, 2, 1.01},
    {-1.005, 2, -1.01},
    {2.5, 0, 3},
    {-2.5, 0, -3},
    {-0.5, 0, -1},
    {0.5, 0, 1},
    {0.49, 0, 0},
    {-0.4, 0, 0},
    {0.00004, 2, 0},
    {1e-7, 2, 0},            // the scaled text needs an exponent: fixed form
    {-1e-7, 2, 0},
    {10000000000000.0, 2, 10000000000000.0},  // scaled 1E15
    {1e20, 2, 1e20},         // beyond the fixed form's digits: unchanged
    {5.0, 2, 5.0},           // no fraction at that scale: unchanged
    {123.0, 0, 123.0},
    {1.45, 1, 1.5},
    {-1.45, 1, -1.5},
    {1.44999, 1, 1.4},
    {123456789.125, 2, 123456789.13},
    {-123456789.125, 2, -123456789.13},
    {0.1234567895, 9, 0.12345679},
    {0.123456789, 9, 0.123456789},
    {1.23456785, 8, 1.23456785},
    {0.0000123456785, 9, 0.000012346},
    {99.995, 2, 100.0},
    {1234567.8949, 3, 1234567.895},
    {0.285, 2, 0.29},        // binary 0.28499999...
    {-0.285, 2, -0.29},
    {1.115, 2, 1.12},
    {1.255, 2, 1.26},        // binary 1.25499999...
    {-1.255, 2, -1.26},
    {0.045, 2, 0.05},
    {-8.345, 2, -8.35},
    {1.0049999999, 2, 1.0},
    {-0.005, 2, -0.01},
    {1.5, 0, 2},
    {-1.5, 0, -2},
    {4.35, 1, 4.4},
    {1e15, 2, 1e15},
    {-1e15, 2, -1e15},
    {1e15, 9, 1e15},
    {1e15 + 0.5, 0, 1e15 + 1},               // the fixed form decides the half
    {999999999999999.5, 0, 1e15},
    {-999999999999999.5, 0, -1e15},
    {1234567890123.455, 2, 1234567890123.455},  // 15 digits already: no fraction in the text
    {-0.1234567895, 9, -0.12345679},
    {1.0000000005, 9, 1.000000001},
    {-1.0000000005, 9, -1.000000001},
    {0.0000000005, 9, 0.000000001},
    {-0.0000000005, 9, -0.000000001},
    {0.0000000004999, 9, 0},
    {-123.4567891235, 9, -123.456789124},
    {12345.6789012345, 9, 12345.678901235},
    {4.9999999999999951e-08, 7, 1e-7},       // scaled 0.49999999999999951: its text is 0,5
    {-4.9999999999999951e-08, 7, -1e-7},
    {0.999999999999998, 0, 1},               // below 1 the text keeps 15 decimals
    {-0.999999999999998, 0, -1},
    {0.49999999999999922, 0, 0},
    {0.4999999999999995, 0, 1},              // 15 decimals round it up to 0,5
    {0.9999999999999994, 0, 1},
};

class RoundingTest : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override {
        FormatSettings().DecimalSeparator = GetParam();
        FormatSettings().ThousandSeparator = GetParam() == ',' ? ' ' : ',';
    }
    vx::testing::TScopedState<TFormatSettings> format_{FormatSettings()};
};

TEST_P(RoundingTest, HalfAwayFromZeroOnTheDecimalText) {
    for (const RoundCase& c : kRoundCases) {
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.digits), c.expected) << c.value << " at " << c.digits;
    }
}

TEST_P(RoundingTest, SpecialsComeBackUnchanged) {
    EXPECT_TRUE(std::isnan(RoundToDecimals(std::nan(""), 2)));
    EXPECT_EQ(RoundToDecimals(HUGE_VAL, 2), HUGE_VAL);
    EXPECT_EQ(RoundToDecimals(0.0, 2), 0.0);
}

// The quick decisions must agree with the text in every case, near-halves included.
TEST_P(RoundingTest, QuickPathAgreesWithTheText) {
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> mant(-1.0, 1.0);
    std::uniform_int_distribution<int> expo(-6, 16), digits(0, 9), ulps(-3, 3);
    auto check = [](double v, int d) {
        const double a = RoundToDecimals(v, d), b = RoundToDecimalsOnText(v, d);
        ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << v << " at " << d << ": " << a << " vs " << b;
        ASSERT_EQ(std::signbit(a), std::signbit(b)) << v << " at " << d;
    };
    for (int i = 0; i < 200000; ++i) {
        const int d = digits(gen);
        check(mant(gen) * std::pow(10.0, expo(gen)), d);
        // Halves and near-halves at the rounding place, a few ulps either side.
        double v = (std::floor(mant(gen) * std::pow(10.0, expo(gen) % 12)) + 0.5) / std::pow(10.0, d);
        for (int u = ulps(gen); u < 0; ++u) v = std::nextafter(v, -HUGE_VAL);
        for (int u = ulps(gen); u > 0; --u) v = std::nextafter(v, HUGE_VAL);
        check(v, d);
        // Values just below a power of ten, where the digit count changes.
        check(std::nextafter(std::pow(10.0, expo(gen) % 15), 0.0) / std::pow(10.0, d), d);
    }
}

// The rule written once more with the C library's own number text ("%.15g" and
// "%.18f" in the C locale), to check the routine against something it does not share.
double RoundWithPrintf(double value, int digits) {
    double scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    const double scaled = value * scale;
    char t[512];
    std::snprintf(t, sizeof t, "%.15g", scaled);
    if (std::strpbrk(t, "eE")) {
        if (!(std::fabs(scaled) < 1e18)) return value;  // not even the fixed form has digits to round
        std::snprintf(t, sizeof t, "%.18f", scaled);
    }
    const char* sep = t[0] ? std::strchr(t + 1, '.') : nullptr;
    if (!sep) return value;
    const int e = sep[1] - '0';
    const double d = std::strtod(std::string(t, static_cast<std::size_t>(sep - t)).c_str(), nullptr);
    if (t[0] == '-') return (e < 5 ? d : d - 1) / scale;
    return (e >= 5 ? d + 1 : d) / scale;
}

TEST_P(RoundingTest, AgreesWithTheRuleOnPrintfText) {
    auto check = [](double v, int d) {
        const double a = RoundToDecimals(v, d), b = RoundWithPrintf(v, d);
        ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << v << " at " << d << ": " << a << " vs " << b;
        ASSERT_EQ(std::signbit(a), std::signbit(b)) << v << " at " << d;
    };
    for (const RoundCase& c : kRoundCases) check(c.value, c.digits);
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> mant(-1.0, 1.0);
    std::uniform_int_distribution<int> expo(-12, 17), digits(0, 9);
    for (int i = 0; i < 100000; ++i) {
        const int d = digits(gen);
        check(mant(gen) * std::pow(10.0, expo(gen)), d);
        // Decimal halves at the rounding place, as money amounts are typed.
        const double half = (std::floor(mant(gen) * 1e6) * 10 + 5) / std::pow(10.0, d + 1);
        check(half, d);
        check(std::nextafter(half, 0.0), d);
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, RoundingTest, ::testing::Values(',', '.'));

TEST(CodeLists, ExactMembershipIgnoringCase) {
    EXPECT_TRUE(IsInCodeList("ua", {"RFTA", "UA"}));
    EXPECT_FALSE(IsInCodeList("U", {"RFTA", "UA"}));
    EXPECT_FALSE(IsInCodeList("", {"RFTA", "UA"}));
    EXPECT_TRUE(IsInCodeList("", {"", "UA"}));
    EXPECT_TRUE(IsInCodeList("Abc", std::vector<std::string>{"x", "ABC"}));
    EXPECT_FALSE(IsInCodeList("x", {}));

    for (const char* t : {"RFTA", "rfts", "Ua"}) EXPECT_TRUE(IsUAGroupBenefitType(t)) << t;
    for (const char* t : {"RFT", "UAX", "SU", ""}) EXPECT_FALSE(IsUAGroupBenefitType(t)) << t;
    for (const char* t : {"IMVS", "su"}) EXPECT_TRUE(IsSUGroupBenefitType(t)) << t;
    for (const char* t : {"IMV", "S", "UA"}) EXPECT_FALSE(IsSUGroupBenefitType(t)) << t;

    for (int p = 500; p <= 506; ++p) EXPECT_EQ(IsPackage501To505(p), p >= 501 && p <= 505) << p;

    for (const char* c : {"030043", "033872", "022872", "024574", "023339"})
        EXPECT_TRUE(IsPortfolioBrokerCode(c)) << c;
    // Fragments and separators of the list are not broker codes.
    for (const char* c : {"", "0338", ",", "3,0", "030043,033872", "30043", "0300430"})
        EXPECT_FALSE(IsPortfolioBrokerCode(c)) << c;
}

TEST(Colours, RedInTheLowestByte) {
    EXPECT_EQ(RGBColor(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(RGBColor(255, 0, 0), 255u);
    EXPECT_EQ(ColorRefToAlphaColor(RGBColor(0x12, 0x34, 0x56)), 0xFF123456u);
    EXPECT_EQ(ColorRefToAlphaColor(0), 0xFF000000u);
}

}  // namespace
}  // namespace vx
