/*
 * Brings a quote file picked by the user into the quote library, and offers to bring over an older
 * product's clients. Run stays on the main thread up to the picker's answer, leaves the file work
 * to a detached thread and gets the result back as a queued call to ImportDone, which reports it
 * and has the quote opened. running_ changes on the main thread alone and turns away a second
 * import meanwhile. The client offer is a separate path from CheckForVextaImportOption to
 * ImportVextaClientsAnswer. The host's callbacks are optional and tested before use.
 */
#include "app/mainwindow/window/quoteimportflow.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <thread>

#include "app/controls/core/filepicker.h"
#include "app/controls/window/delayedexecution.h"
#include "app/mainwindow/core/quoteimport.h"
#include "foundation/clock.h"
#include "foundation/crmuser.h"
#include "foundation/dialogservice.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/vextahelper.h"
#include "platform/textfmt.h"

namespace vx::mainwindow {

using controls::TDelayedExecution;

TQuoteImportFlow::TQuoteImportFlow(TQuoteImportHost host, QObject* parent)
    : QObject(parent), host_(std::move(host)), initialFolder_(DocumentsFolder()) {}

void TQuoteImportFlow::Run() {
    if (running_) return;
    const std::string remembered = ReadImportDir(Folders().sLogPath);
    // An empty answer leaves the folder as it was, at first the documents folder set by the
    // constructor.
    if (!remembered.empty()) initialFolder_ = remembered;
    const std::optional<std::string> chosen =
        controls::FilePicker().OpenFile("Import quote", initialFolder_, ImportPickerFilter());
    if (!chosen || chosen->empty()) {
        if (host_.HideLoading) host_.HideLoading();
        return;
    }
    if (host_.ShowLoading) host_.ShowLoading(kImportingFile, true, true, true);
    running_ = true;
    // The paths are copied on the main thread, so the worker reads neither Folders() nor this
    // object.
    const std::string file = *chosen, library = Folders().sQuoteLibPath, log = Folders().sLogPath;
    QPointer<TQuoteImportFlow> self(this);
    std::thread([self, file, library, log] {
        const TQuoteImportResult r = ImportQuoteFile(file, library, log);  // never raises
        // Posted to the application object, which does not depend on this flow still being there.
        // The guarded pointer is tested on the main thread, and the result is dropped if the flow
        // has gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, r] {
                if (self) self->ImportDone(r.Ok, r.Target, r.Message);
            },
            Qt::QueuedConnection);
    }).detach();
}

void TQuoteImportFlow::ImportDone(bool ok, const std::string& target, const std::string& message) {
    // Cleared before the outcome is looked at, so a failed import can be followed by another.
    running_ = false;
    if (host_.HideLoading) host_.HideLoading();
    if (!ok) {
        MessageDlg(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    MessageDlg(Format(kQuoteImported, {target}), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    if (host_.ReloadSavedQuotes) host_.ReloadSavedQuotes();
    if (host_.HideProgressBar) host_.HideProgressBar();
    if (host_.ShowLoading) host_.ShowLoading("", true, false, true);
    // Delayed so that this method returns and the overlay just asked for can appear before the
    // editor is opened.
    TDelayedExecution::Execute(this, std::function<void()>([this, target] {
        if (host_.OpenQuote) host_.OpenQuote(target);
    }), 5);
}

void TQuoteImportFlow::CheckForVextaImportOption() {
    std::string vextaPath;
    if (!TVextaHelper::IsVextaInstalled(vextaPath)) return;
    if (host_.ShowOlderProductLabels) host_.ShowOlderProductLabels();
    // The labels above appear whenever the older product is installed. The question is held back
    // while that product runs or once the marker has been written.
    if (TVextaHelper::IsVextaRunning() || ClientImportOffered(Folders().sLogPath)) return;
    QPointer<TQuoteImportFlow> self(this);
    MessageDlg(kImportVextaQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo, 0, [self](int result) {
                   if (self) self->ImportVextaClientsAnswer(result);
               });
}

bool ImportVextaClients(const std::string& folder) {
    // The import writes the client store itself.
    TCRMUser::FinalizeCRMDBStore();
    std::string error;
    const bool ok = folder.empty() ? TVextaHelper::RunImportCRM(error) : TVextaHelper::RunImportCRMFrom(folder, error);
    if (!ok)
        MessageDlg(std::string(kImportVextaFailed) + error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK,
                   0);
    // Reached after a failed import as well, so the result tells whether the store is open again
    // and not whether the clients came over.
    return TCRMUser::InitilizeCRMDBStore();
}

void TQuoteImportFlow::ImportVextaClientsAnswer(int modalResult) {
    if (modalResult == mrYes || modalResult == mrOk) {
        if (!ImportVextaClients({})) LogMessage("The client store could not be opened again after the import.");
        if (host_.ReloadClientList) host_.ReloadClientList();
    }
    try {
        // Written after a No too. A failed write is only logged, and the question can then come up
        // again.
        WriteClientImportMarker(Folders().sLogPath, ClockNow());
    } catch (const std::exception& e) {
        LogMessage(std::string("The client-import marker could not be written: ") + e.what());
    }
}

}  // namespace vx::mainwindow
