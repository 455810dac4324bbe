#pragma once
// For tests of the quote service's pricing stages and its pipeline on the sample line:
// the product model with its real rules, recorded dialogs, the log, a clock stopped on
// 2022-02-15 (so that the sample quotes' inception, 2022-03-01, lies in the window the
// rules allow), and quotes made of the sample products by the engine tests' builder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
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
#include "platform/sqlite.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"
#include "quoteservice/tests/quotefilefixture.h"

namespace vx::testing {

// A copy of the build's application database with a change made by SQL, in a folder
// of its own that goes with it.
class TChangedApplicationDatabase {
public:
    explicit TChangedApplicationDatabase(const std::string& sql) {
        static int counter = 0;
        const std::string shipped = TQuoteTestEnvironment::ShippedApplicationDatabase();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vx-appdb-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(folder_);
        file_ = (folder_ / "application.s3db").string();
        try {
            std::filesystem::copy_file(shipped, file_);
            TSQLiteConnection c;
            c.Open(file_, TConnectionOptions{});
            c.ExecSQL(sql);
        } catch (...) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
            throw;
        }
    }
    ~TChangedApplicationDatabase() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TChangedApplicationDatabase(const TChangedApplicationDatabase&) = delete;
    TChangedApplicationDatabase& operator=(const TChangedApplicationDatabase&) = delete;
    const std::string& File() const { return file_; }

private:
    std::filesystem::path folder_;
    std::string file_;
};

class TSampleLinePricingTest : public ::testing::Test {
protected:
    TSampleLinePricingTest() = default;
    // The application database changed by the SQL for this test.
    explicit TSampleLinePricingTest(const std::string& applicationChange)
        : appDatabase_(std::make_unique<TChangedApplicationDatabase>(applicationChange)) {}

private:
    std::unique_ptr<TChangedApplicationDatabase> appDatabase_;

protected:
    TQuoteTestEnvironment env_{appDatabase_ ? appDatabase_->File() : std::string()};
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
