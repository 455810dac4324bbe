// The quote editor's reports page.
#include "proposal/window/framereportrequest.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/advisers/core/quoteusage.h"
#include "app/advisers/core/registrationhelper.h"
#include "app/controls/core/externalviewer.h"
#include "app/controls/core/filepicker.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"
#include "platform/wholefile.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/pdfregistry.h"
#include "quoteservice/quoteservice.h"
#include "services/clientstats.h"
#include "services/feedbackmail.h"
#include "services/mailhandoff.h"
#include "services/pdfdownload.h"
#include "services/reachability.h"
#include "services/sessioncredentials.h"
#include "services/vxpupload.h"
#include <ui_framereportrequest.h>

namespace vx::proposal {

namespace fs = std::filesystem;
using controls::TDelayedExecution;

namespace {

// Key of the dynamic property that holds a row button's action word. ButtonDownloadPDF reads it
// back from the pressed button to decide what follows the download.
constexpr const char* kRowTag = "TagString";

// Runs pending paint events so the overlay appears before the main thread goes on with slow work.
// User input is left out, so a click cannot start a second handler inside the running one; it
// waits in the queue instead.
void LetOverlayPaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Runs step on the main thread later, unless the frame has gone by then.
void QueueToFrame(QPointer<TframeReportRequestFrame> frame, std::function<void(TframeReportRequestFrame&)> step) {
    // The call is posted to the application object, not to the frame, because a worker must not
    // touch a frame that the main thread may be destroying.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app, [frame, step = std::move(step)] {
            // The pointer clears itself when the frame is destroyed. Both that and this test
            // happen on the main thread, so the frame cannot vanish between the test and the step.
            if (frame) step(*frame);
        },
        Qt::QueuedConnection);
}

// The parent owns the button. The tag is the word that ButtonDownloadPDF compares later, so "open"
// and "email" must stay the same in both places.
QToolButton* MakeRowButton(const char* name, const char* text, const char* tag, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QString::fromUtf8(text));
    b->setProperty(kRowTag, tag);
    b->setMinimumWidth(72);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

}  // namespace

TArchivedReportRow::TArchivedReportRow(const TArchivedReport& report, QWidget* parent) : QFrame(parent) {
    setObjectName("ListBoxItemstyleRequestPDF");
    setProperty("styleLookup", "ListBoxItemstyleRequestPDF");
    // Matches the height in the size hint that FillReportArchiveList gives the list item; change
    // both together or rows are clipped or spaced apart.
    setFixedHeight(48);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    text_ = new QLabel(QString::fromStdString(report.Text), this);
    text_->setObjectName("textRequestReport");
    // The stretch of 1 gives the label the spare width, which keeps the three buttons at the right
    // edge.
    row->addWidget(text_, 1);
    view_ = MakeRowButton("buttonRequestReportViewPDF", "View", "open", this);
    delete_ = MakeRowButton("buttonRequestReportDeletePDF", "Delete", "delete", this);
    email_ = MakeRowButton("buttonRequestReportEMailPDF", "E-mail", "email", this);
    for (QToolButton* b : {view_, delete_, email_}) row->addWidget(b);
}

TframeReportRequestFrame::TframeReportRequestFrame(QWidget* parent)
    : QFrame(parent), ui_(std::make_unique<Ui::TframeReportRequestFrameForm>()) {
    LogMessage("TframeReportRequestFrame.Create");
    ui_->setupUi(this);
    // The configured address is only a starting value: SetSOAPURL can replace it, and each request
    // copies what stands here at the moment of the press.
    FSOAPURL = TConfigReader::HTTPUploadURL();
    LogMessage("Using URL: " + FSOAPURL);
    ui_->lblNoInternet->hide();
    ui_->RectangleMain->hide();
    QObject::connect(ui_->btnRequestReport, &QPushButton::clicked, this, [this] { btnRequestReportClick(); });
    QObject::connect(ui_->btnEmailPDFFromPDFViewerScreen, &QPushButton::clicked, this,
                     [this] { btnEmailPDFFromPDFViewerScreenClick(); });
    QObject::connect(ui_->btnSaveToDisk, &QPushButton::clicked, this, [this] { btnSaveToDiskClick(); });
    QObject::connect(ui_->Layout1, &QToolButton::clicked, this, [this] { Layout1Click(); });
    // The toggled signal also fires for the button that goes off, so both handlers test isChecked
    // before writing the language.
    QObject::connect(ui_->rbEnglishReport, &QRadioButton::toggled, this, [this] { rbEnglishReportChange(); });
    QObject::connect(ui_->rbAfrikaansReport, &QRadioButton::toggled, this, [this] { rbAfrikaansReportChange(); });
}

// Delayed steps are cancelled first so that none runs on a frame being torn down. The workers are
// joined next, because destroying a std::thread that is still joinable ends the program; closing
// therefore waits for a running transfer.
TframeReportRequestFrame::~TframeReportRequestFrame() {
    TDelayedExecution::Cancel(this);
    JoinWorkers();
    LogMessage("TframeReportRequestFrame.Destroy");
}

// Joining waits for the transfer but does not deliver its answer, which is still queued for the
// main thread. UploadAnswered and DownloadAnswered therefore test joinable again before they join.
void TframeReportRequestFrame::JoinWorkers() {
    if (uploader_.joinable()) uploader_.join();
    if (downloader_.joinable()) downloader_.join();
}

QStackedWidget* TframeReportRequestFrame::TabControlRequestReport() const { return ui_->TabControlRequestReport; }
QListWidget* TframeReportRequestFrame::ListBoxArchivedReports() const { return ui_->ListBoxArchivedReports; }
QPushButton* TframeReportRequestFrame::btnRequestReport() const { return ui_->btnRequestReport; }
QLabel* TframeReportRequestFrame::lblNoInternet() const { return ui_->lblNoInternet; }
bool TframeReportRequestFrame::ShowsPdfViewer() const {
    return ui_->TabControlRequestReport->currentWidget() == ui_->TabItemPDFViewer;
}

TArchivedReportRow* TframeReportRequestFrame::ArchiveRow(int row) const {
    // Gives null for a row outside the list. The cast below holds because FillReportArchiveList
    // puts only TArchivedReportRow widgets into the list.
    QListWidgetItem* item = ui_->ListBoxArchivedReports->item(row);
    return item ? static_cast<TArchivedReportRow*>(ui_->ListBoxArchivedReports->itemWidget(item)) : nullptr;
}

// ---- The protocol ----

void TframeReportRequestFrame::SetQuoteObjects(const TQuoteEditorObjects& objects) {
    // The quote and the service are kept as plain pointers and are not deleted here, so they must
    // outlive their use by the page. Either may be null, which is why the handlers test them.
    FQuote = objects.Quote;
    FQuoteService = objects.QuoteService;
    FShowLoadingScreen = objects.ShowLoadingScreen;
    FHideLoadingScreen = objects.HideLoadingScreen;
}

// Needs SetQuoteObjects first, since the default language is written to the quote. It returns the
// page to the request tab and takes down an overlay left from earlier.
void TframeReportRequestFrame::FrameInitializeBeforeShow() {
    // A request still answering keeps its turn: the counter goes back to 0 only when idle.
    if (!uploader_.joinable()) FVXPDownloadInstance.End();
    ui_->lblNoInternet->hide();
    ui_->RectangleMain->hide();
    ui_->TabControlRequestReport->setCurrentWidget(ui_->TabItemRequestReport);
    ui_->lblPageNo->clear();
    ui_->btnSaveToDisk->setVisible(true);
    if (FQuote && FQuote->PreviewLanguage().empty()) {
        // A default the adviser never chose is no change of the quote.
        const bool changed = FQuote->Changed();
        FQuote->SetPreviewLanguage("E");
        FQuote->SetChanged(changed);
    }
    controls::TFMXFontChanger::SetDefaultFont(this);
    HideLoading();
}

// Fills the page once it is visible. The archive is read in a delayed step, so the loading overlay
// can be painted first; TimerShowReportGridTimer takes the overlay down again.
void TframeReportRequestFrame::FrameInitializeAfterShowAndValidated() {
    if (!FQuote) return;
    ui_->RectangleMain->show();
    ui_->lblSummaryPreparedFor->setText(QString::fromStdString(RequestPreparedFor(*FQuote)));
    ShowLoading(kLoadingExistingReports, true, true);
    TDelayedExecution::Execute(this, &TframeReportRequestFrame::TimerShowReportGridTimer, 50);
    ui_->lblNoInternet->setVisible(!TCheckInternet::InternetAvailable());
    // Signals are blocked on both buttons, because checking one may uncheck the other. Otherwise
    // showing the stored language would run the change handlers and write it back to the quote.
    const QSignalBlocker english(ui_->rbEnglishReport), afrikaans(ui_->rbAfrikaansReport);
    // Only "E" selects English; a quote with another value is shown as Afrikaans.
    if (FQuote->PreviewLanguage() == "E") ui_->rbEnglishReport->setChecked(true);
    else ui_->rbAfrikaansReport->setChecked(true);
}

void TframeReportRequestFrame::ClearComponents() { ClearReportArchiveGrid(); }

void TframeReportRequestFrame::ClearReportArchiveGrid() {
    // Painting is held back until the list is empty. The memory table keeps its records, so a
    // later FillReportArchiveList can show them again without reading the file.
    ui_->ListBoxArchivedReports->setUpdatesEnabled(false);
    ui_->ListBoxArchivedReports->clear();
    ui_->ListBoxArchivedReports->setUpdatesEnabled(true);
}

void TframeReportRequestFrame::ShowRequestPage() {
    ui_->TabControlRequestReport->setCurrentWidget(ui_->TabItemRequestReport);
}

void TframeReportRequestFrame::SetInternetAvailable(bool available) { ui_->lblNoInternet->setVisible(!available); }

// Each path that shows the overlay has to reach HideLoading, or the editor stays covered. Without
// a callback nothing is shown and no events are processed.
void TframeReportRequestFrame::ShowLoading(const std::string& Msg, bool DisableAll, bool ShowAnimation) {
    if (!FShowLoadingScreen) return;
    FShowLoadingScreen(Msg, DisableAll, ShowAnimation, true);
    LetOverlayPaint();
}

void TframeReportRequestFrame::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

// The event goes to OnUsage when that is set and otherwise to the statistics service, never to
// both. A premium of -1 is the default for callers that have no amount to pass.
void TframeReportRequestFrame::RecordUsage(TKActionType action, double premium) {
    if (!FQuote) return;
    const TProposalUsage u = advisers::QuoteUsage(action, *FQuote, premium);
    if (OnUsage) OnUsage(u);
    else advisers::ReportQuoteUsage(u);
}

void TframeReportRequestFrame::rbEnglishReportChange() {
    // On a change from English to Afrikaans both handlers run, but this one finds its button off
    // and leaves the quote alone, so the order of the two signals does not matter.
    if (FQuote && ui_->rbEnglishReport->isChecked()) FQuote->SetPreviewLanguage("E");
}

void TframeReportRequestFrame::rbAfrikaansReportChange() {
    if (FQuote && ui_->rbAfrikaansReport->isChecked()) FQuote->SetPreviewLanguage("A");
}

void TframeReportRequestFrame::Layout1Click() { ShowRequestPage(); }

// ---- A new report ----

bool TframeReportRequestFrame::SaveQuoteForReport() {
    // Both pointers are used without a test here; btnRequestReportClick has already checked them.
    TKDesignerQuoteDataEntity& q = *FQuote;
    // ReportAlias is handed a test for existing files. The error_code form makes a failed lookup
    // count as "not there" instead of throwing.
    const std::string alias = ReportAlias(q, [](const std::string& f) {
        std::error_code ec;
        return fs::exists(f, ec);
    });
    // The alias is set before the save, and both file names come from that same alias, so the
    // quote file and its VXP twin stay a pair.
    q.SetAlias(alias);
    sVXPFilename = ReportVXPFile(alias);
    sQuoteFileName = ReportQuoteFile(alias);
    return TLoadSaveQuote::SaveQuote(q, *FQuoteService, sQuoteFileName, sVXPFilename, true);
}

// Runs the main-thread half of a request: take the turn, save the quote, start the upload. The
// other half is UploadAnswered, which the worker queues when the service has answered.
void TframeReportRequestFrame::btnRequestReportClick() {
    if (!FQuote || !FQuoteService) return;
    // The turn is taken here, on the main thread: a second press finds it taken.
    if (!FVXPDownloadInstance.Begin()) return;
    ui_->btnRequestReport->setEnabled(false);
    RecordUsage(TKActionType::mtReportsRequestReport, FQuoteService->MinimumAfterDiscountPremium());
    ShowLoading(kRequestingReport, true, true);
    bool saved = false;
    // The reference number and the family defaults are set before the save so that the saved files
    // carry them. An exception counts as a failed save and takes the same way out.
    try {
        FQuote->GenerateReferenceNo(true);
        FQuote->FixExtendedFamilyDefaultValues();
        saved = SaveQuoteForReport();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TframeReportRequestFrame.SaveQuoteForReport) ") + e.what());
        saved = false;
    }
    // Read on the main thread before the worker starts; the worker never touches the quote.
    if (TStringList* app = FQuote->Store(TQuoteStore::FullApplication))
        app->SetValues(kAllHaveIdsKey, AllLivesHaveIDs(*FQuote) ? "1" : "0");
    // Nothing is uploaded without saved files. The turn is given back and the overlay removed
    // before the message, so the button works again once it is closed.
    if (!saved) {
        RequestEnded();
        HideLoading();
        MessageDlg(kStorageProblem, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    // Assigning to a std::thread that is still joinable would end the program, so an earlier
    // worker is joined first.
    if (uploader_.joinable()) uploader_.join();
    QPointer<TframeReportRequestFrame> self(this);
    // The worker gets its own copies, because the main thread may change these members while the
    // upload runs.
    const std::string vxp = sVXPFilename, url = FSOAPURL;
    uploader_ = std::thread([self, vxp, url] {
        TUploadResult result;
        // An exception leaving a thread function would end the program. It is logged here, and an
        // empty Pdf then tells UploadAnswered that the request failed.
        try {
            std::unique_ptr<std::stringstream> pdf;
            TVXPUploader::UploadVXPFileUsingSOAP(
                vxp, url, [](const std::string& line) { LogMessage(line); },
                [](const std::string&, const std::string& response, std::uint32_t, std::stringstream*) {
                    LogMessage("VXPUploadResp:" + response);
                },
                result.Response, pdf);
            if (pdf) result.Pdf = pdf->str();
        } catch (const std::exception& e) {
            LogMessage(std::string("Exception(UploadVXPandGetReport) ") + e.what());
            result.Pdf.clear();
        }
        // The worker only carries the frame pointer along; it is tested and used on the main
        // thread.
        QueueToFrame(self, [result](TframeReportRequestFrame& f) { f.UploadAnswered(result); });
    });
}

// The counterpart of Begin in btnRequestReportClick. The turn and the button are released
// together, so an enabled button finds the turn free.
void TframeReportRequestFrame::RequestEnded() {
    FVXPDownloadInstance.End();
    ui_->btnRequestReport->setEnabled(true);
}

// The returned report is stored and registered here, on the main thread, because the
// registration reads the quote.
bool TframeReportRequestFrame::StoreReport(const std::string& pdf) {
    try {
        // The file name follows the quote's alias, which SaveQuoteForReport set before the upload.
        const std::string name = TLoadSavePDFReport::GeneratePDFFilename(FQuote->Alias());
        return TLoadSavePDFReport::SavePDFReport(*FQuote, *FQuoteService, pdf, sQuoteFileName, name);
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(PDFReport.SaveToFile) ") + e.what());
        // Removes what a broken save may have left under the report's name. The error_code keeps a
        // failed removal from throwing out of this handler.
        std::error_code ec;
        fs::remove(fs::path(Folders().sPDFPath) / (SafeFileName(Trim(FQuote->Alias())) + ".pdf"), ec);
        return false;
    }
}

// Ends the request on the main thread whatever the outcome. A stored PDF goes on to ReportStored,
// which hides the overlay through its delayed step; the other paths hide it here.
void TframeReportRequestFrame::UploadAnswered(const TUploadResult& result) {
    if (uploader_.joinable()) uploader_.join();
    RequestEnded();
    // SetQuoteObjects may have replaced the pointers while the worker ran, so they are tested
    // again.
    if (!FQuote || !FQuoteService) {
        HideLoading();
        return;
    }
    if (!result.Pdf.empty() && StoreReport(result.Pdf)) {
        ReportStored();
        return;
    }
    if (result.Pdf.empty()) {
        // The service's response is turned into a message for the user; an empty text means no
        // dialog.
        const std::string text = UploadFailureText(result.Response);
        if (!text.empty()) MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    }
    RecordUsage(TKActionType::mtReportsRequestFailure);
    HideLoading();
}

void TframeReportRequestFrame::ReportStored() {
    // Set before the usage event, which is built from the quote.
    FQuote->SetStartPremium(FQuote->TotalMonthlyPremium());
    RecordUsage(TKActionType::mtReportsRequestSuccess);
    ui_->lblNoInternet->hide();
    const std::string file = TLoadSavePDFReport::GetPDFFileName(sQuoteFileName, FQuote->ReferenceNo());
    controls::TExternalFileViewer* viewer = controls::ExternalFileViewer();
    // The built-in viewer page is the fallback when there is no external viewer or it cannot open
    // the file.
    if (!viewer || !viewer->OpenFile(file)) ui_->TabControlRequestReport->setCurrentWidget(ui_->TabItemPDFViewer);
    // Rebuilds the archive so the new report is listed, and also removes the overlay that has been
    // up since the button was pressed.
    TDelayedExecution::Execute(this, &TframeReportRequestFrame::TimerShowReportGridTimer, 10);
}

// ---- The archive ----

void TframeReportRequestFrame::TimerShowReportGridTimer() {
    if (!FQuote) {
        HideLoading();
        return;
    }
    // Derived from the alias again, so the archive can be read even when no report was requested
    // in this session. The delete step later rebuilds from the same name.
    sQuoteFileName = ReportQuoteFile(FQuote->Alias());
    try {
        TLoadSavePDFReport::BuildReportsMemTable(sQuoteFileName, FDMemTablePDFReports);
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TframeReportRequestFrame.BuildReportsMemTable) ") + e.what());
    }
    FillReportArchiveList();
    // Selecting the first row gives the save and e-mail buttons, which work on the current row,
    // something to act on.
    if (ui_->ListBoxArchivedReports->count() > 0) ui_->ListBoxArchivedReports->setCurrentRow(0);
    HideLoading();
}

void TframeReportRequestFrame::FillReportArchiveList() {
    QListWidget* list = ui_->ListBoxArchivedReports;
    list->setUpdatesEnabled(false);
    list->clear();
    std::vector<TArchivedReport> reports;
    // An inactive table gives an empty list instead of being read.
    if (FDMemTablePDFReports.Active()) reports = ArchivedReports(FDMemTablePDFReports);
    for (const TArchivedReport& r : reports) {
        auto* item = new QListWidgetItem(list);
        // The position in the table travels with the item; SelectedArchiveRow uses it to find the
        // record again.
        item->setData(Qt::UserRole, r.Row);
        item->setData(Qt::UserRole + 1, QString::fromStdString(r.ReferenceNo));
        item->setData(Qt::UserRole + 2, r.FileExists ? 1.0 : 0.0);
        item->setSizeHint(QSize(0, 48));
        auto* row = new TArchivedReportRow(r, list);
        list->setItemWidget(item, row);
        // With the file on disk the buttons act on it directly. Without it, View and E-mail
        // download the report first, and Delete is switched off because there is no file to
        // remove.
        if (r.FileExists) {
            QObject::connect(row->ViewButton(), &QToolButton::clicked, this, [this, row] {
                // A click on a button inside the row does not select the row, and the actions work
                // on the selected one, so the selection is moved first.
                SelectRowOf(row);
                OpenArchivedReport();
            });
            QObject::connect(row->DeleteButton(), &QToolButton::clicked, this, [this, row] {
                SelectRowOf(row);
                DeleteArchivedReport();
            });
            QObject::connect(row->EmailButton(), &QToolButton::clicked, this, [this, row] {
                SelectRowOf(row);
                EmailArchivedReport(row->EmailButton());
            });
        } else {
            for (QToolButton* b : {row->ViewButton(), row->EmailButton()})
                QObject::connect(b, &QToolButton::clicked, this, [this, row, b] {
                    SelectRowOf(row);
                    ButtonDownloadPDF(b);
                });
            row->DeleteButton()->setEnabled(false);
        }
    }
    list->setUpdatesEnabled(true);
}

// Finds the item by comparing its widget, since the row does not know its own index. An unknown
// widget leaves the selection as it was.
void TframeReportRequestFrame::SelectRowOf(QWidget* rowWidget) {
    QListWidget* list = ui_->ListBoxArchivedReports;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemWidget(list->item(i)) == rowWidget) list->setCurrentRow(i);
}

bool TframeReportRequestFrame::SelectedArchiveRow() {
    QListWidgetItem* item = ui_->ListBoxArchivedReports->currentItem();
    if (!item || !FDMemTablePDFReports.Active()) return false;
    // Stored positions count from 0 and record numbers from 1, so the first item, with 0, selects
    // record 1.
    FDMemTablePDFReports.SetRecNo(item->data(Qt::UserRole).toInt() + 1);
    return !FDMemTablePDFReports.IsEmpty();
}

void TframeReportRequestFrame::OpenArchivedReport() {
    ShowLoading(kLoadingPdfReport, true, false);
    // Delayed so the overlay can show before the external viewer is started.
    TDelayedExecution::Execute(this, &TframeReportRequestFrame::TimerOpenArchivedQuoteTimer, 150);
}

void TframeReportRequestFrame::TimerOpenArchivedQuoteTimer() {
    if (SelectedArchiveRow()) {
        const std::string file =
            TLoadSavePDFReport::GetPDFFileName(FDMemTablePDFReports.FieldByName("PROPOSAL_ININAME").AsString(),
                                               FDMemTablePDFReports.FieldByName("PROPOSAL_REFNO").AsString());
        // Without a viewer or a file name nothing opens, but the overlay is still removed below.
        if (controls::TExternalFileViewer* viewer = controls::ExternalFileViewer(); viewer && !file.empty())
            viewer->OpenFile(file);
    }
    HideLoading();
}

void TframeReportRequestFrame::DeleteArchivedReport() {
    // Delayed so the click handler of the row's button has returned before the steps that end in
    // rebuilding the list, which destroys that button.
    TDelayedExecution::Execute(this, &TframeReportRequestFrame::TimerDeleteQuoteTimer, 50);
}

void TframeReportRequestFrame::TimerDeleteQuoteTimer() {
    if (!SelectedArchiveRow()) return;
    const std::string ref = FDMemTablePDFReports.FieldByName("PROPOSAL_REFNO").AsString();
    MessageDlg(Format("Are you sure you want to delete %s?", {ref}), TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
               [this](int result) { DeleteArchivedReportConfirmed(result); });
}

void TframeReportRequestFrame::DeleteArchivedReportConfirmed(int ModalResult) {
    // The selection is looked up again, because the answer arrives in a callback and the table's
    // current record may have moved since the question.
    if (ModalResult != mrYes || !SelectedArchiveRow()) return;
    ShowLoading(kDeletingReport, true, true);
    // Both names are copied before the delete, because rebuilding the table replaces the record
    // they come from.
    const std::string ini = FDMemTablePDFReports.FieldByName("PROPOSAL_ININAME").AsString();
    const std::string ref = FDMemTablePDFReports.FieldByName("PROPOSAL_REFNO").AsString();
    try {
        // The list is read again only when the delete reports success; otherwise it stays as
        // shown.
        if (TLoadSavePDFReport::DeletePDFFilename(ini, ref)) {
            TLoadSavePDFReport::BuildReportsMemTable(sQuoteFileName, FDMemTablePDFReports);
            FillReportArchiveList();
        }
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TframeReportRequestFrame.DeleteArchivedReport) ") + e.what());
    }
    HideLoading();
}

// ---- Mail ----

void TframeReportRequestFrame::MailReport(const std::string& attachment) {
    // Callers must have a quote, as the subject is built from it. Without a mail program no
    // hand-off is tried, and an empty result from the hand-off counts as failure.
    std::string failure;
    if (TSendNativeEmail::DefaultMailClient().empty()) failure = NoMailProgramText("");
    else if (TSendNativeEmail::SendNativeEmail("", ReportMailSubject(FQuote->Alias(), FQuote->ReferenceNo()),
                                               kMailBody, {attachment})
                 .empty())
        failure = MailNotHandedOffText("");
    // The overlay goes before the warning so that it does not cover the page behind the dialog.
    HideLoading();
    if (!failure.empty()) MessageDlg(failure, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

void TframeReportRequestFrame::EmailArchivedReport(QObject* Sender) {
    if (!FQuote) return;
    // The sender only decides which usage event is recorded; the report mailed is the selected
    // archive row in both cases.
    RecordUsage(Sender == ui_->btnEmailPDFFromPDFViewerScreen ? TKActionType::mtReportsViewPDFEmail
                                                              : TKActionType::mtReportsEmail);
    ShowLoading(kOpeningMailClient, true, false);
    if (!SelectedArchiveRow()) {
        HideLoading();
        return;
    }
    MailReport(TLoadSavePDFReport::GetPDFFileName(FDMemTablePDFReports.FieldByName("PROPOSAL_ININAME").AsString(),
                                                  FDMemTablePDFReports.FieldByName("PROPOSAL_REFNO").AsString()));
}

void TframeReportRequestFrame::btnEmailPDFFromPDFViewerScreenClick() {
    EmailArchivedReport(ui_->btnEmailPDFFromPDFViewerScreen);
}

// ---- Downloading again ----

void TframeReportRequestFrame::ButtonDownloadPDF(QAbstractButton* Sender) {
    // A null sender repeats the last action: after "open" was pressed and a sign-in was needed, a
    // second call with null still opens the report.
    if (Sender) FRequestReportButtonPressed = Sender->property(kRowTag).toString().toStdString();
    // Without a sign-in the download does not start. The button is handed to ButtonPressEvent, and
    // the stored action word waits for a later call.
    if (!SessionSignedIn()) {
        if (ButtonPressEvent) ButtonPressEvent(Sender);
        return;
    }
    QListWidgetItem* item = ui_->ListBoxArchivedReports->currentItem();
    if (!item) return;
    if (downloader_.joinable()) return;  // one download at a time
    ShowLoading(kDownloadingPdfReport, true, true);
    const std::string reference = item->data(Qt::UserRole + 1).toString().toStdString();
    const std::string target = (fs::path(Folders().sXMLPath) / SafeFileName(reference + ".pdf")).string();
    // The credentials are copied on the main thread, so the worker does not ask the session for
    // them.
    const std::string user = SessionUserName(), password = SessionPassword();
    QPointer<TframeReportRequestFrame> self(this);
    downloader_ = std::thread([self, reference, target, user, password] {
        TDownloadResult r;
        r.Target = target;
        // The starting assumption is a damaged answer. It stands when bytes arrive that are no
        // PDF, and gives way to a more exact reason when nothing arrives or the file cannot be
        // written.
        r.Error = kCorruptDownload;
        std::string err = r.Error;
        const TBytes bytes = TPDFDownload::DownloadQuotePDF(reference, user, password, err);
        const std::string body(bytes.begin(), bytes.end());
        if (DownloadedBodyIsPdf(body)) {
            r.Success = true;
            try {
                // Success holds only if the write goes through too; a failed write turns it back
                // and passes on its own message.
                WriteWholeFile(target, body);
            } catch (const std::exception& e) {
                r.Success = false;
                r.Error = e.what();
            }
        } else if (bytes.empty() && !err.empty()) {
            // No answer at all: the transport's reason.
            r.Error = err;
        }
        QueueToFrame(self, [r](TframeReportRequestFrame& f) { f.DownloadAnswered(r); });
    });
}

// Continues with the action stored at the press: "open" starts the viewer, "email" hands over the
// downloaded file. Other words start nothing.
void TframeReportRequestFrame::DownloadAnswered(const TDownloadResult& result) {
    if (downloader_.joinable()) downloader_.join();
    if (result.Success && FQuote) {
        if (FRequestReportButtonPressed == "open") {
            ShowLoading(kOpeningPdfViewer, true, false);
            if (controls::TExternalFileViewer* viewer = controls::ExternalFileViewer()) viewer->OpenFile(result.Target);
        } else if (FRequestReportButtonPressed == "email") {
            ShowLoading(kOpeningMailClient, true, false);
            RecordUsage(TKActionType::mtReportsEmail);
            MailReport(result.Target);
        }
    }
    // MailReport may already have hidden the overlay; this call also covers opening and failure,
    // and it comes before the error dialog.
    HideLoading();
    if (!result.Success)
        MessageDlg(kDownloadErrorPrefix + result.Error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

// ---- Save to disk ----

void TframeReportRequestFrame::btnSaveToDiskClick() {
    if (!FQuote) return;
    // The folder of the last save is offered first, with the documents folder when none is
    // remembered.
    std::string folder = SavedPdfFolder(Folders().sDBPath);
    if (folder.empty()) folder = DocumentsFolder();
    const std::optional<std::string> chosen =
        controls::FilePicker().SaveFile("Save PDF report...", folder, FQuote->Alias() + ".pdf", "PDF files (*.pdf)");
    // No value or an empty one means the user backed out, so nothing is remembered or written.
    if (!chosen || chosen->empty()) return;
    std::string target = *chosen;
    // A name typed without an extension gets one: "report" becomes "report.pdf", while
    // "report.txt" stays.
    if (fs::path(target).extension().empty()) target += ".pdf";
    RememberPdfFolder(Folders().sDBPath, target);
    std::string source;
    // With no row selected the source stays empty, and SaveToDiskConfirmed reports that as an
    // error.
    if (SelectedArchiveRow())
        source = TLoadSavePDFReport::GetPDFFileName(FDMemTablePDFReports.FieldByName("PROPOSAL_ININAME").AsString(),
                                                    FDMemTablePDFReports.FieldByName("PROPOSAL_REFNO").AsString());
    std::error_code ec;
    if (fs::exists(target, ec)) {
        // Source and target are captured by value, because the answer may come after this method
        // has returned and its locals are gone.
        MessageDlg(kFileExistsOverwrite, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                   TMsgDlgBtn::mbYes, 0,
                   [this, source, target](int result) { SaveToDiskConfirmed(result, source, target); });
        return;
    }
    // No question was needed, so mrOk stands in for the answer.
    SaveToDiskConfirmed(mrOk, source, target);
}

void TframeReportRequestFrame::SaveToDiskConfirmed(int ModalResult, const std::string& source,
                                                   const std::string& target) {
    // Yes comes from the overwrite question and OK from the direct call; any other result leaves
    // the existing file untouched.
    if (ModalResult != mrYes && ModalResult != mrOk) return;
    try {
        std::ifstream in(source, std::ios::binary);
        // Thrown so that a missing source and a failed write end in the same error message below.
        if (source.empty() || !in) throw std::runtime_error("The report file " + source + " cannot be read.");
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TWholeFileOptions options;
        options.PrivateFile = false;
        WriteWholeFile(target, bytes, options);
    } catch (const std::exception& e) {
        MessageDlg(kPdfSaveErrorPrefix + std::string(e.what()), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
        return;
    }
    // Reached only when the write has finished without an exception.
    MessageDlg(kPdfSavedPrefix + target, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

}  // namespace vx::proposal
