#pragma once
// A usage event about the open quote, as the statistics service takes it.
#include <cstdint>
#include <string>

#include "services/clientstats.h"

namespace vx {

class TKDesignerQuoteDataEntity;

namespace advisers {

struct TQuoteUsage {
    TKActionType Action;
    std::int32_t PackageCode = 0;
    double Premium = -1;
    std::string BrokerCode, HouseCode, IntermediaryBrokerCode, IntermediaryHouseCode, IntermediaryType;
};

// The event with the quote's package and intermediary and the registered adviser's codes.
TQuoteUsage QuoteUsage(TKActionType action, const TKDesignerQuoteDataEntity& quote, double premium = -1);
// Sent to the statistics service.
void ReportQuoteUsage(const TQuoteUsage& u);

}  // namespace advisers
}  // namespace vx
