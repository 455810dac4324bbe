/*
 * Finds properties by name in static per-class tables and moves values through their getter and
 * setter pointers. TPropertyObject answers from its class's table, while TRTTIHelper works on the
 * interface alone: it asks for the property's kind, converts the value to it and only then calls
 * SetProperty.
 */
#include "foundation/propertyaccess.h"

#include <cmath>

namespace vx {

TPropertyTable::TPropertyTable(std::initializer_list<TPropertyInfo> props, const TPropertyTable* parent)
    : props_(props), parent_(parent) {
    // The index keys are views of the names, not copies, so the characters behind each Name must
    // live as long as the table.
    index_.reserve(props_.size());
    for (std::size_t i = 0; i < props_.size(); ++i) index_.emplace(props_[i].Name, i);  // first one wins
}

const TPropertyInfo* TPropertyTable::Find(std::string_view name) const {
    // Walks from the derived class towards its bases, so a redeclared property hides the inherited
    // one.
    for (const TPropertyTable* t = this; t; t = t->parent_) {
        auto it = t->index_.find(name);
        if (it != t->index_.end()) return &t->props_[it->second];
    }
    return nullptr;
}

TPropertyKind TPropertyObject::PropertyKind(std::string_view name) const {
    const TPropertyInfo* p = Properties().Find(name);
    return p ? p->Kind : TPropertyKind::None;
}

TValue TPropertyObject::GetProperty(std::string_view name) const {
    const TPropertyInfo* p = Properties().Find(name);
    return p && p->Get ? p->Get(*this) : TValue();
}

void TPropertyObject::SetProperty(std::string_view name, const TValue& value) {
    const TPropertyInfo* p = Properties().Find(name);
    if (p && p->Set) p->Set(*this, value);
}

TValue TRTTIHelper::GetObjValueEx(std::string_view PropName, const IPropertyAccess* AInstance) {
    if (!AInstance) return TValue();
    return AInstance->GetProperty(PropName);
}

void TRTTIHelper::SetObjValueEx(std::string_view PropName, IPropertyAccess* AInstance, const TValue& AValue) {
    if (!AInstance) return;
    switch (AInstance->PropertyKind(PropName)) {
        case TPropertyKind::Int32: {
            std::int64_t i;
            if (AValue.Kind() == TValueKind::Float) {
                // Ties follow the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
                const double r = std::nearbyint(AValue.AsFloat());  // halves to even
                // Written as a negated range test so that NaN, which fails every comparison, is
                // rejected too. The check follows the rounding: 2147483647.4 passes, 2147483647.5
                // rounds up and throws.
                if (!(r >= -2147483648.0 && r <= 2147483647.0))
                    throw EVariantTypeCastError("Could not convert variant of type (Double) into type (Integer)");
                i = static_cast<std::int64_t>(r);
            } else {
                i = AValue.AsInteger();
                if (i < INT32_MIN || i > INT32_MAX)
                    throw EVariantTypeCastError("Could not convert variant of type (Int64) into type (Integer)");
            }
            AInstance->SetProperty(PropName, TValue(static_cast<long long>(i)));
            break;
        }
        case TPropertyKind::Int64:
            AInstance->SetProperty(PropName, TValue(static_cast<long long>(AValue.AsInteger())));
            break;
        case TPropertyKind::Text: AInstance->SetProperty(PropName, TValue(AValue.AsString())); break;
        case TPropertyKind::Boolean:
            // Other kinds are ignored without an error, unlike the numeric cases, so the property
            // keeps its old value.
            if (AValue.Kind() == TValueKind::Boolean) AInstance->SetProperty(PropName, AValue);
            break;
        case TPropertyKind::Float: AInstance->SetProperty(PropName, TValue(AValue.AsFloat())); break;
        case TPropertyKind::Enumeration:
        case TPropertyKind::Object:  // the generic value holds no object references
        case TPropertyKind::Other:
        case TPropertyKind::None: break;
    }
}

}  // namespace vx
