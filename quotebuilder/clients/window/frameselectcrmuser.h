#pragma once
// The picker over the client store: persons or legal entities under letter headers,
// narrowed by typing, the host's exclusions left out; it reports the chosen client's id.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QFrame>
#include <memory>

#include "quotebuilder/clients/core/crmpicker.h"

class QLabel;
class QLineEdit;
class QListView;
class QRadioButton;
class QToolButton;
namespace Ui {
class TframeSelectCRMUserForm;
}

namespace vx {

using TUserSelectedCallback = std::function<void(const TSelectedArray& SelectedCRMID)>;
using TUserSelectedDblClickCallback = std::function<void(const TSelectedArray& SelectedCRMID)>;
using TUserTypeChanged = std::function<void(bool IsLegalEntity)>;

// The list's items with their narrowing: the rows the view shows are the items that
// match the search text.
class TCRMUserListModel : public QAbstractListModel {
public:
    enum Roles { DetailRole = Qt::UserRole + 1, TagRole, IsHeaderRole };
    explicit TCRMUserListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetItems(std::vector<TCRMPickerItem> items);
    void Clear() { SetItems({}); }
    void SetSearchText(const std::string& text);
    const std::string& SearchText() const { return search_; }
    // The item behind a shown row.
    const TCRMPickerItem& ItemAt(int row) const;
    int ShownRowOfTag(int tag) const;

private:
    void Refilter();
    std::vector<TCRMPickerItem> items_;
    std::vector<int> shown_;
    std::string search_;
};

class TframeSelectCRMUser : public QFrame {
public:
    explicit TframeSelectCRMUser(QWidget* parent = nullptr);
    ~TframeSelectCRMUser() override;

    const TSelectedArray& SelectedCRMID() const { return choice_.Selected(); }
    int SelectItemAfterRefreshCRMID() const { return FSelectItemAfterRefreshCRMID; }
    void SetSelectItemAfterRefreshCRMID(int id) { FSelectItemAfterRefreshCRMID = id; }
    bool ShowLegalEntity() const { return FShowLegalEntity; }
    void SetShowLegalEntity(bool value) { FShowLegalEntity = value; }
    // Held for hosts; the frame does not apply it.
    const std::string& MemTableFilter() const { return FFilter; }
    void SetMemTableFilter(std::string value) { FFilter = std::move(value); }
    TUserSelectedCallback OnUserSelectedCallback;
    TUserSelectedDblClickCallback OnUserSelectedDblClickCallback;  // never raised by the frame
    TUserTypeChanged OnUserTypeChanged;
    // Asked before the list changes kind by its buttons; false keeps the kind shown.
    std::function<bool(bool IsLegalEntity)> MayChangeUserType;
    // A host that vets clicks on the list takes them here instead; it passes a click it
    // allows on to ListViewUsersItemClick.
    std::function<void(int shownRow)> OnListViewUsersItemClick;
    // The add and delete buttons do what the host gives them; unset they do nothing.
    std::function<void()> OnAddClientClick;
    std::function<void()> OnDeleteClientClick;

    TSelectedArray FExcludedCRMIDArray;

    void FrameInitializeBeforeShow(bool ShowLegalEntity);
    void LoadAndRefreshAllUsers();
    void RefreshDisplayItems(bool IsLegalEntity);
    void TimerUpdateListboxTimer();
    void ClearAllUsers();
    void ClearCRMExcludedList();
    void AddCRMExcludedList(int crmid);
    void btnAddExistingCRMUserClick();
    void LayoutCancelExistingCRMUserClick();
    void ListViewUsersItemClick(int shownRow);

    // The list's built-in search: narrows the list to the items holding the text.
    void TMSFMXSearchEdit1ChangeTracking();
    // Where the store's clients come from (tests give rows of their own).
    std::function<void(std::vector<TCRMPickerRow>&)> RowSource = LoadCRMPickerRows;
    TCRMPickerTexts Texts = DefaultCRMPickerTexts();

    TCRMUserListModel& Model() { return *model_; }
    QListView* ListViewUsers() const { return list_; }
    QLineEdit* Edit1() const { return edit1_; }
    QRadioButton* rbUsers() const { return rbUsers_; }
    QRadioButton* rbLegalEntity() const { return rbLegalEntity_; }

private:
    void RaiseSelected();
    void rbUsersChange(bool checked);
    void rbLegalEntityChange(bool checked);
    bool KindChangeAllowed(bool legalEntity);
    void ScrollToSelected();

    std::unique_ptr<Ui::TframeSelectCRMUserForm> form_;  // the layout of frameselectcrmuser.ui

    TCRMPickerChoice choice_;
    int FSelectItemAfterRefreshCRMID = -1;
    bool FShowLegalEntity = false;
    bool FInitializing = false;
    std::string FFilter;

    TCRMUserListModel* model_ = nullptr;
    QListView* list_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLabel* labelSelectClient_ = nullptr;
    QRadioButton* rbUsers_ = nullptr;
    QRadioButton* rbLegalEntity_ = nullptr;
    QToolButton* btnAddClient_ = nullptr;
    QToolButton* btnDeleteClient_ = nullptr;
    QToolButton* cancel_ = nullptr;
};

}  // namespace vx
