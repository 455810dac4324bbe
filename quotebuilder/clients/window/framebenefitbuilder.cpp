/*
 * Lets the user list, open, add and remove the insured lives of a quote, with the chosen life's
 * client details beside the list. Additions, edits and removals are written to FQuote, and the
 * list model is then merged or trimmed to match. Showing runs in two steps:
 * FrameInitializeBeforeShow blanks and disables the page, and a delayed TimerIntializeTimer wires
 * the details frame and opens the first life. Opening a life selects its role in the quote first,
 * because the values handed to the details are read from the selected role. The details frame and
 * the client picker report back through callbacks.
 */
#include "quotebuilder/clients/window/framebenefitbuilder.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/delayedexecution.h"
#include "foundation/crmuser.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/clients/core/crmbridge.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/validationshelper.h"
#include "app/controls/window/rowpick.h"

#include <ui_framebenefitbuilder.h>

namespace vx::clients {

using controls::TDelayedExecution;

namespace {

// Passed to LifeListRows as the lookup from a CRM id to the client's text.
std::string ClientText(std::int64_t crmId) { return TCRMUser::GetCRMUserDescription(crmId, false); }

}  // namespace

// ---- The list ----

int TLivesListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TLivesListModel::data(const QModelIndex& index, int role) const {
    // An index kept from before a reset or removal can point past the end, so the row is checked
    // against the present count.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TLifeListRow& r = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            // A detail goes on a second line of the same item; without one there is no trailing
            // line break.
            return r.Detail.empty() ? QString::fromStdString(r.Text)
                                    : QString::fromStdString(r.Text + "\n" + r.Detail);
        case Qt::ForegroundRole: return QColor(Qt::black);
        // Rows with and without a detail line get the same height.
        case Qt::SizeHintRole: return QSize(0, 53);
        case DetailRole: return QString::fromStdString(r.Detail);
        case TagRole: return QVariant::fromValue<qlonglong>(r.CRMID);
        case TagStringRole: return QString::fromStdString(r.SeqNo);
        case TagFloatRole: return r.SeqNoNumber;
        default: return {};
    }
}

// The reset makes attached views drop their current index and selection, so a caller that wants to
// keep its place must note the row first, as RefreshLifeAssureds does.
void TLivesListModel::Merge(const std::vector<TLifeListRow>& lives) {
    beginResetModel();
    MergeLifeListRows(rows_, lives);
    endResetModel();
}

void TLivesListModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void TLivesListModel::RemoveRow(int row) {
    // An out-of-range row is ignored. The erase must stay between the begin and end calls, which
    // let views adjust the indexes they hold.
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

// ---- The frame ----

TframeBenefitBuilder::TframeBenefitBuilder(QWidget* parent) : QFrame(parent) {
    LogMessage("TframeBenefitBuilder.Create");
    form_ = std::make_unique<Ui::TframeBenefitBuilderForm>();
    form_->setupUi(this);
    master_ = form_->PanelMaster;
    list_ = form_->ListBoxLives;
    add_ = form_->btnLifeAssuredAdd;
    del_ = form_->btnLifeAssuredDel;
    mainTabs_ = form_->TabControllifeAndBenefitMain;
    personal_ = form_->TabItemLivesDetailPersonal;
    lifeTabs_ = form_->TabControlLifeAssureds;
    lifeDetailTab_ = form_->TabItemLifeAssuredDetail;
    addExistingTab_ = form_->tabAddExistingCRMUser;
    scroll_ = form_->VertScrollBoxLifeAssureds;
    detail_ = form_->PanelLifeAssuredDetail;
    hint_ = form_->LayoutNoLifeAssureds;
    details_ = form_->FrameCRMDetails1;
    picker_ = form_->frameSelectCRMUser1;

    // Parented to the list, which therefore deletes it.
    model_ = new TLivesListModel(list_);
    list_->setModel(model_);
    QObject::connect(add_, &QToolButton::clicked, this, [this] { btnLifeAssuredAddClick(); });
    QObject::connect(del_, &QToolButton::clicked, this, [this] { btnLifeAssuredDelClick(); });
    controls::OnRowPicked(list_, [this](const QModelIndex& i) { ListBoxLivesItemClick(i.row()); });
    // Picks arrive through OnRowPicked above; the filter adds moves by keyboard, which load a life
    // when the key is released.
    list_->installEventFilter(this);

    // Not a child of the "+" button: the page under the open menu is disabled, and a
    // menu inside it would be disabled with it, taking neither a click nor a key.
    menu_ = new QMenu(this);
    menu_->setObjectName("PopupLifeAssuredMenu");
    QAction* existing = menu_->addAction(QStringLiteral("Existing client"));
    existing->setObjectName("ListBoxLifeAssuredItemPopupExistingUser");
    QAction* fresh = menu_->addAction(QStringLiteral("New client"));
    fresh->setObjectName("ListBoxLifeAssuredItemPopupNewUser");
    QAction* cancel = menu_->addAction(QStringLiteral("Cancel"));
    cancel->setObjectName("ListBoxLifeAssuredItemPopupCancel");
    QObject::connect(existing, &QAction::triggered, this, [this] { ListBoxLifeAssuredItemPopupExistingUserClick(); });
    QObject::connect(fresh, &QAction::triggered, this, [this] { ListBoxLifeAssuredItemPopupNewUserClick(); });
    QObject::connect(cancel, &QAction::triggered, this, [this] { ListBoxLifeAssuredItemPopupCancelClick(); });
    // Closing the menu in any way gives the page back.
    QObject::connect(menu_, &QMenu::aboutToHide, this, [this] { master_->setEnabled(true); });

    // The hint shown when there are no lives works as a second "+" button, through eventFilter.
    hint_->installEventFilter(this);
    lifeTabs_->setCurrentWidget(lifeDetailTab_);
    mainTabs_->SetOnChange([this](QObject*) { TabControllifeAndBenefitMainChange(); });
    // Leaving the personal page with unsaved entries is allowed only if VerifyAndApply succeeds.
    // The check is skipped until the first initialization has finished, and while the details are
    // hidden, when there is nothing on screen to correct.
    mainTabs_->SetOnBeforeTabItemChange([this](QObject*, int current, int, bool& canChange) {
        canChange = true;
        if (bAlreadyInitialized && mainTabs_->widget(current) == personal_ && details_->HasUserChanged() &&
            detail_->isVisible())
            canChange = details_->VerifyAndApply();
    });
    picker_->OnListViewUsersItemClick = [this](int shownRow) { frameSelectCRMUser1ListViewUsersItemClick(shownRow); };
}

TframeBenefitBuilder::~TframeBenefitBuilder() {
    LogMessage("TframeBenefitBuilder.Destroy");
    // A delayed call still waiting would otherwise run on a destroyed frame.
    TDelayedExecution::Cancel(this);
    if (FQuote) FQuote->ClearBindings();
}

bool TframeBenefitBuilder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hint_ && event->type() == QEvent::MouseButtonRelease) {
        btnLifeAssuredAddClick();
        return true;
    }
    if (watched == list_ && event->type() == QEvent::KeyRelease) {
        // Enter and Space picked the row on their press already.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) return QFrame::eventFilter(watched, event);
        // Tab comes up in the list it moved into, and a modifier or Escape moves no row:
        // none of them opens the row, whose loading would take the focus away.
        switch (key) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_Meta:
            case Qt::Key_Escape: return QFrame::eventFilter(watched, event);
            default: break;
        }
        // Any other key, such as an arrow, may have moved the current row, so the life now current
        // is loaded. The event is not consumed and still reaches the base class below.
        const QModelIndex i = list_->currentIndex();
        if (i.isValid()) ListBoxLivesItemClick(i.row());
    }
    return QFrame::eventFilter(watched, event);
}

void TframeBenefitBuilder::ShowBusy(const std::string& msg) {
    // An empty message falls back to the general loading text. Events are run once so that the
    // screen can be painted before the caller goes on with blocking work; user input is held back
    // so that no click or key re-enters the frame meanwhile.
    if (!FShowLoadingScreen) return;
    FShowLoadingScreen(msg.empty() ? std::string(kBusyLoadingData) : msg, true, false, true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TframeBenefitBuilder::HideBusy() {
    if (!FHideLoadingScreen) return;
    FHideLoadingScreen();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TframeBenefitBuilder::ShowDetails(bool show) {
    // Details and hint take turns: exactly one of the two is set visible.
    detail_->setVisible(show);
    hint_->setVisible(!show);
}

void TframeBenefitBuilder::PrepareDesignerFrame() { ShowDetails(model_->rowCount() > 0); }

void TframeBenefitBuilder::FrameInitializeBeforeShow() {
    ShowBusy(std::string(kPreparingBenefitScreen));
    // The quote calls back into this frame when a life is inserted elsewhere, so the list follows
    // without being asked.
    if (FQuote) FQuote->OnInsertLifeAssured = [this](const std::string&) { RefreshLifeAssureds(); };
    PrepareDesignerFrame();
    menu_->hide();
    if (FUpdateHeaderProc) FUpdateHeaderProc("");
    // Stays disabled until TimerIntializeTimer has loaded the lives, so nothing can be clicked on
    // a half-filled page.
    master_->setEnabled(false);
    mainTabs_->SetDisableChangeChecking(true);
    mainTabs_->setCurrentWidget(personal_);
    mainTabs_->SetDisableChangeChecking(false);
    // Emptying the model also drops the current row, so the refresh in the second step restores no
    // old place and the first life is opened instead.
    model_->Clear();
    TDelayedExecution::Execute(this, &TframeBenefitBuilder::TimerIntializeTimer, 10);
}

void TframeBenefitBuilder::TimerIntializeTimer() {
    // The details frame gets its form type and callbacks before any life is loaded into it.
    details_->SetFormType(TCRMFormType::frmLifeAssured);
    details_->SetHideSaveCancelButtons(false);
    details_->SetUserCreatedCallback([this](int id) { UserCreated(id); });
    details_->SetUserChangedCallback([this](int id) { UserChanged(id); });
    details_->SetUserDiscardedCallback([this] { UserDiscarded(); });
    details_->SetOnShowLoadingScreen(FShowLoadingScreen);
    details_->SetOnHideLoadingScreen(FHideLoadingScreen);
    RefreshLifeAssureds();
    // The details frame is initialized on the first showing only; bAlreadyInitialized is raised
    // further down and later showings skip this.
    if (!bAlreadyInitialized) details_->FrameInitializeBeforeShow();
    if (model_->rowCount() == 0) {
        ShowDetails(false);
    } else {
        list_->setCurrentIndex(model_->index(0));
        // Making the row current is not relied on to load it, so the click handler is called
        // directly.
        ListBoxLivesItemClick(0);
        hint_->hide();
    }
    master_->setEnabled(true);
    if (FValidationHelper) FValidationHelper->ValidateClient();
    // From here on the tab control's check for unsaved entries applies.
    bAlreadyInitialized = true;
    HideBusy();
}

void TframeBenefitBuilder::RefreshLifeAssureds() {
    if (!FQuote) return;
    list_->setUpdatesEnabled(false);
    // Merging resets the model and loses the current row, so its number is noted and restored.
    // With row 2 current, a merge that yields four rows makes row 2 current again; one that yields
    // two rows leaves none current. The place is kept by number, not by life, so callers wanting a
    // certain client follow up with SelectLifeByCRMID.
    const QModelIndex current = list_->currentIndex();
    model_->Merge(LifeListRows(*FQuote, &ClientText));
    if (current.isValid() && current.row() < model_->rowCount()) list_->setCurrentIndex(model_->index(current.row()));
    list_->setUpdatesEnabled(true);
    controls::TFMXFontChanger::SetDefaultFont(list_);
}

void TframeBenefitBuilder::UpdateHeader() {
    if (!FUpdateHeaderProc) return;
    const QModelIndex i = list_->currentIndex();
    // With no current row the header is emptied rather than left naming the previous life.
    FUpdateHeaderProc(i.isValid() ? std::string(kLifeAssuredHeader) + model_->Rows()[i.row()].Text : std::string());
}

void TframeBenefitBuilder::ListBoxLivesItemClick(int row, bool fromList) {
    if (!FQuote || row < 0 || row >= model_->rowCount()) return;
    const TLifeListRow life = model_->Rows()[row];
    // Must come before the reads below: the classes and the CRM id are those of the role selected
    // here. If the quote cannot select it, the screen stays as it was.
    if (!FQuote->SelectLifeAssuredRole(life.SeqNo)) return;
    lifeTabs_->setCurrentWidget(lifeDetailTab_);
    ShowBusy({});
    ShowDetails(true);
    // With fromList false the life is selected and the header updated, but the details are not
    // filled again.
    if (fromList) {
        hint_->hide();
        const std::int32_t subcode = FQuote->InsurableInterestSubcode();
        if (subcode > 0 && TPMDefinitionDSNImpl::IsOptionPolicy(subcode)) details_->DisableInteractiveForOptionPolicies();
        // A life is picked from the list above, never through the details' own pickers.
        for (const char* name : {"btnSelectExsiting", "btnSelectExsitingLegalEntity"})
            if (QWidget* pick = details_->findChild<QWidget*>(name)) pick->hide();
        details_->SetInceptionDate(FQuote->InceptionDate());
        details_->SetOccupationClass(FQuote->LifeAssuredOccupationClass());
        details_->SetImpairmentClass(FQuote->LifeAssuredImpairmentClass());
        details_->SetCRMID(static_cast<int>(FQuote->LifeAssuredCRMClientID()));
        // While UserCreated is adding a client, the open tab is left alone; otherwise a picked
        // life starts on the personal page.
        if (!bNewUserAdded) {
            mainTabs_->SetDisableChangeChecking(true);
            mainTabs_->setCurrentWidget(personal_);
            mainTabs_->SetDisableChangeChecking(false);
        }
    }
    // Callers may pass a row that is not current yet. This has to precede UpdateHeader, which
    // takes its text from the current row.
    if (list_->currentIndex().row() != row) list_->setCurrentIndex(model_->index(row));
    UpdateHeader();
    HideBusy();
}

void TframeBenefitBuilder::SelectLifeByCRMID(std::int64_t crmId) {
    const std::vector<TLifeListRow>& rows = model_->Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The first row with this client wins, and an id not in the list changes nothing.
        // Returning straight after the click also keeps the loop from reading the rows again once
        // that call has let events run.
        if (rows[i].CRMID != crmId) continue;
        list_->setCurrentIndex(model_->index(static_cast<int>(i)));
        ListBoxLivesItemClick(static_cast<int>(i));
        return;
    }
}

void TframeBenefitBuilder::btnLifeAssuredAddClick() {
    // popup() returns at once, so the page stays disabled after this method ends, until the menu
    // hides or an entry's handler enables it.
    master_->setEnabled(false);
    menu_->setActiveAction(menu_->actions().front());
    menu_->popup(add_->mapToGlobal(QPoint(0, add_->height())));
}

void TframeBenefitBuilder::ListBoxLifeAssuredItemPopupCancelClick() {
    lifeTabs_->setCurrentWidget(lifeDetailTab_);
    master_->setEnabled(true);
    menu_->hide();
}

void TframeBenefitBuilder::ListBoxLifeAssuredItemPopupNewUserClick() {
    lifeTabs_->setCurrentWidget(lifeDetailTab_);
    master_->setEnabled(true);
    menu_->hide();
    ShowDetails(true);
    // There is no client yet, hence -1; the real id arrives through UserCreated.
    details_->SetCRMID(-1);
    // Lowered around the switch so that the tab control's check does not call VerifyAndApply on
    // the blank entry and refuse the change.
    bAlreadyInitialized = false;
    mainTabs_->setCurrentWidget(personal_);
    bAlreadyInitialized = true;
    TabControllifeAndBenefitMainChange();
}

void TframeBenefitBuilder::ListBoxLifeAssuredItemPopupExistingUserClick() {
    if (FShowLoadingScreen) FShowLoadingScreen(std::string(kLoadingClients), true, false, true);
    master_->setEnabled(true);
    menu_->hide();
    // This callback only stores the choice; frameSelectCRMUser1ListViewUsersItemClick adds the
    // life. A first id above zero is a choice, zero or below is the cancel, and an empty list is
    // ignored. For {57, 60} both are stored, but only 57 is used.
    picker_->OnUserSelectedCallback = [this](const TSelectedArray& ids) {
        if (ids.empty()) return;
        if (ids.front() > 0) {
            FUserCRMIDSelection = ids;
        } else {
            // The picker's cancel: back to the details.
            picker_->ClearAllUsers();
            lifeTabs_->setCurrentWidget(lifeDetailTab_);
        }
    };
    picker_->FrameInitializeBeforeShow(false);
    // Loading the clients is put off so that the event loop can show the loading screen first. The
    // picker page is turned to after its list is filled.
    TDelayedExecution::Execute(this,
                               std::function<void()>([this] {
                                   picker_->SetShowLegalEntity(false);
                                   picker_->LoadAndRefreshAllUsers();
                                   mainTabs_->setCurrentWidget(personal_);
                                   TabControllifeAndBenefitMainChange();
                                   lifeTabs_->setCurrentWidget(addExistingTab_);
                                   HideBusy();
                               }),
                               250);
}

void TframeBenefitBuilder::frameSelectCRMUser1ListViewUsersItemClick(int shownRow) {
    if (shownRow >= 0) {
        picker_->ListViewUsers()->setCurrentIndex(picker_->Model().index(shownRow));
        // Expected to report the client through OnUserSelectedCallback before it returns, since
        // the selection is read on the next line.
        picker_->btnAddExistingCRMUserClick();
        if (!FUserCRMIDSelection.empty() && FQuote) {
            const std::int64_t id = FUserCRMIDSelection.front();
            // Used once: a later click that reports nothing (a header) adds nobody.
            FUserCRMIDSelection.clear();
            // A client can be a life on the quote once; a second pick brings a warning and adds
            // nothing, and the page still returns to the details.
            if (TLumoraDataEntityCRMBridge::CRMIDAlreadyAsLifeAssured(*FQuote, id)) {
                MessageDlg(kLifeAlreadyLoaded, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
            } else {
                HideBusy();
                TLumoraDataEntityCRMBridge::AddCRMUserToLifeAssured(*FQuote, id);
                // The order matters: the list must hold the new row before it can be found by its
                // CRM id.
                RefreshLifeAssureds();
                SelectLifeByCRMID(id);
            }
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        lifeTabs_->setCurrentWidget(lifeDetailTab_);
    }
    picker_->ClearAllUsers();
}

void TframeBenefitBuilder::frameSelectCRMUser1LayoutCancelExistingCRMUserClick() {
    picker_->LayoutCancelExistingCRMUserClick();
    picker_->ClearAllUsers();
    lifeTabs_->setCurrentWidget(lifeDetailTab_);
}

void TframeBenefitBuilder::btnLifeAssuredDelClick() {
    const QModelIndex i = list_->currentIndex();
    // The current row can outlast the selection: after a removal the selection is cleared although
    // a row may remain current. Requiring both means a second press removes nothing until a row is
    // picked again.
    if (!FQuote || !i.isValid() || !list_->selectionModel()->isSelected(i)) return;
    const TLifeListRow life = model_->Rows()[i.row()];
    if (!FQuote->SelectLifeAssuredRole(life.SeqNo)) return;
    bRemoveBenefit = false;
    AskRemoval(LifeRemovalQuestions(ReadLifeRemovalFacts(*FQuote), life.Text), 0, false, i.row());
}

// One confirmation after another; only Yes goes on, and the last Yes removes the life.
void TframeBenefitBuilder::AskRemoval(std::vector<TLifeRemovalQuestion> questions, std::size_t next,
                                      bool removeBenefit, int row) {
    // Every question has been answered Yes, or there were none, in which case the life goes at
    // once. The row's range is checked again because the list may have changed while the questions
    // were open.
    if (next >= questions.size()) {
        bRemoveBenefit = removeBenefit;
        if (row < 0 || row >= model_->rowCount()) return;
        const std::string seqNo = model_->Rows()[row].SeqNo;
        RemoveInsuredLife(*FQuote, seqNo, bRemoveBenefit);
        // The quote has already dropped the life, so taking out the one row keeps the list in step
        // without a full merge. No neighbouring life is opened in its place.
        model_->RemoveRow(row);
        list_->clearSelection();
        ShowDetails(false);
        return;
    }
    // Copied because the list itself is moved into the handler in the same call that uses the
    // text.
    const TLifeRemovalQuestion q = questions[next];
    MessageDlg(q.Text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
               [this, questions = std::move(questions), next, removeBenefit, row, q](int result) {
                   if (result != mrYes) return;
                   // One Yes to a question that removes sub-life benefits is remembered to the
                   // end. With three questions of which only the second does so, the flag runs
                   // false, false, true, true, and the removal is made with true.
                   AskRemoval(questions, next + 1, removeBenefit || q.RemovesSubLifeBenefits, row);
               });
}

void TframeBenefitBuilder::UserCreated(int NewCRMID) {
    if (NewCRMID < 0 || !FQuote) return;
    // Keeps ListBoxLivesItemClick from turning the tab while the new life is selected; lowered
    // again right after.
    bNewUserAdded = true;
    TLumoraDataEntityCRMBridge::AddCRMUserToLifeAssured(*FQuote, NewCRMID);
    RefreshLifeAssureds();
    SelectLifeByCRMID(NewCRMID);
    bNewUserAdded = false;
    if (FClearAvailableBenefits) FClearAvailableBenefits();
}

void TframeBenefitBuilder::UserChanged(int CRMID) {
    if (CRMID < 0 || !FQuote) return;
    // Collects the changes from both copies below, so the validation helper gets them in one list.
    TStringList changes;
    TLumoraDataEntityCRMBridge::SyncCRMUserToLifeAssureds(*FQuote, &changes, false);
    // The applicant is updated only when the quote says the life assured and the main applicant
    // are the same person.
    if (FQuote->IsLifeAssuredSameAsMainApplicant())
        TLumoraDataEntityCRMBridge::SyncCRMUserToApplicant(*FQuote, &changes, false);
    // The copy writes the quote's rows directly, which marks nothing: entries the adviser
    // made and saved are a change of the quote, for the save question on closing (the
    // form still holds them as unsaved while it reports them).
    if (details_->HasUserChanged()) FQuote->SetChanged(true);
    if (FValidationHelper) {
        FValidationHelper->HandleCRMChanges(changes);
        details_->ShowInteractive(FValidationHelper->ShowInterActive());
    }
    RefreshLifeAssureds();
    {
        // The walk moves the role table's cursor, which the selected life is read through, so the
        // guard covers just this block.
        TQuotePositionGuard places(*FQuote);
        TDataSet* roles = FQuote->DataSetOf(TQuoteTable::LifeRole);
        if (roles)
            for (roles->First(); !roles->Eof(); roles->Next())
                if (FQuote->LifeAssuredCRMClientID() == CRMID) FQuote->ClearLifeCalculatedValues();
    }
    if (FClearAvailableBenefits) FClearAvailableBenefits();
}

void TframeBenefitBuilder::UserDiscarded() {
    // Without lives there is nothing to go back to, so the hint returns.
    if (model_->rowCount() == 0) {
        ShowDetails(false);
        return;
    }
    const QModelIndex i = list_->currentIndex();
    // Loads the current life again from the quote, which replaces the discarded entries or the
    // blank new client.
    if (i.isValid()) ListBoxLivesItemClick(i.row());
    ShowDetails(true);
}

void TframeBenefitBuilder::TabControllifeAndBenefitMainChange() { mainTabs_->RefreshTabItems(); }

}  // namespace vx::clients
