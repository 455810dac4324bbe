#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/serviceaddresses.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"

namespace vx {
namespace {

std::string PathOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? std::string() : url.substr(slash);
}

std::string HostOf(const std::string& url) { return url.substr(0, url.size() - PathOf(url).size()); }

TEST(ServiceAddresses, KeysAreUniqueAndReadInTheirOrder) {
    std::set<std::string> keys;
    for (std::size_t i = 0; i < kServiceAddressCount; ++i)
        keys.insert(std::string(ServiceAddressInfo(static_cast<TServiceAddress>(i)).Key));
    EXPECT_EQ(keys.size(), kServiceAddressCount);
    EXPECT_EQ(ServiceAddressInfo(TServiceAddress::HTTPUploadURL).Key, "HTTPUPLOADURL");
    EXPECT_EQ(ServiceAddressInfo(TServiceAddress::GetPolicyStatusURL).Key, "GET_POLICY_STATUS");
    EXPECT_EQ(ServiceAddressInfo(static_cast<TServiceAddress>(kAddressesAfterLockKey)).Key,
              "FASTTRACK_SUMATRISKORLOA");
    EXPECT_EQ(ServiceAddressInfo(TServiceAddress::GetVersionCheckURL).Key, "VERSIONCHECKURL");
}

TEST(ServiceAddresses, DefaultsUseTheirHostsAndThePrivateCheckStaysOnProduction) {
    const TServiceHosts hosts = DefaultServiceHosts();
    const std::string prod = hosts[static_cast<std::size_t>(TServiceHost::Production)];
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::GetUSSDCheckURL, hosts),
              prod + "/riskonboardingapi/api/v1/party/verification/client?idNumber=%s&cellNumber=%s");
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::IDCheckURL, hosts),
              hosts[static_cast<std::size_t>(TServiceHost::MobileServices)] + "/risk/riskpartysearch/api/v1/searches");
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::GetVersionCheckURL, hosts),
              hosts[static_cast<std::size_t>(TServiceHost::Download)] + "/vextor/versions.ini");
    EXPECT_EQ(DefaultAppStatsURL(hosts), hosts[static_cast<std::size_t>(TServiceHost::Download)] + "/vextorstats");
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::ASISAURL, hosts), "");
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::ETAFarolux, hosts),
              DefaultServiceAddress(TServiceAddress::ETAURL, hosts));
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::PostPolicyDetailsURL, hosts),
              DefaultServiceAddress(TServiceAddress::PutQuoteJuristicDetailsURL, hosts));
    for (const std::string& h : hosts) EXPECT_TRUE(h.size() > 8 && h.ends_with(".invalid")) << h;
}

TEST(ServiceAddresses, BuiltInTextHoldsTheThreeEnvironments) {
    TMemIniFile ini;
    ini.SetText(BuiltInConfigText());
    EXPECT_EQ(ini.ReadSection("CONFIG"), std::vector<std::string>{"USECONFIG"});
    EXPECT_EQ(ini.ReadString("CONFIG", "USECONFIG", ""), "PROD");
    EXPECT_TRUE(ini.ReadSection("PROD").empty());

    const TServiceHosts hosts = DefaultServiceHosts();
    struct Env {
        const char* section;
        TServiceHost host;
        std::size_t keys;
    };
    for (const Env& env : {Env{"DEV", TServiceHost::Development, 33}, Env{"PRE", TServiceHost::PreProduction, 34}}) {
        SCOPED_TRACE(env.section);
        EXPECT_EQ(ini.ReadSection(env.section).size(), env.keys);
        for (const char* absent : {"ASISA_URL", "VERSIONCHECKURL", "ENCRYPTION", "DEBUGSUBMIT", "EARLYPDFCREATE",
                                   "LOGGING", "LOCK_PREMIUMPAYER_TO_LIFEASSURED", "SHOWCOVID19NURSEBOOKING"})
            EXPECT_FALSE(ini.ValueExists(env.section, absent)) << absent;
        EXPECT_EQ(ini.ValueExists(env.section, "USSDCHECKURL"), std::string(env.section) == "PRE");
        for (const std::string& key : ini.ReadSection(env.section)) {
            TServiceAddress a{};
            bool found = false;
            for (std::size_t i = 0; i < kServiceAddressCount; ++i)
                if (ServiceAddressInfo(static_cast<TServiceAddress>(i)).Key == key) {
                    a = static_cast<TServiceAddress>(i);
                    found = true;
                }
            ASSERT_TRUE(found) << key;
            const std::string value = ini.ReadString(env.section, key, "");
            EXPECT_EQ(HostOf(value), hosts[static_cast<std::size_t>(env.host)]) << key;
            std::string expectedPath(ServiceAddressInfo(a).Path);
            if (key == "IDCHECKURL") expectedPath = "/riskpartysearch/api/v1/searches";
            if (key == "ETAURL") expectedPath = "/farolux-services/api/v1/farolux/eta";
            EXPECT_EQ(PathOf(value), expectedPath) << key;
        }
    }
}

TEST(ServiceAddresses, ConfiguredHostsReplaceThePlaceholders) {
    TServiceHosts hosts = DefaultServiceHosts();
    hosts[static_cast<std::size_t>(TServiceHost::Development)] = "https://dev.example.test";
    TMemIniFile ini;
    ini.SetText(BuiltInConfigText(hosts));
    EXPECT_EQ(ini.ReadString("DEV", "ETAURL", ""), "https://dev.example.test/farolux-services/api/v1/farolux/eta");
    EXPECT_EQ(HostOf(ini.ReadString("PRE", "ETAURL", "")), "https://api-pre.corvane.invalid");
}

TEST(ServiceAddresses, TemplateValuesArePercentEncoded) {
    EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(PercentEncode("a b/c?d&e=f%g#h+é"), "a%20b%2Fc%3Fd%26e%3Df%25g%23h%2B%C3%A9");
    EXPECT_EQ(FillAddressTemplate("https://h/x/%s/cancel/%s", {"Q 1/2", "ok"}), "https://h/x/Q%201%2F2/cancel/ok");
    EXPECT_EQ(FillAddressTemplate("https://h/c?idNumber=%s&cellNumber=%s", {"8001015009087&admin=1", "082 123"}),
              "https://h/c?idNumber=8001015009087%26admin%3D1&cellNumber=082%20123");
    EXPECT_EQ(FillAddressTemplate("https://h/p/%s", {"a", "extra"}), "https://h/p/a");
    EXPECT_THROW(FillAddressTemplate("https://h/%s/%s", {"only one"}), Exception);
    EXPECT_EQ(FillUIDTemplate("https://h/eta/%UID%/cancel", "id/../x"), "https://h/eta/id%2F..%2Fx/cancel");
}

}  // namespace
}  // namespace vx
