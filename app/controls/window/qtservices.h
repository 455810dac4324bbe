#pragma once
// The Qt forms of the core's services: message boxes, the hand-over to the main thread
// and the file pickers. The program installs them at start; tests install the screen
// kit's scripted ones instead.
#include <QDialog>
#include <QMessageBox>

#include <optional>
#include <string>

#include "app/controls/core/filepicker.h"
#include "foundation/dialogservice.h"
#include "foundation/mainthread.h"

namespace vx::controls {

// A modal QMessageBox with the caller's buttons and default button, always on the main
// thread (a worker waits for it); the button pressed reaches the close procedure as its
// modal result.
class TQtDialogService : public IDialogService {
public:
    void MessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton,
                       int HelpCtx, const TInputCloseDialogProc& CloseDialogProc) override;
    void ShowMessage(const std::string& Msg) override;
    // A modal TQtTaskDialog.
    void TaskDialog(const TTaskDialogSpec& Dialog, const TInputCloseDialogProc& CloseDialogProc) override;

    // The box as it is shown (for the kit and for tests): icon, title, text, buttons.
    static void Prepare(QMessageBox& box, const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        TMsgDlgBtn DefaultButton);
    // The modal result of the button pressed in a prepared box; mrNone when none was.
    static int ModalResultOf(const QMessageBox& box);
};

// The task dialog's form: the instruction in bold above the content, the details below
// behind their toggle, the custom buttons and then the common ones; a button's press
// closes it with that button's modal result (Escape: Close when offered, else none).
class TQtTaskDialog : public QDialog {
public:
    TQtTaskDialog(const TTaskDialogSpec& spec, QWidget* parent = nullptr);
    int ModalResult() const { return modalResult_; }
    // Presses the button with that modal result (tests and the keyboard).
    bool Press(int modalResult);

private:
    int modalResult_ = mrNone;
};

// Steps handed to the main thread through the application's event loop: RunAndWait
// blocks the calling worker until the step has run (on the main thread it runs at
// once), Queue returns at once. What a queued step raises is logged and goes no further.
class TQtMainThreadDispatcher : public IMainThreadDispatcher {
public:
    bool IsMainThread() const override;
    void RunAndWait(const std::function<void()>& step) override;
    void Queue(std::function<void()> step) override;
};

// The file and folder dialogs of Qt, over the active window.
class TQtFilePicker : public IFilePicker {
public:
    std::optional<std::string> OpenFile(const std::string& title, const std::string& folder,
                                        const std::string& filter) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::string& folder,
                                        const std::string& proposedName, const std::string& filter) override;
    std::optional<std::string> PickFolder(const std::string& title, const std::string& folder) override;
};

// Installs the three for its lifetime (the application object must outlive it) and puts
// back the defaults afterwards.
class TQtServices {
public:
    TQtServices();
    ~TQtServices();
    TQtServices(const TQtServices&) = delete;
    TQtServices& operator=(const TQtServices&) = delete;

private:
    TQtDialogService dialogs_;
    TQtMainThreadDispatcher dispatcher_;
    TQtFilePicker picker_;
};

}  // namespace vx::controls
