// The product-model rules of a benefit's details, the funeral members, the source of
// funds and the rewards-programme fields of a life.
#include "quoteservice/quoteservice.h"

#include "platform/exceptions.h"

namespace vx {

namespace {
[[noreturn]] void DetailCheckPending(const char* name) { throw Exception(std::string(name) + " is not available yet"); }
}  // namespace

bool TKLumoraQuoteService::PMValidBenefitDetails(std::int16_t&, bool) { DetailCheckPending("PMValidBenefitDetails"); }
bool TKLumoraQuoteService::ValidateExtendedBenefitDetailsEntered(std::int16_t&, std::string&) {
    DetailCheckPending("ValidateExtendedBenefitDetailsEntered");
}
bool TKLumoraQuoteService::BenefitHaveToCaptureFundSource() { DetailCheckPending("BenefitHaveToCaptureFundSource"); }
bool TKLumoraQuoteService::IsInvestmentOrRABenefit() { DetailCheckPending("IsInvestmentOrRABenefit"); }
bool TKLumoraQuoteService::ValidateLifeOvalisFieldsOnPersonalSheet(std::int16_t&, std::string&) {
    DetailCheckPending("ValidateLifeOvalisFieldsOnPersonalSheet");
}
bool TKLumoraQuoteService::ValidateLifeDiscountDetailSheet(std::int16_t&, std::string&) {
    DetailCheckPending("ValidateLifeDiscountDetailSheet");
}
bool TKLumoraQuoteService::ValidRiderBenefitCoverTerm(const std::string&, const std::string&, const std::string&,
                                                      const std::string&, std::int32_t, std::int32_t) {
    DetailCheckPending("ValidRiderBenefitCoverTerm");
}

}  // namespace vx
