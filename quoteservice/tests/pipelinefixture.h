#pragma once
// For tests of the quote service's pricing stages and its pipeline on the sample line:
// the product model with its real rules, recorded dialogs, the log, and quotes made of
// the sample products by the engine tests' builder.
#include <gtest/gtest.h>

#include <string>

#include "engine/tests/pricingsteps.h"
#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"

namespace vx::testing {

class TSampleLinePricingTest : public ::testing::Test {
protected:
    TQuoteTestEnvironment env_;
    TProductModelTestEnvironment pm_{env_.Dir().File("pm"), TPMContent::SampleProductLine};
    TSampleLineRules rules_;
    TRecordedDialogs dialogs_;
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        ApplyCountry(0);
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
    }
    void TearDown() override {
        SetDialogService(nullptr);
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
    }

    void Select(const std::string& life, const std::string& benefit, const std::string& rider = {}) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit)) << life << "/" << benefit;
        if (!rider.empty()) ASSERT_TRUE(quote_.SelectRiderBenefit(rider)) << rider;
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
};

}  // namespace vx::testing
