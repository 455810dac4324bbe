/*
 * Declares a Qt list model of insured lives and the frame that shows them beside an embedded
 * client details form and a client picker. A host first hands over the quote, the validation
 * helper and the callbacks, then drives the frame through its public refresh and preparation
 * methods. User actions come in through the click handlers, and saves and undos in the details
 * form come back through the UserCreated, UserChanged and UserDiscarded events. The quote, the
 * model's rows and the selection array are the state that these handlers share.
 */
#pragma once
// The "Insured lives" page of the quote editor: the quote's lives, a life added from an
// existing or a new client, the selected life's client details, removal after the
// checks that protect benefits depending on it, and the lives kept in step with their
// client records.
#include <QAbstractListModel>
#include <QFrame>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/constants.h"
#include "quotebuilder/clients/core/crmpicker.h"
#include "quotebuilder/clients/core/insuredlives.h"

class QLabel;
class QListView;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace Ui {
class TframeBenefitBuilderForm;
}

namespace vx {
class TKDesignerQuoteDataEntity;
class TValidationsHelper;
class TFrameCRMDetails;
class TframeSelectCRMUser;
namespace controls {
class TMyTabControl;
}
}  // namespace vx

namespace vx::clients {

// The list's items: Tag the client id, TagString the life's SEQ_NO.
class TLivesListModel : public QAbstractListModel {
public:
    // Numbered from one past Qt::UserRole, the range Qt leaves to applications, so none of them
    // collides with a built-in role such as the display text.
    enum Roles { DetailRole = Qt::UserRole + 1, TagRole, TagStringRole, TagFloatRole };
    explicit TLivesListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Merge(const std::vector<TLifeListRow>& lives);
    void Clear();
    void RemoveRow(int row);
    // Gives a reference to the model's own vector, not a copy: a row or iterator taken from it
    // must not be kept across a change to the rows.
    const std::vector<TLifeListRow>& Rows() const { return rows_; }

private:
    std::vector<TLifeListRow> rows_;
};

class TframeBenefitBuilder : public QFrame {
public:
    explicit TframeBenefitBuilder(QWidget* parent = nullptr);
    // Declared here and defined where Ui::TframeBenefitBuilderForm is a complete type, because
    // form_ cannot delete a type that is only forward declared.
    ~TframeBenefitBuilder() override;

    // Set by the host before use.
    void SetQuote(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    void SetValidationHelper(TValidationsHelper* helper) { FValidationHelper = helper; }
    void SetShowLoadingScreen(TShowLoadingScreen cb) { FShowLoadingScreen = std::move(cb); }
    void SetHideLoadingScreen(THideLoadingScreen cb) { FHideLoadingScreen = std::move(cb); }
    // Empty until the host assigns it. Calling an empty std::function throws, so test it before
    // each call; the same goes for the other callbacks.
    std::function<void()> FClearAvailableBenefits;
    std::function<void(const std::string&)> FUpdateHeaderProc;

    void FrameInitializeBeforeShow();
    void PrepareDesignerFrame();
    void RefreshLifeAssureds();
    void TimerIntializeTimer();

    // Handlers of the page.
    void ListBoxLivesItemClick(int row, bool fromList = true);
    void btnLifeAssuredAddClick();
    void btnLifeAssuredDelClick();
    void ListBoxLifeAssuredItemPopupExistingUserClick();
    void ListBoxLifeAssuredItemPopupNewUserClick();
    void ListBoxLifeAssuredItemPopupCancelClick();
    void frameSelectCRMUser1ListViewUsersItemClick(int shownRow);
    void frameSelectCRMUser1LayoutCancelExistingCRMUserClick();
    void SelectLifeByCRMID(std::int64_t crmId);

    // The details frame's events.
    void UserCreated(int NewCRMID);
    // TFrameCRMDetails runs its callbacks after the client row is saved, and only logs an
    // exception thrown out of them, so a failure in here does not undo the save.
    void UserChanged(int CRMID);
    void UserDiscarded();

    TLivesListModel& Model() const { return *model_; }
    QListView* ListBoxLives() const { return list_; }
    TFrameCRMDetails* FrameCRMDetails1() const { return details_; }
    TframeSelectCRMUser* frameSelectCRMUser1() const { return picker_; }
    QStackedWidget* TabControlLifeAssureds() const { return lifeTabs_; }
    controls::TMyTabControl* TabControllifeAndBenefitMain() const { return mainTabs_; }
    QWidget* PanelLifeAssuredDetail() const { return detail_; }
    QWidget* LayoutNoLifeAssureds() const { return hint_; }
    QMenu* PopupLifeAssuredMenu() const { return menu_; }
    QWidget* PanelMaster() const { return master_; }
    QToolButton* btnLifeAssuredAdd() const { return add_; }
    const TSelectedArray& UserCRMIDSelection() const { return FUserCRMIDSelection; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowBusy(const std::string& msg);
    void HideBusy();
    void ShowDetails(bool show);
    void TabControllifeAndBenefitMainChange();
    void UpdateHeader();
    // The questions, the position of the next one, the flag and the row travel as arguments, so a
    // half-finished round of questions keeps its own state.
    void AskRemoval(std::vector<TLifeRemovalQuestion> questions, std::size_t next, bool removeBenefit, int row);

    std::unique_ptr<Ui::TframeBenefitBuilderForm> form_;  // the layout of framebenefitbuilder.ui
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TValidationsHelper* FValidationHelper = nullptr;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    bool bAlreadyInitialized = false;
    bool bRemoveBenefit = false;
    bool bNewUserAdded = false;
    TSelectedArray FUserCRMIDSelection;

    // Plain pointers that are null until the widgets exist. In this class form_ alone is an owning
    // pointer.
    QFrame* master_ = nullptr;
    QListView* list_ = nullptr;
    TLivesListModel* model_ = nullptr;
    QToolButton* add_ = nullptr;
    QToolButton* del_ = nullptr;
    QMenu* menu_ = nullptr;
    controls::TMyTabControl* mainTabs_ = nullptr;
    QWidget* personal_ = nullptr;
    QStackedWidget* lifeTabs_ = nullptr;
    QWidget* lifeDetailTab_ = nullptr;
    QWidget* addExistingTab_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* detail_ = nullptr;
    QWidget* hint_ = nullptr;
    TFrameCRMDetails* details_ = nullptr;
    TframeSelectCRMUser* picker_ = nullptr;
};

}  // namespace vx::clients
