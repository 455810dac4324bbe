/*
 * Builds the page that pairs a client list with the details of the chosen client, and passes
 * events between the two frames. Adding, picking or leaving first goes through the checks for
 * unsaved or half-typed entries, so that nothing is lost unasked. The window is reached only
 * through the functions in host_, each of which may be unset. AfterDatabasesInitialized connects
 * the data callbacks, TimerShowCRMTimer fills the page, and PageShown resets the selection. Slow
 * steps raise the busy overlay first and must lower it on each way out. A CRMID of -1 stands for a
 * new, empty client.
 */
#include "app/mainwindow/window/clientspage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "app/mainwindow/core/shelltexts.h"
#include "foundation/crmuser.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "quotebuilder/clients/window/clientchecksonline.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "services/sessioncredentials.h"

namespace vx::mainwindow {

namespace {

// The list keeps this width; the details take the rest through their stretch factor.
constexpr int kListWidth = 340;

// Offers no choice: callers leave the client shown and its entries as they are.
void InformUnsaved() {
    MessageDlg(kUnsavedClientDetails, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

}  // namespace

TClientsPage::TClientsPage(TClientsPageHost host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
    setObjectName("tabCRM");

    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 12, 6);
    back_ = new QToolButton(this);
    back_->setObjectName("LayoutClientsBack");
    back_->setArrowType(Qt::LeftArrow);
    back_->setAutoRaise(true);
    back_->setToolTip("Back");
    title_ = new QLabel("Clients", this);
    title_->setObjectName("lblClientsTitle");
    // The strip lies on the window's dark blue: its texts are white, the two frames
    // below stand on white panels of their own.
    controls::SetStyleLookup(title_, "headingOnBlue");
    controls::SetStyleLookup(back_, "toolOnBlue");
    title_->setStyleSheet("font-size: 20px;");
    top->addWidget(back_);
    top->addWidget(title_);
    top->addStretch(1);

    list_ = new TframeSelectCRMUser(this);
    list_->setObjectName("frameSelectCRMUser1");
    list_->setFixedWidth(kListWidth);
    details_ = new TFrameCRMDetails(this);
    details_->setObjectName("FrameCRMDetails1");
    controls::SetStyleLookup(list_, "whitePanel");
    // Without this attribute a QWidget subclass may not paint the background its style sheet gives
    // it.
    list_->setAttribute(Qt::WA_StyledBackground, true);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 8);
    body->setSpacing(12);
    body->addWidget(list_);
    body->addWidget(details_, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addLayout(top);
    page->addLayout(body, 1);

    // The handlers capture this without a guard: the button and both frames are children of the
    // page and are destroyed with it.
    connect(back_, &QToolButton::clicked, this, [this] { LayoutClientsBackClick(); });
    list_->OnListViewUsersItemClick = [this](int row) { frameSelectCRMUser1ListViewUsersItemClick(row); };
    list_->OnAddClientClick = [this] { frameSelectCRMUser1btnAddClientClick(); };
    list_->OnDeleteClientClick = [this] { frameSelectCRMUser1btnDeleteClientClick(); };
    // A false answer refuses the change between persons and legal entities; the check is the same
    // in both directions.
    list_->MayChangeUserType = [this](bool) { return MayLeaveClient(); };
    details_->SetOnApplyClick([this] { FrameCRMDetails1btnApplyClick(); });
    details_->SetOnCancelClick([this] { FrameCRMDetails1btnCancelClick(); });
    // The four online checks come to the page first, since each needs a signed-in user, and go
    // back to the frame through SignedIn.
    details_->ClientChecks()->SetOnButtonClick([this](clients::TCheckButton button) {
        switch (button) {
        case clients::TCheckButton::speedbuttonIDSearchOnline: FrameCRMDetails1speedbuttonIDSearchOnlineClick(); break;
        case clients::TCheckButton::btnSearchIDOnline: FrameCRMDetails1btnSearchIDOnlineClick(); break;
        case clients::TCheckButton::btnRequestETA: FrameCRMDetails1btnRequestETAClick(); break;
        case clients::TCheckButton::btnVerifyRICA: FrameCRMDetails1btnVerifyRICAClick(); break;
        }
    });
}

TClientsPage::~TClientsPage() = default;

void TClientsPage::ShowLoading(const std::string& msg) {
    if (host_.ShowLoading) host_.ShowLoading(msg, true, true, true);
}

void TClientsPage::HideLoading() {
    if (host_.HideLoading) host_.HideLoading();
}

// clearSelection leaves the current index where it was, so that is reset too; otherwise the
// keyboard would go on from the old row.
void TClientsPage::SelectNoClient() {
    QListView* view = list_->ListViewUsers();
    view->clearSelection();
    view->setCurrentIndex({});
}

// Goes by the client's tag, not by a row number, as rows shift when the shown list changes. With
// no tag remembered, or a client no longer shown, nothing stays selected.
void TClientsPage::SelectRemembered() {
    const int row = rememberedTag_ >= 0 ? list_->Model().ShownRowOfTag(rememberedTag_) : -1;
    if (row < 0) {
        SelectNoClient();
        return;
    }
    QListView* view = list_->ListViewUsers();
    view->setCurrentIndex(list_->Model().index(row));
    view->scrollTo(view->currentIndex());
}

// An empty new client in the details, the busy overlay up meanwhile.
void TClientsPage::NewClient() {
    ShowLoading("Creating new user...");
    // Lets the overlay paint before SetCRMID keeps the main thread busy.
    QApplication::processEvents();
    details_->SetCRMID(-1);
    HideLoading();
}

// The callbacks are set before each frame is initialised, so whatever a frame reports during that
// step already reaches the page.
void TClientsPage::AfterDatabasesInitialized() {
    list_->OnUserSelectedCallback = [this](const TSelectedArray& ids) { FUserSelectedCallback(ids); };
    list_->OnUserTypeChanged = [this](bool legal) { FUserTypeChanged(legal); };
    list_->FrameInitializeBeforeShow(true);
    details_->SetUserCreatedCallback([this](int id) { OnCRMUserCreated(id); });
    details_->SetUserChangedCallback([this](int id) { FUserChangedCallback(id); });
    details_->SetUserDiscardedCallback([this] { FUserDiscardedCallback(); });
    // Handed on with the frame's own flags, unlike the page's ShowLoading, which sets all three to
    // true.
    details_->SetOnShowLoadingScreen([this](const std::string& msg, bool disableAll, bool animation, bool show) {
        if (host_.ShowLoading) host_.ShowLoading(msg, disableAll, animation, show);
    });
    details_->SetOnHideLoadingScreen([this] { HideLoading(); });
    details_->FrameInitializeBeforeShow();
}

void TClientsPage::TimerShowCRMTimer() {
    list_->SetShowLegalEntity(false);
    list_->rbUsers()->setChecked(true);
    list_->LoadAndRefreshAllUsers();
    // Picking an existing client belongs to a quote, not to this page; its header strip
    // would lead nowhere here.
    for (const char* name :
         {"btnSelectExsiting", "btnSelectExsitingLegalEntity", "lblRiderNextPageHeader", "LayoutAncillaryBenefits"})
        if (QWidget* button = details_->findChild<QWidget*>(name)) button->hide();
    details_->ShowSection11(false);
    details_->RefreshBetaUserControls();
    // The page opens on a new client, matching the list, where PageShown selects nobody.
    details_->SetCRMID(-1);
    HideLoading();
    if (host_.HideProgressBar) host_.HideProgressBar();
    if (QWidget* title = details_->findChild<QWidget*>("Title")) title->setFocus();
}

void TClientsPage::PageShown() {
    SelectNoClient();
    list_->Edit1()->setFocus();
    // Forgotten here, or a refused click could bring back a client picked on an earlier visit.
    rememberedTag_ = -1;
}

// A form that was changed but emptied again has nothing worth saving, so it does not count.
bool TClientsPage::HasUnsavedDetails() const { return details_->HasUserChanged() && !details_->IsUserEmpty(); }

// True when the page may be left. Unsaved details are saved if they pass the check; if they do
// not, the user is asked whether to drop them. Without unsaved details the question comes only for
// other typed entries.
bool TClientsPage::MayLeave() {
    if (!HasUnsavedDetails()) return MayDropTypedDetails();
    if (details_->VerifyAndApply()) return true;
    // The check said what is missing; the adviser may still let the entries go.
    return AskDiscard();
}

// The question is put only when there is something to discard; otherwise the answer is yes at
// once.
bool TClientsPage::MayDropTypedDetails() { return !details_->HasDiscardableEntries() || AskDiscard(); }

bool TClientsPage::AskDiscard() {
    // Read as soon as MessageDlg returns, so the callback must have run by then. Starting from
    // mrNone, a dialog closed without an answer keeps the entries.
    int answer = mrNone;
    MessageDlg(kDiscardTypedDetails, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo, 0, [&answer](int result) { answer = result; });
    if (answer != mrYes) return false;
    // Let go for good: the client shown is read again, so no other step finds them.
    details_->SetCRMID(details_->CRMID());
    return true;
}

// Stricter than MayLeave: it neither saves nor offers to discard unsaved details, but sends the
// user back to them.
bool TClientsPage::MayLeaveClient() {
    if (HasUnsavedDetails()) {
        InformUnsaved();
        return false;
    }
    return MayDropTypedDetails();
}

void TClientsPage::ReloadClientList() { list_->LoadAndRefreshAllUsers(); }

void TClientsPage::LayoutClientsBackClick() {
    // The list stays while the page does.
    if (!MayLeave()) return;
    // The list is emptied on the way out; TimerShowCRMTimer loads it again for the next visit.
    list_->ClearAllUsers();
    if (host_.GoHome) host_.GoHome();
}

void TClientsPage::FrameCRMDetails1btnApplyClick() {
    // Taken before the save, which can switch the Save button off and so move the keyboard focus.
    QWidget* before = QApplication::focusWidget();
    const bool fromSave = !before || before->objectName() == QLatin1String("btnApply");
    details_->btnApplyClick();
    if (details_->HasUserChanged()) return;  // not saved: said why, the keyboard stays
    // Saved, the Save button is off: the keyboard goes on to the list that shows the client.
    QWidget* now = QApplication::focusWidget();
    // The focus moves if the save came from the button, or if the widget now holding it cannot
    // take keys. Someone who saved from within a field stays there.
    if (fromSave || !controls::TakesKeyboard(now)) controls::FocusAfterAction(list_->ListViewUsers(), this);
}

void TClientsPage::FrameCRMDetails1btnCancelClick() {
    // An empty form has nothing to restore, so it simply starts over as a new client.
    if (details_->IsUserEmpty()) NewClient();
    else details_->btnCancelClick();
}

// Runs action at once when the session has a user name. Otherwise it asks, opens the sign-in and
// calls retry when that ends; a No drops the request.
void TClientsPage::SignedIn(const std::function<void()>& action, std::function<void()> retry) {
    if (!SessionUserName().empty()) {
        action();
        return;
    }
    // The dialog and the sign-in may outlive the page, so the callbacks hold a guarded pointer
    // that turns null with it.
    QPointer<TClientsPage> self(this);
    MessageDlg(kNeedLoginQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo, 0, [self, retry = std::move(retry)](int result) {
                   if (!self || (result != mrYes && result != mrOk) || !self->host_.ShowLogin) return;
                   // The page may be gone by the time the sign-in ends.
                   self->host_.ShowLogin([self, retry] {
                       if (self) retry();
                   });
               });
}

// The retry is this handler itself, so the session is looked at again after the sign-in, and the
// question returns if there is still no user name.
void TClientsPage::FrameCRMDetails1btnRequestETAClick() {
    SignedIn([this] { details_->ClientChecks()->btnRequestETAClick(); },
             [this] { FrameCRMDetails1btnRequestETAClick(); });
}

void TClientsPage::FrameCRMDetails1btnSearchIDOnlineClick() {
    SignedIn([this] { details_->ClientChecks()->btnSearchIDOnlineClick(); },
             [this] { FrameCRMDetails1btnSearchIDOnlineClick(); });
}

// The button in the ID field keeps its consent test, before and after a sign-in.
void TClientsPage::FrameCRMDetails1speedbuttonIDSearchOnlineClick() {
    SignedIn([this] { details_->ClientChecks()->speedbuttonIDSearchOnlineClick(); },
             [this] { FrameCRMDetails1speedbuttonIDSearchOnlineClick(); });
}

void TClientsPage::FrameCRMDetails1btnVerifyRICAClick() {
    // Here the retry calls the check directly, so the user name is not tested a second time.
    SignedIn([this] { details_->ClientChecks()->btnVerifyRICAClick(); },
             [this] { details_->ClientChecks()->btnVerifyRICAClick(); });
}

void TClientsPage::frameSelectCRMUser1btnAddClientClick() {
    if (!HasUnsavedDetails()) {
        if (!MayDropTypedDetails()) return;
        ShowLoading("Creating user...");
        QApplication::processEvents();
        details_->SetCRMID(-1);
        // The row of the former client is released, or the list would point at someone other than
        // the empty form.
        SelectNoClient();
    } else {
        InformUnsaved();
    }
    // Reached from both branches; the early return above comes before the overlay is raised.
    HideLoading();
}

void TClientsPage::frameSelectCRMUser1ListViewUsersItemClick(int shownRow) {
    if (!HasUnsavedDetails()) {
        if (!MayDropTypedDetails()) {
            // The click has already moved the highlight, so a refused one must put it back on the
            // client still shown.
            SelectRemembered();
            return;
        }
        // Lowered in FUserSelectedCallback, once the details have taken the client.
        ShowLoading("Reading information...");
        list_->ListViewUsersItemClick(shownRow);
        const bool inList = shownRow >= 0 && shownRow < list_->Model().rowCount();
        // The row is checked against the model first; one outside it leaves no client remembered.
        rememberedTag_ = inList ? list_->Model().ItemAt(shownRow).Tag : -1;
    } else {
        InformUnsaved();
        SelectRemembered();
    }
}

void TClientsPage::frameSelectCRMUser1btnDeleteClientClick() {
    const int id = details_->CRMID();
    // A new client has no stored record yet, so there is nothing to delete.
    if (id < 0 || details_->IsUserEmpty()) return;
    TCRMUser client;
    client.SetCRMID(id);
    client.SetGUID(TCRMUser::GetCRMGUID(id));
    // Filled from the stored client so that the question describes it in the same words as the
    // picker, not by what is typed in the details.
    TCRMPickerRow row;
    row.Title = client.Title();
    row.Firstname = client.Firstname();
    row.Surname = client.Surname();
    row.DateOfBirth = client.DateOfBirth();
    row.IsLegalEntity = client.IsLegalEntity();
    row.LegalEntityRegNumber = client.LegalEntityRegNumber();
    const std::string question = Format("Are you sure you want to delete this client? [%s]",
                                        {CRMClientDescription(row, DefaultCRMPickerTexts())});
    QPointer<TClientsPage> self(this);
    MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
               [self](int result) {
                   if (!self || result != mrYes) return;
                   if (self->host_.HideProgressBar) self->host_.HideProgressBar();
                   self->ShowLoading("Deleting user...");
                   // Deferred until after a paint, so that the overlay is visible before the
                   // deletion occupies the main thread.
                   controls::TDelayedExecution::Execute(self.data(), &TClientsPage::TimerDeleteUserTimer,
                                                        controls::TDelayedExecution::AfterPaint);
               });
}

void TClientsPage::TimerDeleteUserTimer() {
    // Noted before the list is initialised again, so that the user comes back to the same kind of
    // client.
    const bool legalEntities = !list_->rbUsers()->isChecked();
    if (!TCRMUser::DeleteCRMUser(details_->CRMID())) {
        // The client is still in the store: nothing is cleared as if it had gone.
        HideLoading();
        MessageDlg(kClientNotDeleted, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    details_->ClearAndDisableDetails();
    list_->FrameInitializeBeforeShow(true);
    details_->SetCRMID(-1);
    SelectNoClient();
    // Checking the other kind quietly first lets checking the noted one reload its list.
    QRadioButton* noted = legalEntities ? list_->rbLegalEntity() : list_->rbUsers();
    QRadioButton* other = legalEntities ? list_->rbUsers() : list_->rbLegalEntity();
    {
        const QSignalBlocker quiet(other);
        // The two buttons exclude each other: checking one unchecks the other, so both must be
        // silent or the list would react to the in-between state.
        const QSignalBlocker quietNoted(noted);
        other->setChecked(true);
    }
    // Unchecked a moment ago, the button really changes now and sends its signal; checking one
    // already checked would send none.
    noted->setChecked(true);
    HideLoading();
}

void TClientsPage::FUserSelectedCallback(const TSelectedArray& SelectedCRMID) {
    // The details show a single client, so of several selected ones the first is taken.
    if (SelectedCRMID.empty()) details_->ClearAndDisableDetails();
    else details_->SetCRMID(SelectedCRMID.front());
    HideLoading();
}

void TClientsPage::FUserTypeChanged(bool IsLegalEntity) {
    // The old client is dropped before the form changes kind, so that a person's data never stands
    // in the form for legal entities.
    details_->SetCRMID(-1);
    if (IsLegalEntity) details_->ShowLegalEntity();
    else details_->ShowPersonalDetail();
}

void TClientsPage::OnCRMUserCreated(int NewCRMID) {
    // Set ahead of the refresh, which then selects the new client.
    list_->SetSelectItemAfterRefreshCRMID(NewCRMID);
    ShowLoading("Creating new user...");
    controls::TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            // Two separate try blocks: a list that fails to refresh must not keep the details from
            // being cleared, and the overlay comes down after either failure.
            try {
                list_->TimerUpdateListboxTimer();
            } catch (const std::exception& e) {
                LogMessage(std::string("Exception(TfrmVextaMainForm.OnCRMUserCreated) "
                                       "frameSelectCRMUser1.TimerUpdateListboxTimer: ") +
                           e.what());
            }
            try {
                details_->SetCRMID(-1);
            } catch (const std::exception& e) {
                LogMessage(std::string("Exception(TfrmVextaMainForm.OnCRMUserCreated) frameCRMDetails1.CRMID: ") +
                           e.what());
            }
            HideLoading();
        }),
        controls::TDelayedExecution::AfterPaint);
}

// The id is not needed, as the whole list is redrawn for the kind of client the details show.
void TClientsPage::FUserChangedCallback(int) { list_->RefreshDisplayItems(details_->IsShowingLegalEntities()); }

void TClientsPage::FUserDiscardedCallback() {
    // Only a discarded new client is replaced by an empty one; a stored client stays in the
    // details.
    if (details_->CRMID() == -1) NewClient();
}

}  // namespace vx::mainwindow
