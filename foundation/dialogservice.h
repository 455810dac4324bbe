#pragma once
// Message dialogs of the core. The core never shows a window: it asks the dialog
// service, which the windowing layer installs (tests install doubles), and the
// service answers with the button pressed. Without a service every dialog is
// written to the log and answered with no result (0).
//
// The dialog procedures hand their step to the main thread and wait for it. In bulk
// quote-testing mode they show nothing: the text goes to the log, the close
// procedure gets 0 at once and an error dialog moves the bulk step to Error.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/messages.h"

namespace vx {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };

class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (TMsgDlgBtn b : buttons) bits_ |= Bit(b);
    }
    bool Contains(TMsgDlgBtn b) const { return (bits_ & Bit(b)) != 0; }
    bool Empty() const { return bits_ == 0; }
    friend bool operator==(const TMsgDlgButtons&, const TMsgDlgButtons&) = default;

private:
    static std::uint32_t Bit(TMsgDlgBtn b) { return 1u << static_cast<unsigned>(b); }
    std::uint32_t bits_ = 0;
};

// Modal results of the buttons.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
              mrNo = 7, mrClose = 8, mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12,
              mrNoToAll = 13, mrYesToAll = 14;

// Receives the modal result of the button pressed (0: no result).
using TInputCloseDialogProc = std::function<void(int ModalResult)>;

// A dialog with buttons of its own: an instruction above the content, custom buttons
// that answer their own modal results, common buttons (Close answers 8), and details
// that a toggle shows and hides.
struct TTaskDialogButton {
    std::string Caption;
    int ModalResult = mrNone;
};
struct TTaskDialogSpec {
    std::string Title;
    std::string Instruction;
    std::string Content;
    std::vector<TTaskDialogButton> CustomButtons;
    TMsgDlgButtons CommonButtons;
    std::string ExpandedText;  // empty: no toggle
    std::string ExpandButtonCaption, CollapseButtonCaption;
};

class IDialogService {
public:
    virtual ~IDialogService() = default;
    // Shows a modal message box and returns when it is closed, after calling
    // CloseDialogProc (when given) with the modal result.
    virtual void MessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                               TMsgDlgBtn DefaultButton, int HelpCtx, const TInputCloseDialogProc& CloseDialogProc) = 0;
    // The plain message box.
    virtual void ShowMessage(const std::string& Msg) = 0;
    // A task dialog; a service without one writes it to the log and answers no result.
    virtual void TaskDialog(const TTaskDialogSpec& Dialog, const TInputCloseDialogProc& CloseDialogProc);
};

// The service in use; never null.
IDialogService& DialogService();
// Installs a service (not owned; it must outlive its use); nullptr restores the default.
void SetDialogService(IDialogService* service);

std::string_view MsgDlgTypeName(TMsgDlgType type);

// The text: the code's product-model message, ": ", Params joined by ", " (the text
// is looked up on the main thread).
void DERoziMessageDlgFromCode(std::string_view PMTextCode, const TMsgArgs& Params, TMsgDlgType DlgType,
                              int HelpCtx = 0, TInputCloseDialogProc AnonProc = nullptr);
// The text: the code's product-model message with Args formatted into it.
void DERoziMessageDlgFormatFromCode(std::string_view PMTextCode, const TMsgArgs& Args, TMsgDlgType DlgType,
                                    int HelpCtx = 0, TInputCloseDialogProc AnonProc = nullptr);
// The text: the code's application message (looked up on the main thread).
void AppMessageDlgFromCode(std::string_view aAppTextCode, TMsgDlgType ADlgType, int HelpCtx = 0,
                           TInputCloseDialogProc AnonProc = nullptr);
// The text: the code's application message with Args formatted into it.
void AppMessageDlgFromCode(std::string_view aAppTextCode, const TMsgArgs& Args, TMsgDlgType ADlgType,
                           int HelpCtx = 0, TInputCloseDialogProc AnonProc = nullptr);
// The caller's text.
void AppMessageDlg(std::string_view AMessage, TMsgDlgType ADlgType, int HelpCtx = 0,
                   TInputCloseDialogProc AnonProc = nullptr);
// The caller's text, buttons, default button and help context; on the main thread
// only when ASynchronize, else in the calling thread.
void MessageDlg(std::string_view AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                TMsgDlgBtn ADefaultButton, int AHelpCtx, TInputCloseDialogProc ACloseDialogProc = nullptr,
                bool ASynchronize = true);
// The task dialog, on the main thread; in bulk mode it is logged and answered 0.
void TaskMessageDlg(const TTaskDialogSpec& Dialog, TInputCloseDialogProc CloseDialogProc = nullptr);
// The plain message box, shown in bulk mode too.
void ShowMessage(std::string_view Msg);

}  // namespace vx
