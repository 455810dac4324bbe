// The clients of the quote: picking a client, the client form's callbacks, the applicant
// copied to the life, the comparison with the client store and its dialog, the tax
// status with its section 11(w)(ii) and option-policy questions and its notices.
#include "quotebuilder/editor/window/editorclients.h"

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

// Looks the check box up by its object name on every call. The result is null when the form holds
// no such box, so both users of this function test it before they read or set the tick.
QCheckBox* SameAsLife(TFrameCRMDetails* f) { return f->findChild<QCheckBox*>("CheckBoxApplicantSameAsLifeAssured"); }

// Set from the quote, not typed: the client form keeps its unchanged state.
void SetSameAsLife(TFrameCRMDetails* f, bool on) {
    QCheckBox* box = SameAsLife(f);
    if (!box) return;
    {
        // The blocker lives just for this inner block: setChecked would otherwise emit its toggle
        // signals as if the adviser had clicked, and signals must work again before the rows rule
        // runs.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    // Called by hand because the blocked signal could not have told the form that its applicant
    // rows may need to change with the tick.
    f->ApplyApplicantRowsRule();
}

// One step of a callback: a failure is logged with its prefix and the next still runs.
void Protected(const char* prefix, const std::function<void()>& step) {
    // Stops std::exception and what derives from it. The caller gets no result back, so a later
    // step has to cope with an earlier one that broke off half way.
    try {
        step();
    } catch (const std::exception& e) {
        LogMessage(std::string(prefix) + e.what());
    }
}

std::vector<std::string> Lines(const TStringList& list) { return list.Items(); }

}  // namespace

// Holds a reference to the editor and no copy of the quote. The editor must outlive this object,
// and the quote is asked for anew in each method because it can be absent.
TEditorClients::TEditorClients(TfrmQuoteBuilderMainForm& editor) : e_(editor) {}

// May run more than once for the same frames. The callbacks assigned to the selection frame are
// simply overwritten, but a Qt connection would be added a second time and fire twice, so the
// button and the two combo boxes carry an editorWired property that is tested first.
void TEditorClients::WireClientFrames() {
    e_.frameSelectCRMUser1_->OnUserSelectedCallback = [this](const TSelectedArray& selected) {
        // An empty selection is turned into -1, which AddExistingClient refuses together with
        // every other id that is not above zero.
        e_.FSelectedApplicantCRMID = selected.empty() ? -1 : selected.front();
    };
    e_.frameSelectCRMUser1_->OnListViewUsersItemClick = [this](int row) {
        frameSelectCRMUser1ListViewUsersItemClick(row);
    };
    e_.frameSelectCRMUser1_->OnAddClientClick = [this] {
        e_.TabControlPreparedFor_->setCurrentWidget(e_.TabItemPreparedForLeft_);
        e_.FrameCRMDetails1_->SetCRMID(-1);
    };
    e_.frameSelectCRMUser1_->OnDeleteClientClick = [] {};
    if (auto* back = e_.frameSelectCRMUser1_->findChild<QToolButton*>("LayoutCancelExistingCRMUser"))
        if (!back->property("editorWired").toBool()) {
            back->setProperty("editorWired", true);
            // The editor is passed as context object, so Qt drops the connection when the editor
            // is destroyed and the lambda cannot run with a dangling pointer.
            QObject::connect(back, &QToolButton::clicked, &e_,
                             [this] { frameSelectCRMUser1LayoutCancelExistingCRMUserClick(); });
        }
    e_.FrameCRMDetails1_->SetUserCreatedCallback([this](int id) { ApplicantUserCreatedCallback(id); });
    e_.FrameCRMDetails1_->SetUserChangedCallback([this](int id) { ApplicantUserChangedCallback(id); });
    e_.FrameCRMDetails1_->SetUserDiscardedCallback([this] { ApplicantUserDiscardedCallback(); });
    e_.FrameCRMDetails1_->SetSelectExistingPressed([this](bool legal) { SelectExistingPressed(legal); });
    // The code handed over by the form is ignored; OnCRMTaxStatusChange reads the status from the
    // form itself, after checking that the change does not come from the editor's own filling of
    // the list.
    e_.FrameCRMDetails1_->SetOnTaxStatusChanged([this](const std::string&) { OnCRMTaxStatusChange(); });
    e_.FrameCRMDetails1_->SetOnApplyClick([this] { e_.FrameCRMDetails1_->btnApplyClick(); });
    e_.FrameCRMDetails1_->SetOnCancelClick([this] { FrameCRMDetails1btnCancelClick(); });
    for (const char* name : {"ComboBoxSection11", "ComboBoxOptionPolicy"}) {
        auto* combo = e_.FrameCRMDetails1_->findChild<QComboBox*>(name);
        if (!combo || combo->property("editorWired").toBool()) continue;
        combo->setProperty("editorWired", true);
        const bool section11 = std::string(name) == "ComboBoxSection11";
        // QComboBox emits activated for a choice made by the user and not for setCurrentIndex. The
        // index that ApplicantTaxStatusChanged sets from the quote is therefore not written back
        // as if it were an answer.
        QObject::connect(combo, &QComboBox::activated, &e_, [this, section11] {
            if (section11) FrameCRMDetails1ComboBox1Change();
            else FrameCRMDetails1ComboBoxOptionPolicyChange();
        });
    }
}

// ---- Picking a client ----

void TEditorClients::SelectExistingPressed(bool IsLegalEntity) {
    // The loading notice goes up first and the list is filled from a delayed call, which gives the
    // notice a chance to paint. In that call the list is refreshed before the page is turned, so
    // the adviser does not see the former entries.
    e_.ShowLoading(kLoadingClients, true, false, true);
    TDelayedExecution::Execute(&e_, std::function<void()>([this, IsLegalEntity] {
                                   e_.frameSelectCRMUser1_->RefreshDisplayItems(IsLegalEntity);
                                   e_.TabControlPreparedFor_->setCurrentIndex(1);
                                   e_.HideLoading();
                               }),
                               kClientListDelayMs);
}

void TEditorClients::frameSelectCRMUser1ListViewUsersItemClick(int Row) {
    TCRMUserListModel& model = e_.frameSelectCRMUser1_->Model();
    // A row outside the model gives -1 instead of an access past its end: with five rows, 0 to 4
    // are looked up, while 5 or -1 yields no client.
    const int id = Row >= 0 && Row < model.rowCount() ? model.ItemAt(Row).Tag : -1;
    // A header item carries no client: nothing is added.
    if (id > 0) {
        // The id has to be stored before the call, since AddExistingClient takes no argument and
        // reads the selection from the editor.
        e_.FSelectedApplicantCRMID = id;
        AddExistingClient();
    }
    // The id was copied out of the model beforehand, so emptying the list here cannot affect the
    // client just added.
    e_.frameSelectCRMUser1_->ClearAllUsers();
}

void TEditorClients::frameSelectCRMUser1LayoutCancelExistingCRMUserClick() {
    e_.frameSelectCRMUser1_->ClearAllUsers();
    e_.TabControlPreparedFor_->setCurrentWidget(e_.TabItemPreparedForLeft_);
}

// Puts the selected stored client into the quote as applicant and then shows it in the form.
// Without a quote or with an id of zero or less it returns before touching the quote or the page.
void TEditorClients::AddExistingClient() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q || e_.FSelectedApplicantCRMID <= 0) return;
    Bridge::AddCRMUserToApplicant(q, e_.FSelectedApplicantCRMID);
    // The quote's own client id is read back from the applicant row, so this must follow the copy
    // made by the bridge; before it, the row would still give the former applicant's id.
    q->SetCRMClientID(q->ApplicantCRMClientID());
    e_.FrameCRMDetails1_->SetCRMID(e_.FSelectedApplicantCRMID);
    // With the tick gone, ApplicantIsLifeAssured answers false, and a later sync does not add the
    // picked client to the lives until the adviser sets the tick.
    SetSameAsLife(e_.FrameCRMDetails1_, false);
    e_.TabControlPreparedFor_->setCurrentWidget(e_.TabItemPreparedForLeft_);
}

// ---- The client form's callbacks ----

void TEditorClients::ApplicantUserCreatedCallback(int NewCRMID) {
    // Negative ids are dropped, while zero passes. The steps that follow are protected one by one,
    // so a failure to copy the applicant still lets the lives and the benefits page be brought up
    // to date.
    if (NewCRMID < 0) return;
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    LogMessage(Format("TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback CRMID: %d", {NewCRMID}));
    Protected("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)1 ",
              [&] { Bridge::AddCRMUserToApplicant(q, NewCRMID); });
    // Takes the id from the applicant row and not from NewCRMID. If the step before failed, the
    // quote therefore keeps the id its row really holds.
    Protected("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)2 ",
              [&] { q->SetCRMClientID(q->ApplicantCRMClientID()); });
    Protected("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)3 ", [&] {
        if (ApplicantIsLifeAssured()) Bridge::AddCRMUserToLifeAssured(*q, NewCRMID);
    });
    Protected("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)4 ",
              [&] { e_.BenefitsPage()->ClearAvailableBenefits(); });
    // The form that reports the new client is also the one to be loaded, so the load is put off
    // until after this callback. It needs its own try block: the protection above ends with this
    // method, and an exception must not escape into Qt's event loop.
    TDelayedExecution::Execute(&e_, std::function<void()>([this, NewCRMID] {
                                   try {
                                       e_.FrameCRMDetails1_->SetCRMID(NewCRMID);
                                   } catch (const std::exception& e) {
                                       LogMessage(Format("Exception(TfrmQuoteBuilderMainForm.ApplicantUserCreatedCallback1)3 "
                                                         "NewCRMID=%d (%s)",
                                                         {NewCRMID, std::string(e.what())}));
                                   }
                               }),
                               kNewClientLoadDelayMs);
}

void TEditorClients::ApplicantUserChangedCallback(int CRMID) {
    // A negative id skips the copying but still ends in ValidateClient. For other ids the order
    // matters: the applicant row is refreshed from the store first, then the quote's client id is
    // read from that row, and the lives and their figures come last.
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    if (CRMID >= 0) {
        // CanUpdateCRM decides whether store data may overwrite the people in the quote. No change
        // list is asked for here; the one handed to the validations helper below is gathered from
        // the lives.
        if (q->CanUpdateCRM()) Bridge::SyncCRMUserToApplicant(*q, nullptr, false);
        // The copy writes the quote's rows directly, which marks nothing: entries the
        // adviser made and saved are a change of the quote, for the save question on
        // closing (the form still holds them as unsaved while it reports them).
        const bool edited = e_.FrameCRMDetails1_->HasUserChanged();
        if (edited) q->SetChanged(true);
        q->SetCRMClientID(q->ApplicantCRMClientID());
        // The lives are refreshed just when the applicant is also a life, and the differences
        // found on the way are passed on so that the helper can react to them.
        if (ApplicantIsLifeAssured() && q->CanUpdateCRM()) {
            TStringList changes;
            Bridge::SyncCRMUserToLifeAssureds(*q, &changes, false);
            e_.ValidationsHelper()->HandleCRMChanges(changes);
        }
        // Leaving the page saves the client even when nothing was edited; such a save
        // changes nothing the premiums rest on (what differs from the store was handled
        // above), so the priced figures stay.
        if (edited) {
            // The loop moves the cursor of the lives table, which is also the editor's current
            // life. The guard puts the position back when the block ends.
            TQuotePositionGuard places(*q);
            TMemTable& lives = q->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
            // LifeAssuredCRMClientID reads the row the cursor stands on. With lives of clients 12,
            // 40 and 12 and a change to client 12, the first and third lose their calculated
            // values and the second keeps them.
            for (lives.First(); !lives.Eof(); lives.Next())
                if (q->LifeAssuredCRMClientID() == CRMID) q->ClearLifeCalculatedValues();
        }
        e_.BenefitsPage()->ClearAvailableBenefits();
    }
    // Stands outside the id test, so the client is also validated when the form reports a negative
    // id and nothing was copied.
    e_.ValidationsHelper()->ValidateClient();
}

void TEditorClients::ApplicantUserDiscardedCallback() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    // With no stored client the form is set to -1 again and the tick is taken off. With one, the
    // tick goes back to what the quote says, undoing a tick the adviser changed but discarded;
    // without a quote it stays as it is.
    if (e_.FrameCRMDetails1_->CRMID() == -1) {
        e_.FrameCRMDetails1_->SetCRMID(-1);
        SetSameAsLife(e_.FrameCRMDetails1_, false);
    } else if (q) {
        SetSameAsLife(e_.FrameCRMDetails1_, q->IsLifeAssuredSameAsMainApplicant());
    }
}

bool TEditorClients::ApplicantIsLifeAssured() {
    // The box wins over the quote, so a tick that has not yet reached the quote already counts.
    // The quote is asked just when the form has no such box, and without either the answer is
    // false.
    if (QCheckBox* box = SameAsLife(e_.FrameCRMDetails1_)) return box->isChecked();
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    return q && q->IsLifeAssuredSameAsMainApplicant();
}

// Brings the applicant into the lives, or refreshes the life that is already there. The result is
// true on each path, including the early return, so a caller cannot learn from it whether anything
// was copied.
bool TEditorClients::SyncApplicantLifeAssured() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    // While the form holds unsaved entries nothing is synchronised or validated, because the store
    // does not have those entries yet.
    if (!q || e_.FrameCRMDetails1_->HasUserChanged()) return true;
    if (ApplicantIsLifeAssured()) {
        const std::int64_t id = q->ApplicantCRMClientID();
        bool found;
        {
            TQuotePositionGuard places(*q);
            // The id is tested first, so an applicant without a positive id is never searched for.
            // The search makes the life it finds the current one and answers the text \"-1\" for
            // none; the guard's block ends here, so the old position is back before the bridge
            // changes the lives.
            found = id > 0 && q->SelectLifeAssuredWithCRMID(static_cast<std::int32_t>(id)) != "-1";
        }
        if (found) {
            if (q->CanUpdateCRM()) {
                TStringList changes;
                Bridge::SyncCRMUserToLifeAssureds(*q, &changes, false);
                e_.ValidationsHelper()->HandleCRMChanges(changes);
            }
        } else if (id > 0) {
            // Reached for a positive id that no life carries yet. The occupation class is looked
            // up in this branch alone, after the new life has been added; a life already present
            // is just refreshed.
            Bridge::AddCRMUserToLifeAssured(*q, id);
            TPMDefinitionDSNImpl::GetOccupationClass(*q);
        }
    }
    e_.ValidationsHelper()->ValidateClient();
    return true;
}

// ---- The comparison with the client store ----

void TEditorClients::CheckExistingQuoteUsersAgainstCRM(bool ClearFQuoteChanged) {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    // The people not found are imported and the check runs once more, at once; a second
    // miss is logged and the comparison goes on, so the check never repeats without end.
    static constexpr int kMaxImports = 1;
    // The walks over the people leave the current life, benefit and rider as they were.
    TQuotePositionGuard places(*q);
    // A true result means that people of the quote are missing from the store. On the first miss
    // the counter goes from 0 to 1, they are imported and the method calls itself; if they are
    // still missing, 1 is not below the limit of 1, so the miss is logged and the comparison
    // continues.
    if (Bridge::MergeCRMwithExistingLumoraDataEntity(*q)) {
        if (FCRMImports < kMaxImports) {
            // Raised before the nested call, which is what stops the recursion.
            ++FCRMImports;
            Bridge::ImportUserIntoCRMFromLumoraDataEntity(*q);
            CheckExistingQuoteUsersAgainstCRM(ClearFQuoteChanged);
            // The nested call has done the whole comparison, dialog included. Going on from here
            // would do it a second time.
            return;
        }
        LogMessage("TfrmQuoteBuilderMainForm.CheckExistingQuoteUsersAgainstCRM: clients still not in the store");
    }
    // Reset once the people are settled or given up, so that the next check may import again.
    FCRMImports = 0;
    std::vector<std::string> differences;
    if (q->CanUpdateCRM()) {
        // The log is a member because it is needed after this method: it fills the dialog's
        // details, and TaskDialogCRMDifferencesResult hands the same list to the bridge and the
        // helper. It is emptied first so that a repeated check does not add to old entries.
        FChangeLog.Clear();
        Bridge::GetCRMAndDataEntityDifferencesList(*q, FChangeLog);
        TStringList explained;
        // Two lists are kept apart: FChangeLog holds the differences as found, and the helper
        // writes into explained the lines shown as the dialog's content. If it reports no change
        // that matters, differences stays empty and no dialog opens.
        if (e_.ValidationsHelper()->AnyCRMAndDataEntityChanges(FChangeLog, explained)) differences = Lines(explained);
    }
    // Cleared before the answer, so that what the answer changes marks the quote again.
    if (ClearFQuoteChanged) q->SetChanged(false);
    e_.HideLoading();
    // A quote that may not be updated from the store ends here, with neither the dialog nor the
    // delayed call that shows the applicant.
    if (!q->CanUpdateCRM()) return;
    if (differences.empty()) {
        TDelayedExecution::Execute(&e_, &TfrmQuoteBuilderMainForm::TimerShowApplicantTimer, 0);
        return;
    }
    // The form is held while the question is open. TaskDialogCRMDifferencesResult releases it, so
    // each answer has to arrive there.
    e_.LayoutMain_->setEnabled(false);
    TTaskDialogSpec spec;
    spec.Title = kDifferencesInstruction;
    spec.Instruction = kDifferencesInstruction;
    spec.Content = ClientDifferencesContent(differences);
    // The two custom buttons carry their own result codes, which the answer handler compares;
    // Close is the third way out and copies nothing in either direction.
    spec.CustomButtons = {{kDifferencesLocalCRM, kResultLocalCRM}, {kDifferencesQuoteFile, kResultQuoteFile}};
    spec.CommonButtons = {TMsgDlgBtn::mbClose};
    std::string details;
    for (const std::string& line : FChangeLog.Items()) details += line + "\n";
    spec.ExpandedText = details;
    spec.ExpandButtonCaption = kSeeDetails;
    spec.CollapseButtonCaption = kHideDetails;
    TaskMessageDlg(spec, [this](int result) { TaskDialogCRMDifferencesResult(result); });
}

void TEditorClients::TaskDialogCRMDifferencesResult(int ModalResult) {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    // Done before anything can return, so the form is usable again even when the quote has gone in
    // the meantime.
    e_.LayoutMain_->setEnabled(true);
    if (!q) return;
    if (ModalResult == kResultClose) {
        // Closing goes through the save question like every other way out.
        e_.CheckIfQuoteHasChanged();
        return;
    }
    if (ModalResult == kResultLocalCRM) {
        // The store wins: applicant and lives in the quote are overwritten, guided by the
        // differences collected in the check. The other button copies the opposite way, from the
        // quote into the store.
        Bridge::SyncCRMUserToApplicant(*q, &FChangeLog, false);
        Bridge::SyncCRMUserToLifeAssureds(*q, &FChangeLog, false);
    } else if (ModalResult == kResultQuoteFile) {
        Bridge::SyncDataEntityToCRM(*q);
    }
    e_.ValidationsHelper()->HandleCRMChanges(FChangeLog);
    e_.ValidationsHelper()->ValidateClient();
    // The same continuation as in a check without differences. The Close answer has returned above
    // and does not get here.
    TDelayedExecution::Execute(&e_, &TfrmQuoteBuilderMainForm::TimerShowApplicantTimer, 0);
}

// Passing false keeps the quote's changed mark, so unsaved work is still asked about on closing.
void TEditorClients::RecheckClients() { CheckExistingQuoteUsersAgainstCRM(false); }

void TEditorClients::RecheckClientsOnPolicyDetail() {
    e_.TabControlMain_->setEnabled(true);
    e_.ShowPolicyDetail();
    CheckExistingQuoteUsersAgainstCRM(false);
}

// ---- The tax status ----

void TEditorClients::LoadTaxStatusList() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    TMemTable structure;
    // Describes the two text columns the definitions fill in, a code of up to 10 characters and a
    // description of up to 80. Both are read by these names below, so the names must agree.
    structure.SetFieldDefs({{"GENCDE", TFieldType::ftString, 10}, {"DESC", TFieldType::ftString, 80}});
    structure.CreateDataSet();
    TAnyDBTable list(nullptr, "TBLFPDGENCDEPF", structure, "TBLFPDGENCDEPF", false);
    TPMDefinitionDSNImpl::GetListTaxStatus(*q, list, ProgramSettings().ApplicationSettings.Settings.Language);
    TLookupItems items;
    TMemTable& rows = list.ClientDataSet();
    for (rows.First(); !rows.Eof(); rows.Next())
        items.push_back({rows.FieldByName("GENCDE").AsString(), rows.FieldByName("DESC").AsString()});
    // The former value is kept and put back later, so a caller that was already busy stays busy.
    // Without the flag, filling and selecting below could reach OnCRMTaxStatusChange and be
    // written into the quote as the adviser's choice.
    const bool wasBusy = e_.bBusySynching;
    e_.bBusySynching = true;
    e_.FrameCRMDetails1_->FillTaxStatuses(items);
    if (!items.empty()) {
        const std::string status = q->TaxStatus();
        bool listed = false;
        // The codes from the list are trimmed before the comparison. With codes A and B in the
        // list, a quote holding B shows B, and a quote holding a code that is not listed shows A,
        // the first entry.
        for (const TLookupItem& item : items) listed = listed || Trim(item.Code) == status;
        e_.FrameCRMDetails1_->SetTaxStatus(listed ? status : Trim(items.front().Code));
    }
    e_.bBusySynching = wasBusy;
    // A single entry leaves nothing to choose: the field is disabled and the quote takes that
    // code. If the quote holds it already, ShowClientKindForTaxStatus is skipped, which would
    // empty the form of its client. An empty list goes to the other branch and leaves the field
    // enabled.
    if (items.size() == 1) {
        e_.FrameCRMDetails1_->SetTaxStatusEnabled(false);
        const std::string only = Trim(items.front().Code);
        if (q->TaxStatus() != only) {
            q->SetTaxStatus(only);
            ShowClientKindForTaxStatus();
        }
    } else {
        e_.FrameCRMDetails1_->SetTaxStatusEnabled(true);
    }
}

void TEditorClients::ShowClientKindForTaxStatus() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    // The loaded client is dropped before the panels change, because the details of a person and
    // of a legal entity are shown by different parts of the form.
    e_.FrameCRMDetails1_->SetCRMID(-1);
    if (TaxStatusShowsPersonalDetail(q->TaxStatus())) e_.FrameCRMDetails1_->ShowPersonalDetail();
    else e_.FrameCRMDetails1_->ShowLegalEntity();
}

void TEditorClients::OnCRMTaxStatusChange() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    // The busy flag marks changes that the editor makes itself while it loads the list; they must
    // not count as the adviser's choice.
    if (e_.bBusySynching || !q) return;
    const std::string code = e_.FrameCRMDetails1_->TaxStatus();
    q->SetTaxStatus(code);
    // Only an applicant row that stands takes the status; none is made here.
    const bool applicant = QuoteHasApplicant(*q);
    if (applicant) q->SetApplicantTaxStatus(code);
    // With benefits in place the applicant row stays but is emptied of the person. Its id is no
    // longer positive, so SyncApplicantLifeAssured neither searches for it nor adds it to the
    // lives.
    if (applicant && QuoteHasBenefits(*q)) {
        q->SetApplicantCRMClientID(-3);
        q->SetApplicantClientFirstname("");
        q->SetApplicantClientSurname("");
        q->SetApplicantClientDateOfBirth(0);
    }
    // Comes after the quote has the new status, because the rules and the notice are worked out
    // from the quote and not from the form. The form is emptied for the new kind of client
    // afterwards.
    ApplicantTaxStatusChanged();
    ShowClientKindForTaxStatus();
    e_.BenefitsPage()->ClearAvailableBenefits();
}

void TEditorClients::ApplicantTaxStatusChanged() {
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (!q) return;
    // The data sources are detached while many values change and attached again at the end. The
    // catch block leads there as well; a return added in between would leave them detached.
    q->UnLinkDataSourcesCascading();
    try {
        const bool allowed = TPMDefinitionDSNImpl::PolicyConformingAllowed(*q);
        // Calculated values are dropped whatever the rules answer, since they were worked out
        // under the former status.
        q->ClearCalculatedValues();
        const int country = CountryState().CurrentCountry;
        auto* section11 = e_.FrameCRMDetails1_->findChild<QComboBox*>("ComboBoxSection11");
        // In these cases the question is hidden and the stored answer is removed with it, so no
        // answer remains in the quote that the adviser cannot see.
        if (country == 1 || !allowed) {
            e_.FrameCRMDetails1_->ShowSection11(false);
            q->ClearPolicyConfirming();
        } else {
            e_.FrameCRMDetails1_->ShowSection11(true);
            if (section11) {
                const QSignalBlocker quiet(section11);
                // Selects by the stored text. findText gives -1 for text that is not in the list,
                // and setCurrentIndex(-1) leaves the box without a selection.
                section11->setCurrentIndex(section11->findText(QString::fromStdString(q->PolicyConforming())));
            }
        }
        // Country 0 with the question allowed goes straight to ValidateClient. Any other
        // combination has to pass ValidateTaxData first, and a failure there means neither client
        // validation nor a notice.
        if (country == 0 && allowed) {
            q->ClearPolicyConfirming();
            e_.ValidationsHelper()->ValidateClient();
        } else if (e_.ValidationsHelper()->ValidateTaxData()) {
            e_.ValidationsHelper()->ValidateClient();
            const TTaxNotice notice = TaxNoticeFor(country, q->TaxStatus(), q->PackageCode());
            // The notice is chosen from country, status and package, and shown by a delayed call
            // so that this method can attach the data sources first. It is captured by value
            // because the local variable is gone by then.
            if (notice != TTaxNotice::None)
                TDelayedExecution::Execute(&e_, std::function<void()>([notice] {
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

void TEditorClients::FrameCRMDetails1ComboBox1Change() {
    auto* combo = e_.FrameCRMDetails1_->findChild<QComboBox*>("ComboBoxSection11");
    // An index of -1 means nothing is selected and leaves the quote's answer alone. The quote
    // stores the visible text, trimmed, which is the text ApplicantTaxStatusChanged later searches
    // for in the list.
    if (TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity(); q && combo && combo->currentIndex() >= 0)
        q->SetPolicyConforming(Trim(combo->currentText().toStdString()));
}

void TEditorClients::FrameCRMDetails1ComboBoxOptionPolicyChange() {
    // Works as for the other question: the chosen text goes into the quote, trimmed, and a box
    // without a selection changes nothing.
    auto* combo = e_.FrameCRMDetails1_->findChild<QComboBox*>("ComboBoxOptionPolicy");
    if (TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity(); q && combo && combo->currentIndex() >= 0)
        q->SetIsAmountToBeUnderwritten(Trim(combo->currentText().toStdString()));
}

void TEditorClients::FrameCRMDetails1btnCancelClick() {
    // The form handles its Cancel first. The button is disabled afterwards, so what the form does
    // to its own buttons cannot undo it; this applies while the quote has no applicant to go back
    // to.
    e_.FrameCRMDetails1_->btnCancelClick();
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    if (auto* cancel = e_.FrameCRMDetails1_->findChild<QWidget*>("btnCancel"); cancel && q && !QuoteHasApplicant(*q))
        cancel->setEnabled(false);
}

}  // namespace vx::quoteeditor
