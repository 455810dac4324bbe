// The hub's fast-track cover check against the fake insurer: a one-life quote that the
// local fast-track rules accept, its upload to the new-business service and the
// sum-at-risk and impairment check; the answers it stores, the usage events, the
// fast-track page on a first pass, and the cases that make no call at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/controls/window/qtservices.h"
#include "application/sections/core/fasttrack.h"
#include "application/sections/window/framefasttrack.h"
#include "application/wizard/window/framefullapplication.h"
#include "application/wizard/window/tests/personsfixture.h"
#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "quoteservice/quoteservice.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "services/testing/fakenewbusiness.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::wizard::testing {
namespace {

using vx::testing::JsonReply;
using vx::testing::TFakeInsurer;
using vx::testing::TRecordedRequest;

// The service's whole answer is this one flag. False lets the quote through and the tests then
// expect "1" stored for the life; the true in kExceeds turns it down and "0" is stored.
constexpr const char* kPass = R"({"exeedsSumAtRiskOrHasLOAImpairmentForALife":false})";
constexpr const char* kExceeds = R"({"exeedsSumAtRiskOrHasLOAImpairmentForALife":true})";

// Prices a one-life quote that passes the local rules, points the services at a fake insurer and
// builds a hub on top. The hub's callbacks write into Overlay, Events, Saves and OffMain, and the
// fake's handler counts in Gets. A test changes reply_, nb_, the config or the quote, runs Check()
// and then reads those records together with the answers kept in the FullApplication store.
class FastTrackCheck : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sSourcePath = shipped;
        std::filesystem::create_directories(Folders().sDBPath);
        // An ASSERT inside a helper only returns from that helper, so this wrapper is what stops
        // SetUp when the quote could not be built.
        ASSERT_NO_FATAL_FAILURE(BuildOneLifeQuote());
        // The tests search the log for plain text, so logging has to be on and its encryption off
        // before the hub writes anything. TearDown puts both back.
        SetLoggingEnabled(true);
        SetLogEncryption(false);
        // This has to be in place before the hub exists, because the saver and the usage callback
        // ask the dispatcher whether they run on the main thread.
        SetMainThreadDispatcher(&dispatcher_);
        // A user name that would change the request unless encoded.
        SetSessionCredentials("anna&co", "secret-pw");
        fake_.UseAsServices();
        // The handler copies reply_ when a request arrives, not when it is registered, so a test
        // can still change the answer after SetUp.
        fake_.Handle(TServiceAddress::FastTrackSumAtRiskorLOAURL, "GET", [this](const TRecordedRequest& r) {
            ++Gets;
            return reply_;
        });
        vxp_ = dir_.File("quote.VXP");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before anything reads it. ExpectedVXP holds the same bytes, which is what EntryMatches
        // is later checked against.
        std::ofstream(vxp_, std::ios::binary) << "<VXP>one life</VXP>";
        nb_.ExpectedVXP = "<VXP>one life</VXP>";
        // The insurer has the quote already: the upload counts without a report to save.
        nb_.ResponseCode = "ER12: QUOTE Already Exists";
        nb_.SendQuotePdf = false;
        quote_.SetVXPFilename(vxp_);
        MakeHub();
    }
    void TearDown() override {
        // The hub goes first: it was given raw pointers to the service and the quote, and its
        // callbacks capture this fixture. The dispatcher is taken away only when no hub is left to
        // use it.
        hub_.reset();
        service_.reset();
        scripted_.reset();
        SetMainThreadDispatcher(nullptr);
        ClearSessionCredentials();
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        // The config file holds this test's fake addresses and perhaps the DISABLEFASTTRACTCHECK
        // switch. Removing it and reading the config again keeps them out of the next test.
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
        TPricedSampleQuoteTest::TearDown();
    }
    // One man of 40, the applicant himself, with term cover of 1 000 000: what fast track
    // takes.
    void BuildOneLifeQuote() {
        // The row is changed in the database itself, so the caches are cleared straight after;
        // values kept from an earlier read would otherwise hide the change.
        pm_.Exec("update fpdoccpf set occproind = 'N' where occseqnce = 1");
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
        engine::fixtures::TSampleQuoteBuilder b(quote_);
        Man = b.AddLife("M", EncodeDate(1982, 5, 15));
        Term = b.AddBenefit(Man, "WDLS", "TR", 1000000, 10);
        vx::testing::CompleteForValidation(quote_, 15000);
        ASSERT_TRUE(TKLumoraQuoteService(quote_).ValidateAndCalcQuote(PriceMessage, true, true)) << PriceMessage;
        CompletePersonalDetails(quote_);
        // The occupation setters below take no life argument and work on the selected life, so the
        // selection has to come first.
        ASSERT_TRUE(quote_.SelectLifeAssured(Man));
        quote_.SetLifeAssuredOccupationClass("A");
        quote_.SetLifeAssuredSelfEmployed("No");
        quote_.SetReferenceNo("VX 1/7");
        // Guards the other tests: if the local rules refused this quote, a stored "0" would say
        // nothing about the insurer's answer.
        ASSERT_TRUE(TFastTrackHelper::DoesPolicyQualifyForFastTrack(quote_, true, true))
            << "the fixture quote must pass the local rules";
        // The mark starts off, so a test that finds it on knows that the check set it.
        quote_.LoadIsFastTrack(false);
    }
    void MakeHub() {
        scripted_.emplace();
        service_ = std::make_unique<TKLumoraQuoteService>(quote_);
        // Only the fast-track frame is real. The hub gets a null pointer for the other kinds and
        // has to work without them.
        hub_ = std::make_unique<TFrameFullApplication>(nullptr, [](TSectionFrameKind k) -> std::unique_ptr<sections::ISectionFrame> {
            if (k == TSectionFrameKind::FastTrack) return std::make_unique<sections::TframeFastTrack>();
            return nullptr;
        });
        hub_->resize(1100, 700);
        hub_->FastTrackCheckDelay = std::chrono::milliseconds(0);
        hub_->SetQuoteService(service_.get());
        hub_->SetVextaDataEnity(&quote_);
        // " all" is added only when the three flags are all true, so "show Verifying quote... all"
        // checks the text and the flags in one string.
        hub_->SetShowLoadingScreen([this](const std::string& msg, bool disable, bool wait, bool loading) {
            Overlay.push_back("show " + msg + (disable && wait && loading ? " all" : ""));
        });
        hub_->SetHideLoadingScreen([this] { Overlay.push_back("hide"); });
        // Stands in for writing the quote file: it counts the save and reports success. A call
        // from another thread adds to OffMain, which the tests expect to stay 0.
        hub_->SetQuoteSaver([this](TKDesignerQuoteDataEntity&, TKLumoraQuoteService*) {
            ++Saves;
            if (!MainThreadDispatcher().IsMainThread()) ++OffMain;
            return true;
        });
        hub_->ReportUsage = [this](const navigation::TUsageEvent& e) {
            if (!MainThreadDispatcher().IsMainThread()) ++OffMain;
            Events.push_back(e);
        };
        // The space in the first code is there to show up in the raw query, as "H%2012".
        hub_->RegisteredAdviser = [] { return std::pair<std::string, std::string>("H 12", "BR001"); };
        // The hub is initialised only after its quote, service and callbacks are set, since
        // initialising hands them on to the frames.
        hub_->FrameInitializeBeforeShow();
        hub_->FrameShortInitialize();
        hub_->show();
        QApplication::processEvents();
    }
    // The check as the editor starts it, awaited to its end.
    void Check() {
        // Cleared here so that the first and last entries belong to this check alone.
        Overlay.clear();
        hub_->VerifyFastTrackLOAandSumAtRisk();
        // qWaitFor keeps the event loop turning, so work posted back to the main thread can run
        // while the test waits. The delayed steps that are left over run after it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !hub_->FastTrackCheckRunning(); }, 20000));
        delays_.RunAll();
        QApplication::processEvents();
    }
    // Points the check at a port where nothing listens.
    void CheckServiceUnreachable() {
        // Takes the address of a fake that really listened and lets it go out of scope, which
        // leaves a well-formed address with no one behind it.
        std::string address;
        {
            TFakeInsurer gone;
            address = gone.AddressOf(TServiceAddress::FastTrackSumAtRiskorLOAURL);
        }
        std::string ini;
        ASSERT_TRUE(ReadFileBytes(LocalConfigFileName(), ini));
        const std::size_t at = ini.find("FASTTRACK_SUMATRISKORLOA=");
        ASSERT_NE(at, std::string::npos);
        // Replaces from the key up to, but not including, the line end, so the other entries and
        // the CRLF stay as they were.
        ini.replace(at, ini.find("\r\n", at) - at, "FASTTRACK_SUMATRISKORLOA=" + address);
        std::ofstream(LocalConfigFileName(), std::ios::binary | std::ios::trunc) << ini;
        TConfigReader::Initialize();
        // Proves that the edit was read back; without it the case could pass while still talking
        // to the live fake.
        ASSERT_EQ(TConfigReader::FastTrackSumAtRiskorLOAURL(), address);
    }
    void SwitchCheckOff() {
        std::string ini;
        ASSERT_TRUE(ReadFileBytes(LocalConfigFileName(), ini));
        // 16 is the length of "USECONFIG=FAKE" (14) plus the CRLF (2). The line is put back with
        // the switch added below it, in the same section.
        ini.replace(ini.find("USECONFIG=FAKE\r\n"), 16, "USECONFIG=FAKE\r\nDISABLEFASTTRACTCHECK=1\r\n");
        std::ofstream(LocalConfigFileName(), std::ios::binary | std::ios::trunc) << ini;
        TConfigReader::Initialize();
        ASSERT_TRUE(TConfigReader::DisableFastTrackCheck());
    }
    std::string LogText() {
        // Lines may still be waiting to be written, so they are flushed before the file is read.
        FlushLog();
        std::string log;
        ReadFileBytes(CurrentLogFileName(), log);
        return log;
    }
    TStringList& App() { return *quote_.Store(TQuoteStore::FullApplication); }
    // The answer is kept per life, under the life's own prefix: "1" for a pass, "0" for a no and
    // blank while nothing has been checked.
    std::string Stored() { return App().Values(Man + "_LOASumAssuredCheck"); }
    std::string Shown() { return hub_->TabControlApplicationMain()->currentWidget()->objectName().toStdString(); }
    std::vector<TKActionType> Actions() {
        std::vector<TKActionType> out;
        for (const auto& e : Events) out.push_back(e.Action);
        return out;
    }

    vx::testing::TScopedState<TFolders> folders_{Folders()};
    vx::testing::TVirtualDelays delays_;
    controls::TQtMainThreadDispatcher dispatcher_;
    vx::testing::TTempDir dir_;
    TFakeInsurer fake_;
    vx::testing::TFakeNewBusinessService nb_{fake_};
    vx::testing::TFakeReply reply_ = JsonReply(200, kPass);
    std::optional<vx::testing::TScriptedDialogs> scripted_;
    std::unique_ptr<TKLumoraQuoteService> service_;
    std::unique_ptr<TFrameFullApplication> hub_;
    std::string Man, Term, vxp_;
    std::vector<std::string> Overlay;
    std::vector<navigation::TUsageEvent> Events;
    // Atomic because the fake's handler and the hub's callbacks may run on a thread other than the
    // test's.
    std::atomic<int> Gets{0}, OffMain{0};
    int Saves = 0;
};

TEST_F(FastTrackCheck, APassUploadsAsksOnceAndOpensTheFastTrackQuestions) {
    // BuildOneLifeQuote gave the quote a reference. Blanking it makes the check create one before
    // it uploads.
    quote_.SetReferenceNo("");
    Check();
    // A reference was made before the upload; the address carries it with the adviser's
    // codes and the signed-in user, each encoded.
    const std::string reference = quote_.ReferenceNo();
    ASSERT_FALSE(reference.empty());
    ASSERT_EQ(nb_.Calls().size(), 1u);
    EXPECT_TRUE(nb_.Calls()[0].EntryMatches);
    EXPECT_FALSE(App().Values("VXP_UPLOADED").empty());
    const std::vector<TRecordedRequest> gets = fake_.RequestsTo(TServiceAddress::FastTrackSumAtRiskorLOAURL);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].Param("quoteRef"), reference);
    EXPECT_EQ(gets[0].Param("code1"), "H 12");
    EXPECT_EQ(gets[0].Param("code2"), "BR001");
    EXPECT_EQ(gets[0].Param("userid"), "anna&co");
    // Param gives the decoded value, so the raw query is searched as well. An unencoded "&" would
    // end the userid at "anna" and start a new parameter.
    EXPECT_NE(gets[0].Query.find("userid=anna%26co"), std::string::npos) << gets[0].Query;
    EXPECT_NE(gets[0].Query.find("code1=H%2012"), std::string::npos) << gets[0].Query;
    EXPECT_EQ(gets[0].Header("Authorization").rfind("Basic ", 0), 0u);

    EXPECT_EQ(Stored(), "1");
    EXPECT_TRUE(quote_.IsFastTrack());
    EXPECT_EQ(App().Values(Man + "_FastTrackFirstTime"), "1");
    EXPECT_EQ(Shown(), "TabItemFastTrackFirstTime");
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(Overlay.front(), "show Verifying quote... all");
    EXPECT_EQ(Overlay.back(), "hide");
    EXPECT_GE(Saves, 2);  // before the upload and after the answer
    EXPECT_EQ(OffMain.load(), 0);
    const std::string log = LogText();
    for (const char* line : {"Starting to verifying if the quote is fast track...", "VXP uploaded: OK",
                             "LOA Sum Assured check: ", "Quote now marked as Fast track!"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("secret-pw"), std::string::npos);
    vx::testing::TakePicture(*hub_, "fasttrackcheck_firsttime");

    // Opening the application again checks nothing.
    Overlay.clear();
    // Called directly instead of through Check(): with a pass already stored the call has to
    // return at once, with no run in progress and no overlay shown.
    hub_->VerifyFastTrackLOAandSumAtRisk();
    EXPECT_FALSE(hub_->FastTrackCheckRunning());
    EXPECT_TRUE(Overlay.empty());
    EXPECT_EQ(Gets.load(), 1);
    EXPECT_EQ(nb_.Calls().size(), 1u);
    EXPECT_NE(LogText().find("Fast track has already been checked...skipping..."), std::string::npos);
}

TEST_F(FastTrackCheck, AFailedOrUnreachableCheckStoresNoAndTellsTheStatistics) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        TKActionType event;
        const char* logLine;
    } cases[] = {
        {"exceeds", [&] { reply_ = JsonReply(200, kExceeds); }, TKActionType::mtFastTrackLOACheckFailed,
         "LOA check returned failure! See JSON for reason."},
        {"unreachable", [&] { ASSERT_NO_FATAL_FAILURE(CheckServiceUnreachable()); }, TKActionType::mtFastTrackOffline,
         "Getting LOA Sum Assured failure: ("},
        {"refused", [&] { reply_ = JsonReply(503, "down for maintenance"); }, TKActionType::mtFastTrackOffline,
         "Getting LOA Sum Assured failure: ("},
        {"not json", [&] { reply_ = JsonReply(200, "<html>gateway</html>"); }, TKActionType::mtFastTrackOffline,
         "Getting LOA Sum Assured failure: ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "unreachable" case leaves a dead address in the config. Without this reset "refused"
        // and "not json" would fail on that address too and pass without their replies ever being
        // read.
        fake_.UseAsServices();
        // Blanking the stored answer and the upload mark makes both the check and the upload due
        // again in each case.
        App().SetValues(Man + "_LOASumAssuredCheck", "");
        App().SetValues("VXP_UPLOADED", "");
        Events.clear();
        reply_ = JsonReply(200, kPass);
        c.arrange();
        // Starts on, so finding it off afterwards shows that the failed check took it away.
        quote_.LoadIsFastTrack(true);
        Check();
        EXPECT_EQ(Stored(), "0");
        EXPECT_FALSE(quote_.IsFastTrack());
        EXPECT_EQ(App().Values(Man + "_FastTrackFirstTime"), "");
        EXPECT_EQ(Shown(), "TabItemMainPage");
        // Exactly one event is expected. It is an ASSERT because the next line reads Events[0].
        ASSERT_EQ(Actions(), std::vector<TKActionType>{c.event});
        EXPECT_EQ(Events[0].QuoteRefNo, "VX 1/7");
        EXPECT_EQ(Overlay.back(), "hide");
        EXPECT_NE(LogText().find(c.logLine), std::string::npos);
        EXPECT_EQ(OffMain.load(), 0);
    }
    // Opened again after a "no": the stored answer stands, nothing is asked or uploaded,
    // even where the upload would be due.
    fake_.UseAsServices();
    App().SetValues("VXP_UPLOADED", "");
    const int gets = Gets.load();
    const std::size_t uploads = nb_.Calls().size();
    Check();
    EXPECT_EQ(Gets.load(), gets);
    EXPECT_EQ(nb_.Calls().size(), uploads);
    EXPECT_EQ(Stored(), "0");
    // Check() emptied Overlay, so a last entry of "hide" means the overlay was shown and taken
    // down again, unlike the reopening after a stored pass, which leaves it untouched.
    EXPECT_EQ(Overlay.back(), "hide");
}

TEST_F(FastTrackCheck, TheSwitchLeavesTheVerdictToTheLocalRulesAndStillUploads) {
    ASSERT_NO_FATAL_FAILURE(SwitchCheckOff());
    Check();
    EXPECT_EQ(Gets.load(), 0);
    EXPECT_EQ(nb_.Calls().size(), 1u);
    EXPECT_FALSE(App().Values("VXP_UPLOADED").empty());
    EXPECT_EQ(Stored(), "1");
    EXPECT_TRUE(quote_.IsFastTrack());
    EXPECT_EQ(Shown(), "TabItemFastTrackFirstTime");
    EXPECT_NE(LogText().find("Fast track is disabled in the config. Skipping further checking."), std::string::npos);

    // A quote the local rules refuse is not uploaded at all.
    hub_->ShowMainPage();
    // With the upload mark blank an upload would be due again, so a call count that stays at 1
    // shows that the local refusal stops it.
    App().SetValues(Man + "_FastTrackFirstTime", "");
    App().SetValues("VXP_UPLOADED", "");
    quote_.SetTaxStatus("S");
    Check();
    EXPECT_EQ(Stored(), "0");
    EXPECT_FALSE(quote_.IsFastTrack());
    EXPECT_EQ(nb_.Calls().size(), 1u);
    EXPECT_EQ(Gets.load(), 0);
    EXPECT_EQ(Shown(), "TabItemMainPage");
}

TEST_F(FastTrackCheck, AFailedUploadAsksNothingAndALockedQuoteIsNotChecked) {
    // The upload comes before the question to the insurer, so when it fails the life gets a "0"
    // and no GET is sent.
    nb_.HttpStatus = 500;
    Check();
    EXPECT_EQ(Stored(), "0");
    EXPECT_FALSE(quote_.IsFastTrack());
    EXPECT_EQ(Gets.load(), 0);
    EXPECT_NE(LogText().find("VXP uploaded: ERROR"), std::string::npos);
    EXPECT_EQ(Overlay.back(), "hide");

    // Each locked status starts with a blank answer and the mark on, so that only the lock can be
    // what stops the check. The mark has to stay on: a locked quote is left as it is, not refused.
    for (int status : {5, 6, 7}) {
        SCOPED_TRACE(status);
        App().SetValues(Man + "_LOASumAssuredCheck", "");
        quote_.SetQuoteStatus(static_cast<std::int8_t>(status));
        quote_.LoadIsFastTrack(true);
        Overlay.clear();
        // Counts the requests of every kind, so the comparison below covers an upload as well as
        // the sum-at-risk question.
        const std::size_t requests = fake_.Requests().size();
        hub_->VerifyFastTrackLOAandSumAtRisk();
        EXPECT_FALSE(hub_->FastTrackCheckRunning());
        EXPECT_TRUE(Overlay.empty());
        EXPECT_TRUE(quote_.IsFastTrack());
        EXPECT_EQ(fake_.Requests().size(), requests);
        EXPECT_EQ(Stored(), "");
    }
    EXPECT_NE(LogText().find("Quote locked...skipping fast track check."), std::string::npos);
}

TEST_F(FastTrackCheck, AHubClosedDuringTheCheckEndsItQuietly) {
    reply_ = JsonReply(200, kPass);
    // The delay holds back the sum-at-risk answer, so the hub is destroyed after the upload has
    // arrived but before a pass can come in.
    reply_.Delay = std::chrono::milliseconds(400);
    hub_->VerifyFastTrackLOAandSumAtRisk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nb_.Calls().size() == 1u; }, 20000));
    hub_.reset();
    EXPECT_NE(Stored(), "1");
    // Gives anything still queued for the main thread its chance to run now that the hub is gone;
    // it must not touch the destroyed hub.
    QApplication::processEvents();
}

}  // namespace
}  // namespace vx::wizard::testing
