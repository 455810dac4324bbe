#pragma once
// The window of VextorBulkImport: the older product's stored quotes as a check list,
// newest first, with search and bulk selection, and the export of the ticked quotes in
// the order they were ticked, with progress, status log and cancellation. The export
// runs on a worker; the window is guarded (its controls disabled) until it is done.
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/import/bulk/core/quoteselection.h"
#include "tools/import/bulk/core/vextaquotes.h"

class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace Ui {
class TfrmMain;
}

namespace vx::bulkimport {

class TQuoteListModel;

// At start: true (after the plain message) when the older product runs and the
// program must end without a window.
bool RefuseWhileVextaRuns();

class TfrmMain : public QWidget {
public:
    // quoteLibPath: where the quote files go; version: the program's own file version.
    TfrmMain(TDataModuleVextaApplication& dataModule, std::string quoteLibPath, const std::string& version,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    void ListviewSelection(TListviewSelectionMode mode);

    // The export of one quote; by default the export helper's. Tests wrap it.
    using TExportOne = std::function<void(TVKBulkImportHelper& helper, const TDoc& doc)>;
    void SetExportOne(TExportOne exportOne) { exportOne_ = std::move(exportOne); }

    const std::vector<TDoc>& DocList() const { return DocList_; }
    const std::vector<int>& Checked() const { return FChecked_.Order(); }
    bool ExportRunning() const { return exportRunning_; }
    bool ListingDone() const { return listingDone_; }
    bool IsCancelled() const { return IsCancelled_.load(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    void AddLog(const std::string& text);
    void LoadQuoteList();
    void ClearQuoteList();
    void RefreshSelectionLabel();
    void ListView1ItemClick(int line);
    void ListView1SearchChange(const QString& text);
    void btnExportSelectionClick();
    void btnCancelClick();
    void OnProgress(int position);
    void OnExportDone(TBulkExportResult result);
    void JoinWorker();

    std::unique_ptr<Ui::TfrmMain> ui_;
    TDataModuleVextaApplication& dataModule_;
    std::string quoteLibPath_;
    std::unique_ptr<TVKBulkImportHelper> VKBulkImportHelper_;
    std::vector<TDoc> DocList_;
    TQuoteSelection FChecked_;
    TQuoteListModel* model_ = nullptr;
    std::atomic<bool> IsCancelled_{false};
    bool exportRunning_ = false;
    bool closePending_ = false;
    bool listingDone_ = false;
    TExportOne exportOne_;
    std::thread worker_;

    QWidget* LayoutClientsBack_ = nullptr;
    QPushButton* btnExportSelection_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QLabel* lblSelectionCount_ = nullptr;
    QPushButton* btnSelectAll_ = nullptr;
    QPushButton* btnSelectNone_ = nullptr;
    QLineEdit* sbListviewSearchBox_ = nullptr;
    QListView* ListView1_ = nullptr;
    QMenu* PopupMenu1_ = nullptr;
    QPlainTextEdit* memLog_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
};

}  // namespace vx::bulkimport
