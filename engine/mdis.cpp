/*
 * Finds the discounts in steps: benefit type to group, group to sequence number, sequence to the
 * yearly figures.
 */
#include "engine/mdis.h"

#include <string>

#include "engine/enginecodes.h"
#include "productmodel/access/pmlookups.h"

namespace vx::engine {

bool GetMDISDiscount(DArray& Discounts, std::string_view BnfType, std::string_view Gender, std::int32_t ANB,
                     std::int32_t OutHigh, const DArray& Template) {
    // These zeros stand for a type without a group; otherwise the lookup replaces the whole array.
    Discounts.assign(Template.size() + 1, 0.0);
    std::string group;
    if (GetBenefitCodeCategory(BnfType, group) == 0) return false;
    const std::int32_t sequence = TPMDatabaseLookups::LookupMaxDiscountSeq(group);
    Discounts = TPMDatabaseLookups::LookupMDIS(Gender, sequence, ANB, OutHigh);
    return true;
}

}  // namespace vx::engine
