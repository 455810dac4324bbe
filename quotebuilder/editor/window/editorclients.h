#pragma once
// The clients of the quote: picking a client, the client form's callbacks, the applicant
// copied to the life, the check of the quote's people against the client store with its
// differences dialog, and the tax status.
#include "platform/stringlist.h"

namespace vx::quoteeditor {

class TfrmQuoteBuilderMainForm;

class TEditorClients {
public:
    explicit TEditorClients(TfrmQuoteBuilderMainForm& editor);

    void WireClientFrames();
    void SelectExistingPressed(bool IsLegalEntity);
    void frameSelectCRMUser1ListViewUsersItemClick(int Row);
    void frameSelectCRMUser1LayoutCancelExistingCRMUserClick();
    void AddExistingClient();
    void ApplicantUserCreatedCallback(int NewCRMID);
    void ApplicantUserChangedCallback(int CRMID);
    void ApplicantUserDiscardedCallback();
    bool ApplicantIsLifeAssured();
    bool SyncApplicantLifeAssured();
    void CheckExistingQuoteUsersAgainstCRM(bool ClearFQuoteChanged);
    void TaskDialogCRMDifferencesResult(int ModalResult);
    void RecheckClients();
    void RecheckClientsOnPolicyDetail();
    void LoadTaxStatusList();
    void ShowClientKindForTaxStatus();
    void OnCRMTaxStatusChange();
    void ApplicantTaxStatusChanged();
    void FrameCRMDetails1ComboBox1Change();
    void FrameCRMDetails1ComboBoxOptionPolicyChange();
    void FrameCRMDetails1btnCancelClick();

private:
    friend class TfrmQuoteBuilderMainForm;
    TfrmQuoteBuilderMainForm& e_;
    int FCRMImports = 0;
    TStringList FChangeLog;
};

}  // namespace vx::quoteeditor
