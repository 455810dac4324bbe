#include "foundation/rounding.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/formatsettings.h"
#include "platform/textfmt.h"

namespace vx {
namespace {

double Pow10(int digits) {
    static constexpr double kExact[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                                        1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits >= 0 && digits <= 22) return kExact[digits];
    return std::pow(10.0, digits);
}

bool HasExponent(const char* t, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (t[i] == 'E' || t[i] == 'e') return true;
    return false;
}

}  // namespace

double RoundToDecimalsOnText(double Value, int Digits) {
    const double scale = Pow10(Digits);
    const double scaled = Value * scale;
    const TFormatSettings& fs = FormatSettings();

    char text[400];  // the fixed form with 18 decimals needs up to 350 + 18 characters
    std::size_t n = FloatToText(text, scaled, TFloatFormat::ffGeneral, 15, 0, fs);
    if (HasExponent(text, n)) {
        n = FloatToText(text, scaled, TFloatFormat::ffFixed, 18, 18, fs);
        // Beyond 18 integer digits even the fixed form is written with an exponent;
        // its mantissa is no integer part, and there is nothing left to round.
        if (HasExponent(text, n)) return Value;
    }

    // The separator must come after the first character.
    const char* sep = n > 1 ? static_cast<const char*>(std::memchr(text + 1, fs.DecimalSeparator, n - 1)) : nullptr;
    if (!sep) return Value;
    const std::size_t intLen = static_cast<std::size_t>(sep - text);
    if (intLen + 1 >= n) return Value;
    const char e = sep[1];
    if (e < '0' || e > '9') return Value;

    double d = 0;
    const char* first = text[0] == '+' ? text + 1 : text;
    if (std::from_chars(first, sep, d).ptr != sep) return Value;

    const bool negative = text[0] == '-';
    if (negative) return (e < '5' ? d : d - 1) / scale;
    return (e >= '5' ? d + 1 : d) / scale;
}

double RoundToDecimals(double Value, int Digits) {
    // Most values decide without writing the text: the text's 15 significant digits
    // leave f = 15 - (integer digits) decimals, and only where the fraction lies near
    // a rounding boundary of those decimals does the text have to be written.
    static constexpr double kNegPow10[] = {1e0,  1e-1, 1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                           1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
    const double scale = Pow10(Digits);
    const double scaled = Value * scale;
    const double x = std::fabs(scaled);
    if (!(x >= 1.5e-4 && x < 9.9e14)) return RoundToDecimalsOnText(Value, Digits);  // exponent forms, NaN

    double t = 0;
    bool up = false;
    if (x >= 0.1) {
        int f = 15;  // below 1: "0," and 15 digits
        if (x >= 1) {
            int k = 1;
            while (k < 15 && x >= Pow10(k)) ++k;
            f = 15 - k;
        }
        const double half = 0.5 * kNegPow10[f];
        const double margin = 0.25 * half + 1e-15;
        t = std::floor(x);
        const double frac = x - t;  // exact
        if (std::fabs(frac - half) <= margin || std::fabs(frac - (1 - half)) <= margin ||
            std::fabs(frac - (0.5 - half)) <= margin)
            return RoundToDecimalsOnText(Value, Digits);
        if (frac < half || frac > 1 - half) return Value;  // the text has no decimals
        up = frac > 0.5 - half;
    }
    if (scaled < 0) return (up ? -t - 1 : -t) / scale;
    return (up ? t + 1 : t) / scale;
}

}  // namespace vx
