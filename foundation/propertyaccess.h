#pragma once
// Properties by name, in place of run-time type information: each class keeps one
// static table of its properties (with its base class's table as parent), and
// TRTTIHelper moves values in and out of them with the conversions of the binding.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/value.h"

namespace vx {

// The kind of a property's type, as the conversions of SetObjValueEx tell them apart.
// Integers of 32 bits and less (Boolean excepted) are Int32.
enum class TPropertyKind { None, Int32, Int64, Text, Boolean, Enumeration, Float, Object, Other };

// Anything whose properties can be read and written by name: model objects through
// their static tables, screen controls through the GUI's adapter. Names are exact.
class IPropertyAccess {
public:
    virtual ~IPropertyAccess() = default;
    // The kind of the first property of that name (own before inherited); None when absent.
    virtual TPropertyKind PropertyKind(std::string_view name) const = 0;
    // The property's value; Empty when there is no such property.
    virtual TValue GetProperty(std::string_view name) const = 0;
    // Stores a value that is already of the property's kind (TRTTIHelper converts);
    // nothing when there is no such property or it cannot be written.
    virtual void SetProperty(std::string_view name, const TValue& value) = 0;
};

// One entry of a class's property table.
struct TPropertyInfo {
    std::string_view Name;
    TPropertyKind Kind = TPropertyKind::Other;
    TValue (*Get)(const IPropertyAccess& self) = nullptr;
    void (*Set)(IPropertyAccess& self, const TValue& value) = nullptr;  // null: read-only
};

// The properties of one class, in declaration order, with its base class's table.
class TPropertyTable {
public:
    TPropertyTable(std::initializer_list<TPropertyInfo> props, const TPropertyTable* parent = nullptr);
    // The class's own property first, then the inherited one; nullptr when absent.
    const TPropertyInfo* Find(std::string_view name) const;
    const std::vector<TPropertyInfo>& Own() const { return props_; }
    const TPropertyTable* Parent() const { return parent_; }

private:
    std::vector<TPropertyInfo> props_;
    std::unordered_map<std::string_view, std::size_t> index_;
    const TPropertyTable* parent_;
};

// Base of classes that describe their properties with a static table.
class TPropertyObject : public IPropertyAccess {
public:
    TPropertyKind PropertyKind(std::string_view name) const override;
    TValue GetProperty(std::string_view name) const override;
    void SetProperty(std::string_view name, const TValue& value) override;

protected:
    // The table of the most derived class.
    virtual const TPropertyTable& Properties() const = 0;
};

namespace property_detail {

template <typename T>
constexpr TPropertyKind KindOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) return TPropertyKind::Boolean;
    else if constexpr (std::is_enum_v<U>) return TPropertyKind::Enumeration;
    else if constexpr (std::is_integral_v<U> && sizeof(U) <= 4) return TPropertyKind::Int32;
    else if constexpr (std::is_integral_v<U>) return TPropertyKind::Int64;
    else if constexpr (std::is_floating_point_v<U>) return TPropertyKind::Float;
    else if constexpr (std::is_same_v<U, std::string>) return TPropertyKind::Text;
    else return TPropertyKind::Other;
}

// Whether a property of type T gets a setter: the binding writes no enumeration and
// no other kind, so those stay read-only.
template <typename T>
constexpr bool Settable() {
    return KindOf<T>() != TPropertyKind::Enumeration && KindOf<T>() != TPropertyKind::Other;
}

template <typename T>
TValue ToValue(const T& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) return TValue(v);
    else if constexpr (std::is_enum_v<U>) return TValue(static_cast<long long>(v));
    else if constexpr (std::is_integral_v<U>) return TValue(static_cast<long long>(v));
    else if constexpr (std::is_floating_point_v<U>) return TValue(static_cast<double>(v));
    else if constexpr (std::is_same_v<U, std::string>) return TValue(v);
    else return TValue();
}

// The value (already of the property's kind) as the property's C++ type.
template <typename T>
T FromValue(const TValue& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) return v.AsBoolean();
    else if constexpr (std::is_integral_v<U>) {
        const std::int64_t i = v.AsInteger();
        if constexpr (sizeof(U) < 8 || std::is_signed_v<U>) {
            if (i < static_cast<std::int64_t>(std::numeric_limits<U>::min()) ||
                (sizeof(U) < 8 && i > static_cast<std::int64_t>(std::numeric_limits<U>::max())))
                throw EVariantTypeCastError("Could not convert variant of type (Int64) into type (Integer)");
        }
        return static_cast<U>(i);
    } else if constexpr (std::is_floating_point_v<U>) return static_cast<U>(v.AsFloat());
    else return v.AsString();
}

template <typename M>
struct MemberTraits;
template <typename C, typename R>
struct MemberTraits<R (C::*)() const> {
    using Class = C;
    using Type = R;
};
template <typename C, typename T>
struct MemberTraits<T C::*> {
    using Class = C;
    using Type = T;
};

}  // namespace property_detail

// A property read and written through member functions; Setter may be nullptr.
//   Property<&TMyClass::Age, &TMyClass::SetAge>("Age")
template <auto Getter, auto Setter = nullptr>
TPropertyInfo Property(std::string_view name) {
    using Traits = property_detail::MemberTraits<decltype(Getter)>;
    using C = typename Traits::Class;
    using T = std::remove_cvref_t<typename Traits::Type>;
    TPropertyInfo p;
    p.Name = name;
    p.Kind = property_detail::KindOf<T>();
    p.Get = [](const IPropertyAccess& self) {
        return property_detail::ToValue((static_cast<const C&>(self).*Getter)());
    };
    if constexpr (!std::is_null_pointer_v<decltype(Setter)> && property_detail::Settable<T>()) {
        p.Set = [](IPropertyAccess& self, const TValue& v) {
            (static_cast<C&>(self).*Setter)(property_detail::FromValue<T>(v));
        };
    }
    return p;
}

// A property that is a data member, read and written directly.
template <auto Member>
TPropertyInfo Field(std::string_view name) {
    using Traits = property_detail::MemberTraits<decltype(Member)>;
    using C = typename Traits::Class;
    using T = std::remove_cvref_t<typename Traits::Type>;
    TPropertyInfo p;
    p.Name = name;
    p.Kind = property_detail::KindOf<T>();
    p.Get = [](const IPropertyAccess& self) { return property_detail::ToValue(static_cast<const C&>(self).*Member); };
    if constexpr (property_detail::Settable<T>()) {
        p.Set = [](IPropertyAccess& self, const TValue& v) {
            static_cast<C&>(self).*Member = property_detail::FromValue<T>(v);
        };
    }
    return p;
}

// Values in and out of properties by name, with the conversions of the binding.
class TRTTIHelper {
public:
    TRTTIHelper() = delete;
    // The property's value; Empty when the instance is null or has no such property.
    static TValue GetObjValueEx(std::string_view PropName, const IPropertyAccess* AInstance);
    // Converts AValue to the property's kind and sets it:
    //   Int32: a float rounds to the nearest integer, halves to even; else taken as integer
    //   Int64: taken as integer; Text: taken as text; Float: taken as float
    //   Boolean: only a Boolean value is set; Enumeration, Object, other kinds: nothing
    // Nothing when there is no such property. A value that does not convert raises
    // EVariantTypeCastError.
    static void SetObjValueEx(std::string_view PropName, IPropertyAccess* AInstance, const TValue& AValue);
};

}  // namespace vx
