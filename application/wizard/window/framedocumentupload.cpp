/*
 * Lets the adviser list supporting documents, a type and a file per row, and sends them from a
 * worker thread. InitializeFrame binds the quote and comes before FrameInitializeBeforeShow, which
 * rebuilds the rows from the quote's FullApplication store; SaveDocumentList writes them back
 * there. rows_ runs parallel to the items of the list widget, and handlers find a row by its
 * layout widget, since positions shift on removal. The upload job works on copies and queues its
 * changes to the main thread, where UploadFinished stores the result and has the quote saved.
 */
#include "application/wizard/window/framedocumentupload.h"

#include <QHBoxLayout>

#include <ui_framedocumentupload.h>

#include <algorithm>
#include <filesystem>

#include "app/controls/window/controlhelpers.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "foundation/dialogservice.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "quoteservice/quotehelper.h"
#include "services/sessioncredentials.h"

namespace vx::wizard {

using namespace documentupload;
using controls::SetStyleLookup;
using sections::SetTagString;
using sections::TagString;

namespace {

// In pixels. A list item does not take its height from the widget set on it, so AddDocumentRow
// passes this as the size hint; less the margins of 6 above and below, 40 remain for the controls.
constexpr int kRowHeight = 52;
// The item's "tag": 1 once its document is uploaded.
constexpr int kUploadedRole = Qt::UserRole;
// The item's "tag text": the path given when the row was made.
constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

// Wires the fixed controls once for the life of the frame; no quote is touched yet. The buttons of
// the rows are connected in AddDocumentRow, as rows come and go.
TframeDocumentUpload::TframeDocumentUpload(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframeDocumentUpload>()) {
    ui_->setupUi(this);
    connect(ui_->LayoutDocumentUploadBackToHome, &QPushButton::clicked, this, [this] { SaveDocumentList(); });
    ui_->chkUseZORU->SetContentValidation(false);
    connect(ui_->chkUseZORU, &QCheckBox::toggled, this, [this] { chkUseZORUChange(); });
    connect(ui_->btnAddDocument, &QPushButton::clicked, this, [this] { btnDocumentUploadAddClick(); });
    connect(ui_->btnUploadDocuments, &QPushButton::clicked, this, [this] { btnUploadDocumentsClick(); });

    // Only the picker's dialog and copy are used; the rows have their own buttons.
    ui_->frameBrowseForFile1->OnFileCopied = [this](QObject* ref, const std::string& path, bool ok,
                                                    const std::string& err) { DocumentFileCopied(ref, path, ok, err); };
    connect(ui_->frameBrowseForFile1->btnBrowseForFile(), &QPushButton::clicked, this, [this] {
        frameBrowseForFile1btnBrowseForFileClick(ui_->frameBrowseForFile1->btnBrowseForFile());
    });
    // The && keeps a null service from being dereferenced and turns it into a failed save. The
    // member is public, so an owner may put another saver in its place after construction.
    QuoteSaver = [](TKDesignerQuoteDataEntity& quote, TKLumoraQuoteService* service) {
        return service && TFQuoteHelper::SaveQuote(quote, *service);
    };
}

// The join is required, because destroying a std::thread that is still joinable ends the program.
// It blocks until the job returns, so closing the frame during an upload waits for that job.
TframeDocumentUpload::~TframeDocumentUpload() {
    // The job's queued steps find this frame gone and do nothing.
    if (worker_.joinable()) worker_.join();
}

// Starts the frame afresh for one quote; neither pointer is owned. FMadeCopies is only forgotten
// here and no file is deleted, so RemoveCopiesOfClosedQuote has to run for the previous quote
// before this call.
void TframeDocumentUpload::InitializeFrame(TKDesignerQuoteDataEntity* VextaDataEntity,
                                           TKLumoraQuoteService* QuoteService) {
    FQuote = VextaDataEntity;
    FQuoteService = QuoteService;
    FMadeCopies.clear();
    FDocumentList = SplitDocumentTypes();
    FUploadedList.clear();
    typeTexts_.clear();
    // Kept in the order of FDocumentList, so that a combo box index is also an index into that
    // list; -1 stands for no type chosen.
    for (const TDocumentType& t : FDocumentList) typeTexts_ << QString::fromStdString(t.Description);
    RemoveAllRows();
    // The lambda reads the frame's own callback at the time of the call, so the owner may set or
    // replace ShowLoadingScreen after this point.
    ui_->frameBrowseForFile1->ShowLoadingScreen = [this](const std::string& m, bool d, bool w, bool l) {
        if (ShowLoadingScreen) ShowLoadingScreen(m, d, w, l);
    };
    ui_->frameBrowseForFile1->HideLoadingScreen = [this] {
        if (HideLoadingScreen) HideLoadingScreen();
    };
}

// FInitializing is held across the load because setChecked fires toggled, and chkUseZORUChange
// would then write to the store as if the adviser had changed the answer. When no document could
// be restored, one blank row is offered.
void TframeDocumentUpload::FrameInitializeBeforeShow() {
    FInitializing = true;
    FSelectedLayout = nullptr;
    LoadDocumentList();
    if (rows_.empty()) AddDocumentRow(-1, {});
    controls::TFMXFontChanger::SetDefaultFont(this);
    FInitializing = false;
}

// Drops the rows without saving them. SaveDocumentList has to run before this, since a later save
// would be made from an empty list of rows.
void TframeDocumentUpload::FrameFinalizeAfterShow() {
    FSelectedLayout = nullptr;
    RemoveAllRows();
}

sections::TframeBrowseForFile* TframeDocumentUpload::FilePicker() const { return ui_->frameBrowseForFile1; }

controls::TKCheckBox* TframeDocumentUpload::chkUseZORU() const { return ui_->chkUseZORU; }

bool TframeDocumentUpload::RowUploaded(int index) const {
    return rows_.at(index).Item->data(kUploadedRole).toInt() == 1;
}

std::string TframeDocumentUpload::RowPath(int index) const { return rows_.at(index).Path; }

QLabel* TframeDocumentUpload::lblDroppedDocuments() const { return ui_->lblDroppedDocuments; }

// Candidates come from two places, the copies made while this frame had the quote and the paths in
// the stored document lines, as either may name files the other lacks. With no quote at all just
// FMadeCopies and FUploadedList count.
void TframeDocumentUpload::RemoveCopiesOfClosedQuote(TKDesignerQuoteDataEntity* quote) {
    if (!quote) quote = FQuote;
    std::vector<std::string> paths = FMadeCopies, uploaded = FUploadedList;
    if (quote) {
        const TStringList& store = *quote->Store(TQuoteStore::FullApplication);
        // Split at the first '=' only, so a path may contain more of them: "X=/tmp/a=b.pdf" gives
        // "/tmp/a=b.pdf". A line without '=' names no path and is passed over.
        for (const std::string& line : DecodeLines(store.Values(kDocsKey)))
            if (const std::size_t eq = line.find('='); eq != std::string::npos) paths.push_back(line.substr(eq + 1));
        for (const std::string& u : DecodeLines(store.Values(kUploadedKey))) uploaded.push_back(u);
    }
    // An uploaded document's copy went with its upload; one named again is no copy of ours.
    std::vector<std::string> notUploaded;
    for (const std::string& p : paths)
        if (!IsUploaded(uploaded, p)) notUploaded.push_back(p);
    RemoveRowCopies(notUploaded, Folders().sTempPath);
    FMadeCopies.clear();
}

// Builds the list item and its widget and appends to rows_ in the same call, which keeps both in
// one order. TypeIndex -1 leaves the type open and lights the glow; an empty path gives a row
// without a file.
void TframeDocumentUpload::AddDocumentRow(int TypeIndex, const std::string& FilePath) {
    const bool uploaded = IsUploaded(FUploadedList, FilePath);
    TRow row;
    row.Path = FilePath;
    row.Item = new QListWidgetItem(ui_->ListBoxDocumentUploads);
    row.Item->setData(kUploadedRole, 0);
    row.Item->setData(kPathRole, QString::fromStdString(FilePath));
    row.Layout = new QWidget;
    SetStyleLookup(row.Layout, "LayoutListBoxItemTemplate");
    auto* l = new QHBoxLayout(row.Layout);
    l->setContentsMargins(8, 6, 8, 6);
    l->setSpacing(10);
    row.DocNo = new QLabel(row.Layout);
    SetStyleLookup(row.DocNo, "lblDocNo");
    row.DocNo->setFixedWidth(28);
    row.DocNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.Type = new controls::TKComboBox(row.Layout);
    SetStyleLookup(row.Type, "cbDocumentUploadType");
    row.Type->addItems(typeTexts_);
    row.Type->setFixedWidth(340);
    row.Type->SetContentValidation(true);
    row.Type->setCurrentIndex(TypeIndex);
    row.Type->SetShowInnerGlow(TypeIndex < 0);
    // Set after setCurrentIndex, so the initial type does not run the change handler; the matching
    // glow was set directly above.
    row.Type->SetOnChange([this](QObject* s) { cbDocumentUploadTypeChange(s); });
    row.FileName = new QLabel(row.Layout);
    SetStyleLookup(row.FileName, "lblDocumentFilename");
    row.FileName->setMinimumWidth(120);
    row.FileName->setTextInteractionFlags(Qt::NoTextInteraction);
    SetTagString(row.FileName, QString::fromStdString(FilePath));
    row.FileName->setText(QString::fromStdString(std::filesystem::path(FilePath).filename().string()));
    row.FileName->setToolTip(QString::fromStdString(FilePath));
    row.Browse = new QPushButton("Browse", row.Layout);
    SetStyleLookup(row.Browse, "btnBrowseForFile");
    row.Browse->setFixedWidth(110);
    // The browse handler reads this property to find its row. The remove button needs none,
    // because its handler goes by parentWidget().
    row.Browse->setProperty("tagObject", QVariant::fromValue<QObject*>(row.Layout));
    connect(row.Browse, &QPushButton::clicked, this,
            [this, b = row.Browse] { frameBrowseForFile1btnBrowseForFileClick(b); });
    row.Remove = new QToolButton(row.Layout);
    SetStyleLookup(row.Remove, "btnRemoveDocumentUpload");
    row.Remove->setText("\u2715");
    row.Remove->setToolTip("Delete");
    row.Remove->setAccessibleName("Delete");
    row.Remove->setFixedSize(32, 32);
    connect(row.Remove, &QToolButton::clicked, this, [this, b = row.Remove] { btnRemoveDocumentUploadClick(b); });
    l->addWidget(row.DocNo);
    l->addWidget(row.Type);
    l->addWidget(row.FileName, 1);
    l->addWidget(row.Browse);
    l->addWidget(row.Remove);
    row.Item->setSizeHint(QSize(0, kRowHeight));
    ui_->ListBoxDocumentUploads->setItemWidget(row.Item, row.Layout);
    rows_.push_back(row);
    // Comes after all controls exist, since it changes the Browse text and disables what was set
    // up above.
    if (uploaded) MarkUploaded(rows_.back());
    Renumber();
}

// Locks the row: an uploaded document can no longer be removed, exchanged or given another type.
// Nothing unlocks a row again; a reload builds a new one and decides afresh from FUploadedList.
void TframeDocumentUpload::MarkUploaded(TRow& row) {
    row.Remove->setEnabled(false);
    row.Browse->setText("Uploaded");
    row.Browse->setEnabled(false);
    row.Type->SetEnabled(false);
    row.Item->setData(kUploadedRole, 1);
}

// rows_ holds bare pointers to items and widgets that belong to the list, so it is emptied before
// clear() deletes them.
void TframeDocumentUpload::RemoveAllRows() {
    rows_.clear();
    ui_->ListBoxDocumentUploads->clear();
}

void TframeDocumentUpload::Renumber() {
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].DocNo->setText(QString::number(i + 1));
}

// Returns -1 for null or for a widget that belongs to no row; callers take that as "the row is
// gone" and leave the rows alone.
int TframeDocumentUpload::IndexOfLayout(const QObject* layout) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Layout == layout) return static_cast<int>(i);
    return -1;
}

void TframeDocumentUpload::btnDocumentUploadAddClick() { AddDocumentRow(-1, {}); }

// The answer arrives through a callback. FRemoveBtn is a QPointer, so if the rows are rebuilt in
// the meantime it turns null and RemoveDocumentRow does nothing.
void TframeDocumentUpload::btnRemoveDocumentUploadClick(QObject* Sender) {
    FRemoveBtn = qobject_cast<QToolButton*>(Sender);
    MessageDlg(kDeleteQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo,
               0, [this](int result) { RemoveDocumentRow(result); });
}

void TframeDocumentUpload::RemoveDocumentRow(int ModalResult) {
    if (ModalResult != mrYes && ModalResult != mrOk) return;
    if (!FRemoveBtn) return;
    const int index = IndexOfLayout(FRemoveBtn->parentWidget());
    FRemoveBtn = nullptr;
    if (index < 0) return;
    if (FSelectedLayout == rows_[index].Layout) FSelectedLayout = nullptr;
    // takeItem passes ownership to the caller, hence the delete. The entry in rows_ is erased
    // afterwards because its Item pointer is still needed here.
    delete ui_->ListBoxDocumentUploads->takeItem(ui_->ListBoxDocumentUploads->row(rows_[index].Item));
    rows_.erase(rows_.begin() + index);
    Renumber();
}

void TframeDocumentUpload::cbDocumentUploadTypeChange(QObject* Sender) {
    if (auto* combo = dynamic_cast<controls::TKComboBox*>(Sender)) combo->SetShowInnerGlow(combo->currentIndex() < 0);
}

// Only kComSetKey is reset at once when the adviser changes the box; the answer itself reaches the
// store through SaveDocumentList.
void TframeDocumentUpload::chkUseZORUChange() {
    if (FInitializing || !FQuote) return;
    FQuote->Store(TQuoteStore::FullApplication)->SetValues(kComSetKey, "0");
}

// The row's file is forgotten before the dialog opens, so the row stays without one until
// DocumentFileCopied delivers a new path. The old copy on disk is not deleted here.
void TframeDocumentUpload::frameBrowseForFile1btnBrowseForFileClick(QObject* Sender) {
    auto* layout = Sender ? Sender->property("tagObject").value<QObject*>() : nullptr;
    const int index = IndexOfLayout(layout);
    if (index < 0) return;
    FSelectedLayout = rows_[index].Layout;
    SetTagString(rows_[index].FileName, {});
    rows_[index].FileName->clear();
    rows_[index].Path.clear();
    ui_->frameBrowseForFile1->BrowseForFileExec(rows_[index].Layout, sections::kMaxUploadFileSize);
}

// The row's path, tag, text and tooltip change together, all filled on success and all emptied on
// failure. A successful copy is noted in FMadeCopies even when its row has been removed, so that
// it can still be deleted when the quote closes.
void TframeDocumentUpload::DocumentFileCopied(QObject* RefObject, const std::string& FullPath, bool Success,
                                              const std::string& ErrMsg) {
    const int index = IndexOfLayout(RefObject);
    if (index >= 0) {
        QLabel* label = rows_[index].FileName;
        rows_[index].Path = Success ? FullPath : std::string();
        SetTagString(label, Success ? QString::fromStdString(FullPath) : QString());
        label->setText(Success ? QString::fromStdString(std::filesystem::path(FullPath).filename().string())
                               : QString());
        label->setToolTip(Success ? QString::fromStdString(FullPath) : QString());
    }
    if (Success) FMadeCopies.push_back(FullPath);
    if (!Success)
        MessageDlg(std::string(kCopyFailedMessage) + ErrMsg, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
}

std::vector<TDocumentRow> TframeDocumentUpload::RowsNow() const {
    std::vector<TDocumentRow> rows;
    for (int i = 0; i < RowCount(); ++i) rows.push_back({rows_[i].Type->currentIndex(), RowPath(i), RowUploaded(i)});
    return rows;
}

// Writes the same three keys that LoadDocumentList reads. This changes the quote in memory;
// writing the quote file is left to QuoteSaver.
void TframeDocumentUpload::SaveDocumentList() {
    if (!FQuote) return;
    TStringList& store = *FQuote->Store(TQuoteStore::FullApplication);
    store.SetValues(kUsedZoruKey, ui_->chkUseZORU->isChecked() ? "1" : "0");
    store.SetValues(kUploadedKey, EncodeLines(FUploadedList));
    store.SetValues(kDocsKey, EncodeLines(SavedDocumentLines(RowsNow(), FDocumentList)));
}

// Turns a document stored under an old key of the FastTrackAcceptance store into a row. The key is
// emptied once the document is taken or dropped, or the next load would add it a second time; an
// unknown type code leaves it in place.
void TframeDocumentUpload::MigrateLegacyDocument(const std::string& code, const std::string& key) {
    TStringList& legacy = *FQuote->Store(TQuoteStore::FastTrackAcceptance);
    const std::string path = legacy.Values(key);
    if (path.empty()) return;
    const int index = FirstIndexOfCode(FDocumentList, code);
    if (index < 0) return;
    const sections::TStoredCopyFault fault = StoredDocumentFault(path, FUploadedList, Folders().sTempPath);
    // A document that is gone stays named, as before; one that can never be taken goes.
    if (fault == sections::TStoredCopyFault::Missing) return;
    if (fault == sections::TStoredCopyFault::None) AddDocumentRow(index, path);
    else FDropped.push_back({path, fault});
    legacy.SetValues(key, "");
}

void TframeDocumentUpload::LoadDocumentList() {
    RemoveAllRows();
    FDropped.clear();
    if (FQuote) {
        const TStringList& store = *FQuote->Store(TQuoteStore::FullApplication);
        // Read before any row is made, because AddDocumentRow looks here to decide whether the new
        // row is locked.
        FUploadedList = DecodeLines(store.Values(kUploadedKey));
        for (const TLegacyDocumentKey& k : kLegacyDocumentKeys)
            MigrateLegacyDocument(std::string(k.Code), std::string(k.Key));
        ui_->chkUseZORU->setChecked(store.Values(kUsedZoruKey) == "1");
        const std::string docs = store.Values(kDocsKey);
        if (!docs.empty()) {
            TRestoredDocuments restored =
                RestoredRows(DecodeLines(docs), FDocumentList, FUploadedList, Folders().sTempPath);
            for (const TRestoredRow& r : restored.Rows) AddDocumentRow(r.TypeIndex, r.Path);
            FDropped.insert(FDropped.end(), restored.Dropped.begin(), restored.Dropped.end());
        }
    }
    for (const TDroppedDocument& d : FDropped)
        LogMessage("TframeDocumentUpload.LoadDocumentList: a stored document is left out: " + d.Path);
    // Text and visibility are set on every load, so the note of an earlier quote does not linger.
    const std::string note = DroppedDocumentsNote(FDropped);
    ui_->lblDroppedDocuments->setText(QString::fromStdString(note));
    ui_->lblDroppedDocuments->setVisible(!note.empty());
}

// Checks the rows, stores them, then starts the worker. While uploading_ is set a second click
// does nothing; UploadFinished clears it.
void TframeDocumentUpload::btnUploadDocumentsClick() {
    if (rows_.empty() || uploading_ || !FQuote) return;
    const std::vector<TDocumentRow> now = RowsNow();
    const std::string fault = FirstRowFault(now, Folders().sTempPath);
    if (!fault.empty()) {
        MessageDlg(fault, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    SaveDocumentList();
    if (ShowLoadingScreen) ShowLoadingScreen("Uploading documents...", true, true, true);
    FQuote->Store(TQuoteStore::FullApplication)->SetValues(kComSetKey, "0");

    // Everything the job reads, copied here on the main thread.
    std::vector<TUploadRow> rows;
    // Entry i belongs to rows[i]. A QPointer turns null when the row's widget is deleted during
    // the upload, and the marking is then skipped.
    std::vector<QPointer<QWidget>> layouts;
    for (std::size_t i = 0; i < now.size(); ++i) {
        rows.push_back({FDocumentList[now[i].TypeIndex].Code, now[i].Path, now[i].Uploaded});
        layouts.emplace_back(rows_[i].Layout);
    }
    const std::string policy = FQuote->PolicyNumber();
    const std::string user = SessionUserName(), password = SessionPassword();
    // Collects the thread of an earlier upload, as assigning over a joinable std::thread would end
    // the program. uploading_ is false here, so that job has already queued its last step and the
    // wait is short.
    if (worker_.joinable()) worker_.join();
    uploading_ = true;
    QPointer<TframeDocumentUpload> self(this);
    const std::string tempFolder = Folders().sTempPath;
    worker_ = std::thread([self, rows, layouts, policy, user, password, tempFolder] {
        TUploadEvents events;
        events.Sending = [self](int index) {
            MainThreadDispatcher().Queue([self, index] {
                if (self && self->ShowLoadingScreen)
                    self->ShowLoadingScreen("Uploading document..." + std::to_string(index + 1), true, true, true);
            });
        };
        // The path is listed as uploaded even if its row has gone. The row is looked up again by
        // its layout, because its position may have changed since the job began.
        events.Accepted = [self, rows, layouts](int index) {
            MainThreadDispatcher().Queue([self, path = rows[index].Path, layout = layouts[index]] {
                if (!self) return;
                if (!IsUploaded(self->FUploadedList, path)) self->FUploadedList.push_back(UploadedKey(path));
                if (const int at = self->IndexOfLayout(layout.data()); layout && at >= 0) self->MarkUploaded(self->rows_[at]);
            });
        };
        TUploadOutcome outcome;
        // An exception leaving the thread function would end the program. Caught here, it becomes
        // a failed outcome, and UploadFinished still runs.
        try {
            outcome = RunUploadJob(rows, policy, user, password, events, tempFolder);
        } catch (const std::exception& e) {
            outcome.Success = false;
            outcome.ErrorText = e.what();
            LogMessage(std::string("Exception(TframeDocumentUpload.btnUploadDocumentsClick) ") + e.what());
        }
        MainThreadDispatcher().Queue([self, outcome] {
            if (self) self->UploadFinished(outcome);
        });
    });
}

// Stores and saves after a failure too, so documents accepted before the fault stay marked: if the
// third of five fails, the first two are kept. SaveDocumentList comes first because it puts the
// new uploaded list into the quote that QuoteSaver receives.
void TframeDocumentUpload::UploadFinished(const TUploadOutcome& outcome) {
    uploading_ = false;
    SaveDocumentList();
    if (QuoteSaver && FQuote) QuoteSaver(*FQuote, FQuoteService);
    if (HideLoadingScreen) HideLoadingScreen();
    if (outcome.Success)
        MessageDlg(kUploadedMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    else
        MessageDlg(std::string(kUploadFailedMessage) + outcome.ErrorText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
}

}  // namespace vx::wizard
