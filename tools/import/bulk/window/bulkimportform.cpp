/*
 * Shows the stored quotes as a list to tick and exports the ticked ones on a worker thread.
 * LoadQuoteList runs shortly after construction and fills DocList_ and FChecked_, which the list
 * model reads in place. An export works on copies of both and reports back through calls queued to
 * the window's thread, the last being OnExportDone, which joins the worker and unlocks the
 * controls. The worker and the window share the atomic IsCancelled_; exportRunning_ belongs to the
 * window's thread and blocks tick changes and closing meanwhile.
 */
#include "tools/import/bulk/window/bulkimportform.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/controls/window/delayedexecution.h"
#include "foundation/dialogservice.h"
#include "foundation/vextahelper.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"
#include "app/controls/window/rowpick.h"
#include <ui_bulkimportform.h>

namespace vx::bulkimport {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "yyyy/mm/dd hh:nn:ss" with the system's separators.
std::string StampText(TDateTime when) { return FormatDateTime("yyyy/mm/dd hh:nn:ss", when, RegionalFormatSettings()); }


}  // namespace

// The lines of the list: one per stored quote, in the window's list order, ticked as the
// selection says. Row n is quote n of the list.
class TQuoteListModel : public QAbstractListModel {
public:
    // Both references point at the window's own members, so the model has to go before they do. It
    // notices no change by itself: a new list calls for Reload, changed ticks for TicksChanged.
    TQuoteListModel(const std::vector<TDoc>& docs, const TQuoteSelection& selection, QObject* parent)
        : QAbstractListModel(parent), docs_(docs), selection_(selection) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(docs_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // The row is checked against the present size because the list can shrink before Reload
        // tells the view.
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole) return Q(QuoteLineText(docs_[static_cast<std::size_t>(index.row())]));
        if (role == Qt::CheckStateRole) return selection_.IsTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // A click anywhere on the line ticks it (the window does it); the view never toggles.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    void Reload() {
        beginResetModel();
        endResetModel();
    }
    void TicksChanged() {
        // An empty list has no first or last index to name. Naming just the tick role spares the
        // view from treating the texts as changed.
        if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    }

private:
    const std::vector<TDoc>& docs_;
    const TQuoteSelection& selection_;
};

bool RefuseWhileVextaRuns() {
    if (!TVextaHelper::IsVextaRunning()) return false;
    ShowMessage("Vexta is currently running and could not be closed. Please close Vexta II first");
    return true;
}

TfrmMain::TfrmMain(TDataModuleVextaApplication& dataModule, std::string quoteLibPath, const std::string& version,
                   QWidget* parent)
    : QWidget(parent), dataModule_(dataModule), quoteLibPath_(std::move(quoteLibPath)) {
    setObjectName("frmMain");
    // The returned bool is ignored, as a failed export shows itself by an exception, which
    // RunBulkExport logs.
    exportOne_ = [](TVKBulkImportHelper& helper, const TDoc& doc) { helper.ExportSingleQuote(doc.DOC_CODE, doc.Alias); };
    // Has to come before the lines below, since it sets the widget pointers they use.
    BuildLayout();
    btnSelectAll_->hide();
    btnSelectNone_->hide();
    setWindowTitle(Q(Format("Vextor bulk import from Vexta V%s", {version})));
    RefreshSelectionLabel();
    ProgressBar1_->hide();
    btnCancel_->hide();
    // The window is shown before the listing starts.
    controls::TDelayedExecution::Execute(this, &TfrmMain::LoadQuoteList, 500);
}

TfrmMain::~TfrmMain() {
    // The worker uses this window and its helper, so it has to end before the members go;
    // destroying a thread that is still joinable would also end the program. The flag limits the
    // wait to the quote being written.
    IsCancelled_ = true;
    JoinWorker();
    // The model reads this window's lists, which go before the child widgets do.
    ListView1_->setModel(nullptr);
    // Deleting the model here also takes it off the window's list of children, so Qt does not
    // delete it again.
    delete model_;
}

void TfrmMain::BuildLayout() {
    ui_ = std::make_unique<Ui::TfrmMain>();
    ui_->setupUi(this);
    LayoutClientsBack_ = ui_->LayoutClientsBack;
    btnExportSelection_ = ui_->btnExportSelection;
    btnCancel_ = ui_->btnCancel;
    lblSelectionCount_ = ui_->lblSelectionCount;
    btnSelectAll_ = ui_->btnSelectAll;
    btnSelectNone_ = ui_->btnSelectNone;
    sbListviewSearchBox_ = ui_->sbListviewSearchBox;
    ListView1_ = ui_->ListView1;
    memLog_ = ui_->memLog;
    ProgressBar1_ = ui_->ProgressBar1;
    ui_->LayoutClientsBack->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    QFont titleFont = ui_->Label3->font();
    titleFont.setPixelSize(16);
    ui_->Label3->setFont(titleFont);
    btnExportSelection_->setEnabled(false);

    connect(ui_->LayoutClientsBack, &QToolButton::clicked, this, [this] { close(); });
    connect(btnExportSelection_, &QPushButton::clicked, this, [this] { btnExportSelectionClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnSelectAll_, &QPushButton::clicked, this,
            [this] { ListviewSelection(TListviewSelectionMode::lsmSelectAll); });
    connect(btnSelectNone_, &QPushButton::clicked, this,
            [this] { ListviewSelection(TListviewSelectionMode::lsmSelectNone); });
    model_ = new TQuoteListModel(DocList_, FChecked_, this);
    ListView1_->setModel(model_);
    controls::OnRowPicked(ListView1_, [this](const QModelIndex& index) { ListView1ItemClick(index.row()); });
    // Connected after setModel, because the view gets its selection model there.
    connect(ListView1_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { RefreshSelectionLabel(); });
    connect(sbListviewSearchBox_, &QLineEdit::textChanged, this, [this](const QString& t) { ListView1SearchChange(t); });

    PopupMenu1_ = new QMenu(this);
    PopupMenu1_->setObjectName("PopupMenu1");
    QAction* all = PopupMenu1_->addAction("Select all");
    all->setObjectName("mnuSelectAll");
    QAction* none = PopupMenu1_->addAction("Select none");
    none->setObjectName("mnuSelectNone");
    QAction* invert = PopupMenu1_->addAction("Invert selection");
    invert->setObjectName("mnuSelectInvert");
    connect(all, &QAction::triggered, this, [this] { ListviewSelection(TListviewSelectionMode::lsmSelectAll); });
    connect(none, &QAction::triggered, this, [this] { ListviewSelection(TListviewSelectionMode::lsmSelectNone); });
    connect(invert, &QAction::triggered, this, [this] { ListviewSelection(TListviewSelectionMode::lsmSelectInvert); });
    connect(ListView1_, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position is relative to the viewport, not to the list's frame, so the viewport has
        // to translate it.
        if (!exportRunning_) PopupMenu1_->popup(ListView1_->viewport()->mapToGlobal(at));
    });
}

// Touches widgets, so it has to run on the window's thread; the worker reaches it through queued
// calls.
void TfrmMain::AddLog(const std::string& text) {
    memLog_->appendPlainText(Q(StampText(Now()) + " " + text));
    memLog_->verticalScrollBar()->setValue(memLog_->verticalScrollBar()->maximum());
}

void TfrmMain::ClearQuoteList() {
    DocList_.clear();
    FChecked_.Reset(0);
    model_->Reload();
}

// Without an installation the list and the export button end up disabled. A failed connection
// still runs the closing steps, but VKBulkImportHelper_ stays null and nothing is ticked. In both
// cases listingDone_ is set at the end.
void TfrmMain::LoadQuoteList() {
    std::string vextaPath;
    if (!TVextaHelper::IsVextaInstalled(vextaPath)) {
        ListView1_->setEnabled(false);
        btnExportSelection_->setEnabled(false);
        AppMessageDlg("A Vexta installation could not be found", TMsgDlgType::mtWarning);
        listingDone_ = true;
        return;
    }
    AddLog("Vexta installation path found at: " + vextaPath);
    dataModule_.SetVextaPath(vextaPath);
    if (!dataModule_.ConnectToDB()) {
        AddLog("Failed: could not connect to Vexta application database");
    } else {
        AddLog("Connected to Vexta application database");
        VKBulkImportHelper_ = std::make_unique<TVKBulkImportHelper>(dataModule_, quoteLibPath_);
        // GetQuoteList appends, so the list has to be empty beforehand.
        ClearQuoteList();
        ListView1_->setUpdatesEnabled(false);
        if (!VKBulkImportHelper_->GetQuoteList(DocList_)) {
            AddLog("Failed: could not load quotes from database");
            // Rows read before the failure may already be in the list; half a listing is not
            // shown.
            DocList_.clear();
        } else {
            AddLog(Format("Loading details for %d quotes", {static_cast<int>(DocList_.size())}));
            ProgressBar1_->setRange(0, static_cast<int>(DocList_.size()));
            ProgressBar1_->setValue(0);
            ProgressBar1_->show();
        }
        // Every quote listed is ticked, in list order.
        FChecked_.Reset(DocList_.size());
        FChecked_.TickAll();
        model_->Reload();
    }
    // Ends the main thread's use of the connection. The first query of an export opens it again,
    // then on the worker.
    dataModule_.CloseConnection();
    ListView1_->setUpdatesEnabled(true);
    ListView1_->setEnabled(true);
    sbListviewSearchBox_->setEnabled(true);
    btnSelectAll_->show();
    btnSelectNone_->show();
    btnExportSelection_->setEnabled(true);
    RefreshSelectionLabel();
    AddLog("Listing of quotes from Vexta completed");
    ProgressBar1_->hide();
    listingDone_ = true;
}

void TfrmMain::RefreshSelectionLabel() { lblSelectionCount_->setText(Q(FChecked_.SelectionText())); }

// The line is the row in the full list, even during a search, since the search hides rows without
// renumbering them.
void TfrmMain::ListView1ItemClick(int line) {
    if (exportRunning_) return;
    FChecked_.Toggle(line);
    model_->TicksChanged();
    RefreshSelectionLabel();
}

void TfrmMain::ListviewSelection(TListviewSelectionMode mode) {
    if (exportRunning_) return;
    // The lines the search shows, in list order.
    std::vector<int> shown;
    for (int row = 0; row < model_->rowCount(); ++row)
        if (!ListView1_->isRowHidden(row)) shown.push_back(row);
    FChecked_.Apply(mode, shown);
    model_->TicksChanged();
    RefreshSelectionLabel();
}

// Compares with the line as displayed, ignoring case: "smi" keeps "Smith". Hidden lines keep their
// ticks and are still exported, and an empty text shows everything again.
void TfrmMain::ListView1SearchChange(const QString& text) {
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QString line = model_->data(model_->index(row), Qt::DisplayRole).toString();
        ListView1_->setRowHidden(row, !text.isEmpty() && !line.contains(text, Qt::CaseInsensitive));
    }
}

void TfrmMain::btnExportSelectionClick() {
    if (exportRunning_) return;
    if (FChecked_.Order().empty()) {
        AppMessageDlg("No quotes have been selected to export", TMsgDlgType::mtWarning);
        return;
    }
    const int ticked = static_cast<int>(FChecked_.Order().size());
    sbListviewSearchBox_->clear();
    btnSelectAll_->hide();
    btnSelectNone_->hide();
    btnExportSelection_->setEnabled(false);
    ListView1_->setEnabled(false);
    sbListviewSearchBox_->setEnabled(false);
    // The bar runs to the number of ticked quotes, while the worker reports zero-based positions;
    // OnExportDone fills the rest.
    ProgressBar1_->setRange(0, ticked);
    ProgressBar1_->setValue(0);
    ProgressBar1_->show();
    // Reset before the worker starts; a flag left from an earlier cancel would stop the new run
    // after its first quote.
    IsCancelled_ = false;
    btnCancel_->show();
    AddLog(ExportStartLine(ticked));

    // From here until OnExportDone a second start is refused. That also protects worker_, because
    // assigning to a thread that is still joinable would end the program.
    exportRunning_ = true;
    // The worker gets its own copies: the window's lists stay the main thread's.
    worker_ = std::thread([this, docs = DocList_, checked = FChecked_.Order(), exportOne = exportOne_,
                           helper = VKBulkImportHelper_.get()] {
        TBulkExportCallbacks callbacks;
        callbacks.ExportOne = [&](const TDoc& doc) {
            // The helper is null when the database could not be connected; the exception becomes a
            // log line for the quote.
            if (!helper) throw Exception("the quote database is not connected.");
            exportOne(*helper, doc);
        };
        callbacks.Log = [this](const std::string& line) {
            // Queued to the window's thread with its own copy of the line, so the worker neither
            // touches a widget nor waits for one.
            QMetaObject::invokeMethod(this, [this, line] { AddLog(line); }, Qt::QueuedConnection);
        };
        callbacks.Progress = [this](int position) {
            QMetaObject::invokeMethod(this, [this, position] { OnProgress(position); }, Qt::QueuedConnection);
        };
        TBulkExportResult result;
        // RunBulkExport deals with the failure of a single quote itself; this catches what still
        // escapes, as an exception leaving a thread function would end the program. The result is
        // then still at its defaults, so Ticked is filled in for the summary.
        try {
            result = RunBulkExport(docs, checked, IsCancelled_, callbacks);
        } catch (const std::exception& e) {
            const std::string line = std::string("ERROR ") + e.what();
            QMetaObject::invokeMethod(this, [this, line] { AddLog(line); }, Qt::QueuedConnection);
            result.Ticked = static_cast<int>(checked.size());
        }
        // Sent after a failure too, or the window would stay locked. Being queued last, it runs
        // after the log lines and progress sent before it.
        QMetaObject::invokeMethod(this, [this, result] { OnExportDone(result); }, Qt::QueuedConnection);
    });
}

void TfrmMain::btnCancelClick() {
    // Only asks for the stop: the worker looks at the flag after the current quote, and
    // OnExportDone then reports the outcome.
    IsCancelled_ = true;
    btnCancel_->hide();
}

void TfrmMain::OnProgress(int position) { ProgressBar1_->setValue(position); }

void TfrmMain::JoinWorker() {
    // Joining a thread that never started or was already joined would throw, and the destructor
    // comes here in both cases.
    if (worker_.joinable()) worker_.join();
}

void TfrmMain::OnExportDone(TBulkExportResult result) {
    // The worker has nothing left to do after queuing this call, so the wait is short.
    JoinWorker();
    exportRunning_ = false;
    btnExportSelection_->setEnabled(true);
    ListView1_->setEnabled(true);
    sbListviewSearchBox_->setEnabled(true);
    btnSelectAll_->show();
    btnSelectNone_->show();
    btnCancel_->hide();
    // With 45 quotes the last reported position was 39, so the bar is filled by hand.
    ProgressBar1_->setValue(ProgressBar1_->maximum());
    AddLog(ExportSummary(result));
    // Comes before the message box, so a window waiting to close does not ask for another click.
    // exportRunning_ is already false, and closeEvent now accepts.
    if (closePending_) {
        close();
        return;
    }
    AppMessageDlg(ExportFinishedMessage(result), TMsgDlgType::mtInformation);
    ProgressBar1_->hide();
    // The search is cleared first because the selection change reaches only the lines shown; this
    // way ticks on hidden lines go too.
    sbListviewSearchBox_->clear();
    ListviewSelection(TListviewSelectionMode::lsmSelectNone);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Set even with no export running, which does no harm, as the next export resets it.
    IsCancelled_ = true;
    if (exportRunning_) {
        // The quote being written is finished first; the window closes when the worker ends.
        closePending_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace vx::bulkimport
