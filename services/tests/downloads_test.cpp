// Background downloads over loopback (ranged resume after an abort, nothing to fetch,
// a local file too large, an error page), the beta-user rules and list, and the
// process-wide reachability state.
#include "services/downloadthread.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <random>

#include "foundation/mainthread.h"
#include "platform/inifile.h"
#include "services/betausers.h"
#include "services/reachability.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::ServiceTest;
using vx::testing::TRecordedRequest;
using vx::testing::TextReply;

// The fixed seed makes the bytes the same on every run, so a failure can be repeated. They cover
// the full range of byte values, which would expose any text conversion on the way to the disk.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

// Returns whatever the read put into the string and does not report its outcome. A test that cares
// whether the file exists has to ask for that separately.
std::string FileText(const std::string& name) {
    std::string s;
    ReadFileBytes(name, s);
    return s;
}

// Serves one binary file over loopback and runs a download thread against it. Run fills the
// recording members, and the tests read them once it has returned.
class Downloads : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // 3 * 1024 * 1024 is 3145728, the size expected in the log text further down. It is far
        // above the 64 KiB at which Run aborts, so an aborted download can leave a real remainder.
        content_ = RandomBytes(3 * 1024 * 1024, 7);
        for (const char* method : {"GET", "HEAD"})
            fake_.HandlePath(method, "/files/package.bin", [this](const TRecordedRequest&) {
                // status_ is read when the request arrives, not when the handler is registered, so
                // a test can turn the file into an error page after SetUp.
                return TextReply(status_, status_ == 200 ? content_ : "<html>Not here</html>",
                                 "application/octet-stream");
            });
        url_ = fake_.BaseURL() + "/files/package.bin";
        target_ = dir_.File("package.bin");
    }
    // Runs one download to its end; the handlers record what they were told.
    void Run(bool resume, bool abortEarly = false) {
        // Statuses and logs start afresh so that a test can compare one run exactly. firstRead_ is
        // not reset here; a test that examines it in a later run sets it back to -1 first.
        statuses_.clear();
        logs_.clear();
        TDownloadThread t(url_, target_);
        // The handlers are in place before Start because the thread may report at once. Each takes
        // the lock, so the recordings stay whole whichever thread calls.
        t.OnStatusCallback = [this](TDownloadStatus s) {
            std::lock_guard<std::mutex> g(m_);
            statuses_.push_back(s);
        };
        t.OnWriteLog = [this](TDebugMessageType type, const std::string& msg) {
            std::lock_guard<std::mutex> g(m_);
            logs_.emplace_back(type, msg);
        };
        t.OnThreadData = [this, abortEarly](void*, std::int32_t, std::int64_t size, std::int64_t read, bool& abort) {
            std::lock_guard<std::mutex> g(m_);
            // Keeps only the first count reported; -1 means nothing has been reported yet.
            firstRead_ = firstRead_ < 0 ? read : firstRead_;
            remote_ = size;
            // The abort is asked for through the reference parameter. Waiting until more than
            // 65536 bytes have been read makes sure there is something to resume from.
            if (abortEarly && read > 64 * 1024) abort = true;
        };
        if (resume) t.ResumeDownload();
        t.Start();
        // The wait must come before the recordings are read and before t goes out of scope, as the
        // handlers refer to this fixture.
        t.WaitFor();
        EXPECT_TRUE(t.Finished());
        lastDownloaded_ = t.LastDownloaded();
    }
    // Searches for a part of a message and ignores the message type, so the expected text need not
    // be the whole entry.
    bool Logged(const std::string& text) const {
        for (const auto& l : logs_)
            if (l.second.find(text) != std::string::npos) return true;
        return false;
    }
    // Leaves out the HEAD requests, so the number of entries is the number of times the body was
    // asked for.
    std::vector<TRecordedRequest> Gets() const {
        std::vector<TRecordedRequest> out;
        for (const auto& r : fake_.Requests())
            if (r.Method == "GET") out.push_back(r);
        return out;
    }

    std::string content_, url_, target_;
    int status_ = 200;
    std::mutex m_;
    std::vector<TDownloadStatus> statuses_;
    std::vector<std::pair<TDebugMessageType, std::string>> logs_;
    std::int64_t firstRead_ = -1, remote_ = 0, lastDownloaded_ = 0;
};

using S = TDownloadStatus;

TEST_F(Downloads, ARangedDownloadResumesAfterAnAbort) {
    Run(false, true);
    EXPECT_EQ(statuses_, (std::vector<S>{S::stConnecting, S::stConnected, S::stDownloading, S::stIncomplete}));
    // The partial body waits beside the file, never under its name.
    const std::string part = TDownloadThread::PartialFileName(target_);
    EXPECT_FALSE(std::filesystem::exists(target_));
    const std::size_t partial = FileText(part).size();
    ASSERT_GT(partial, 0u);
    ASSERT_LT(partial, content_.size());
    // What was saved must be an exact beginning of the content, because the resumed request only
    // adds what follows it.
    EXPECT_EQ(FileText(part), content_.substr(0, partial));

    // Forgets the requests of the aborted run, so that exactly one GET can be demanded of the
    // resumed one.
    fake_.ClearRequests();
    firstRead_ = -1;
    Run(true);
    EXPECT_EQ(statuses_, (std::vector<S>{S::stConnecting, S::stConnected, S::stDownloading, S::stDownloaded}));
    EXPECT_TRUE(Logged("HTTP: Resume supported"));
    EXPECT_EQ(FileText(target_), content_);
    EXPECT_FALSE(std::filesystem::exists(part));
    const auto gets = Gets();
    ASSERT_EQ(gets.size(), 1u);
    // Byte positions count from zero, so the size on disk is also the position of the first
    // missing byte: with 100 bytes saved the header would be "bytes=100-".
    EXPECT_EQ(gets[0].Header("Range"), "bytes=" + std::to_string(partial) + "-");
    // Progress counts from the existing size (loopback may deliver the rest before any report).
    EXPECT_EQ(lastDownloaded_, static_cast<std::int64_t>(partial));
    if (firstRead_ >= 0) EXPECT_GT(firstRead_, static_cast<std::int64_t>(partial));
}

TEST_F(Downloads, LocalFileSizesDecideWhatIsFetched) {
    // As large as the server's: no GET.
    std::ofstream(target_, std::ios::binary) << content_;
    Run(true);
    // stDownloading is absent: the sizes were compared after connecting, and no body was
    // transferred.
    EXPECT_EQ(statuses_, (std::vector<S>{S::stConnecting, S::stConnected, S::stDownloaded}));
    EXPECT_TRUE(Logged("Local file size same as remote file size. Nothing to download. Size=3145728"));
    EXPECT_TRUE(Gets().empty());

    // Larger: emptied, warned and fetched again.
    std::ofstream(target_, std::ios::binary) << content_ << "extra";
    // The local file is five bytes longer than the remote one, so it cannot be a beginning of it.
    // Even with resume asked for, the result must be the server's content alone.
    Run(true);
    EXPECT_EQ(statuses_.back(), S::stDownloaded);
    EXPECT_TRUE(Logged("Local file size is greater that remote file size. Restarting download."));
    EXPECT_EQ(FileText(target_), content_);

    // Without resuming an old partial file is thrown away.
    std::ofstream(target_, std::ios::binary) << "old";
    fake_.ClearRequests();
    Run(false);
    EXPECT_EQ(FileText(target_), content_);
    // No Range means the whole file was requested, not the part after the three bytes of "old".
    EXPECT_EQ(Gets()[0].Header("Range"), "");
}

TEST_F(Downloads, AnErrorPageIsNotWrittenToTheFile) {
    status_ = 404;
    Run(false);
    EXPECT_EQ(statuses_.back(), S::stError);
    EXPECT_TRUE(Logged("HTTP Exception: 404 Not Found"));
    // The body of the 404 answer must not end up under the target name, where it could pass for
    // the package.
    EXPECT_EQ(FileText(target_), "");

    fake_.RefuseConnections();
    Run(false);
    // With the connection refused stConnected is never reported, unlike the 404 above, where a
    // server did answer.
    EXPECT_EQ(statuses_, (std::vector<S>{S::stConnecting, S::stError}));
    fake_.AcceptConnections();
}

// stIncomplete and stMajorError share the text "Unknown", so code that has to tell them apart must
// look at the status itself.
TEST(DownloadStatus, Texts) {
    EXPECT_EQ(TDownloadThread::DownloadStatusToString(S::stConnecting), "Connecting");
    EXPECT_EQ(TDownloadThread::DownloadStatusToString(S::stDownloaded), "Downloaded");
    EXPECT_EQ(TDownloadThread::DownloadStatusToString(S::stError), "Error");
    EXPECT_EQ(TDownloadThread::DownloadStatusToString(S::stIncomplete), "Unknown");
    EXPECT_EQ(TDownloadThread::DownloadStatusToString(S::stMajorError), "Unknown");
}

// ---------------------------------------------------------------------------------
// Beta features

class Beta : public ServiceTest {
protected:
    // Resetting before as well as after each test keeps entries loaded elsewhere from deciding the
    // answers here.
    void SetUp() override {
        ServiceTest::SetUp();
        TBetaUser::ResetForTests();
    }
    void TearDown() override {
        TBetaUser::ResetForTests();
        SetRegisteredAdviserSource({});
        ServiceTest::TearDown();
    }
    void Load(const std::string& text) {
        const std::string f = dir_.File("beta.ini");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the refresh reads the file.
        std::ofstream(f, std::ios::binary) << text;
        TBetaUser::RefreshBetaUserList(f);
    }
};

TEST_F(Beta, EntryRules) {
    Load("[DEFAULT]\nH1=*\n[ROA2020BETA]\nH2=B2\nB3=H3\nH4_B4=True\nH5_B5=yes\nH6_*=TRUE\n[EVERYONE]\n*_*=0\n"
         "[WDLL]\nH9_B9=true\n");
    struct Case {
        const char *house, *broker, *section;
        bool allowed;
    };
    // H1=* admits every broker of H1. A pair may stand in either order, so B3=H3 admits house H3
    // with broker B3. The joined form H4_B4 needs the value true in any case; "yes" does not
    // count. Section names ignore case. A section that is not in the list admits anyone, provided
    // both codes are given.
    const Case cases[] = {
        {"H1", "ANY", "DEFAULT", true},     {"H2", "B2", "DEFAULT", false},  {"H2", "B2", "roa2020beta", true},
        {"H2", "B9", "ROA2020BETA", false}, {"H3", "B3", "ROA2020BETA", true}, {"H4", "B4", "ROA2020BETA", true},
        {"H5", "B5", "ROA2020BETA", false}, {"H6", "X", "ROA2020BETA", true}, {"Z", "Y", "EVERYONE", true},
        {"Z", "Y", "NO_SECTION", true},     {"", "Y", "NO_SECTION", false}, {"Z", "", "EVERYONE", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBetaUser::IsUserBetaUser(c.house, c.broker, c.section), c.allowed)
            << c.house << "/" << c.broker << " " << c.section;
    EXPECT_TRUE(TBetaUser::IsBetaBenefit("WDLL"));
    EXPECT_FALSE(TBetaUser::IsBetaBenefit("WDFB"));

    // The verifier takes its codes from the registered source. H1/B1 passes without a section but
    // not for WDLL, whose one entry names H9_B9.
    SetRegisteredAdviserSource([] { return std::make_pair(std::string("H1"), std::string("B1")); });
    EXPECT_TRUE(TBetaUserVerify::IsBetaUser());
    EXPECT_FALSE(TBetaUserVerify::IsBetaUser("WDLL"));
}

TEST_F(Beta, ErrorPagesDoNotReplaceTheList) {
    Load("[DEFAULT]\nH1=*\n");
    for (const char* page : {"<html>Server error</html>=", "[DEFAULT]\nH1_ERRANT=true\n", "no list here"}) {
        Load(page);
        // An absent section would admit H2/B2, as the entry rules show, so a refusal means that
        // [DEFAULT] is still loaded.
        EXPECT_FALSE(TBetaUser::IsUserBetaUser("H2", "B2", "DEFAULT")) << page;  // the old list holds
    }
    TBetaUser::RefreshBetaUserList(dir_.File("missing.ini"));
    EXPECT_FALSE(TBetaUser::IsUserBetaUser("H2", "B2", "DEFAULT"));
}

TEST_F(Beta, TheROAAnswerIsKeptPerAdviser) {
    Load("[ROA2020BETA]\nH1=B1\n");
    EXPECT_TRUE(TBetaUser::IsROABetaUser("H1", "B1", "ROA2020BETA"));
    EXPECT_FALSE(TBetaUser::IsROABetaUser("H2", "B2", "ROA2020BETA"));
    // The new list drops H1 and adds H2/B2, yet both keep their first answers: a refusal is
    // remembered just as an admission is. H2/B3 was not asked about before and is judged by the
    // new list.
    Load("[ROA2020BETA]\nH2=B2\n");
    EXPECT_TRUE(TBetaUser::IsROABetaUser("H1", "B1", "ROA2020BETA"));   // answered before: kept
    EXPECT_FALSE(TBetaUser::IsROABetaUser("H2", "B2", "ROA2020BETA"));
    EXPECT_TRUE(TBetaUser::IsROABetaUser("H2", "B3", "ROA2020BETA") == false);
}

TEST_F(Beta, TheListIsDownloadedAndLoaded) {
    fake_.HandlePath("GET", "/vextor/betausersv2.ini",
                     [](const TRecordedRequest&) { return TextReply(200, "[DEFAULT]\nH7=*\n"); });
    fake_.HandlePath("HEAD", "/vextor/betausersv2.ini",
                     [](const TRecordedRequest&) { return TextReply(200, "[DEFAULT]\nH7=*\n"); });
    // Declared outside the block so that it outlives the list object, whose handler writes to it.
    std::string refreshed;
    {
        TDownloadBetaUserList list(dir_.File("betausersv2.ini"), fake_.BaseURL() + "/vextor/betausersv2.ini");
        list.OnRefreshBetaUserList = [&](const std::string& f) { refreshed = f; };
        list.DownloadBetaUserList();
        // Runs queued steps between the sleeps so that work posted to this thread gets its turn.
        // It gives up after 500 rounds of 10 ms, about five seconds, and the expectations below
        // then fail.
        for (int i = 0; i < 500 && refreshed.empty(); ++i) {
            RunQueuedSteps();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(list.IsDownloading());
    }
    EXPECT_EQ(refreshed, dir_.File("betausersv2.ini"));
    EXPECT_TRUE(TBetaUser::IsUserBetaUser("H7", "ANY", "DEFAULT"));
    // This refusal is what proves the load: without a [DEFAULT] section H7 and H8 would both be
    // admitted.
    EXPECT_FALSE(TBetaUser::IsUserBetaUser("H8", "ANY", "DEFAULT"));
}

// ---------------------------------------------------------------------------------
// Reachability

class TTestNetworkSource final : public INetworkStateSource {
public:
    // Keeps the handler for Send, which calls it directly on the caller's thread. The tests
    // therefore need no waiting, but Send may only be used after Start, since calling an empty
    // std::function throws.
    void Start(std::function<void(TNetworkState)> handler) override {
        handler_ = std::move(handler);
        active_ = true;
        ++starts;
    }
    void Stop() override { active_ = false; }
    bool Active() const override { return active_; }
    void Send(TNetworkState s) { handler_(s); }
    int starts = 0;

private:
    std::function<void(TNetworkState)> handler_;
    bool active_ = false;
};

TEST(Reachability, ChangesReachTheHandlerOnce) {
    // A borrowed pointer: the factory hands ownership to the detector, so it is used only while
    // detection is running.
    TTestNetworkSource* source = nullptr;
    int made = 0;
    SetNetworkStateSourceFactory([&] {
        auto s = std::make_unique<TTestNetworkSource>();
        source = s.get();
        ++made;
        return s;
    });
    // Drops a detector left from earlier, so that the next start has to ask the factory for a new
    // source.
    TCheckInternet::Shutdown();
    EXPECT_FALSE(TCheckInternet::IsInternetDetectionRunning());
    std::vector<TInternetConnectionType> seen;
    TCheckInternet::StartInternetDetection([&](TInternetConnectionType t) { seen.push_back(t); });
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(TCheckInternet::IsInternetDetectionRunning());
    EXPECT_FALSE(TCheckInternet::InternetAvailable());  // nothing heard yet

    source->Send(TNetworkState::nsConnected);
    EXPECT_TRUE(TCheckInternet::InternetAvailable());
    EXPECT_EQ(seen, std::vector<TInternetConnectionType>{TInternetConnectionType::dtConnected});

    // Another handler: the same detector, only the new handler hears.
    std::vector<TInternetConnectionType> second;
    TCheckInternet::StartInternetDetection([&](TInternetConnectionType t) {
        second.push_back(t);
        // The exception must not escape through Send, and the state must still be updated; the
        // expectations that follow rely on both.
        throw std::runtime_error("a handler that fails");
    });
    EXPECT_EQ(made, 1);
    // A state that is neither connected nor disconnected is passed on as unknown and counts as not
    // available.
    source->Send(TNetworkState::nsOther);
    EXPECT_FALSE(TCheckInternet::InternetAvailable());
    EXPECT_EQ(second, std::vector<TInternetConnectionType>{TInternetConnectionType::dtUnknown});
    EXPECT_EQ(seen.size(), 1u);
    source->Send(TNetworkState::nsNotConnected);
    EXPECT_EQ(TCheckInternet::LastKnownState(), TInternetConnectionType::dtDisconnected);

    TCheckInternet::WaitForInternetDetectionToFinish();
    EXPECT_FALSE(TCheckInternet::IsInternetDetectionRunning());
    TCheckInternet::Shutdown();
    // The factory refers to local variables of this test, so it has to be removed before they go.
    SetNetworkStateSourceFactory({});
}

// The state depends on the machine running the test, so all that is demanded is at least one
// report, and none of nsOther.
TEST(Reachability, TheLinuxSourceReportsAState) {
    auto source = MakeLinuxNetworkStateSource();
    std::atomic<int> reports{0};
    source->Start([&](TNetworkState s) {
        EXPECT_NE(s, TNetworkState::nsOther);
        ++reports;
    });
    EXPECT_TRUE(source->Active());
    // Waits at most 200 rounds of 5 ms, about a second, and stops at the first report.
    for (int i = 0; i < 200 && reports == 0; ++i) {
        RunQueuedSteps();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The handler refers to reports, which is declared after source and so destroyed before it;
    // the source has to be stopped first.
    source->Stop();
    EXPECT_FALSE(source->Active());
    EXPECT_GE(reports.load(), 1);
}

}  // namespace
}  // namespace vx
