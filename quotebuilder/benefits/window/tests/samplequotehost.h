#pragma once
// The builder frames' test host over the priced sample quote (two lives: WDFB with
// member WDEF; WDLS with its rider DALF), saved and opened as the editor opens a quote,
// with scripted dialogs and virtual delays.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/startupstate.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::benefits {

class TSampleQuoteHostTest : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        InstallQuoteFileServices();
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        std::string failure;
        host = vx::testing::HostSavedQuote(quote_, "Sample family", failure);
        ASSERT_TRUE(host) << failure;
    }
    void TearDown() override {
        host.reset();
        dialogs.reset();
        TPricedSampleQuoteTest::TearDown();
    }
    TKDesignerQuoteDataEntity& Q() { return host->Quote(); }
    void On(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(Q().SelectBenefitOnLife(life, benefit)) << life << "/" << benefit;
    }

    std::unique_ptr<vx::testing::TScriptedDialogs> dialogs;
    vx::testing::TVirtualDelays delays;
    std::unique_ptr<vx::testing::TFrameTestHost> host;
};

}  // namespace vx::benefits
