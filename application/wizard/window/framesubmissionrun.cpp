// The submission run of the submit page: the guarded worker, its phases, the displays
// of the summary, the documents it uploads and renders, the restored outcome and the
// error mail. The worker never touches the quote or a widget itself: each such step is
// handed to the main thread and waited for.
#include <QTextBrowser>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <ui_framesubmission.h>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/delayedexecution.h"
#include "application/wizard/window/framesubmission.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/base64.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "proposal/documents/fill/htmlhelper.h"
#include "quoteservice/pdfregistry.h"
#include "quoteservice/quotealias.h"
#include "quoteservice/quoteservice.h"
#include "services/betausers.h"
#include "services/docjson.h"
#include "services/mailhandoff.h"
#include "services/newdazere.h"
#include "services/pdfupload.h"
#include "services/sessioncredentials.h"
#include "services/vxpupload.h"

namespace vx::wizard {

using namespace submission;
using advisers::TRegistrationHelper;

namespace {

// Shared by every frame in the program and atomic, because the touches it counts come from worker
// threads. Nothing lowers it, so a reader gets the total since the program started, not that of
// one run.
std::atomic<int> gOffMainTouches{0};

// The option key starts with the life's sequence number while the booking key ends with it: for
// life "2" the keys are "2_rbSection4TeleUnderwritingOption" and "TELEBOOKED_2".
constexpr const char* kTeleOptionSuffix = "_rbSection4TeleUnderwritingOption";
constexpr const char* kTeleBookedPrefix = "TELEBOOKED_";

std::string Decoded(const std::string& base64) { return base64.empty() ? std::string() : DecodeBase64(base64); }

// A reply or error document the run stored, decoded; one that is not JSON (a quote file
// cut inside it) reads as none stored, so the section shows what it shows unanswered.
std::string StoredJson(const TStringList& app, const char* key) {
    std::string text = Decoded(app.Values(key));
    // An empty text skips the check, as nothing stored is a normal state. Callers test only for
    // empty, so they need no separate case for a damaged entry.
    if (!text.empty() && !DocJsonReadable(text)) {
        ParseStoredDocJson(text, std::string("TframeSubmission.") + key);
        text.clear();
    }
    return text;
}

// The line break goes between lines and not after the last: {"a", "b"} gives "a", CR LF, "b"; a
// single line stays as it is and an empty list gives an empty text.
std::string JoinedCrlf(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}

// A file's bytes as Base64; a missing file gives an empty text.
std::string FileAsBase64(const std::string& path) {
    // Binary mode keeps Windows from translating line ends, which would damage a PDF before it is
    // encoded.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return EncodeBase64(bytes.str());
}

std::string Banner(const std::string& who, bool start) {
    return std::string("******************** ") + (start ? "Start " : "End ") + who + " ********************";
}

}  // namespace

// ---- Worker helpers ----

bool TframeSubmission::RunActive() const { return run_->Guard.Active(); }

int TframeSubmission::QuoteTouchesOffMainThread() { return gOffMainTouches.load(); }

// The touch is counted, not refused: the reference is returned on any thread. FQuote is
// dereferenced unchecked, so callers that can run without a quote test FQuote first, as
// btnSubmitQuoteClick and ShowValidations do.
TKDesignerQuoteDataEntity& TframeSubmission::Quote() {
    if (!MainThreadDispatcher().IsMainThread()) gOffMainTouches.fetch_add(1);
    return *FQuote;
}

// On the main thread the step runs inline, so a step may itself call helpers that use OnMain
// without waiting for itself. From a worker it is queued and the worker sleeps until the step has
// run or the frame is given up. An exception from the step comes out here, on the caller's thread,
// so a worker's try block covers its main-thread steps too.
void TframeSubmission::OnMain(const std::function<void()>& step) {
    IMainThreadDispatcher& dispatcher = MainThreadDispatcher();
    if (dispatcher.IsMainThread()) {
        step();
        return;
    }
    // Queued rather than a blocking call, so that a frame going away can wake the
    // worker instead of waiting for it on the main thread.
    struct TWait {
        // Both fields are written and read under the shared mutex M. The struct is held by
        // shared_ptr because a worker woken by Abandon leaves at once, while the queued closure
        // may run later and still writes here.
        bool done = false;
        std::exception_ptr error;
    };
    auto wait = std::make_shared<TWait>();
    // A copy of the pointer, not the member: the frame can be destroyed during the wait, and from
    // the queueing on only locals and this shared block are touched.
    std::shared_ptr<TRunShared> shared = run_;
    // A plain pointer to the caller's function is enough because the caller stays blocked while
    // the step runs. Once Gone is set the caller may have left, and the closure then tests Gone
    // before it follows the pointer. This holds only while Abandon is called on the main thread
    // between steps.
    const std::function<void()>* stepPtr = &step;
    dispatcher.Queue([wait, shared, stepPtr] {
        std::exception_ptr error;
        if (!shared->Gone.load()) {
            try {
                (*stepPtr)();
            } catch (...) {
                error = std::current_exception();
            }
        }
        {
            // Setting done under the mutex closes the gap between the worker testing its condition
            // and falling asleep; without it the wake-up could be missed and the worker would wait
            // on. Several workers can sleep on the same Cv, hence notify_all, and each looks at
            // its own done.
            std::lock_guard lock(shared->M);
            wait->error = error;
            wait->done = true;
        }
        shared->Cv.notify_all();
    });
    std::unique_lock lock(shared->M);
    shared->Cv.wait(lock, [&] { return wait->done || shared->Gone.load(); });
    // Three outcomes in order: woken by Abandon before the step ran; the step ran and raised, so
    // its error goes on; the closure finished but the frame is gone. The last test is needed
    // because a closure that skipped its step also sets done, and the caller would otherwise go on
    // with results that were never filled in.
    if (!wait->done) throw TSubmissionFrameGone{};
    if (wait->error) std::rethrow_exception(wait->error);
    if (shared->Gone.load()) throw TSubmissionFrameGone{};
}

void TframeSubmission::AddToSubmissionLog(const std::string& text) { AddToSubmissionLog(text, text); }

void TframeSubmission::AddToSubmissionLog(const std::string& text, const std::string& dailyLogText) {
    // The time stamp is taken before the lock, and the lock is released before the daily log is
    // written, so a slow log file does not hold up SubmissionLog. The mutex is needed as lines
    // come from the worker and from steps on the main thread.
    const std::string line = SubmissionLogLine(ClockNow(), text);
    {
        std::lock_guard lock(logMutex_);
        FSubmissionLog.push_back(line);
    }
    LogMessage(dailyLogText);
}

// Returns a copy made under the lock, so the caller can go through the lines while a run adds
// more.
std::vector<std::string> TframeSubmission::SubmissionLog() const {
    std::lock_guard lock(logMutex_);
    return FSubmissionLog;
}

// The worker waits until the loading screen has taken the text. It also serves as a check between
// phases: when the frame is gone, it raises TSubmissionFrameGone and the run ends there.
void TframeSubmission::UpdateShowLoadingMsg(const std::string& msg) {
    OnMain([&] {
        if (FShowLoadingScreen) FShowLoadingScreen(msg, true, true, true);
    });
}

bool TframeSubmission::SaveQuote() {
    // A missing quote or saver counts as a failed save. At the start of a run OnSubmitPolicy turns
    // that into an exception, so nothing is uploaded.
    if (!FQuote || !QuoteSaver) return false;
    return QuoteSaver(Quote(), FQuoteService);
}

// ---- The run ----

void TframeSubmission::btnSubmitQuoteClick() {
    if (!FQuote) return;
    // Set before the test for an active run, so a click during a run also asks for the message.
    // ShowSubmitting shows it once and clears the flag; without a click, opening the section on an
    // unfinished quote brings up no dialog.
    FDoShowAttemptedSubmitMessage = true;
    ui_->edtPolNo->setVisible(ui_->edtPolNo->text() != QString(kActionRequired));
    ui_->TabControlSubmitFeedback->setCurrentWidget(ui_->TabItemSubmitSummary);
    // During a run the click only brings the summary back; the resets below would wipe what the
    // run is showing. The guard is taken in the worker, not here, so a second click within the 350
    // ms delay passes this line and is stopped by TryTake if the first run is still going.
    if (RunActive()) return;
    FLifeValidationErrors.Clear();
    ui_->btnEMailError->hide();
    ui_->lblReportSubmitError->hide();
    // The run's closing step compares against this value: a status still at 5 then means the quote
    // did not get through, and ShowSubmitting is called. It is set before the run's first save, so
    // the saved file carries it as well.
    Quote().SetQuoteStatus(5);
    ResetSummaryHTML();
    RefreshSummary();
    if (FShowLoadingScreen) FShowLoadingScreen(kSubmittingApplication, true, true, true);
    // Runs on the main thread, before the worker exists. Its failures go only to the daily log and
    // do not hold back the submission.
    if (TConfigReader::EarlyPDFCreate()) GenerateDocumentsEarly();
    // The delay lets the loading screen appear before work goes on. The quote can be taken from
    // the frame meanwhile, so FQuote is tested again. The two corrections come before
    // OnSubmitPolicy because its first act is to save the quote, and they must be in that file.
    controls::TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            if (!FQuote) return;
            Quote().FixExtendedFamilyDefaultValues();
            Quote().FixMedicalQuestionCodes();
            OnSubmitPolicy();
        }),
        350);
}

void TframeSubmission::OnSubmitPolicy() {
    std::shared_ptr<TRunShared> shared = run_;
    // Counted here and not in the thread, so WorkersRunning includes the worker as soon as this
    // method returns, even if the thread has not been scheduled yet.
    shared->Workers.fetch_add(1);
    workers_.emplace_back([this, shared] {
        // The destructor lowers the count on each way out, the early return below included. It
        // refers to the shared block, which the closure's own pointer keeps alive, so it works
        // after the frame is gone.
        struct TEnded {
            TRunShared& s;
            ~TEnded() { s.Workers.fetch_sub(1); }
        } ended{*shared};
        // Leaves without calling Release, because the guard belongs to the other run; releasing it
        // here would let a third run start beside that one.
        if (!shared->Guard.TryTake()) return;
        try {
            UpdateShowLoadingMsg(kSavingQuote);
            bool saved = false;
            OnMain([&] { saved = SaveQuote(); });
            // What is uploaded is the saved quote's twin: an unsaved quote would send an older one.
            if (!saved) throw Exception(kQuoteNotSavedForSubmission);
            UpdateShowLoadingMsg(kSubmittingQuote);
            // The inner try lets an ordinary failure still reach the closing steps below, which
            // store the log and save the quote. TSubmissionFrameGone does not derive from
            // std::exception, so it passes this catch and ends the run in the outer one.
            try {
                std::string file;
                bool fastTrack = false, tele = false;
                // All the run needs to know of the quote at its start is read in one main-thread
                // step, so file name and route belong to the same state. The stored log is emptied
                // here, so a run that is cut off does not leave the previous run's log behind as
                // its own.
                OnMain([&] {
                    TKDesignerQuoteDataEntity& q = Quote();
                    q.Store(TQuoteStore::FullApplication)->SetValues(kSubmissionLogKey, "");
                    file = q.VXPFilename();
                    fastTrack = q.IsFastTrack();
                    tele = q.HasTeleUnderWritingOnLives();
                });
                {
                    std::lock_guard lock(logMutex_);
                    FSubmissionLog.clear();
                }
                AddToSubmissionLog("Route: " + RouteText(fastTrack, tele));
                SubmitApplication(file, fastTrack);
            } catch (const std::exception& e) {
                LogMessage(std::string(kRunException) + e.what());
                ShowRunFailure(e.what());
            }
            // The acceptance records are dropped so that the next run reads them afresh. The log
            // is stored at this point, so the closing line added after it appears in memory and in
            // the daily log but not in the stored copy.
            OnMain([&] {
                if (FAcceptance) FAcceptance->Clear();
                Quote().Store(TQuoteStore::FullApplication)
                    ->SetValues(kSubmissionLogKey, EncodeBase64(JoinedCrlf(SubmissionLog())));
                SaveQuote();
            });
            AddToSubmissionLog(kEndOfUpload);
            OnMain([&] {
                if (FHideLoadingScreen) FHideLoadingScreen();
                if (Quote().GetQuoteStatus() == 5) ShowSubmitting();
                KeyboardAfterRun();
            });
        } catch (const TSubmissionFrameGone&) {
            // The frame went away; nothing of it is touched any more.
        } catch (const std::exception& e) {
            // Reached when the first save fails or a closing step raises. Showing the failure can
            // raise as well, so it has its own catch for everything; an exception leaving the
            // thread function would end the program, and the guard would not be released.
            LogMessage(std::string(kRunException) + e.what());
            try {
                ShowRunFailure(e.what());
                OnMain([&] {
                    if (FHideLoadingScreen) FHideLoadingScreen();
                    if (Quote().GetQuoteStatus() == 5) ShowSubmitting();
                    KeyboardAfterRun();
                });
            } catch (...) {
                // Nothing more can be shown; the guard is released below.
            }
        } catch (...) {
            LogMessage(std::string(kRunException) + "unknown exception");
        }
        // Each handler above falls through to this line. It goes through the shared block, not the
        // frame, because after TSubmissionFrameGone the frame may no longer exist. A return added
        // between TryTake and here would leave RunActive true for good.
        shared->Guard.Release();
    });
}

void TframeSubmission::KeyboardAfterRun() {
    // The outcome stands on the submit page: the keyboard goes to what is left to do there.
    QWidget* page = Page("TabItemSubmitToEAPP");
    // If the adviser moved to another page during the run, the keyboard stays where it is.
    if (ui_->TabControlSubmit->currentWidget() == page) FocusOnPage(page);
}

// The phases build on each other: detail steps, a count of what the reply still asks for, the
// acceptance PDFs if they are what is asked for, then the final submission, which needs ok and a
// count of zero. Errors gather in errorJson, which is stored after each phase and shown at the
// end. Runs on the worker; quote and widgets are reached through OnMain.
bool TframeSubmission::SubmitApplication(const std::string& fileName, bool fastTrack) {
    std::string errorJson, detailJson;
    auto store = [this](const char* key, const std::string& value) {
        OnMain([&] { Quote().Store(TQuoteStore::FullApplication)->SetValues(key, value); });
    };
    // ShowRunFailure adds its entry to whatever is stored under this key, so an old document left
    // here would mix the previous attempt's errors into this one.
    store(kSubmitErrKey, "");
    bool ok = false;
    // The final submission went through while detail steps had failed.
    bool submittedWithoutDetails = false;
    try {
        // Without installed steps this gives false and nothing is called. On failure only the
        // error entry is rewritten; the detail reply and time of an earlier run stay stored, and
        // ShowOutcome looks at the error entry before them.
        ok = Steps && Steps->SubmitApplicationExec(*this, fileName, fastTrack, detailJson, errorJson);
        if (!ok) {
            store(kSubmitErrKey, EncodeBase64(errorJson));
        } else {
            store(kSubmitErrKey, EncodeBase64(Trim(errorJson)));
            store(kSubmitJsonKey, EncodeBase64(detailJson));
            store(kSubmitTimeKey, FloatToStr(ClockNow()));
            int count = 0;
            bool etaFailedBefore = false;
            OnMain([&] {
                // Render is off, so this only counts and the panel stays as it is. The request to
                // upload the ETA is not excluded here, because the test below needs it in the
                // count.
                count = ShowValidations(detailJson, false, false, false, true);
                etaFailedBefore = Quote().Store(TQuoteStore::FullApplication)->Values(kSubmitEtaErrKey) == "1";
            });
            // The PDFs are sent when the ETA request is the only thing open, or when an earlier
            // upload failed and left its flag at "1". A reply with the ETA request and one other
            // message counts 2, so without that flag no PDF goes out and the messages are shown
            // instead. From here count is the number of failed uploads, and 0 opens the way to the
            // final submission.
            if ((detailJson.find(kUploadTheEta) != std::string::npos && count == 1) || etaFailedBefore)
                count = AcceptancePdfPhase(errorJson, ok);
            bool teleOpen = false;
            if (!ok || count != 0) {
                store(kSubmitErrKey, EncodeBase64(Trim(errorJson)));
            } else {
                // Clears the flag that failed uploads set, so the next run does not repeat them
                // for that reason alone.
                store(kSubmitEtaErrKey, "0");
                const TFinalSubmission final = Steps->FinalSubmission(*this, fastTrack, detailJson, errorJson);
                teleOpen = final.TeleValidationsOpen;
                // Errors can remain from detail steps although the final submission succeeded.
                // Trimming makes a document of blanks count as no errors.
                submittedWithoutDetails = final.Success && !Trim(errorJson).empty();
                if (submittedWithoutDetails) errorJson = WithDetailsNotTakenEntry(errorJson);
                // What the final submission added is stored too, so that opening the section
                // again shows the failure rather than the earlier clean detail as submitted.
                store(kSubmitErrKey, EncodeBase64(Trim(errorJson)));
                // Saved before anything is displayed, so the result of the final submission is in
                // the file even if a display step raises.
                OnMain([&] { SaveQuote(); });
                if (final.Success) {
                    OnMain([&] {
                        ui_->btnEMailError->hide();
                        ui_->lblReportSubmitError->hide();
                        // ShowSubmitted rebuilds the panel from its first line, so it must come
                        // first; the validations are then added below it, with clearFirst off.
                        ShowSubmitted();
                        ShowValidations(detailJson, true, false, true, false);
                    });
                } else if (!errorJson.empty()) {
                    OnMain([&] { ShowValidations(errorJson, true, false, true, true); });
                }
            }
            if (!teleOpen)
                OnMain([&] {
                    // For a quote not at 6 or 7 the panel is cleared and shows what the reply asks
                    // for. When errorJson is not empty, the block after the try replaces this with
                    // the errors.
                    const int status = Quote().GetQuoteStatus();
                    if (status != 6 && status != 7) ShowValidations(detailJson, true, false, true, true);
                });
        }
    } catch (const std::exception& e) {
        // A step that raised ends the run as a failure the adviser sees, not only in the log.
        AddToSubmissionLog(std::string(kRunException) + e.what());
        errorJson = TNewDazereClass::BuildErrorJSON(errorJson, kRunErrorCode, RunErrorText(e.what()));
        store(kSubmitErrKey, EncodeBase64(Trim(errorJson)));
        ok = false;
        submittedWithoutDetails = false;
    }
    if (submittedWithoutDetails) {
        // Submitted: a retry would send nothing, so the adviser is told what is missing
        // and whom to ask instead.
        OnMain([&] { ShowDetailsNotTaken(errorJson); });
    } else if (!errorJson.empty()) {
        // Added after the last store, so the retry line is only displayed. The stored document
        // keeps the errors alone, and opening the section again shows them without it.
        errorJson = WithRetryEntry(errorJson);
        OnMain([&] {
            ui_->btnEMailError->show();
            ui_->lblReportSubmitError->show();
            ShowValidations(errorJson, true, false, true, true);
        });
    }
    return ok;
}

void TframeSubmission::ShowRunFailure(const std::string& reason) {
    OnMain([&] {
        // The new entry joins the errors already stored, so what the run found before it raised is
        // kept. As in SubmitApplication, the retry line goes to the display and not into the
        // store.
        TStringList& app = *Quote().Store(TQuoteStore::FullApplication);
        const std::string errorJson =
            TNewDazereClass::BuildErrorJSON(StoredJson(app, kSubmitErrKey), kRunErrorCode, RunErrorText(reason));
        app.SetValues(kSubmitErrKey, EncodeBase64(Trim(errorJson)));
        ui_->btnEMailError->show();
        ui_->lblReportSubmitError->show();
        ShowValidations(WithRetryEntry(errorJson), true, false, true, true);
    });
}

void TframeSubmission::ShowDetailsNotTaken(const std::string& errorJson) {
    // Must follow ShowSubmitted, which sets the same label and rebuilds the panel. The group is
    // added with clear off, so it stands below the submitted lines.
    ui_->lblSubmittedMsg->setText(kSubmittedWithoutDetails);
    ui_->btnEMailError->show();
    ui_->lblReportSubmitError->show();
    PrepareErrorMessages(kDetailsNotTakenTitle, TNewDazereClass::GetValidations(errorJson), true, false, true, {});
}

// ---- Displays ----

void TframeSubmission::ResetSummaryHTML() { FSummaryLines.assign(1, SummaryFirstLine()); }

void TframeSubmission::RefreshSummary() {
    // The first line names the panel's font the way the insurer's HTML panel reads it
    // (size in points); Qt's text browser reads a font size as a step from 1 to 7, so the
    // browser gets the program's own font at its size instead.
    std::string html;
    for (std::size_t i = 0; i < FSummaryLines.size(); ++i)
        html += (i == 0 && FSummaryLines[0] == SummaryFirstLine() ? std::string("<div style=\"font-size:13px\">")
                                                                   : FSummaryLines[i]) +
                "\n";
    ui_->HtPanel1->setHtml(QString::fromStdString(html));
}

int TframeSubmission::PrepareErrorMessages(const std::string& title, const TStringList& list, bool runSynchronised,
                                           bool clear, bool render, const std::vector<std::string>& exclusions) {
    (void)runSynchronised;  // every display here already runs on the main thread
    // An empty list returns before FPreparedErrorText is set, so the text for the error mail stays
    // that of the last list that had entries.
    if (list.Empty()) return 0;
    const TPreparedMessages prepared = PrepareMessages(list, exclusions);
    FPreparedErrorText = prepared.PreparedText;
    if (prepared.SuccessShown) {
        ui_->btnEMailError->hide();
        ui_->lblReportSubmitError->hide();
    }
    // The count is returned whether or not anything is rendered, which lets SubmitApplication ask
    // how much is open without touching the panel.
    if (render && !prepared.Lines.empty()) {
        if (clear) ResetSummaryHTML();
        for (std::string& line : FrameGroup(title, prepared.Lines)) FSummaryLines.push_back(std::move(line));
        RefreshSummary();
    }
    return prepared.Count;
}

// Adds up the messages of the policy, policy holder, premium payer, broker and each life, one
// framed group per list that has entries. Runs on the main thread. An empty document or no quote
// gives 0, which callers read as nothing open. Even without render it can raise
// FTeleInterviewRequired and hide the report button.
int TframeSubmission::ShowValidations(const std::string& json, bool excludeEta, bool ignoreTele, bool render,
                                      bool clearFirst) {
    if (json.empty() || !FQuote) return 0;
    // The panel is cleared once here, and each group below is added with clear off; clearing per
    // group would leave only the last one visible.
    if (render && clearFirst) {
        ResetSummaryHTML();
        RefreshSummary();
    }
    TKDesignerQuoteDataEntity& q = Quote();
    const std::vector<std::string> etaExclusion =
        excludeEta ? std::vector<std::string>{kUploadTheEta} : std::vector<std::string>{};
    int total = PrepareErrorMessages("Policy", TNewDazereClass::GetValidations(json), true, false, render, etaExclusion);
    total += PrepareErrorMessages("Policy holder", TNewDazereClass::GetPolicyHolderValidations(q, json), true, false,
                                  render, {});
    total += PrepareErrorMessages("Premium payer", TNewDazereClass::GetPremiumPayerValidations(q, json), true, false,
                                  render, {});
    total += PrepareErrorMessages("Broker", TNewDazereClass::GetBrokerValidations(q, json), true, false, render, {});
    // The loop moves the current row of the lives table, and the calls on q inside it work on that
    // row, so the guard is set up before the first move.
    TQuotePositionGuard guard(q);
    const TStringList& app = *q.Store(TQuoteStore::FullApplication);
    TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const std::string seq = q.LifeAssuredSeqNo();
        TStringList list = TNewDazereClass::GetLivesValidations(q, json);
        // These entries have the form sequence number=message: "2=Some text" goes to life 2 only.
        // A message the reply already lists is not added again, so it does not count twice.
        for (int i = 0; i < FLifeValidationErrors.Count(); ++i)
            if (FLifeValidationErrors.Names(i) == seq) {
                const std::string value = FLifeValidationErrors.ValueFromIndex(i);
                if (list.IndexOf(value) < 0) list.Add(value);
            }
        std::vector<std::string> exclusions;
        if (!ignoreTele && app.Values(seq + kTeleOptionSuffix) == "TRUE") {
            // One life without a booking is enough to raise the flag, and a booked life does not
            // lower it; ShowOutcome resets it at its start. Booked or not, the life gets the tele
            // entry at the top of its list, so its group is prepared even if the reply has nothing
            // for it.
            if (app.Values(kTeleBookedPrefix + seq).empty()) FTeleInterviewRequired = true;
            list.Insert(0, kTeleMsgEntry);
            exclusions = TeleExclusions();
        }
        if (!list.Empty())
            total += PrepareErrorMessages(q.LifeAssuredDescriptionWithID(), list, true, false, render, exclusions);
    }
    return total;
}

void TframeSubmission::ShowReferenceNumbers() {
    // isHidden asks for the field's own state; isVisible would also be false while another page is
    // in front. Callers set the text and visibility of edtPolNo before this call, since the
    // reference line depends on both.
    const bool actionShown = !ui_->edtPolNo->isHidden() && ui_->edtPolNo->text() == QString(kActionRequired);
    ui_->edtRefNo->setText(
        QString::fromStdString(ReferenceLine(FQuote->ReferenceNo(), FQuote->PolicyNumber(), actionShown)));
}

// Reads FTeleInterviewRequired, so a ShowValidations call that can raise it has to come before.
// Validations meant to stay visible have to come after, because the panel is rebuilt here. The
// documents button needs a policy number and is hidden without one.
void TframeSubmission::ShowSubmitted() {
    const std::string policy = FQuote->PolicyNumber();
    ui_->edtPolNo->setText(QString::fromStdString(PolicyLine(policy)));
    ui_->edtPolNo->setStyleSheet("QLineEdit { background: transparent; border: none; color: #666666; }");
    ui_->edtPolNo->show();
    ShowReferenceNumbers();
    ui_->btnSubmitQuote->setEnabled(false);
    ui_->btnSubmitDocuments->setEnabled(!policy.empty());
    ui_->btnSubmitDocuments->setVisible(!policy.empty());
    ui_->lblSubmittedMsg->setText(FTeleInterviewRequired ? kTeleOutstanding : kPolicySubmitted);
    ResetSummaryHTML();
    for (std::string& line : SubmittedLines(FTeleInterviewRequired, FQuote->ReferenceNo(), policy))
        FSummaryLines.push_back(std::move(line));
    RefreshSummary();
}

void TframeSubmission::ShowAttemptedMessageLater(const std::string& text) {
    // ShowSubmitting runs inside a step the worker waits for, and a dialog opened there could hold
    // that step until it is answered. The delay lets the step return first. The text is captured
    // by value because the caller's string is gone by then.
    controls::TDelayedExecution::Execute(
        this,
        std::function<void()>(
            [text] { MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0); }),
        350);
}

void TframeSubmission::ShowSubmitting() {
    ui_->edtPolNo->setText(kActionRequired);
    ui_->edtPolNo->setStyleSheet("QLineEdit { background: transparent; border: none; color: #FF0000; }");
    ui_->edtPolNo->show();
    ShowReferenceNumbers();
    if (!FQuote->PolicyNumber().empty()) {
        ui_->btnSubmitDocuments->show();
        ui_->btnSubmitDocuments->setEnabled(true);
    }
    ui_->lblSubmittedMsg->setText(kSubmissionInProgress);
    if (FDoShowAttemptedSubmitMessage) {
        // The wording follows the report label, so the errors must have been shown before this
        // call; in a run SubmitApplication or ShowRunFailure has done that by the time the closing
        // step comes here.
        ShowAttemptedMessageLater(!ui_->lblReportSubmitError->isHidden() ? kNotSubmittedReport : kNotSubmittedActions);
        FDoShowAttemptedSubmitMessage = false;
    }
}

void TframeSubmission::ShowSubmissionHistory(bool showLog) {
    FPreparedErrorText.clear();
    ResetSummaryHTML();
    RefreshSummary();
    ui_->TMSFMXMemoDetail->clear();
    TKDesignerQuoteDataEntity& q = Quote();
    const TStringList& app = *q.Store(TQuoteStore::FullApplication);
    // The log and the stored messages exclude each other: with showLog the method fills the detail
    // tab at most and returns with the summary left empty. When the check box is hidden, the log
    // is not loaded either.
    if (showLog) {
        if (!ui_->chkViewDetail->isHidden()) {
            ui_->TMSFMXMemoDetail->setPlainText(QString::fromStdString(Trim(Decoded(app.Values(kSubmissionLogKey)))));
            ui_->TabControlSubmitFeedback->setCurrentWidget(ui_->TabItemSubmitDetail);
        }
        return;
    }
    const std::vector<std::string> exclusions{"RPAR", kUploadTheEta};
    if (const std::string policyErr = app.Values(kPolicyErrKey); !policyErr.empty()) {
        TStringList lines;
        lines.SetText(Decoded(policyErr));
        PrepareErrorMessages("Policy", lines, false, false, true, exclusions);
    }
    {
        // Each life has its own stored text under the prefix followed by its sequence number, so
        // the loop has to visit the rows; lives without an entry add no group.
        TQuotePositionGuard guard(q);
        TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next()) {
            const std::string value = app.Values(kLifeSubmittedPrefix + q.LifeAssuredSeqNo());
            if (value.empty()) continue;
            TStringList lines;
            lines.SetText(Decoded(value));
            PrepareErrorMessages(q.LifeAssuredDescriptionWithID(), lines, false, false, true, exclusions);
        }
    }
    ui_->TabControlSubmitFeedback->setCurrentWidget(ui_->TabItemSubmitSummary);
}

void TframeSubmission::chkViewDetailChange() {
    // Filling the frame can change the check box too, and that must not redraw the history before
    // the quote's data is in place.
    if (FInitializing || !FQuote) return;
    ShowSubmissionHistory(ui_->chkViewDetail->isChecked());
}

// Rebuilds the submit page from what the quote stores, without a run. Everything is first put back
// to the ready state, since the widgets may still show another outcome. Then a status of 6 or 7
// decides, after it a stored error, after it the stored reply, and last the older stored messages.
void TframeSubmission::ShowOutcome() {
    FTeleInterviewRequired = false;
    ui_->btnEMailError->hide();
    ui_->btnSubmitDocuments->hide();
    ui_->lblReportSubmitError->hide();
    ui_->lblSubmittedMsg->setText(kReadyToSubmit);
    ui_->edtPolNo->setText(QString::fromStdString(PolicyLine(FQuote->PolicyNumber())));
    ui_->edtPolNo->setStyleSheet("QLineEdit { background: transparent; border: none; color: #666666; }");
    ui_->edtPolNo->hide();
    ShowReferenceNumbers();
    const int status = Status();
    if (status == 5) ShowSubmitting();
    ui_->TabControlSubmitFeedback->setCurrentWidget(ui_->TabItemSubmitSummary);
    const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    const std::string detail = StoredJson(app, kSubmitJsonKey);
    const std::string err = StoredJson(app, kSubmitErrKey);
    if (status == 6 || status == 7) {
        // ShowSubmitted clears the panel right after this, so the call matters for
        // FTeleInterviewRequired, which it can raise and which chooses the text there. Errors
        // stored with status 6 or 7 are details that were not taken, and they are added after
        // ShowSubmitted.
        if (!detail.empty()) ShowValidations(detail, true, false, true, false);
        ShowSubmitted();
        if (!err.empty()) ShowDetailsNotTaken(err);
        return;
    }
    ui_->btnSubmitQuote->setEnabled(true);
    if (!err.empty()) {
        ui_->btnEMailError->show();
        ui_->lblReportSubmitError->show();
        ShowValidations(err, false, false, true, true);
    } else if (!detail.empty()) {
        // A stored reply with nothing open, the ETA request left out of account, is shown as
        // submitted. That display clears the panel, hence the second call with clearFirst off.
        // ShowSubmitted also disables the Submit button that was enabled above.
        if (ShowValidations(detail, true, false, true, true) == 0) {
            ShowSubmitted();
            ShowValidations(detail, true, false, true, false);
        }
    } else {
        ShowSubmissionHistory(false);
        // Only the font line is left, so the history had nothing to show and the adviser gets the
        // hint to press Submit.
        if (FSummaryLines.size() <= 1) {
            FSummaryLines.push_back(kPressSubmitToStart);
            RefreshSummary();
        }
    }
}

// ---- The error mail ----

void TframeSubmission::btnEMailErrorClick() {
    if (!FQuote) return;
    TKDesignerQuoteDataEntity& q = Quote();
    TSubmitErrorMailFacts f;
    {
        TQuotePositionGuard guard(q);
        // The surname is read from the current row, so the table is first put on the first
        // applicant. The block ends the guard before the rest of the quote is read.
        if (q.Table(TQuoteTable::Applicants)) q.Table(TQuoteTable::Applicants)->ClientDataSet().First();
        f.Surname = q.ApplicantClientSurname();
    }
    f.ReferenceNo = q.ReferenceNo();
    f.PolicyNumber = q.PolicyNumber();
    f.IntermediaryCode = q.IntermediaryCode();
    f.BrokerageCode = q.BrokerageCode();
    f.AppVersion = GetAppVersion();
    f.Route = RouteText(q.IsFastTrack(), q.HasTeleUnderWritingOnLives());
    f.PackageCode = q.PackageCode();
    f.TaxStatus = q.TaxStatus();
    f.Country = TConfigReader::GetCountry();
    f.PreparedErrorText = FPreparedErrorText;
    // The adviser's details are read only while the registry is open; otherwise the mail goes out
    // with these fields at their defaults.
    if (TRegistrationHelper::IsOpen()) {
        f.UserType = static_cast<int>(TRegistrationHelper::GetUserType(TRegistrationHelper::GetDefaultRegisteredUser()));
        f.RegisteredUserName = TRegistrationHelper::GetRegisteredUserName();
        f.UserCode = TRegistrationHelper::GetDefaultRegisteredUserCode();
        f.HouseCode = TRegistrationHelper::GetDefaultRegisteredHouseCode();
        f.ContactNumber = TRegistrationHelper::GetRegisteredContactNo();
        f.EMail = TRegistrationHelper::GetRegisteredEmail();
    }
    const std::string recipient = SubmitErrorRecipient(ReadSubmitErrorMailboxes(), TBetaUserVerify::IsBetaUser(),
                                                       TConfigReader::URLConfigSection());
    const std::vector<std::string> attachments{
        TEmailDeviceInfoMessage::BuildEMailBodyFile(), QuoteLibraryFile(q.Alias(), ".ini"),
        QuoteLibraryFile(q.Alias(), ".VXP"),
        (std::filesystem::path(Folders().sDBPath) / advisers::kRegistryFileName).string()};
    TSendNativeEmail::SendNativeEmail(recipient, SubmitErrorSubject(f), SubmitErrorContent(f), attachments);
}

// ---- Documents of the run ----

void TframeSubmission::LogVXPUploadResponse(const std::string&, const std::string& soapMessage) {
    AddToSubmissionLog("TFrameApplication.VXPUploadResp: " + soapMessage);
}

// Sends the quote file once: a time stored under kVxpUploadedKey makes later calls return true
// without sending. Meant for the worker, which sends while the main thread stays free. Returns
// whether the service accepted the file, with or without a report in the answer.
bool TframeSubmission::UploadVXP(const std::string& FileName, bool IgnoreScreenUpdates) {
    bool uploaded = false;
    std::string url;
    OnMain([&] {
        uploaded = !Quote().Store(TQuoteStore::FullApplication)->Values(kVxpUploadedKey).empty();
        url = TConfigReader::HTTPUploadURL();
    });
    if (uploaded) return true;
    AddToSubmissionLog("UploadVXP URL:" + url);
    AddToSubmissionLog("UploadVXP Filename:" + FileName);
    std::string response;
    std::unique_ptr<std::stringstream> pdf;
    TVXPUploader::UploadVXPFileUsingSOAP(
        FileName, url, [](const std::string& msg) { LogMessage(msg); },
        [this](const std::string& quoteName, const std::string& soapMessage, std::uint32_t, std::stringstream*) {
            LogVXPUploadResponse(quoteName, soapMessage);
        },
        response, pdf);
    AddToSubmissionLog("Submission of SOAP response: " + response);
    const std::string pdfBytes = pdf ? pdf->str() : std::string();
    const bool ok = VxpUploadAccepted(!pdfBytes.empty(), response);
    if (ok) {
        OnMain([&] {
            TKDesignerQuoteDataEntity& q = Quote();
            // The stamp is set before the report is looked at, so an accepted upload without a
            // report is not sent again. Logging inside this step is fine, as the log has its own
            // mutex and OnMain holds none while a step runs.
            q.Store(TQuoteStore::FullApplication)->SetValues(kVxpUploadedKey, FloatToStr(ClockNow()));
            if (pdfBytes.empty()) {
                AddToSubmissionLog("ERROR: no report data received from SOAP service to save PDF report.");
                return;
            }
            const std::string name = TLoadSavePDFReport::GeneratePDFFilename(q.Alias());
            AddToSubmissionLog("Saving PDF report:" + name);
            if (FQuoteService)
                TLoadSavePDFReport::SavePDFReport(q, *FQuoteService, pdfBytes, q.FileName(), name);
        });
    } else if (!IgnoreScreenUpdates) {
        // With IgnoreScreenUpdates the failure text is neither shown nor logged here; the raw
        // response has been logged above in both cases. An empty text means there is nothing to
        // tell, and the loading screen then stays.
        const std::string text = VxpUploadFailureText(response);
        if (!text.empty()) {
            AddToSubmissionLog(text);
            OnMain([&] {
                for (std::string& line : FrameGroup("Quote upload", {SummaryHtmlText(text) + "<br />"}))
                    FSummaryLines.push_back(std::move(line));
                RefreshSummary();
                if (FHideLoadingScreen) FHideLoadingScreen();
            });
        }
    }
    return ok;
}

std::string TframeSubmission::RenderOnMain(const std::function<std::string()>& render) {
    // The worker waits for the main thread; the main thread itself must never come here.
    if (MainThreadDispatcher().IsMainThread())
        throw Exception("The document render bridge was called on the main thread.");
    // The main thread fills the local out while the worker sleeps, and OnMain returns only after
    // the step has finished, so the text is complete when it is returned. An exception from the
    // render reaches the worker the same way.
    std::string out;
    OnMain([&] { out = render(); });
    return out;
}

std::string TframeSubmission::GenerateETA(const std::string& SeqNo, TAcceptanceObjectType AOType, bool) {
    // Quote() is called inside the closure, so it runs on the main thread and is not counted as an
    // outside touch. The unnamed last parameter has no effect: the call waits for the render
    // either way.
    return RenderOnMain([&] { return THTMLHelper::GenerateETAPDF(Quote(), SeqNo, AOType, nullptr); });
}

std::string TframeSubmission::PremiumPayerETAFileName() {
    return SubmissionPdfFileName(TSubmissionPdf::PremiumPayerETA, Quote().PolicyNumber(),
                                 Quote().PremiumPayerDescription());
}
// This name and those for a life below are built from the table's current row. Call them on the
// main thread while the table stands on the person meant, as the loops in AcceptancePdfPhase and
// GenerateDocumentsEarly do.
std::string TframeSubmission::ApplicantETAFileName() {
    return SubmissionPdfFileName(TSubmissionPdf::ApplicantETA, Quote().PolicyNumber(), Quote().ApplicantDescription());
}
std::string TframeSubmission::LifeETAFileName() {
    return SubmissionPdfFileName(TSubmissionPdf::LifeETA, Quote().PolicyNumber(), Quote().LifeAssuredDescription());
}
std::string TframeSubmission::LifeRPARFileName() {
    return SubmissionPdfFileName(TSubmissionPdf::LifeRPAR, Quote().PolicyNumber(), Quote().LifeAssuredDescription());
}
std::string TframeSubmission::LifeROAFileName() {
    return SubmissionPdfFileName(TSubmissionPdf::LifeROA, Quote().PolicyNumber(), Quote().LifeAssuredDescription());
}

// Works in two parts: one main-thread step copies what is needed of each role player, then the
// worker uploads person by person from those copies. With nobody to upload for, ok stays true and
// the result is 0, which lets SubmitApplication go on to the final submission.
int TframeSubmission::AcceptancePdfPhase(std::string& errorJson, bool& ok) {
    int failures = 0;
    ok = true;
    // One role player as the main thread read it.
    struct TRolePlayer {
        TAcceptanceObjectType Type = TAcceptanceObjectType::cLife;
        std::string SeqNo, Progress, LogLine, Who, FileName, ScanFile;
        bool Manual = false;
    };
    const auto readRecord = [this](const std::string& seq, TAcceptanceObjectType type, TRolePlayer& rp) {
        // The record is filled from the quote after it is fetched and read only after that. Its
        // values are copied into rp, so the upload part does not depend on the record or on the
        // thread that owns it.
        TAcceptanceObj* rec = FAcceptance->GetAcceptanceObject(seq, type);
        FAcceptance->PopulateAcceptanceObjectFromDataEntity(seq, type);
        rp.Manual = rec->AcceptanceType() == TAcceptanceType::acceptManualUpload;
        rp.ScanFile = rec->UploadedPDFFilename();
    };
    std::string policy;
    std::optional<TRolePlayer> payer;
    std::vector<TRolePlayer> applicants, lives;
    OnMain([&] {
        TKDesignerQuoteDataEntity& q = Quote();
        policy = q.PolicyNumber();
        TQuotePositionGuard guard(q);
        const TStringList& pp = *q.Store(TQuoteStore::PremiumPayerDetails);
        // A payer who is also one of the quote's users is left out here. A separate payer has no
        // row in a table and goes under the fixed sequence number "0".
        if (const std::string id = pp.Values("ID"); !id.empty() && !q.IsPremiumPayerSameAsQuoteUsers(id)) {
            TRolePlayer rp;
            rp.Type = TAcceptanceObjectType::cPremiumPayer;
            rp.SeqNo = "0";
            rp.Progress = "Uploading premium payer ETA..." + pp.Values("ACCOUNT_HOLDER_NAME");
            rp.LogLine = "Generating ETA PDF for premium payer..." + pp.Values("ACCOUNT_HOLDER_NAME");
            rp.Who = "premium payer";
            rp.FileName = PremiumPayerETAFileName();
            readRecord("0", rp.Type, rp);
            payer = rp;
        }
        TMemTable& lifeTable = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        // The question below is asked with the first life as the current row, so the table is
        // moved there first. If that life is the main applicant, the applicants get no upload of
        // their own.
        lifeTable.First();
        if (!q.IsLifeAssuredSameAsMainApplicant()) {
            TMemTable& apps = q.Table(TQuoteTable::Applicants)->ClientDataSet();
            int row = 0;
            for (apps.First(); !apps.Eof(); apps.Next()) {
                TRolePlayer rp;
            rp.Type = TAcceptanceObjectType::cApplicant;
            rp.SeqNo = q.ApplicantSeqNo();
                rp.Progress = "Uploading applicant ETA..." + std::to_string(++row);
                rp.LogLine = "Generating ETA PDF for applicant: " + q.ApplicantDescription();
                rp.Who = "applicant " + rp.SeqNo;
                rp.FileName = ApplicantETAFileName();
                readRecord(rp.SeqNo, rp.Type, rp);
                applicants.push_back(rp);
            }
        }
        int row = 0;
        for (lifeTable.First(); !lifeTable.Eof(); lifeTable.Next()) {
            // Counted before the skip, so the progress text gives the life's place in the table:
            // if only lives 1 and 3 have main benefits, it shows 1 and then 3.
            ++row;
            const std::string seq = q.LifeAssuredSeqNo();
            if (!q.DoesLifeAssuredHaveMainBenefits(seq, false)) continue;
            TRolePlayer rp;
            rp.Type = TAcceptanceObjectType::cLife;
            rp.SeqNo = seq;
            rp.Progress = "Uploading life ETA..." + std::to_string(row);
            rp.LogLine = "Generating ETA PDF for life: " + q.LifeAssuredDescription();
            rp.Who = "life " + seq;
            rp.FileName = LifeETAFileName();
            readRecord(seq, rp.Type, rp);
            lives.push_back(rp);
        }
    });
    // The pair of uploads of one role player: the scan first when the role player
    // accepted by a manual upload, then, only when that went through, the generated PDF.
    const auto uploadPair = [&](const TRolePlayer& rp, std::string& errMsg) {
        bool pairOk = true;
        if (rp.Manual) {
            AddToSubmissionLog("Uploading manual ETA PDF file: " + rp.ScanFile);
            pairOk = EtaUploader(FileAsBase64(rp.ScanFile), policy, rp.ScanFile, errMsg);
        }
        if (pairOk) {
            const std::string pdf = GenerateETA(rp.SeqNo, rp.Type, true);
            AddToSubmissionLog("Uploading ETA PDF file: " + rp.FileName);
            pairOk = EtaUploader(pdf, policy, rp.FileName, errMsg);
        }
        return pairOk;
    };
    const auto failed = [&](const char* code, const char* text, const std::string& errMsg) {
        // The flag is stored with the quote, so the next run comes back to this phase even when
        // the ETA request is not the only open message. SubmitApplication sets it to "0" once
        // nothing has failed.
        OnMain([&] { Quote().Store(TQuoteStore::FullApplication)->SetValues(kSubmitEtaErrKey, "1"); });
        errorJson = TNewDazereClass::BuildErrorJSON(errorJson, code, text);
        AddToSubmissionLog("ERROR(TPDFUpload.ETAUpload) " + errMsg);
        ++failures;
    };
    const auto one = [&](const TRolePlayer& rp, const char* okLine, const char* code, const char* text) {
        UpdateShowLoadingMsg(rp.Progress);
        AddToSubmissionLog(Banner(rp.Who, true));
        AddToSubmissionLog(rp.LogLine);
        std::string errMsg;
        // Each role player overwrites ok, while failures only grows. If the payer fails and the
        // applicant then succeeds, ok is true and the result is 1, so SubmitApplication, which
        // looks at both, does not go on to the final submission.
        ok = uploadPair(rp, errMsg);
        if (ok)
            AddToSubmissionLog(okLine);
        else
            failed(code, text, errMsg);
        AddToSubmissionLog(Banner(rp.Who, false));
    };
    if (payer) one(*payer, "Uploading successful", kApplicantEtaCode, kApplicantEtaText);
    for (const TRolePlayer& rp : applicants) one(rp, "ETA uploaded OK.", kApplicantEtaCode, kApplicantEtaText);
    for (const TRolePlayer& rp : lives) {
        // Applicants are tried even after the payer failed, but lives stop at the first failure.
        // As ok carries over from the last upload before the loop, a failed last applicant means
        // that no life is tried.
        if (!ok) break;
        one(rp, "ETA uploaded OK.", kLifeEtaCode, kLifeEtaText);
    }
    return failures;
}

// Writes the documents as files on the main thread, before the run starts. It visits payer,
// applicants and lives under the same conditions as AcceptancePdfPhase and uses the same ETA file
// names. A document that fails is logged and the next one is tried.
void TframeSubmission::GenerateDocumentsEarly() {
    if (!FQuote) return;
    TKDesignerQuoteDataEntity& q = Quote();
    const auto logged = [](bool done, const char* okText, const char* errText, const std::string& file) {
        LogMessage(std::string(done ? okText : errText) + file);
    };
    TQuotePositionGuard guard(q);
    const TStringList& pp = *q.Store(TQuoteStore::PremiumPayerDetails);
    const TStringList& app = *q.Store(TQuoteStore::FullApplication);
    if (const std::string id = pp.Values("ID"); !id.empty() && !q.IsPremiumPayerSameAsQuoteUsers(id)) {
        // The acceptance record is filled before the document is generated, here and for the
        // applicants and lives below; keep that order when adding a role player.
        FAcceptance->PopulateAcceptanceObjectFromDataEntity("0", TAcceptanceObjectType::cPremiumPayer);
        const std::string file = PremiumPayerETAFileName();
        logged(THTMLHelper::GenerateETAPDFFile(file, q, "0", TAcceptanceObjectType::cPremiumPayer, nullptr),
               "ETA generated OK:", "ERROR: ETA generated Err:", file);
    }
    TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    // As in AcceptancePdfPhase, the comparison with the main applicant needs the first life as the
    // current row.
    lives.First();
    if (!q.IsLifeAssuredSameAsMainApplicant()) {
        TMemTable& apps = q.Table(TQuoteTable::Applicants)->ClientDataSet();
        int row = 0;
        for (apps.First(); !apps.Eof(); apps.Next()) {
            if (FShowLoadingScreen) FShowLoadingScreen("Generating applicant ETA..." + std::to_string(++row), true, true, true);
            const std::string seq = q.ApplicantSeqNo();
            FAcceptance->PopulateAcceptanceObjectFromDataEntity(seq, TAcceptanceObjectType::cApplicant);
            const std::string file = ApplicantETAFileName();
            logged(THTMLHelper::GenerateETAPDFFile(file, q, seq, TAcceptanceObjectType::cApplicant, nullptr),
                   "ETA generated OK:", "ERROR: ETA generated Err:", file);
        }
    }
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const std::string seq = q.LifeAssuredSeqNo();
        // A life without main benefits gets none of the three documents. The other lives get the
        // ETA, and the replacement and advice documents only when their own answers, found under
        // the sequence number, are "1".
        if (!q.DoesLifeAssuredHaveMainBenefits(seq, false)) continue;
        if (app.Values(seq + "_cbSection4DReplacement") == "1") {
            const bool rar =
                TConfigReader::IsRARModeForced(q.IsQuoteLocked(), app.Values(seq + "_rbRPAR2_UserOptionUseVextor"));
            const std::string file = LifeRPARFileName();
            logged(THTMLHelper::GenerateASISAPDFFile(file, q, seq, TAcceptanceObjectType::cLife, nullptr, rar),
                   "RAR generated OK:", "ERROR: RAR generated Err:", file);
        }
        if (app.Values(seq + "_rbROA_Vextor") == "1") {
            const std::string file = LifeROAFileName();
            logged(THTMLHelper::GenerateROAPDFFile(file, q, seq, TAcceptanceObjectType::cLife, nullptr),
                   "ROA generated OK:", "ERROR: ROA generated Err:", file);
        }
        FAcceptance->PopulateAcceptanceObjectFromDataEntity(seq, TAcceptanceObjectType::cLife);
        const std::string file = LifeETAFileName();
        logged(THTMLHelper::GenerateETAPDFFile(file, q, seq, TAcceptanceObjectType::cLife, nullptr),
               "ETA generated OK:", "ERROR: ETA generated Err:", file);
    }
}

}  // namespace vx::wizard
