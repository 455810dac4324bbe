// Number text: float and integer formatting and parsing, and Format.
// Digits come from std::to_chars (exact, locale-free); separators come from the
// format record, never from the C locale.
#include "platform/textfmt.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/exceptions.h"

namespace vx {

namespace {

// FloatToTextImpl clamps to this before calling Decompose, which is what keeps the digits within
// Decimal::d.
constexpr int kMaxPrecision = 18;
constexpr int kMaxDigits = 18;

// A decimal value: 0.d[0]d[1]...d[n-1] x 10^exp, no trailing zeros; n == 0 is zero.
struct Decimal {
    bool negative = false;
    // 123.45 is held as digits 12345 with exp 3, and 0.00123 as digits 123 with exp -2. A positive
    // exp is therefore the count of integer digits.
    int exp = 0;
    int n = 0;
    char d[24];
};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Gives zero a single form, with exp 0 and no sign. Because rounding ends here, -0.001 shown with
// two decimals prints as "0.00" without a minus.
void StripTrailingZeros(Decimal& dec) {
    while (dec.n > 0 && dec.d[dec.n - 1] == '0') --dec.n;
    if (dec.n == 0) {
        dec.exp = 0;
        dec.negative = false;
    }
}

// Digits and decimal exponent of std::to_chars' scientific text "d.ddde-x".
int ReadScientific(const char* p, const char* end, char* digits, int& exp10) {
    // The point is skipped, so "1.25e-01" yields digits 125 and exponent -1. The text must be
    // finite: "inf" or "nan" has no 'e' to stop at, which is why FloatToTextImpl handles those
    // values first.
    int n = 0;
    while (p < end && *p != 'e') {
        if (*p >= '0' && *p <= '9') digits[n++] = *p;
        ++p;
    }
    int e = 0;
    if (p < end) {
        ++p;  // 'e'
        bool neg = false;
        if (*p == '-' || *p == '+') neg = (*p++ == '-');
        while (p < end) e = e * 10 + (*p++ - '0');
        if (neg) e = -e;
    }
    exp10 = e;
    return n;
}

// Rounds a finite value to `precision` significant digits, half away from zero on the
// exact binary value (so 0.125 at 2 digits is 0.13, as the class library writes it).
void Decompose(double v, int precision, Decimal& dec) {
    dec.negative = std::signbit(v);
    dec.n = 0;
    dec.exp = 0;
    if (v == 0) {
        dec.negative = false;
        return;
    }
    const double a = std::fabs(v);
    // The longest request below is 39 decimals: 40 digits, a point and an exponent of up to five
    // characters, which fits here, while the 40 digits alone fit in digits.
    char tmp[64];
    char digits[48];
    int e = 0;
    bool up = false;
    // The shortest text that reads back as the value is much cheaper to make, and up to
    // 15 digits it decides the rounding: with no more digits than asked it is the answer
    // (a double lies well within half a 15-digit step of it); with more, no half at the
    // cut lies between it and the value (that half would be a shorter or a nearer text
    // reading back as the value), unless it is that half itself.
    auto r = std::to_chars(tmp, tmp + sizeof tmp, a, std::chars_format::scientific);
    int n = ReadScientific(tmp, r.ptr, digits, e);
    // digits[precision] is the first digit to be cut. It is read only when n is greater than
    // precision, so the order of these conditions matters.
    if (precision <= 15 && (n <= precision || n > precision + 1 || digits[precision] != '5')) {
        up = n > precision && digits[precision] >= '5';
    } else {
        // One digit more than asked decides the rounding, unless it is a 5: that digit is
        // itself rounded and may stand for a value below the half, so take enough digits
        // to see which side of the half the value lies.
        r = std::to_chars(tmp, tmp + sizeof tmp, a, std::chars_format::scientific, precision);
        // A scientific precision of p writes p + 1 digits, so digits[precision] exists after this
        // call.
        n = ReadScientific(tmp, r.ptr, digits, e);
        if (n > precision && digits[precision] == '5') {
            // 1.005 at 3 digits shows why: its shortest text ends in a 5, but the stored value is
            // 1.00499999999999989..., so the longer text has a 4 at the cut and the result is
            // 1.00. For 0.125 at 2 digits the 5 stays and rounds up to 0.13.
            r = std::to_chars(tmp, tmp + sizeof tmp, a, std::chars_format::scientific, 39);
            n = ReadScientific(tmp, r.ptr, digits, e);
        }
        up = n > precision && digits[precision] >= '5';
    }
    // The cut must follow the rounding decision, which still reads the digit just past it.
    if (n > precision) n = precision;
    if (up) {
        // The carry runs left through the nines. 9.99 at 2 digits becomes 99 with a carry and no
        // digit left to take it, so it turns into the single digit 1 with the exponent raised,
        // which is 10.
        int i = n - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {  // all nines: 1 x 10^(e+1)
            digits[0] = '1';
            n = 1;
            ++e;
        }
    }
    std::memcpy(dec.d, digits, static_cast<std::size_t>(n));
    dec.n = n;
    // std::to_chars puts the point after the first digit and Decimal puts it before, hence one
    // more.
    dec.exp = e + 1;
    StripTrailingZeros(dec);
}

// Rounds half away from zero so that at most `decimals` digits follow the point.
void RoundToDecimals(Decimal& dec, int decimals) {
    if (dec.n == 0) return;
    // The number of stored digits that survive, counted from the first. For 1.005 with two
    // decimals it is 1 + 2 = 3, so d[3], a 5, decides and the result is 1.01. This rounds the
    // decimal digits left by Decompose, not the binary value again.
    const int keep = dec.exp + decimals;
    if (keep >= dec.n) return;
    // The first digit lies at least two places beyond the last one shown, so the value is under a
    // tenth of that place and cannot round up.
    if (keep < 0) {
        dec.n = 0;
        StripTrailingZeros(dec);
        return;
    }
    const bool up = dec.d[keep] >= '5';
    dec.n = keep;
    // With keep at 0 there is no digit to raise, so i starts at -1 and the all-nines branch
    // supplies the 1: 0.006 with two decimals goes from exp -2 to digit 1 with exp -1, which is
    // 0.01.
    if (up) {
        int i = keep - 1;
        while (i >= 0 && dec.d[i] == '9') dec.d[i--] = '0';
        if (i >= 0) {
            ++dec.d[i];
        } else {
            // All nines: becomes 1 x 10^(exp+1).
            dec.d[0] = '1';
            dec.n = 1;
            ++dec.exp;
            return;
        }
    }
    StripTrailingZeros(dec);
}

char* PutExponent(char* p, int e, bool alwaysSign, int minDigits) {
    *p++ = 'E';
    if (e < 0) {
        *p++ = '-';
        e = -e;
    } else if (alwaysSign) {
        *p++ = '+';
    }
    char tmp[8];
    int k = 0;
    // Digits come out lowest first and are written back in reverse. The do loop makes exponent 0
    // give one digit. Exponent 5 with a forced sign and three digits gives "E+005".
    do {
        tmp[k++] = static_cast<char>('0' + e % 10);
        e /= 10;
    } while (e > 0);
    for (int i = k; i < minDigits; ++i) *p++ = '0';
    while (k > 0) *p++ = tmp[--k];
    return p;
}

// Mantissa with `precision` digits (zero-padded when padTo) and an exponent.
char* PutExponentForm(char* p, const Decimal& dec, int padTo, bool alwaysSign, int expDigits,
                      char decSep) {
    if (dec.negative) *p++ = '-';
    // padTo is a minimum and cuts nothing off. With 0 only the stored digits appear, so 1 x 10^20
    // becomes "1E20".
    const int total = dec.n > padTo ? dec.n : padTo;
    *p++ = dec.n > 0 ? dec.d[0] : '0';
    if (total > 1) {
        *p++ = decSep;
        for (int i = 1; i < total; ++i) *p++ = i < dec.n ? dec.d[i] : '0';
    }
    // The mantissa shows one digit before the point, so its exponent is one less than exp. Zero
    // has no leading digit to scale and takes exponent 0.
    return PutExponent(p, dec.n > 0 ? dec.exp - 1 : 0, alwaysSign, expDigits);
}

// Plain digits of a fixed-point number (no sign), `decimals` digits after the point.
char* PutFixedDigits(char* p, const Decimal& dec, int decimals, char thousandSep, char decSep) {
    // dec must already be rounded to the wanted decimals, because digits past them are left out
    // without rounding. Integer places beyond the stored digits are filled with zeros: digits 12
    // with exp 4 give 1200.
    const int intDigits = dec.exp > 0 ? dec.exp : 0;
    if (intDigits == 0) {
        *p++ = '0';
    } else {
        for (int i = 0; i < intDigits; ++i) {
            // Separators are placed by the number of digits still to come. With seven integer
            // digits they go before i = 1 and i = 4, giving 1,234,567. The i > 0 test keeps one
            // from leading the number.
            if (thousandSep != '\0' && i > 0 && (intDigits - i) % 3 == 0) *p++ = thousandSep;
            *p++ = i < dec.n ? dec.d[i] : '0';
        }
    }
    if (decimals > 0) {
        *p++ = decSep;
        for (int k = 0; k < decimals; ++k) {
            // A negative index means a zero between the point and the first digit. For 0.05 (digit
            // 5, exp -1) k = 0 gives -1 and prints '0', then k = 1 gives index 0 and prints '5'.
            const int i = dec.exp + k;  // index of the digit k places after the point
            *p++ = (i >= 0 && i < dec.n) ? dec.d[i] : '0';
        }
    }
    return p;
}

char* PutText(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// Currency placement, numbered as the class library numbers CurrencyFormat/NegCurrFormat.
char* PutCurrency(char* p, const char* num, std::size_t len, bool negative,
                  const TFormatSettings& fs) {
    const std::string_view n(num, len);
    const std::string_view c(fs.CurrencyString);
    // num carries no sign. The negative patterns below place the minus or the parentheses
    // themselves, so a caller that also wrote a sign would double it.
    if (!negative) {
        switch (fs.CurrencyFormat) {
            case 1: p = PutText(p, n); return PutText(p, c);
            case 2: p = PutText(p, c); *p++ = ' '; return PutText(p, n);
            case 3: p = PutText(p, n); *p++ = ' '; return PutText(p, c);
            // Takes format 0 and any number not listed, so an odd setting still prints the amount.
            default: p = PutText(p, c); return PutText(p, n);
        }
    }
    switch (fs.NegCurrFormat) {
        case 0: *p++ = '('; p = PutText(p, c); p = PutText(p, n); *p++ = ')'; return p;
        case 2: p = PutText(p, c); *p++ = '-'; return PutText(p, n);
        case 3: p = PutText(p, c); p = PutText(p, n); *p++ = '-'; return p;
        case 4: *p++ = '('; p = PutText(p, n); p = PutText(p, c); *p++ = ')'; return p;
        case 5: *p++ = '-'; p = PutText(p, n); return PutText(p, c);
        case 6: p = PutText(p, n); *p++ = '-'; return PutText(p, c);
        case 7: p = PutText(p, n); p = PutText(p, c); *p++ = '-'; return p;
        case 8: *p++ = '-'; p = PutText(p, n); *p++ = ' '; return PutText(p, c);
        case 9: *p++ = '-'; p = PutText(p, c); *p++ = ' '; return PutText(p, n);
        case 10: p = PutText(p, n); *p++ = ' '; p = PutText(p, c); *p++ = '-'; return p;
        case 11: p = PutText(p, c); *p++ = ' '; p = PutText(p, n); *p++ = '-'; return p;
        case 12: p = PutText(p, c); *p++ = ' '; *p++ = '-'; return PutText(p, n);
        case 13: p = PutText(p, n); *p++ = '-'; *p++ = ' '; return PutText(p, c);
        case 14: *p++ = '('; p = PutText(p, c); *p++ = ' '; p = PutText(p, n); *p++ = ')'; return p;
        case 15: *p++ = '('; p = PutText(p, n); *p++ = ' '; p = PutText(p, c); *p++ = ')'; return p;
        // Pattern 1, a minus before the currency text, also serves for numbers outside the list.
        default: *p++ = '-'; p = PutText(p, c); return PutText(p, n);
    }
}

// Writes the text without a terminating zero and returns its length. The buffer size is not
// checked: apart from ffCurrency, whose currency text is copied in full, kFloatBuf is enough. NaN
// and infinities leave early because Decompose works on finite values only.
std::size_t FloatToTextImpl(char* buf, double value, TFloatFormat format, int precision, int digits,
                            const TFormatSettings& fs) {
    char* p = buf;
    if (std::isnan(value)) return static_cast<std::size_t>(PutText(p, "NAN") - buf);
    if (std::isinf(value)) return static_cast<std::size_t>(PutText(p, value < 0 ? "-INF" : "INF") - buf);
    precision = Clamp(precision, 1, kMaxPrecision);
    const char decSep = fs.DecimalSeparator;
    Decimal dec;
    Decompose(value, precision, dec);

    switch (format) {
        case TFloatFormat::ffGeneral: {
            // In this format digits is the least number of exponent digits, not a count of
            // decimals.
            digits = Clamp(digits, 0, 4);
            if (dec.n == 0) {
                *p++ = '0';
                break;
            }
            // Plain notation covers 0.0001 (exp -3) up to as many integer digits as the precision.
            // 0.00001 has exp -4 and prints as "1E-5".
            if (dec.exp > precision || dec.exp < -3) {
                p = PutExponentForm(p, dec, 0, false, digits, decSep);
                break;
            }
            if (dec.negative) *p++ = '-';
            // Just enough decimals to show all stored digits: 123.45 has 5 digits and exp 3, so 2;
            // 1200 has 2 digits and exp 4, so none.
            const int decimals = dec.n > dec.exp ? dec.n - dec.exp : 0;
            p = PutFixedDigits(p, dec, decimals, '\0', decSep);
            break;
        }
        case TFloatFormat::ffExponent:
            p = PutExponentForm(p, dec, precision, true, Clamp(digits, 0, 4), decSep);
            break;
        case TFloatFormat::ffFixed:
        case TFloatFormat::ffNumber:
        case TFloatFormat::ffCurrency: {
            digits = Clamp(digits, 0, kMaxDigits);
            // With 15 digits of precision, 1 x 10^20 has exp 21 and prints as
            // "1.00000000000000E+20". This also bounds the integer digits that PutFixedDigits can
            // write into the fixed-size buffers.
            if (dec.exp > precision) {
                // More integer digits than the precision holds: exponent form.
                p = PutExponentForm(p, dec, precision, true, 0, decSep);
                break;
            }
            // This must run before the sign is read below, since rounding to zero clears it. It
            // may also add one integer digit, as when 99.9 with no decimals becomes 100.
            RoundToDecimals(dec, digits);
            const char thousandSep = format == TFloatFormat::ffFixed ? '\0' : fs.ThousandSeparator;
            if (format != TFloatFormat::ffCurrency) {
                if (dec.negative) *p++ = '-';
                p = PutFixedDigits(p, dec, digits, thousandSep, decSep);
            } else {
                // At most 19 integer digits after a carry, 6 separators, a point and 18 decimals,
                // 44 characters in all.
                char num[80];
                const char* e = PutFixedDigits(num, dec, digits, thousandSep, decSep);
                p = PutCurrency(p, num, static_cast<std::size_t>(e - num), dec.negative, fs);
            }
            break;
        }
    }
    return static_cast<std::size_t>(p - buf);
}

// Room for any result; ffCurrency also needs the currency text.
constexpr std::size_t kFloatBuf = 160;

std::string FloatToStrImpl(double value, TFloatFormat format, int precision, int digits,
                           const TFormatSettings& fs) {
    // The stack buffer below allows 64 bytes of currency text beyond kFloatBuf. Longer text gets a
    // heap string sized for it, which is then cut to the length actually written.
    if (format == TFloatFormat::ffCurrency && fs.CurrencyString.size() > 64) {
        std::string big(kFloatBuf + fs.CurrencyString.size(), '\0');
        big.resize(FloatToTextImpl(big.data(), value, format, precision, digits, fs));
        return big;
    }
    char buf[kFloatBuf + 64];
    const std::size_t n = FloatToTextImpl(buf, value, format, precision, digits, fs);
    return std::string(buf, n);
}

}  // namespace

// Adds no terminating zero and cannot check the room in buf, so the caller must provide it and use
// the returned length.
std::size_t FloatToText(char* buf, double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs) {
    return FloatToTextImpl(buf, value, format, precision, digits, fs);
}

std::string FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }
std::string FloatToStr(double value, const TFormatSettings& fs) {
    // Fifteen digits hide the binary tail: 0.1 + 0.2 is stored as 0.30000000000000004 and prints
    // as "0.3".
    return FloatToStrImpl(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrImpl(value, format, precision, digits, FormatSettings());
}
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs) {
    return FloatToStrImpl(value, format, precision, digits, fs);
}

std::string FormatFixed(double value, int decimals, const TFormatSettings& fs) {
    // Two roundings take place, first to 15 significant digits and then to the decimals. 1.005
    // with two decimals therefore gives "1.01", although the stored value lies slightly below
    // 1.005.
    return FloatToStrImpl(value, TFloatFormat::ffFixed, 15, decimals, fs);
}
std::string FormatFixed(double value, int decimals) {
    return FormatFixed(value, decimals, FormatSettings());
}
std::string FormatGrouped(double value, int decimals, const TFormatSettings& fs) {
    return FloatToStrImpl(value, TFloatFormat::ffNumber, 15, decimals, fs);
}
std::string FormatGrouped(double value, int decimals) {
    return FormatGrouped(value, decimals, FormatSettings());
}

// ---------------------------------------------------------------------------
// Integers

namespace {

char* PutUnsigned(char* p, std::uint64_t v) {
    // p must have 24 characters of room; the largest 64-bit value takes 20.
    return std::to_chars(p, p + 24, v).ptr;
}

char* PutHex(char* p, std::uint64_t v, int minDigits) {
    static const char kHex[] = "0123456789ABCDEF";
    char tmp[16];
    int k = 0;
    // Sixteen nibbles fill tmp exactly for a 64-bit value, and the do loop makes zero print as
    // "0". minDigits only adds leading zeros, so p needs room for the larger of the two counts.
    do {
        tmp[k++] = kHex[v & 15];
        v >>= 4;
    } while (v != 0);
    for (int i = k; i < minDigits; ++i) *p++ = '0';
    while (k > 0) *p++ = tmp[--k];
    return p;
}

// Digits of an optionally signed decimal or hexadecimal integer. Leading blanks are
// allowed, trailing ones are not. Hex accepts the full unsigned width (wrapping, as
// "$FFFFFFFF" is -1 for a 32-bit integer).
bool ParseInteger(std::string_view t, std::int64_t lo, std::int64_t hi, std::uint64_t hexMax,
                  std::int64_t& out) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool neg = false;
    // The sign comes before the hex prefix: "-$10" is -16, while "$-10" fails on the minus.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    bool hex = false;
    if (i < t.size() && t[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Rejects empty or blank text, and a sign or prefix with no digits after it.
    if (i >= t.size()) return false;
    std::uint64_t v = 0;
    if (hex) {
        for (; i < t.size(); ++i) {
            const char c = t[i];
            int dgt;
            if (c >= '0' && c <= '9') dgt = c - '0';
            else if (c >= 'a' && c <= 'f') dgt = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') dgt = c - 'A' + 10;
            else return false;
            // Tested before the shift, while the top nibble can still be seen. For 32 bits v may
            // be at most 0x0FFFFFFF here, so a ninth significant digit fails but leading zeros do
            // not.
            if (v > (hexMax >> 4)) return false;
            v = (v << 4) | static_cast<std::uint64_t>(dgt);
        }
        std::int64_t s;
        if (hexMax == 0xFFFFFFFFull) s = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        else s = static_cast<std::int64_t>(v);
        // Negating in unsigned arithmetic wraps, where negating the lowest signed value would
        // overflow.
        out = neg ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(s)) : s;
        // "-$80000000" negates to 2147483648, which does not fit 32 bits; narrowing again brings
        // it back to -2147483648, so TryStrToInt's cast loses nothing.
        if (hexMax == 0xFFFFFFFFull) out = static_cast<std::int32_t>(static_cast<std::uint32_t>(out));
        return true;
    }
    // The largest magnitude allowed on this side of zero. Adding 1 before negating avoids overflow
    // when lo is the lowest 64-bit value. For a 32-bit int it is 2147483648 for negative text and
    // 2147483647 otherwise.
    const std::uint64_t limit =
        neg ? static_cast<std::uint64_t>(-(lo + 1)) + 1 : static_cast<std::uint64_t>(hi);
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c < '0' || c > '9') return false;
        const std::uint64_t dgt = static_cast<std::uint64_t>(c - '0');
        // Checks that v * 10 + dgt stays within limit without computing it. With limit 2147483647
        // and v 214748364, a 7 gives a bound of 214748364 and passes, and an 8 gives 214748363 and
        // fails.
        if (v > (limit - dgt) / 10) return false;
        v = v * 10 + dgt;
    }
    out = neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

[[noreturn]] void ThrowNotInteger(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

// value is left as it was when parsing fails.
bool TryStrToInt(std::string_view text, int& value) {
    std::int64_t v;
    if (!ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                      0xFFFFFFFFull, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) {
    // value can be passed straight through, because ParseInteger writes its result only on the
    // paths that return true.
    return ParseInteger(text, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max(), ~0ull, value);
}

int StrToInt(std::string_view text) {
    int v;
    if (!TryStrToInt(text, v)) ThrowNotInteger(text);
    return v;
}

int StrToIntDef(std::string_view text, int def) {
    int v;
    // The default stands in for any failure: empty text, stray characters and numbers out of range
    // alike.
    return TryStrToInt(text, v) ? v : def;
}

std::int64_t StrToInt64Def(std::string_view text, std::int64_t def) {
    std::int64_t v;
    return TryStrToInt64(text, v) ? v : def;
}

std::string IntToStr(std::int64_t value) {
    char buf[24];
    return std::string(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
}

std::string IntToHex(std::uint64_t value, int digits) {
    char buf[40];
    // digits is a minimum, so a longer value is not shortened. The clamp to 32 keeps the padding
    // inside buf. A negative argument converts to 64 bits first, so -1 gives sixteen F digits.
    return std::string(buf, static_cast<std::size_t>(PutHex(buf, value, Clamp(digits, 0, 32)) - buf));
}

std::string BoolToStr(bool value, bool useBoolStrs) {
    if (useBoolStrs) return value ? "True" : "False";
    return value ? "-1" : "0";
}

// ---------------------------------------------------------------------------
// Float parsing

namespace {

// Normalises "  -1,5E3 " into "-1.5E3" in out (size cap), validating the syntax.
// Returns the length, 0 for invalid text. Also reports the decimal exponent estimate
// used to tell underflow from overflow.
std::size_t NormaliseFloat(std::string_view t, char decSep, char* out, std::size_t cap,
                           long& magnitude) {
    std::size_t b = 0, e = t.size();
    while (b < e && (t[b] == ' ' || t[b] == '\t')) ++b;
    while (e > b && (t[e - 1] == ' ' || t[e - 1] == '\t')) --e;
    std::size_t i = b, o = 0;
    // Characters past cap are counted but not stored. The returned length is then the room needed,
    // which ParseFloat uses to size a second pass.
    auto put = [&](char c) {
        if (o < cap) out[o] = c;
        ++o;
    };
    if (i < e && (t[i] == '+' || t[i] == '-')) {
        // A leading plus is dropped because std::from_chars does not accept one; a plus in the
        // exponent is allowed and is copied.
        if (t[i] == '-') put('-');
        ++i;
    }
    int mantDigits = 0;
    long intDigits = 0;  // significant integer digits
    long leadFrac = 0;   // zeros right after the point before the first significant digit
    bool seenSig = false;
    while (i < e && t[i] >= '0' && t[i] <= '9') {
        if (t[i] != '0') seenSig = true;
        if (seenSig) ++intDigits;
        put(t[i++]);
        ++mantDigits;
    }
    if (i < e && t[i] == decSep) {
        put('.');
        ++i;
        while (i < e && t[i] >= '0' && t[i] <= '9') {
            if (t[i] != '0') seenSig = true;
            else if (!seenSig) ++leadFrac;
            put(t[i++]);
            ++mantDigits;
        }
    }
    // One digit on either side of the separator is enough, so "5." and ".5" pass when the point is
    // the separator, but a lone sign or separator does not.
    if (mantDigits == 0) return 0;
    long expVal = 0;
    if (i < e && (t[i] == 'e' || t[i] == 'E')) {
        put('e');
        ++i;
        bool eneg = false;
        if (i < e && (t[i] == '+' || t[i] == '-')) {
            eneg = t[i] == '-';
            put(t[i++]);
        }
        int expDigits = 0;
        while (i < e && t[i] >= '0' && t[i] <= '9') {
            // Stops growing once it reaches 100000, so a long exponent cannot overflow the long.
            // The digits are still copied for std::from_chars.
            if (expVal < 100000) expVal = expVal * 10 + (t[i] - '0');
            put(t[i++]);
            ++expDigits;
        }
        if (expDigits == 0) return 0;
        if (eneg) expVal = -expVal;
    }
    // Any leftover character makes the text invalid, and that includes thousand separators.
    if (i != e) return 0;
    // Follows the scale of Decimal::exp: "0.001E5" has two zeros after the point and exponent 5,
    // giving 3, and its value 100 has three integer digits.
    magnitude = (intDigits > 0 ? intDigits : -leadFrac) + expVal;
    return o;
}

bool ParseFloat(std::string_view text, char decSep, double& value) {
    char stack[128];
    std::string heap;
    long magnitude = 0;
    std::size_t n = NormaliseFloat(text, decSep, stack, sizeof stack, magnitude);
    if (n == 0) return false;
    const char* p = stack;
    // The first pass stored only the start of the text, so it is run again into a string of the
    // exact length.
    if (n > sizeof stack) {
        heap.resize(n);
        NormaliseFloat(text, decSep, heap.data(), n, magnitude);
        p = heap.data();
    }
    double v = 0;
    auto r = std::from_chars(p, p + n, v, std::chars_format::general);
    // This error covers both directions and leaves v unset, so magnitude decides. "1E400" gives
    // 401 and is refused; "1E-400" gives -399 and becomes zero, keeping a minus sign if there was
    // one.
    if (r.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) return false;  // overflow
        v = (p[0] == '-') ? -0.0 : 0.0;   // underflow gives zero
    } else if (r.ec != std::errc() || r.ptr != p + n) {
        return false;
    }
    value = v;
    return true;
}

[[noreturn]] void ThrowNotFloat(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& fs) {
    return ParseFloat(text, fs.DecimalSeparator, value);
}
bool TryStrToFloat(std::string_view text, double& value) {
    return TryStrToFloat(text, value, FormatSettings());
}
double StrToFloat(std::string_view text, const TFormatSettings& fs) {
    double v;
    if (!TryStrToFloat(text, v, fs)) ThrowNotFloat(text);
    return v;
}
double StrToFloat(std::string_view text) { return StrToFloat(text, FormatSettings()); }
double StrToFloatDef(std::string_view text, double def, const TFormatSettings& fs) {
    double v;
    return TryStrToFloat(text, v, fs) ? v : def;
}
double StrToFloatDef(std::string_view text, double def) {
    return StrToFloatDef(text, def, FormatSettings());
}

// ---------------------------------------------------------------------------
// Format

namespace {

[[noreturn]] void ThrowFormat(std::string_view fmt) {
    throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

[[noreturn]] void ThrowArgumentMissing(std::string_view fmt) {
    throw EConvertError("No argument for format '" + std::string(fmt) + "'");
}

// Negative 32-bit values print as 32-bit two's complement in %x/%u, like an Integer
// argument would; wider values use 64 bits.
std::uint64_t UnsignedView(std::int64_t v) {
    // -1 becomes 4294967295, or FFFFFFFF in hex, while -2147483649 lies below the 32-bit range and
    // prints as FFFFFFFF7FFFFFFF.
    if (v < 0 && v >= std::numeric_limits<std::int32_t>::min())
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    return static_cast<std::uint64_t>(v);
}

void AppendPadded(std::string& out, const char* s, std::size_t len, int width, bool left) {
    // width counts bytes and is a minimum, so longer text goes out whole. The -1 that stands for
    // an absent width means no padding.
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    if (len >= w) {
        out.append(s, len);
    } else if (left) {
        out.append(s, len);
        out.append(w - len, ' ');
    } else {
        out.append(w - len, ' ');
        out.append(s, len);
    }
}

}  // namespace

// Copies literal text up to each '%', then reads one specifier and formats one argument for it.
// argIndex and i are shared with the two lambdas, so the order of the calls to them decides which
// argument is used. A malformed specifier, a wrong argument kind or a missing argument throws, and
// the partial output is lost.
std::string FormatArray(std::string_view fmt, const TVarRec* args, std::size_t count,
                        const TFormatSettings& fs) {
    std::string out;
    std::size_t argIndex = 0;
    std::size_t i = 0;
    const std::size_t n = fmt.size();
    auto nextArg = [&]() -> const TVarRec& {
        if (argIndex >= count) ThrowArgumentMissing(fmt);
        return args[argIndex++];
    };
    // A number, or "*" taking an integer argument; -1 when absent.
    auto readNumber = [&]() -> int {
        if (i < n && fmt[i] == '*') {
            ++i;
            const TVarRec& a = nextArg();
            if (a.kind() != TVarRec::Kind::Integer) ThrowFormat(fmt);
            const std::int64_t v = a.AsInteger();
            // A negative "*" value counts as absent, so it does not align left. The upper cap
            // keeps an argument from asking for huge padding.
            return v < 0 ? -1 : (v > 100000 ? 100000 : static_cast<int>(v));
        }
        if (i >= n || fmt[i] < '0' || fmt[i] > '9') return -1;
        int v = 0;
        while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
            // Further digits are consumed once v reaches 100000, but no longer added, so the int
            // cannot overflow.
            if (v < 100000) v = v * 10 + (fmt[i] - '0');
            ++i;
        }
        return v;
    };

    while (i < n) {
        const std::size_t pct = fmt.find('%', i);
        if (pct == std::string_view::npos) {
            out.append(fmt.data() + i, n - i);
            break;
        }
        out.append(fmt.data() + i, pct - i);
        i = pct + 1;
        if (i >= n) ThrowFormat(fmt);
        if (fmt[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // [index ":"] ["-"] [width] ["." prec] type
        int width = readNumber();
        // The number just read is an index if a colon follows, otherwise a width. In "%1:8d" the 1
        // selects the second argument and 8 is read later as the width. Later specifiers continue
        // from there, so a following "%d" takes the third.
        if (i < n && fmt[i] == ':') {
            if (width < 0) width = 0;
            argIndex = static_cast<std::size_t>(width);
            ++i;
            width = -1;
        }
        bool left = false;
        if (i < n && fmt[i] == '-') {
            left = true;
            ++i;
        }
        // Only read if no width was found yet: in "%-8d" the first attempt stops at the minus, and
        // the 8 is picked up here.
        if (width < 0) width = readNumber();
        int prec = -1;
        if (i < n && fmt[i] == '.') {
            ++i;
            prec = readNumber();
            // A bare point, or a negative "*" after it, means precision 0, which differs from no
            // precision at all (-1).
            if (prec < 0) prec = 0;
        }
        if (i >= n) ThrowFormat(fmt);
        const char type = static_cast<char>(fmt[i] | 0x20);  // case-insensitive letters
        ++i;
        // Large enough for any float with up to 64 bytes of currency text; longer text takes its
        // own path under 'm'.
        char buf[kFloatBuf + 64];
        switch (type) {
            case 's': {
                const TVarRec& a = nextArg();
                if (a.kind() != TVarRec::Kind::Text) ThrowFormat(fmt);
                // Precision and width count characters, not UTF-8 bytes, so a cut
                // never splits a letter and accented names pad to the same column.
                std::string_view s = a.AsText();
                std::size_t chars = 0, end = 0;
                for (; end < s.size(); ++end) {
                    if ((static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) continue;
                    // The stop comes at the lead byte of the first character too many, so the
                    // continuation bytes before it are kept. "%.2s" of "née" stops at byte 3 and
                    // keeps "né".
                    if (prec >= 0 && chars == static_cast<std::size_t>(prec)) break;
                    ++chars;
                }
                s = s.substr(0, end);
                // AppendPadded counts bytes, so the width grows by the continuation bytes. "né" is
                // 3 bytes for 2 characters, and width 4 becomes 5, which leaves the 2 blanks
                // expected.
                const int extra = static_cast<int>(s.size() - chars);
                AppendPadded(out, s.data(), s.size(), width > 0 ? width + extra : width, left);
                break;
            }
            case 'd':
            case 'u':
            case 'x': {
                const TVarRec& a = nextArg();
                if (a.kind() != TVarRec::Kind::Integer) ThrowFormat(fmt);
                const std::int64_t v = a.AsInteger();
                char* p = buf;
                std::uint64_t mag;
                if (type == 'd') {
                    if (v < 0) *p++ = '-';
                    // Subtracting from zero in unsigned arithmetic also gives the right magnitude
                    // for the lowest 64-bit value, which has no positive counterpart.
                    mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
                } else {
                    mag = UnsignedView(v);
                }
                char digits[24];
                const std::size_t dn = type == 'x'
                                           ? static_cast<std::size_t>(PutHex(digits, mag, 0) - digits)
                                           : static_cast<std::size_t>(PutUnsigned(digits, mag) - digits);
                // Precision is the least number of digits, not counting the sign: "%.3d" of -5
                // gives "-005". The cap of 32 keeps the zeros inside buf.
                const int want = prec > 32 ? 32 : prec;
                for (int k = static_cast<int>(dn); k < want; ++k) *p++ = '0';
                std::memcpy(p, digits, dn);
                p += dn;
                AppendPadded(out, buf, static_cast<std::size_t>(p - buf), width, left);
                break;
            }
            case 'e':
            case 'f':
            case 'g':
            case 'n':
            case 'm': {
                const TVarRec& a = nextArg();
                // The kind must match exactly; an argument of kind Integer throws here instead of
                // being converted.
                if (a.kind() != TVarRec::Kind::Float) ThrowFormat(fmt);
                const double v = a.AsFloat();
                std::size_t len;
                if (type == 'e') {
                    // Precision here means significant digits, not decimals, and the exponent has
                    // at least three: 1234.5 gives "1.23450000000000E+003".
                    len = FloatToTextImpl(buf, v, TFloatFormat::ffExponent, prec < 0 ? 15 : prec, 3, fs);
                } else if (type == 'g') {
                    len = FloatToTextImpl(buf, v, TFloatFormat::ffGeneral, prec < 0 ? 15 : prec, 0, fs);
                } else if (type == 'm') {
                    const int digits = prec < 0 ? fs.CurrencyDecimals : prec;
                    // Longer currency text might not fit buf, so the result is built as a string
                    // and padded here; the break skips the shared padding below.
                    if (fs.CurrencyString.size() > 64) {
                        const std::string s = FloatToStrImpl(v, TFloatFormat::ffCurrency, 15, digits, fs);
                        AppendPadded(out, s.data(), s.size(), width, left);
                        break;
                    }
                    len = FloatToTextImpl(buf, v, TFloatFormat::ffCurrency, 15, digits, fs);
                } else {
                    // Here precision means decimals, 2 if absent, while significant digits stay at
                    // 15.
                    len = FloatToTextImpl(buf, v, type == 'f' ? TFloatFormat::ffFixed : TFloatFormat::ffNumber,
                                          15, prec < 0 ? 2 : prec, fs);
                }
                AppendPadded(out, buf, len, width, left);
                break;
            }
            default:
                ThrowFormat(fmt);
        }
    }
    return out;
}

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args,
                   const TFormatSettings& fs) {
    // The list's array belongs to the caller's expression and outlives this call, and FormatArray
    // returns its own string, so no pointer into it is kept.
    return FormatArray(fmt, args.begin(), args.size(), fs);
}

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
    return FormatArray(fmt, args.begin(), args.size(), FormatSettings());
}

}  // namespace vx
