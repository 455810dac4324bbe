/*
 * Shows and edits how a quote's commission is shared among its advisers, on two tab pages: a home
 * page with the list, and a profile page where an adviser is picked. ShowProfile opens the second
 * page and stores the handler that decides what a pick means, either the preparing adviser or a
 * further one. That handler runs BeginSelect, asks for confirmation and then changes the quote.
 * The quote is the source of the list: changes go into it first, and PopulateAdvisorList then
 * rebuilds the rows. FrameInitializeBeforeShow has to run with the quote set before the list has
 * content.
 */
#include "application/wizard/window/framecommisionsplit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <ui_framecommisionsplit.h>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "services/commisionsplithelper.h"

namespace vx::wizard {

namespace {

using advisers::TRegistrationHelper;
constexpr int kSplitCodeRole = Qt::UserRole;  // "TagString" of a list item
constexpr int kSplitRowHeight = 44;
constexpr int kSplitHeaderHeight = 50;
// The fixed columns after the name, in the order of the captions; the last is the
// delete button's.
constexpr int kSplitColumnWidths[] = {120, 240, 140, 130, 36};

QString SplitText(const std::string& text) { return QString::fromStdString(text); }

// Every control of a row is found by its style name and keeps the row's code.
template <class T>
T* SplitRowControl(QWidget* row, const char* styleName, const std::string& code) {
    auto* w = new T(row);
    w->setObjectName(styleName);
    w->setProperty("styleLookup", styleName);
    w->setProperty("TagString", SplitText(code));
    return w;
}

// Header and adviser rows share these margins and this spacing; together with the common column
// widths that keeps captions above their fields.
QHBoxLayout* SplitRowLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 4, 6, 4);
    layout->setSpacing(8);
    return layout;
}

// A null object or one without the property gives an empty string, which eventFilter takes to mean
// that the click is not on a row.
std::string SplitTagOf(QObject* o) { return o ? o->property("TagString").toString().toStdString() : std::string(); }

}  // namespace

TframeCommisionSplit::TframeCommisionSplit(QWidget* AOwner) : QFrame(AOwner) {
    LogMessage("TframeCommisionSplit.Create");
    form_ = std::make_unique<Ui::TframeCommisionSplitForm>();
    form_->setupUi(this);
    setObjectName("frameCommisionSplit");
    TabControlCommisionSplit_ = form_->TabControlCommisionSplit;
    TabItemCommisionSplitHome_ = form_->TabItemCommisionSplitHome;
    TabItemPreparedBy_ = form_->TabItemPreparedBy;
    RectangleCommisionSplitMAorBranch_ = form_->RectangleCommisionSplitMAorBranch;
    RectangleCommisionSplitTopBroker_ = form_->RectangleCommisionSplitTopBroker;
    lblHTMLHeader_ = form_->lblHTMLHeader;
    lblHTMLHeader2_ = form_->lblHTMLHeader2;
    btnSelectAdvisor_ = form_->btnSelectAdvisor;
    btnAddAdvisorCommisionSplit_ = form_->btnAddAdvisorCommisionSplit;
    ListBoxCommisionSplit_ = form_->ListBoxCommisionSplit;
    LayoutHeader_ = form_->LayoutHeader;
    LayoutRowTemplate_ = form_->LayoutRowTemplate;
    framePreparedBy1_ = form_->framePreparedBy1;

    controls::SetStyleLookup(btnSelectAdvisor_, "CorvaneRedButton");
    controls::SetStyleLookup(btnAddAdvisorCommisionSplit_, "CorvaneRedButton");
    // The form's own header and row template stay hidden, since MakeHeaderRow and AddAdvisorRow
    // build the visible ones in code.
    LayoutHeader_->hide();
    LayoutRowTemplate_->hide();
    TabControlCommisionSplit_->setCurrentWidget(TabItemCommisionSplitHome_);

    connect(btnSelectAdvisor_, &QPushButton::clicked, this, [this] { btnSelectAdvisorClick(); });
    connect(btnAddAdvisorCommisionSplit_, &QPushButton::clicked, this, [this] { btnAddAdvisorCommisionSplitClick(); });
    connect(framePreparedBy1_->GoBackButton(), &QToolButton::clicked, this,
            [this] { framePreparedBy1LayoutPreparedByGoBackClick(); });
}

TframeCommisionSplit::~TframeCommisionSplit() {
    // The refill queued by btnDeleteRowClick holds a plain pointer to this frame, so it has to be
    // cancelled before the frame goes away.
    controls::TDelayedExecution::Cancel(this);
    LogMessage("TframeCommisionSplit.Destroy");
}

int TframeCommisionSplit::RegisteredUserType() const {
    return static_cast<int>(TRegistrationHelper::GetUserType(TRegistrationHelper::GetDefaultRegisteredUser()));
}

bool TframeCommisionSplit::ShowsHome() const {
    return TabControlCommisionSplit_->currentWidget() == TabItemCommisionSplitHome_;
}

void TframeCommisionSplit::ShowHome() { TabControlCommisionSplit_->setCurrentWidget(TabItemCommisionSplitHome_); }

// The handler is kept twice: the profile frame calls it when an adviser is picked, and
// selectHandler_ lets the back arrow run the same step. Setting only one would make the arrow act
// for an earlier purpose, such as adding an adviser when the preparing one was to be chosen.
void TframeCommisionSplit::ShowProfile(void (TframeCommisionSplit::*handler)(QObject*)) {
    selectHandler_ = handler;
    framePreparedBy1_->SetOnSelectUserClick([this, handler](QObject* sender) { (this->*handler)(sender); });
    TabControlCommisionSplit_->setCurrentWidget(TabItemPreparedBy_);
}

void TframeCommisionSplit::FrameInitializeBeforeShow() {
    const bool chooses = ChoosesPreparingAdviser(RegisteredUserType());
    // Exactly one of the two rectangles is visible, depending on the type of the registered user.
    // This is settled even when there is no quote.
    RectangleCommisionSplitMAorBranch_->setVisible(chooses);
    RectangleCommisionSplitTopBroker_->setVisible(!chooses);
    if (!FQuote) return;
    // The profile frame gets its callbacks, quote and form type before its own initialisation
    // steps are called. The header and the list follow, as both dereference the quote and so
    // depend on the check above.
    framePreparedBy1_->SetShowLoadingScreen(FShowLoadingScreen);
    framePreparedBy1_->SetHideLoadingScreen(FHideLoadingScreen);
    framePreparedBy1_->SetVextaDataEnity(FQuote);
    framePreparedBy1_->SetFormType(advisers::TPreparedByFormType::frmQuote);
    framePreparedBy1_->FrameInitializeBeforeShow();
    framePreparedBy1_->FrameInitializeAfterShow();
    framePreparedBy1_->TimerLoadDefaultUserTimer();
    UpdatePreparedByHeader();
    PopulateAdvisorList();
    ShowHome();
}

// This takes the header row away too. PopulateAdvisorList puts it back at index 0, where the row
// searches expect it.
void TframeCommisionSplit::ClearComponents() { ListBoxCommisionSplit_->clear(); }

void TframeCommisionSplit::UpdatePreparedByHeader() {
    // Needs a quote; the callers check for one first.
    const QString text = SplitText(PreparedByHeaderText(*FQuote));
    lblHTMLHeader_->setText(text);
    lblHTMLHeader2_->setText(text);
}

QWidget* TframeCommisionSplit::MakeHeaderRow() {
    // Made without a parent, because setItemWidget hands the widget over to the list.
    auto* row = new QWidget;
    row->setObjectName("LayoutHeader");
    row->setStyleSheet("QWidget#LayoutHeader { background: #EEEEEE; border-bottom: 1px solid #CCCCCC; }");
    row->setAttribute(Qt::WA_StyledBackground, true);
    QHBoxLayout* layout = SplitRowLayout(row);
    for (std::size_t i = 0; i < std::size(kSplitColumnCaptions); ++i) {
        auto* caption = new QLabel(kSplitColumnCaptions[i], row);
        caption->setObjectName(QString("lblCaption%1").arg(i));
        caption->setStyleSheet("color: #333333; font-weight: bold;");
        caption->setWordWrap(true);
        // The name caption takes the stretch, like the name label in each row. Every later caption
        // uses the width one index lower: caption 1 takes width 0, which is 120, and caption 2
        // takes width 1, which is 240.
        if (i == 0) layout->addWidget(caption, 1);
        else {
            caption->setFixedWidth(kSplitColumnWidths[i - 1]);
            layout->addWidget(caption);
        }
    }
    // Leaves the 36 pixels of the delete button free, which has no caption, so that the stretching
    // name column ends at the same place as in the rows.
    layout->addSpacing(kSplitColumnWidths[std::size(kSplitColumnWidths) - 1]);
    return row;
}

void TframeCommisionSplit::PopulateAdvisorList() {
    // The rows are worked out from the quote before the list is emptied. Painting is off in
    // between, so the half-built list is not shown.
    const std::vector<TSplitRow> rows = BuildSplitRows(*FQuote);
    ListBoxCommisionSplit_->show();
    ListBoxCommisionSplit_->setUpdatesEnabled(false);
    ListBoxCommisionSplit_->clear();
    // The header must be the first item: AddAdvisorRow, Row and RowCodes all start at index 1 to
    // pass over it.
    auto* header = new QListWidgetItem(ListBoxCommisionSplit_);
    // Enabled but without the selectable flag, so that the header can't be selected like an entry.
    header->setFlags(Qt::ItemIsEnabled);
    header->setSizeHint(QSize(0, kSplitHeaderHeight));
    ListBoxCommisionSplit_->setItemWidget(header, MakeHeaderRow());
    for (const TSplitRow& row : rows) AddAdvisorRow(row);
    ListBoxCommisionSplit_->setUpdatesEnabled(true);
}

QWidget* TframeCommisionSplit::AddAdvisorRow(const TSplitRow& r) {
    // A code has one item at most. If a row comes with a code that is already listed, its item is
    // reused and the new widget replaces the old one, so the count stays the same and the later
    // data wins. An unknown code gets a new item at the end.
    QListWidgetItem* item = nullptr;
    for (int i = 1; i < ListBoxCommisionSplit_->count() && !item; ++i)
        if (ListBoxCommisionSplit_->item(i)->data(kSplitCodeRole).toString().toStdString() == r.Code)
            item = ListBoxCommisionSplit_->item(i);
    if (!item) {
        item = new QListWidgetItem(ListBoxCommisionSplit_);
        item->setData(kSplitCodeRole, SplitText(r.Code));
        item->setFlags(Qt::ItemIsEnabled);
    }
    item->setSizeHint(QSize(0, kSplitRowHeight));

    auto* row = new QWidget;
    row->setObjectName("LayoutRowTemplate");
    row->setProperty("TagString", SplitText(r.Code));
    QHBoxLayout* layout = SplitRowLayout(row);
    auto* name = SplitRowControl<QLabel>(row, "lblCommisionSplitBrokerName", r.Code);
    name->setText(SplitText(r.NameText));
    name->setStyleSheet("color: #333333;");
    layout->addWidget(name, 1);
    auto* share = SplitRowControl<controls::TKTMSFMXEdit>(row, "txtCommisiomSplitPercentage", r.Code);
    share->SetEditType(controls::TEditType::etValidChars);
    // Limits what can be typed to the characters of a percentage; whether the shares add up is
    // checked later, in ValidatePercentages.
    share->SetValidChars(kPercentageChars);
    share->setText(SplitText(r.ShareText));
    share->SetEnabled(r.ShareEditable);
    share->setFixedWidth(kSplitColumnWidths[0]);
    // The code is copied into the closure, since r refers to a row in a vector that is gone once
    // the list has been filled.
    connect(share, &QLineEdit::editingFinished, this, [this, code = r.Code] { txtCommisiomSplitPercentageExit(code); });
    layout->addWidget(share);
    auto* ref = SplitRowControl<controls::TKTMSFMXEdit>(row, "txtCommisionSplitRefNo", r.Code);
    // Two limits are set, the control's own and that of QLineEdit, and the placeholder names the
    // same constant; keep all three equal.
    ref->SetMaxLength(kReferenceMaxLength);
    ref->setMaxLength(kReferenceMaxLength);
    ref->setText(SplitText(r.Reference));
    ref->setPlaceholderText(QString("At most %1 characters").arg(kReferenceMaxLength));
    ref->setFixedWidth(kSplitColumnWidths[1]);
    connect(ref, &QLineEdit::editingFinished, this, [this, code = r.Code] { txtCommisionSplitRefNoExit(code); });
    layout->addWidget(ref);
    auto* code = SplitRowControl<QLabel>(row, "lblCommisionSplitFinancialAdvisorCode", r.Code);
    code->setText(SplitText(r.Code));
    code->setFixedWidth(kSplitColumnWidths[2]);
    layout->addWidget(code);
    auto* house = SplitRowControl<QLabel>(row, "lblCommisionSplitHouseCode", r.Code);
    house->setText(SplitText(r.HouseCode));
    house->setFixedWidth(kSplitColumnWidths[3]);
    layout->addWidget(house);
    auto* del = SplitRowControl<QToolButton>(row, "btnCommisionSplitRowDel", r.Code);
    del->setText(QStringLiteral("\u2715"));
    del->setToolTip(QStringLiteral("Remove adviser"));
    del->setFixedWidth(kSplitColumnWidths[4]);
    layout->addWidget(del);
    if (r.Intermediary) {
        // Its own row is neither removed nor reopened from here.
        del->setVisible(false);
        del->setProperty("keepsPlace", true);
        QSizePolicy keep = del->sizePolicy();
        // A hidden widget normally gives up its room in the layout. Keeping it holds the other
        // columns of this row in line with those that show the button.
        keep.setRetainSizeWhenHidden(true);
        del->setSizePolicy(keep);
    } else {
        connect(del, &QToolButton::clicked, this, [this, c = r.Code] { btnDeleteRowClick(c); });
        // Only the labels open the profile page. The two edits are left out, because a click there
        // has to place the cursor.
        for (QLabel* label : {name, code, house}) {
            label->setCursor(Qt::PointingHandCursor);
            label->installEventFilter(this);
        }
    }
    ListBoxCommisionSplit_->setItemWidget(item, row);
    row->setVisible(true);
    return row;
}

bool TframeCommisionSplit::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, because only a mouse event may be read as QMouseEvent. A
    // left release on a label with a code is consumed here; everything else, an empty code
    // included, goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const std::string code = SplitTagOf(watched);
        if (!code.empty()) {
            AdvisorRowLabelClick(code);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

QWidget* TframeCommisionSplit::Row(const std::string& code) const {
    // Searches by the code stored in the item, not by position, so the result holds after rows
    // have been added or removed. Null means that no row has this code.
    for (int i = 1; i < ListBoxCommisionSplit_->count(); ++i)
        if (ListBoxCommisionSplit_->item(i)->data(kSplitCodeRole).toString().toStdString() == code)
            return ListBoxCommisionSplit_->itemWidget(ListBoxCommisionSplit_->item(i));
    return nullptr;
}

std::vector<std::string> TframeCommisionSplit::RowCodes() const {
    // The codes come in the order of the list, without the header.
    std::vector<std::string> codes;
    for (int i = 1; i < ListBoxCommisionSplit_->count(); ++i)
        codes.push_back(ListBoxCommisionSplit_->item(i)->data(kSplitCodeRole).toString().toStdString());
    return codes;
}

bool TframeCommisionSplit::ValidatePercentages() {
    // With no quote there is nothing to check, and that counts as valid. Otherwise the warning is
    // shown here, so a caller needs only the result.
    if (!FQuote) return true;
    std::string message;
    const bool valid = TCommisionSplitHelper::VerifyCommisionSplit(*FQuote, message);
    if (!valid) MessageDlg(message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    return valid;
}

// ---- Row events ----

void TframeCommisionSplit::txtCommisiomSplitPercentageExit(const std::string& code) {
    QWidget* row = Row(code);
    auto* edit = row ? row->findChild<QLineEdit*>("txtCommisiomSplitPercentage") : nullptr;
    // A disabled share can't be edited by the user, so its text is not written back to the quote.
    // The row may also be gone by now, which leaves edit null.
    if (!FQuote || !edit || !edit->isEnabled()) return;
    SetShareText(*FQuote, code, edit->text().toStdString());
}

void TframeCommisionSplit::txtCommisionSplitRefNoExit(const std::string& code) {
    // The field is looked up again by code, as the row that sent the signal may have been replaced
    // since it was built.
    QWidget* row = Row(code);
    auto* edit = row ? row->findChild<QLineEdit*>("txtCommisionSplitRefNo") : nullptr;
    if (!FQuote || !edit) return;
    SetReferenceText(*FQuote, code, edit->text().toStdString());
}

void TframeCommisionSplit::btnDeleteRowClick(const std::string& code) {
    if (!FQuote) return;
    // The code waits in this member until the dialog is answered. The callback uses it for the
    // deletion and clears it after either answer.
    FDelSelectedAdvisor = code;
    QPointer<TframeCommisionSplit> self(this);
    MessageDlg(Format(kRemoveAdviser, {TCommisionSplitHelper::GetBrokerName(*FQuote, code)}),
               TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
               [self](int result) {
                   if (!self) return;
                   if ((result == mrYes || result == mrOk) && self->FQuote) {
                       TCommisionSplitHelper::DeleteAdvisorDOA(*self->FQuote, self->FDelSelectedAdvisor);
                       self->FQuote->SetChanged(true);
                       // Filling the list again destroys the row and with it the button whose
                       // click started this, so the refill runs kRefillDelayMs later and not
                       // within the click.
                       controls::TDelayedExecution::Execute(self.data(), std::function<void()>([s = self.data()] {
                                                                if (s->FQuote) s->PopulateAdvisorList();
                                                            }),
                                                            kRefillDelayMs);
                   }
                   self->FDelSelectedAdvisor.clear();
               });
}

// ---- The profile frame ----

void TframeCommisionSplit::btnSelectAdvisorClick() {
    // Starts the profile page with no adviser selected, so that BeginSelect turns the step down
    // until one has been picked.
    framePreparedBy1_->SetCurrentSelectedGUID("");
    framePreparedBy1_->ClearControls(true);
    framePreparedBy1_->SetEditingAdvisor(false);
    ShowProfile(&TframeCommisionSplit::OnListViewExistingItemClickSelectIntermediary);
}

void TframeCommisionSplit::btnAddAdvisorCommisionSplitClick() {
    if (!FQuote) return;
    // While the registered user still has to name the preparing adviser, no other adviser can be
    // added; the profile page stays closed and a message says why. A click on a row label meets
    // the same condition.
    if (MustChoosePreparingAdviserFirst(RegisteredUserType(), FQuote->IntermediaryCode())) {
        MessageDlg(kIndicatePreparedFor, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    framePreparedBy1_->SetCurrentSelectedGUID("");
    framePreparedBy1_->ClearControls(true);
    framePreparedBy1_->SetEditingAdvisor(false);
    ShowProfile(&TframeCommisionSplit::OnListViewExistingItemClickSelectAdvisor);
}

void TframeCommisionSplit::AdvisorRowLabelClick(const std::string& code) {
    (void)code;
    if (!FQuote) return;
    if (MustChoosePreparingAdviserFirst(RegisteredUserType(), FQuote->IntermediaryCode())) {
        MessageDlg(kIndicatePreparedFor, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    // Read before the selection in the list is cleared, so that the same adviser can be looked up
    // and shown again below.
    const std::string current = framePreparedBy1_->CurrentSelectedGUID();
    QListWidget* list = framePreparedBy1_->ListView();
    list->clearSelection();
    if (!current.empty())
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString().toStdString() == current) {
                list->scrollToItem(list->item(i));
                list->setCurrentRow(i);
                break;
            }
    framePreparedBy1_->ClearControls(false);
    framePreparedBy1_->SetAddingAdvisor(false);
    framePreparedBy1_->PopulateTreeAndSelectItem(current);
    ShowProfile(&TframeCommisionSplit::OnListViewExistingItemClickSelectAdvisor);
}

void TframeCommisionSplit::framePreparedBy1FATypesChange() { framePreparedBy1_->FATypesChanged(); }

void TframeCommisionSplit::framePreparedBy1ListViewExistingItemClick(int row) { framePreparedBy1_->ClickRow(row); }

bool TframeCommisionSplit::FromBackArrow(QObject* Sender) const {
    // Handlers use this to tell leaving the page from picking an entry. A null sender is not the
    // arrow.
    return Sender && Sender == framePreparedBy1_->GoBackButton();
}

bool TframeCommisionSplit::BeginSelect(QObject* Sender) {
    // Changed details are verified and applied first, and a refusal ends the step with the profile
    // page still open. After a successful apply the tree is filled again, so that it shows the new
    // values.
    if (framePreparedBy1_->HasDetailsChanged()) {
        if (!framePreparedBy1_->VerifyAndApplyClick()) return false;
        framePreparedBy1_->PopulateTreeAndSelectItem(framePreparedBy1_->CurrentSelectedGUID());
    }
    if (framePreparedBy1_->CurrentSelectedGUID().empty()) {
        // With no adviser selected, the arrow simply leads home, while any other sender gets a
        // warning. Both return false, and the caller must then change nothing.
        if (FromBackArrow(Sender)) ShowHome();
        else MessageDlg(kNoAdviserSelected, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return false;
    }
    return true;
}

void TframeCommisionSplit::OnListViewExistingItemClickSelectIntermediary(QObject* Sender) {
    if (!FQuote || !BeginSelect(Sender)) return;
    // The key is copied now and handed to the callback, so the answer applies to the adviser named
    // in the question even if the selection changes meanwhile.
    const std::string key = framePreparedBy1_->CurrentSelectedGUID();
    if (FromBackArrow(Sender)) ShowHome();
    QPointer<TframeCommisionSplit> self(this);
    MessageDlg(Format(kAddAsPreparingAdviser, {TRegistrationHelper::GetUserDescription(key)}),
               TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
               [self, key](int result) {
                   if (self && (result == mrYes || result == mrOk)) self->SetSelectedIntermediary(key);
               });
}

void TframeCommisionSplit::SetSelectedIntermediary(const std::string& key) {
    if (!FQuote) return;
    // The old preparing adviser's entry has to go while the quote still holds that code. After
    // PopulateDataEntity has run for the new key, the old code could no longer be asked for here.
    TCommisionSplitHelper::DeleteAdvisorDOA(*FQuote, FQuote->IntermediaryCode());
    TRegistrationHelper::PopulateDataEntity(FQuote, true, key);
    FQuote->SetChanged(true);
    AddSelectedAdvisor(key);
    UpdatePreparedByHeader();
    ShowHome();
}

void TframeCommisionSplit::OnListViewExistingItemClickSelectAdvisor(QObject* Sender) {
    if (!FQuote || !BeginSelect(Sender)) return;
    const std::string key = framePreparedBy1_->CurrentSelectedGUID();
    const std::string code = TRegistrationHelper::GetUserByKey(key).Usercode;
    const std::string description = TRegistrationHelper::GetUserDescription(key);
    // An adviser who can be added leads to a question, and with the back arrow the home page
    // already stands behind it. Otherwise the arrow just goes home, while a pick in the list stays
    // on the page and gets a warning.
    if (CanAddAdviser(*FQuote, code)) {
        if (FromBackArrow(Sender)) ShowHome();
        QPointer<TframeCommisionSplit> self(this);
        MessageDlg(Format(kAddAsAdviser, {description}), TMsgDlgType::mtConfirmation,
                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0, [self, key](int result) {
                       if (!self) return;
                       if (result == mrYes || result == mrOk) self->AddSelectedAdvisor(key);
                       // The selection is reset after yes and no alike, so that the next visit
                       // doesn't start from this adviser.
                       self->framePreparedBy1_->SetCurrentSelectedGUID("");
                   });
        return;
    }
    if (FromBackArrow(Sender)) {
        ShowHome();
        framePreparedBy1_->SetCurrentSelectedGUID("");
        return;
    }
    MessageDlg(Format(kAdviserAlreadyAdded, {description}), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK},
               TMsgDlgBtn::mbOK, 0);
}

void TframeCommisionSplit::AddSelectedAdvisor(const std::string& key) {
    // Needs a quote and a registered key. The details are gathered from the registration by that
    // key and then written to the quote; the list is refilled only after that, because its rows
    // are built from the quote.
    FQuote->SetChanged(true);
    TRegisteredAdviser a;
    a.Code = TRegistrationHelper::GetUserByKey(key).Usercode;
    a.Name = TRegistrationHelper::GetAdvisorName(key);
    a.HouseCode = TRegistrationHelper::GetHouseCode(key);
    a.HouseName = TRegistrationHelper::GetHouseName(key);
    a.IDNumber = TRegistrationHelper::GetUserIDNumber(key);
    a.FSPNumber = TRegistrationHelper::GetUserFSPNumber(key);
    a.ContactNo = TRegistrationHelper::GetUserContactNo(key);
    a.EMail = TRegistrationHelper::GetUserEMail(key);
    AddAdviserToSplit(*FQuote, a);
    PopulateAdvisorList();
    ShowHome();
}

void TframeCommisionSplit::framePreparedBy1LayoutPreparedByGoBackClick() {
    // If the changed details don't pass, the arrow does nothing further and the user stays on the
    // profile page to correct them.
    if (framePreparedBy1_->HasDetailsChanged() && !framePreparedBy1_->VerifyAndApplyClick()) return;
    // The arrow also completes a pick: with a row highlighted and the quote unlocked, it runs the
    // stored handler with itself as sender. It only returns home if there is no quote, the quote
    // is locked, the highlighted row is below 0 or no handler was ever set.
    if (!FQuote || FQuote->IsQuoteLocked() || framePreparedBy1_->HighlightedRow() < 0 || !selectHandler_) {
        ShowHome();
        return;
    }
    (this->*selectHandler_)(framePreparedBy1_->GoBackButton());
}

}  // namespace vx::wizard
