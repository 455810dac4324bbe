#pragma once
// The commission split screen on the quote editor's "Financial advisers" tab: the
// advisers of the quote with their shares and references, the quote's own adviser and
// further advisers chosen through the embedded adviser profile frame, removal, and the
// check of the shares before the tab may be left. The split lives in the quote; the
// screen keeps only its rows and the code under confirmation.
#include <QFrame>

#include <functional>
#include <memory>
#include <string>

#include "app/advisers/window/framepreparedby.h"
#include "application/wizard/core/commisionsplitform.h"
#include "foundation/constants.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace Ui {
class TframeCommisionSplitForm;
}

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::wizard {

class TframeCommisionSplit : public QFrame {
public:
    explicit TframeCommisionSplit(QWidget* AOwner = nullptr);
    ~TframeCommisionSplit() override;

    void SetQuote(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    TKDesignerQuoteDataEntity* Quote() const { return FQuote; }
    void SetShowLoadingScreen(TShowLoadingScreen show) { FShowLoadingScreen = std::move(show); }
    void SetHideLoadingScreen(THideLoadingScreen hide) { FHideLoadingScreen = std::move(hide); }

    void FrameInitializeBeforeShow();
    void ClearComponents();
    // The shares' check; its message in a warning when it fails.
    bool ValidatePercentages();

    void btnAddAdvisorCommisionSplitClick();
    void btnSelectAdvisorClick();
    void framePreparedBy1FATypesChange();
    void framePreparedBy1ListViewExistingItemClick(int row);
    void framePreparedBy1LayoutPreparedByGoBackClick();
    void btnDeleteRowClick(const std::string& code);
    void txtCommisiomSplitPercentageExit(const std::string& code);
    void txtCommisionSplitRefNoExit(const std::string& code);
    void AdvisorRowLabelClick(const std::string& code);
    // The two behaviours of the profile frame's select button; Sender is that button or
    // the profile tab's back arrow.
    void OnListViewExistingItemClickSelectIntermediary(QObject* Sender);
    void OnListViewExistingItemClickSelectAdvisor(QObject* Sender);

    // The home tab (the split) is shown, not the profile tab.
    bool ShowsHome() const;
    advisers::TframePreparedBy* framePreparedBy1() const { return framePreparedBy1_; }
    QListWidget* ListBoxCommisionSplit() const { return ListBoxCommisionSplit_; }
    QStackedWidget* TabControlCommisionSplit() const { return TabControlCommisionSplit_; }
    // The row widget of the adviser; nullptr when the list has none.
    QWidget* Row(const std::string& code) const;
    // The codes of the rows, in list order.
    std::vector<std::string> RowCodes() const;
    const std::string& DelSelectedAdvisor() const { return FDelSelectedAdvisor; }

private:
    void UpdatePreparedByHeader();
    void PopulateAdvisorList();
    QWidget* AddAdvisorRow(const TSplitRow& row);
    QWidget* MakeHeaderRow();
    void ShowHome();
    void ShowProfile(void (TframeCommisionSplit::*handler)(QObject*));
    // The select handlers' common start: unsaved profile edits applied, an adviser
    // selected; false to stop.
    bool BeginSelect(QObject* Sender);
    void SetSelectedIntermediary(const std::string& key);
    void AddSelectedAdvisor(const std::string& key);
    bool FromBackArrow(QObject* Sender) const;
    int RegisteredUserType() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::TframeCommisionSplitForm> form_;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    std::string FDelSelectedAdvisor;
    void (TframeCommisionSplit::*selectHandler_)(QObject*) = nullptr;

    QStackedWidget* TabControlCommisionSplit_ = nullptr;
    QWidget* TabItemCommisionSplitHome_ = nullptr;
    QWidget* TabItemPreparedBy_ = nullptr;
    QFrame* RectangleCommisionSplitMAorBranch_ = nullptr;
    QFrame* RectangleCommisionSplitTopBroker_ = nullptr;
    QLabel* lblHTMLHeader_ = nullptr;
    QLabel* lblHTMLHeader2_ = nullptr;
    QPushButton* btnSelectAdvisor_ = nullptr;
    QPushButton* btnAddAdvisorCommisionSplit_ = nullptr;
    QListWidget* ListBoxCommisionSplit_ = nullptr;
    QWidget* LayoutHeader_ = nullptr;
    QWidget* LayoutRowTemplate_ = nullptr;
    advisers::TframePreparedBy* framePreparedBy1_ = nullptr;
};

}  // namespace vx::wizard
