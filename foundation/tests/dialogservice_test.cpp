/*
 * Runs the message dialog functions against a recording service and a fake text lookup, then
 * checks what was shown, logged or answered and on which thread. The fixture installs both, and
 * log output goes to a temporary folder so it can be searched. A call by code first fetches its
 * text through the lookup, then reaches the service, or the log when bulk mode is on or no service
 * is set. The service, lookup, dispatcher and bulk flags are shared by the whole process, so every
 * test has to leave them reset.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using vx::testing::TTempDir;

struct TShown {
    std::string text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    TMsgDlgBtn defaultButton;
    int helpCtx;
    std::thread::id thread;
};

// Answers every dialog with a fixed button and records what it was asked.
class TRecordingDialogs : public IDialogService {
public:
    // The call is recorded under the lock, but the close procedure runs after the lock is
    // released. The mutex is not recursive, so a close procedure that raised another dialog would
    // otherwise block on itself.
    void MessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton,
                       int HelpCtx, const TInputCloseDialogProc& CloseDialogProc) override {
        {
            std::lock_guard<std::mutex> g(lock);
            shown.push_back({Msg, DlgType, Buttons, DefaultButton, HelpCtx, std::this_thread::get_id()});
        }
        if (CloseDialogProc) CloseDialogProc(answer);
    }
    void ShowMessage(const std::string& Msg) override {
        std::lock_guard<std::mutex> g(lock);
        messages.push_back(Msg);
    }
    std::mutex lock;
    std::vector<TShown> shown;
    std::vector<std::string> messages;
    // Read without the lock, so a test sets it before it raises a dialog.
    int answer = mrOk;
};

// A main thread of its own that runs the steps handed to it, one at a time.
class TLoopDispatcher : public IMainThreadDispatcher {
public:
    TLoopDispatcher() : thread_([this] { Loop(); }) {}
    // Steps still queued run before the join returns, because Loop leaves only once the queue is
    // empty. Setting the flag under the lock keeps the loop from missing the wake-up between
    // testing its condition and going to sleep.
    ~TLoopDispatcher() override {
        {
            std::lock_guard<std::mutex> g(lock_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    bool IsMainThread() const override { return std::this_thread::get_id() == thread_.get_id(); }
    // On the dispatcher's own thread the step runs directly, since waiting there for the queue
    // would wait for itself. From other threads it is queued and the caller blocks until it has
    // run. The step must not let an exception escape, as Loop catches nothing and the process
    // would terminate.
    void RunAndWait(const std::function<void()>& step) override {
        if (IsMainThread()) return step();
        bool done = false;
        std::condition_variable doneCv;
        {
            std::lock_guard<std::mutex> g(lock_);
            // Capturing locals by reference works because this call does not return before done is
            // set.
            queue_.push_back([&] {
                step();
                // The notification is sent while lock_ is held. The waiter needs that lock to
                // leave its wait, so it cannot return and destroy doneCv while notify_all is still
                // using it.
                std::lock_guard<std::mutex> g2(lock_);
                done = true;
                doneCv.notify_all();
            });
        }
        cv_.notify_all();
        std::unique_lock<std::mutex> u(lock_);
        doneCv.wait(u, [&] { return done; });
    }
    void Queue(std::function<void()> step) override {
        {
            std::lock_guard<std::mutex> g(lock_);
            queue_.push_back(std::move(step));
        }
        cv_.notify_all();
    }
    std::thread::id Id() const { return thread_.get_id(); }

private:
    // Holds the lock except while a step runs. Steps queued by RunAndWait take the same lock when
    // they finish, and other threads must be able to add work meanwhile.
    void Loop() {
        std::unique_lock<std::mutex> u(lock_);
        for (;;) {
            cv_.wait(u, [this] { return stop_ || !queue_.empty(); });
            // Waking with an empty queue can only mean stop_, so pending work is finished first.
            if (queue_.empty()) return;
            auto step = std::move(queue_.front());
            queue_.pop_front();
            u.unlock();
            step();
            u.lock();
        }
    }
    std::mutex lock_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    bool stop_ = false;
    // Declared last so that the mutex, condition variable, queue and flag exist before the thread
    // starts using them.
    std::thread thread_;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Folders().sLogPath = dir_.string();
        SetLoggingEnabled(true);
        SetLogEncryption(false);
        SetDialogService(&dialogs_);
        // Stands in for the message databases, keyed by database and code. The thread is noted
        // before anything else, so the failing lookup is counted too. An unknown code gives
        // nullopt rather than an exception.
        SetMessageTextQuery([this](std::string_view db, const std::string&, std::string_view code)
                                -> std::optional<std::string> {
            std::lock_guard<std::mutex> g(lookupLock_);
            lookupThreads_.push_back(std::this_thread::get_id());
            if (code == "FAIL") throw Exception("Database not connected.");
            if (db == "derozi.db3" && code == "PM7017") return std::string("Sum assured too low");
            if (db == "derozi.db3" && code == "PM7100") return std::string("Age %d is above %s");
            if (db == "application.s3db" && code == "DAO.1") return std::string("An error occurred.");
            if (db == "application.s3db" && code == "SP.QUOT.10") return std::string("Quote %s saved.");
            return std::nullopt;
        });
        TConfigReader::SetBulkTesting(false);
    }
    // The lookup captures this fixture and the service pointer refers to its member, so both are
    // detached before the fixture is destroyed.
    void TearDown() override {
        TConfigReader::SetBulkTesting(false);
        TConfigReader::SetBulkQuoteActive(false, 0);
        SetMessageTextQuery(nullptr);
        SetDialogService(nullptr);
        SetMainThreadDispatcher(nullptr);
        SetLoggingEnabled(false);
    }
    // Flushes first so that pending lines reach the files. Directory order is unspecified, so
    // callers search for fragments and do not rely on the order of files.
    std::string LogText() {
        FlushLog();
        std::string all;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            all += ss.str();
        }
        return all;
    }
    // Starts from a step other than Error, so that a later change to Error can be seen. The number
    // given reappears in the log, as in "BulkQuoteSeq = 7 Msg: ".
    void StartBulk(int seq) {
        TConfigReader::SetBulkTesting(true);
        TConfigReader::SetBulkQuoteActive(true, seq);
        TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::QuoteValidating);
    }

    TTempDir temp_;
    // Bound to temp_, which therefore has to be declared before it.
    const fs::path& dir_ = temp_.Path();
    vx::testing::TScopedState<TFolders> folders_{Folders()};
    TRecordingDialogs dialogs_;
    // Lookups can come from a worker and from the dispatcher's thread in the same test.
    std::mutex lookupLock_;
    std::vector<std::thread::id> lookupThreads_;
};

// The plain form appends its values after a colon, so 5 and "abc" give "Sum assured too low: 5,
// abc". The format form puts them into the placeholders instead.
TEST_F(DialogTest, TextsOfTheProcedures) {
    DERoziMessageDlgFromCode("PM7017", {5, "abc"}, TMsgDlgType::mtWarning, 99);
    DERoziMessageDlgFormatFromCode("PM7100", {66, "65"}, TMsgDlgType::mtError);
    AppMessageDlgFromCode("DAO.1", TMsgDlgType::mtError);
    AppMessageDlgFromCode("SP.QUOT.10", {"Q1"}, TMsgDlgType::mtInformation);
    AppMessageDlg("plain text", TMsgDlgType::mtConfirmation);
    // A code without a text still raises a dialog: the empty text followed by the value gives ":
    // 1".
    DERoziMessageDlgFromCode("PM0000", {1}, TMsgDlgType::mtWarning);
    ASSERT_EQ(dialogs_.shown.size(), 6u);
    EXPECT_EQ(dialogs_.shown[0].text, "Sum assured too low: 5, abc");
    EXPECT_EQ(dialogs_.shown[1].text, "Age 66 is above 65");
    EXPECT_EQ(dialogs_.shown[2].text, "An error occurred.");
    EXPECT_EQ(dialogs_.shown[3].text, "Quote Q1 saved.");
    EXPECT_EQ(dialogs_.shown[4].text, "plain text");
    EXPECT_EQ(dialogs_.shown[5].text, ": 1");
    for (const TShown& s : dialogs_.shown) {
        EXPECT_EQ(s.buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK}));
        EXPECT_EQ(s.defaultButton, TMsgDlgBtn::mbOK);
        EXPECT_EQ(s.helpCtx, -1);  // the procedures' own help context is not passed on
    }
    EXPECT_EQ(dialogs_.shown[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs_.shown[4].type, TMsgDlgType::mtConfirmation);
}

TEST_F(DialogTest, MessageDlgPassesButtonsAndReportsTheAnswer) {
    // Differs from the recorder's default mrOk, so the result checked below must have come from
    // this setting.
    dialogs_.answer = mrNo;
    int result = -1;
    MessageDlg("Delete the quote?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo, 12, [&](int r) { result = r; });
    EXPECT_EQ(result, mrNo);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_TRUE(dialogs_.shown[0].buttons.Contains(TMsgDlgBtn::mbYes));
    EXPECT_FALSE(dialogs_.shown[0].buttons.Contains(TMsgDlgBtn::mbOK));
    EXPECT_EQ(dialogs_.shown[0].defaultButton, TMsgDlgBtn::mbNo);
    EXPECT_EQ(dialogs_.shown[0].helpCtx, 12);
}

TEST_F(DialogTest, BulkModeLogsAnswersAtOnceAndMarksErrors) {
    StartBulk(7);
    int result = -1;
    AppMessageDlg("Premium too low", TMsgDlgType::mtError, 0, [&](int r) { result = r; });
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::Error);
    EXPECT_NE(LogText().find("BulkQuoteSeq = 7 Msg: Premium too low"), std::string::npos) << LogText();

    struct Case {
        TMsgDlgType type;
        bool marksError;
    };
    // The step is reset on each pass because the Error left by an earlier call would otherwise
    // make the check pass or fail wrongly.
    for (const Case c : {Case{TMsgDlgType::mtWarning, false}, Case{TMsgDlgType::mtInformation, false},
                         Case{TMsgDlgType::mtConfirmation, false}, Case{TMsgDlgType::mtCustom, false},
                         Case{TMsgDlgType::mtError, true}}) {
        TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::QuoteValidated);
        result = -1;
        MessageDlg("Go on?", c.type, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
                   [&](int r) { result = r; }, true);
        EXPECT_EQ(result, 0);  // a question gets no answer in bulk mode
        EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep() == TBulkQuoteCurrentStep::Error, c.marksError)
            << MsgDlgTypeName(c.type);
    }
    DERoziMessageDlgFromCode("PM7017", {5}, TMsgDlgType::mtWarning);  // no close procedure: fine
    EXPECT_NE(LogText().find("BulkQuoteSeq = 7 Msg: Sum assured too low: 5"), std::string::npos);
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(DialogTest, ShowMessageShowsEvenInBulkMode) {
    // ShowMessage does not follow the bulk rule of the other dialogs: it reaches the service
    // instead of only the log.
    StartBulk(3);
    ShowMessage("Hello");
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0], "Hello");
}

TEST_F(DialogTest, WithoutAServiceTheDialogIsLoggedAndAnsweredWithNoResult) {
    SetDialogService(nullptr);
    // Starting at -1 separates an answer of mrNone from a close procedure that was never called.
    int result = -1;
    MessageDlg("Nobody sees this", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbYes, 0, [&](int r) { result = r; });
    EXPECT_EQ(result, mrNone);
    EXPECT_NE(LogText().find("Nobody sees this"), std::string::npos);
}

TEST_F(DialogTest, WorkersWaitForTheMainThreadWhichLooksUpTheMainTexts) {
    TLoopDispatcher main;
    SetMainThreadDispatcher(&main);
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        int result = -1;
        AppMessageDlgFromCode("DAO.1", TMsgDlgType::mtError, 0, [&](int r) { result = r; });
        EXPECT_EQ(result, mrOk);  // the dialog had closed before the call returned
        AppMessageDlgFromCode("SP.QUOT.10", {"Q9"}, TMsgDlgType::mtInformation);
        MessageDlg("here", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, nullptr, false);
        // A lookup that fails on the main thread raises in the caller.
        EXPECT_THROW(AppMessageDlgFromCode("FAIL", TMsgDlgType::mtError), Exception);
    });
    // Joining first means the worker's records are complete and can be read here without their
    // locks.
    worker.join();
    SetMainThreadDispatcher(nullptr);
    // Four calls by code or text succeed or fail in the worker, but the failed lookup raises
    // before any dialog, which leaves three.
    ASSERT_EQ(dialogs_.shown.size(), 3u);
    EXPECT_EQ(dialogs_.shown[0].thread, main.Id());
    EXPECT_EQ(dialogs_.shown[1].thread, main.Id());
    EXPECT_EQ(dialogs_.shown[1].text, "Quote Q9 saved.");
    EXPECT_EQ(dialogs_.shown[2].thread, workerId);  // ASynchronize false: the calling thread
    // DAO.1, SP.QUOT.10 and FAIL each cause a lookup. MessageDlg is given its text and causes
    // none.
    ASSERT_EQ(lookupThreads_.size(), 3u);
    EXPECT_EQ(lookupThreads_[0], main.Id());   // first form: looked up on the main thread
    EXPECT_EQ(lookupThreads_[1], workerId);    // formatted form: looked up by the caller
    EXPECT_EQ(lookupThreads_[2], main.Id());
}

}  // namespace
}  // namespace vx
