#pragma once
// The financial adviser a record of advice names: the registered adviser of the
// quote's brokerage and intermediary codes.
#include <string>

namespace vx {

struct TAdviserDetails {
    std::string UserKey;      // empty when no registered adviser has these codes
    std::string Description;  // the adviser's name as the registry describes it
    std::string FSPNumber;
};

TAdviserDetails AdviserOfQuote(const std::string& BrokerageCode, const std::string& IntermediaryCode);

}  // namespace vx
