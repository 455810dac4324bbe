#pragma once
// For tests of the quote service's pricing stages and its pipeline on the sample line:
// the product model with its real rules, recorded dialogs, the log, a clock stopped on
// 2022-02-15 (so that the sample quotes' inception, 2022-03-01, lies in the window the
// rules allow), and quotes made of the sample products by the engine tests' builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine/tests/pricingsteps.h"
#include "foundation/clock.h"
#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/testing/recordeddialogs.h"
#include "platform/inifile.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"
#include "quoteservice/tests/quotefilefixture.h"

namespace vx::testing {

class TSampleLinePricingTest : public ::testing::Test {
protected:
    TQuoteTestEnvironment env_;
    TProductModelTestEnvironment pm_{env_.Dir().File("pm"), TPMContent::SampleProductLine};
    TSampleLineRules rules_;
    TRecordedDialogs dialogs_;
    TKDesignerQuoteDataEntity quote_;
    TStoppedClock clock_;

    static TDateTime Today() { return EncodeDate(2022, 2, 15); }

    void SetUp() override {
        clock_.now = Today() + 0.4375;  // 10:30
        SetClock(&clock_);
        ApplyCountry(0);
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
    }
    void TearDown() override {
        SetClock(nullptr);
        SetDialogService(nullptr);
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
    }

    void Select(const std::string& life, const std::string& benefit, const std::string& rider = {}) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit)) << life << "/" << benefit;
        if (!rider.empty()) ASSERT_TRUE(quote_.SelectRiderBenefit(rider)) << rider;
    }
    // The stages timed in the log since the last call, in their order.
    std::vector<std::string> TimedStages() {
        std::string log;
        ReadFileBytes(LogFileNameFor(Today()), log);
        const std::string fresh = log.substr(std::min(logSeen_, log.size()));
        logSeen_ = log.size();
        std::vector<std::string> stages;
        static const std::regex line(R"(Exec time\(([^)]*)\) = [0-9]+ ms)");
        for (std::sregex_iterator it(fresh.begin(), fresh.end(), line), end; it != end; ++it)
            stages.push_back((*it)[1]);
        return stages;
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }

private:
    std::size_t logSeen_ = 0;
};

}  // namespace vx::testing
