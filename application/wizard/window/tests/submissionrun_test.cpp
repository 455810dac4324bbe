// The submission run from the Submit button on the priced sample quote, with the
// service steps scripted: one run per pair of presses, the stores and displays a run
// leaves, the quote touched only on the main thread, the outcome restored on opening,
// the quote upload and the acceptance uploads against the fake insurer, and the error
// mail as the mail utility gets it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTextBrowser>

#include <atomic>
#include <chrono>
#include <thread>

#include "application/wizard/core/submissionrun.h"
#include "application/wizard/window/tests/submissionfixture.h"
#include "foundation/utils.h"
#include "platform/base64.h"
#include "platform/inifile.h"
#include "services/mailhandoff.h"
#include "services/newdazere.h"
#include "services/testing/fakenewbusiness.h"
#include "services/testing/mailseen.h"
#include "testsupport/testsupport.h"

namespace vx::wizard::testing {
namespace {

using namespace submission;
using vx::testing::TFakeInsurer;
using vx::testing::TRecordedRequest;

// Steps the test scripts; both run on the run's worker.
class TScriptedSteps : public ISubmissionSteps {
public:
    // An empty function means the default answer: Exec succeeds without detail or error, and Final
    // gives a default result. A test fills in just the step it is about, and may replace it
    // between runs.
    std::function<bool(TframeSubmission&, std::string& detail, std::string& error)> Exec;
    std::function<TFinalSubmission(TframeSubmission&, std::string& detail, std::string& error)> Final;
    // Atomic because the worker writes them while the test polls them from the main thread.
    std::atomic<int> ExecCalls{0}, FinalCalls{0};
    std::atomic<bool> ExecOnMainThread{false};
    std::string FileName;

    bool SubmitApplicationExec(TframeSubmission& frame, const std::string& fileName, bool, std::string& detail,
                               std::string& error) override {
        ++ExecCalls;
        // A plain string, unlike the counters: a step reads it on the worker itself, and a test
        // reads it after the run has ended.
        FileName = fileName;
        // Recorded and not checked here, so that the test can fail on its own thread once the run
        // is over.
        if (MainThreadDispatcher().IsMainThread()) ExecOnMainThread = true;
        return Exec ? Exec(frame, detail, error) : true;
    }
    TFinalSubmission FinalSubmission(TframeSubmission& frame, bool, std::string& detail, std::string& error) override {
        ++FinalCalls;
        return Final ? Final(frame, detail, error) : TFinalSubmission{};
    }
};

// A final submission that the insurer accepted: status 7.
TFinalSubmission Accepted(TframeSubmission& frame) {
    // The step runs on the worker, and the quote may be touched on the main thread alone. A direct
    // call here would raise the count that TearDown compares.
    frame.OnMain([&] { frame.Quote().SetQuoteStatus(7); });
    return {true, false};
}

// Builds one error document by handing each call the document so far, starting from an empty
// string; the entries keep their order, which the summary checks rely on.
std::string Errors(std::initializer_list<std::pair<const char*, const char*>> entries) {
    std::string doc;
    for (const auto& [code, text] : entries) doc = TNewDazereClass::BuildErrorJSON(doc, code, text);
    return doc;
}

// Runs the real submission code from the button onward, with the service steps replaced by
// scripted ones. The test keeps a share of the steps, so it can read the calls after the run. Each
// test is also checked at its end for touching the quote or saving it off the main thread.
class SubmissionRun : public TSubmissionTest {
protected:
    void SetUp() override {
        TSubmissionTest::SetUp();
        steps_ = std::make_shared<TScriptedSteps>();
        Sub().Steps = steps_;
        Sub().QuoteSaver = [this](TKDesignerQuoteDataEntity&, TKLumoraQuoteService*) {
            // A save off the main thread is counted here and judged in TearDown, so a test that
            // replaces this saver also gives up that check.
            if (!MainThreadDispatcher().IsMainThread()) SavesOffMain.fetch_add(1);
            ++RunSaves;
            return true;
        };
        quote_.SetPolicyNumber("1234567");
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sHTMLPath = shipped;
        // The counter is static and goes on through the whole program, so each test compares with
        // the value it started from, not with zero.
        touchesBefore_ = TframeSubmission::QuoteTouchesOffMainThread();
    }
    void TearDown() override {
        // Checked before the base class takes the hub down, and for each test of the class,
        // whatever the test itself is about.
        EXPECT_EQ(TframeSubmission::QuoteTouchesOffMainThread(), touchesBefore_)
            << "the run touched the quote off the main thread";
        EXPECT_EQ(SavesOffMain.load(), 0);
        TSubmissionTest::TearDown();
    }
    // To the submit page and Submit, then the 350 ms and the run to its end.
    void Submit(int presses = 1) {
        // The section is opened once, so a second Submit in a test meets the state the first run
        // left. A test that opens the section itself sets opened_ to prevent a second opening
        // here.
        if (!opened_) OpenSection();
        opened_ = true;
        Sub().TabControlSubmit()->setCurrentWidget(Sub().Page("TabItemSubmitToEAPP"));
        // Taken before the clicks, so the wait below can tell this run from the earlier ones.
        const int before = steps_->ExecCalls;
        for (int i = 0; i < presses; ++i) Click("btnSubmitQuote");
        // One millisecond short of the delay: nothing may have started yet. RunAll then passes the
        // 350 ms and starts the run.
        delays_.Advance(349);
        EXPECT_EQ(steps_->ExecCalls, before) << "the run waits 350 ms after the click";
        delays_.RunAll();
        WaitForRun(before);
    }
    void WaitForRun(int before) {
        // Both conditions are needed: before the worker starts, no step has been called, and after
        // the call the run still has its outcome to store and show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return steps_->ExecCalls > before && !Sub().RunActive(); }, 20000));
        // Other workers of the same presses have ended too, and what they handed back
        // has been dealt with.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Sub().WorkersRunning() == 0; }, 20000));
        // Results handed back by the workers may still be queued for the main thread, so the queue
        // is emptied before the test looks at the displays.
        QApplication::processEvents();
    }
    std::string Summary() {
        std::string all;
        for (const std::string& l : Sub().SummaryHTML()) all += l + "\n";
        return all;
    }
    // The log and the reply documents are kept in base64, so that text with line breaks fits into
    // a single value of the store.
    std::string Decoded(const char* key) { return DecodeBase64(App().Values(key)); }
    QString Text(const char* name) {
        QWidget* w = vx::testing::FindControl<QWidget>(&Sub(), name);
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        return {};
    }
    // Asks whether the control itself was hidden, not whether it is on screen; so it also answers
    // for a control on a page that is not at the front.
    bool Shown(const char* name) { return !vx::testing::FindControl<QWidget>(&Sub(), name)->isHidden(); }

    std::shared_ptr<TScriptedSteps> steps_;
    bool opened_ = false;
    std::atomic<int> SavesOffMain{0};
    int RunSaves = 0;
    int touchesBefore_ = 0;
};

// Both presses fall within the same 350 ms of virtual time, so both are made before either run
// could start. One call of each step shows that they end in a single run.
TEST_F(SubmissionRun, TwoPressesWithin350msGiveOneRun) {
    steps_->Final = [](TframeSubmission& f, std::string&, std::string&) { return Accepted(f); };
    Submit(2);
    EXPECT_EQ(steps_->ExecCalls, 1);
    EXPECT_EQ(steps_->FinalCalls, 1);
    EXPECT_FALSE(steps_->ExecOnMainThread);
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
    // The overlay's texts in order, hidden at the end.
    const std::vector<std::string> expected{"show " + std::string(kSubmittingApplication), "show Saving quote...",
                                            "show Submitting quote...", "hide"};
    // Opening the section may have put texts in the list already, so the last four entries are
    // compared: three texts and the hide that ends them.
    std::vector<std::string> run(Overlay.end() - 4, Overlay.end());
    EXPECT_EQ(run, expected);
    // A press while a run is active does nothing beyond showing the summary.
    EXPECT_FALSE(Sub().RunActive());
}

// Submit by Enter on the submit page; after the run the keyboard goes to what is left to
// do: the documents once submitted, Submit again when the run failed.
TEST_F(SubmissionRun, AfterARunByEnterTheKeyboardGoesToWhatIsLeftToDo) {
    struct TCase {
        bool accepted;
        const char* then;
    };
    // The failure first: once submitted, Submit stays disabled.
    for (const TCase& c : {TCase{false, "btnSubmitQuote"}, TCase{true, "btnSubmitDocuments"}}) {
        SCOPED_TRACE(c.accepted ? "submitted" : "failed");
        // Put back for each case, so that the status left by the round before does not decide what
        // the page offers.
        quote_.SetQuoteStatus(4);
        // Returning false with an error document is how a step fails; the final submission
        // scripted below is then not reached, and the status does not become 7.
        steps_->Exec = [&c](TframeSubmission&, std::string&, std::string& error) {
            if (!c.accepted) error = Errors({{"VXP001", "Cannot submit now"}});
            return c.accepted;
        };
        steps_->Final = [](TframeSubmission& f, std::string&, std::string&) { return Accepted(f); };
        if (!opened_) OpenSection();
        opened_ = true;
        hub_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
        // Enter on a field of the additional information goes on to the submit page, its
        // Submit taking the keyboard.
        Sub().TabControlSubmit()->setCurrentWidget(Sub().Page("TabItemFuneral"));
        QWidget* funeral = vx::testing::FindControl<QWidget>(&Sub(), "cbSection6BFuneral");
        funeral->setFocus(Qt::TabFocusReason);
        // The letter picks "No" in the closed box, which lets the page go on without details when
        // Enter is pressed.
        QTest::keyClicks(funeral, "N");
        QTest::keyClick(funeral, Qt::Key_Return);
        ASSERT_EQ(PageShown(), "TabItemSubmitToEAPP");
        ASSERT_EQ(QApplication::focusWidget(), vx::testing::FindControl<QWidget>(&Sub(), "btnSubmitQuote"))
            << QApplication::focusWidget()->objectName().toStdString();
        const int before = steps_->ExecCalls;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // This RunAll starts the run; the one after the wait carries out what the run's end has
        // scheduled. The keyboard's place is looked at after both.
        delays_.RunAll();
        WaitForRun(before);
        delays_.RunAll();
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->objectName().toStdString(), c.then);
        if (c.accepted) vx::testing::TakePicture(*hub_, "submission_submitted_keys", QSize(1100, 700));
    }
}

TEST_F(SubmissionRun, APressWhileARunIsActiveDoesNothing) {
    // Holds the worker inside its first step until the test lets it go, which keeps the run active
    // for as long as the checks need. The test must set it before it waits for the run, or the
    // wait would last its full time.
    std::atomic<bool> release{false};
    steps_->Exec = [&](TframeSubmission&, std::string&, std::string&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    };
    OpenSection();
    opened_ = true;
    Sub().TabControlSubmit()->setCurrentWidget(Sub().Page("TabItemSubmitToEAPP"));
    Click("btnSubmitQuote");
    delays_.RunAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps_->ExecCalls == 1; }, 10000));
    EXPECT_TRUE(Sub().RunActive());
    // Set to a value the run has no reason to write, so a press that started anything would show
    // as a changed status.
    quote_.SetQuoteStatus(2);
    Click("btnSubmitQuote");
    EXPECT_EQ(delays_.Pending(), 0) << "no second run is scheduled";
    EXPECT_EQ(quote_.GetQuoteStatus(), 2) << "the status is left alone";
    release = true;
    quote_.SetQuoteStatus(5);
    // The step was already called once, so zero as the earlier count makes this wait for the end
    // of the run alone.
    WaitForRun(0);
    EXPECT_EQ(steps_->ExecCalls, 1);
}

// An exception from a step must not leave the run marked as active, since later presses would then
// do nothing. The test follows it through the guard, the stored log, the summary and the message
// box, and ends with a second run that succeeds.
TEST_F(SubmissionRun, AnExceptionReleasesTheGuardStoresTheLogAndAsksForAction) {
    steps_->Exec = [](TframeSubmission& f, std::string&, std::string&) -> bool {
        f.AddToSubmissionLog("Uploading quote");
        throw Exception("connection reset");
    };
    Submit();
    EXPECT_FALSE(Sub().RunActive());
    EXPECT_EQ(quote_.GetQuoteStatus(), 5);
    const std::string log = Decoded(kSubmissionLogKey);
    EXPECT_NE(log.find(" - Route: Dazere\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" - Uploading quote"), std::string::npos) << log;
    // The log is stored before its end line is added, so that line is found in the frame's own log
    // and not in the quote.
    EXPECT_EQ(log.find("End of upload"), std::string::npos) << "the end line is not stored";
    EXPECT_NE(Sub().SubmissionLog().back().find("---------------- End of upload ------------------"), std::string::npos);
    EXPECT_EQ(Text("edtPolNo"), kActionRequired);
    EXPECT_EQ(Text("lblSubmittedMsg"), kSubmissionInProgress);
    EXPECT_EQ(Text("edtRefNo").toStdString(), "Quote reference number: " + quote_.ReferenceNo() + "  Policy number: 1234567");
    // At least two saves: one before the steps, and one that keeps the outcome after the
    // exception.
    EXPECT_GE(RunSaves, 2);
    // The adviser sees the failure: its entry in the summary and stored, the error mail
    // offered, and the message box that points to it, 350 ms later.
    EXPECT_NE(Summary().find("An error occured while preparing the application: connection reset (RUN001)"),
              std::string::npos)
        << Summary();
    // The same entry that the summary shows is stored as well, which is what lets the section show
    // it again when it is reopened.
    EXPECT_NE(DecodeBase64(App().Values(kSubmitErrKey)).find(kRunErrorCode), std::string::npos);
    EXPECT_TRUE(Shown("btnEMailError"));
    EXPECT_TRUE(Shown("lblReportSubmitError"));
    // The box is delayed, so it has not come up when the run ends; RunAll brings it.
    EXPECT_TRUE(Texts().empty());
    delays_.RunAll();
    EXPECT_EQ(Texts(), std::vector<std::string>{kNotSubmittedReport});
    // Opened again, the section still shows it.
    Sub().ShortInitializeFrame();
    EXPECT_NE(Summary().find("(RUN001)"), std::string::npos) << Summary();
    EXPECT_TRUE(Shown("btnEMailError"));
    // The next run starts again.
    steps_->Exec = {};
    // The step is emptied and the final submission accepts, so status 7 shows both that the guard
    // was released and that the stored error does not block a new run.
    steps_->Final = [](TframeSubmission& f, std::string&, std::string&) { return Accepted(f); };
    Submit();
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
}

// A first save that raises, or that answers false (the writer has told the adviser why),
// stops the run before anything is sent: what would be uploaded is the twin of an older
// save, or none. The adviser is told and offered the error mail, and the next run goes on.
TEST_F(SubmissionRun, AFailedSaveSendsNothingSaysWhyAndReleasesTheGuard) {
    // The two ways a save can fail need different texts: the exception brings its own words, while
    // a plain false has none and gets a fixed sentence.
    const struct {
        const char* name;
        bool raises;
        const char* told;
    } cases[] = {
        {"raises", true, "disk full"},
        {"answers false", false, "The quote could not be saved, so the application was not submitted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> tried{0};
        Sub().QuoteSaver = [&](TKDesignerQuoteDataEntity&, TKLumoraQuoteService*) -> bool {
            // Counted so that the wait below can tell that the save has been reached; without it,
            // the wait could end before the run had begun.
            ++tried;
            if (c.raises) throw Exception("Error saving the quote. (disk full)");
            return false;
        };
        // Compared after the run: an unchanged count means that no step was called, so nothing was
        // sent.
        const int sent = steps_->ExecCalls;
        if (!opened_) {
            OpenSection();
            opened_ = true;
        }
        Sub().TabControlSubmit()->setCurrentWidget(Sub().Page("TabItemSubmitToEAPP"));
        Click("btnSubmitQuote");
        delays_.RunAll();
        // The saver holds references to variables of this loop round, so the run has to be over
        // before the round ends.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tried > 0 && !Sub().RunActive(); }, 20000));
        EXPECT_EQ(steps_->ExecCalls, sent) << "the run did not come past the first save";
        // The summary is filled on the main thread, possibly after the guard is released, so it is
        // waited for separately.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Summary().find("(RUN001)") != std::string::npos; }, 5000)) << Summary();
        EXPECT_NE(Summary().find(c.told), std::string::npos) << Summary();
        EXPECT_NE(Summary().find(kRetryText), std::string::npos);
        EXPECT_TRUE(Shown("btnEMailError"));
        EXPECT_EQ(Text("lblSubmittedMsg"), "Application submission in progress.");
    }
    // Replaces the saver that refers to the finished loop round, before another run can call it.
    Sub().QuoteSaver = [](TKDesignerQuoteDataEntity&, TKLumoraQuoteService*) { return true; };
    steps_->Final = [](TframeSubmission& f, std::string&, std::string&) { return Accepted(f); };
    Submit();
    // One call in the whole test, that of this last run; both failed saves stopped before it.
    EXPECT_EQ(steps_->ExecCalls, 1);
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
}

// The summary shows the step's errors as HTML and adds a request to retry, while the store keeps
// the errors alone. So reopening shows the error without the request, which belongs to the run
// that has just failed.
TEST_F(SubmissionRun, AFailedStepShowsTheErrorsWithTheRetryLastAndOffersTheReport) {
    steps_->Exec = [](TframeSubmission&, std::string&, std::string& error) {
        error = Errors({{"VXP001", "Cannot submit <now> & later"}});
        return false;
    };
    Submit();
    EXPECT_EQ(steps_->FinalCalls, 0);
    const std::string stored = Decoded(kSubmitErrKey);
    EXPECT_NE(stored.find("VXP001"), std::string::npos);
    EXPECT_EQ(stored.find("RETRY_PLEASE"), std::string::npos) << "the retry entry is shown, not stored";
    const std::string summary = Summary();
    // The angle brackets and the ampersand of the message are escaped for the summary; unescaped,
    // the word between the brackets would be taken as a tag and vanish.
    const std::size_t error = summary.find("Cannot submit &lt;now&gt; &amp; later<br />");
    const std::size_t retry = summary.find(std::string(kRetryText) + "<br />");
    ASSERT_NE(error, std::string::npos) << summary;
    ASSERT_NE(retry, std::string::npos) << summary;
    EXPECT_LT(error, retry);
    // The first and the last opening tag are at the same place, so there is exactly one group.
    EXPECT_EQ(summary.rfind("<p>"), summary.find("<p>")) << "one group after the summary was cleared";
    EXPECT_TRUE(Shown("btnEMailError"));
    EXPECT_TRUE(Shown("lblReportSubmitError"));
    // The text for the mail joins the entries with a comma and keeps the characters as they were,
    // since it is not HTML.
    EXPECT_EQ(Sub().PreparedErrorText(), "Cannot submit <now> & later, Please retry to submit the application.");
    delays_.RunAll();
    EXPECT_EQ(Texts(), std::vector<std::string>{kNotSubmittedReport});

    // Opening the section again shows the stored errors without a run.
    hub_->FrameShortInitialize();
    Sub().ShortInitializeFrame();
    EXPECT_EQ(steps_->ExecCalls, 1);
    EXPECT_TRUE(Shown("btnEMailError"));
    EXPECT_NE(Summary().find("Cannot submit &lt;now&gt;"), std::string::npos);
    EXPECT_EQ(Summary().find(kRetryText), std::string::npos);
}

// The step succeeds, yet its detail lists something the adviser still has to do, so the run stops
// before the final submission. That is not an error: the detail is stored with its time, no error
// mail is offered, and the message box speaks of open actions.
TEST_F(SubmissionRun, OpenValidationsLeaveStatusFiveWithoutAFinalSubmission) {
    steps_->Exec = [](TframeSubmission&, std::string& detail, std::string&) {
        detail = Errors({{"P1", "Missing premium payer details"}, {"P2", "Please upload the ETA form"}});
        return true;
    };
    Submit();
    EXPECT_EQ(steps_->FinalCalls, 0);
    EXPECT_EQ(quote_.GetQuoteStatus(), 5);
    EXPECT_NE(Decoded(kSubmitJsonKey).find("Missing premium payer details"), std::string::npos);
    EXPECT_FALSE(App().Values(kSubmitTimeKey).empty());
    const std::string summary = Summary();
    EXPECT_NE(summary.find("<span><b>Policy</b></span><br />"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Missing premium payer details<br />"), std::string::npos);
    // The acceptance form is one the program uploads itself, so it is not shown to the adviser as
    // something to do.
    EXPECT_EQ(summary.find("upload the ETA"), std::string::npos) << "the acceptance validation is left out";
    EXPECT_FALSE(Shown("btnEMailError"));
    delays_.RunAll();
    EXPECT_EQ(Texts(), std::vector<std::string>{kNotSubmittedActions});
}

// With nothing open but the acceptance form, the run renders and uploads the acceptances itself
// and then goes on. In the test above, another open validation stopped it at the same point.
TEST_F(SubmissionRun, TheOnlyAcceptanceValidationUploadsTheAcceptancesAndSubmits) {
    steps_->Exec = [](TframeSubmission&, std::string& detail, std::string&) {
        detail = Errors({{"P2", "Please upload the ETA form"}});
        return true;
    };
    std::vector<std::string> uploaded;
    Sub().EtaUploader = [&](const std::string& base64, const std::string& policy, const std::string& file,
                            std::string&) {
        EXPECT_FALSE(MainThreadDispatcher().IsMainThread());
        EXPECT_EQ(policy, "1234567");
        // The search starts and ends at position 0, so it checks that the decoded bytes begin with
        // the PDF mark.
        EXPECT_EQ(DecodeBase64(base64).rfind("%PDF", 0), 0u) << "a rendered PDF";
        // Written on the worker without a lock; the test reads the list after Submit, which
        // returns once the workers have ended.
        uploaded.push_back(std::filesystem::path(file).filename().string());
        return true;
    };
    steps_->Final = [](TframeSubmission& f, std::string&, std::string&) { return Accepted(f); };
    Submit();
    ASSERT_FALSE(uploaded.empty());
    for (const std::string& f : uploaded) EXPECT_NE(f.find("_LifeAssured_ETA.pdf"), std::string::npos) << f;
    EXPECT_EQ(steps_->FinalCalls, 1);
    // "0" records that no acceptance upload is outstanding, so a later run has no reason to repeat
    // them.
    EXPECT_EQ(App().Values(kSubmitEtaErrKey), "0");
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
    EXPECT_NE(Summary().find("Your application was successfully submitted. <br />"), std::string::npos);
    EXPECT_FALSE(vx::testing::FindControl<QPushButton>(&Sub(), "btnSubmitQuote")->isEnabled());
    EXPECT_EQ(Text("lblSubmittedMsg"), "Your policy has been submitted.");
    EXPECT_TRUE(Shown("btnSubmitDocuments"));
}

// The failure is kept in the quote's store as "1", since the next run may no longer get the
// validation that started the uploads. That mark alone has to bring them back.
TEST_F(SubmissionRun, AFailedAcceptanceUploadCountsAndTheNextRunRepeatsThePhase) {
    steps_->Exec = [](TframeSubmission&, std::string& detail, std::string&) {
        detail = Errors({{"P2", "Please upload the ETA form"}});
        return true;
    };
    int calls = 0;
    Sub().EtaUploader = [&](const std::string&, const std::string&, const std::string& f, std::string& err) {
        EXPECT_NE(f.find("_LifeAssured_ETA.pdf"), std::string::npos) << f;
        ++calls;
        err = "HTTP 500";
        return false;
    };
    Submit();
    EXPECT_EQ(calls, 1) << "a failed life upload ends the lives loop";
    EXPECT_EQ(steps_->FinalCalls, 0);
    EXPECT_EQ(App().Values(kSubmitEtaErrKey), "1");
    EXPECT_NE(Decoded(kSubmitErrKey).find(kLifeEtaCode), std::string::npos);
    EXPECT_EQ(quote_.GetQuoteStatus(), 5);
    EXPECT_NE(Summary().find(kRetryText), std::string::npos);

    // Without the validation the stored mark repeats the phase; now it goes through.
    steps_->Exec = {};
    Sub().EtaUploader = [&](const std::string&, const std::string&, const std::string&, std::string&) {
        ++calls;
        return true;
    };
    steps_->Final = [](TframeSubmission& f, std::string&, std::string&) { return Accepted(f); };
    Submit();
    // One failed call in the first run and two in the second, one for each life: 1 + 2 = 3.
    EXPECT_EQ(calls, 3) << "with each upload going through, both lives of the sample quote upload";
    EXPECT_EQ(App().Values(kSubmitEtaErrKey), "0");
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
}

// Submitted, so a retry would send nothing: the page says the application went in, which
// details the insurer did not take and what to do, now and when opened again.
TEST_F(SubmissionRun, ASuccessAfterAFailedDetailStepSaysSubmittedAndWhatWasNotTaken) {
    // An error document together with a result of true: some details were not taken, but the
    // application itself goes on to the final submission.
    steps_->Exec = [](TframeSubmission&, std::string&, std::string& error) {
        error = Errors({{"UPA001", "The communication details failed."}, {"BEN001", "The beneficiaries failed."}});
        return true;
    };
    steps_->Final = [](TframeSubmission& f, std::string&, std::string&) { return Accepted(f); };
    Submit();
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
    // The first round checks the page as the run left it; the call at the end of that round opens
    // the section again, so the second round checks what was rebuilt from the store.
    for (int opened = 0; opened < 2; ++opened) {
        SCOPED_TRACE(opened ? "opened again" : "after the run");
        const std::string summary = Summary();
        EXPECT_NE(summary.find("Your application was successfully submitted."), std::string::npos) << summary;
        EXPECT_NE(summary.find(kDetailsNotTakenTitle), std::string::npos) << summary;
        // The entries stand in the order in which the step reported them.
        EXPECT_LT(summary.find("The communication details failed."), summary.find("The beneficiaries failed."));
        EXPECT_NE(summary.find(SummaryHtmlText(kDetailsNotTakenText)), std::string::npos) << summary;
        EXPECT_EQ(summary.find(kRetryText), std::string::npos);
        EXPECT_EQ(Text("lblSubmittedMsg"), kSubmittedWithoutDetails);
        EXPECT_TRUE(Shown("btnEMailError"));
        EXPECT_TRUE(Shown("lblReportSubmitError"));
        EXPECT_FALSE(vx::testing::FindControl<QPushButton>(&Sub(), "btnSubmitQuote")->isEnabled());
        Sub().ShortInitializeFrame();
    }
    delays_.RunAll();
    EXPECT_TRUE(Texts().empty()) << "no box asks for another submission";
}

TEST_F(SubmissionRun, ATeleLifeWithOnlyMedicalValidationsCountsNothing) {
    // The position is moved to the first life to read its number, and the guard confines that to
    // this expression. The number is the prefix or suffix of the store's keys for that life.
    const std::string seq = [&] {
        TQuotePositionGuard g(quote_);
        quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().First();
        return quote_.LifeAssuredSeqNo();
    }();
    App().SetValues(seq + "_rbSection4TeleUnderwritingOption", "TRUE");
    // An empty mark means that the interview is not booked yet; with the option above it makes the
    // interview an outstanding action.
    App().SetValues("TELEBOOKED_" + seq, "");
    // The insured life's update reported only medical questions.
    steps_->Exec = [seq](TframeSubmission& f, std::string& detail, std::string&) {
        detail = "{\"validationErrors\":[]}";
        // The list belongs to the frame, so the step fills it on the main thread. Each entry
        // starts with the life's number, which ties it to the life that has the interview.
        f.OnMain([&] {
            f.LifeValidationErrors().Add(seq + "=5=MEDICAL_HISTORY=Please answer the medical history");
            f.LifeValidationErrors().Add(seq + "=5=HABITS=Please answer the habits questions");
        });
        return true;
    };
    steps_->Final = [](TframeSubmission& f, std::string&, std::string&) { return Accepted(f); };
    Submit();
    // Medical questions are answered in the interview, so for this life they are neither counted
    // nor shown; had they counted, the run would have stopped at status 5.
    EXPECT_EQ(steps_->FinalCalls, 1) << "nothing counted, so the application went on";
    EXPECT_TRUE(Sub().TeleInterviewRequired());
    EXPECT_EQ(Text("lblSubmittedMsg"), "Tele interview appointment outstanding.");
    const std::string summary = Summary();
    EXPECT_NE(summary.find("Please book tele-interview under the online appointments icon. <br />"), std::string::npos)
        << summary;
    EXPECT_EQ(summary.find("medical history"), std::string::npos);
    // The first run's route names the tele interview.
    EXPECT_NE(Decoded(kSubmissionLogKey).find("Route: Dazere - Tele"), std::string::npos);

    // Once the interview is booked, opening the section shows the plain submitted state.
    App().SetValues("TELEBOOKED_" + seq, "1");
    Sub().ShortInitializeFrame();
    EXPECT_FALSE(Sub().TeleInterviewRequired());
    EXPECT_EQ(Text("lblSubmittedMsg"), "Your policy has been submitted.");
    EXPECT_NE(Summary().find("Your application was successfully submitted. <br />"), std::string::npos);
}

// Sets the store and the status by hand and opens the section without any run, which shows that
// the page is rebuilt from these values alone.
TEST_F(SubmissionRun, OpeningRestoresEachOutcome) {
    OpenSection();
    opened_ = true;
    EXPECT_EQ(Text("lblSubmittedMsg"), "Application is ready to be submitted.");
    EXPECT_NE(Summary().find("Please press the submit button to start."), std::string::npos);
    EXPECT_TRUE(vx::testing::FindControl<QPushButton>(&Sub(), "btnSubmitQuote")->isEnabled());
    EXPECT_FALSE(Shown("edtPolNo"));

    // A stored policy error is shown from the history without RPAR lines.
    App().SetValues(kPolicyErrKey, EncodeBase64("A=Beneficiary missing\r\nB=Please upload the RPAR\r\n"));
    Sub().ShortInitializeFrame();
    EXPECT_NE(Summary().find("Beneficiary missing"), std::string::npos);
    EXPECT_EQ(Summary().find("RPAR"), std::string::npos);
    EXPECT_EQ(Summary().find("Please press the submit button to start."), std::string::npos);

    // Submitted: the stored detail's notes below the success lines.
    App().SetValues(kSubmitJsonKey, EncodeBase64(Errors({{"N1", "Note for the adviser"}})));
    quote_.SetQuoteStatus(7);
    Sub().ShortInitializeFrame();
    EXPECT_EQ(Text("lblSubmittedMsg"), "Your policy has been submitted.");
    EXPECT_FALSE(vx::testing::FindControl<QPushButton>(&Sub(), "btnSubmitQuote")->isEnabled());
    EXPECT_EQ(Text("edtPolNo"), "Policy number: 1234567");

    // A stored detail without validations and no error: shown as submitted.
    quote_.SetQuoteStatus(2);
    // The status says 2, but an empty list of validations with no stored error is enough for the
    // page to show success.
    App().SetValues(kSubmitJsonKey, EncodeBase64("{\"validationErrors\":[]}"));
    Sub().ShortInitializeFrame();
    EXPECT_NE(Summary().find("Your application was successfully submitted."), std::string::npos);

    // Status 5: the action-required state, with no message box on opening.
    App().SetValues(kSubmitJsonKey, "");
    quote_.SetQuoteStatus(5);
    Sub().ShortInitializeFrame();
    EXPECT_EQ(Text("edtPolNo"), kActionRequired);
    delays_.RunAll();
    // The box belongs to the end of a run; reopening a quote with open actions must not bring it
    // up again.
    EXPECT_TRUE(Texts().empty());
}

// A quote file cut inside a stored reply or error document: the section opens from the
// hub and reads that store as never answered.
TEST_F(SubmissionRun, AStoredReplyCutInsideItsJsonReadsAsUnanswered) {
    // Two known messages, neither of which may turn up in the summary once the document is
    // damaged.
    const std::string whole =
        Errors({{"UPA001", "The communication details failed."}, {"N1", "Please give the beneficiary"}});
    struct Row {
        const char* key;
        int status;
        const char* line;         // what the summary shows
        const char* statusLine;
    } rows[] = {
        {kSubmitErrKey, 2, kPressSubmitToStart, kReadyToSubmit},
        {kSubmitJsonKey, 2, kPressSubmitToStart, kReadyToSubmit},
        {kSubmitErrKey, 5, nullptr, kSubmissionInProgress},
        {kSubmitJsonKey, 7, "Your application was successfully submitted.", kPolicySubmitted},
        {kSubmitErrKey, 7, "Your application was successfully submitted.", kPolicySubmitted},
    };
    for (const Row& r : rows) {
        // Two kinds of damage for each row, a JSON document cut at half its length and a text that
        // was never JSON, which makes ten openings in all.
        for (const std::string& cut : {whole.substr(0, whole.size() / 2), std::string("<html>502</html>")}) {
            SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.status) + " " + cut.substr(0, 12));
            // Both values are emptied first, so each round has one damaged document and nothing
            // left over from the round before.
            App().SetValues(kSubmitErrKey, "");
            App().SetValues(kSubmitJsonKey, "");
            App().SetValues(r.key, EncodeBase64(cut));
            quote_.SetQuoteStatus(static_cast<std::int8_t>(r.status));
            OpenSection();
            Sub().TabControlSubmit()->setCurrentWidget(Sub().Page("TabItemSubmitToEAPP"));
            const std::string summary = Summary();
            if (r.line) EXPECT_NE(summary.find(r.line), std::string::npos) << summary;
            EXPECT_EQ(summary.find("communication details"), std::string::npos) << summary;
            EXPECT_EQ(summary.find("beneficiary"), std::string::npos) << summary;
            EXPECT_EQ(Text("lblSubmittedMsg"), r.statusLine);
            // A document that cannot be read is no error to report, so the mail stays hidden even
            // when it was the error store that was damaged.
            EXPECT_FALSE(Shown("btnEMailError"));
        }
    }
    delays_.RunAll();
}

TEST_F(SubmissionRun, TheLogIsShownOnlyWithTheDebugSwitch) {
    steps_->Exec = [](TframeSubmission& f, std::string&, std::string&) {
        f.AddToSubmissionLog("step one");
        return false;
    };
    Submit();
    auto* box = vx::testing::FindControl<QCheckBox>(&Sub(), "chkViewDetail");
    // The box is hidden unless debugging is switched on; the test shows it by hand and then checks
    // what ticking it does.
    EXPECT_TRUE(box->isHidden());
    box->show();
    box->setChecked(true);
    auto* memo = vx::testing::FindControl<QPlainTextEdit>(&Sub(), "TMSFMXMemoDetail");
    EXPECT_TRUE(memo->toPlainText().contains("step one"));
    EXPECT_EQ(vx::testing::FindControl<QStackedWidget>(&Sub(), "TabControlSubmitFeedback")->currentWidget()->objectName(),
              "TabItemSubmitDetail");
    // Unticking empties the field, so the log does not stay in a control that is no longer in use.
    box->setChecked(false);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

// ---- The quote upload against the fake insurer ----

class QuoteUploadRun : public SubmissionRun {
protected:
    // Lets the upload itself run for real against the fake insurer, while the steps around it stay
    // scripted. The quote gets two small files: the one to upload and the one that records the
    // report.
    void SetUp() override {
        SubmissionRun::SetUp();
        fake_.UseAsServices();
        vxp_ = dir_.File("quote.VXP");
        std::ofstream(vxp_, std::ios::binary) << "<VXP>quote</VXP>";
        // The same text as in the file, so the fake service can tell whether the file arrived
        // unchanged.
        nb_.ExpectedVXP = "<VXP>quote</VXP>";
        quote_.SetVXPFilename(vxp_);
        quoteFile_ = dir_.File("quote.ini");
        std::ofstream(quoteFile_, std::ios::binary) << "[DOC]\r\nALIAS=Venter\r\n";
        quote_.SetFileName(quoteFile_);
        steps_->Exec = [this](TframeSubmission& f, std::string&, std::string& error) {
            // The name the run handed to the step is used, not the fixture's own path, so a wrong
            // name from the run would make the upload fail.
            const bool ok = f.UploadVXP(steps_->FileName, false);
            if (!ok) error = Errors({{"VXP001", "Cannot submit. VXP upload failed."}});
            return ok;
        };
    }
    int SoapPosts() {
        int n = 0;
        for (const TRecordedRequest& r : fake_.Requests()) n += r.Method == "POST";
        return n;
    }
    vx::testing::TTempDir dir_;
    TFakeInsurer fake_;
    // Built from fake_, so it has to be declared after it; members are created in the order of
    // their declaration.
    vx::testing::TFakeNewBusinessService nb_{fake_};
    std::string vxp_, quoteFile_;
};

// The reply's code is an error in mixed case, but the quote is with the insurer, so the upload
// counts as done. The missing report is noted in the log and does not undo that.
TEST_F(QuoteUploadRun, QuoteAlreadyExistsInAnyCaseCountsWithoutAReport) {
    nb_.ResponseCode = "ER12: QUOTE Already Exists";
    nb_.SendQuotePdf = false;
    Submit();
    EXPECT_EQ(steps_->FileName, vxp_);
    ASSERT_EQ(nb_.Calls().size(), 1u);
    EXPECT_TRUE(nb_.Calls()[0].EntryMatches);
    // This stored mark is what makes the next run skip the upload.
    EXPECT_FALSE(App().Values(kVxpUploadedKey).empty());
    const std::string log = Decoded(kSubmissionLogKey);
    EXPECT_NE(log.find("ERROR: no report data received from SOAP service to save PDF report."), std::string::npos)
        << log;
    EXPECT_NE(log.find("UploadVXP URL:" + TConfigReader::HTTPUploadURL()), std::string::npos);

    // A second upload of the same quote makes no call.
    const int posts = SoapPosts();
    Submit();
    // The step runs again but returns without a call, so neither the requests nor the service's
    // calls grow.
    EXPECT_EQ(SoapPosts(), posts);
    EXPECT_EQ(nb_.Calls().size(), 1u);
}

// The fake keeps its default reply, which brings a report. The path is read back from the quote
// file under a section named after the reference number, and the file found there has to match the
// report byte for byte.
TEST_F(QuoteUploadRun, TheReportIsSavedInThePdfFolderAndRecorded) {
    Submit();
    EXPECT_FALSE(App().Values(kVxpUploadedKey).empty());
    const TMemIniFile ini(quoteFile_);
    const std::string pdf = ini.ReadString("PDFINFO-" + quote_.ReferenceNo(), "PDFFILENAME", "");
    ASSERT_FALSE(pdf.empty()) << "the report is recorded in the quote file";
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(pdf, bytes));
    EXPECT_EQ(bytes, nb_.Pdf);
}

TEST_F(QuoteUploadRun, AnEmptyReplyAsksToCheckTheConnection) {
    nb_.ResponseCode = "";
    nb_.SendQuotePdf = false;
    Submit();
    // No mark is stored, so the next run tries the upload again.
    EXPECT_TRUE(App().Values(kVxpUploadedKey).empty());
    const std::string summary = Summary();
    // The quote upload's group is cleared by the error display that follows it.
    EXPECT_NE(Decoded(kSubmissionLogKey)
                  .find("An error occurred while trying to call the server. Please check connection."),
              std::string::npos);
    EXPECT_NE(summary.find("Cannot submit. VXP upload failed."), std::string::npos) << summary;
    EXPECT_NE(Decoded(kSubmitErrKey).find("VXP001"), std::string::npos);
}

TEST_F(QuoteUploadRun, TheFailureShowsUnderQuoteUploadUnlessTheCodeIsNormal) {
    nb_.ResponseCode = "";
    nb_.SendQuotePdf = false;
    std::vector<std::string> seen;
    steps_->Exec = [&](TframeSubmission& f, std::string&, std::string&) {
        const bool ok = f.UploadVXP(steps_->FileName, false);
        // Copied in the middle of the run and on the main thread, because the group is cleared by
        // the error display at the end and could not be seen afterwards.
        f.OnMain([&] { seen = f.SummaryHTML(); });
        return ok;
    };
    Submit();
    const std::vector<std::string> group{"<p>", "<span><b>Quote upload</b></span><br />",
                                         "An error occurred while trying to call the server. Please check "
                                         "connection.<br />",
                                         "</p>"};
    ASSERT_GE(seen.size(), 4u);
    // The last four lines form the whole group: opening, heading, message and closing. Earlier
    // lines may come before it, so the end is compared.
    EXPECT_EQ(std::vector<std::string>(seen.end() - 4, seen.end()), group);

    // The code is not a success with a report, but ER00 counts as a normal answer, so the heading
    // must be missing altogether.
    nb_.ResponseCode = "ER00: no report";
    Submit();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), group[1]), seen.end()) << "nothing shown for an ER00 reply";
}

// ---- The error mail ----

TEST_F(SubmissionRun, TheErrorMailAsTheMailUtilityGetsIt) {
    // The mail utility is replaced by a companion program whose path the build supplies, and the
    // mail client is fixed, so the test does not depend on the machine's own settings.
    TSendNativeEmail::SetMailUtilityPath(VX_COMPANION);
    TSendNativeEmail::SetDefaultClientQuery([] { return std::string("thunderbird.desktop"); });
    std::ofstream(LocalConfigFileName(), std::ios::binary)
        << "[CONFIG]\nSUBMITSUPPORTMAILBOX=support@corvane.example\nSUBMITDEVELOPERSMAILBOX=dev@corvane.example\n";
    // The mailboxes are read from the file just written, so this has to come after the write and
    // before the click.
    TConfigReader::Initialize();
    quote_.SetIntermediaryCode("BR001");
    quote_.SetBrokerageCode("");
    quote_.SetAlias("Venter J");
    steps_->Exec = [](TframeSubmission&, std::string&, std::string& error) {
        error = Errors({{"SC001", "Error converting quote"}});
        return false;
    };
    Submit();
    ASSERT_TRUE(Shown("btnEMailError"));

    vx::testing::TTempDir dir;
    const std::string args = dir.File("mailer-args.txt");
    // Set before the click, because a process gets its environment when it starts; the companion
    // then writes what it received to this file.
    vx::testing::TScopedEnv env("VX_COMPANION_ARGS", args.c_str());
    Click("btnEMailError");
    const vx::testing::TMailSeen mail = vx::testing::AwaitMailSeen(args);
    ASSERT_TRUE(mail.Seen) << mail.Arguments;
    const std::string surname = [&] {
        TQuotePositionGuard g(quote_);
        quote_.Table(TQuoteTable::Applicants)->ClientDataSet().First();
        return quote_.ApplicantClientSurname();
    }();
    // The subject closes right after this part, while the body goes on with the package, the tax
    // status and the errors.
    const std::string head = "Vextor submit of Lumora application failed for " + surname + " (quote ref nr: " +
                             quote_.ReferenceNo() + ", policy nr: 1234567, broker: BR001, v" + GetAppVersion() +
                             ", Dazere";
    EXPECT_EQ(mail.Subject, head + ")");
    EXPECT_EQ(mail.Body,
              head + ", Package code: " + std::to_string(quote_.PackageCode()) + ", tax status: " +
                  quote_.TaxStatus() + ", Errors: Error converting quote Registered Intermediary: )");
    // Which of the two mailboxes gets the mail depends on the section the configuration is using,
    // so the test follows it and does not assume one.
    EXPECT_EQ(mail.To, TConfigReader::URLConfigSection() == "PROD" ? "support@corvane.example" : "dev@corvane.example");
    std::vector<std::string> attachments;
    for (const std::string& file : mail.Attachments)
        attachments.push_back(std::filesystem::path(file).filename().string());
    // The quote's two files are attached under its alias, not under their names on disk.
    EXPECT_EQ(attachments, (std::vector<std::string>{"device_info.txt", "Venter J.ini", "Venter J.VXP",
                                                     "preparedby.ini"}));
    // These settings are static, so they are cleared for the tests that follow in the same
    // program.
    TSendNativeEmail::SetMailUtilityPath("");
    TSendNativeEmail::SetDefaultClientQuery({});
}

}  // namespace
}  // namespace vx::wizard::testing

namespace vx::wizard::testing {
namespace {

TEST_F(SubmissionRun, PicturesOfTheSubmittingAndSubmittedStates) {
    const QSize size(1100, 700);
    steps_->Exec = [](TframeSubmission&, std::string& detail, std::string& error) {
        // Both kinds of result at once: open validations in the detail and a failed update in the
        // error, so the picture shows the two together.
        detail = Errors({{"P1", "Missing premium payer details"}, {"B1", "Broker <BR001> is not registered for Lumora"}});
        error = Errors({{"UPA001", "An error occured while updating the application communication detail. (UPA001) - "
                                   "Lumora New Business REST service failed."}});
        return true;
    };
    Submit();
    delays_.RunAll();
    EXPECT_EQ(Text("edtPolNo"), kActionRequired);
    vx::testing::TakePicture(*hub_, "submission_actionrequired", size);

    steps_->Exec = [](TframeSubmission&, std::string& detail, std::string&) {
        // An empty list leaves nothing for the adviser to do, so the run goes on to the final
        // submission.
        detail = "{\"validationErrors\":[]}";
        return true;
    };
    steps_->Final = [](TframeSubmission& f, std::string&, std::string&) { return Accepted(f); };
    Submit();
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
    vx::testing::TakePicture(*hub_, "submission_submitted", size);

    // Submitted while the communication details and the beneficiaries failed.
    quote_.SetQuoteStatus(2);
    // Submit is disabled on a submitted quote. The status and the stored detail are taken back and
    // the frame is initialised again, or the next press would start no run.
    App().SetValues(kSubmitJsonKey, "");
    Sub().ShortInitializeFrame();
    steps_->Exec = [](TframeSubmission&, std::string& detail, std::string& error) {
        detail = "{\"validationErrors\":[]}";
        error = Errors({{"UPA001", "An error occured while uploading the policy application detail. (UPA001) - Lumora "
                                   "New Business REST service failed."},
                        {"BEN001", "An error occured while trying to upload the beneficiary data. (BEN001) - Lumora "
                                   "New Business REST service failed."}});
        return true;
    };
    Submit();
    EXPECT_EQ(Text("lblSubmittedMsg"), kSubmittedWithoutDetails);
    vx::testing::TakePicture(*hub_, "submission_submitted_without_details", size);
}

}  // namespace
}  // namespace vx::wizard::testing
