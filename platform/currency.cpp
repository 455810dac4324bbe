/*
 * Implements a fixed-point amount held as a 64-bit count of ten-thousandths, so 1.5 is stored as
 * 15000. Text is parsed digit by digit into that count, and a double is first written as decimal
 * text and then takes the same path. Multiplication and division work in 128 bits and share one
 * rounding rule, half away from zero. Results pass through Checked before they are narrowed to 64
 * bits, so a value out of range throws and does not wrap.
 */
#include "platform/currency.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <system_error>

namespace vx {

namespace {

// The 64-bit limits are held as 128-bit values so that wide intermediate results can be compared
// with them before narrowing.
constexpr __int128 kMax = std::numeric_limits<std::int64_t>::max();
constexpr __int128 kMin = std::numeric_limits<std::int64_t>::min();

// a / b rounded half away from zero; b > 0.
__int128 DivRound(__int128 a, __int128 b) {
    // Rounds the magnitude and puts the sign back: -15 / 10 has quotient 1 and remainder 5, 5 * 2
    // reaches 10, so the result is -2.
    const bool negative = a < 0;
    const __int128 m = negative ? -a : a;
    __int128 q = m / b;
    if ((m % b) * 2 >= b) ++q;
    return negative ? -q : q;
}

}  // namespace

std::int64_t TCurrency::Checked(__int128 v) {
    if (v > kMax || v < kMin) throw EConvertError("Currency value out of range");
    return static_cast<std::int64_t>(v);
}

TCurrency TCurrency::FromText(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    // The sign is optional and may appear once; the index moves past it in the same expression.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    __int128 units = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        units = units * 10 + (text[i] - '0');
        // Tested after each digit, so a long run of digits throws before units can overflow, and
        // the later multiplication by kScale still fits in 128 bits.
        if (units > kMax) throw EConvertError("'" + std::string(text) + "' is not a valid currency value");
    }
    // Ten-thousandths, then the rest of the fraction decides the rounding.
    __int128 fraction = 0;
    int places = 0;
    bool up = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            // Four places are kept and the fifth only sets the rounding: "1.23456" gives fraction
            // 2345 and up, so 12346 is stored. Later digits are checked but have no effect.
            if (places < 4) {
                fraction = fraction * 10 + (text[i] - '0');
                ++places;
            } else if (places == 4) {
                up = text[i] >= '5';  // half away from zero: the first dropped digit decides
                ++places;
            }
        }
    }
    // One digit on either side of the point is enough, so ".5" and "5." are accepted. Empty text,
    // a lone sign or point, blanks and exponents throw.
    if (digits == 0 || i != text.size()) throw EConvertError("'" + std::string(text) + "' is not a valid currency value");
    // Fills short fractions up to four places: "1.5" turns 5 into 5000.
    for (; places < 4; ++places) fraction *= 10;
    const __int128 scaled = units * kScale + fraction + (up ? 1 : 0);
    // The sign is applied after the rounding, so "-1.23455" becomes -12346, away from zero like
    // its positive twin.
    return FromScaled(Checked(negative ? -scaled : scaled));
}

TCurrency TCurrency::FromDouble(double value) {
    if (!std::isfinite(value)) throw EConvertError("Currency value is not a number");
    // 922337203685477.5807 is the largest amount.
    if (std::fabs(value) >= 922337203685477.0) throw EConvertError("Currency value out of range");
    // The shortest decimal text that reads back as the value, without exponent.
    char buf[400];
    // Fixed notation is needed because FromText refuses an exponent. Rounding then works on the
    // decimal digits a reader would see, not on a binary product.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) throw EConvertError("Currency value out of range");
    return FromText(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

std::string TCurrency::ToText() const {
    const bool negative = scaled_ < 0;
    // Widened before the minus sign, because the smallest 64-bit value has no positive counterpart
    // in 64 bits.
    const unsigned __int128 m = negative ? static_cast<unsigned __int128>(-static_cast<__int128>(scaled_))
                                         : static_cast<unsigned __int128>(scaled_);
    const std::uint64_t units = static_cast<std::uint64_t>(m / kScale);
    const unsigned fraction = static_cast<unsigned>(m % kScale);
    std::string s = negative ? "-" : "";
    s += std::to_string(units);
    s += '.';
    std::string f = std::to_string(fraction);
    // Leading zeros must be put back: 10005 has units 1 and fraction 5, which prints as "1.0005".
    s += std::string(4 - f.size(), '0') + f;
    return s;
}

TCurrency TCurrency::operator*(TCurrency o) const {
    // The raw product carries the scale twice, so it is divided by it once: 1.5 * 0.3333 is 15000
    // * 3333 = 49995000, then 4999.5, rounded to 5000, which is 0.5000.
    return FromScaled(Checked(DivRound(static_cast<__int128>(scaled_) * o.scaled_, kScale)));
}

TCurrency TCurrency::operator/(TCurrency o) const {
    if (o.scaled_ == 0) throw EZeroDivide("Currency division by zero");
    // Scaling the dividend first keeps four places in the quotient: 1 / 3 is 100000000 / 30000,
    // which rounds to 3333, or 0.3333.
    __int128 a = static_cast<__int128>(scaled_) * kScale;
    __int128 b = o.scaled_;
    // DivRound needs a positive divisor; turning both signs leaves the quotient unchanged.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    return FromScaled(Checked(DivRound(a, b)));
}

}  // namespace vx
