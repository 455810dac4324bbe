/*
 * Shows messages and dialogs through one replaceable service, with the log as fallback while none
 * is set. The message functions pack text, type, buttons and callback into a step, which normally
 * runs on the main thread through Synchronize. During bulk testing, steps and task dialogs log
 * their text and answer the callback with mrNone instead of waiting for a user. Otherwise the log
 * is flushed before the service is called.
 */
#include "foundation/dialogservice.h"

#include <atomic>

#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "platform/textfmt.h"

namespace vx {
namespace {

// Without a windowing layer: the log gets the text, the caller gets no result.
class TLogDialogService : public IDialogService {
public:
    void MessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons, TMsgDlgBtn, int,
                       const TInputCloseDialogProc& CloseDialogProc) override {
        LogMessage("Dialog (" + std::string(MsgDlgTypeName(DlgType)) + "): " + Msg);
        // Answered at once, so a caller that continues in its callback is not left waiting.
        if (CloseDialogProc) CloseDialogProc(mrNone);
    }
    void ShowMessage(const std::string& Msg) override { LogMessage("Message: " + Msg); }
};

// Allocated once and not deleted, so it can still be used while static objects are destroyed at
// exit.
TLogDialogService& LogService() {
    static TLogDialogService* s = new TLogDialogService;
    return *s;
}

// Null stands for the log service.
std::atomic<IDialogService*> gService{nullptr};

// What a step shows: the finished text, or a function that finishes it on the main thread.
struct TDialogStep {
    std::function<std::string()> text;
    TMsgDlgType type = TMsgDlgType::mtInformation;
    TMsgDlgButtons buttons{TMsgDlgBtn::mbOK};
    TMsgDlgBtn defaultButton = TMsgDlgBtn::mbOK;
    int helpCtx = -1;  // the procedures do not pass their own help context on
    TInputCloseDialogProc onClose;

    // The text is finished first, as both branches need it. In bulk testing the callback runs
    // before the error step is set, so for an error dialog that step replaces one the callback may
    // have set.
    void Run() const {
        const std::string msg = text();
        if (TConfigReader::IsBulkTesting()) {
            LogMessage("BulkQuoteSeq = " + IntToStr(TConfigReader::GetBulkQuoteCurrentSequenceNo()) + " Msg: " + msg);
            if (onClose) onClose(mrNone);
            if (type == TMsgDlgType::mtError) TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::Error);
            return;
        }
        FlushLog();  // a dialog may wait long, or the program end behind it
        DialogService().MessageDialog(msg, type, buttons, defaultButton, helpCtx, onClose);
    }
};

// The step is captured by reference, so this relies on Synchronize returning only after the step
// has run.
void RunOnMain(const TDialogStep& step) {
    Synchronize([&] { step.Run(); });
}

// Wraps a text that is already finished, so it fits the same field as one looked up later.
std::function<std::string()> Fixed(std::string text) {
    return [t = std::move(text)] { return t; };
}

// An OK box of the given type, shown on the main thread.
void ShowOnMain(std::function<std::string()> text, TMsgDlgType type, TInputCloseDialogProc onClose) {
    TDialogStep step;
    step.text = std::move(text);
    step.type = type;
    step.onClose = std::move(onClose);
    RunOnMain(step);
}

}  // namespace

// Default for services without a task dialog of their own: the text is logged and the callback
// gets mrNone.
void IDialogService::TaskDialog(const TTaskDialogSpec& Dialog, const TInputCloseDialogProc& CloseDialogProc) {
    LogMessage("Task dialog (" + Dialog.Instruction + "): " + Dialog.Content);
    if (CloseDialogProc) CloseDialogProc(mrNone);
}

void TaskMessageDlg(const TTaskDialogSpec& Dialog, TInputCloseDialogProc CloseDialogProc) {
    Synchronize([&] {
        // Unlike a step, this logs the content without the instruction and sets no error step.
        if (TConfigReader::IsBulkTesting()) {
            LogMessage("BulkQuoteSeq = " + IntToStr(TConfigReader::GetBulkQuoteCurrentSequenceNo()) +
                       " Msg: " + Dialog.Content);
            if (CloseDialogProc) CloseDialogProc(mrNone);
            return;
        }
        FlushLog();
        DialogService().TaskDialog(Dialog, CloseDialogProc);
    });
}

IDialogService& DialogService() {
    // Loaded once, so a change to null between the test and the use cannot give a null reference.
    IDialogService* s = gService.load();
    return s ? *s : LogService();
}

// The service is not owned: it must live until another one, or null for the log, is set and calls
// in progress have ended.
void SetDialogService(IDialogService* service) { gService.store(service); }

// Without a default case, compilers can warn when a new type lacks a name; the last return covers
// values outside the enumeration.
std::string_view MsgDlgTypeName(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning: return "mtWarning";
        case TMsgDlgType::mtError: return "mtError";
        case TMsgDlgType::mtInformation: return "mtInformation";
        case TMsgDlgType::mtConfirmation: return "mtConfirmation";
        case TMsgDlgType::mtCustom: return "mtCustom";
    }
    return "mtCustom";
}

void DERoziMessageDlgFromCode(std::string_view PMTextCode, const TMsgArgs& Params, TMsgDlgType DlgType, int,
                              TInputCloseDialogProc AnonProc) {
    ShowOnMain(
        [code = std::string(PMTextCode), joined = VarRecsToString(Params, ", ")] {
            return TKPMErrorLookupServiceRSK::GetErrorMsg(code) + ": " + joined;
        },
        DlgType, std::move(AnonProc));
}

void DERoziMessageDlgFormatFromCode(std::string_view PMTextCode, const TMsgArgs& Args, TMsgDlgType DlgType, int,
                                    TInputCloseDialogProc AnonProc) {
    // Here lookup and formatting both happen on the calling thread, before the step is made.
    ShowOnMain(Fixed(PMErrorTextFmt(PMTextCode, Args)), DlgType, std::move(AnonProc));
}

void AppMessageDlgFromCode(std::string_view aAppTextCode, TMsgDlgType ADlgType, int, TInputCloseDialogProc AnonProc) {
    // The lookup runs when the step does, on the main thread; the overload with arguments does it
    // beforehand.
    ShowOnMain([code = std::string(aAppTextCode)] { return TKPMErrorLookupServiceRSK::GetAppErrorMsg(code); },
               ADlgType, std::move(AnonProc));
}

void AppMessageDlgFromCode(std::string_view aAppTextCode, const TMsgArgs& Args, TMsgDlgType ADlgType, int,
                           TInputCloseDialogProc AnonProc) {
    ShowOnMain(Fixed(FormatMsg(TKPMErrorLookupServiceRSK::GetAppErrorMsg(aAppTextCode), Args)), ADlgType,
               std::move(AnonProc));
}

void AppMessageDlg(std::string_view AMessage, TMsgDlgType ADlgType, int, TInputCloseDialogProc AnonProc) {
    ShowOnMain(Fixed(std::string(AMessage)), ADlgType, std::move(AnonProc));
}

void MessageDlg(std::string_view AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                TMsgDlgBtn ADefaultButton, int AHelpCtx, TInputCloseDialogProc ACloseDialogProc, bool ASynchronize) {
    TDialogStep step;
    step.text = Fixed(std::string(AMessage));
    step.type = ADialogType;
    step.buttons = AButtons;
    step.defaultButton = ADefaultButton;
    step.helpCtx = AHelpCtx;
    step.onClose = std::move(ACloseDialogProc);
    // Without ASynchronize the step, including the service call and the callback, runs directly on
    // the calling thread.
    if (ASynchronize)
        RunOnMain(step);
    else
        step.Run();
}

// Has no bulk-testing branch, so the message goes to the service in that mode too.
void ShowMessage(std::string_view Msg) {
    const std::string text(Msg);
    Synchronize([&] {
        FlushLog();
        DialogService().ShowMessage(text);
    });
}

}  // namespace vx
