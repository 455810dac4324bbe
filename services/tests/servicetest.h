#pragma once
// The fixture of the service-client tests: a temporary data root, the fake insurer as
// the configured services, the application number format (decimal comma), a clock that
// stands still and a plain daily log the tests can read.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "services/httptransport.h"
#include "services/servicelimits.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/testsupport.h"

namespace vx::testing {

class TStillClock final : public IClock {
public:
    TDateTime Now() const override { return now.load(); }
    std::atomic<TDateTime> now{0};
};

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeDirectories();
        FormatSettings() = ApplicationFormatSettings("R");
        clock_.now = EncodeDateTime(2021, 11, 7, 10, 20, 30, 0);
        SetClock(&clock_);
        InitializeLogger();
        SetLoggingEnabled(true);
        SetLogEncryption(false);
        fake_.UseAsServices();
        SetServiceTimeoutCap(std::chrono::milliseconds(0));
        SetServiceLimits(TServiceLimits{});
        ClearSessionCredentials();
    }
    void TearDown() override {
        SetServiceTimeoutCap(std::chrono::milliseconds(0));
        SetServiceLimits(TServiceLimits{});
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        SetClock(nullptr);
        ClearSessionCredentials();
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
    }
    // Everything logged so far (plain text).
    std::string LogText() const {
        const std::string name = CurrentLogFileName();
        return name.empty() ? std::string() : ReadAllBytes(name);
    }

    TScopedState<TFolders, TCountryState, TFormatSettings> state_{Folders(), CountryState(), FormatSettings()};
    TTempDir dir_;
    TStillClock clock_;
    TFakeInsurer fake_;
};

}  // namespace vx::testing
