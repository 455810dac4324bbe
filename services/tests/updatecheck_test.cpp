// The update check over loopback: versions compared, the package downloaded and its
// digest checked, the version marker, and packages that are refused.
#include "services/updatecheck.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "foundation/mainthread.h"
#include "platform/inifile.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::ServiceTest;
using vx::testing::TRecordedRequest;
using vx::testing::TextReply;

TEST(UpdateVersions, NewerByTheRuleOfTheVersionsFile) {
    struct Case {
        const char *offered, *running;
        bool newer;
    };
    for (const Case& c : {Case{"2.0", "1.5", false}, Case{"1.6.1", "1.5", true}, Case{"1.5", "1.5", false},
                          Case{"1.6", "1.5", true}, Case{"1.5", "1.6", false}, Case{"", "1.5", false},
                          Case{"1.x", "1.5", false}, Case{"5.0.1.0", "5.0.0.9", false}, Case{"5.1.0.9", "5.0.0.9", true},
                          // Any smaller part refuses, even after a larger one, as the versions file's rule says.
                          Case{"2.0.0", "1.9.5", false}, Case{"1.10.0", "1.9.5", false}, Case{"1.10.5", "1.9.5", true}})
        EXPECT_EQ(TDownloadAndParseVersions::IsNewerVersion(c.offered, c.running), c.newer)
            << c.offered << " over " << c.running;
}

// Lets the fake serve a versions file and a package, and collects what the checker reports in
// offered_, statuses_ and file_. The handler reads versions_ when a request arrives, so a test can
// set it after SetUp and change it between checks.
class Update : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // 12500 times 16 characters makes the 200000 bytes that the tests pass as the package
        // size. Changing the content or the count also means a new md5_.
        for (int i = 0; i < 12500; ++i) package_ += "0123456789abcdef";
        // printf '0123456789abcdef%.0s' $(seq 12500) | openssl dgst -md5
        md5_ = "42377D00F00C0AFCB336E90F73918E10";
        for (const char* m : {"GET", "HEAD"}) {
            fake_.HandlePath(m, "/vextor/versions.ini", [this](const TRecordedRequest&) { return TextReply(200, versions_); });
            fake_.HandlePath(m, "/vextor/Vextor-5.1.0.deb",
                             [this](const TRecordedRequest&) { return TextReply(200, package_, "application/octet-stream"); });
        }
        save_ = dir_.File("updates");
        std::filesystem::create_directories(save_);
    }
    // The blank after FILEVERSION= is deliberate input: the version must come out as "5.1.0"
    // without it. FILESIZE is the true size of the package.
    std::string Versions(const std::string& version, const std::string& url, const std::string& hash) const {
        return "[WINDOWS]\r\nFILEVERSION= " + version + "\r\nDOWNLOADURL=" + url + "\r\nFILESIZE=" +
               std::to_string(package_.size()) + "\r\nFILENAMEHASH=" + hash + "\r\n";
    }
    std::string PackageURL() const { return fake_.BaseURL() + "/vextor/Vextor-5.1.0.deb"; }
    template <class F>
    bool Pump(F done) {
        // Runs the queued steps on the test's own thread, since nothing else here does, and checks
        // the condition after each round. At most 500 rounds with pauses of 10 ms make it give up
        // after about five seconds, so a lost report fails the test instead of hanging it.
        for (int i = 0; i < 500; ++i) {
            RunQueuedSteps();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    int PackageGets() const {
        int n = 0;
        // Each comparison adds 0 or 1. HEAD requests for the package are left out, so the number
        // stands for actual downloads.
        for (const auto& r : fake_.Requests()) n += r.Method == "GET" && r.Target == "/vextor/Vextor-5.1.0.deb";
        return n;
    }
    std::unique_ptr<TDownloadAndParseVersions> Make() {
        auto u = std::make_unique<TDownloadAndParseVersions>("5.0.0", save_, fake_.BaseURL() + "/vextor/versions.ini");
        // Both callbacks capture the fixture and write to its members. The tests keep the checker
        // in a local variable, so it is gone before the fixture is.
        u->VersionParseCallback = [this](const std::string& v, const std::string& url, std::int64_t size) {
            offered_ = v + " " + url + " " + std::to_string(size);
        };
        u->PackageDownloadStatus = [this](TDownloadStatus s, const std::string& f) {
            statuses_.push_back(s);
            file_ = f;
        };
        return u;
    }

    std::string package_, md5_, versions_, save_, offered_, file_;
    std::vector<TDownloadStatus> statuses_;
};

using S = TDownloadStatus;

TEST_F(Update, ANewerVersionIsOfferedAndItsPackageChecked) {
    versions_ = Versions("5.1.0", PackageURL(), md5_);
    auto u = Make();
    u->DownloadINIandParse();
    // The offer can arrive while the checker is still busy. Waiting for both means the package
    // download starts with the check fully finished.
    ASSERT_TRUE(Pump([&] { return !offered_.empty() && !u->Busy(); }));
    EXPECT_EQ(offered_, "5.1.0 " + PackageURL() + " 200000");

    u->DownloadPackage("5.1.0", PackageURL(), 200000);
    ASSERT_TRUE(Pump([&] { return !statuses_.empty() && statuses_.back() == S::stDownloaded && !u->Busy(); }));
    EXPECT_EQ(file_, save_ + "/Vextor-5.1.0.deb");
    std::string bytes;
    ReadFileBytes(file_, bytes);
    EXPECT_EQ(bytes, package_);
    std::string marker;
    ReadFileBytes(file_ + ".ver", marker);
    EXPECT_EQ(marker, "5.1.0");

    // Right size and version on disk: no download, the digest is checked at once.
    statuses_.clear();
    const int gets = PackageGets();
    u->DownloadPackage("5.1.0", PackageURL(), 200000);
    // No Pump comes before this line: the one report has been made by the time the call returns.
    EXPECT_EQ(statuses_, std::vector<S>{S::stDownloaded});
    EXPECT_EQ(PackageGets(), gets);

    // The same size under another version's marker: downloaded again.
    std::ofstream(file_ + ".ver", std::ios::binary) << "5.0.9";
    // The stream that wrote the marker was a temporary, closed at the end of its own statement, so
    // the old version number is on disk before the next call looks at it.
    statuses_.clear();
    u->DownloadPackage("5.1.0", PackageURL(), 200000);
    ASSERT_TRUE(Pump([&] { return !statuses_.empty() && statuses_.back() == S::stDownloaded && !u->Busy(); }));
    EXPECT_EQ(PackageGets(), gets + 1);
}

TEST_F(Update, AWrongDigestTwiceIsAMajorError) {
    // The digest has the right form and length but belongs to other bytes, so the failure comes
    // from comparing it and not from reading it.
    versions_ = Versions("5.1.0", PackageURL(), "00112233445566778899AABBCCDDEEFF");
    auto u = Make();
    u->DownloadINIandParse();
    ASSERT_TRUE(Pump([&] { return !offered_.empty() && !u->Busy(); }));
    u->DownloadPackage("5.1.0", PackageURL(), 200000);
    ASSERT_TRUE(Pump([&] { return !statuses_.empty() && statuses_.back() == S::stError && !u->Busy(); }));
    EXPECT_FALSE(std::filesystem::exists(file_));  // the bad package is gone
    u->DownloadPackage("5.1.0", PackageURL(), 200000);
    // The newest report so far is still stError, so this wait cannot be met by an old one. The
    // second mismatch in the same checker is what raises the level.
    ASSERT_TRUE(Pump([&] { return statuses_.back() == S::stMajorError && !u->Busy(); }));
    statuses_.clear();
    u->DownloadPackage("5.1.0", PackageURL(), 200000);
    ASSERT_TRUE(Pump([&] { return !statuses_.empty() && !u->Busy(); }));
    // From here on the checker stays at the major error: a third try may report it more than once
    // but must report nothing else.
    for (S s : statuses_) EXPECT_EQ(s, S::stMajorError);
}

TEST_F(Update, NothingIsOfferedThatCannotBeChecked) {
    struct Case {
        std::string versions;
        const char* why;
    };
    // The rows start from an entry that would be offered and spoil one thing each, except the
    // error page, which has no entry at all. Dropping one of these checks in the client makes its
    // own row fail.
    const Case cases[] = {
        {Versions("5.0.0", PackageURL(), md5_), "the running version"},
        {Versions("4.9.9", PackageURL(), md5_), "an older version"},
        {Versions("5.1.0", PackageURL(), ""), "no digest"},
        {Versions("5.1.0", "https://elsewhere.example.test/Vextor-5.1.0.deb", md5_), "another host"},
        {Versions("5.1.0", "ftp://127.0.0.1/Vextor-5.1.0.deb", md5_), "not https"},
        {Versions("5.1.0", fake_.BaseURL() + "/vextor/..", md5_), "no plain file name"},
        {"<html>Error 500</html>", "an error page"},
    };
    for (const Case& c : cases) {
        versions_ = c.versions;
        offered_.clear();
        auto u = Make();
        u->DownloadINIandParse();
        // No callback is expected, so the end of the work is the only thing to wait for; only then
        // does an empty offered_ mean anything.
        ASSERT_TRUE(Pump([&] { return !u->Busy(); })) << c.why;
        EXPECT_EQ(offered_, "") << c.why;
    }
    auto u = Make();
    // The host is checked here too, not just when the versions file is read: the call returns
    // without a report and without starting any work.
    u->DownloadPackage("5.1.0", "https://elsewhere.example.test/Vextor-5.1.0.deb", 200000);
    EXPECT_TRUE(statuses_.empty());
    EXPECT_FALSE(u->Busy());
}

// A busy main thread: once holdWhen is true, each hand-off waits until the test lets it
// run; queued steps are counted.
class THeldMainThread : public IMainThreadDispatcher {
public:
    explicit THeldMainThread(std::function<bool()> holdWhen) : holdWhen_(std::move(holdWhen)) {}
    // Answers false for every thread, the test's own included.
    bool IsMainThread() const override { return false; }
    // The step runs on the thread that called, after the wait if there is one. Once released_ is
    // set it stays set, so later hand-offs go straight through.
    void RunAndWait(const std::function<void()>& step) override {
        if (holdWhen_()) {
            std::unique_lock<std::mutex> g(mutex_);
            ++waiting_;
            changed_.notify_all();
            changed_.wait(g, [this] { return released_; });
        }
        step();
    }
    // Queued steps are counted and dropped, never run.
    void Queue(std::function<void()>) override { ++queued; }
    bool WaitForAHandOff() {
        std::unique_lock<std::mutex> g(mutex_);
        // waiting_ only ever goes up, so a hand-off that came before this call is seen as well.
        return changed_.wait_for(g, std::chrono::seconds(10), [this] { return waiting_ > 0; });
    }
    void Release() {
        std::lock_guard<std::mutex> g(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::atomic<int> queued{0};

private:
    std::function<bool()> holdWhen_;
    std::mutex mutex_;
    // Serves both directions, the arrival of a hand-off and its release, which is why notify_all
    // is used.
    std::condition_variable changed_;
    int waiting_ = 0;
    bool released_ = false;
};

TEST_F(Update, ACheckerFreedWhileItsDownloadHandsOverAReportWaitsForItAndOffersNothing) {
    versions_ = Versions("5.1.0", PackageURL(), md5_);
    // Held from the report that the versions file has arrived.
    const std::string versions = save_ + "/versions.ini";
    THeldMainThread main([versions] { return std::filesystem::exists(versions); });
    SetMainThreadDispatcher(&main);
    auto u = Make();
    u->DownloadINIandParse();
    // On this path the hand-offs are released before the checker is freed, since freeing waits for
    // the download thread. The dispatcher is then unset before main goes out of scope.
    if (!main.WaitForAHandOff()) {
        main.Release();
        u.reset();
        SetMainThreadDispatcher(nullptr);
        FAIL() << "the versions file never arrived";
    }
    // Freed on another thread while the main thread still holds the download's report.
    std::atomic<bool> freed{false};
    // Freeing blocks until the download thread ends, and that thread is held until Release. Done
    // on the test's own thread it would never return.
    std::thread owner([&] {
        u.reset();
        freed = true;
    });
    // Gives a destructor that does not wait the time to finish and set freed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(freed) << "the download thread is waited for";
    main.Release();
    // Joined before the dispatcher is unset, because the download thread may use it until the
    // checker is gone.
    owner.join();
    SetMainThreadDispatcher(nullptr);
    // The thread's handlers were not emptied under it: its end is still handed over.
    EXPECT_EQ(main.queued, 1);
    EXPECT_TRUE(offered_.empty()) << "nothing is offered once the checker goes";
}

// Offline or refused: the check leaves nothing in the temporary folder, and what an
// earlier run left there goes when the checker is made.
TEST_F(Update, AFailedCheckLeavesNoPartialVersionsFile) {
    std::ofstream(save_ + "/versions.ini.part", std::ios::binary) << "[WIN";
    // The first address reaches a server that has no such file; the second finds nobody listening.
    // The leftover .part file exists only for the first round.
    for (const std::string& url : {fake_.BaseURL() + "/vextor/missing.ini", std::string("http://127.0.0.1:1/versions.ini")}) {
        SCOPED_TRACE(url);
        TDownloadAndParseVersions u("5.0.0", save_, url);
        EXPECT_FALSE(std::filesystem::exists(save_ + "/versions.ini.part"));
        u.DownloadINIandParse();
        ASSERT_TRUE(Pump([&] { return !u.Busy(); }));
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(save_)) left.push_back(e.path().filename().string());
        // The whole folder must be empty, so neither a partial nor a finished versions file may
        // stay.
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

TEST_F(Update, RetriesBackOff) {
    auto u = Make();
    EXPECT_EQ(u->NextRetryDelay(), std::chrono::milliseconds(10000));
    EXPECT_EQ(u->NextRetryDelay(), std::chrono::milliseconds(20000));
    for (int i = 0; i < 10; ++i) u->NextRetryDelay();
    // This is the thirteenth call. Doubling on from 20 s would pass 600 s at the seventh, with 640
    // s, so the delay has long been held at its ceiling of ten minutes.
    EXPECT_EQ(u->NextRetryDelay(), std::chrono::milliseconds(600000));
}

}  // namespace
}  // namespace vx
