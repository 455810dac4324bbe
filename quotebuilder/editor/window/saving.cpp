// The editor's saving and its options menu: the name callout, the save in its steps with
// Save as and the clean-up of the copy's report registrations, and the menu's mails.
#include "quotebuilder/editor/window/editorsaving.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/accessibility.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "proposal/window/framereportrequest.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/core/quotemenu.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/pdfregistry.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"
#include "services/clientstats.h"
#include "services/feedbackmail.h"
#include "services/mailhandoff.h"

namespace vx::quoteeditor {

using controls::SetOpacity;
using controls::TDelayedExecution;

// The parts of a save talk through members: FSaveType is set by the click that starts it and put
// back to stSave by SaveQuote, while bLastSaveSucceeded and bLastSaveFailureTold carry the outcome
// to SendMenuMail.
TEditorSaving::TEditorSaving(TfrmQuoteBuilderMainForm& editor) : e_(editor) {}

// Prepares the name and then either opens the callout and waits for its buttons, or saves at once.
// The quote is dereferenced without a test, so callers make sure there is one; the delayed calls
// do it again just before they get here.
void TEditorSaving::ShowSaveQuoteCallout(bool ShowCallout, bool ShowSaving) {
    TKDesignerQuoteDataEntity& q = *e_.QuoteDataEntity();
    if (!QuoteHasLives(q)) {
        bLastSaveSucceeded = false;
        bLastSaveFailureTold = false;
        e_.HideLoading();
        MessageDlg(kNotEnoughToSave, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    TFQuoteHelper::InitializeBenefitAndRiderDescriptions(&q);
    // The hub's open section is written into the quote once, as the quote is written.
    const TProposedQuoteName proposed = ProposeQuoteName(q);
    // A file name the quote already has is kept. SaveQuote later derives the name anew from the
    // text field.
    if (e_.FQuoteFilename.empty()) e_.FQuoteFilename = proposed.FileName;
    e_.lblSaveStatus_->hide();
    e_.txtVextaName_->setText(QString::fromStdString(proposed.EditText));
    // Without a selection and with the cursor at the end, typing adds to the proposed name instead
    // of replacing it.
    e_.txtVextaName_->deselect();
    e_.txtVextaName_->setCursorPosition(e_.txtVextaName_->text().size());
    // The editor is held from here on. The callout's Close releases it, or SaveQuote does when no
    // callout is open.
    e_.TabControlMain_->setEnabled(false);
    if (ShowCallout) {
        // SaveQuote disables these three while it writes and leaves the name and Save disabled
        // after a success, so each opening has to enable them again.
        for (QWidget* w : std::initializer_list<QWidget*>{e_.txtVextaName_, e_.btnSaveQuote_, e_.btnCloseSaveWindow_})
            w->setEnabled(true);
        // Must follow the enabling above, since it disables Save again when the proposed name is
        // too long.
        CheckQuoteNameLength();
        e_.PlaceOverlays();
        e_.CalloutPanelSaveReport_->show();
        e_.CalloutPanelSaveReport_->raise();
        e_.txtVextaName_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ShowSaving) e_.ShowLoading(kSavingPleaseWait, true, true, true);
    // SaveQuote looks at whether the callout is visible to decide how it reports its result, so it
    // has to be hidden first.
    e_.CalloutPanelSaveReport_->hide();
    SaveQuote(ShowSaving, true);
}

void TEditorSaving::LayoutSaveClick() {
    // Sets the type explicitly because a Save as callout that was closed without saving leaves
    // stSaveAs behind.
    FSaveType = TSaveType::stSave;
    ImageSaveFQuoteClick();
}

void TEditorSaving::ImageSaveFQuoteClick() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    // The tab control is disabled while the callout, the options menu or a save holds the editor,
    // so a further click on Save does nothing then.
    if (!q || !e_.TabControlMain_->isEnabled()) return;
    try {
        // A quote with an alias has a name already and is saved without asking; otherwise the
        // callout asks for one.
        if (!Trim(q->Alias()).empty()) {
            e_.ShowLoading(kSavingQuote, true, true, true);
            // Waiting until after the paint lets the loading text appear before the save blocks
            // the thread. The quote may have been closed by then, hence the second test.
            TDelayedExecution::Execute(&e_, std::function<void()>([this] {
                                           if (e_.QuoteDataEntity()) ShowSaveQuoteCallout(false, true);
                                       }),
                                       TDelayedExecution::AfterPaint);
        } else {
            ShowSaveQuoteCallout(true, true);
        }
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(SaveFQuoteToFile) ") + e.what());
        e_.HideLoading();
        MessageDlg(kQuoteSaveException + std::string(e.what()), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
    }
}

bool TEditorSaving::SaveQuoteInPlace() {
    // Writes to the file name the editor already holds, with no name check, no new reference
    // number and no messages of its own. Needs a quote and a file name that is set; the changed
    // mark and the outcome flags are left alone.
    TKDesignerQuoteDataEntity& q = *e_.QuoteDataEntity();
    // Only the last extension is replaced: \"Plan 2.5.abc\" gives \"Plan 2.5.VXP\".
    const std::string vxp = std::filesystem::path(e_.FQuoteFilename).replace_extension(".VXP").string();
    q.SetFileName(e_.FQuoteFilename);
    q.SetVXPFilename(vxp);
    return TLoadSaveQuote::SaveQuote(q, *e_.QuoteService(), e_.FQuoteFilename, vxp, false);
}

void TEditorSaving::CheckQuoteNameLength() {
    const bool fits = QuoteNameFits(e_.txtVextaName_->text().toStdString());
    e_.lblQuoteNameTooLong_->setVisible(!fits);
    // The warning line changes the height the panel needs. A hidden panel is skipped, as it is
    // measured when it is shown.
    if (!e_.CalloutPanelSaveReport_->isHidden()) e_.CalloutPanelSaveReport_->adjustSize();
    // Save waits for a name that fits; the field stays open for the shortening.
    if (e_.txtVextaName_->isEnabled()) e_.btnSaveQuote_->setEnabled(fits);
}

void TEditorSaving::btnSaveQuoteClick() {
    // The checks run in order: a blank name, a name that is too long, then a file that exists.
    // Each of the first two returns with the callout still open, so the adviser can correct the
    // name.
    const std::string name = Trim(e_.txtVextaName_->text().toStdString());
    if (name.empty()) {
        MessageDlg(kBlankQuoteName, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    if (!QuoteNameFits(name)) {
        CheckQuoteNameLength();
        e_.txtVextaName_->setFocus(Qt::OtherFocusReason);
        return;
    }
    std::error_code ec;
    // This overload reports trouble through ec and does not throw, which matters because no try
    // block surrounds the handler.
    if (!std::filesystem::exists(SavedQuoteFile(name), ec)) {
        SaveQuote(true, true);
        return;
    }
    // No is the default, so pressing Enter without reading does not overwrite a file. The answer
    // comes through a callback, so the quote is tested again there.
    MessageDlg(kOverwriteQuote, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo,
               0, [this](int answer) {
                   if (!e_.QuoteDataEntity()) return;
                   if (answer == mrYes) {
                       SaveQuote(true, true);
                       return;
                   }
                   e_.txtVextaName_->setFocus(Qt::OtherFocusReason);
                   e_.txtVextaName_->deselect();
                   e_.txtVextaName_->setCursorPosition(e_.txtVextaName_->text().size());
               });
}

// Does the actual save for the callout, the direct save and the mails. ShowResult controls the
// messages and HideBusy the loading notice, but both are used just when no callout is open; an
// open callout shows the outcome itself.
bool TEditorSaving::SaveQuote(bool ShowResult, bool HideBusy) {
    TKDesignerQuoteDataEntity& q = *e_.QuoteDataEntity();
    // Remembered once at the start, so that the reporting below matches the way the save was begun
    // even if the panel's visibility changes meanwhile.
    const bool callout = !e_.CalloutPanelSaveReport_->isHidden();
    if (callout)
        for (QWidget* w : std::initializer_list<QWidget*>{e_.txtVextaName_, e_.btnSaveQuote_, e_.btnCloseSaveWindow_})
            w->setEnabled(false);
    const TSaveType saveType = FSaveType;
    // Entries in the open application section are not in the quote yet. They have to be written
    // into it before the file is.
    if (e_.TabControlMain_->currentIndex() == miApplication) e_.SaveApplicationSection(true);
    // The text field is the source of the name even without a callout, because
    // ShowSaveQuoteCallout has filled it beforehand. A blank name skips the writing and is
    // reported below as a failed save.
    const std::string name = Trim(e_.txtVextaName_->text().toStdString());
    bool saved = false, told = false;
    if (!name.empty()) {
        e_.FQuoteFilename = SavedQuoteFile(name);
        q.SetAlias(name);
        try {
            // A copy is unlocked and reset and asks for its reference number with true, a plain
            // save with false. Both happen before the write, so the file contains the result.
            if (saveType == TSaveType::stSaveAs) {
                q.UnlockAndReset();
                q.GenerateReferenceNo(true);
            } else {
                q.GenerateReferenceNo(false);
            }
            const std::string vxp = SavedVXPFile(name);
            q.SetFileName(e_.FQuoteFilename);
            q.SetVXPFilename(vxp);
            // When SaveQuoteStep is set it takes the place of the file writer. If it answers
            // false, told stays false, and the general failure message is shown.
            if (e_.SaveQuoteStep) {
                saved = e_.SaveQuoteStep();
            } else {
                saved = TLoadSaveQuote::SaveQuote(q, *e_.QuoteService(), e_.FQuoteFilename, vxp, false);
                // A writer that answers false has shown its own message with the reason.
                told = !saved;
            }
        } catch (const std::exception& e) {
            LogMessage(std::string("Exception(TLoadSaveQuote.SaveQuote) ") + e.what());
            // As told is still false after an exception, the adviser gets the general message
            // while the cause goes to the log.
            saved = false;
        }
    }
    bLastSaveSucceeded = saved;
    bLastSaveFailureTold = told;
    // Done after a success alone, so a failed save leaves the answers of the last good one as the
    // reference.
    if (saved) KeepAnswersAsSaved();
    // The reports page is set up again after the save, unless a PDF is being viewed there, which
    // this would disturb, or the save is a Save as, whose clean-up leads to another page.
    if (saveType != TSaveType::stSaveAs && e_.TabControlMain_->currentIndex() == miReports &&
        !e_.frameReportRequestFrame1_->ShowsPdfViewer())
        e_.frameReportRequestFrame1_->FrameInitializeAfterShowAndValidated();
    if (callout) {
        // Close is enabled whatever the outcome; it is the way out of the callout and releases the
        // editor.
        e_.btnCloseSaveWindow_->setEnabled(true);
        if (saved) {
            e_.lblSaveStatus_->setText(kQuoteSavedInCallout);
            e_.lblSaveStatus_->show();
            // Said by a screen reader, which the focus on the callout would not reach.
            controls::Announce(e_.lblSaveStatus_, e_.lblSaveStatus_->text());
            // The name and Save go dim: the keyboard stays in the callout, on its Close.
            e_.btnCloseSaveWindow_->setFocus(Qt::OtherFocusReason);
            // The line takes a row of its own; its width is fixed, so the right edge stays
            // under the save icon.
            e_.CalloutPanelSaveReport_->adjustSize();
            q.SetChanged(false);
        } else {
            // The name can be changed and saved again.
            e_.txtVextaName_->setEnabled(true);
            e_.btnSaveQuote_->setEnabled(true);
            CheckQuoteNameLength();
            if (!told) MessageDlg(kQuoteSaveFailed, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        }
    } else {
        if (HideBusy) e_.HideLoading();
        e_.TabControlMain_->setEnabled(true);
        SetOpacity(e_.TabControlMain_, 1);
        if (saved) {
            q.SetChanged(false);
            // When the save was part of closing the form, closing goes on from here. With a
            // message it waits for the adviser's OK, without one it follows at once. The quote is
            // tested because the message leaves time for it to go.
            const auto closeAfter = [this](int) {
                if (e_.bFormClosing && e_.QuoteDataEntity()) e_.CloseEditor(mrNo);
            };
            if (ShowResult)
                MessageDlg(kQuoteSavedSuccessfully, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0,
                           closeAfter);
            else
                closeAfter(mrOk);
        } else if (ShowResult && !told) {
            MessageDlg(kQuoteSaveFailed, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        }
    }
    e_.UpdateHeader(q.Alias());
    e_.UpdateQuoteHeader();
    // The editor stays held behind the callout until its Close, whatever the save touched.
    if (callout) e_.TabControlMain_->setEnabled(false);
    // The clean-up works on the new file, so it may start just after that file has been written.
    if (saved && saveType == TSaveType::stSaveAs) CleanupAfterSaveAs(e_.FQuoteFilename);
    // Save as holds for one save; without this reset the next one would create another copy.
    FSaveType = TSaveType::stSave;
    return saved;
}

// The copy keeps the original's report registrations in its file; they name reports of
// another reference and go, on a worker that touches only the new file.
void TEditorSaving::CleanupAfterSaveAs(const std::string& iniFile) {
    e_.ShowLoading(kCleaningReport, true, true, true);
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // waited for first.
    JoinCleanup();
    bCleaningUp = true;
    // A QPointer becomes null when the editor is destroyed. The worker captures it and the file
    // name by value and so does not depend on this object while it runs.
    QPointer<TfrmQuoteBuilderMainForm> self(&e_);
    FCleanupThread = std::thread([self, iniFile] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSaveAsCleanupDelayMs));
        try {
            // The catch around this call is needed because an exception leaving a thread's
            // function would end the program.
            TLoadSavePDFReport::CleanupAllPDFFiles(iniFile);
        } catch (const std::exception& e) {
            LogMessage(std::string("Exception(CleanupAllPDFFiles) ") + e.what());
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        // Widgets may be touched on the application's thread alone, so the rest is queued there.
        // The editor is tested inside the queued call, on the thread that also destroys it.
        QMetaObject::invokeMethod(
            app, [self] {
                if (self) self->FSaving.CleanupDone();
            },
            Qt::QueuedConnection);
    });
}

void TEditorSaving::CleanupDone() {
    // The worker has nothing left to do after posting this call, so the wait is short, and the
    // thread object is free for the next Save as.
    JoinCleanup();
    bCleaningUp = false;
    e_.UnlockQuoteEditing();
    // The menu's change callback is silenced while its index is set, as the page is turned
    // directly below; otherwise the change would be handled as a choice by the adviser.
    e_.CorvaneTopMenu1_->SetIgnoreChangeCallBack(true);
    e_.CorvaneTopMenu1_->SetActiveIndex(miPreparedFor);
    e_.CorvaneTopMenu1_->SetIgnoreChangeCallBack(false);
    e_.TabControlMain_->setCurrentIndex(miPreparedFor);
    e_.HideLoading();
    // The editor stays held behind an open callout until its Close.
    if (!e_.CalloutPanelSaveReport_->isHidden()) e_.TabControlMain_->setEnabled(false);
}

void TEditorSaving::JoinCleanup() {
    // joinable is false for a thread that was never started or is already joined, so repeated
    // calls do nothing. With a running worker the caller blocks until it ends, including its
    // initial delay.
    if (FCleanupThread.joinable()) FCleanupThread.join();
}

void TEditorSaving::btnCloseSaveWindowClick() {
    e_.TabControlMain_->setEnabled(true);
    SetOpacity(e_.TabControlMain_, 1);
    e_.CalloutPanelSaveReport_->hide();
    // The form was waiting for this save question, so closing continues and the focus is not moved
    // back to the save button.
    if (e_.bFormClosing) {
        e_.CloseEditor(mrNo);
        return;
    }
    // Back to the button that opened the callout.
    controls::FocusAfterAction(e_.ImageSaveFQuote_, e_.TabControlMain_);
}

void TEditorSaving::KeepAnswersAsSaved() {
    // Keeps the answers as one text, a snapshot that does not follow later changes to the quote.
    if (TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity()) FAnswersAsSaved = QuoteAnswersText(*q);
}

// ---- The options menu ----

void TEditorSaving::ImageOptionsMenuClick() {
    // Does not open over a callout or a running save, both of which hold the tab control disabled.
    if (!e_.TabControlMain_->isEnabled() || !e_.QuoteDataEntity()) return;
    e_.PlaceOverlays();
    e_.ListBoxBenefitOptionMenu_->setCurrentRow(0);
    e_.PopupBenefitOptionMenu_->show();
    e_.PopupBenefitOptionMenu_->raise();
    e_.ListBoxBenefitOptionMenu_->setFocus(Qt::PopupFocusReason);
    e_.TabControlMain_->setEnabled(false);
    // Dimmed to 0.7 as a sign that the page is held; PopupBenefitOptionMenuClosePopup brings it
    // back to 1.
    SetOpacity(e_.TabControlMain_, 0.7);
}

void TEditorSaving::PopupBenefitOptionMenuClosePopup() {
    // A close without an open menu must do nothing: enabling the tab control here could release an
    // editor that something else, such as the save callout, is holding.
    if (e_.PopupBenefitOptionMenu_->isHidden()) return;
    e_.PopupBenefitOptionMenu_->hide();
    e_.TabControlMain_->setEnabled(true);
    SetOpacity(e_.TabControlMain_, 1);
}

void TEditorSaving::RecordMenuUsage(TKActionType action) {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    // A handler set on the editor takes the place of the statistics, and the adviser's
    // registration is then not looked up.
    if (e_.OnMenuUsage) {
        e_.OnMenuUsage(action);
        return;
    }
    const advisers::TUserRegInfo adviser = advisers::TRegistrationHelper::GetDefaultRegisteredUser();
    TClientStats::Stats(action, q->PackageCode(), -1, Trim(adviser.Usercode),
                        advisers::TRegistrationHelper::GetDefaultRegisteredHouseCode(), q->IntermediaryCode(),
                        q->BrokerageCode(), advisers::TRegistrationHelper::UserTypeToString(q->IntermediaryType()));
}

void TEditorSaving::ListBoxBenefitOptionMenuItemClick(int Index) {
    QListWidgetItem* item = e_.ListBoxBenefitOptionMenu_->item(Index);
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    // Disabled entries, an index without an item and a missing quote are all ignored, and the menu
    // stays open.
    if (!item || !(item->flags() & Qt::ItemIsEnabled) || !q) return;
    switch (Index) {
        case omSave:
            FSaveType = TSaveType::stSave;
            // The menu has to be closed first. While it is open the tab control is disabled, and
            // ImageSaveFQuoteClick would return without saving.
            PopupBenefitOptionMenuClosePopup();
            LayoutSaveClick();
            break;
        case omSaveAs:
            FSaveType = TSaveType::stSaveAs;
            RecordMenuUsage(TKActionType::mtMenuSaveAs);
            PopupBenefitOptionMenuClosePopup();
            // The callout opens from a delayed call, after the menu has closed, and the quote is
            // tested again because it can be gone by then.
            TDelayedExecution::Execute(&e_, std::function<void()>([this] {
                                           if (e_.QuoteDataEntity()) ShowSaveQuoteCallout(true, true);
                                       }),
                                       kMenuSaveDelayMs);
            break;
        case omReportAnError:
        case omExportForVexta:
            // These two need a quote that already has a name. The usage is recorded after this
            // test, so a refused export is not counted; the plain export below has no such
            // condition.
            if (Trim(q->Alias()).empty()) {
                MessageDlg(Index == omReportAnError ? kSaveBeforeReporting : kSaveBeforeExporting,
                           TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
                return;
            }
            if (Index == omExportForVexta) RecordMenuUsage(TKActionType::mtExportForVexta);
            MailQuoteFiles(Index);
            break;
        case omExportQuote:
            RecordMenuUsage(TKActionType::mtExportQuote);
            MailQuoteFiles(Index);
            break;
        case omCancel: PopupBenefitOptionMenuClosePopup(); break;
        default: break;
    }
}

TQuoteMailFacts TEditorSaving::MailFacts() const {
    // Needs a quote. The facts are read at the moment of the call, so SendMenuMail collects them
    // after its save, when alias and reference number are those in the file.
    const TKDesignerQuoteDataEntity& q = *e_.QuoteDataEntity();
    TQuoteMailFacts f;
    f.Alias = q.Alias();
    f.ReferenceNo = q.ReferenceNo();
    f.ApplicantSurname = q.ApplicantClientSurname();
    f.IntermediaryName = q.IntermediaryName();
    f.SupportMailbox = ReadFeedbackMailboxes().Support;
    f.SourcePath = Folders().sSourcePath;
    f.DBPath = Folders().sDBPath;
    return f;
}

void TEditorSaving::MailQuoteFiles(int Index) {
    if (Index != omReportAnError) {
        SendMenuMail(Index);
        return;
    }
    // The adviser sees what leaves with the report before anything is written.
    TQuoteMailFacts preview = MailFacts();
    // A file name is enough for the question. The device file itself is built in SendMenuMail,
    // after the adviser has agreed.
    preview.DeviceInfoFile = "device_info.txt";
    MessageDlg(ReportAnErrorQuestion(ReportAnErrorMail(preview)), TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0, [this, Index](int answer) {
                   if (!e_.QuoteDataEntity()) return;
                   if (answer == mrYes) SendMenuMail(Index);
                   else PopupBenefitOptionMenuClosePopup();
               });
}

void TEditorSaving::SendMenuMail(int Index) {
    e_.ShowLoading(kOpeningMailClientMenu, true, false, true);
    // Paints the notice immediately, because the save and the hand-over to the mail program run in
    // this same call without returning to the event loop.
    e_.repaint();
    // The mail takes the quote's current file, so a Save as left over from a closed callout must
    // not turn this into a copy.
    FSaveType = TSaveType::stSave;
    bLastSaveSucceeded = false;
    bLastSaveFailureTold = false;
    // Both arguments are false: no callout and no message of success. The save is finished when
    // the call returns, and its result is read from the two flags.
    ShowSaveQuoteCallout(false, false);
    std::string failure;
    if (!bLastSaveSucceeded) {
        // If the writer has already told the adviser the reason, failure stays empty and no second
        // message appears.
        if (!bLastSaveFailureTold) failure = kQuoteSaveFailed;
    } else {
        TQuoteMailFacts f = MailFacts();
        TQuoteMail mail;
        if (Index == omReportAnError) {
            f.DeviceInfoFile = TEmailDeviceInfoMessage::BuildEMailBodyFile();
            mail = ReportAnErrorMail(f);
        } else if (Index == omExportForVexta) {
            mail = ExportForVextaMail(f);
        } else {
            mail = ExportQuoteMail(f);
        }
        // The mail program is looked for first, so that its absence gets a text of its own. An
        // empty answer from SendNativeEmail counts as a mail that was not handed off.
        if (TSendNativeEmail::DefaultMailClient().empty())
            failure = NoMailProgramText(mail.Recipient);
        else if (TSendNativeEmail::SendNativeEmail(mail.Recipient, mail.Subject, mail.Body, mail.Attachments).empty())
            failure = MailNotHandedOffText(mail.Recipient);
    }
    // Notice and menu are cleared on success and failure alike, and before the message, so that
    // the warning does not appear behind them.
    e_.HideLoading();
    PopupBenefitOptionMenuClosePopup();
    if (!failure.empty()) MessageDlg(failure, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

}  // namespace vx::quoteeditor
