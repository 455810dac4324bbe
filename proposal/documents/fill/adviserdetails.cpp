/*
 * Turns a quote's brokerage and intermediary codes into adviser details: the codes give a user
 * key, and that key gives the description and FSP number, so without a key all three stay empty.
 */
#include "proposal/documents/fill/adviserdetails.h"

#include "app/advisers/core/registrationhelper.h"

namespace vx {

TAdviserDetails AdviserOfQuote(const std::string& BrokerageCode, const std::string& IntermediaryCode) {
    TAdviserDetails adviser;
    adviser.UserKey = advisers::TRegistrationHelper::GetUserkey(BrokerageCode, IntermediaryCode);
    if (adviser.UserKey.empty()) return adviser;
    adviser.Description = advisers::TRegistrationHelper::GetUserDescription(adviser.UserKey);
    adviser.FSPNumber = advisers::TRegistrationHelper::GetUserFSPNumber(adviser.UserKey);
    return adviser;
}

}  // namespace vx
