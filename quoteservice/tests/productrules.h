#pragma once
// For rule tests on the sample line: the product definitions, exception rules and
// general rules of the product model serve the quote model in place of the doubles
// of the quote test environment, for the life of the object.
#include <initializer_list>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "productmodel/definitions/definitionservices.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/services.h"
#include "quotemodel/testing/quotetesting.h"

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

// A test of rules on the sample line: the quote environment, the product model with
// its real rules, recorded dialogs and one quote.
class TSampleLineRuleTest : public ::testing::Test {
protected:
    TQuoteTestEnvironment env_;
    TProductModelTestEnvironment pm_{env_.Dir().File("pm"), TPMContent::SampleProductLine};
    TSampleLineRules rules_;
    TRecordedDialogs dialogs_;
    TKDesignerQuoteDataEntity quote_;

    // A new quote of the fixture builder, tax status "N", no special quote, inception
    // 2022-03-01; lookups and kept values forgotten, dialogs recorded.
    void NewSampleQuote(const TQuoteFixtureSpec& spec) {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        dialogs_.Messages.clear();
        quote_.InitializeDAO("");
        BuildQuoteFixture(quote_, spec);
        quote_.SetInceptionDate(EncodeDate(2022, 3, 1));
        quote_.SetTaxStatus("N");
        quote_.SetSpecialQuote("No");
    }
    // Life LifeNo of 40, a man and an accountant, and its benefit BenefitNo: WDLS on
    // "STLV" with rider 1 DALF and rider 2 WBOL; the benefit is current afterwards.
    void SampleLifeAndBenefit(const std::string& LifeNo, const std::string& BenefitNo) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(LifeNo, BenefitNo));
        quote_.SetLifeAssuredAgeNextBirthday(40);
        quote_.SetLifeAssuredGender("M");
        quote_.SetLifeAssuredOccupation(1);
        quote_.SetBenefitDescription("WDLS");
        quote_.SetBenefitFundingOption("STLV");
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        quote_.SetRiderBenefitDescription("DALF");
        ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
        quote_.SetRiderBenefitDescription("WBOL");
        ASSERT_TRUE(quote_.SelectBenefitOnLife(LifeNo, BenefitNo));
    }
    void TearDown() override {
        SetDialogService(nullptr);
        ForgetKeptProductValues();
    }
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
