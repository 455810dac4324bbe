#pragma once
// For rule tests on the sample line: the product definitions, exception rules and
// general rules of the product model serve the quote model in place of the doubles
// of the quote test environment, for the life of the object.
#include <initializer_list>
#include <map>
#include <string>

#include "foundation/messages.h"
#include "productmodel/definitions/definitionservices.h"
#include "quotemodel/dataentity.h"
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

// The rows of an invalid-benefit list as "level life benefit rider code", joined by
// "; ", each code found again from its message text among Codes.
inline std::string InvalidBenefitRows(TAnyDBTable& list, std::initializer_list<const char*> Codes) {
    std::map<std::string, std::string> codeOf;
    for (const char* c : Codes) codeOf[TKPMErrorLookupServiceRSK::GetErrorMsg(c)] = c;
    std::string out;
    TMemTable& t = list.ClientDataSet();
    for (t.First(); !t.Eof(); t.Next()) {
        if (!out.empty()) out += "; ";
        out += t.FieldByName("BNFLEVEL").AsString() + " " + t.FieldByName("LIFESEQNO").AsString() + " " +
               t.FieldByName("BNFSEQNO").AsString() + " " + t.FieldByName("RIDBNFSEQNO").AsString() + " " +
               codeOf[t.FieldByName("DESCR").AsString()];
    }
    return out;
}

}  // namespace vx::testing
