#pragma once
// The validation rules' answers to the quote model's questions, installed at start.
#include <string>

#include "quotemodel/services.h"

namespace vx {

class TValidationRulesService : public IValidationRules {
public:
    bool IsDisabilityBenefit(const std::string& code) override;
};

// The services of this library, one of each for the process (only the validation rules).
TQuoteModelServices ValidationRuleServices();
// Installs them in place of whatever served them before; the other services are kept.
// Called at start.
void InstallValidationRuleServices();

}  // namespace vx
