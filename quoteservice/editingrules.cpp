// The questions the quote editor asks while benefits and riders are added, edited
// and removed, and the names and term texts of riders.
#include "platform/exceptions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {
[[noreturn]] void NotBuilt(const char* name) { throw Exception(std::string(name) + " is not built yet"); }
}  // namespace

bool TKLumoraQuoteService::SetRiderMultipleOfSalaryOrAmount(const std::string&) { NotBuilt("SetRiderMultipleOfSalaryOrAmount"); }
bool TKLumoraQuoteService::ValidateDependantRiders(std::string&) { NotBuilt("ValidateDependantRiders"); }
std::string TKLumoraQuoteService::GetRiderBenefitNameFromCode(const std::string&) { NotBuilt("GetRiderBenefitNameFromCode"); }
std::string TKLumoraQuoteService::RiderBenefitTermDescription() { NotBuilt("RiderBenefitTermDescription"); }
bool TKLumoraQuoteService::CanAddBenefits(bool) { NotBuilt("CanAddBenefits"); }
bool TKLumoraQuoteService::DoNotAllowRiderBenefits() { NotBuilt("DoNotAllowRiderBenefits"); }
bool TKLumoraQuoteService::CanHaveSubLife(bool&) { NotBuilt("CanHaveSubLife"); }
bool TKLumoraQuoteService::IsEducationProviderBenefit() { NotBuilt("IsEducationProviderBenefit"); }
bool TKLumoraQuoteService::ShowLongevityQuickAdd(const std::string&) { NotBuilt("ShowLongevityQuickAdd"); }

}  // namespace vx
