#pragma once
// A small variant value: the cell type of query results and memory tables, and the
// generic value that moves between bound properties.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/datetime.h"
#include "platform/exceptions.h"

namespace vx {

// A value that cannot be taken as the kind asked for.
class EVariantTypeCastError : public Exception {
public:
    using Exception::Exception;
};

enum class TValueKind { Empty, Null, Boolean, Integer, Float, DateTime, Text };

class TValue {
public:
    TValue() = default;  // Empty (unassigned)
    TValue(bool v) : v_(v) {}
    TValue(int v) : v_(static_cast<std::int64_t>(v)) {}
    TValue(long v) : v_(static_cast<std::int64_t>(v)) {}
    TValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
    TValue(double v) : v_(v) {}
    TValue(std::string v) : v_(std::move(v)) {}
    TValue(std::string_view v) : v_(std::string(v)) {}
    TValue(const char* v) : v_(std::string(v ? v : "")) {}
    static TValue Null() { TValue r; r.v_ = NullTag{}; return r; }
    static TValue FromDateTime(TDateTime d) { TValue r; r.v_ = DateTag{d}; return r; }

    TValueKind Kind() const { return static_cast<TValueKind>(v_.index()); }
    bool IsEmpty() const { return Kind() == TValueKind::Empty; }
    bool IsNull() const { return Kind() == TValueKind::Null; }
    bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }

    // Conversions as the class library's variants make them, with the process-wide
    // format for number and date text. Empty/Null read as false, 0, 0.0 and "".
    // A text that does not convert raises EVariantTypeCastError.
    bool AsBoolean() const;
    std::int64_t AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    std::string AsString() const;

    // Direct access when the kind is known.
    const std::string* TextPtr() const { return std::get_if<std::string>(&v_); }
    const std::int64_t* IntegerPtr() const { return std::get_if<std::int64_t>(&v_); }
    const double* FloatPtr() const { return std::get_if<double>(&v_); }

    friend bool operator==(const TValue& a, const TValue& b) { return a.v_ == b.v_; }

private:
    struct NullTag {
        bool operator==(const NullTag&) const { return true; }
    };
    struct DateTag {
        TDateTime d;
        bool operator==(const DateTag&) const = default;
    };
    // Order matches TValueKind.
    std::variant<std::monostate, NullTag, bool, std::int64_t, double, DateTag, std::string> v_;
};

// Variant comparison as the class library makes it: numbers compare as numbers
// (a text against a number converts the text), texts compare exactly, Empty equals
// Empty and Null equals Null. Returns -1, 0 or 1; a pair that cannot be compared
// (e.g. a non-numeric text against a number) compares unequal (1).
int VarCompareValue(const TValue& a, const TValue& b);
inline bool VarSameValue(const TValue& a, const TValue& b) { return VarCompareValue(a, b) == 0; }

}  // namespace vx
