#pragma once
// A money amount in fixed point with four decimals: a 64-bit count of ten-thousandths,
// so sums and comparisons of amounts are exact. Doubles come in rounded half away
// from zero on their decimal text (1.00005 gives 1.0001); products and quotients
// round the same way at the fourth decimal.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/exceptions.h"

namespace vx {

class TCurrency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr TCurrency() = default;
    // From a whole number of units.
    static constexpr TCurrency FromUnits(std::int64_t units) { return FromScaled(units * kScale); }
    // From a count of ten-thousandths.
    static constexpr TCurrency FromScaled(std::int64_t scaled) {
        TCurrency c;
        c.scaled_ = scaled;
        return c;
    }
    // Raises EConvertError for a value that is not a number or lies outside the range.
    static TCurrency FromDouble(double value);
    // Decimal text with "." ("-12.5", "3"); raises EConvertError for anything else or
    // more than four decimals' worth of digits after rounding is not possible.
    static TCurrency FromText(std::string_view text);

    constexpr std::int64_t Scaled() const { return scaled_; }
    double ToDouble() const { return static_cast<double>(scaled_) / kScale; }
    // Four decimals with ".": "12.5000", "-0.0100".
    std::string ToText() const;

    TCurrency operator+(TCurrency o) const { return FromScaled(Checked(static_cast<__int128>(scaled_) + o.scaled_)); }
    TCurrency operator-(TCurrency o) const { return FromScaled(Checked(static_cast<__int128>(scaled_) - o.scaled_)); }
    TCurrency operator-() const { return FromScaled(Checked(-static_cast<__int128>(scaled_))); }
    TCurrency operator*(TCurrency o) const;
    // Division by zero raises EZeroDivide.
    TCurrency operator/(TCurrency o) const;
    TCurrency operator*(std::int64_t n) const { return FromScaled(Checked(static_cast<__int128>(scaled_) * n)); }

    friend constexpr bool operator==(TCurrency a, TCurrency b) { return a.scaled_ == b.scaled_; }
    friend constexpr auto operator<=>(TCurrency a, TCurrency b) { return a.scaled_ <=> b.scaled_; }

private:
    static std::int64_t Checked(__int128 v);
    std::int64_t scaled_ = 0;
};

class EZeroDivide : public Exception {
public:
    using Exception::Exception;
};

}  // namespace vx
