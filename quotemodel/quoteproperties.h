#pragma once
// The descriptors of the quote model's indexed properties, made from
// quoteproperties.def: each ties a property index to a column of one table's
// current row.
#include <array>
#include <cstddef>
#include <string_view>

#include "quotemodel/quotetables.h"

namespace vx {

enum class TQuotePropType : unsigned char { Text, Float, DateTime, Boolean, Int16, Int32, Int64, UInt64 };

enum class TQuotePropAccess : unsigned char {
    ReadWrite,
    ReadOnly,          // the named property has no setter
    PolicyConforming,  // written by its own rule
    YesNoText,         // Boolean over a column that holds "Yes"/"No"
};

// What the LMRAttribute of a property names, with the property's index and type.
struct TQuotePropertyDescriptor {
    int Index;
    std::string_view Name;
    TQuotePropType Type;
    TQuoteTable Table;
    std::string_view Column;
    TQuotePropAccess Access;

    constexpr std::string_view DatasetName() const { return QuoteTableName(Table); }
    constexpr std::string_view FieldName() const { return Column; }
};

// Property indexes by name: TQuoteProp::BenefitInsuredAmount == 34.
namespace TQuoteProp {
#define VX_QUOTE_PROPERTY(idx, name, type, table, column, access) inline constexpr int name = idx;
#include "quotemodel/quoteproperties.def"
}  // namespace TQuoteProp

inline constexpr int kQuotePropertyMaxIndex = 283;

inline constexpr std::array kQuoteProperties{
#define VX_QUOTE_PROPERTY(idx, name, type, table, column, access)                                        \
    TQuotePropertyDescriptor{idx, #name, TQuotePropType::type, TQuoteTable::table, column, TQuotePropAccess::access},
#include "quotemodel/quoteproperties.def"
};
inline constexpr std::size_t kQuotePropertyCount = kQuoteProperties.size();
static_assert(kQuotePropertyCount == 282, "the quote model has 282 indexed properties");

// The slot of each index in kQuoteProperties, -1 where no property has it. The
// first declaration of an index wins.
inline constexpr std::array<short, kQuotePropertyMaxIndex + 1> kQuotePropertySlots = [] {
    std::array<short, kQuotePropertyMaxIndex + 1> slots{};
    for (auto& s : slots) s = -1;
    for (std::size_t i = 0; i < kQuoteProperties.size(); ++i) {
        int idx = kQuoteProperties[i].Index;
        if (slots[static_cast<std::size_t>(idx)] < 0) slots[static_cast<std::size_t>(idx)] = static_cast<short>(i);
    }
    return slots;
}();

// The descriptor of an index; nullptr for an index no property has.
constexpr const TQuotePropertyDescriptor* FindQuoteProperty(int index) {
    if (index < 0 || index > kQuotePropertyMaxIndex) return nullptr;
    short slot = kQuotePropertySlots[static_cast<std::size_t>(index)];
    return slot < 0 ? nullptr : &kQuoteProperties[static_cast<std::size_t>(slot)];
}

// The descriptor of a property name (exact case); nullptr when none.
const TQuotePropertyDescriptor* FindQuotePropertyByName(std::string_view name);

std::string_view QuotePropTypeName(TQuotePropType t);

}  // namespace vx
