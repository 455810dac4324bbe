/*
 * Checks the table of service addresses, the defaults and built-in configuration text that go with
 * it, and the filling of address templates. Expected addresses are mostly put together from
 * BuiltInServiceHost and a path, so a changed host needs no change here. PathOf and HostOf split
 * an address so that each configured entry can be compared with the host of its environment and
 * the path in the table.
 */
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

// Keeps the scheme, as the built-in hosts do; an address without a path comes back whole.
std::string HostOf(const std::string& url) { return url.substr(0, url.size() - PathOf(url).size()); }

TEST(ServiceAddresses, KeysAreUniqueAndReadInTheirOrder) {
    std::set<std::string> keys;
    for (std::size_t i = 0; i < kServiceAddressCount; ++i)
        keys.insert(std::string(ServiceAddressInfo(static_cast<TServiceAddress>(i)).Key));
    // The set drops duplicates, so a repeated key would make it smaller than the table.
    EXPECT_EQ(keys.size(), kServiceAddressCount);
    EXPECT_EQ(ServiceAddressInfo(TServiceAddress::HTTPUploadURL).Key, "HTTPUPLOADURL");
    EXPECT_EQ(ServiceAddressInfo(TServiceAddress::GetPolicyStatusURL).Key, "GET_POLICY_STATUS");
    // Fails when this index and the table drift apart, for example when an address is inserted
    // ahead of the entry and the constant stays as it was.
    EXPECT_EQ(ServiceAddressInfo(static_cast<TServiceAddress>(kAddressesAfterLockKey)).Key,
              "FASTTRACK_SUMATRISKORLOA");
    EXPECT_EQ(ServiceAddressInfo(TServiceAddress::GetVersionCheckURL).Key, "VERSIONCHECKURL");
}

std::string Host(TServiceHost host) { return std::string(BuiltInServiceHost(host)); }

TEST(ServiceAddresses, DefaultsUseTheirHostsAndThePrivateCheckStaysOnProduction) {
    // The default still holds its %s placeholders; they are filled later, by FillAddressTemplate.
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::GetUSSDCheckURL),
              Host(TServiceHost::Production) +
                  "/riskonboardingapi/api/v1/party/verification/client?idNumber=%s&cellNumber=%s");
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::IDCheckURL),
              Host(TServiceHost::MobileServices) + "/risk/riskpartysearch/api/v1/searches");
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::GetVersionCheckURL),
              Host(TServiceHost::Download) + "/vextor/versions.ini");
    EXPECT_EQ(DefaultAppStatsURL(), Host(TServiceHost::Download) + "/vextorstats");
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::ASISAURL), "");
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::ETAFarolux), DefaultServiceAddress(TServiceAddress::ETAURL));
    EXPECT_EQ(DefaultServiceAddress(TServiceAddress::PostPolicyDetailsURL),
              DefaultServiceAddress(TServiceAddress::PutQuoteJuristicDetailsURL));
    for (std::size_t i = 0; i < kServiceHostCount; ++i) {
        const std::string h = Host(static_cast<TServiceHost>(i));
        EXPECT_TRUE(h.starts_with("https://") && h.ends_with(".invalid")) << h;
    }
}

TEST(ServiceAddresses, BuiltInTextHoldsTheThreeEnvironments) {
    TMemIniFile ini;
    ini.SetText(BuiltInConfigText());
    EXPECT_EQ(ini.ReadSection("CONFIG"), std::vector<std::string>{"USECONFIG"});
    EXPECT_EQ(ini.ReadString("CONFIG", "USECONFIG", ""), "PROD");
    // USECONFIG names PROD, yet that section has no entries, unlike DEV and PRE.
    EXPECT_TRUE(ini.ReadSection("PROD").empty());

    struct Env {
        const char* section;
        TServiceHost host;
        std::size_t keys;
    };
    // Both hold 33 addresses plus the client verification on their own host.
    for (const Env& env : {Env{"DEV", TServiceHost::Development, 34}, Env{"PRE", TServiceHost::PreProduction, 34}}) {
        SCOPED_TRACE(env.section);
        EXPECT_EQ(ini.ReadSection(env.section).size(), env.keys);
        // The count alone would not notice one of these keys standing in place of an expected one.
        for (const char* absent : {"ASISA_URL", "VERSIONCHECKURL", "ENCRYPTION", "DEBUGSUBMIT", "EARLYPDFCREATE",
                                   "LOGGING", "LOCK_PREMIUMPAYER_TO_LIFEASSURED", "SHOWCOVID19NURSEBOOKING"})
            EXPECT_FALSE(ini.ValueExists(env.section, absent)) << absent;
        EXPECT_TRUE(ini.ValueExists(env.section, "USSDCHECKURL"));
        for (const std::string& key : ini.ReadSection(env.section)) {
            TServiceAddress a{};
            bool found = false;
            // The table is indexed by the enum, not by key, so the address is found by a search
            // through all entries.
            for (std::size_t i = 0; i < kServiceAddressCount; ++i)
                if (ServiceAddressInfo(static_cast<TServiceAddress>(i)).Key == key) {
                    a = static_cast<TServiceAddress>(i);
                    found = true;
                }
            // Without a match, a is still zero, so the test must stop here or it would compare
            // with the path of the first entry.
            ASSERT_TRUE(found) << key;
            const std::string value = ini.ReadString(env.section, key, "");
            EXPECT_EQ(HostOf(value), Host(env.host)) << key;
            std::string expectedPath(ServiceAddressInfo(a).Path);
            // These two paths differ from the table in both environments; the ID check, for one,
            // lacks the leading /risk of its default.
            if (key == "IDCHECKURL") expectedPath = "/riskpartysearch/api/v1/searches";
            if (key == "ETAURL") expectedPath = "/farolux-services/api/v1/farolux/eta";
            EXPECT_EQ(PathOf(value), expectedPath) << key;
        }
    }
}

TEST(ServiceAddresses, TemplateValuesArePercentEncoded) {
    EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
    // Encoding works byte by byte, so é becomes two escapes, and the percent sign is itself
    // escaped as %25.
    EXPECT_EQ(PercentEncode("a b/c?d&e=f%g#h+é"), "a%20b%2Fc%3Fd%26e%3Df%25g%23h%2B%C3%A9");
    EXPECT_EQ(FillAddressTemplate("https://h/x/%s/cancel/%s", {"Q 1/2", "ok"}), "https://h/x/Q%201%2F2/cancel/ok");
    // The ampersand in the value is escaped, so "admin=1" stays part of idNumber and does not
    // become a parameter of its own.
    EXPECT_EQ(FillAddressTemplate("https://h/c?idNumber=%s&cellNumber=%s", {"8001015009087&admin=1", "082 123"}),
              "https://h/c?idNumber=8001015009087%26admin%3D1&cellNumber=082%20123");
    // Surplus values are ignored, but a placeholder left without a value raises.
    EXPECT_EQ(FillAddressTemplate("https://h/p/%s", {"a", "extra"}), "https://h/p/a");
    EXPECT_THROW(FillAddressTemplate("https://h/%s/%s", {"only one"}), Exception);
    // Dots stay as they are, while the escaped slashes keep the whole value within one path
    // segment.
    EXPECT_EQ(FillUIDTemplate("https://h/eta/%UID%/cancel", "id/../x"), "https://h/eta/id%2F..%2Fx/cancel");
}

}  // namespace
}  // namespace vx
