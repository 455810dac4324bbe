#pragma once
// A quote on the application database of the build and the sample product line, with
// the product rules' kept values forgotten, for the definitions' tests.
#include <gtest/gtest.h>

#include <string>

#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::testing {

class DefinitionsTest : public ::testing::Test {
protected:
    TQuoteTestEnvironment env_;
    TProductModelTestEnvironment pm_{env_.Dir().File("pm"), TPMContent::SampleProductLine};
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        // Two lives with two benefits of two riders each; life 1, benefit 1 current.
        BuildQuoteFixture(quote_, {2, 2, 2});
    }
    void TearDown() override { ForgetKeptProductValues(); }

    // The numbers of the current life, benefit and rider.
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // Writes one text column of the current rider row, without the property layer.
    void WriteRider(const char* column, const char* value) {
        TMemTable& ds = quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        ds.Edit();
        ds.FieldByName(column).SetAsString(value);
        ds.Post();
    }
    // Makes a benefit of a life current, and one of its riders when asked.
    void Select(const std::string& life, const std::string& benefit, const std::string& rider = {}) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
        if (!rider.empty()) {
            ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
        }
    }
};

}  // namespace vx::testing
