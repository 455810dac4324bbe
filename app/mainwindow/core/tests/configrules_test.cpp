#include "app/mainwindow/core/configrules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/serviceaddresses.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "services/sessioncredentials.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;

const TDateTime kT0 = EncodeDateTime(2024, 3, 14, 9, 30, 0, 0);
TDateTime At(int ms) { return kT0 + ms / 86400000.0; }

// Counts of a burst for events at the given offsets (ms from the first).
std::vector<int> Counts(const std::vector<int>& offsets) {
    TClickBurst burst;
    std::vector<int> counts;
    for (int ms : offsets) counts.push_back(burst.Count(At(ms)));
    return counts;
}

TEST(ClickBurst, CountsInsideFiveSecondsAndRestartsAfter) {
    struct Case {
        const char* what;
        std::vector<int> offsets;
        std::vector<int> counts;
    };
    const Case cases[] = {
        {"three quick clicks", {0, 200, 400}, {1, 2, 3}},
        {"just inside the window", {0, 4999}, {1, 2}},
        {"exactly five seconds is outside", {0, 5000}, {1, 1}},
        {"the window runs from the burst's first event", {0, 3000, 6000}, {1, 2, 1}},
        {"a new burst counts from its own start", {0, 5000, 9000, 10001}, {1, 1, 2, 1}},
        {"a long pause", {0, 100, 60000, 60100}, {1, 2, 1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(Counts(c.offsets), c.counts) << c.what;
}

TEST(ClickBurst, KeepsItsStart) {
    TClickBurst burst;
    EXPECT_EQ(burst.Clicks(), 0);
    burst.Count(At(1000));
    burst.Count(At(2000));
    EXPECT_EQ(burst.Clicks(), 2);
    EXPECT_DOUBLE_EQ(burst.TimeStart(), At(1000));
    burst.Count(At(7000));
    EXPECT_DOUBLE_EQ(burst.TimeStart(), At(7000));
}

TEST(ConfigTriggers, AccessFromTheThirdEventEndpointsFromTheFifteenth) {
    for (int n = 0; n <= 20; ++n) {
        EXPECT_EQ(ExtraConfigReached(n), n > 2) << n;
        EXPECT_EQ(EndpointListReached(n), n >= 15) << n;
    }
}

TEST(ConfigTriggers, AccessOnlyOnProductionWithoutUserConfig) {
    EXPECT_TRUE(ExtraConfigTriggerArmed(0, false));
    EXPECT_FALSE(ExtraConfigTriggerArmed(0, true));
    EXPECT_FALSE(ExtraConfigTriggerArmed(1, false));
    EXPECT_FALSE(ExtraConfigTriggerArmed(2, false));
    EXPECT_FALSE(ExtraConfigTriggerArmed(-1, false));
}

TEST(ConfigTriggers, EnvironmentRowOnlyOffProductionWithoutUserConfig) {
    EXPECT_FALSE(EnvironmentRowShown(0, false));
    EXPECT_TRUE(EnvironmentRowShown(1, false));
    EXPECT_TRUE(EnvironmentRowShown(2, false));
    EXPECT_FALSE(EnvironmentRowShown(1, true));
    EXPECT_FALSE(EnvironmentRowShown(-1, false));
}

TEST(ConfigSections, NamesOfTheEnvironments) {
    EXPECT_EQ(EnvironmentSectionName(0), "PROD");
    EXPECT_EQ(EnvironmentSectionName(1), "PRE");
    EXPECT_EQ(EnvironmentSectionName(2), "DEV");
    EXPECT_EQ(EnvironmentSectionName(-1), "");
    EXPECT_EQ(EnvironmentSectionName(3), "");
}

TEST(ConfigLabel, TextVisibilityAndNotice) {
    struct Case {
        const char* section;
        bool userConfig, bulk, showLabels;
        bool visible;
        const char* text;
        bool notice;
    };
    const Case cases[] = {
        {"PROD", false, false, true, false, "Configuration: PROD", false},
        {"prod", false, false, true, false, "Configuration: prod", false},
        {"PROD", false, false, false, false, "Configuration: PROD", false},
        {"PRE", false, false, true, true, "Configuration: PRE", false},
        {"PRE", false, false, false, false, "Configuration: PRE", true},
        {"DEV", false, true, true, true, "Configuration: DEV [BULK TESTING] ", false},
        {"PROD", true, false, true, true, "Configuration: PROD (External)", false},
        {"PROD", true, false, false, false, "Configuration: PROD (External)", false},
        {"MINE", true, true, true, true, "Configuration: MINE [BULK TESTING]  (External)", false},
        {"MINE", true, false, false, false, "Configuration: MINE (External)", true},
    };
    for (const Case& c : cases) {
        const TConfigLabel l = ConfigurationLabel(c.section, c.userConfig, c.bulk, c.showLabels, "Anna Smit");
        const std::string what = std::string(c.section) + (c.userConfig ? " user" : "") + (c.bulk ? " bulk" : "") +
                                 (c.showLabels ? " labels" : "");
        EXPECT_EQ(l.Visible, c.visible) << what;
        EXPECT_EQ(l.Text, c.text) << what;
        EXPECT_EQ(l.NoticeDue, c.notice) << what;
        EXPECT_EQ(l.NoticeText.empty(), !c.notice) << what;
    }
}

TEST(ConfigLabel, NoticeTextNamesTheLabelAndTheAdviser) {
    const TConfigLabel l = ConfigurationLabel("PRE", false, true, false, "Intermediary");
    EXPECT_EQ(l.NoticeText,
              "Please note: Vextor is being run in non-production mode (Configuration: PRE [BULK TESTING] , User: "
              "Intermediary), with suppressed environment labels.");
}

TEST(Endpoints, CredentialsAreTakenOut) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"https://api.corvane.invalid/risk/x", "https://api.corvane.invalid/risk/x"},
        {"https://svc:s3cret@api.corvane.invalid/risk/x", "https://api.corvane.invalid/risk/x"},
        {"https://svc@api.corvane.invalid:8443/x", "https://api.corvane.invalid:8443/x"},
        {"https://a:b@c@host.invalid/p", "https://host.invalid/p"},
        {"https://host.invalid/p?mail=a@b.c", "https://host.invalid/p?mail=a@b.c"},
        {"https://host.invalid/a@b", "https://host.invalid/a@b"},
        {"https://u:p@host.invalid?x=1", "https://host.invalid?x=1"},
        {"user:pw@host.invalid/p", "host.invalid/p"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressWithoutCredentials(c.in), c.out) << c.in;
}

TEST(Endpoints, EachAddressAfterACommaAndALineBreak) {
    EXPECT_EQ(EndpointListText({}), "Current configuration endpoints:\r");
    EXPECT_EQ(EndpointListText({"https://a.invalid/1", "https://u:p@b.invalid/2"}),
              "Current configuration endpoints:\r, \rhttps://a.invalid/1, \rhttps://b.invalid/2");
}

// The configuration over a temporary data root.
class ConfigRules : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeDirectories();
        SetProgramArguments({});
        fs::create_directories(Folders().sInstallPath);
        TConfigReader::Initialize();
    }
    void TearDown() override {
        ClearSessionCredentials();
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        fs::remove_all(dir_.Path());
        TConfigReader::Initialize();
    }
    void Load(const std::string& configIni) {
        std::ofstream(LocalConfigFileName(), std::ios::binary) << configIni;
        TConfigReader::Initialize();
    }
    static std::string Read(const char* key) {
        TMemIniFile ini(LocalConfigFileName());
        return ini.ValueExists("CONFIG", key) ? ini.ReadString("CONFIG", key, "") : "(absent)";
    }

    vx::testing::TScopedState<TFolders, TCountryState> state_{Folders(), CountryState()};
    vx::testing::TTempDir dir_;
};

TEST_F(ConfigRules, EndpointListFollowsItsFixedOrderWithoutCredentials) {
    std::string ini = "[CONFIG]\r\nUSECONFIG=MINE\r\n[MINE]\r\n";
    for (std::size_t i = 0; i < kServiceAddressCount; ++i) {
        const std::string key(ServiceAddressInfo(static_cast<TServiceAddress>(i)).Key);
        ini += key + "=https://svc:pw@h.invalid/" + key + "\r\n";
    }
    Load(ini);
    using A = TServiceAddress;
    const A order[] = {A::HTTPUploadURL,        A::AuthenticationRESTURL, A::IDCheckURL,
                       A::VXPGetListEAppURL,    A::VXPEAppDownloadURL,    A::NurseURL,
                       A::FastTrackSumAtRiskorLOAURL, A::ETAURL,          A::DOCUploadURL,
                       A::ETAFarolux,           A::ETASearchURL,          A::ETACancelURL,
                       A::AcceptanceFaroluxURL, A::ESignatureWeb,         A::ESignatureRESTURL,
                       A::PutBeneficiaryURL,    A::FastTrackSumAtRiskorLOAURL};
    std::string expected = "Current configuration endpoints:\r";
    for (A a : order) expected += ", \rhttps://h.invalid/" + std::string(ServiceAddressInfo(a).Key);
    EXPECT_EQ(CurrentEndpointListText(), expected);
}

TEST_F(ConfigRules, ClosingWritesTheChoicesAndReloadsTheEnvironment) {
    SetSessionCredentials("BR001", "secret");
    int reloaded = 0;
    std::string sectionWhenReloaded;
    const bool result = ApplyConfigChoice({1, true, 1}, [&] {
        ++reloaded;
        sectionWhenReloaded = TConfigReader::URLConfigSection();
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(SessionUserName(), "");
    EXPECT_EQ(SessionPassword(), "");
    EXPECT_EQ(Read("COUNTRY"), "1");
    EXPECT_EQ(Read("EXTERNALPDF"), "1");
    EXPECT_EQ(Read("LOADALLVXPS"), "1");
    EXPECT_EQ(Read("ENVIRONMENT"), "1");
    EXPECT_EQ(CountryState().CurrentCountry, 1);
    EXPECT_EQ(CountryState().CountryCode, "NAB");
    EXPECT_EQ(reloaded, 1);
    EXPECT_EQ(sectionWhenReloaded, "PRE");
    EXPECT_EQ(TConfigReader::URLConfigSection(), "PRE");
    EXPECT_EQ(TConfigReader::IDCheckURL(), "https://api-pre.corvane.invalid/riskpartysearch/api/v1/searches");
    EXPECT_EQ(LogEncryption(), TConfigReader::EncryptedLogs());
    EXPECT_EQ(LoggingEnabled(), TConfigReader::IsLoggingEnabled());

    // Back to production, South Africa, the server list off.
    EXPECT_TRUE(ApplyConfigChoice({0, false, 0}, nullptr));
    EXPECT_EQ(Read("COUNTRY"), "0");
    EXPECT_EQ(Read("LOADALLVXPS"), "0");
    EXPECT_EQ(Read("ENVIRONMENT"), "0");
    EXPECT_EQ(CountryState().CountryCode, "RSA");
    EXPECT_EQ(TConfigReader::URLConfigSection(), "PROD");
}

TEST_F(ConfigRules, ReloadingCopiesTheLogSwitchesAgain) {
    SetLogEncryption(false);
    SetLoggingEnabled(true);
    ApplyConfigChoice({0, false, 0}, nullptr);
    EXPECT_EQ(LogEncryption(), TConfigReader::EncryptedLogs());
    EXPECT_EQ(LoggingEnabled(), TConfigReader::IsLoggingEnabled());
    EXPECT_TRUE(LogEncryption());
    EXPECT_FALSE(LoggingEnabled());
}

TEST_F(ConfigRules, NothingChosenLeavesCountryAndEnvironment) {
    Load("[CONFIG]\r\nCOUNTRY=1\r\nENVIRONMENT=2\r\nLOADALLVXPS=1\r\n");
    int reloaded = 0;
    EXPECT_FALSE(ApplyConfigChoice({-1, false, -1}, [&] { ++reloaded; }));
    EXPECT_EQ(reloaded, 0);
    EXPECT_EQ(Read("COUNTRY"), "1");
    EXPECT_EQ(Read("ENVIRONMENT"), "2");
    EXPECT_EQ(Read("LOADALLVXPS"), "0");
    EXPECT_EQ(Read("EXTERNALPDF"), "1");
}

TEST_F(ConfigRules, UserCreatedConfigurationKeepsItsSection) {
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\nENVIRONMENT=0\r\n[MINE]\r\nIDCheckURL=https://mine.invalid/id\r\n");
    SetSessionCredentials("BR001", "secret");
    int reloaded = 0;
    EXPECT_FALSE(ApplyConfigChoice({0, true, 2}, [&] { ++reloaded; }));
    EXPECT_EQ(reloaded, 0);
    EXPECT_EQ(SessionUserName(), "");
    EXPECT_EQ(Read("ENVIRONMENT"), "0");
    EXPECT_EQ(Read("LOADALLVXPS"), "1");
    EXPECT_EQ(TConfigReader::URLConfigSection(), "MINE");
}

TEST_F(ConfigRules, CurrentLabelFollowsTheSectionInUse) {
    Load("[CONFIG]\r\nENVIRONMENT=1\r\n");
    TConfigLabel l = CurrentConfigurationLabel("Anna Smit");
    EXPECT_TRUE(l.Visible);
    EXPECT_EQ(l.Text, "Configuration: PRE");
    EXPECT_FALSE(l.NoticeDue);
    // The adviser name that suppresses the labels.
    l = CurrentConfigurationLabel("Intermediary");
    EXPECT_FALSE(l.Visible);
    EXPECT_TRUE(l.NoticeDue);
    Load("[CONFIG]\r\nUSECONFIG=MINE\r\n");
    l = CurrentConfigurationLabel("Anna Smit");
    EXPECT_TRUE(l.Visible);
    EXPECT_EQ(l.Text, "Configuration: MINE (External)");
}

TEST_F(ConfigRules, AFileThatCannotBeWrittenIsReported) {
    // A folder where the file should be: no write can succeed, whoever runs the test.
    fs::create_directories(LocalConfigFileName());
    SetSessionCredentials("BR001", "secret");
    EXPECT_THROW(ApplyConfigChoice({1, false, 0}, nullptr), vx::Exception);
    EXPECT_EQ(SessionUserName(), "");
    fs::remove_all(LocalConfigFileName());
}

}  // namespace
}  // namespace vx::mainwindow
