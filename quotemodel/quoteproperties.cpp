/*
 * Looks up a quote property's descriptor by name and gives the display text of a property type.
 * The lookup is a binary search over pointers into the constant kQuoteProperties table, so a
 * returned descriptor stays valid for the whole run.
 */
#include "quotemodel/quoteproperties.h"

#include <algorithm>
#include <vector>

namespace vx {

namespace {

// Names sorted once for binary search; the first declaration of a name wins.
const std::vector<const TQuotePropertyDescriptor*>& SortedByName() {
    static const std::vector<const TQuotePropertyDescriptor*> sorted = [] {
        std::vector<const TQuotePropertyDescriptor*> v;
        v.reserve(kQuoteProperties.size());
        for (const auto& d : kQuoteProperties) v.push_back(&d);
        // Stability keeps equal names in declaration order, so lower_bound lands on the one
        // declared first.
        std::stable_sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->Name < b->Name; });
        return v;
    }();
    return sorted;
}

}  // namespace

const TQuotePropertyDescriptor* FindQuotePropertyByName(std::string_view name) {
    const auto& v = SortedByName();
    auto it = std::lower_bound(v.begin(), v.end(), name, [](auto* d, std::string_view n) { return d->Name < n; });
    // lower_bound gives the first name not less than the one asked for, so equality still has to
    // be checked.
    if (it == v.end() || (*it)->Name != name) return nullptr;
    return *it;
}

std::string_view QuotePropTypeName(TQuotePropType t) {
    switch (t) {
        case TQuotePropType::Text: return "text";
        case TQuotePropType::Float: return "float";
        case TQuotePropType::DateTime: return "date-time";
        case TQuotePropType::Boolean: return "Boolean";
        case TQuotePropType::Int16: return "int16";
        case TQuotePropType::Int32: return "int32";
        case TQuotePropType::Int64: return "int64";
        case TQuotePropType::UInt64: return "uint64";
    }
    return "";
}

}  // namespace vx
