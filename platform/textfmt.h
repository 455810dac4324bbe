#pragma once
// Number text as the class library writes and reads it, independent of the C locale.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/formatsettings.h"

namespace vx {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General float text: 15 significant digits, shortest form, fixed notation when the
// value has at most 15 integer digits and is not below 1E-4 in magnitude ("0.0001"),
// else exponent form ("1E15", "1E-5", "4E-5", "-1.5E-7"). "NAN", "INF", "-INF" for
// the specials; negative zero is "0".
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& fs);

// FloatToStrF(value, format, precision, digits, fs), as the class library defines it.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs);

// Writes the same texts into a caller's buffer without allocating; returns the length.
// buf must hold at least 64 characters for ffGeneral/ffExponent, and
// 350 + digits for ffFixed/ffNumber (ffCurrency: plus the CurrencyString).
// ffFixed/ffNumber/ffCurrency round to `precision` significant digits first, then half
// away from zero at `digits` decimals (1.005 -> "1.01"); a value with more integer
// digits than `precision` comes out in exponent form.
std::size_t FloatToText(char* buf, double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs);

// Fixed decimals ("1234,50") and thousands-grouped ("1 234,50") forms.
std::string FormatFixed(double value, int decimals, const TFormatSettings& fs);
std::string FormatFixed(double value, int decimals);
std::string FormatGrouped(double value, int decimals, const TFormatSettings& fs);
std::string FormatGrouped(double value, int decimals);

// One argument of Format: an integer, a float, a text or a pointer-free char.
class TVarRec {
public:
    enum class Kind { Integer, Float, Text };
    TVarRec(int v) : kind_(Kind::Integer), i_(v) {}
    TVarRec(unsigned v) : kind_(Kind::Integer), i_(v) {}
    TVarRec(long v) : kind_(Kind::Integer), i_(v) {}
    TVarRec(long long v) : kind_(Kind::Integer), i_(v) {}
    TVarRec(unsigned long v) : kind_(Kind::Integer), i_(static_cast<std::int64_t>(v)) {}
    TVarRec(double v) : kind_(Kind::Float), d_(v) {}
    TVarRec(const char* v) : kind_(Kind::Text), s_(v ? v : "") {}
    TVarRec(std::string_view v) : kind_(Kind::Text), s_(v) {}
    TVarRec(const std::string& v) : kind_(Kind::Text), s_(v) {}
    Kind kind() const { return kind_; }
    std::int64_t AsInteger() const { return i_; }
    double AsFloat() const { return d_; }
    std::string_view AsText() const { return s_; }

private:
    Kind kind_;
    std::int64_t i_ = 0;
    double d_ = 0;
    std::string_view s_;  // refers to the caller's text for the duration of the call
};

// Format(fmt, args): "%s %d %.Nd %u %f %.Nf %e %g %n %.Nn %m %.Nm %x %.Nx %%", with
// optional "-" (left justify), width and "*" as the class library allows; for %s the
// precision and width count characters (UTF-8 letters), not bytes.
// A mismatched argument or a bad specifier raises EConvertError "Format '...' invalid or
// incompatible with argument", a missing one "No argument for format '...'".
std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args);
std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args,
                   const TFormatSettings& fs);
// The same over a counted array of arguments (for callers that build the list at run time).
std::string FormatArray(std::string_view fmt, const TVarRec* args, std::size_t count,
                        const TFormatSettings& fs);

// Strict parsing: optional blanks around the number, optional sign, digits with the
// format's decimal separator, optional exponent. No thousands separators.
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& fs);
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text, const TFormatSettings& fs);  // EConvertError
double StrToFloat(std::string_view text);
double StrToFloatDef(std::string_view text, double def, const TFormatSettings& fs);
double StrToFloatDef(std::string_view text, double def);

// Integers: decimal, or hexadecimal with "$" or "0x"; optional sign; no blanks inside.
bool TryStrToInt(std::string_view text, int& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);
int StrToInt(std::string_view text);  // EConvertError "'x' is not a valid integer value"
int StrToIntDef(std::string_view text, int def);
std::int64_t StrToInt64Def(std::string_view text, std::int64_t def);
std::string IntToStr(std::int64_t value);
std::string IntToHex(std::uint64_t value, int digits);

// Booleans as the class library writes them: BoolToStr(b) gives "-1"/"0",
// BoolToStr(b, true) gives "True"/"False".
std::string BoolToStr(bool value, bool useBoolStrs = false);

// A person's text (names, free answers) by characters: a character is a whole UTF-8
// sequence (a lead byte and its continuation bytes), so no cut or initial ever splits
// one and "É" counts as one letter.
std::size_t CharLength(std::string_view text);
// The first count characters, whole.
std::string LeftChars(std::string_view text, std::size_t count);
// The first character, whole (an initial); empty for empty text.
inline std::string FirstChar(std::string_view text) { return LeftChars(text, 1); }

// ASCII text helpers.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
// Replaces every occurrence of from; ignoreCase folds ASCII.
std::string StringReplace(std::string_view text, std::string_view from, std::string_view to,
                          bool ignoreCase);
// Case-insensitive (ASCII) hash and equality, for maps keyed by names.
struct CaseInsensitiveHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept;
};
struct CaseInsensitiveEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};
struct CaseInsensitiveLess {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return CompareText(a, b) < 0;
    }
};

}  // namespace vx
