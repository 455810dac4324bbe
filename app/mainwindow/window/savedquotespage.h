#pragma once
// The main window's Saved quotes page: the quote library as a two-level list (name
// groups or save days, then the quotes of one person or day) with sort, search and
// status filter beside the status panel of the chosen quote; the library is read on a
// worker and the list rebuilt on the main thread.
#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/core/quoteeditorhandoff.h"
#include "app/mainwindow/core/savedquotes.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace Ui {
class TSavedQuotesPageForm;
}

namespace vx::mainwindow {

// The items of one list, for its view; the delegate draws headers, detail lines and chevrons.
class TProposalListModel : public QAbstractListModel {
public:
    enum Roles { DetailRole = Qt::UserRole + 1, TagRole, FileNameRole, ChevronRole, HeaderRole };
    using QAbstractListModel::QAbstractListModel;
    void SetItems(std::vector<TProposalItem> items);
    const std::vector<TProposalItem>& Items() const { return items_; }
    void RemoveItem(int row);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<TProposalItem> items_;
};

class TProposalItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// What the page needs of the window that holds it.
struct TSavedQuotesPageHost {
    std::function<void(const std::string& msg, bool disableAll, bool animation, bool show)> ShowLoading;
    std::function<void()> HideLoading;
    std::function<void()> HideProgressBar;  // the busy overlay's progress bar
    // The editor hand-off: the window keeps the file and opens it in the editor.
    std::function<void(const std::string& fileName)> OpenQuote;
    // The status panel's steps: finalise and initialise it with the file.
    std::function<void(const std::string& fileName)> ShowQuoteStatus;
    std::function<void()> FinalizeQuoteStatus;
    // Entering "E-App online" (the usage event).
    std::function<void()> EAppTabEntered;
    // The page is the window's current one; unset: the page is visible.
    std::function<bool()> PageActive;
    // The default adviser's type (TKApplicationUserType); unset: read from the registry.
    std::function<int()> DefaultAdviserType;
    // The quote library; unset: the program's quote library folder.
    std::function<std::string()> QuoteLibraryFolder;
};

class TSavedQuotesPage : public QWidget, public ISavedQuotesList {
public:
    explicit TSavedQuotesPage(TSavedQuotesPageHost host, QWidget* parent = nullptr);
    ~TSavedQuotesPage() override;

    QWidget* EAppTab() const;
    // The status panel, placed in the right column (the page does not own its logic).
    void SetStatusPanel(QWidget* panel);
    QWidget* StatusPanel() const { return statusPanel_; }

    // The window's page-change step: "Local storage", no filter, empty search and
    // status "All" (their handlers not run), the E-App tab by the adviser's type.
    void PageShown();
    // Rescans the library on a worker and rebuilds the list on the main thread.
    void TimerLoadProposalsTimer();
    bool Loading() const { return loading_; }
    void PopulateProposalsFromDataSet(bool ShowBusy);
    void FilterProposals(QObject* Sender, bool ShowBusy);
    void UpdateProposalDetails(const std::string& FileName, bool ShowBusy);
    // The status panel's delete and open buttons.
    void btnDeleteProposalClick();
    void DeleteSelectedQuotes(int modalResult);
    void btnOpenProposalClick();
    // The refresh of the lists (F5): the list rebuilt from the rows read last.
    void ListViewProposalsPullRefresh();
    void ListViewProposalsItemClick(int row);
    void ListViewProposalDetailItemClick(int row);
    void LayoutProposalsSubReportsBackClick();
    // Empties both lists (leaving the page by its menu).
    void ClearLists();

    const TSavedQuotesList& List() const { return list_; }
    TProposalListModel* SummaryModel() const { return summary_.get(); }
    TProposalListModel* DetailModel() const { return detail_.get(); }
    // The file the status panel shows (the Open button's tag).
    const std::string& ShownQuoteFile() const { return shownFile_; }

    // ISavedQuotesList
    bool LocalStorageActive() const override;
    std::string SelectedQuoteFile() const override;
    void RefreshSelectedQuoteDetails(const std::string& fileName) override;
    std::string SelectedItemText() const override;
    void ReloadFromLibrary() override;
    void ShowSummaryTab() override;
    bool OpenFirstItemWithText(const std::string& text) override;
    bool DetailTabShowing() const override;
    bool OpenFirstDetailWithFile(const std::string& fileName) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowLoading(const std::string& msg, bool animation = false);
    void HideLoading();
    void TakeRows(std::vector<TSavedQuoteRow> rows);
    void FillDetail(const std::string& itemText, bool ShowBusy);
    void TabControlSavedQuotesChange(int index);
    void OnSearchFieldCheck(QCheckBox* sender);
    // The quote file of the chosen item of the list in view (empty: none, or several).
    std::string SelectionFile() const;
    void PanelFollowsSelection();
    const TProposalItem* SelectedSummaryItem() const;
    const TProposalItem* SelectedDetailItem() const;
    std::string LibraryFolder() const;

    TSavedQuotesPageHost host_;
    std::unique_ptr<Ui::TSavedQuotesPageForm> form_;
    std::unique_ptr<TProposalListModel> summary_, detail_;
    TSavedQuotesList list_;
    QWidget* statusPanel_ = nullptr;
    std::string shownFile_;
    bool loading_ = false;
    int panelRequest_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace vx::mainwindow
