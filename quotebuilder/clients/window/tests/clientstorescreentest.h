// Screen tests of the client forms: the sample product line, and a client store of their
// own, opened fresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/startupstate.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/screens/screentesting.h"

namespace vx {
namespace testing {

class ClientStoreScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenApp();
        CountryState().CurrentCountry = 0;
        pm_ = std::make_unique<TProductModelTestEnvironment>(env_.Dir().Path(), TPMContent::SampleProductLine);
        ResetCRMStoreState();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
    }
    // A test's widgets go before the store they read.
    void TearDown() override { TCRMUser::FinalizeCRMDBStore(); }

    TQuoteTestEnvironment env_;
    std::unique_ptr<TProductModelTestEnvironment> pm_;
    TScriptedDialogs dialogs_;
    TVirtualDelays delays_;
};

}  // namespace testing
}  // namespace vx
