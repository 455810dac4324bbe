#pragma once
// The adviser profile screen: in registration the default adviser with country, type,
// codes and contact details and the terms to accept; in a quote the list of the other
// brokers and planners beside the same fields, with add, edit and delete. The broker
// check runs on a worker and hands its answer to the main thread.
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

#include "app/advisers/core/adviserprofile.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/constants.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace Ui {
class TframePreparedByForm;
}

namespace vx::advisers {

class TframePreparedBy : public QFrame {
public:
    explicit TframePreparedBy(QWidget* AOwner = nullptr);
    ~TframePreparedBy() override;

    TPreparedByFormType FormType() const { return FFormType; }
    void SetFormType(TPreparedByFormType Value);
    const std::string& CurrentSelectedGUID() const { return FCurrentSelectedGUID; }
    // Hosts write the empty key: the selection is cleared and the list scrolled to the top.
    void SetCurrentSelectedGUID(const std::string& key);
    TKDesignerQuoteDataEntity* VextaDataEnity() const { return FQuote; }
    void SetVextaDataEnity(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    QWidget* ParentForm() const { return FParentForm; }
    void SetParentForm(QWidget* form) { FParentForm = form; }
    bool HasDetailsChanged() const;
    void SetShowLoadingScreen(TShowLoadingScreen show) { FShowLoadingScreen = std::move(show); }
    void SetHideLoadingScreen(THideLoadingScreen hide) { FHideLoadingScreen = std::move(hide); }

    void FrameInitializeBeforeShow();
    void FrameInitializeAfterShow();
    // Loads the list and selects the adviser to show.
    void TimerLoadDefaultUserTimer(QObject* Sender = nullptr);
    // Checks the entry and saves it; false (after a warning) when a check fails.
    bool VerifyAndApplyClick();
    // The same checks with their warnings, saving nothing (not even the country).
    bool CheckEntry();
    void PopulateTreeAndSelectItem(const std::string& GUID);
    void ClearControls(bool Disable);
    void SetEditingAdvisor(bool IsEditingAdvisor);
    void ShowLoading(const std::string& Msg, bool DisableAll, bool ShowAnimation);
    void HideLoading();
    // Registration: stores the entry without checks and makes him the default.
    void ImageGoBackClick(QObject* Sender);

    // The host binds these.
    QPushButton* RegisterButton() const { return btnPreparedByContinue; }
    // The select button of quote mode; its click goes to the handler the host sets.
    QPushButton* SelectButton() const { return btnSelectUser; }
    void SetOnSelectUserClick(std::function<void(QObject* Sender)> handler) { onSelectUser_ = std::move(handler); }
    QListWidget* ListView() const { return ListViewExisting; }
    bool AddingAdvisor() const { return IsAddingAdvisor; }
    void SetAddingAdvisor(bool adding) { IsAddingAdvisor = adding; }
    // The row of the list that is highlighted; -1 when none.
    int HighlightedRow() const { return SelectedRow(); }
    // As a click on the row of the list (nothing for a row that is not there).
    void ClickRow(int row);
    // The adviser-type change, as the combo's own change runs it.
    void FATypesChanged() { FATypesChange(); }
    QToolButton* GoBackButton() const { return LayoutPreparedByGoBack; }
    QLabel* TermsLabel() const { return lblTandCView; }

    // The entry as the controls hold it.
    TAdviserProfile EnteredProfile() const;

private:
    void BuildControls();
    void FixDetailTabOrder();
    void LoadList();
    void FillFromAdviser(const std::string& key);
    void ShowOptionalRows(const TOptionalRows& rows);
    int SelectedRow() const;
    std::string RowKey(int row) const;
    void SelectRow(int row);
    void FilterList();

    void FATypesChange();
    void CodeChange();
    void IDNumberExit();
    void EmailAddressExit();
    void chkTandCChange();
    void btnAddClientClick();
    void btnApplyClick();
    void btnCancelClick();
    void btnDeleteClientClick();
    void btnVerifyClick();
    void ListViewExistingItemClick(QListWidgetItem* AItem);
    void BrokerAnswered(const std::string& reply, int err);
    bool CheckEntry(bool applyCountry);

    TPreparedByFormType FFormType = TPreparedByFormType::frmQuote;
    std::string FCurrentRegUserKey;
    std::string sNewAdvisorKey;
    int FCurrentSelectionIndex = -1;
    std::string FCurrentSelectedGUID;
    std::string sDefaultUserKey;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    QWidget* FParentForm = nullptr;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    bool IsAddingAdvisor = false;

    std::unique_ptr<Ui::TframePreparedByForm> form_;  // the layout of framepreparedby.ui
    QFrame* PanelExisting = nullptr;
    controls::TKEdit* Edit1 = nullptr;
    QListWidget* ListViewExisting = nullptr;
    QToolButton* btnAddClient = nullptr;
    QToolButton* btnDeleteClient = nullptr;
    QLabel* LabelSelectClient = nullptr;
    QFrame* PanelDetail = nullptr;
    QToolButton* LayoutPreparedByGoBack = nullptr;
    QLabel* lblRegTitle = nullptr;
    QFrame* lineRegTitle = nullptr;
    QWidget* PanelCountry = nullptr;
    controls::TKComboBox* Country = nullptr;
    QLabel* lblRegIntro = nullptr;
    controls::TKComboBox* FATypes = nullptr;
    controls::TKTMSFMXEdit* Name = nullptr;
    QLabel* lblUserExists = nullptr;
    controls::TKTMSFMXEdit* Code = nullptr;
    QWidget* PanelIDNumber = nullptr;
    controls::TKTMSFMXEdit* IDNumber = nullptr;
    QLabel* lblInvalidSAID = nullptr;
    controls::TKTMSFMXEdit* ContactNumber = nullptr;
    controls::TKTMSFMXEdit* EmailAddress = nullptr;
    QLabel* lblInvalidEmail = nullptr;
    QWidget* PanelHouseName = nullptr;
    controls::TKTMSFMXEdit* HouseName = nullptr;
    QWidget* PanelHouseCode = nullptr;
    controls::TKTMSFMXEdit* HouseCode = nullptr;
    QPushButton* btnVerify = nullptr;
    QWidget* PanelFSPNumber = nullptr;
    controls::TKTMSFMXEdit* FSPNumber = nullptr;
    QWidget* PanelTandC = nullptr;
    controls::TKCheckBox* chkTandC = nullptr;
    QLabel* lblTandCView = nullptr;
    QPushButton* btnPreparedByContinue = nullptr;
    QFrame* PanelBottom = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSelectUser = nullptr;
    std::function<void(QObject* Sender)> onSelectUser_;
};

}  // namespace vx::advisers
