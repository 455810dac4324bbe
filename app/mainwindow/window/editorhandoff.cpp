// The main window's hand-off of a quote to the quote editor and the editor's return.
#include "app/mainwindow/window/mainwindowquoteeditor.h"

#include <QPointer>
#include <QStackedWidget>

#include <filesystem>
#include <system_error>

#include "app/mainwindow/window/vextamainform.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "foundation/configreader.h"
#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "services/clientstats.h"

namespace vx::mainwindow {

using controls::TDelayedExecution;

// Binds to the window: the quote name and the editor live in the window's own fields, and the
// delayed calls go through the window object.
TMainWindowQuoteEditor::TMainWindowQuoteEditor(TfrmVextaMainForm& window) : e_(window) {}

// Only stores the name and raises the overlay. TimerInitializeQuoteBuilderTimer takes no argument
// and reads the name back from FQuoteFileName, so the name has to be set before that step is
// scheduled.
void TMainWindowQuoteEditor::OpenQuoteInEditor(const std::string& fileName) {
    e_.FQuoteFileName = fileName;
    e_.ShowLoading(kLoadingPleaseWait, true, false, true);
    // Waits for a paint, so the overlay is on screen before creating the editor takes up the main
    // thread.
    TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::TimerInitializeQuoteBuilderTimer,
                               TDelayedExecution::AfterPaint);
}

void TMainWindowQuoteEditor::TimerInitializeQuoteBuilderTimer() {
    e_.RectangleMaster_->setEnabled(false);
    // An existing editor is reused only when forms are not created dynamically; otherwise a new
    // one comes from the factory.
    if (TConfigReader::GetCreateFormsDynamically() || !e_.frmQuoteBuilderMainForm_) {
        const TQuoteEditorFactory& factory = QuoteEditorFactory();
        // One editor at a time: one left from an earlier quote goes first.
        e_.frmQuoteBuilderMainForm_.reset();
        // An empty factory and one that returns null both leave the pointer null and end in
        // QuoteEditorNotAvailable.
        if (factory) e_.frmQuoteBuilderMainForm_ = factory();
        if (!e_.frmQuoteBuilderMainForm_) {
            QuoteEditorNotAvailable();
            return;
        }
    }
    e_.frmQuoteBuilderMainForm_->SetQuoteFileName(e_.FQuoteFileName);
    // The guarded pointer makes a hide that arrives after the window is gone do nothing. The
    // handler is set before Show, so the way back exists once the editor is visible.
    e_.frmQuoteBuilderMainForm_->SetOnHide([self = QPointer<TfrmVextaMainForm>(&e_)] {
        if (self) self->OnQuoteBuilderMainFormHide();
    });
    e_.frmQuoteBuilderMainForm_->Show();
}

void TMainWindowQuoteEditor::QuoteEditorNotAvailable() {
    LogMessage(std::string(kQuoteEditorNotAvailable) + " (" + e_.FQuoteFileName + ")");
    e_.HideLoading();
    if (e_.FBulkTesting.FBulkRunning) {
        // The batch cannot go on without the editor: it ends here, and says why.
        const std::string file = e_.FQuoteFileName;
        // The error step and the inactive flag are stored before EndBulkTesting. The return then
        // skips the dialog, which would hold the batch until someone answered it.
        TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::Error);
        TConfigReader::SetBulkQuoteActive(false, e_.FBulkTesting.FBulkRun.Opened());
        e_.FBulkTesting.EndBulkTesting(Format(kBulkEditorNotAvailable, {file}));
        return;
    }
    MessageDlg(kQuoteEditorNotAvailable, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

void TMainWindowQuoteEditor::OnQuoteBuilderMainFormHide() {
    // The name is taken from the editor now and kept, because the refresh of the saved quotes runs
    // two delayed steps later.
    if (e_.frmQuoteBuilderMainForm_)
        frmQuoteBuilderMainFormQuoteFileName = e_.frmQuoteBuilderMainForm_->QuoteFileName();
    // The keyboard comes back with the window, to where it was before the editor opened;
    // without a window manager to hand it over nothing had it.
    e_.activateWindow();
    e_.ShowLoading(kClosingQuote, true, false, true);
    TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::OnCloseQuoteBuilderMainForm, TDelayedExecution::AfterPaint);
}

// Puts the closing work off by one more paint; the overlay raised on hide comes down in
// TimerAndroidGarbageCollectionTimer, the last step.
void TMainWindowQuoteEditor::OnCloseQuoteBuilderMainForm() {
    TClientStats::Stats(TKActionType::mtCloseQuote, 0, 0);
    TDelayedExecution::Execute(&e_, std::function<void()>([this] {
                                   TDBCache::SaveDBCache();
                                   if (e_.FSavedQuotes && e_.TabControl2_->currentWidget() == e_.TabLibrary_)
                                       RefreshSavedQuotesAfterEditor(
                                           *e_.FSavedQuotes, frmQuoteBuilderMainFormQuoteFileName,
                                           [](const std::string& f) {
                                               // With the error code argument a failed lookup
                                               // counts as "no such file" instead of throwing out
                                               // of the delayed call.
                                               std::error_code ec;
                                               return std::filesystem::is_regular_file(f, ec);
                                           });
                                   // An editor kept for the next quote is emptied here; one
                                   // created per quote is destroyed in the timer below instead.
                                   if (!TConfigReader::GetCreateFormsDynamically() && e_.frmQuoteBuilderMainForm_)
                                       e_.frmQuoteBuilderMainForm_->ClearComponents();
                                   TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::TimerVerifyRegistrationTimer,
                                                              5);
                                   // The closed editor's own events end first; a busy one is asked again later.
                                   TDelayedExecution::Execute(
                                       &e_, &TfrmVextaMainForm::TimerAndroidGarbageCollectionTimer, 0);
                               }),
                               TDelayedExecution::AfterPaint);
}

void TMainWindowQuoteEditor::TimerAndroidGarbageCollectionTimer() {
    if (TConfigReader::GetCreateFormsDynamically() && e_.frmQuoteBuilderMainForm_) {
        // A busy editor is not destroyed yet: the check is scheduled again, and HideLoading is
        // reached only on the pass that finds it idle or has nothing to destroy.
        if (e_.frmQuoteBuilderMainForm_->WindowStateBusy()) {
            TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::TimerAndroidGarbageCollectionTimer, 350);
            return;
        }
        e_.frmQuoteBuilderMainForm_.reset();
    }
    e_.HideLoading();
}

}  // namespace vx::mainwindow
