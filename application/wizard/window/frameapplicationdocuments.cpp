/*
 * Fills a list with a quote's documents, opens or mails the one picked, and downloads the data
 * capture form into the same folder. Slow work follows one path: a method on the main thread
 * copies what it needs into locals, shows the overlay and hands a closure to Start. The worker
 * queues its result back to the main thread, where widgets are changed and the overlay is hidden.
 * Each queued reply first checks a QPointer, since the page may be gone by then. InitializeFrame
 * has to come before Execute for the quote and the overlay callbacks to take part.
 */
#include "application/wizard/window/frameapplicationdocuments.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <system_error>

#include <ui_frameapplicationdocuments.h>

#include "app/controls/core/externalviewer.h"
#include "app/controls/window/delayedexecution.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "platform/wholefile.h"
#include "services/mailhandoff.h"
#include "services/pdfdownload.h"
#include "services/sessioncredentials.h"

namespace vx::wizard {

namespace fs = std::filesystem;
using controls::TDelayedExecution;
using namespace documents;

namespace {

// These are the buttons' object names and also the keys by which ShowRows finds them through
// Button, so both uses must change together.
constexpr const char* kViewButton = "buttonRequestReportViewPDF";
constexpr const char* kMailButton = "buttonRequestReportEMailPDF";
constexpr const char* kDeleteButton = "buttonRequestReportDeletePDF";

QToolButton* MakeDocumentButton(const char* name, const char* text, const std::string& path, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QString::fromUtf8(text));
    b->setMinimumWidth(72);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    // The click handlers read the path back from this tag, so a button needs no link to its row or
    // to the list index.
    sections::SetTagString(b, QString::fromStdString(path));
    return b;
}

void OpenWithViewer(const std::string& path) {
    if (controls::TExternalFileViewer* viewer = controls::ExternalFileViewer()) viewer->OpenFile(path);
}

}  // namespace

TDocumentRowWidget::TDocumentRowWidget(const TDocumentRow& row, QWidget* parent) : QFrame(parent) {
    setObjectName("ListBoxItemstyleRequestPDF");
    setProperty("styleLookup", "ListBoxItemstyleRequestPDF");
    // The same 48 pixels are given as the item's size hint in ShowRows; change both together, or
    // rows and items no longer fit each other.
    setFixedHeight(48);
    sections::SetTagString(this, QString::fromStdString(row.Path));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    text_ = new QLabel(QString::fromStdString(row.Text), this);
    text_->setObjectName("textRequestReport");
    // Plain text keeps a document name that happens to contain markup from being rendered as rich
    // text.
    text_->setTextFormat(Qt::PlainText);
    layout->addWidget(text_, 1);
    layout->addWidget(MakeDocumentButton(kViewButton, "View", row.Path, this));
    layout->addWidget(MakeDocumentButton(kDeleteButton, "Delete", row.Path, this));
    layout->addWidget(MakeDocumentButton(kMailButton, "E-mail", row.Path, this));
}

QToolButton* TDocumentRowWidget::Button(const char* name) const {
    // The buttons are direct children of the row, so the search goes no deeper. A name that no
    // button carries gives null.
    return findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
}

TframeApplicationDocuments::TframeApplicationDocuments(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframeApplicationDocuments>()) {
    ui_->setupUi(this);
    QFont title = ui_->Label235->font();
    title.setPixelSize(20);
    title.setBold(true);
    ui_->Label235->setFont(title);
    connect(ui_->LayoutSection4DocsBack, &QPushButton::clicked, this, [this] { LayoutSection4DocsBackClick(); });
    connect(ui_->LayoutSection4DocsNext, &QPushButton::clicked, this, [this] { LayoutSection4DocsNextClick(); });
    connect(ui_->btnRequestDCF, &QPushButton::clicked, this, [this] { btnRequestDCFClick(); });
    // Hidden until Execute has looked at the quote's status.
    ui_->btnRequestDCF->hide();
}

TframeApplicationDocuments::~TframeApplicationDocuments() {
    // The delayed refill set up by OnDownloadDCF is registered under this object, so it is dropped
    // first; then the workers are joined, because destroying a joinable std::thread ends the
    // program.
    TDelayedExecution::Cancel(this);
    JoinWorkers();
}

void TframeApplicationDocuments::JoinWorkers() {
    // Blocks the caller until each worker has returned. A worker must therefore never wait for an
    // answer from the main thread: with the main thread waiting here, neither would go on.
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
}

QListWidget* TframeApplicationDocuments::ListBoxArchivedReports() const { return ui_->ListBoxArchivedReports; }
QPushButton* TframeApplicationDocuments::btnRequestDCF() const { return ui_->btnRequestDCF; }

TDocumentRowWidget* TframeApplicationDocuments::Row(int index) const {
    QListWidgetItem* item = ui_->ListBoxArchivedReports->item(index);
    // The cast relies on ShowRows being the one place that sets item widgets here, always a
    // TDocumentRowWidget. An index outside the list gives a null item and so a null row.
    return item ? static_cast<TDocumentRowWidget*>(ui_->ListBoxArchivedReports->itemWidget(item)) : nullptr;
}

void TframeApplicationDocuments::InitializeFrame(const sections::TSectionFrameInit& init) {
    // The quote is kept as a plain pointer and is not owned; it has to outlive its use by this
    // page.
    FQuote = init.VextaDataEntity;
    FBackToMain = init.BackToMainProcedure;
    FShowLoadingScreen = init.ShowLoadingScreen;
    FHideLoadingScreen = init.HideLoadingScreen;
}

void TframeApplicationDocuments::ShowLoading(const std::string& msg, bool waitAnimation) {
    if (FShowLoadingScreen) FShowLoadingScreen(msg, true, waitAnimation, true);
}

void TframeApplicationDocuments::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

// One worker per action; the ones already done are joined here so that none piles up.
void TframeApplicationDocuments::Start(std::function<void()> work) {
    // Joining before adding means that at most one worker runs at a time. If the previous one is
    // still busy, the caller waits here until it ends.
    JoinWorkers();
    workers_.emplace_back(std::move(work));
}

void TframeApplicationDocuments::ClearDocumentList() { ui_->ListBoxArchivedReports->clear(); }

void TframeApplicationDocuments::Execute() {
    ui_->btnRequestDCF->hide();
    // Without a quote the status counts as 0, which is neither 6 nor 7, so the request button
    // stays hidden.
    const std::uint8_t status = FQuote ? FQuote->GetQuoteStatus() : 0;
    if (status == 6 || status == 7) ui_->btnRequestDCF->show();
    ShowLoading(kLoadingDocuments, true);
    ClearDocumentList();
    // Folder and mask are worked out here and copied into the closure, so the search on the worker
    // does not read the quote.
    const std::string folder = Folders().sXMLPath;
    const std::string mask = DocumentsMask(FQuote ? FQuote->ReferenceNo() : std::string());
    QPointer<TframeApplicationDocuments> self(this);
    Start([self, folder, mask] {
        // The rows sit behind a shared pointer, so copying the queued closure copies a pointer and
        // not the whole vector.
        auto rows = std::make_shared<std::vector<TDocumentRow>>(DocumentRows(GetFiles(folder, mask)));
        MainThreadDispatcher().Queue([self, rows] {
            if (self) self->ShowRows(*rows);
        });
    });
}

void TframeApplicationDocuments::ShowRows(const std::vector<TDocumentRow>& rows) {
    QListWidget* list = ui_->ListBoxArchivedReports;
    list->setUpdatesEnabled(false);
    // The rows first, then their widgets: each row added to a list whose rows already hold
    // widgets places every one of those widgets again.
    const int first = list->count();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(0, 48));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Made where the list keeps it, so that it is not moved there again.
        auto* row = new TDocumentRowWidget(rows[i], list->viewport());
        list->setItemWidget(list->item(first + static_cast<int>(i)), row);
        QToolButton* view = row->Button(kViewButton);
        QToolButton* mail = row->Button(kMailButton);
        // The button is captured because its tag names the file. The connection ends with the
        // button when the list is cleared.
        connect(view, &QToolButton::clicked, this, [this, view] { ButtonOpenPDF(view); });
        connect(mail, &QToolButton::clicked, this, [this, mail] { ButtonEMailPDF(mail); });
        row->Button(kDeleteButton)->hide();
    }
    list->setUpdatesEnabled(true);
    // Ends the overlay that Execute put up; the two calls lie in different methods because the
    // search runs between them.
    HideLoading();
}

void TframeApplicationDocuments::LayoutSection4DocsBackClick() {
    if (FBackToMain) FBackToMain(ui_->LayoutSection4DocsBack);
}

void TframeApplicationDocuments::LayoutSection4DocsNextClick() {
    if (FBackToMain) FBackToMain(ui_->LayoutSection4DocsNext);
}

void TframeApplicationDocuments::ButtonOpenPDF(QObject* Sender) {
    const std::string path = sections::TagString(Sender).toStdString();
    ShowLoading(kLoadingPDF, false);
    QPointer<TframeApplicationDocuments> self(this);
    Start([self, path] {
        // The wait is on the worker, which leaves the main thread free to paint the overlay before
        // the viewer is started.
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        MainThreadDispatcher().Queue([self, path] {
            if (!self) return;
            OpenWithViewer(path);
            self->HideLoading();
        });
    });
}

void TframeApplicationDocuments::ButtonEMailPDF(QObject* Sender) {
    const std::string path = sections::TagString(Sender).toStdString();
    ShowLoading(kOpeningMail, false);
    // Runs on the main thread with no worker, so the overlay can be hidden as soon as the call
    // returns. The document goes along as the only attachment.
    TSendNativeEmail::SendNativeEmail("", MailSubject(path, FQuote ? FQuote->ReferenceNo() : std::string()), kMailBody,
                                      {path});
    HideLoading();
}

std::string TframeApplicationDocuments::DCFPath() const {
    // Both the overwrite question and the download take the path from here, so they look at the
    // same file as long as the quote's numbers stay the same.
    return DCFFileName(Folders().sXMLPath, FQuote ? FQuote->ReferenceNo() : std::string(),
                       FQuote ? FQuote->PolicyNumber() : std::string());
}

void TframeApplicationDocuments::btnRequestDCFClick() {
    // An unset callback counts as consent; only a callback that returns false stops the request.
    if (BeforeOnlineCall && !BeforeOnlineCall()) return;
    std::error_code ec;
    // With the error_code overload a failed check gives false instead of throwing, and the
    // download then starts without a question.
    if (fs::exists(DCFPath(), ec)) {
        MessageDlg(kOverwriteQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                   TMsgDlgBtn::mbNo, 0, [this](int r) {
                       if (r == mrYes) OnDownloadDCF();
                   });
        return;
    }
    OnDownloadDCF();
}

void TframeApplicationDocuments::OnDownloadDCF() {
    ShowLoading(kDownloadingDCF, true);
    // Read on the main thread; the worker never touches the quote.
    const std::string target = DCFPath();
    const std::string reference = FQuote ? FQuote->ReferenceNo() : std::string();
    const std::string brokerage = FQuote ? FQuote->BrokerageCode() : std::string();
    const std::string intermediary = FQuote ? FQuote->IntermediaryCode() : std::string();
    const std::string user = SessionUserName(), password = SessionPassword();
    QPointer<TframeApplicationDocuments> self(this);
    Start([self, target, reference, brokerage, intermediary, user, password] {
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        std::string error;
        bool saved = false;
        std::error_code ec;
        // The old form goes before the request is sent. If it can't be deleted, the error is set,
        // the download is skipped and the message reaches the user through the queued reply.
        if (fs::exists(target, ec) && !fs::remove(target, ec))
            error = Format("An error occured while deleting %s. %s", {target, ec.message()});
        if (error.empty()) {
            std::string downloadError;
            const TBytes bytes = TPDFDownload::DownloadDCF(reference, brokerage, intermediary, user, password, downloadError);
            // The transport error is only logged; what the user sees comes from the reply text
            // that ReadDCFReply makes of the received bytes.
            if (!downloadError.empty()) LogMessage("Data capture form download: " + downloadError);
            const TDCFReply reply = ReadDCFReply(bytes);
            if (reply.IsPDF) {
                // An exception leaving a thread's function would end the program, so a failed
                // write is turned into text for the dialog.
                try {
                    WriteWholeFile(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                    saved = true;
                } catch (const std::exception& e) {
                    error = std::string(kSaveError) + e.what();
                }
            } else {
                error = reply.ErrorText;
            }
        }
        MainThreadDispatcher().Queue([self, target, saved, error] {
            if (!self) return;
            if (saved) {
                OpenWithViewer(target);
                // The list is read again from the folder 300 ms later, so that the new form
                // appears in it. Passing the page as owner is what lets the destructor cancel
                // this.
                TDelayedExecution::Execute(self.data(), std::function<void()>([self] {
                                               if (self) self->Execute();
                                           }),
                                           300);
            }
            self->HideLoading();
            if (!saved) MessageDlg(error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        });
    });
}

}  // namespace vx::wizard
