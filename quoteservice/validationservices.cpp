/*
 * Answers the quote model's disability question by passing it to the validation rules, and
 * installs that answer among the services already in force.
 */
#include "quoteservice/validationservices.h"

#include "quoteservice/pmvalidation.h"

namespace vx {

bool TValidationRulesService::IsDisabilityBenefit(const std::string& code) {
    return TPMValidationDSNImpl::IsDisabilityBenefit(code);
}

TQuoteModelServices ValidationRuleServices() {
    // Static because the returned services hold only its address.
    static TValidationRulesService rules;
    TQuoteModelServices s;
    s.ValidationRules = &rules;
    return s;
}

void InstallValidationRuleServices() {
    TQuoteModelServices s = QuoteModelServices();
    s.ValidationRules = ValidationRuleServices().ValidationRules;
    InstallQuoteModelServices(s);
}

}  // namespace vx
