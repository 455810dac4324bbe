// The application requirements list and the minimum premium after discount.
#include "platform/exceptions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

namespace vx {

void TKLumoraQuoteService::GetAppRequirements(TStringList*, const std::string&) {
    throw Exception("GetAppRequirements is not built yet");
}

void TKLumoraQuoteService::SortAppRequirementsList(TStringList*) {
    throw Exception("SortAppRequirementsList is not built yet");
}

double TKLumoraQuoteService::MinimumAfterDiscountPremium() const {
    throw Exception("MinimumAfterDiscountPremium is not built yet");
}

std::string TKLumoraQuoteService::RequirementsInteractiveFlag() const { return "N"; }

}  // namespace vx
