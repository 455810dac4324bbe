// The clients of the quote: picking a client, the client form's callbacks, the applicant
// copied to the life, the comparison with the client store and its dialog, the tax
// status with its section 11(w)(ii) and option-policy questions and its notices.
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>

#include "app/controls/window/delayedexecution.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/clients/core/crmbridge.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotebuilder/editor/core/quoteclients.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/validationshelper.h"

namespace vx::quoteeditor {

using Bridge = TLumoraDataEntityCRMBridge;
using controls::TDelayedExecution;

namespace {

QCheckBox* SameAsLife(TFrameCRMDetails* f) { return f->findChild<QCheckBox*>("CheckBoxApplicantSameAsLifeAssured"); }

// Set from the quote, not typed: the client form keeps its unchanged state.
void SetSameAsLife(TFrameCRMDetails* f, bool on) {
    QCheckBox* box = SameAsLife(f);
    if (!box) return;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    f->ApplyApplicantRowsRule();
}

// One step of a callback: a failure is logged with its prefix and the next still runs.
void Protected(const char* prefix, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        LogMessage(std::string(prefix) + e.what());
    }
}

std::vector<std::string> Lines(const TStringList& list) { return list.Items(); }

}  // namespace

void TfrmQuoteBuilderMainForm::WireClientFrames() {
    frameSelectCRMUser1_->OnUserSelectedCallback = [this](const TSelectedArray& selected) {
        FSelectedApplicantCRMID = selected.empty() ? -1 : selected.front();
    };
    frameSelectCRMUser1_->OnListViewUsersItemClick = [this](int row) { frameSelectCRMUser1ListViewUsersItemClick(row); };
    frameSelectCRMUser1_->OnAddClientClick = [this] {
        TabControlPreparedFor_->setCurrentWidget(TabItemPreparedForLeft_);
        FrameCRMDetails1_->SetCRMID(-1);
    };
    frameSelectCRMUser1_->OnDeleteClientClick = [] {};
    if (auto* back = frameSelectCRMUser1_->findChild<QToolButton*>("LayoutCancelExistingCRMUser"))
        if (!back->property("editorWired").toBool()) {
            back->setProperty("editorWired", true);
            QObject::connect(back, &QToolButton::clicked, this,
                             [this] { frameSelectCRMUser1LayoutCancelExistingCRMUserClick(); });
        }
    FrameCRMDetails1_->SetUserCreatedCallback([this](int id) { ApplicantUserCreatedCallback(id); });
    FrameCRMDetails1_->SetUserChangedCallback([this](int id) { ApplicantUserChangedCallback(id); });
    FrameCRMDetails1_->SetUserDiscardedCallback([this] { ApplicantUserDiscardedCallback(); });
    FrameCRMDetails1_->SetSelectExistingPressed([this](bool legal) { SelectExistingPressed(legal); });
    FrameCRMDetails1_->SetOnTaxStatusChanged([this](const std::string&) { OnCRMTaxStatusChange(); });
    FrameCRMDetails1_->SetOnApplyClick([this] { FrameCRMDetails1_->btnApplyClick(); });
    FrameCRMDetails1_->SetOnCancelClick([this] { FrameCRMDetails1btnCancelClick(); });
    for (const char* name : {"ComboBoxSection11", "ComboBoxOptionPolicy"}) {
        auto* combo = FrameCRMDetails1_->findChild<QComboBox*>(name);
        if (!combo || combo->property("editorWired").toBool()) continue;
        combo->setProperty("editorWired", true);
        const bool section11 = std::string(name) == "ComboBoxSection11";
        QObject::connect(combo, &QComboBox::activated, this, [this, section11] {
            if (section11) FrameCRMDetails1ComboBox1Change();
            else FrameCRMDetails1ComboBoxOptionPolicyChange();
        });
    }
}

// ---- Picking a client ----

void TfrmQuoteBuilderMainForm::SelectExistingPressed(bool IsLegalEntity) {
    ShowLoading(kLoadingClients, true, false, true);
    TDelayedExecution::Execute(this, std::function<void()>([this, IsLegalEntity] {
                                   frameSelectCRMUser1_->RefreshDisplayItems(IsLegalEntity);
                                   TabControlPreparedFor_->setCurrentIndex(1);
                                   HideLoading();
                               }),
                               kClientListDelayMs);
}

void TfrmQuoteBuilderMainForm::frameSelectCRMUser1ListViewUsersItemClick(int Row) {
    TCRMUserListModel& model = frameSelectCRMUser1_->Model();
    const int id = Row >= 0 && Row < model.rowCount() ? model.ItemAt(Row).Tag : -1;
    // A header item carries no client: nothing is added.
    if (id > 0) {
        FSelectedApplicantCRMID = id;
        AddExistingClient();
    }
    frameSelectCRMUser1_->ClearAllUsers();
}

void TfrmQuoteBuilderMainForm::frameSelectCRMUser1LayoutCancelExistingCRMUserClick() {
    frameSelectCRMUser1_->ClearAllUsers();
    TabControlPreparedFor_->setCurrentWidget(TabItemPreparedForLeft_);
}

void TfrmQuoteBuilderMainForm::AddExistingClient() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q || FSelectedApplicantCRMID <= 0) return;
    Bridge::AddCRMUserToApplicant(q, FSelectedApplicantCRMID);
    q->SetCRMClientID(q->ApplicantCRMClientID());
    FrameCRMDetails1_->SetCRMID(FSelectedApplicantCRMID);
    SetSameAsLife(FrameCRMDetails1_, false);
    TabControlPreparedFor_->setCurrentWidget(TabItemPreparedForLeft_);
}

// ---- The client form's callbacks ----

void TfrmQuoteBuilderMainForm::ApplicantUserCreatedCallback(int NewCRMID) {
    if (NewCRMID < 0) return;
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    LogMessage(Format("TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback CRMID: %d", {NewCRMID}));
    Protected("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)1 ",
              [&] { Bridge::AddCRMUserToApplicant(q, NewCRMID); });
    Protected("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)2 ",
              [&] { q->SetCRMClientID(q->ApplicantCRMClientID()); });
    Protected("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)3 ", [&] {
        if (ApplicantIsLifeAssured()) Bridge::AddCRMUserToLifeAssured(*q, NewCRMID);
    });
    Protected("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)4 ",
              [&] { BenefitsPage()->ClearAvailableBenefits(); });
    TDelayedExecution::Execute(this, std::function<void()>([this, NewCRMID] {
                                   try {
                                       FrameCRMDetails1_->SetCRMID(NewCRMID);
                                   } catch (const std::exception& e) {
                                       LogMessage(Format("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)3 "
                                                         "NewCRMID=%d (%s)",
                                                         {NewCRMID, std::string(e.what())}));
                                   }
                               }),
                               kNewClientLoadDelayMs);
}

void TfrmQuoteBuilderMainForm::ApplicantUserChangedCallback(int CRMID) {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    if (CRMID >= 0) {
        if (q->CanUpdateCRM()) Bridge::SyncCRMUserToApplicant(*q, nullptr, false);
        // The copy writes the quote's rows directly, which marks nothing: entries the
        // adviser made and saved are a change of the quote, for the save question on
        // closing (the form still holds them as unsaved while it reports them).
        const bool edited = FrameCRMDetails1_->HasUserChanged();
        if (edited) q->SetChanged(true);
        q->SetCRMClientID(q->ApplicantCRMClientID());
        if (ApplicantIsLifeAssured() && q->CanUpdateCRM()) {
            TStringList changes;
            Bridge::SyncCRMUserToLifeAssureds(*q, &changes, false);
            ValidationsHelper()->HandleCRMChanges(changes);
        }
        // Leaving the page saves the client even when nothing was edited; such a save
        // changes nothing the premiums rest on (what differs from the store was handled
        // above), so the priced figures stay.
        if (edited) {
            TQuotePositionGuard places(*q);
            TMemTable& lives = q->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
            for (lives.First(); !lives.Eof(); lives.Next())
                if (q->LifeAssuredCRMClientID() == CRMID) q->ClearLifeCalculatedValues();
        }
        BenefitsPage()->ClearAvailableBenefits();
    }
    ValidationsHelper()->ValidateClient();
}

void TfrmQuoteBuilderMainForm::ApplicantUserDiscardedCallback() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (FrameCRMDetails1_->CRMID() == -1) {
        FrameCRMDetails1_->SetCRMID(-1);
        SetSameAsLife(FrameCRMDetails1_, false);
    } else if (q) {
        SetSameAsLife(FrameCRMDetails1_, q->IsLifeAssuredSameAsMainApplicant());
    }
}

bool TfrmQuoteBuilderMainForm::ApplicantIsLifeAssured() {
    if (QCheckBox* box = SameAsLife(FrameCRMDetails1_)) return box->isChecked();
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    return q && q->IsLifeAssuredSameAsMainApplicant();
}

bool TfrmQuoteBuilderMainForm::SyncApplicantLifeAssured() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q || FrameCRMDetails1_->HasUserChanged()) return true;
    if (ApplicantIsLifeAssured()) {
        const std::int64_t id = q->ApplicantCRMClientID();
        bool found;
        {
            TQuotePositionGuard places(*q);
            found = id > 0 && q->SelectLifeAssuredWithCRMID(static_cast<std::int32_t>(id)) != "-1";
        }
        if (found) {
            if (q->CanUpdateCRM()) {
                TStringList changes;
                Bridge::SyncCRMUserToLifeAssureds(*q, &changes, false);
                ValidationsHelper()->HandleCRMChanges(changes);
            }
        } else if (id > 0) {
            Bridge::AddCRMUserToLifeAssured(*q, id);
            TPMDefinitionDSNImpl::GetOccupationClass(*q);
        }
    }
    ValidationsHelper()->ValidateClient();
    return true;
}

// ---- The comparison with the client store ----

void TfrmQuoteBuilderMainForm::CheckExistingQuoteUsersAgainstCRM(bool ClearFQuoteChanged) {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    // The people not found are imported and the check runs once more, at once; a second
    // miss is logged and the comparison goes on, so the check never repeats without end.
    static constexpr int kMaxImports = 1;
    // The walks over the people leave the current life, benefit and rider as they were.
    TQuotePositionGuard places(*q);
    if (Bridge::MergeCRMwithExistingLumoraDataEntity(*q)) {
        if (FCRMImports < kMaxImports) {
            ++FCRMImports;
            Bridge::ImportUserIntoCRMFromLumoraDataEntity(*q);
            CheckExistingQuoteUsersAgainstCRM(ClearFQuoteChanged);
            return;
        }
        LogMessage("TfrmQuoteBuilderMainForm.CheckExistingQuoteUsersAgainstCRM: clients still not in the store");
    }
    FCRMImports = 0;
    std::vector<std::string> differences;
    if (q->CanUpdateCRM()) {
        FChangeLog.Clear();
        Bridge::GetCRMAndDataEntityDifferencesList(*q, FChangeLog);
        TStringList explained;
        if (ValidationsHelper()->AnyCRMAndDataEntityChanges(FChangeLog, explained)) differences = Lines(explained);
    }
    // Cleared before the answer, so that what the answer changes marks the quote again.
    if (ClearFQuoteChanged) q->SetChanged(false);
    HideLoading();
    if (!q->CanUpdateCRM()) return;
    if (differences.empty()) {
        TDelayedExecution::Execute(this, &TfrmQuoteBuilderMainForm::TimerShowApplicantTimer, 0);
        return;
    }
    LayoutMain_->setEnabled(false);
    TTaskDialogSpec spec;
    spec.Title = kDifferencesInstruction;
    spec.Instruction = kDifferencesInstruction;
    spec.Content = ClientDifferencesContent(differences);
    spec.CustomButtons = {{kDifferencesLocalCRM, kResultLocalCRM}, {kDifferencesQuoteFile, kResultQuoteFile}};
    spec.CommonButtons = {TMsgDlgBtn::mbClose};
    std::string details;
    for (const std::string& line : FChangeLog.Items()) details += line + "\n";
    spec.ExpandedText = details;
    spec.ExpandButtonCaption = kSeeDetails;
    spec.CollapseButtonCaption = kHideDetails;
    TaskMessageDlg(spec, [this](int result) { TaskDialogCRMDifferencesResult(result); });
}

void TfrmQuoteBuilderMainForm::TaskDialogCRMDifferencesResult(int ModalResult) {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    LayoutMain_->setEnabled(true);
    if (!q) return;
    if (ModalResult == kResultClose) {
        // Closing goes through the save question like every other way out.
        CheckIfQuoteHasChanged();
        return;
    }
    if (ModalResult == kResultLocalCRM) {
        Bridge::SyncCRMUserToApplicant(*q, &FChangeLog, false);
        Bridge::SyncCRMUserToLifeAssureds(*q, &FChangeLog, false);
    } else if (ModalResult == kResultQuoteFile) {
        Bridge::SyncDataEntityToCRM(*q);
    }
    ValidationsHelper()->HandleCRMChanges(FChangeLog);
    ValidationsHelper()->ValidateClient();
    TDelayedExecution::Execute(this, &TfrmQuoteBuilderMainForm::TimerShowApplicantTimer, 0);
}

void TfrmQuoteBuilderMainForm::RecheckClients() { CheckExistingQuoteUsersAgainstCRM(false); }

void TfrmQuoteBuilderMainForm::RecheckClientsOnPolicyDetail() {
    TabControlMain_->setEnabled(true);
    ShowPolicyDetail();
    CheckExistingQuoteUsersAgainstCRM(false);
}

// ---- The tax status ----

void TfrmQuoteBuilderMainForm::LoadTaxStatusList() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    TMemTable structure;
    structure.SetFieldDefs({{"GENCDE", TFieldType::ftString, 10}, {"DESC", TFieldType::ftString, 80}});
    structure.CreateDataSet();
    TAnyDBTable list(nullptr, "TBLFPDGENCDEPF", structure, "TBLFPDGENCDEPF", false);
    TPMDefinitionDSNImpl::GetListTaxStatus(*q, list, ProgramSettings().ApplicationSettings.Settings.Language);
    TLookupItems items;
    TMemTable& rows = list.ClientDataSet();
    for (rows.First(); !rows.Eof(); rows.Next())
        items.push_back({rows.FieldByName("GENCDE").AsString(), rows.FieldByName("DESC").AsString()});
    const bool wasBusy = bBusySynching;
    bBusySynching = true;
    FrameCRMDetails1_->FillTaxStatuses(items);
    if (!items.empty()) {
        const std::string status = q->TaxStatus();
        bool listed = false;
        for (const TLookupItem& item : items) listed = listed || Trim(item.Code) == status;
        FrameCRMDetails1_->SetTaxStatus(listed ? status : Trim(items.front().Code));
    }
    bBusySynching = wasBusy;
    if (items.size() == 1) {
        FrameCRMDetails1_->SetTaxStatusEnabled(false);
        const std::string only = Trim(items.front().Code);
        if (q->TaxStatus() != only) {
            q->SetTaxStatus(only);
            ShowClientKindForTaxStatus();
        }
    } else {
        FrameCRMDetails1_->SetTaxStatusEnabled(true);
    }
}

void TfrmQuoteBuilderMainForm::ShowClientKindForTaxStatus() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    FrameCRMDetails1_->SetCRMID(-1);
    if (TaxStatusShowsPersonalDetail(q->TaxStatus())) FrameCRMDetails1_->ShowPersonalDetail();
    else FrameCRMDetails1_->ShowLegalEntity();
}

void TfrmQuoteBuilderMainForm::OnCRMTaxStatusChange() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (bBusySynching || !q) return;
    const std::string code = FrameCRMDetails1_->TaxStatus();
    q->SetTaxStatus(code);
    // Only an applicant row that stands takes the status; none is made here.
    const bool applicant = QuoteHasApplicant(*q);
    if (applicant) q->SetApplicantTaxStatus(code);
    if (applicant && QuoteHasBenefits(*q)) {
        q->SetApplicantCRMClientID(-3);
        q->SetApplicantClientFirstname("");
        q->SetApplicantClientSurname("");
        q->SetApplicantClientDateOfBirth(0);
    }
    ApplicantTaxStatusChanged();
    ShowClientKindForTaxStatus();
    BenefitsPage()->ClearAvailableBenefits();
}

void TfrmQuoteBuilderMainForm::ApplicantTaxStatusChanged() {
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (!q) return;
    q->UnLinkDataSourcesCascading();
    try {
        const bool allowed = TPMDefinitionDSNImpl::PolicyConformingAllowed(*q);
        q->ClearCalculatedValues();
        const int country = CountryState().CurrentCountry;
        auto* section11 = FrameCRMDetails1_->findChild<QComboBox*>("ComboBoxSection11");
        if (country == 1 || !allowed) {
            FrameCRMDetails1_->ShowSection11(false);
            q->ClearPolicyConfirming();
        } else {
            FrameCRMDetails1_->ShowSection11(true);
            if (section11) {
                const QSignalBlocker quiet(section11);
                section11->setCurrentIndex(section11->findText(QString::fromStdString(q->PolicyConforming())));
            }
        }
        if (country == 0 && allowed) {
            q->ClearPolicyConfirming();
            ValidationsHelper()->ValidateClient();
        } else if (ValidationsHelper()->ValidateTaxData()) {
            ValidationsHelper()->ValidateClient();
            const TTaxNotice notice = TaxNoticeFor(country, q->TaxStatus(), q->PackageCode());
            if (notice != TTaxNotice::None)
                TDelayedExecution::Execute(this, std::function<void()>([notice] {
                                               MessageDlg(notice == TTaxNotice::Trust ? kTrustNotice : kCompanyNotice,
                                                          TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                                                          TMsgDlgBtn::mbOK, 0);
                                           }),
                                           kTaxNoticeDelayMs);
        }
    } catch (const std::exception& e) {
        MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    }
    q->ReLinkDataSourcesCascading();
}

void TfrmQuoteBuilderMainForm::FrameCRMDetails1ComboBox1Change() {
    auto* combo = FrameCRMDetails1_->findChild<QComboBox*>("ComboBoxSection11");
    if (TKDesignerQuoteDataEntity* q = QuoteDataEntity(); q && combo && combo->currentIndex() >= 0)
        q->SetPolicyConforming(Trim(combo->currentText().toStdString()));
}

void TfrmQuoteBuilderMainForm::FrameCRMDetails1ComboBoxOptionPolicyChange() {
    auto* combo = FrameCRMDetails1_->findChild<QComboBox*>("ComboBoxOptionPolicy");
    if (TKDesignerQuoteDataEntity* q = QuoteDataEntity(); q && combo && combo->currentIndex() >= 0)
        q->SetIsAmountToBeUnderwritten(Trim(combo->currentText().toStdString()));
}

void TfrmQuoteBuilderMainForm::FrameCRMDetails1btnCancelClick() {
    FrameCRMDetails1_->btnCancelClick();
    TKDesignerQuoteDataEntity* q = QuoteDataEntity();
    if (auto* cancel = FrameCRMDetails1_->findChild<QWidget*>("btnCancel"); cancel && q && !QuoteHasApplicant(*q))
        cancel->setEnabled(false);
}

}  // namespace vx::quoteeditor
