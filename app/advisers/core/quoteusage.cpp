/*
 * Collects the facts of a usage event from the quote and the default registered adviser, then
 * passes them to the statistics service. Building and sending are separate, so an event can be
 * inspected or kept before it is sent.
 */
#include "app/advisers/core/quoteusage.h"

#include "app/advisers/core/registrationhelper.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"

namespace vx::advisers {

TQuoteUsage QuoteUsage(TKActionType action, const TKDesignerQuoteDataEntity& quote, double premium) {
    // Action has no default and must be given here.
    TQuoteUsage u{action};
    // Without a registered default adviser this record is empty, and so are both adviser codes.
    const TUserRegInfo adviser = TRegistrationHelper::GetDefaultRegisteredUser();
    u.PackageCode = quote.PackageCode();
    u.Premium = premium;
    u.BrokerCode = Trim(adviser.Usercode);
    u.HouseCode = TRegistrationHelper::GetDefaultRegisteredHouseCode();
    u.IntermediaryBrokerCode = quote.IntermediaryCode();
    u.IntermediaryHouseCode = quote.BrokerageCode();
    u.IntermediaryType = TRegistrationHelper::UserTypeToString(quote.IntermediaryType());
    return u;
}

void ReportQuoteUsage(const TQuoteUsage& u) {
    TClientStats::Stats(u.Action, u.PackageCode, u.Premium, u.BrokerCode, u.HouseCode, u.IntermediaryBrokerCode,
                        u.IntermediaryHouseCode, u.IntermediaryType);
}

}  // namespace vx::advisers
