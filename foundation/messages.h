#pragma once
// Message texts by code in the user's language, the product-model exceptions and
// the rendering of argument lists.
//
// Product-model messages ("PM7017") come from FPDERRPF of derozi.db3, application
// messages ("DSNVAL.98", "DAO.1") from APP_TEXT of application.s3db. The language is
// read at every lookup: exactly "Afrikaans" selects the Afrikaans texts.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "platform/value.h"

namespace vx {

// One argument of a message: integers, Booleans, characters, floats, currency
// values, texts, variants, objects and classes (by their class name) and pointers.
class TMsgArg {
public:
    enum class Kind { Integer, Boolean, Char, Float, Currency, Text, Variant, ClassName, Pointer };

    TMsgArg(int v) : kind_(Kind::Integer), i_(v) {}
    TMsgArg(long v) : kind_(Kind::Integer), i_(v) {}
    TMsgArg(long long v) : kind_(Kind::Integer), i_(v) {}
    TMsgArg(unsigned v) : kind_(Kind::Integer), i_(v) {}
    TMsgArg(unsigned long v) : kind_(Kind::Integer), i_(static_cast<std::int64_t>(v)) {}
    TMsgArg(bool v) : kind_(Kind::Boolean), i_(v) {}
    TMsgArg(char v) : kind_(Kind::Char), s_(1, v) {}
    TMsgArg(char32_t v);  // a wide character, as UTF-8
    TMsgArg(double v) : kind_(Kind::Float), d_(v) {}
    TMsgArg(const char* v) : kind_(Kind::Text), s_(v ? v : "") {}
    TMsgArg(std::string_view v) : kind_(Kind::Text), s_(v) {}
    TMsgArg(const std::string& v) : kind_(Kind::Text), s_(v) {}
    TMsgArg(const TValue& v) : kind_(Kind::Variant), v_(v) {}
    static TMsgArg Currency(double v);
    // An object or a class: written as its class name.
    static TMsgArg ClassName(std::string_view name);
    // A pointer or an interface: written as nothing.
    static TMsgArg Pointer();

    Kind kind() const { return kind_; }
    std::int64_t AsInteger() const { return i_; }
    double AsFloat() const { return d_; }
    const std::string& AsText() const { return s_; }
    const TValue& AsVariant() const { return v_; }

private:
    TMsgArg() = default;
    Kind kind_ = Kind::Pointer;
    std::int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
    TValue v_;
};

using TMsgArgs = std::vector<TMsgArg>;

// The arguments as text, Separator after each but the last: integers in decimal,
// Booleans "T"/"F", floats in the general 15-digit form and currency values in the
// process-wide number format, variants as their text, texts unchanged, objects and
// classes as the class name, pointers as nothing.
std::string VarRecsToString(const TMsgArgs& Args, std::string_view Separator);

// Format(Fmt, Args) with the process-wide format; EConvertError when an argument
// does not fit its placeholder.
std::string FormatMsg(std::string_view Fmt, const TMsgArgs& Args);

// The query behind the lookups: on the database registered under dbName, runs sql
// with the parameter ":CODE" bound to code and gives the first column of the first
// row (nullopt when there is none). Raises the database layer's error.
using TMessageTextQuery =
    std::function<std::optional<std::string>(std::string_view dbName, const std::string& sql, std::string_view code)>;
// Installs the query (tests install fakes); an empty function restores the engine's.
void SetMessageTextQuery(TMessageTextQuery query);

// True when the user's language selects the Afrikaans texts.
bool AfrikaansSelected();

class TKPMErrorLookupServiceRSK {
public:
    TKPMErrorLookupServiceRSK() = delete;
    // The product-model message of Code in the current language; empty when unknown.
    static std::string GetErrorMsg(std::string_view Code);
    // The application message of Code in the current language; empty when unknown.
    static std::string GetAppErrorMsg(std::string_view Code);
};

// The same text as GetAppErrorMsg, read through a query of its own.
std::string GetAppText(std::string_view Code);
// GetAppText of Code with Args formatted into it.
std::string FormatAppText(std::string_view Code, const TMsgArgs& Args);

// The product-model exceptions: three siblings of the general exception class, so
// a handler of one never catches another. Each carries the finished text and keeps
// the code it was made from.
//   Create(code):                    the code's text
//   CreateFmt(code, args):           the code's text with args formatted into it
//   CreateWithParams(code, params):  the code's text, ": ", the params joined by ", "
#define VX_DEROZI_EXCEPTION(Name)                                                            \
    class Name : public Exception {                                                          \
    public:                                                                                  \
        Name(std::string code, const std::string& message)                                   \
            : Exception(message), code_(std::move(code)) {}                                  \
        static Name Create(std::string_view Msg);                                            \
        static Name CreateFmt(std::string_view Msg, const TMsgArgs& Args);                    \
        static Name CreateWithParams(std::string_view Code, const TMsgArgs& Params);          \
        const std::string& Code() const { return code_; }                                    \
                                                                                             \
    private:                                                                                 \
        std::string code_;                                                                   \
    };

VX_DEROZI_EXCEPTION(EDERoziException)
VX_DEROZI_EXCEPTION(EDERoziWarningException)
VX_DEROZI_EXCEPTION(EDERoziValidationException)
#undef VX_DEROZI_EXCEPTION

// The texts of the constructors, for callers that need them without an exception.
std::string PMErrorText(std::string_view Code);
std::string PMErrorTextFmt(std::string_view Code, const TMsgArgs& Args);
std::string PMErrorTextWithParams(std::string_view Code, const TMsgArgs& Params);

}  // namespace vx
