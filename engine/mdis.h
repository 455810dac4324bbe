#pragma once
// The MDIS discounts: the maximum discounts of the group product a benefit type
// belongs to, one per age.
#include <cstdint>
#include <string_view>

#include "quotemodel/records/enginerecords.h"

namespace vx::engine {

// One fraction per age from ANB over OutHigh + 1 years; false (and Template's length
// + 1 zeros) for a type outside the three groups. A group product without a
// maximum-discount sequence raises.
bool GetMDISDiscount(DArray& Discounts, std::string_view BnfType, std::string_view Gender, std::int32_t ANB,
                     std::int32_t OutHigh, const DArray& Template);

}  // namespace vx::engine
