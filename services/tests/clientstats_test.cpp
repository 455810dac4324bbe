// Usage statistics over loopback: the record's keys, the derived credentials (checked
// against values computed with the openssl tool), a service down and then up, shutdown
// with records queued, and an empty address.
#include "services/clientstats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "foundation/initialize.h"
#include "platform/inifile.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::ServiceTest;
using vx::testing::TFakeReply;
using vx::testing::TRecordedRequest;
using vx::testing::TextReply;

// For seed S and suffix X, with the openssl tool:
//   m=$(printf %s "S$X" | openssl dgst -md5 -r | cut -d' ' -f1)
//   u=$(printf %s "$(echo $m | tr a-f A-F)$m" | openssl dgst -sha1 -r | cut -d' ' -f1 | tr a-f A-F)
//   printf %s "$u" | openssl dgst -sha256 -r | cut -d' ' -f1 | tr a-f A-F
// and the header with: printf %s "$USER $PASSWORD" | base64 -w0
const char* kUser = "4B1CA60DB48ADED3B6E388BC5B2B58C4191D8F561446B18BC3060B88E01C73EE";
const char* kPassword = "1659E2C307A9A925740891307372047597C5704906058D499A125674D583D1BE";
const char* kAuthorization =
    "Basic NEIxQ0E2MERCNDhBREVEM0I2RTM4OEJDNUIyQjU4QzQxOTFEOEY1NjE0NDZCMThCQzMwNjBCODhFMDFDNzNFRSAxNjUzMEU1MkZGNjJB"
    "N0M5NkQ0MjA4OEQ4RTUyQzVFNzM3NjBDRkU3NjNBRDNGNDBDMEQwNUVENzQ0RjY4NkE1";

// Gives each test a scripted statistics route on the fake insurer and the path of the spool file.
// The route's handler runs on a server thread, so the bodies it collects are guarded by m_.
class Stats : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The settings outlive a single test, so the old ones are kept here and put back in
        // TearDown.
        saved_ = StatsServiceSettings();
        SetStatsServiceSettings({" UsrSeed1 ", "PwdSeed2", "SuffixForTests-018"});
        TClientStats::ResetForTests();
        fake_.HandlePath("POST", "/vextorstats", [this](const TRecordedRequest& r) {
            std::lock_guard<std::mutex> g(m_);
            TFakeReply reply = TextReply(status_, "ok");
            reply.Delay = delay_;
            // Bodies are kept for status 200 alone, so Bodies() lists the records the service
            // accepted, while auth_ is taken from refused requests too. The body must then be JSON
            // with an actionType.
            if (status_ == 200) bodies_.push_back(TDocJson::parse(r.Body)["actionType"].get<std::string>());
            auth_ = r.Header("Authorization");
            return reply;
        });
        url_ = fake_.BaseURL() + "/vextorstats";
        spool_ = dir_.File("stats.bin");
    }
    void TearDown() override {
        // The sender stops first, so that it no longer runs while the settings are put back and
        // the base fixture is torn down.
        TClientStatsThread::FinalizeStatsThread();
        SetStatsServiceSettings(saved_);
        TClientStats::ResetForTests();
        ServiceTest::TearDown();
    }
    // Reads one JSON record per line, in file order. A missing spool gives an empty list, which
    // lets tests poll before the sender has written it.
    std::vector<std::string> SpooledActions() const {
        std::vector<std::string> out;
        std::string text;
        if (!ReadFileBytes(spool_, text)) return out;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t nl = text.find('\n', at);
            out.push_back(TDocJson::parse(text.substr(at, nl - at))["actionType"].get<std::string>());
            at = nl + 1;
        }
        return out;
    }
    // Looks up to 500 times, 10 ms apart, so it gives up after about five seconds but returns as
    // soon as the condition holds. Needed because sending and spooling happen on the sender's
    // thread.
    template <class F>
    bool WaitUntil(F done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Returns a copy made under the lock, so a test can compare it while the handler may still be
    // adding.
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> g(m_);
        return bodies_;
    }

    TStatsServiceSettings saved_;
    std::mutex m_;
    int status_ = 200;
    std::chrono::milliseconds delay_{0};
    std::vector<std::string> bodies_;
    std::string auth_, url_, spool_;
};

TEST_F(Stats, CredentialsAreDerivedFromTheSeeds) {
    // These are the seeds SetUp installs, so the Authorization header checked in the down-service
    // test is built from the same two values.
    EXPECT_EQ(DeriveServiceCredential(" UsrSeed1 ", "SuffixForTests-018"), kUser);
    EXPECT_EQ(DeriveServiceCredential("PwdSeed2", "SuffixForTests-018"), kPassword);
}

TEST_F(Stats, RecordKeysAndValues) {
    TClientStats::StatsConfig("4.2.1", "2021.11", "BR001", "HC77");
    TClientStats::StatsConfig("", "", "", "");  // empty values change nothing
    TClientStats::StatsSetQuoteRef("REF-7");
    const TDocJson j =
        TClientStats::BuildRecord(TKActionType::mtFastTrackOffline, 501, 1234.5, "BR002", "HC78", "IFA", "").ToJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    // Comparing the whole list checks the order of the keys as well as their names; a new, renamed
    // or moved key fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"quoteRefNo", "loggedTimestamp", "environment", "country",
                                              "quoteIntermediaryCode", "quoteHouseCode", "quoteIntermediaryType",
                                              "deviceName", "deviceGUID", "sessionID", "version", "oSVersion",
                                              "createTime", "moduleType", "actionType", "appVersion", "dERoziVersion",
                                              "brokercode", "houseCode", "packageCode", "premiumAfterDiscount"}));
    EXPECT_EQ(j["actionType"], "mtFastTrackOffline");
    EXPECT_EQ(j["version"], "V14");
    EXPECT_EQ(j["moduleType"], "mtLumora");
    // The last argument of BuildRecord was empty, so the reference set beforehand is used; the
    // "Q9" case below shows that a given one wins.
    EXPECT_EQ(j["quoteRefNo"], "REF-7");
    // The configured BR001 wins over the BR002 passed to BuildRecord.
    EXPECT_EQ(j["brokercode"], "BR001");
    EXPECT_EQ(j["dERoziVersion"], "2021.11");
    EXPECT_EQ(j["environment"], "FAKE");
    EXPECT_EQ(j["country"], "RSA");
    EXPECT_EQ(j["packageCode"], 501);
    // Compares the written text, so a premium that came out with extra digits would fail even if
    // it were numerically close.
    EXPECT_EQ(j["premiumAfterDiscount"].dump(), "1234.5");
    EXPECT_EQ(j["sessionID"].get<std::string>().size(), 38u);
    EXPECT_EQ(j["deviceGUID"].get<std::string>().size(), 38u);
    EXPECT_EQ(TClientStats::BuildRecord(TKActionType::mtHomeNew, 0, 0, "", "", "", "Q9").FQuoteRefNo, "Q9");
    EXPECT_EQ(ActionTypeName(TKActionType::mtAppStartup), "mtAppStartup");
    // Pins the enumerator's number, so inserting an action before it shows up here.
    EXPECT_EQ(static_cast<int>(TKActionType::mtAppStartup), 32);
    EXPECT_EQ(ActionTypeName(TKActionType::mtFastTrackOffline), "mtFastTrackOffline");
}

TEST_F(Stats, ADownServiceGetsTheSpooledRecordsInOrderOnceUp) {
    TClientStats::Stats(TKActionType::mtHomeNew, 0, 0, "BR009", "HC09");  // no sender: dropped, codes kept
    EXPECT_EQ(TClientStats::RememberedBrokerCode(), "BR009");
    EXPECT_EQ(TClientStats::RememberedHouseCode(), "HC09");

    // Refusing before the sender starts makes sure the very first record already meets a service
    // that is down.
    fake_.RefuseConnections();
    TClientStatsThread::InitializeStatsThread(url_, dir_.Path());
    for (TKActionType a : {TKActionType::mtHomeOpen, TKActionType::mtQuoteSave, TKActionType::mtReportsTab})
        TClientStats::Stats(a, -1, -1);
    ASSERT_TRUE(WaitUntil([&] { return SpooledActions().size() == 3; }));
    EXPECT_EQ(SpooledActions(), (std::vector<std::string>{"mtHomeOpen", "mtQuoteSave", "mtReportsTab"}));

    fake_.AcceptConnections();
    // This fourth record gets the spool sent: it goes out itself first and the three waiting ones
    // follow in their old order, as the expected list shows.
    TClientStats::Stats(TKActionType::mtAppShutdown, -1, -1);
    ASSERT_TRUE(WaitUntil([&] { return Bodies().size() == 4; }));
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"mtAppShutdown", "mtHomeOpen", "mtQuoteSave", "mtReportsTab"}));
    // The file may still be there for a moment after the last body has arrived, hence another
    // wait.
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(spool_); }));
    EXPECT_EQ(auth_, kAuthorization);

    // A service that answers with an error keeps the record for later.
    status_ = 503;
    TClientStats::Stats(TKActionType::mtSubmitClick, -1, -1);
    ASSERT_TRUE(WaitUntil([&] { return SpooledActions().size() == 1; }));
    // The handler adds nothing on 503, so the count stays at the four accepted before.
    EXPECT_EQ(Bodies().size(), 4u);
}

TEST_F(Stats, ShutdownSpoolsWhatIsQueuedAndBreaksOffASend) {
    // Longer than the 3000 ms allowed below, so shutdown passes only if it does not wait for the
    // reply in progress. Set before the sender starts.
    delay_ = std::chrono::milliseconds(5000);
    TClientStatsThread::InitializeStatsThread(url_, dir_.Path());
    for (TKActionType a : {TKActionType::mtHomeOpen, TKActionType::mtQuoteSave, TKActionType::mtReportsTab})
        TClientStats::Stats(a, -1, -1);
    // Gives the sender time to be inside the first send, with the other two records still queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    TClientStatsThread::FinalizeStatsThread();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    // The record whose send was broken off is spooled as well, ahead of the queued ones, so the
    // order of the calls is kept.
    EXPECT_EQ(SpooledActions(), (std::vector<std::string>{"mtHomeOpen", "mtQuoteSave", "mtReportsTab"}));
    TClientStats::Stats(TKActionType::mtHomeNew, 0, 0);  // after the end: dropped
    EXPECT_FALSE(TClientStatsThread::Running());
    EXPECT_EQ(SpooledActions().size(), 3u);
}

TEST_F(Stats, AnEmptyAddressDropsRecords) {
    // Two records left from an earlier run: with an empty address these must go too, not just the
    // new one.
    std::ofstream(spool_, std::ios::binary) << R"({"actionType":"mtHomeNew"})" << "\n"
                                            << R"({"actionType":"mtHomeOpen"})" << "\n";
    TClientStatsThread::InitializeStatsThread("", dir_.Path());
    TClientStats::Stats(TKActionType::mtQuoteSave, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(spool_); }));
    TClientStatsThread::FinalizeStatsThread();
    EXPECT_FALSE(std::filesystem::exists(spool_));
    // Shows that the records were dropped and not delivered to the fake.
    EXPECT_TRUE(fake_.Requests().empty());
}

TEST_F(Stats, SendFailureTexts) {
    std::string err;
    status_ = 401;
    // An empty object is enough as a body here because the handler does not parse it unless the
    // status is 200.
    EXPECT_FALSE(TStatsSend::SendStats(url_, "u", "p", "{}", err));
    EXPECT_EQ(err, "401: Unauthorized");
    EXPECT_EQ(auth_, "Basic dSBw");  // "u p"
    fake_.RefuseConnections();
    EXPECT_FALSE(TStatsSend::SendStats(url_, "u", "p", "{}", err));
    // rfind from position 0 tests for a prefix; the rest of the text, after the address, is left
    // open.
    EXPECT_EQ(err.rfind("Exception(TStatsSend.SendStats) (" + url_ + ") (", 0), 0u) << err;
    fake_.AcceptConnections();
    status_ = 200;
    EXPECT_TRUE(TStatsSend::SendStats(url_, "u", "p", "{\"actionType\":\"x\"}", err));
    // err still held the refused connection's text, so this also checks that a successful send
    // clears it.
    EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace vx
