// The hub's fast-track cover check. The worker does the waiting, the quote's upload and
// the insurer's call; every read and write of the quote, the settings the quote's save
// needs and the usage events go to the main thread, one step at a time, while the busy
// overlay keeps the adviser off the form. A hub going away wakes the worker, which then
// ends without touching anything.
#include "application/wizard/window/hubfasttrack.h"

#include <QCoreApplication>

#include <condition_variable>
#include <exception>
#include <mutex>

#include "application/sections/core/fasttrack.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/framefasttrack.h"
#include "application/wizard/window/framefullapplication.h"
#include "application/wizard/window/framesubmission.h"
#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/serviceaddresses.h"
#include "platform/textfmt.h"
#include "services/clientstats.h"
#include "services/docjson.h"
#include "services/fasttrack.h"
#include "services/restlib.h"
#include "services/sessioncredentials.h"

namespace vx::wizard {

using sections::TValidationSectionHelpers;

// State shared by the hub, the worker and each queued step through a shared_ptr, so a step that
// runs late still finds a valid Gone flag. M guards Gone and each step's Done and Error; Cv
// signals both a finished step and a departing hub. Running is atomic because it is read without
// the lock.
struct THubFastTrack::TCheckShared {
    std::mutex M;
    std::condition_variable Cv;
    bool Gone = false;
    std::atomic<bool> Running{true};
};

namespace {

// The first two keys are suffixes to a life's sequence number, so a life "1" has its verdict under
// "1_LOASumAssuredCheck"; the upload key stands alone and counts for the whole quote.
constexpr const char* kCheckKey = "_LOASumAssuredCheck";
constexpr const char* kFirstTimeKey = "_FastTrackFirstTime";
constexpr const char* kUploadedKey = "VXP_UPLOADED";

// The hub went away while the worker ran.
struct TCheckGone {};

}  // namespace

THubFastTrack::THubFastTrack(TFrameFullApplication& hub) : e_(hub) {}

// The state outlives the check it belongs to, so a finished check is told by Running and not by a
// null pointer, which only means that none was started.
bool THubFastTrack::FastTrackCheckRunning() const { return check_ && check_->Running.load(); }

void THubFastTrack::StopFastTrackCheck() {
    if (check_) {
        {
            // Gone changes under the same mutex the worker waits with; otherwise the worker could
            // test it, miss the notification and sleep on.
            std::lock_guard lock(check_->M);
            check_->Gone = true;
        }
        check_->Cv.notify_all();
    }
    // The upload waits for the main thread inside the submission frame.
    if (auto* submission = dynamic_cast<TframeSubmission*>(e_.Frame(TSectionFrameKind::Submission)))
        submission->AbandonWaitingWorkers();
    if (!checkThread_.joinable()) return;
    // The uploader's log lines wait for the main thread; they are let through (only
    // they and the hub's own skipped steps are pending) until the worker has ended.
    while (check_ && check_->Running.load()) {
        // A plain join here could hang, since the worker may itself be waiting for the main
        // thread. Pumping events lets such calls through, while user input stays out so that no
        // new action starts during the teardown.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    checkThread_.join();
}

void THubFastTrack::VerifyFastTrackLOAandSumAtRisk() {
    if (!e_.FQuote || !e_.FQuote->Store(TQuoteStore::FullApplication)) return;
    if (e_.FQuote->IsQuoteLocked()) {
        LogMessage("Quote locked...skipping fast track check.");
        return;
    }
    const std::string seq = e_.FQuote->LifeAssuredSeqNo();
    // Set only after a positive result has opened the questions. A life with a stored "0"
    // therefore gets past this test on the next visit, and the worker ends early at its goOn step
    // instead.
    if (e_.FQuote->Store(TQuoteStore::FullApplication)->Values(seq + kFirstTimeKey) == "1") {
        LogMessage("Fast track has already been checked...skipping...");
        return;
    }
    // One check at a time: a second call while one runs would only repeat it.
    if (FastTrackCheckRunning()) return;
    // A finished thread stays joinable until joined, and assigning a new std::thread over a
    // joinable one terminates the program.
    if (checkThread_.joinable()) checkThread_.join();
    if (e_.FShowLoadingScreen) e_.FShowLoadingScreen("Verifying quote...", true, true, true);
    // The quote starts off fast track, so paths that reach the tail without a positive verdict
    // need not clear the flag.
    e_.FQuote->SetIsFastTrack(false);
    LogMessage("Starting to verifying if the quote is fast track...");
    check_ = std::make_shared<TCheckShared>();
    std::shared_ptr<TCheckShared> shared = check_;
    // The worker takes its own copies of the shared state and the sequence number. Both "gone"
    // exceptions end here quietly, as an exception leaving a thread function would terminate the
    // program; clearing Running afterwards releases the loop in StopFastTrackCheck.
    checkThread_ = std::thread([this, shared, seq] {
        try {
            RunFastTrackCheck(shared, seq);
        } catch (const TCheckGone&) {
        } catch (const TSubmissionFrameGone&) {
        }
        shared->Running.store(false);
    });
}

void THubFastTrack::RunFastTrackCheck(const std::shared_ptr<TCheckShared>& shared, const std::string& seq) {
    // Runs the step on the main thread and waits for it; raises TCheckGone once the hub
    // is going away.
    auto onMain = [&shared](const std::function<void()>& step) {
        struct TWait {
            bool Done = false;
            std::exception_ptr Error;
        };
        auto wait = std::make_shared<TWait>();
        // A bare pointer to the caller's step is enough: the worker stays blocked until Done, and
        // once Gone is set the queued lambda skips the step without following the pointer.
        const std::function<void()>* stepPtr = &step;
        MainThreadDispatcher().Queue([shared, wait, stepPtr] {
            std::exception_ptr error;
            bool gone = false;
            {
                std::lock_guard lock(shared->M);
                gone = shared->Gone;
            }
            if (!gone) {
                try {
                    (*stepPtr)();
                } catch (...) {
                    // An exception is carried back and raised again on the worker, so a failing
                    // step reaches the handlers of RunFastTrackCheck and not the event loop.
                    error = std::current_exception();
                }
            }
            {
                std::lock_guard lock(shared->M);
                wait->Error = error;
                wait->Done = true;
            }
            shared->Cv.notify_all();
        });
        std::unique_lock lock(shared->M);
        shared->Cv.wait(lock, [&] { return wait->Done || shared->Gone; });
        // Gone is tested before the step's own result, so even a step that completed does not let
        // the worker continue when the hub is leaving.
        if (shared->Gone) throw TCheckGone{};
        if (wait->Error) std::rethrow_exception(wait->Error);
    };
    // Both helpers touch the quote directly and must be called only from inside an onMain step.
    auto app = [this]() -> TStringList& { return *e_.FQuote->Store(TQuoteStore::FullApplication); };
    // The local rules with the sum-assured check left out and every answer required.
    auto localVerdict = [this] { return TFastTrackHelper::DoesPolicyQualifyForFastTrack(*e_.FQuote, true, true); };
    auto store = [&](bool pass) {
        onMain([&] {
            // The stored verdict and the quote's flag change in one step, so the main thread
            // cannot see one without the other. A stored "0" also ends later checks for this life
            // at the goOn step.
            app().SetValues(seq + kCheckKey, pass ? "1" : "0");
            e_.FQuote->SetIsFastTrack(pass);
        });
    };
    // A stored result decides without asking the service again.
    auto decideFromStored = [&] {
        LogMessage("(VerifyFastTrackLOAandSumAtRisk) - Sum assured already check for life assured. SeqNo#" + seq);
        if (app().Values(seq + kCheckKey) == "1") {
            e_.FQuote->SetIsFastTrack(true);
        } else {
            app().SetValues(seq + kCheckKey, "0");
            e_.FQuote->SetIsFastTrack(false);
        }
    };
    auto tail = [&] {
        onMain([&] {
            // Cleared before the tail runs, so code called from the tail already sees the check as
            // ended.
            shared->Running.store(false);
            FastTrackCheckTail(seq);
        });
    };
    auto report = [&](TKActionType action, const std::string& reference) {
        onMain([&] {
            navigation::TUsageEvent e = navigation::PlainEvent(action);
            e.QuoteRefNo = reference;
            e_.Report(e);
        });
    };

    try {
        {
            std::unique_lock lock(shared->M);
            // A timed wait on Cv instead of a sleep lets a departing hub cut the delay short; the
            // result is true only when Gone is set.
            if (shared->Cv.wait_for(lock, e_.FastTrackCheckDelay, [&] { return shared->Gone; })) throw TCheckGone{};
        }
        bool disabled = false;
        onMain([&] { disabled = TConfigReader::DisableFastTrackCheck(); });
        if (disabled) {
            LogMessage("Fast track is disabled in the config. Skipping further checking.");
            onMain([&] {
                // The local rules alone give the verdict here, and storing it steers the stages
                // below: "0" stops at goOn, while "1" is accepted without asking the service,
                // though a quote with no upload mark is still uploaded first.
                const bool verdict = localVerdict();
                e_.FQuote->SetIsFastTrack(verdict);
                app().SetValues(seq + kCheckKey, verdict ? "1" : "0");
            });
        }

        bool goOn = false, decided = false;
        onMain([&] {
            // An empty entry means not yet checked and leaves the choice to the local rules. Even
            // a stored "1" does not help if the answers no longer pass them; then the quote stays
            // off fast track.
            goOn = app().Values(seq + kCheckKey) != "0" && localVerdict();
            if (goOn && !app().Values(seq + kCheckKey).empty() && !app().Values(kUploadedKey).empty()) {
                decideFromStored();
                decided = true;
            }
        });
        if (!goOn || decided) return tail();

        LogMessage("************************* Start checking LOA & Sum assured ************************************");
        std::string fileName;
        onMain([&] {
            // The reference number must exist before the save and the service address, which both
            // come later and are used with this number.
            if (e_.FQuote->ReferenceNo().empty()) {
                e_.FQuote->SetPolicyNumber("");
                e_.FQuote->GenerateReferenceNo(false);
                LogMessage("Quote reference number generated: " + e_.FQuote->ReferenceNo());
            }
            if (!(e_.saver_ && e_.saver_(*e_.FQuote, e_.FQuoteService)))
                LogMessage("Error occured while saving the quote.");
            // Read after the save, so the upload gets the file name as the saver left it. A failed
            // save is logged and does not stop the check.
            fileName = e_.FQuote->VXPFilename();
        });

        auto* submission = dynamic_cast<TframeSubmission*>(e_.Frame(TSectionFrameKind::Submission));
        // Called on the worker itself and not through onMain, because the upload waits for the
        // main thread. A submission section without its real frame fails the cast and counts as a
        // failed upload.
        if (!submission || !submission->UploadVXP(fileName, true)) {
            store(false);
            LogMessage("VXP uploaded: ERROR");
            return tail();
        }
        LogMessage("VXP uploaded: OK");
        std::string url, reference, user, password;
        bool urlMade = true;
        onMain([&] {
            // Reached with an answer already stored when the upload mark was missing earlier: with
            // "1" stored and VXP_UPLOADED empty, the quote is uploaded and the old verdict is then
            // used.
            if (!app().Values(seq + kCheckKey).empty()) {
                decideFromStored();
                decided = true;
                return;
            }
            reference = e_.FQuote->ReferenceNo();
            const auto [house, code] =
                e_.RegisteredAdviser ? e_.RegisteredAdviser() : std::pair<std::string, std::string>();
            // Session values are copied into locals on the main thread, so the request below can
            // run on the worker without reaching back for them.
            user = SessionUserName();
            password = SessionPassword();
            try {
                url = FillAddressTemplate(TConfigReader::FastTrackSumAtRiskorLOAURL(), {reference, house, code, user});
            } catch (const std::exception& e) {
                LogMessage(std::string("LOA Sum Assured check address: ") + e.what());
                // With no address the request is skipped and ok stays false, which leads to the
                // same branch as an unreachable service.
                urlMade = false;
            }
        });
        if (decided) return tail();

        std::string status, raw, content;
        bool ok = false, exceeds = false;
        if (urlMade) {
            LogMessage("LOA Sum Assured check: " + url);
            ok = TRESTGet::GetRESTData(url, status, raw, content, nullptr, user, password);
            if (ok) {
                LogMessage("JSON Received:");
                LogMessage(raw);
                // A reply that cannot be read is no pass.
                try {
                    if (!DocJsonReadable(raw)) throw EDocJsonError("no JSON object in the reply");
                    exceeds = TFastTrackClass::exeedsSumAtRiskOrHasLOAImpairmentForALife(raw);
                } catch (const std::exception& e) {
                    status = std::string("The reply could not be read: ") + e.what();
                    ok = false;
                }
            }
        }
        // Three outcomes: a readable reply over the limits stores "0" and reports a failed check,
        // one within them stores "1", and no usable reply stores "0" and reports the service as
        // offline.
        if (ok) {
            if (exceeds) {
                report(TKActionType::mtFastTrackLOACheckFailed, reference);
                LogMessage("LOA check returned failure! See JSON for reason. ");
                store(false);
            } else {
                LogMessage("Quote now marked as Fast track!");
                store(true);
            }
            onMain([&] {
                // This second save puts the new verdict into the quote file; the first one was
                // made before the verdict existed.
                if (!(e_.saver_ && e_.saver_(*e_.FQuote, e_.FQuoteService)))
                LogMessage("Error occured while saving the quote.");
            });
        } else {
            report(TKActionType::mtFastTrackOffline, reference);
            LogMessage(Format("Getting LOA Sum Assured failure: (%s)  (%s)", {status, content}));
            store(false);
        }
        tail();
    } catch (const TCheckGone&) {
        // Passed on to the thread body without a tail, since the tail would touch a hub that is
        // going away.
        throw;
    } catch (const TSubmissionFrameGone&) {
        throw;
    } catch (const std::exception& e) {
        // The overlay must come down whatever went wrong; the quote stays off fast track.
        LogMessage(std::string("Exception(VerifyFastTrackLOAandSumAtRisk) ") + e.what());
        onMain([&] {
            shared->Running.store(false);
            // Only the flag is cleared; the stored verdict is left alone, so a life with none is
            // checked again on the next visit.
            e_.FQuote->SetIsFastTrack(false);
            FastTrackCheckTail(seq);
        });
    }
}

// Runs on the main thread at the end of a check. Only the first positive result for a life opens
// the questions; otherwise it just takes the overlay down.
void THubFastTrack::FastTrackCheckTail(const std::string& seq) {
    TStringList* app = e_.FQuote ? e_.FQuote->Store(TQuoteStore::FullApplication) : nullptr;
    if (app && app->Values(seq + kFirstTimeKey) != "1" && e_.FQuote->IsFastTrack()) {
        // Marked before Section4BackToMain, so that the save made there includes the mark and a
        // new check started from there would return at once.
        app->SetValues(seq + kFirstTimeKey, "1");
        e_.Section4BackToMain(nullptr);
        QWidget* fastTrack = e_.Frame(TSectionFrameKind::FastTrack)->Widget();
        // Answers nullptr when the frame has no such child, as with a stub frame, so each lookup
        // is tested before use.
        auto inFrame = [fastTrack](const char* name) { return fastTrack->findChild<QWidget*>(name); };
        if (QWidget* tabs = inFrame("TabControlFastTrack")) TValidationSectionHelpers::ResetAllComponents(tabs);
        auto mark = [&](const char* page, const char* code) {
            if (QWidget* container = inFrame(page))
                e_.validationHelper_->IndicateRequiredValues(container,
                                                          sections::TApplicationUIHelper::FindRequiredValues(code, ""));
        };
        mark("TabItemSection4FTIndividualQuestions", "SECTION4FTINDV");
        // One answer decides both whether the disability question shows and which list of required
        // values applies, which keeps the two in step.
        const bool disability = TFastTrackHelper::HasFastTrackDisability(*e_.FQuote);
        if (QWidget* question = inFrame("liDisabilityQuestion")) question->setVisible(disability);
        mark("TabItemSection4FTMedicalUnderWriting", disability ? "SECTION4FTMED" : "SECTION4FTMEDNODIS");
        // The stored answers are filled in after the reset and the required marks above.
        if (auto* frame = dynamic_cast<sections::TframeFastTrack*>(e_.Frame(TSectionFrameKind::FastTrack))) {
            frame->PopulateMedicalFromDataEntity();
            frame->PopulateIndividualQuestionsFromDataEntity();
            frame->ShortInitializeFrame();
        }
        QWidget* page = e_.Page("TabItemFastTrackFirstTime");
        e_.UpdateDisplayHeaderWithName(page, e_.FQuote->LifeAssuredDescription());
        e_.TabControlApplicationMain()->setCurrentWidget(page);
    }
    // Outside the condition, so the overlay shown by VerifyFastTrackLOAandSumAtRisk comes down for
    // a negative result too.
    e_.HideLoading();
}

}  // namespace vx::wizard
