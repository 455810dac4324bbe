#pragma once
// The submission section's pages: the policy start date, the contact details for the
// application documents, additional information (the funeral health question and the
// commission or ZORU references), the submit page and the documents page with the
// document upload screen; their checks, what they store and how they lead from one to
// the next, locked for a submitted quote. Main thread only.
#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/vdateedit.h"
#include "application/sections/window/sectionframe.h"
#include "application/wizard/core/submissionpages.h"
#include "application/wizard/core/submissionrun.h"
#include "application/wizard/window/framedocumentupload.h"
#include "quotemodel/acceptance.h"

namespace Ui {
class TframeSubmission;
}

namespace vx::wizard {

class TframeSubmission;

// How the final submission ended.
struct TFinalSubmission {
    bool Success = false;             // fast track submitted, tele without validations, plain accepted
    bool TeleValidationsOpen = false;  // the tele verification still lists validations
};

// The service steps of a run, supplied by the host. Both run on the run's worker
// thread; whatever they read or write of the quote goes through TframeSubmission::OnMain.
class ISubmissionSteps {
public:
    virtual ~ISubmissionSteps() = default;
    // Upload, conversion, detail steps and verification; fills the detail reply and
    // the error document.
    virtual bool SubmitApplicationExec(TframeSubmission& frame, const std::string& fileName, bool fastTrack,
                                       std::string& detailJson, std::string& errorJson) = 0;
    // The final submission in its branch (fast track, tele or plain), status included.
    virtual TFinalSubmission FinalSubmission(TframeSubmission& frame, bool fastTrack, std::string& detailJson,
                                             std::string& errorJson) = 0;
};

// What the service steps read of the section's pages (main thread).
struct TSubmitPageFacts {
    std::string StartDateOptionCode;  // AUTOMATIC, FIXED, TO_BE_ADVISED or empty
    std::string EMail, Cell;
    bool FuneralYes = false;
    std::string FuneralDetail;
    bool UseZORU = false;
    std::string FastTrackReference;  // trimmed
};

// Raised inside a run when the frame went away while the worker waited; ends the run.
struct TSubmissionFrameGone {};

class TframeSubmission : public QWidget, public sections::ISectionFrame {
public:
    explicit TframeSubmission(QWidget* parent = nullptr);
    ~TframeSubmission() override;

    QWidget* Widget() override { return this; }
    void InitializeFrame(const sections::TSectionFrameInit& init) override;
    // The section has no completion of its own; the hub's bubble follows the status.
    float UpdatePercentages() override { return 100; }
    float PercentageComplete(const std::string&, sections::TRolePlayerKind) override { return 100; }
    void ShortInitializeFrame() override;
    void ClearComponents() override;
    void ShowStartDatePage() override;

    void PopulateSubmissionDataFromDataEntity();
    void SaveToDataEntityAtAnyTime();
    void BuildCommissionReferenceList();
    void ClearCommissionReferenceList();

    // Page handlers.
    void LayoutSubmitStartDateNextClick();
    void LayoutSubmitStartDateBackHomeClick();
    void LayoutSubmitApplicationDocumentsNextClick();
    void LayoutSubmitApplicationDocumentsBackClick();
    void LayoutFuneralNextClick();
    void LayoutFunerlaBenefitBackClick();
    void LayoutSubmissionSubmitBackClick();
    void LayoutSubmissionSubmitBackToHomeClick();
    void btnSubmitDocumentsClick();
    void LayoutSubmissionZORUBackToHomeClick();
    void LayoutSubmissionZORUNextClick();

    // The host's way into a run (it signs the adviser in first and then calls
    // btnSubmitQuoteClick); without it a click starts the run at once.
    std::function<void()> OnSubmit;
    // The service steps; until they are installed, Submit says the submission is not there.
    std::shared_ptr<ISubmissionSteps> Steps;
    // Saves the quote file; the program's saves it under the applicant's name.
    using TQuoteSaver = std::function<bool(TKDesignerQuoteDataEntity&, TKLumoraQuoteService*)>;
    TQuoteSaver QuoteSaver;

    // The run (Submit click, main thread) and its phases.
    void btnSubmitQuoteClick();
    void OnSubmitPolicy();
    bool SubmitApplication(const std::string& fileName, bool fastTrack);  // worker
    bool RunActive() const;
    // The run's workers started and not yet ended, including one that found a run already
    // going and ended at once (tests wait for none before saying no second run began).
    int WorkersRunning() const { return run_->Workers.load(); }
    // Whether a run of any frame is active (the editor's automatic save waits for it).
    static bool AnyRunActive() { return submission::AnySubmissionRunActive(); }

    // Worker helpers. OnMain runs step on the main thread and waits; it raises
    // TSubmissionFrameGone when the frame is no longer there.
    void OnMain(const std::function<void()>& step);
    void AddToSubmissionLog(const std::string& text);
    // The same line with another text for the daily log (personal data masked there).
    void AddToSubmissionLog(const std::string& text, const std::string& dailyLogText);
    void UpdateShowLoadingMsg(const std::string& msg);
    // The quote as the run's main-thread steps use it; counts a touch from another thread.
    TKDesignerQuoteDataEntity& Quote();
    static int QuoteTouchesOffMainThread();
    // Saves the quote through QuoteSaver (main thread).
    bool SaveQuote();
    // Wakes every worker waiting here for the main thread: each ends without touching
    // the frame again. For the owner about to free the frame while its own worker may
    // still call in.
    void AbandonWaitingWorkers() { run_->Abandon(); }

    // The pages' answers the steps send (main thread).
    TSubmitPageFacts SubmitPageFacts() const;
    std::string StartDateOptionCode() const;

    // Documents of the run.
    bool UploadVXP(const std::string& FileName, bool IgnoreScreenUpdates);
    void LogVXPUploadResponse(const std::string& quoteName, const std::string& soapMessage);
    std::string GenerateETA(const std::string& SeqNo, TAcceptanceObjectType AOType, bool RunInSyncrhonize);
    // The render bridge: runs a render on the main thread for the worker.
    std::string RenderOnMain(const std::function<std::string()>& render);
    std::string PremiumPayerETAFileName();
    std::string ApplicantETAFileName();
    std::string LifeETAFileName();
    std::string LifeRPARFileName();
    std::string LifeROAFileName();
    // The acceptance-PDF phase (worker): failed uploads counted, ok the last upload's.
    int AcceptancePdfPhase(std::string& errorJson, bool& ok);
    void GenerateDocumentsEarly();
    // The acceptance uploads; tests script them.
    using TEtaUploader = std::function<bool(const std::string& base64, const std::string& policyNumber,
                                            const std::string& fileName, std::string& errMsg)>;
    TEtaUploader EtaUploader;

    // Displays of the submit page (main thread).
    int ShowValidations(const std::string& json, bool excludeEta, bool ignoreTele, bool render, bool clearFirst);
    int PrepareErrorMessages(const std::string& title, const TStringList& list, bool runSynchronised, bool clear,
                             bool render, const std::vector<std::string>& exclusions);
    void ShowSubmitted();
    // After ShowSubmitted, when detail steps failed: what the insurer did not take and
    // what to do about it, with "Report a Submit error".
    void ShowDetailsNotTaken(const std::string& errorJson);
    // A run that raised outside its steps (its first save): the error entry stored and
    // shown with "Report a Submit error" (worker).
    void ShowRunFailure(const std::string& reason);
    void ShowSubmitting();
    void ShowReferenceNumbers();
    void ShowSubmissionHistory(bool showLog);
    void ResetSummaryHTML();
    void RefreshSummary();
    void chkViewDetailChange();
    void btnEMailErrorClick();
    bool TeleInterviewRequired() const override { return FTeleInterviewRequired; }
    std::string PreparedErrorText() const { return FPreparedErrorText; }
    const std::vector<std::string>& SummaryHTML() const { return FSummaryLines; }
    std::vector<std::string> SubmissionLog() const;
    TStringList& LifeValidationErrors() { return FLifeValidationErrors; }
    TAcceptanceObjManager& AcceptanceObjManager() { return *FAcceptance; }

    QStackedWidget* TabControlSubmit() const;
    QWidget* Page(const char* name) const;
    TframeDocumentUpload* frameDocumentUpload1() const;
    bool IsInitializing() const { return FInitializing; }

private:
    void ComSetChanged();
    void ShowPage(const char* name);
    // The keyboard on the page's first field (on the submit page its action).
    void FocusOnPage(QWidget* page);
    QWidget* KeyboardOnSubmitPage() const;
    void KeyboardAfterRun();
    void StartDateKeysFromRadios();
    void ShowReferenceLayout();
    void LoadAdditionalInfoButReference();
    void LoadDocumentsPage();
    void SaveDocumentsPage();
    int Status() const;

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FQuoteService = nullptr;
    TStringList* FErrMsg = nullptr;
    std::function<void(QObject*)> FBackToMainProcedure;
    sections::TShowLoadingScreen FShowLoadingScreen;
    sections::THideLoadingScreen FHideLoadingScreen;
    bool FInitializing = false;
    void ShowOutcome();
    void ShowAttemptedMessageLater(const std::string& text);

    // What a run's worker shares with the frame; it outlives the frame when a run is
    // still active as the frame goes.
    struct TRunShared {
        submission::TSubmitRunGuard Guard;
        std::atomic<bool> Gone{false};
        std::atomic<int> Workers{0};
        // What a worker waiting for the main thread waits on; going away wakes it too.
        std::mutex M;
        std::condition_variable Cv;
        void Abandon() {
            {
                std::lock_guard lock(M);
                Gone.store(true);
            }
            Cv.notify_all();
        }
    };
    std::shared_ptr<TRunShared> run_ = std::make_shared<TRunShared>();
    std::vector<std::thread> workers_;
    bool FDoShowAttemptedSubmitMessage = false;
    bool FTeleInterviewRequired = false;
    std::string FPreparedErrorText;
    std::vector<std::string> FSummaryLines;
    mutable std::mutex logMutex_;
    std::vector<std::string> FSubmissionLog;
    TStringList FLifeValidationErrors;
    std::unique_ptr<TAcceptanceObjManager> FAcceptance;

    std::unique_ptr<Ui::TframeSubmission> ui_;
    // The models of the commission reference list's header and rows, copied into the list.
    QWidget* LayoutHeader = nullptr;
    QWidget* LayoutRowTemplate = nullptr;
};

// The section frame the hub embeds for the submission.
std::unique_ptr<sections::ISectionFrame> MakeSubmissionFrame();

}  // namespace vx::wizard
