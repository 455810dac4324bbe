/*
 * Exercises how the configuration is loaded from config.ini, built-in sections and defaults, and
 * the keys that are read and written per call. Most tests write the file through Load, which
 * initializes TConfigReader, and then ask its static getters. Without USECONFIG the loaded
 * switches and addresses come from the defaults and the built-in section picked by ENVIRONMENT;
 * with it, the named section goes before [CONFIG], and absent keys fall back to defaults. Folders,
 * clock, format settings, log switches and loaded values are process-wide, so the fixture prepares
 * and resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "foundation/tests/manualclock.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using vx::testing::TTempDir;

using TestClock = vx::testing::TManualClock;

// The switches of [CONFIG] with their defaults.
struct TSwitch {
    const char* key;
    bool (*get)();
    bool def;
};
// Drives both the test of the defaults and the test that each key flips only its own getter, so a
// row added here is covered by both. LockPremiumPayerToLifeAssured is left out because it is read
// from the environment section.
const TSwitch kConfigSwitches[] = {
    {"ENABLE_DB_TRACING", TConfigReader::IsDBTracingEnabled, false},
    {"DBCACHE", TConfigReader::IsDBCacheEnabled, true},
    {"CLEARLOGATSTARTUP", TConfigReader::ClearLogAtStartup, false},
    {"ENCRYPTION", TConfigReader::EncryptedLogs, true},
    {"CREATEFORMSDYNAMICALLY", TConfigReader::GetCreateFormsDynamically, true},
    {"CREATEDBCOMPONENTSDYNAMICALLY", TConfigReader::CreateDBComponentsDynamically, true},
    {"DEBUGSUBMIT", TConfigReader::DebugSubmit, false},
    {"EARLYPDFCREATE", TConfigReader::EarlyPDFCreate, false},
    {"DELETEDBCACHEONSTARTUP", TConfigReader::DeletedDBCacheOnStartup, true},
    {"LOGGING", TConfigReader::IsLoggingEnabled, false},
    {"FASTTRACKDISABLED", TConfigReader::IsFastTrackDisabled, false},
    {"APPSTATS", TConfigReader::AppStatsEnabled, true},
    {"AUTOUPDATE", TConfigReader::AutoUpdateEnabled, true},
    {"SAVEACCEPTANCEPDF", TConfigReader::SaveAcceptancePDFToDisk, false},
    {"DISABLEFASTTRACTCHECK", TConfigReader::DisableFastTrackCheck, false},
    {"DELETEETA", TConfigReader::DeleteETA, false},
    {"SHOWCOVID19NURSEBOOKING", TConfigReader::ShowCovid19NurseBookingMessage, true},
};

class Config : public ::testing::Test {
protected:
    // The members below are constructed before this runs, so the temporary folder already exists
    // when the directories are initialized.
    void SetUp() override {
        InitializeDirectories();
        SetProgramArguments({});
        // A fixed time makes the log file's name and the time stamps in it predictable.
        clock_.now = EncodeDateTime(2021, 11, 7, 10, 0, 0, 0);
        SetClock(&clock_);
    }
    void TearDown() override {
        // The clock is a member of the fixture and is destroyed with it, so it must be taken out
        // of use here.
        SetClock(nullptr);
        SetProgramArguments({});
        // Logging off and encryption on match the defaults of LOGGING and ENCRYPTION.
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        FormatSettings() = RegionalFormatSettings();
        fs::remove_all(dir_.Path());  // first, so that the reset reads no config.ini
        TConfigReader::Initialize();
    }
    // Writes config.ini and loads the configuration as at start-up.
    void Load(const std::string& configIni) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before Initialize reads it. Binary mode keeps the line ends as given. An empty text
        // writes nothing, but it does not remove a file left by an earlier Load in the same test.
        if (!configIni.empty()) std::ofstream(LocalConfigFileName(), std::ios::binary) << configIni;
        TConfigReader::Initialize();
    }
    static std::string Prod(const std::string& path) { return "https://api.corvane.invalid" + path; }
    // Declared before dir_ and clock_, so it is constructed before them and destroyed after them.
    vx::testing::TScopedState<TFolders, TCountryState, TFormatSettings> state_{Folders(), CountryState(),
                                                                             FormatSettings()};
    TTempDir dir_;
    TestClock clock_;
};

TEST_F(Config, WithoutLocalFileEverythingTakesItsDefault) {
    Load("");
    EXPECT_FALSE(TConfigReader::UseLocalConfig());
    EXPECT_EQ(TConfigReader::URLConfigSection(), "PROD");
    EXPECT_EQ(TConfigReader::LocalConfigSection(), "");
    for (const TSwitch& s : kConfigSwitches) EXPECT_EQ(s.get(), s.def) << s.key;
    EXPECT_FALSE(TConfigReader::LockPremiumPayerToLifeAssured());  // read from the environment section
    EXPECT_EQ(TConfigReader::GetDBCacheSize(), 41943040);
    EXPECT_EQ(TConfigReader::AppStatsURL(), "https://download.vextor.invalid/vextorstats");
    // Walks the whole enumeration by number, so an address added to it is checked without a change
    // here.
    for (std::size_t i = 0; i < kServiceAddressCount; ++i) {
        const auto a = static_cast<TServiceAddress>(i);
        EXPECT_EQ(TConfigReader::ServiceAddress(a), DefaultServiceAddress(a)) << ServiceAddressInfo(a).Key;
    }
    EXPECT_EQ(TConfigReader::HTTPUploadURL(), Prod("/risk/Lumora-NewBusiness-JAX-WS_ID/NewBusinessPolicy"));
    // The %s marks come back unfilled; putting in the values is left to the caller.
    EXPECT_EQ(TConfigReader::GetUSSDCheckURL(),
              Prod("/riskonboardingapi/api/v1/party/verification/client?idNumber=%s&cellNumber=%s"));
    EXPECT_EQ(TConfigReader::ASISAURL(), "");
    EXPECT_FALSE(fs::exists(LocalConfigFileName()));  // reading never creates it
}

TEST_F(Config, EnvironmentOfTheLocalFileSelectsABuiltInSectionOnly) {
    // Only ENVIRONMENT counts without USECONFIG: 1 selects PRE, while LOGGING=1 and
    // DBCACHESIZE=1000 are passed over and their getters still give false and 41943040.
    Load("[CONFIG]\r\nENVIRONMENT=1\r\nLOGGING=1\r\nDBCACHESIZE=1000\r\n");
    EXPECT_FALSE(TConfigReader::UseLocalConfig());
    EXPECT_EQ(TConfigReader::URLConfigSection(), "PRE");
    EXPECT_FALSE(TConfigReader::IsLoggingEnabled());
    EXPECT_EQ(TConfigReader::GetDBCacheSize(), 41943040);
    EXPECT_EQ(TConfigReader::HTTPUploadURL(),
              "https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-JAX-WS_ID/NewBusinessPolicy");
    EXPECT_EQ(TConfigReader::IDCheckURL(), "https://api-pre.corvane.invalid/riskpartysearch/api/v1/searches");
    EXPECT_EQ(TConfigReader::GetUSSDCheckURL(),
              "https://api-pre.corvane.invalid/riskonboardingapi/api/v1/party/verification/client?idNumber=%s&cellNumber=%s");
    EXPECT_EQ(TConfigReader::GetVersionCheckURL(), "https://download.vextor.invalid/vextor/versions.ini");
}

TEST_F(Config, DevelopmentKeepsTheDefaultsItDoesNotHold) {
    Load("[CONFIG]\r\nENVIRONMENT=2\r\n");
    EXPECT_EQ(TConfigReader::URLConfigSection(), "DEV");
    // Client verification of test data stays on the development host, not production.
    EXPECT_EQ(TConfigReader::GetUSSDCheckURL(),
              "https://api-dev.corvane.invalid/riskonboardingapi/api/v1/party/verification/client?idNumber=%s&cellNumber=%s");
    EXPECT_EQ(TConfigReader::ASISAURL(), "");
    EXPECT_EQ(TConfigReader::GetVersionCheckURL(), "https://download.vextor.invalid/vextor/versions.ini");
    // The default for this address has the path /riskonboardingapi/api/v1/eta, so the different
    // path shows that DEV replaces whole addresses and not just the host.
    EXPECT_EQ(TConfigReader::ETAURL(), "https://api-dev.corvane.invalid/farolux-services/api/v1/farolux/eta");
    EXPECT_EQ(TConfigReader::ETAFarolux(), "https://api-dev.corvane.invalid/riskonboardingapi/api/v1/eta");
}

TEST_F(Config, UnknownEnvironmentNumbersUseNoSection) {
    // One number below and one above the known range of 0 to 2. Neither finds a section, so the
    // addresses stay at their production defaults. Each Load overwrites the file of the round
    // before.
    for (const char* env : {"-1", "7"}) {
        Load(std::string("[CONFIG]\r\nENVIRONMENT=") + env + "\r\n");
        EXPECT_EQ(TConfigReader::URLConfigSection(), "UNKNOWN") << env;
        EXPECT_EQ(TConfigReader::ETAURL(), Prod("/riskonboardingapi/api/v1/eta")) << env;
    }
}

TEST_F(Config, UseConfigMakesTheLocalFileTheOnlySource) {
    // ENVIRONMENT=2 and the [DEV] section are there as bait: once USECONFIG names MINE, neither
    // may have an effect. LOGGING stands in both sections with opposite values to show which one
    // wins, and ENCRYPTION only in [CONFIG] to show the fallback.
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\nENVIRONMENT=2\r\nLOGGING=0\r\nENCRYPTION=0\r\nDBCACHESIZE=2000000\r\n"
         "SHOWCOVID19NURSEBOOKING=0\r\nAPPSTATSURL=\r\n"
         "[MINE]\r\nLOGGING=1\r\nHTTPUPLOADURL=https://soap.example.test/upload\r\nASISA_URL=\r\n"
         "ESIGNATURE_WEB=\r\nSET_POLICY_DETAIL=https://rest.example.test/policy\r\n"
         "LOCK_PREMIUMPAYER_TO_LIFEASSURED=1\r\n"
         "[DEV]\r\nNURSEURL=https://wrong.example.test/\r\n");
    EXPECT_TRUE(TConfigReader::UseLocalConfig());
    EXPECT_EQ(TConfigReader::LocalConfigSection(), "MINE");
    EXPECT_EQ(TConfigReader::URLConfigSection(), "MINE");
    EXPECT_TRUE(TConfigReader::IsLoggingEnabled());  // the section overrides [CONFIG]
    EXPECT_FALSE(TConfigReader::EncryptedLogs());
    EXPECT_EQ(TConfigReader::GetDBCacheSize(), 2000000);
    EXPECT_FALSE(TConfigReader::ShowCovid19NurseBookingMessage());  // the section does not hold it
    EXPECT_TRUE(TConfigReader::LockPremiumPayerToLifeAssured());
    // APPSTATSURL is present but empty in [CONFIG], which suppresses the default address.
    EXPECT_EQ(TConfigReader::AppStatsURL(), "");
    EXPECT_EQ(TConfigReader::HTTPUploadURL(), "https://soap.example.test/upload");
    EXPECT_EQ(TConfigReader::ASISAURL(), "");
    EXPECT_EQ(TConfigReader::ESignatureWeb(), "");  // present but empty stays empty
    EXPECT_EQ(TConfigReader::NurseURL(), Prod("/riskfastlaneapi/api/v1/vexta/booking/"));  // absent: default
    // The key behind this getter is SET_POLICY_DETAIL, so the two names cannot be derived from
    // each other.
    EXPECT_EQ(TConfigReader::PostPolicyDetailsURL(), "https://rest.example.test/policy");
    EXPECT_EQ(TConfigReader::PutQuoteJuristicDetailsURL(),
              Prod("/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/policyHolders/%s?code1=%s&code2=%s&save=true&userid=%s"));
}

TEST_F(Config, SectionMayTurnTheNurseMessageOnAgain) {
    // The reverse of the usual case: [CONFIG] says 0 and the section says 1, and the section wins
    // although it restores the default.
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\nSHOWCOVID19NURSEBOOKING=0\r\n[MINE]\r\nSHOWCOVID19NURSEBOOKING=1\r\n");
    EXPECT_TRUE(TConfigReader::ShowCovid19NurseBookingMessage());
}

TEST_F(Config, AddressSearchHostAndKeyOnlyFromTheConfiguration) {
    // With neither key in the file both getters give an empty string, so there is no built-in host
    // or key to fall back on.
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\n[MINE]\r\n");
    EXPECT_EQ(TConfigReader::PlacesHost(), "");
    EXPECT_EQ(TConfigReader::PlacesAPIKey(), "");
    // The host stands only in [CONFIG] and is taken from there. The key stands in both sections,
    // and k2 from the section wins over k1.
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\nPLACESHOST=https://a.example\r\nPLACESAPIKEY=k1\r\n[MINE]\r\nPLACESAPIKEY=k2\r\n");
    EXPECT_EQ(TConfigReader::PlacesHost(), "https://a.example");
    EXPECT_EQ(TConfigReader::PlacesAPIKey(), "k2");
}

TEST_F(Config, WordsCountAsAbsentForSwitches) {
    // Values that are not integers give way to the default, so DBCACHE=false leaves the cache on
    // and LOGGING=yes leaves logging off. APPSTATS=5 is an integer, and must not turn off a switch
    // that is on by default.
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\nDBCACHE=false\r\nLOGGING=yes\r\nDBCACHESIZE=big\r\nAPPSTATS=5\r\n[MINE]\r\n");
    EXPECT_TRUE(TConfigReader::IsDBCacheEnabled());
    EXPECT_FALSE(TConfigReader::IsLoggingEnabled());
    EXPECT_EQ(TConfigReader::GetDBCacheSize(), 41943040);
    EXPECT_TRUE(TConfigReader::AppStatsEnabled());
}

TEST_F(Config, RegistrationIsVerifiedOnlyWhenForceRegAuthIsOneAndNeverForTheDemoUser) {
    struct Case {
        const char* value;
        bool expected;
    };
    for (const Case c : {Case{"1", true}, Case{"true", false}, Case{"2", false}, Case{"", false}}) {
        Load(std::string("[CONFIG]\r\nUSECONFIG=MINE\r\nFORCE_REG_AUTH=") + c.value + "\r\n");
        EXPECT_EQ(TConfigReader::NeedRegistrationAuthentication("Thandi Nkosi"), c.expected) << c.value;
        // Checked in each round, including the one with FORCE_REG_AUTH=1. The added blanks show
        // that the name is trimmed before it is compared.
        EXPECT_FALSE(TConfigReader::NeedRegistrationAuthentication("  " + TConfigReader::DemoUserName() + " "));
    }
}

TEST_F(Config, NameRules) {
    Load("");
    // The name is compared trimmed and without regard to case, but as a whole: the extra letter in
    // the next line is enough to fail.
    EXPECT_TRUE(TConfigReader::IsDemoUser(" demo USER "));
    EXPECT_FALSE(TConfigReader::IsDemoUser("Demo Users"));
    // For this user name the environment labels are hidden, again whatever blanks surround it.
    EXPECT_FALSE(TConfigReader::ShowEnvironmentLabels(" intermediary "));
    EXPECT_TRUE(TConfigReader::ShowEnvironmentLabels("Thandi"));
}

TEST_F(Config, BulkTestArgument) {
    struct Case {
        std::vector<std::string> args;
        bool testing;
        std::string file;
    };
    // The option and its file name arrive as one argument, parted by a blank or an equals sign.
    // The option counts only in lower case and only as the first argument; without a file name it
    // still turns testing on. A name of 300 characters is cut to 255.
    const Case cases[] = {
        {{"-bulktest /tmp/list.txt"}, true, "/tmp/list.txt"},
        {{"-bulktest=C:/quotes.txt", "other"}, true, "C:/quotes.txt"},
        {{"-bulktest"}, true, ""},
        {{"-BULKTEST /tmp/list.txt"}, false, ""},
        {{"other", "-bulktest /tmp/x"}, false, ""},
        {{}, false, ""},
        {{"-bulktest " + std::string(300, 'p')}, true, std::string(255, 'p')},
    };
    for (const Case& c : cases) {
        // Set before Load, in the order of a real start, where the arguments exist before the
        // configuration is read.
        SetProgramArguments(c.args);
        Load("");
        // The first argument is used only as a failure message, and the guard is needed because
        // one case has no arguments.
        EXPECT_EQ(TConfigReader::IsBulkTesting(), c.testing) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(TConfigReader::BulkTestingFileName(), c.file);
    }
}

TEST_F(Config, BulkQuoteKeepsItsNumberWhileInactiveAndLogsSteps) {
    Load("");
    FormatSettings() = RegionalFormatSettings();
    InitializeLogger();
    SetLoggingEnabled(true);
    // The log is compared as plain text below, so encryption has to be off before the first line
    // is written.
    SetLogEncryption(false);
    // -1 means that no bulk quote has been activated since the configuration was loaded.
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentSequenceNo(), -1);
    TConfigReader::SetBulkQuoteActive(true, 3);
    // The 7 is ignored because the call deactivates; the number 3 stays and is the one that
    // appears in the log lines below.
    TConfigReader::SetBulkQuoteActive(false, 7);
    EXPECT_FALSE(TConfigReader::IsBulkQuoteActive());
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentSequenceNo(), 3);

    // Each change of step logs the old and the new step, so two calls give two lines, the first
    // starting from None.
    TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::Error);
    TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::Done);
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::Done);
    std::string log;
    ReadFileBytes(LogFileNameFor(clock_.now), log);
    EXPECT_EQ(log,
              "2021/11/07 10:00:00 - BulkQuoteSeq = 3 BulkQuoteCurrentStep changed from None to Error\r\n"
              "2021/11/07 10:00:00 - BulkQuoteSeq = 3 BulkQuoteCurrentStep changed from Error to Done\r\n");
}

TEST_F(Config, PerCallKeysAreReadAndWrittenAtOnce) {
    Load("");
    EXPECT_EQ(TConfigReader::GetCountry(), 0);
    // Load wrote no file, so this first setter also has to create it.
    TConfigReader::SetCountry(1);
    EXPECT_TRUE(fs::exists(LocalConfigFileName()));
    EXPECT_EQ(TConfigReader::GetCountry(), 1);
    TConfigReader::SetEnvironment(2);
    EXPECT_EQ(TConfigReader::GetEnvironmentFromExternalConfig(), 2);
    EXPECT_FALSE(TConfigReader::GetLoadAllVXPs());
    TConfigReader::SetLoadAllVXPs(true);
    EXPECT_TRUE(TConfigReader::GetLoadAllVXPs());
    EXPECT_FALSE(TConfigReader::GetMessageVisibilityHidden("M12"));
    TConfigReader::SetMessageVisibilityHidden("M12", true);
    // Stored as "M12" and found as "m12": message names are matched without regard to case.
    EXPECT_TRUE(TConfigReader::GetMessageVisibilityHidden("m12"));

    // The adviser's choice of PDF viewer is stored as chosen.
    EXPECT_TRUE(TConfigReader::UseExternalPDF());
    TConfigReader::SetUseExternalPDF(false);
    EXPECT_FALSE(TConfigReader::UseExternalPDF());
    TConfigReader::SetUseExternalPDF(true);
    EXPECT_TRUE(TConfigReader::UseExternalPDF());

    // Opened afresh to check what is on disk and not what a getter says. The switch is stored as
    // "1" for true.
    TMemIniFile ini(LocalConfigFileName());
    EXPECT_EQ(ini.ReadString("CONFIG", "COUNTRY", ""), "1");
    EXPECT_EQ(ini.ReadString("CONFIG", "EXTERNALPDF", ""), "1");
    // Written keys do not change the loaded values until the next load.
    EXPECT_EQ(TConfigReader::URLConfigSection(), "PROD");
}

TEST_F(Config, LocalFileIsWritten0600) {
    Load("");
    TConfigReader::SetCountry(1);
    // The mask leaves just the read, write and execute bits, so special mode bits cannot upset the
    // comparison. Group and others must have no access at all.
    EXPECT_EQ(fs::status(LocalConfigFileName()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Config, CountryAndEnvironmentOutOfRangeAreLoggedAsWarnings) {
    const struct {
        const char* ini;
        // The number of entries is also the exact number of log lines expected. An entry may be
        // just the beginning of a line, since it is searched for within the log.
        std::vector<std::string> warnings;
    } cases[] = {
        {"[CONFIG]\nCOUNTRY=1\nENVIRONMENT=2\n", {}},
        {"[CONFIG]\nCOUNTRY=0\nENVIRONMENT=0\n", {}},
        {"[CONFIG]\nUSECONFIG=\n", {}},
        {"[CONFIG]\nCOUNTRY=2\nENVIRONMENT=3\n",
         {"Warning: COUNTRY=2 in " + LocalConfigFileName() + " is out of range (0 South Africa, 1 Namibia)",
          "Warning: ENVIRONMENT=3 in " + LocalConfigFileName() +
              " is out of range (0 production, 1 pre-production, 2 development)"}},
        {"[CONFIG]\nCOUNTRY=-1\n", {"Warning: COUNTRY=-1 in"}},
        {"[CONFIG]\nENVIRONMENT=-1\n", {"Warning: ENVIRONMENT=-1 in"}},
        {"[CONFIG]\nCOUNTRY=Namibia\n", {"Warning: COUNTRY=Namibia in"}},
    };
    FormatSettings() = RegionalFormatSettings();
    InitializeLogger();
    SetLogEncryption(false);
    // The warnings are written while the configuration loads, so logging has to be on before the
    // first Load.
    SetLoggingEnabled(true);
    for (const auto& c : cases) {
        // The clock stands still, so all cases share one log file; without this the lines of
        // earlier cases would be counted again.
        fs::remove(LogFileNameFor(clock_.now));
        Load(c.ini);
        std::string log;
        ReadFileBytes(LogFileNameFor(clock_.now), log);
        // Each log entry ends in one line feed, so the count catches surplus warnings, which the
        // search below would miss.
        EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')), c.warnings.size()) << log;
        for (const std::string& w : c.warnings) EXPECT_NE(log.find(w), std::string::npos) << c.ini << log;
    }
}

TEST_F(Config, SetterReportsAFileThatCannotBeWritten) {
    Load("");
    // With the install folder gone the file cannot be written, and the setter must pass that on to
    // its caller instead of losing the value silently.
    fs::remove_all(Folders().sInstallPath);
    EXPECT_THROW(TConfigReader::SetCountry(1), Exception);
}

TEST_F(Config, ReplacementAdviceFormDate) {
    ApplyCountry(0);  // process date format "yyyy-mm-dd"
    Load("");
    EXPECT_EQ(TConfigReader::RPAR2StartDate(), EncodeDate(2019, 9, 1));
    // One hour before the start date the mode is not forced; at midnight on 1 September 2019 it
    // is, so the start date itself is included.
    clock_.now = EncodeDateTime(2019, 8, 31, 23, 0, 0, 0);
    EXPECT_FALSE(TConfigReader::IsRARModeForced(false, ""));
    clock_.now = EncodeDateTime(2019, 9, 1, 0, 0, 0, 0);
    EXPECT_TRUE(TConfigReader::IsRARModeForced(false, ""));
    // A true first argument lifts the forcing, unless the second argument is "Y".
    EXPECT_FALSE(TConfigReader::IsRARModeForced(true, ""));
    EXPECT_TRUE(TConfigReader::IsRARModeForced(true, "Y"));

    struct Case {
        const char* text;
        TDateTime expected;
    };
    // Text that is no date and an empty value both fall back to 1 September 2019. So does
    // 1899-12-30, which is day zero of TDateTime and therefore cannot be told from no date.
    for (const Case c : {Case{"2020-01-15", EncodeDate(2020, 1, 15)}, Case{"soon", EncodeDate(2019, 9, 1)},
                         Case{"1899-12-30", EncodeDate(2019, 9, 1)}, Case{"", EncodeDate(2019, 9, 1)}}) {
        // There is no USECONFIG here, yet the date is honoured, unlike the switches, which are
        // then passed over.
        Load(std::string("[CONFIG]\r\nRPAR2StartDate=") + c.text + "\r\n");
        EXPECT_EQ(TConfigReader::RPAR2StartDate(), c.expected) << c.text;
    }
}

TEST_F(Config, SwitchingTheEnvironmentReloadsAndAppliesTheLogSwitches) {
    Load("");
    // Both switches are set against their defaults, so that the checks below can tell whether
    // SwitchEnvironment applied the configuration to the logger.
    SetLoggingEnabled(true);
    SetLogEncryption(false);
    // An assertion that ends the test on failure, because the checks that follow only make sense
    // after a successful switch.
    ASSERT_TRUE(TConfigReader::SwitchEnvironment(2));
    EXPECT_EQ(TConfigReader::GetEnvironmentFromExternalConfig(), 2);
    EXPECT_EQ(TConfigReader::URLConfigSection(), "DEV");
    EXPECT_EQ(TConfigReader::ETAURL(), "https://api-dev.corvane.invalid/farolux-services/api/v1/farolux/eta");
    EXPECT_FALSE(LoggingEnabled());
    EXPECT_TRUE(LogEncryption());

    Load("[CONFIG]\r\nUSECONFIG=MINE\r\n");
    // While USECONFIG names a section the switch is refused with false, and MINE stays in force.
    EXPECT_FALSE(TConfigReader::SwitchEnvironment(1));
    EXPECT_EQ(TConfigReader::URLConfigSection(), "MINE");
}

// What the README tells an adviser to do for real services: USECONFIG naming a section
// that holds every address, and APPSTATSURL in [CONFIG].
TEST_F(Config, UseConfigPointsEveryAddressAtRealHosts) {
    // APPSTATSURL goes into [CONFIG] and not into [LIVE], because it is not one of the numbered
    // service addresses added by the loop.
    std::string ini = "[CONFIG]\r\nUSECONFIG=LIVE\r\nAPPSTATSURL=https://dl.example.test/vextorstats\r\n[LIVE]\r\n";
    for (std::size_t i = 0; i < kServiceAddressCount; ++i) {
        const TServiceAddressInfo& info = ServiceAddressInfo(static_cast<TServiceAddress>(i));
        // Keys and paths come from the same table the reader uses, so only the host differs from
        // the built-in addresses.
        ini += std::string(info.Key) + "=https://api.example.test" + std::string(info.Path) + "\r\n";
    }
    Load(ini);
    for (std::size_t i = 0; i < kServiceAddressCount; ++i) {
        const auto a = static_cast<TServiceAddress>(i);
        const std::string path(ServiceAddressInfo(a).Path);
        EXPECT_EQ(TConfigReader::ServiceAddress(a), "https://api.example.test" + path) << ServiceAddressInfo(a).Key;
    }
    EXPECT_EQ(TConfigReader::AppStatsURL(), "https://dl.example.test/vextorstats");
    // Also asks one named getter, to show that it gives the same configured address as the lookup
    // by number.
    EXPECT_EQ(TConfigReader::TeleCancelURL(),
              "https://api.example.test/riskonboardingapi/api/v1/telebooking/cancelTeleInterview/%s/%s");
}

// Each [CONFIG] switch is read under its own key: set to the opposite of its default in
// the local file, it flips its getter and no other.
TEST_F(Config, EverySwitchIsReadUnderItsOwnKey) {
    for (const TSwitch& s : kConfigSwitches) {
        SCOPED_TRACE(s.key);
        // DBCACHE, for example, is on by default and is written as 0. An empty [MINE] is enough to
        // make [CONFIG] count, since USECONFIG names it.
        Load(std::string("[CONFIG]\r\nUSECONFIG=MINE\r\n") + s.key + "=" + (s.def ? "0" : "1") + "\r\n[MINE]\r\n");
        // Both loops run by reference over the same array, so comparing addresses tells whether
        // this is the row under test. A getter that read another row's key would flip in the wrong
        // round.
        for (const TSwitch& other : kConfigSwitches)
            EXPECT_EQ(other.get(), &other == &s ? !other.def : other.def) << other.key;
    }
}

// The four switches an environment section may hold override [CONFIG] either way.
TEST_F(Config, SectionSwitchesOverrideTheConfigSection) {
    struct Switch {
        const char* key;
        bool (*get)();
    };
    for (const Switch s : {Switch{"ENCRYPTION", TConfigReader::EncryptedLogs},
                           Switch{"DEBUGSUBMIT", TConfigReader::DebugSubmit},
                           Switch{"EARLYPDFCREATE", TConfigReader::EarlyPDFCreate},
                           Switch{"LOGGING", TConfigReader::IsLoggingEnabled}}) {
        // Both directions are needed, since in one of them the expected value equals the default
        // and would prove little. With true, [CONFIG] holds 1 and the section 0, so the getter
        // must give false; once the section holds "yes", the 1 counts again.
        for (const bool inConfig : {false, true}) {
            const std::string key(s.key);
            const std::string cfg = key + "=" + (inConfig ? "1" : "0") + "\r\n";
            Load("[CONFIG]\r\nUSECONFIG=MINE\r\n" + cfg + "[MINE]\r\n" + key + "=" + (inConfig ? "0" : "1") + "\r\n");
            EXPECT_EQ(s.get(), !inConfig) << key;
            // A section value that is not an integer counts as absent.
            Load("[CONFIG]\r\nUSECONFIG=MINE\r\n" + cfg + "[MINE]\r\n" + key + "=yes\r\n");
            EXPECT_EQ(s.get(), inConfig) << key;
        }
    }
}

TEST_F(Config, LogSwitchesComeFromTheConfiguration) {
    // The folder must exist before the stream below can create the file in it.
    fs::create_directories(Folders().sInstallPath);
    std::ofstream(LocalConfigFileName(), std::ios::binary)
        << "[CONFIG]\r\nUSECONFIG=MINE\r\nLOGGING=1\r\nENCRYPTION=0\r\n[MINE]\r\n";
    TConfigReader::Initialize();
    // Loading alone leaves the logger's own switches as they are; this call carries the loaded
    // values over, so it has to come after Initialize. Both values differ from the defaults, so a
    // call without effect would be noticed.
    ApplyLogSwitchesFromConfig();
    EXPECT_TRUE(LoggingEnabled());
    EXPECT_FALSE(LogEncryption());
}

}  // namespace
}  // namespace vx
