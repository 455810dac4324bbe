#pragma once
// The "E-App online" tab of the saved-quotes page: the quotes the insurer holds for the
// registered adviser, filtered by text and date, one downloaded by a click. The requests
// run on workers; their answers come back to the main thread, and a tab destroyed
// meanwhile gets nothing.
#include <QAbstractListModel>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/core/serverquotes.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QListView;
class QPushButton;

namespace vx::controls {
class TVDateEdit;
}

namespace vx::mainwindow {

// What the tab needs of the window that holds it.
struct TEAppOnlineHost {
    std::function<void(const std::string& msg, bool disableAll, bool animation, bool show)> ShowLoading;
    std::function<void()> HideLoading;
    std::function<void()> HideProgressBar;  // the busy overlay's progress bar
    // Asks to sign in (the window's question and overlay); after a successful sign-in runs retry.
    std::function<void(std::function<void()> retry)> AskLoginThenRun;
    // Shows a downloaded quote file in the status panel.
    std::function<void(const std::string& fileName)> OpenQuote;
    // The request codes; empty: the registered adviser's.
    std::function<TEAppCodes()> Codes;
};

// The listed quotes as rows of a list: the item text, the date as detail, the
// reference as the row's tag.
class TEAppQuoteListModel : public QAbstractListModel {
public:
    static constexpr int kTagRole = Qt::UserRole;
    static constexpr int kDetailRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void SetRows(std::vector<TEAppQuoteRow> rows);
    const std::vector<TEAppQuoteRow>& Rows() const { return rows_; }

private:
    std::vector<TEAppQuoteRow> rows_;
};

class TEAppOnlineTab : public QWidget {
public:
    explicit TEAppOnlineTab(TEAppOnlineHost host, QWidget* parent = nullptr);
    ~TEAppOnlineTab() override;

    // The saved-quotes page was entered: filter off and search emptied, no handler runs.
    void PageShown();

    void btnSavedQuotesRefreshFromEAppClick();
    void PopulateEAppProposalsFromDataSet(bool ShowBusy);
    void txtEAppOnlineSearchChangeTracking();
    void cbListviewDateRangeChange();
    void deStartDateDateChanged(TDateTime NewDate);
    void ListViewEAppSavedQuotesItemClick(int row);

    // The rows the service listed (EAPPLibraryMemTable), in reply order.
    const std::vector<TEAppQuoteRow>& Rows() const { return rows_; }
    const TEAppFilter& Filter() const { return filter_; }
    TEAppQuoteListModel* ListModel() const { return model_; }
    // A request of this tab is still running.
    bool WorkerRunning() const { return workers_ > 0; }

    QWidget* rctBrokerDetails() const { return brokerDetails_; }

    // The workers' answers, on the main thread.
    void ListDone(TEAppListResult result);
    void DownloadDone(const std::string& reference, bool ok, const std::string& error);
    void Busy(const std::string& msg, bool animation);

private:
    TEAppCodes ReadCodes() const;
    void Idle();

    TEAppOnlineHost host_;
    std::vector<TEAppQuoteRow> rows_;
    TEAppFilter filter_;
    bool filtered_ = false;
    int workers_ = 0;

    QLineEdit* search_ = nullptr;
    QListView* list_ = nullptr;
    TEAppQuoteListModel* model_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QFrame* dateRange_ = nullptr;
    QCheckBox* dateBox_ = nullptr;
    QFrame* filterDate_ = nullptr;
    controls::TVDateEdit* startDate_ = nullptr;
    QFrame* brokerDetails_ = nullptr;
};

}  // namespace vx::mainwindow
