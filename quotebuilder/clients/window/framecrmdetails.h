#pragma once
// The client details editor: one client of the client store, a person or a legal
// entity, entered, checked and saved; the host hears of it through callbacks. The
// rules and checks it runs are in clientdetails.h.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "foundation/constants.h"
#include "platform/datetime.h"
#include "quotebuilder/clients/core/clientdetails.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace vx::controls {
class TKComboBox;
class TKEdit;
class TKRadioButton;
class TKSpinBox;
class TKTMSFMXEdit;
class TVDateEdit;
}  // namespace vx::controls

namespace vx::clients {
class TClientChecksOnline;
class TETAPage;
class TOccupationListPage;
class TOccupationPicker;
struct TAdviserIdentity;
}  // namespace vx::clients

namespace vx {

using TUserCreatedCallback = std::function<void(int NewCRMID)>;
using TUserChangedCallback = std::function<void(int CRMID)>;
using TUserDiscardedCallback = std::function<void()>;
using TSelectExistingPressed = std::function<void(bool IsLegalEntity)>;
using TTaxStatusChanged = std::function<void(const std::string& TaxStatus)>;
using TRegisteredAdviser = std::function<clients::TAdviserIdentity()>;

class TFrameCRMDetails : public QWidget {
public:
    explicit TFrameCRMDetails(QWidget* parent = nullptr);
    ~TFrameCRMDetails() override;

    int CRMID() const { return FCurrentCRMID; }
    // Loads that client (-1: a new one, saved at once when asked).
    void SetCRMID(int value);
    TDateTime InceptionDate() const { return dtInceptionDate; }
    void SetInceptionDate(TDateTime value) { dtInceptionDate = value; }
    std::string OccupationClass() const;
    std::string ImpairmentClass() const;
    void SetOccupationClass(const std::string& value);
    void SetImpairmentClass(const std::string& value);
    TCRMFormType FormType() const { return FFormType; }
    void SetFormType(TCRMFormType value) { FFormType = value; }
    bool HasUserChanged() const;
    bool IsShowingLegalEntities() const { return FIsLegalEntity; }
    bool HideSaveCancelButtons() const;
    void SetHideSaveCancelButtons(bool hide);
    std::string TaxStatus() const;
    void SetTaxStatus(const std::string& code);
    // The host's tax statuses in place of the frame's own list: descriptions shown and
    // codes kept, both trimmed, nothing selected and nothing reported.
    void FillTaxStatuses(const TLookupItems& items);
    int TaxStatusCount() const;
    bool TaxStatusEnabled() const;
    void SetTaxStatusEnabled(bool enabled);

    void SetUserCreatedCallback(TUserCreatedCallback cb) { FUserCreatedCallback = std::move(cb); }
    void SetUserChangedCallback(TUserChangedCallback cb) { FUserChangedCallback = std::move(cb); }
    void SetUserDiscardedCallback(TUserDiscardedCallback cb) { FUserDiscardedCallback = std::move(cb); }
    void SetSelectExistingPressed(TSelectExistingPressed cb) { FSelectExistingPressed = std::move(cb); }
    void SetOnTaxStatusChanged(TTaxStatusChanged cb) { FTaxStatusChanged = std::move(cb); }
    void SetOnShowLoadingScreen(TShowLoadingScreen cb) { FShowLoadingScreen = std::move(cb); }
    void SetOnHideLoadingScreen(THideLoadingScreen cb) { FHideLoadingScreen = std::move(cb); }
    // A host that handles Save and Undo itself takes their clicks here instead; it runs
    // btnApplyClick or btnCancelClick when the frame's own step is wanted.
    void SetOnApplyClick(std::function<void()> cb) { FApplyClick = std::move(cb); }
    void SetOnCancelClick(std::function<void()> cb) { FCancelClick = std::move(cb); }
    // The signed-in adviser the identity search names; unset: the session's user name only.
    void SetRegisteredAdviser(TRegisteredAdviser cb) { FRegisteredAdviser = std::move(cb); }
    // The online checks; the hosts bind their buttons to its handlers.
    clients::TClientChecksOnline* ClientChecks() const { return checks_; }
    clients::TOccupationPicker* OccupationPicker() const { return occPicker_; }

    void FrameInitializeBeforeShow();
    // Checks and saves; true when saved.
    bool VerifyAndApply();
    // The Save and Undo buttons' own steps.
    void btnApplyClick() { VerifyAndApply(); }
    void btnCancelClick() { Undo(); }
    void DiscardUserChanges();
    bool IsUserEmpty() const;
    // Changed entries that the empty-client rule would drop without a word (an identity
    // number, an occupation or an income typed, but no names).
    bool HasDiscardableEntries() const;
    void ClearAndDisableDetails();
    void ShowPersonalDetail();
    void ShowLegalEntity();
    void ShowTaxStatus(bool visible);
    void ShowSection11(bool visible);
    void ShowOptionPolicy(bool visible);
    void ShowInteractive(bool show);
    void DisableInteractiveForOptionPolicies();
    void RefreshBetaUserControls();
    // The applicant rows rule, at once (the check box runs it 50 ms after a change).
    void ApplyApplicantRowsRule();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void LoadLookupLists();
    void UpdateControlsFromUserSelection(int v);
    void ClearControls();
    void MarkChanged();
    void SetChangedState(bool changed);
    TClientEntries Entries() const;
    bool IsSouthAfrica() const;

    void TitleChange();
    void GenderChange();
    void MaritalStatusChange();
    void MembershipChange();
    void IDExit();
    void BMIExit();
    void DateOfBirthChanged(TDateTime date);
    void RefreshAgeLabel();
    void SetSpouseOpen(bool open);
    void ShowRewardsRows(bool show);
    void Undo();

    TCRMFormType FFormType = TCRMFormType::frmLifeAssured;
    int FCurrentCRMID = -1;
    TDateTime dtInceptionDate = 0;
    bool FIsLegalEntity = false;
    bool bComboboxesLoaded = false;
    int FPanelSaveCancelStartHeigth = 0;
    bool FIsOptionPolicy = false;
    TUserCreatedCallback FUserCreatedCallback;
    TUserChangedCallback FUserChangedCallback;
    TUserDiscardedCallback FUserDiscardedCallback;
    TSelectExistingPressed FSelectExistingPressed;
    TTaxStatusChanged FTaxStatusChanged;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    TRegisteredAdviser FRegisteredAdviser;
    std::function<void()> FApplyClick;
    std::function<void()> FCancelClick;

    // Controls, named as their object names.
    QWidget* panelSaveCancel_ = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* lblUserExists = nullptr;
    QLabel* lblRiderNextPageHeader = nullptr;
    QToolButton* LayoutAncillaryBenefits = nullptr;
    QWidget* RectangleTaxStatusTop = nullptr;
    QWidget* RectangleSection11 = nullptr;
    QWidget* RectangleOptionPolicy = nullptr;
    controls::TKComboBox* cbTaxStatus = nullptr;
    controls::TKComboBox* ComboBoxSection11 = nullptr;
    controls::TKComboBox* ComboBoxOptionPolicy = nullptr;
    QStackedWidget* TabControl1 = nullptr;
    QWidget* TabItemUserDetails = nullptr;
    clients::TOccupationListPage* TabItemOccupation = nullptr;
    QWidget* TabItemLegalEntity = nullptr;
    clients::TETAPage* TabItemETA = nullptr;
    QScrollArea* personalScroll_ = nullptr;
    QWidget* ListBoxPersonalItems = nullptr;
    QWidget* ListBoxLegalEntity = nullptr;

    controls::TKEdit* ID = nullptr;
    controls::TKRadioButton* rbIDTypePermanent = nullptr;
    controls::TKRadioButton* rbIDTypePassport = nullptr;
    QCheckBox* chkSearchIDOnline = nullptr;
    QToolButton* speedbuttonIDSearchOnline = nullptr;
    controls::TKComboBox* Title = nullptr;
    controls::TKEdit* FirstName = nullptr;
    controls::TKEdit* Secondname = nullptr;
    controls::TKEdit* Surname = nullptr;
    controls::TKComboBox* Gender = nullptr;
    controls::TVDateEdit* DateOfBirth = nullptr;
    QLabel* lblAgeNextBirthDay = nullptr;
    QWidget* ListBoxItemApplicantSameAsLifeAssured = nullptr;
    QCheckBox* CheckBoxApplicantSameAsLifeAssured = nullptr;
    controls::TKEdit* CellNumber = nullptr;
    QPushButton* btnVerifyRICA = nullptr;
    controls::TKEdit* Email = nullptr;
    controls::TKComboBox* Smoking = nullptr;
    controls::TKComboBox* Education = nullptr;
    controls::TKEdit* Occupation2 = nullptr;
    QLabel* lblOccClassImpairmentClass = nullptr;
    QWidget* OccExtensionsItem = nullptr;
    QDoubleSpinBox* AdminDBSE = nullptr;
    QDoubleSpinBox* TravellingDBSE = nullptr;
    QDoubleSpinBox* SupervisionDBSE = nullptr;
    QDoubleSpinBox* LabourDBSE = nullptr;
    controls::TKTMSFMXEdit* MonthlyIncome = nullptr;
    controls::TKComboBox* SelfEmployed = nullptr;
    controls::TKComboBox* MaritalStatus = nullptr;
    controls::TKTMSFMXEdit* SpouseMonthlyIncome = nullptr;
    controls::TKComboBox* SpouseEducation = nullptr;
    controls::TKComboBox* Interactive = nullptr;
    controls::TKEdit* txtBMIHeight = nullptr;
    controls::TKEdit* txtBMIWeight = nullptr;
    QLabel* lblBMI = nullptr;
    controls::TKComboBox* OvalisMembership = nullptr;
    controls::TKComboBox* OvalisStatus = nullptr;
    controls::TKComboBox* OvalisNewAppOption = nullptr;
    controls::TKComboBox* Movemint = nullptr;
    controls::TKComboBox* FitnessLevel = nullptr;
    controls::TKComboBox* cbPulsewiseScore = nullptr;
    controls::TKEdit* LegalEntityName = nullptr;
    controls::TKEdit* LegalEntityRegNumber = nullptr;
    QWidget* LayoutETA = nullptr;
    QLabel* LabelETAVerified = nullptr;
    clients::TOccupationPicker* occPicker_ = nullptr;
    clients::TClientChecksOnline* checks_ = nullptr;
    void ShowLoading(const std::string& msg);
    void HideLoading();

    std::vector<QWidget*> lifeRows_;     // the rows after the applicant check box
    std::vector<QWidget*> rewardsRows_;  // membership to Pulsewise
    QWidget* etaHeader_ = nullptr;  // the ETA page's header and row (Namibia hides them)
    QWidget* etaRow_ = nullptr;
    TLookupItems statusItems_;  // every status row; the list shows the filtered ones
    TClientEntries FShownEntries;  // the entries as last loaded or saved
};

}  // namespace vx
