/*
 * Converts a variant value to a Boolean, integer, float, date or text, and compares two such
 * values. The accessors switch on Kind(), which is the index of the stored alternative, so the
 * order of the variant's types and of TValueKind must stay the same. Text is parsed with the
 * settings from FormatSettings(), and text that no parser takes ends in CastError. VarCompareValue
 * picks a common kind for its two operands, converts them through the same accessors and turns a
 * failed conversion into "unequal".
 */
#include "platform/value.h"

#include <cmath>
#include <limits>

#include "platform/textfmt.h"

namespace vx {
namespace {

const char* KindName(TValueKind k) {
    switch (k) {
        case TValueKind::Empty: return "Empty";
        case TValueKind::Null: return "Null";
        case TValueKind::Boolean: return "Boolean";
        case TValueKind::Integer: return "Int64";
        case TValueKind::Float: return "Double";
        case TValueKind::DateTime: return "Date";
        case TValueKind::Text: return "String";
    }
    return "Unknown";
}

// Being noreturn, it can close a case: control never runs on into the next kind after a failed
// conversion.
[[noreturn]] void CastError(TValueKind from, const char* to) {
    throw EVariantTypeCastError(std::string("Could not convert variant of type (") + KindName(from) +
                                ") into type (" + to + ")");
}

// Text as a Boolean the way the class library reads it: "True"/"False" in any case,
// else a number (non-zero is true).
bool TextToBool(const std::string& s, bool& out) {
    const std::string t = Trim(s);
    if (SameText(t, "True")) { out = true; return true; }
    if (SameText(t, "False")) { out = false; return true; }
    std::int64_t i;
    // Whole numbers go first, which also takes the hexadecimal forms. A fraction such as 0.5 fails
    // here, is read as a float below and gives true.
    if (TryStrToInt64(t, i)) { out = i != 0; return true; }
    double d;
    if (TryStrToFloat(t, d, FormatSettings())) { out = d != 0; return true; }
    return false;
}

// A float rounded to an integer as the variants do it: to nearest, halves to even.
bool FloatToInt64(double d, std::int64_t& out) {
    // NaN and the infinities have no integer value, and NaN would also pass both range tests
    // below.
    if (!std::isfinite(d)) return false;
    // 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(d);  // default rounding mode: half to even
    // The bounds are -2^63, which fits, and 2^63, which does not, hence < on one side and >= on
    // the other. The largest int64 has no exact double, and casting a value out of range is
    // undefined.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
    out = static_cast<std::int64_t>(r);
    return true;
}

}  // namespace

bool TValue::AsBoolean() const {
    switch (Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null: return false;
        case TValueKind::Boolean: return std::get<bool>(v_);
        case TValueKind::Integer: return std::get<std::int64_t>(v_) != 0;
        case TValueKind::Float: return std::get<double>(v_) != 0;
        case TValueKind::DateTime: return std::get<DateTag>(v_).d != 0;
        case TValueKind::Text: {
            bool b;
            if (TextToBool(std::get<std::string>(v_), b)) return b;
            CastError(Kind(), "Boolean");
        }
    }
    return false;
}

std::int64_t TValue::AsInteger() const {
    std::int64_t r = 0;
    switch (Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null: return 0;
        case TValueKind::Boolean: return std::get<bool>(v_) ? -1 : 0;  // True is -1 as a number
        case TValueKind::Integer: return std::get<std::int64_t>(v_);
        case TValueKind::Float:
            if (FloatToInt64(std::get<double>(v_), r)) return r;
            CastError(Kind(), "Int64");
        case TValueKind::DateTime:
            if (FloatToInt64(std::get<DateTag>(v_).d, r)) return r;
            CastError(Kind(), "Int64");
        case TValueKind::Text: {
            const std::string t = Trim(std::get<std::string>(v_));
            // The exact parse comes before the float one: 9007199254740993 (2^53 + 1) would lose
            // its last unit on the way through a double.
            if (TryStrToInt64(t, r)) return r;
            double d;
            // Text with a fraction rounds as a Float value does, so 2.5 gives 2. A number outside
            // the int64 range falls through to CastError.
            if (TryStrToFloat(t, d, FormatSettings()) && FloatToInt64(d, r)) return r;
            if (SameText(t, "True")) return -1;
            if (SameText(t, "False")) return 0;
            CastError(Kind(), "Int64");
        }
    }
    return 0;
}

double TValue::AsFloat() const {
    switch (Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null: return 0.0;
        case TValueKind::Boolean: return std::get<bool>(v_) ? -1.0 : 0.0;
        // Integers beyond 2^53 in magnitude may be rounded here; VarCompareValue therefore
        // compares integers without this call.
        case TValueKind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
        case TValueKind::Float: return std::get<double>(v_);
        case TValueKind::DateTime: return std::get<DateTag>(v_).d;
        case TValueKind::Text: {
            const std::string t = Trim(std::get<std::string>(v_));
            double d;
            if (TryStrToFloat(t, d, FormatSettings())) return d;
            std::int64_t i;
            if (TryStrToInt64(t, i)) return static_cast<double>(i);  // "$1F" hex form
            if (SameText(t, "True")) return -1.0;
            if (SameText(t, "False")) return 0.0;
            CastError(Kind(), "Double");
        }
    }
    return 0.0;
}

TDateTime TValue::AsDateTime() const {
    switch (Kind()) {
        case TValueKind::Text: {
            const std::string& s = std::get<std::string>(v_);
            TDateTime d;
            if (TryStrToDateTime(s, d, FormatSettings())) return d;
            double f;
            // Text that is no date but a plain number is taken as the date value itself.
            if (TryStrToFloat(Trim(s), f, FormatSettings())) return f;
            CastError(Kind(), "Date");
        }
        // Empty and Null become 0.0 and a Boolean true becomes -1.0, as in AsFloat.
        default: return AsFloat();
    }
}

std::string TValue::AsString() const {
    switch (Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null: return std::string();
        case TValueKind::Boolean: return BoolToStr(std::get<bool>(v_), true);
        case TValueKind::Integer: return IntToStr(std::get<std::int64_t>(v_));
        // Keeps 15 significant digits, so the text may not read back as the same double: 0.1 + 0.2
        // is written as 0.3.
        case TValueKind::Float: return FloatToStr(std::get<double>(v_), FormatSettings());
        case TValueKind::DateTime: return DateTimeToStr(std::get<DateTag>(v_).d, FormatSettings());
        case TValueKind::Text: return std::get<std::string>(v_);
    }
    return std::string();
}

namespace {

template <typename T>
int Cmp(T a, T b) {
    // Uses only <, so a NaN would come out as equal to everything; the caller sorts NaN out first.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Boolean counts as a number, with true as -1, so true equals the integer -1.
bool IsNumeric(TValueKind k) {
    return k == TValueKind::Integer || k == TValueKind::Float || k == TValueKind::DateTime ||
           k == TValueKind::Boolean;
}

}  // namespace

// A result of 1 means greater or not comparable, so swapping the operands does not always flip the
// sign: Null against 5 and 5 against Null both give 1, as does Empty against Null. Test for 0 to
// learn equality.
int VarCompareValue(const TValue& a, const TValue& b) {
    const TValueKind ka = a.Kind(), kb = b.Kind();
    if (ka == TValueKind::Empty) return kb == TValueKind::Empty ? 0 : 1;
    if (ka == TValueKind::Null) return kb == TValueKind::Null ? 0 : 1;
    if (kb == TValueKind::Empty || kb == TValueKind::Null) return 1;

    try {
        if (ka == TValueKind::Text && kb == TValueKind::Text) {
            // Compares bytes, so case and blanks count; the result of compare may be any integer
            // and is brought to -1, 0 or 1.
            const int c = a.TextPtr()->compare(*b.TextPtr());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        // A Boolean against a text compares as Booleans ("True" equals true).
        if ((ka == TValueKind::Boolean && kb == TValueKind::Text) ||
            (ka == TValueKind::Text && kb == TValueKind::Boolean)) {
            // The text "5" is non-zero and so equals true here, while the integer 5 is compared
            // with -1 further down and differs.
            const bool x = a.AsBoolean(), y = b.AsBoolean();
            return x == y ? 0 : (x ? -1 : 1);  // True is -1, below False
        }
        // Compared as int64, since 2^53 and 2^53 + 1 would be equal as doubles.
        if (ka == TValueKind::Integer && kb == TValueKind::Integer)
            return Cmp(a.AsInteger(), b.AsInteger());
        if (IsNumeric(ka) || IsNumeric(kb)) {
            // Integers against integer text stay exact.
            if ((ka == TValueKind::Integer && kb == TValueKind::Text) ||
                (ka == TValueKind::Text && kb == TValueKind::Integer)) {
                std::int64_t x, y;
                const TValue& text = ka == TValueKind::Text ? a : b;
                // The parsed text goes to the side it came from, which keeps the sign right: 5
                // against "7" sets y to 7, then x to 5, and gives -1. Text such as "7.5" fails
                // here and is compared as a float.
                if (TryStrToInt64(Trim(*text.TextPtr()), ka == TValueKind::Text ? x : y)) {
                    if (ka == TValueKind::Text) y = b.AsInteger(); else x = a.AsInteger();
                    return Cmp(x, y);
                }
            }
            const double x = a.AsFloat(), y = b.AsFloat();
            // NaN is unequal to everything, itself included.
            if (std::isnan(x) || std::isnan(y)) return 1;
            return Cmp(x, y);
        }
    } catch (const EVariantTypeCastError&) {
        // Reached for text such as "abc" against 5, where AsFloat raises the cast error.
        return 1;
    }
    return 1;
}

}  // namespace vx
