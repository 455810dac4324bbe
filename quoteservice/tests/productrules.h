#pragma once
// For rule tests on the sample line: the product definitions, exception rules and
// general rules of the product model serve the quote model in place of the doubles
// of the quote test environment, for the life of the object.
#include "productmodel/definitions/definitionservices.h"
#include "quotemodel/services.h"

namespace vx::testing {

inline TQuoteModelServices SampleLineRuleServices() {
    TQuoteModelServices services = QuoteModelServices();
    const TQuoteModelServices rules = ProductRuleServices();
    services.ProductDefinitions = rules.ProductDefinitions;
    services.ExceptionRules = rules.ExceptionRules;
    services.GeneralRules = rules.GeneralRules;
    return services;
}

class TSampleLineRules {
public:
    TSampleLineRules() : scoped_(SampleLineRuleServices()) {}

private:
    TScopedQuoteModelServices scoped_;
};

}  // namespace vx::testing
