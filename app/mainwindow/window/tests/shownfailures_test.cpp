// Failures the adviser must act on reach the adviser through the dialog service, with
// what to do next: feedback without an e-mail program, a quote opened or imported with
// no quote editor, and a bulk run that cannot open its quote or never gets it back.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/mainwindow/core/bulktesting.h"
#include "app/mainwindow/core/quoteeditorhandoff.h"
#include "app/mainwindow/window/feedbackpage.h"
#include "app/mainwindow/window/quoteimportflow.h"
#include "app/mainwindow/window/sidemenu.h"
#include "app/mainwindow/window/tests/mainformfixture.h"
#include "app/mainwindow/window/tests/pagehosttesting.h"
#include "foundation/directories.h"
#include "services/betausers.h"
#include "services/feedbackmail.h"
#include "services/mailhandoff.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using formtest::MainForm;
using vx::testing::Click;

class FeedbackFailures : public ::testing::Test {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        InitializeDirectories();
        TSendNativeEmail::SetMailUtilityPath(VX_COMPANION);
        TBetaUser::ResetForTests();
        // The mailbox written here is the address that the warning must later offer as the other
        // way to write.
        std::ofstream(LocalConfigFileName(), std::ios::binary) << "[CONFIG]\nBETAFEEDBACKMAILBOX=beta@corvane.example\n";
        TFeedbackPageHost host;
        // Recording is hooked into the host before the page is built from it, so the page's busy
        // steps land in calls_ in the order they happen.
        pagetest::RecordBusySteps(host, calls_);
        page_ = std::make_unique<TFeedbackPage>(host);
    }
    void TearDown() override {
        // The page goes first. calls_ is declared after page_ and would otherwise be destroyed
        // before it, although the page's host was set up to record there.
        page_.reset();
        TSendNativeEmail::SetMailUtilityPath("");
        TSendNativeEmail::SetDefaultClientQuery({});
        TBetaUser::ResetForTests();
    }
    vx::testing::TTempDir dir_;
    vx::testing::TScopedState<TFolders, TCountryState> state_{Folders(), CountryState()};
    vx::testing::TScriptedDialogs dialogs_;
    std::unique_ptr<TFeedbackPage> page_;
    std::vector<std::string> calls_;
};

TEST_F(FeedbackFailures, WithoutAnEmailProgramOrItsUtilityTheAdviserIsToldWhatToDo) {
    // client is what the default client query answers, with an empty string meaning no program.
    // utility chooses between the working companion and a path where no file exists. start is how
    // the warning must begin.
    struct Case {
        const char* what;
        const char* client;
        bool utility;
        const char* start;
    };
    const Case cases[] = {
        {"no e-mail program", "", true, "No e-mail program is set up on this computer. Set one up as the program"},
        {"no mail utility", "thunderbird.desktop", false, "The e-mail could not be handed to your e-mail program."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.Shown.clear();
        calls_.clear();
        const std::string client = c.client;
        // The query stays installed after this pass of the loop, so the lambda holds its own copy
        // of the string.
        TSendNativeEmail::SetDefaultClientQuery([client] { return client; });
        TSendNativeEmail::SetMailUtilityPath(c.utility ? VX_COMPANION : dir_.File("no-such-mailer"));
        // An empty result is how SendFeedback reports that nothing was handed over; the successful
        // call at the end of the test returns text instead.
        EXPECT_EQ(page_->SendFeedback(TFeedbackTopic::Suggestion), "");
        ASSERT_EQ(dialogs_.Shown.size(), 1u);
        const std::string text = dialogs_.Last().Text;
        // rfind with position 0 can match only at the very beginning, so this is a prefix check.
        // The rest of the text is left open apart from the mailbox sentence.
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
        EXPECT_NE(text.find("or write to beta@corvane.example from any e-mail account."), std::string::npos) << text;
        EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(dialogs_.Last().Buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
        // The busy overlay has gone before the adviser reads it.
        EXPECT_EQ(calls_, (std::vector<std::string>{"show Opening mail client...", "hide"}));
    }
    // Without a mailbox set up the text ends plainly.
    EXPECT_EQ(NoMailProgramText(""), std::string(kNoMailProgram) + ".");
    // A working hand-off says nothing.
    dialogs_.Shown.clear();
    TSendNativeEmail::SetDefaultClientQuery([] { return std::string("thunderbird.desktop"); });
    // The last case left the path pointing at a missing file, so it has to be put back before a
    // hand-off can work.
    TSendNativeEmail::SetMailUtilityPath(VX_COMPANION);
    EXPECT_NE(page_->SendFeedback(TFeedbackTopic::Suggestion), "");
    // The streamed text is evaluated only when the expectation fails, which means a dialog exists
    // by the time Last() is called.
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Last().Text;
}

class EditorFailures : public MainForm {
protected:
    void SetUp() override {
        MainForm::SetUp();
        // A null factory is the state under test: there is no quote editor to create. A test that
        // needs one installs its own factory after this.
        SetQuoteEditorFactory(nullptr);
    }
    void TearDown() override {
        // Arguments, bulk flags and the editor factory are static state, so they are cleared here
        // to keep a stopped or timed-out run from leaking into the next test.
        SetProgramArguments({});
        TConfigReader::SetBulkTesting(false);
        TConfigReader::SetBulkQuoteActive(false, 0);
        SetQuoteEditorFactory(nullptr);
        MainForm::TearDown();
    }
    void StartRegistered() {
        MainForm::StartRegistered();
        // Messages shown during start-up are dropped, so the counts in a test cover only what its
        // own actions cause.
        dialogs_.Shown.clear();
    }
    // The list file and a pre-production config.ini, before the window.
    void PrepareBatch(const std::string& listText) {
        const std::string list = dir_.File("bulk.txt");
        std::ofstream(list, std::ios::binary) << listText;
        // list is captured by value because the hook runs after this function has returned.
        beforeForm_ = [list] {
            std::ofstream(LocalConfigFileName(), std::ios::binary) << "[CONFIG]\r\nENVIRONMENT=1\r\n";
            SetProgramArguments({"-bulktest=" + list});
            TConfigReader::Initialize();
        };
    }
    // Counts exact matches only, each comparison adding 0 or 1, so a message shown twice gives 2
    // and fails a check for 1.
    int Shown(const std::string& text) const {
        int n = 0;
        for (const std::string& t : dialogs_.Texts()) n += t == text;
        return n;
    }
};

TEST_F(EditorFailures, ANewQuoteOrAnImportWithoutTheEditorIsTold) {
    StartRegistered();
    Choose("lblNewQuote");
    delays_.Advance(50);
    EXPECT_EQ(Shown(kQuoteEditorNotAvailable), 1);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());

    // An imported quote is kept and the adviser is told the editor cannot open it.
    const std::string outside = dir_.File("Smith.ini");
    std::ofstream(outside, std::ios::binary) << "[METADATA]\r\nQUOTEALIAS=Smith\r\n";
    vx::testing::TScriptedFilePicker picker;
    picker.Answers.push_back(outside);
    // Drops the new-quote warning, which has the same text as the second message expected below.
    dialogs_.Shown.clear();
    Choose("lblImportQuote");
    // The import works on a real worker, which the simulated delays cannot advance. The test
    // therefore waits in real time, then processes pending events and runs the remaining delays
    // before looking at the dialogs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->QuoteImport()->WorkerRunning(); }, 10000));
    QApplication::processEvents();
    delays_.RunAll();
    // This must be an ASSERT, since the next lines index both entries. Their order matters too:
    // the saved message comes before the editor warning.
    ASSERT_EQ(dialogs_.Shown.size(), 2u) << ::testing::PrintToString(dialogs_.Texts());
    EXPECT_EQ(dialogs_.Shown[0].Text.rfind("The quote has been imported and saved as: ", 0), 0u);
    EXPECT_EQ(dialogs_.Shown[1].Text, kQuoteEditorNotAvailable);
    EXPECT_TRUE(fs::exists(fs::path(Folders().sQuoteLibPath) / "Smith.ini"));
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
}

TEST_F(EditorFailures, ABulkRunThatCannotOpenItsQuoteEndsWithAMessage) {
    const std::string one = dir_.File("one.ini"), two = dir_.File("two.ini");
    std::ofstream(one) << "[METADATA]\n";
    std::ofstream(two) << "[METADATA]\n";
    PrepareBatch(one + "\n" + two + "\n");
    vx::testing::TScopedEnv user(kBulkUserVariable, "123456");
    vx::testing::TScopedEnv password(kBulkPasswordVariable, "bulkpass1");
    Start();
    RegisterDefaultAdviser();
    RunStartUp();
    // The first 2000 ms start the run without yet opening a quote, so start-up messages can be
    // cleared before the failure happens.
    delays_.Advance(2000);
    ASSERT_TRUE(form_->BulkTestingRunning());
    dialogs_.Shown.clear();
    delays_.Advance(2000);  // the first quote's turn
    EXPECT_FALSE(form_->BulkTestingRunning());
    EXPECT_FALSE(TConfigReader::IsBulkTesting());
    EXPECT_FALSE(TConfigReader::IsBulkQuoteActive());
    // The running and active flags are cleared, but the step stays at Error, so the outcome can
    // still be read after the run has ended.
    EXPECT_EQ(TConfigReader::GetBulkQuoteCurrentStep(), TBulkQuoteCurrentStep::Error);
    ASSERT_EQ(dialogs_.Shown.size(), 1u) << ::testing::PrintToString(dialogs_.Texts());
    EXPECT_EQ(dialogs_.Last().Text, Format(kBulkEditorNotAvailable, {one}));
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(Caption().toStdString(), "Vexta Lumora V" + GetAppVersion() + " (RSA)" + kBulkTestingStopped);
    EXPECT_FALSE(BusyShown());
    // Nothing waits on: no later step opens the second quote or tells more.
    delays_.Advance(10000);
    EXPECT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_FALSE(form_->BulkTestingRunning());
}

// An editor that opens the quote and never gives it back.
class THangingEditor : public IQuoteEditorWindow {
public:
    std::string QuoteFileName() const override { return file_; }
    void SetQuoteFileName(const std::string& f) override { file_ = f; }
    // The callback is dropped, so whoever waits for the editor to hide is never called. Together
    // with WindowStateBusy() returning false, this leaves the time limit as the way out.
    void SetOnHide(std::function<void()>) override {}
    void Show() override {}
    void ClearComponents() override {}
    bool WindowStateBusy() const override { return false; }

private:
    std::string file_;
};

TEST_F(EditorFailures, ABulkQuoteNeverFinishedEndsTheRunAfterItsTime) {
    SetQuoteEditorFactory([] { return std::make_unique<THangingEditor>(); });
    const std::string one = dir_.File("one.ini");
    std::ofstream(one) << "[METADATA]\n";
    PrepareBatch(one + "\n");
    vx::testing::TScopedEnv user(kBulkUserVariable, "123456");
    vx::testing::TScopedEnv password(kBulkPasswordVariable, "bulkpass1");
    Start();
    RegisterDefaultAdviser();
    RunStartUp();
    delays_.Advance(2000);
    ASSERT_TRUE(form_->BulkTestingRunning());
    dialogs_.Shown.clear();
    // Stops 1000 ms short of the limit, where the run must still be going and silent. The next
    // 1000 ms must end it, which pins the time-out to that last step.
    delays_.Advance(kBulkQuoteTimeLimitMs - 1000);
    EXPECT_TRUE(form_->BulkTestingRunning());
    EXPECT_TRUE(dialogs_.Shown.empty());
    delays_.Advance(1000);
    EXPECT_FALSE(form_->BulkTestingRunning());
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, Format(kBulkQuoteTimedOut, {one, "30"}));
    EXPECT_FALSE(TConfigReader::IsBulkQuoteActive());
    EXPECT_FALSE(BusyShown());
}

}  // namespace
}  // namespace vx::mainwindow
