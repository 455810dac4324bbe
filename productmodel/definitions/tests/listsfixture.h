#pragma once
// A two-life quote on the sample product line with the product rules' own services
// installed, for the tests of the valid lists and the contract limits.
#include <memory>
#include <string>
#include <vector>

#include "platform/memtable.h"
#include "platform/stringlist.h"
#include "platform/value.h"
#include "productmodel/definitions/definitionservices.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "productmodel/definitions/tests/definitionsfixture.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/services.h"

namespace vx::testing {

class ListsTest : public DefinitionsTest {
protected:
    std::unique_ptr<TScopedQuoteModelServices> services_;

    void SetUp() override {
        DefinitionsTest::SetUp();
        TQuoteModelServices s = QuoteModelServices();
        const TQuoteModelServices ours = ProductRuleServices();
        s.ProductDefinitions = ours.ProductDefinitions;
        s.ExceptionRules = ours.ExceptionRules;
        services_ = std::make_unique<TScopedQuoteModelServices>(s);
        // Two lives with three benefits of two riders each: life 1 holds benefits 1 to 3,
        // life 2 benefits 4 to 6. Men of 35 in occupation 1 (an accountant,
        // professional), package 0, tax "N", monthly premiums; the first life is the
        // applicant. No second lives.
        quote_.InitializeDAO("");
        BuildQuoteFixture(quote_, {2, 3, 2});
        quote_.SetPackageCode(0);
        quote_.SetTaxStatus("N");
        quote_.SetSpecialQuote("No");
        quote_.SetLmrQuoteFrequency("M");
        for (int life = 1; life <= 2; ++life)
            for (int b = 1; b <= 3; ++b) {
                Select(std::to_string(life), std::to_string((life - 1) * 3 + b));
                quote_.SetLifeAssuredGender("M");
                quote_.SetLifeAssuredAgeNextBirthday(35);
                quote_.SetLifeAssuredOccupation(1);
                quote_.SetBenefitSubLifeAssuredSeqNo("");
                quote_.SetBenefitFundingOption("STLV");
            }
        Select("1", "1");
        quote_.SetApplicantCRMClientID(quote_.LifeAssuredCRMClientID());
    }
    void TearDown() override {
        services_.reset();
        DefinitionsTest::TearDown();
    }

    // The life-role bookmark of a life; the current rows are kept.
    TBookmark LifeMarker(const std::string& life) {
        definitions::TQuotePlaces places(quote_);
        EXPECT_TRUE(quote_.SelectLifeAssuredRole(life));
        return quote_.Table(TQuoteTable::LifeRole)->GetBookmark();
    }
    void SetBenefit(const std::string& life, const std::string& benefit, const std::string& temp,
                    const std::string& table) {
        definitions::TQuotePlaces places(quote_);
        Select(life, benefit);
        quote_.SetBenefitTemporaryCode(temp);
        quote_.SetBenefitDescription(table);
    }
    // The current rider's template code (read only through the properties).
    void SetRiderTemp(const std::string& temp) {
        definitions::WriteColumn(quote_, TQuoteTable::RiderBenefits, "temporary_code", TValue(temp));
    }
    // A pick table with the benefit columns (or the type columns), holding a stale row.
    static std::unique_ptr<TAnyDBTable> PickTable(bool types = false) {
        TMemTable structure;
        if (types)
            structure.SetFieldDefs({{"GENCDE", TFieldType::ftString, 10}, {"DESC", TFieldType::ftString, 80}});
        else
            structure.SetFieldDefs({{"BNFBNFCDE", TFieldType::ftString, 10},
                                    {"BNFTXT", TFieldType::ftString, 80},
                                    {"BNFCATCDE", TFieldType::ftString, 10},
                                    {"BNFCATDESC", TFieldType::ftString, 80},
                                    {"BNFTBLCODE", TFieldType::ftString, 10}});
        structure.CreateDataSet();
        auto t = std::make_unique<TAnyDBTable>(nullptr, "PICK", structure, "PICK", false);
        t->ClientDataSet().Append();
        t->ClientDataSet().FieldByName(types ? "GENCDE" : "BNFBNFCDE").SetAsString("STALE");
        t->ClientDataSet().Post();
        return t;
    }
    // One column of every row, each followed by ";".
    static std::string Column(TAnyDBTable& t, const char* column) {
        std::string out;
        TMemTable& ds = t.ClientDataSet();
        for (ds.First(); !ds.Eof(); ds.Next()) out += ds.FieldByName(column).AsString() + ";";
        return out;
    }
};

}  // namespace vx::testing
