/*
 * Shows the list of advisers next to the details of one of them, and lets the user add, change,
 * verify or delete an adviser. Rows carry the adviser's key as item data; picking a row loads the
 * profile under that key into the fields, and Apply checks the fields, saves them and builds the
 * list again. Whether there are unsaved edits is kept in the enabled state of the Apply button.
 * The form type switches between quote use, with list and buttons, and registration, with country
 * and terms. Code that fills the fields has to reset the edit state afterwards.
 */
#include "app/advisers/window/framepreparedby.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include <thread>
#include <tuple>

#include <ui_framepreparedby.h>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/enterpress.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/windowutils.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "app/controls/window/rowpick.h"

namespace vx::advisers {

namespace {

using controls::TKComboBox;
using controls::TKTMSFMXEdit;

constexpr int kListRowHeight = 40;
// Item data of the adviser list.
constexpr int kKeyRole = Qt::UserRole;          // "TagString"
constexpr int kTypeRole = Qt::UserRole + 1;     // Tag
constexpr int kDetailRole = Qt::UserRole + 2;   // the detail line
constexpr int kHeaderRole = Qt::UserRole + 3;
// A mark for one click: btnCancelClick sets it, and ListViewExistingItemClick reads and removes
// it, so that reloading the row does not first save the edits being discarded.
constexpr int kSkipVerifyRole = Qt::UserRole + 4;

// Adviser rows show their text over a grey detail line; group headers are grey bands.
class TAdviserRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(index.data(kHeaderRole).toBool() ? 28 : kListRowHeight);
        return size;
    }
    // Draws the row completely, without the base class. In a row 40 high the text takes 2 to 20,
    // aligned to the bottom, and the detail 20 to 38, aligned to the top, so the two lines meet in
    // the middle. Saving and restoring the painter keeps pen and font from reaching the next row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        const QRect r = option.rect;
        QFont font = option.font;
        if (index.data(kHeaderRole).toBool()) {
            painter->fillRect(r, QColor(0xEE, 0xEE, 0xEE));
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(QColor(0x33, 0x33, 0x33));
            painter->drawText(r.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        } else {
            if (option.state & QStyle::State_Selected) painter->fillRect(r, QColor(0xFF, 0xE4, 0xE6));
            painter->setFont(font);
            painter->setPen(QColor(0x33, 0x33, 0x33));
            painter->drawText(r.adjusted(12, 2, -8, -r.height() / 2), Qt::AlignBottom | Qt::AlignLeft,
                              index.data().toString());
            QFont small = font;
            // pixelSize is -1 for a font set in points, and 11 is used then. Otherwise the detail
            // is two pixels smaller but not below 9: 14 gives 12, and 10 gives 9.
            small.setPixelSize(std::max(9, font.pixelSize() > 0 ? font.pixelSize() - 2 : 11));
            painter->setFont(small);
            painter->setPen(QColor(0x66, 0x66, 0x66));
            painter->drawText(r.adjusted(12, r.height() / 2, -8, -2), Qt::AlignTop | Qt::AlignLeft,
                              index.data(kDetailRole).toString());
            painter->setPen(QColor(0xCC, 0xCC, 0xCC));
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        }
        painter->restore();
    }
};

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

}  // namespace

TframePreparedBy::TframePreparedBy(QWidget* AOwner) : QFrame(AOwner) {
    LogMessage("TframePreparedBy.Create");
    setObjectName("framePreparedBy");
    BuildControls();
    LayoutPreparedByGoBack->hide();
    SetFormType(TPreparedByFormType::frmQuote);
}

TframePreparedBy::~TframePreparedBy() { LogMessage("TframePreparedBy.Destroy"); }

void TframePreparedBy::BuildControls() {
    form_ = std::make_unique<Ui::TframePreparedByForm>();
    // The form's panels are white: the red of the terms link and of the warnings reads
    // 4.5:1 on white, not on a light grey.
    form_->setupUi(this);
    // These members are only shorter names for the form's widgets. Qt's parent chain from this
    // frame owns and deletes them, so nothing here may delete them.
    PanelExisting = form_->PanelExisting;
    Edit1 = form_->Edit1;
    ListViewExisting = form_->ListViewExisting;
    btnAddClient = form_->btnAddClient;
    btnDeleteClient = form_->btnDeleteClient;
    LabelSelectClient = form_->LabelSelectClient;
    PanelDetail = form_->PanelDetail;
    LayoutPreparedByGoBack = form_->LayoutPreparedByGoBack;
    lblRegTitle = form_->lblRegTitle;
    lineRegTitle = form_->lineRegTitle;
    PanelCountry = form_->PanelCountry;
    Country = form_->Country;
    lblRegIntro = form_->lblRegIntro;
    FATypes = form_->FATypes;
    Name = form_->Name;
    lblUserExists = form_->lblUserExists;
    Code = form_->Code;
    PanelIDNumber = form_->PanelIDNumber;
    IDNumber = form_->IDNumber;
    lblInvalidSAID = form_->lblInvalidSAID;
    ContactNumber = form_->ContactNumber;
    EmailAddress = form_->EmailAddress;
    lblInvalidEmail = form_->lblInvalidEmail;
    PanelHouseName = form_->PanelHouseName;
    HouseName = form_->HouseName;
    PanelHouseCode = form_->PanelHouseCode;
    HouseCode = form_->HouseCode;
    btnVerify = form_->btnVerify;
    PanelFSPNumber = form_->PanelFSPNumber;
    FSPNumber = form_->FSPNumber;
    PanelTandC = form_->PanelTandC;
    chkTandC = form_->chkTandC;
    lblTandCView = form_->lblTandCView;
    btnPreparedByContinue = form_->btnPreparedByContinue;
    PanelBottom = form_->PanelBottom;
    btnApply = form_->btnApply;
    btnCancel = form_->btnCancel;
    btnSelectUser = form_->btnSelectUser;

    // What the form file does not say: limits, typing rules, styles, list drawing.
    for (auto [edit, maxLength, type] :
         {std::tuple{Name, 32, controls::TEditType::etString}, std::tuple{Code, 6, controls::TEditType::etString},
          std::tuple{IDNumber, 13, controls::TEditType::etNumeric},
          std::tuple{ContactNumber, 32, controls::TEditType::etNumeric},
          std::tuple{EmailAddress, 128, controls::TEditType::etString},
          std::tuple{HouseName, 32, controls::TEditType::etString},
          std::tuple{HouseCode, 6, controls::TEditType::etValidChars},
          std::tuple{FSPNumber, 32, controls::TEditType::etNumeric}}) {
        controls::SetStyleLookup(edit, "corvaneedit");
        edit->SetMaxLength(maxLength);
        // A typed character beyond the maximum is swallowed unless text is selected.
        edit->setMaxLength(maxLength);
        edit->SetEditType(type);
    }
    HouseCode->SetValidChars("0123456789");
    // The limits the fields keep are shown in them; what they do not take they say.
    Code->setPlaceholderText("Up to 6 characters");
    HouseCode->setPlaceholderText("6 digits");
    for (TKTMSFMXEdit* digits : {IDNumber, ContactNumber, FSPNumber}) digits->setPlaceholderText("Digits only");
    for (TKComboBox* combo : {Country, FATypes}) controls::SetStyleLookup(combo, "corvanecombobox");
    for (const std::string& text : CountryTexts()) Country->addItem(Q(text));
    // Adding the first item to a combo box selects it, so the choice is taken back: -1 means no
    // country chosen. The handlers are connected further down, so nothing counts as an edit yet.
    // The position in the list serves as the country number in EnteredProfile and CheckEntry.
    Country->setCurrentIndex(-1);
    for (QLabel* warning : {lblUserExists, lblInvalidSAID, lblInvalidEmail}) warning->hide();
    controls::SetStyleLookup(ListViewExisting, "corvanelistview");
    // The view does not own its delegate; giving it the list as parent gets it deleted with the
    // list.
    ListViewExisting->setItemDelegate(new TAdviserRowDelegate(ListViewExisting));
    ListViewExisting->setSelectionMode(QAbstractItemView::SingleSelection);
    controls::SetStyleLookup(btnVerify, "CorvaneDarkMidGrayButton");
    controls::SetStyleLookup(btnPreparedByContinue, "CorvaneRedButton");
    // Register is the registration's main action (hidden, and so never pressed, elsewhere).
    controls::SetDefaultButton(this, btnPreparedByContinue);
    controls::SetStyleLookup(btnApply, "CorvaneRedButton");
    controls::SetStyleLookup(btnCancel, "CorvaneDarkMidGrayButton");
    controls::SetStyleLookup(btnSelectUser, "CorvaneNavyButton");
    connect(btnSelectUser, &QPushButton::clicked, this, [this] {
        if (onSelectUser_) onSelectUser_(btnSelectUser);
    });

    // Wiring.
    Country->SetOnChange([this](QObject*) { FATypesChange(); });
    FATypes->SetOnChange([this](QObject*) { FATypesChange(); });
    for (TKTMSFMXEdit* edit : {Name, HouseName, ContactNumber, IDNumber, FSPNumber, EmailAddress})
        edit->SetOnChangeTracking([this](QObject*) { SetEditingAdvisor(true); });
    Code->SetOnChangeTracking([this](QObject*) { CodeChange(); });
    HouseCode->SetOnChangeTracking([this](QObject*) { CodeChange(); });
    // editingFinished comes on leaving the field or pressing Enter, so a half-typed number brings
    // no warning. Setting the text by code does not send it, which is why FillFromAdviser calls
    // the two exit handlers itself.
    connect(IDNumber, &QLineEdit::editingFinished, this, [this] { IDNumberExit(); });
    connect(EmailAddress, &QLineEdit::editingFinished, this, [this] { EmailAddressExit(); });
    Edit1->SetOnChangeTracking([this](QObject*) { FilterList(); });
    chkTandC->SetOnChangeCallBack([this](QObject*) { chkTandCChange(); });
    connect(btnAddClient, &QToolButton::clicked, this, [this] { btnAddClientClick(); });
    connect(btnDeleteClient, &QToolButton::clicked, this, [this] { btnDeleteClientClick(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnVerify, &QPushButton::clicked, this, [this] { btnVerifyClick(); });
    controls::OnItemPicked(ListViewExisting, [this](QListWidgetItem* item) { ListViewExistingItemClick(item); });
}

// Refills the type box for the given use. Signals are blocked because clearing and adding change
// the current item, which would run FATypesChange and mark an edit. The texts, and so the meaning
// of a position, depend on the form type, so the box and FFormType must change together.
void TframePreparedBy::SetFormType(TPreparedByFormType Value) {
    FFormType = Value;
    FATypes->blockSignals(true);
    FATypes->clear();
    for (const std::string& text : AdviserTypeTexts(Value)) FATypes->addItem(Q(text));
    FATypes->setCurrentIndex(-1);
    FATypes->blockSignals(false);
}

void TframePreparedBy::SetCurrentSelectedGUID(const std::string& key) {
    FCurrentSelectionIndex = -1;
    FCurrentSelectedGUID.clear();
    (void)key;
    ListViewExisting->clearSelection();
    ListViewExisting->setCurrentRow(-1);
    ListViewExisting->scrollToTop();
}

// Apply doubles as the mark for unsaved edits, set through SetEditingAdvisor. Qt also reports a
// button as disabled while a parent is, so edits are not seen during that time.
bool TframePreparedBy::HasDetailsChanged() const { return btnApply->isEnabled(); }

void TframePreparedBy::FrameInitializeBeforeShow() {
    FCurrentSelectionIndex = -1;
    FCurrentSelectedGUID.clear();
    ListViewExisting->clear();
    lblUserExists->hide();
    lblInvalidSAID->hide();
    lblInvalidEmail->hide();
    controls::TFMXFontChanger::SetDefaultFont(PanelDetail);
    FixDetailTabOrder();
}

void TframePreparedBy::FrameInitializeAfterShow() {
    const bool registration = FFormType == TPreparedByFormType::frmRegistration;
    PanelTandC->setVisible(registration);
    if (registration) {
        // Registration opens with the fields ready for typing; in quote use they start disabled,
        // until an adviser is loaded or added.
        ClearControls(false);
        PanelExisting->hide();
        PanelBottom->hide();
        PanelCountry->show();
        lblRegTitle->show();
        lineRegTitle->show();
        btnPreparedByContinue->show();
        btnSelectUser->hide();
        LayoutPreparedByGoBack->hide();
    } else {
        btnPreparedByContinue->hide();
        PanelExisting->show();
        PanelBottom->show();
        lblRegTitle->hide();
        lineRegTitle->hide();
        PanelCountry->hide();
        ClearControls(true);
        btnSelectUser->show();
        LayoutPreparedByGoBack->show();
    }
    IsAddingAdvisor = false;
    sNewAdvisorKey.clear();
    chkTandC->setChecked(false);
    btnPreparedByContinue->setEnabled(false);
}

// Builds the rows anew and drops the selection, the selected key and the search text with them. A
// caller that needs the old row or key has to copy it first, as TimerLoadDefaultUserTimer does.
// Both default key members are set from the new list.
void TframePreparedBy::LoadList() {
    const TAdviserList list = BuildAdviserList(FFormType);
    sDefaultUserKey = list.DefaultUserKey;
    FCurrentRegUserKey = list.DefaultUserKey;
    ListViewExisting->setUpdatesEnabled(false);
    ListViewExisting->clear();
    FCurrentSelectionIndex = -1;
    FCurrentSelectedGUID.clear();
    Edit1->clear();
    for (const TAdviserListRow& row : list.Rows) {
        auto* item = new QListWidgetItem(Q(row.Text), ListViewExisting);
        item->setData(kHeaderRole, row.Header);
        if (row.Header) {
            // Without the selectable flag a header cannot become the selected row, and without a
            // key RowKey answers empty for it.
            item->setFlags(Qt::ItemIsEnabled);
            continue;
        }
        item->setData(kKeyRole, Q(row.Key));
        item->setData(kTypeRole, row.Type);
        item->setData(kDetailRole, Q(row.Detail));
    }
    lblRegIntro->setText(Q(list.RegIntro));
    controls::TFMXFontChanger::StyleListViewItemsText(ListViewExisting);
    ListViewExisting->setUpdatesEnabled(true);
}

// One pass over the rows. A header can be judged only after its own rows, so it is held until the
// next header or the end of the list. With header A, one row that does not match, header B and one
// that does, A is hidden on reaching B, and B is kept by the last closeGroup.
void TframePreparedBy::FilterList() {
    const QString needle = Edit1->text().trimmed();
    QListWidgetItem* header = nullptr;
    bool headerHasRows = false;
    auto closeGroup = [&] {
        if (header) header->setHidden(!headerHasRows);
    };
    for (int i = 0; i < ListViewExisting->count(); ++i) {
        QListWidgetItem* item = ListViewExisting->item(i);
        if (item->data(kHeaderRole).toBool()) {
            closeGroup();
            header = item;
            headerHasRows = false;
            continue;
        }
        const bool match = needle.isEmpty() || item->text().contains(needle, Qt::CaseInsensitive) ||
                           item->data(kDetailRole).toString().contains(needle, Qt::CaseInsensitive);
        // Hidden rows keep their place, so row numbers held elsewhere stay valid while the list is
        // filtered.
        item->setHidden(!match);
        headerHasRows = headerHasRows || match;
    }
    closeGroup();
}

// Asks for the selected items, not the current one, since Qt can have a current row that is not
// selected. -1 means none.
int TframePreparedBy::SelectedRow() const {
    const QList<QListWidgetItem*> selected = ListViewExisting->selectedItems();
    if (selected.isEmpty()) return -1;
    return ListViewExisting->row(selected.front());
}

// Empty for a negative row, a row past the end and a group header, so callers need one test for
// having no adviser.
std::string TframePreparedBy::RowKey(int row) const {
    QListWidgetItem* item = row >= 0 ? ListViewExisting->item(row) : nullptr;
    return item ? S(item->data(kKeyRole).toString()) : std::string();
}

void TframePreparedBy::SelectRow(int row) {
    if (row < 0 || row >= ListViewExisting->count()) {
        ListViewExisting->clearSelection();
        ListViewExisting->setCurrentRow(-1);
        return;
    }
    ListViewExisting->setCurrentRow(row);
    ListViewExisting->scrollToItem(ListViewExisting->item(row));
}

// Loads the list, chooses the adviser to show and fills the fields. A second round runs only if an
// adviser was being added and has been saved: the first selects the new row, and the second then
// finds it as the remembered one.
void TframePreparedBy::TimerLoadDefaultUserTimer(QObject*) {
    for (int round = 0; round < 2; ++round) {
        const int remembered = SelectedRow();
        LoadList();
        if (FFormType == TPreparedByFormType::frmQuote) {
            const std::string shown = FQuote ? RegisterQuoteAdviser(*FQuote) : sDefaultUserKey;
            if (FQuote && shown != sDefaultUserKey) LoadList();
            // A row that was already selected wins over the default: emptying the key leads to the
            // branch below that picks the remembered row again.
            sDefaultUserKey = remembered < 0 ? shown : std::string();
        } else {
            lblRegIntro->setText("I am a...");
        }
        if (!sDefaultUserKey.empty()) {
            for (int i = 0; i < ListViewExisting->count(); ++i)
                if (RowKey(i) == sDefaultUserKey) {
                    SelectRow(i);
                    FCurrentSelectionIndex = i;
                    FCurrentSelectedGUID = sDefaultUserKey;
                    break;
                }
            ClearControls(false);
            FillFromAdviser(sDefaultUserKey);
        } else {
            ClearControls(false);
            // The remembered value is a position, not a key. After the reload the list may be
            // shorter or have a header there, so both are tested.
            if (remembered >= 0 && remembered < ListViewExisting->count() && !RowKey(remembered).empty()) {
                SelectRow(remembered);
                ListViewExistingItemClick(ListViewExisting->item(remembered));
            }
        }
        // An adviser added meanwhile is selected and the list loaded once more.
        if (round == 0 && IsAddingAdvisor && !sNewAdvisorKey.empty()) {
            for (int i = 0; i < ListViewExisting->count(); ++i)
                if (RowKey(i) == sNewAdvisorKey) SelectRow(i);
            ClearControls(false);
            IsAddingAdvisor = false;
            sNewAdvisorKey.clear();
            continue;
        }
        break;
    }
    IsAddingAdvisor = false;
    sNewAdvisorKey.clear();
    // Filling the fields can run their change handlers, which mark an edit, so this has to come
    // after it.
    SetEditingAdvisor(false);
    lblUserExists->hide();
    // The registration page opens with the keyboard in its first field, not nowhere.
    if (FFormType == TPreparedByFormType::frmRegistration && isVisible()) {
        QWidget* focused = QApplication::focusWidget();
        // Focus is moved only if it is not already in a visible field of the panel, so a user who
        // has begun typing is not thrown back to the first field.
        if (!focused || !PanelDetail->isAncestorOf(focused) || !focused->isVisible()) Country->setFocus(Qt::OtherFocusReason);
    }
}

// An unknown key leaves the fields as they are, so callers empty them first with ClearControls.
void TframePreparedBy::FillFromAdviser(const std::string& key) {
    const std::optional<TAdviserProfile> adviser = LoadAdviserProfile(key);
    if (!adviser) return;
    Name->setText(Q(adviser->Name));
    Code->setText(Q(adviser->Code));
    HouseName->setText(Q(adviser->HouseName));
    HouseCode->setText(Q(adviser->HouseCode));
    IDNumber->setText(Q(adviser->IDNumber));
    IDNumberExit();
    FSPNumber->setText(Q(adviser->FSPNumber));
    ContactNumber->setText(Q(adviser->ContactNumber));
    Country->setCurrentIndex(adviser->Country);
    EmailAddress->setText(Q(adviser->EmailAddress));
    EmailAddressExit();
    // Going through -1 makes the next choice a change of item even if the same type was chosen
    // before, so FATypesChange runs and shows the rows for that type. A position outside this
    // form's list, say 5 with 4 items, leaves none chosen.
    FATypes->setCurrentIndex(-1);
    FATypes->setCurrentIndex(adviser->TypeItem < FATypes->count() ? adviser->TypeItem : -1);
}

TAdviserProfile TframePreparedBy::EnteredProfile() const {
    TAdviserProfile p;
    p.Name = S(Name->text());
    p.Code = S(Code->text());
    p.HouseName = S(HouseName->text());
    p.HouseCode = S(HouseCode->text());
    p.IDNumber = S(IDNumber->text());
    p.FSPNumber = S(FSPNumber->text());
    p.ContactNumber = S(ContactNumber->text());
    p.EmailAddress = S(EmailAddress->text());
    p.TypeItem = FATypes->currentIndex();
    p.Country = Country->currentIndex();
    return p;
}

void TframePreparedBy::ShowOptionalRows(const TOptionalRows& rows) {
    PanelHouseName->setVisible(rows.HouseName);
    PanelHouseCode->setVisible(rows.HouseCode);
    PanelIDNumber->setVisible(rows.IDNumber);
    PanelFSPNumber->setVisible(rows.FSPNumber);
}

void TframePreparedBy::FixDetailTabOrder() {
    controls::FixTabOrder(PanelDetail);
    // The link reads as the end of the check box's sentence, whichever stands higher.
    QWidget::setTabOrder(chkTandC, lblTandCView);
}

void TframePreparedBy::FATypesChange() {
    SetEditingAdvisor(true);
    TAdviserProfile p = EnteredProfile();
    const TOptionalRows rows = ApplyAdviserTypeRules(p);
    // ApplyAdviserTypeRules may have changed p. Values that still agree are not written back,
    // since setting a text moves the cursor and can run the change handlers.
    for (auto [edit, value] : {std::pair{HouseCode, &p.HouseCode}, std::pair{HouseName, &p.HouseName},
                               std::pair{FSPNumber, &p.FSPNumber}, std::pair{IDNumber, &p.IDNumber}})
        if (S(edit->text()) != *value) edit->setText(Q(*value));
    ShowOptionalRows(rows);
    IDNumberExit();
    FixDetailTabOrder();
}

void TframePreparedBy::CodeChange() {
    SetEditingAdvisor(true);
    lblUserExists->setVisible(UserExistsWarning(S(HouseCode->text()), S(Code->text())));
}

void TframePreparedBy::IDNumberExit() {
    // The number is checked for the country chosen on the page; with none chosen, for
    // the program's country.
    const int country = Country->currentIndex() >= 0 ? Country->currentIndex() : CountryState().CurrentCountry;
    lblInvalidSAID->setVisible(IDNumberWarning(S(IDNumber->text()), country));
}

void TframePreparedBy::EmailAddressExit() {
    lblInvalidEmail->setVisible(EmailWarning(S(EmailAddress->text()), S(Name->text())));
}

void TframePreparedBy::chkTandCChange() { btnPreparedByContinue->setEnabled(chkTandC->isChecked()); }

// With Disable set the fields are also locked, for the time when no adviser is chosen. Emptying
// them can run the change handlers, so a caller that wants Apply off calls
// SetEditingAdvisor(false) afterwards.
void TframePreparedBy::ClearControls(bool Disable) {
    for (TKTMSFMXEdit* edit : {Name, Code, IDNumber, ContactNumber, EmailAddress, HouseName, HouseCode, FSPNumber}) {
        edit->clear();
        edit->SetEnabled(!Disable);
    }
    Country->setCurrentIndex(-1);
    FATypes->setCurrentIndex(-1);
    ShowOptionalRows(TOptionalRows{});
    lblUserExists->hide();
    lblInvalidSAID->hide();
    lblInvalidEmail->hide();
    FATypes->SetEnabled(!Disable);
    btnVerify->setEnabled(!Disable);
}

void TframePreparedBy::SetEditingAdvisor(bool IsEditingAdvisor) {
    btnApply->setEnabled(IsEditingAdvisor);
    btnCancel->setEnabled(IsEditingAdvisor);
    btnAddClient->setEnabled(!IsEditingAdvisor);
    btnDeleteClient->setEnabled(!IsEditingAdvisor);
}

void TframePreparedBy::ShowLoading(const std::string& Msg, bool DisableAll, bool ShowAnimation) {
    if (FShowLoadingScreen) FShowLoadingScreen(Msg, DisableAll, ShowAnimation, true);
}

void TframePreparedBy::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

bool TframePreparedBy::CheckEntry() { return CheckEntry(false); }

bool TframePreparedBy::CheckEntry(bool applyCountry) {
    const TAdviserProfile profile = EnteredProfile();
    TProfileCheckInput input;
    input.Profile = profile;
    input.Mode = FFormType;
    // isHidden asks for the widget's own state; isVisible would also be false whenever a parent is
    // not shown, and the check would then take the row or the warning for absent.
    input.HouseCodeRowShown = !PanelHouseCode->isHidden();
    input.UserExistsShown = !lblUserExists->isHidden();
    const TProfileCheck check = CheckAdviserProfile(input);
    // A country that passed its own check takes effect even if another field fails, both in the
    // configuration and in the running program. An unchosen country is -1 and would become 255 in
    // the cast, so its check has to come first.
    if (applyCountry && FFormType == TPreparedByFormType::frmRegistration && CountryCheckPassed(check)) {
        TConfigReader::SetCountry(profile.Country);
        ApplyCountry(static_cast<std::uint8_t>(profile.Country));
    }
    if (!check.Passed()) {
        MessageDlg(check.Message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return false;
    }
    return true;
}

bool TframePreparedBy::VerifyAndApplyClick() {
    const bool registration = FFormType == TPreparedByFormType::frmRegistration;
    if (!CheckEntry(true)) return false;
    const TAdviserProfile profile = EnteredProfile();
    std::string key;
    if (registration) {
        // Registration edits the default adviser. If there is none the key stays empty, which
        // stands for a new adviser; in quote use an empty key comes from having no row selected,
        // as after btnAddClientClick.
        if (FCurrentRegUserKey.empty()) FCurrentRegUserKey = TRegistrationHelper::GetDefaultRegisteredUser().Userkey;
        key = FCurrentRegUserKey;
    } else {
        key = RowKey(SelectedRow());
    }
    const bool isNew = key.empty();
    key = SaveAdviserProfile(profile, FFormType, key, FQuote);
    // Kept for TimerLoadDefaultUserTimer, which selects the new row after loading.
    if (isNew && IsAddingAdvisor) sNewAdvisorKey = key;
    FCurrentSelectedGUID = key;
    SetEditingAdvisor(false);
    return true;
}

void TframePreparedBy::btnApplyClick() {
    if (VerifyAndApplyClick()) PopulateTreeAndSelectItem(FCurrentSelectedGUID);
}

// Loading can change the order and number of rows, so the adviser is found again by key. If the
// key is gone, nothing stays selected.
void TframePreparedBy::PopulateTreeAndSelectItem(const std::string& key) {
    const std::string GUID = key;  // the caller may pass the selection that loading clears
    LoadList();
    if (GUID.empty()) return;
    for (int i = 0; i < ListViewExisting->count(); ++i)
        if (RowKey(i) == GUID) {
            SelectRow(i);
            FCurrentSelectionIndex = i;
            FCurrentSelectedGUID = GUID;
            return;
        }
}

// Creates no record yet. With the selection cleared, Apply finds an empty key and saves a new
// adviser; until then IsAddingAdvisor tells that one is being entered.
void TframePreparedBy::btnAddClientClick() {
    ListViewExisting->clearSelection();
    IsAddingAdvisor = true;
    sNewAdvisorKey.clear();
    ClearControls(false);
    FATypes->setCurrentIndex(0);
    ListViewExisting->setCurrentRow(-1);
    FCurrentSelectionIndex = -1;
    FCurrentSelectedGUID.clear();
    SetEditingAdvisor(true);
    lblUserExists->hide();
}

void TframePreparedBy::btnCancelClick() {
    // The answer arrives in a callback, and the frame may have been deleted by then; the QPointer
    // turns null in that case.
    QPointer<TframePreparedBy> self(this);
    MessageDlg("Are you sure you want to discard the changes made?", TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0, [self](int result) {
                   if (!self || result != mrYes) return;
                   // Without a selected row there are no stored values to return to, so the fields
                   // are emptied and locked. With one, a simulated click loads the stored values
                   // again, marked so that it does not save first.
                   const int row = self->SelectedRow();
                   if (row < 0) {
                       self->ClearControls(true);
                       self->SetEditingAdvisor(false);
                   } else {
                       QListWidgetItem* item = self->ListViewExisting->item(row);
                       item->setData(kSkipVerifyRole, QString("1"));
                       self->ListViewExistingItemClick(item);
                   }
                   self->IsAddingAdvisor = false;
                   self->sNewAdvisorKey.clear();
               });
}

void TframePreparedBy::ListViewExistingItemClick(QListWidgetItem* AItem) {
    if (!AItem || AItem->data(kHeaderRole).toBool()) return;
    const bool skipVerify = AItem->data(kSkipVerifyRole).toString() == "1";
    AItem->setData(kSkipVerifyRole, QVariant());
    const std::string key = S(AItem->data(kKeyRole).toString());
    const int row = ListViewExisting->row(AItem);
    if (!skipVerify && HasDetailsChanged() && !VerifyAndApplyClick()) {
        // The check failed: the highlight goes back to the former row and the fields keep what was
        // typed, ready to be corrected.
        SelectRow(FCurrentSelectionIndex);
        return;
    }
    ClearControls(false);
    FillFromAdviser(key);
    // In registration a pick is also a decision: the adviser becomes the stored default.
    if (FFormType == TPreparedByFormType::frmRegistration) TRegistrationHelper::SetAsDefaultRegUser(key);
    lblUserExists->hide();
    SetEditingAdvisor(false);
    FCurrentSelectionIndex = row;
    FCurrentSelectedGUID = key;
}

void TframePreparedBy::ClickRow(int row) {
    if (row < 0 || row >= ListViewExisting->count()) return;
    SelectRow(row);
    ListViewExistingItemClick(ListViewExisting->item(row));
}

void TframePreparedBy::btnDeleteClientClick() {
    const int row = SelectedRow();
    const std::string key = RowKey(row);
    if (key.empty()) return;
    const TDeleteDecision decision = DecideAdviserDelete(key, S(Code->text()));
    switch (decision.Question) {
    case TDeleteQuestion::None:
        return;
    case TDeleteQuestion::RefuseDefault:
        MessageDlg(decision.Text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    case TDeleteQuestion::ConfirmUser:
    case TDeleteQuestion::ConfirmNewUser:
        break;
    }
    QPointer<TframePreparedBy> self(this);
    // Copied now, because the fields may change before the answer comes. The deletion goes by
    // these codes, not by the key of the row.
    const std::string houseCode = S(HouseCode->text()), code = S(Code->text());
    // Deleting cannot be undone, so No is the button Enter presses.
    MessageDlg(decision.Text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
               [self, houseCode, code](int result) {
                   if (!self || result != mrYes) return;
                   if (DeleteAdvisersByCodes(houseCode, code).DefaultRefused)
                       MessageDlg("The default registered user cannot be deleted.", TMsgDlgType::mtWarning,
                                  {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
                   // Reached also when the default was refused, so the list is loaded again in
                   // either case.
                   self->ListViewExisting->clearSelection();
                   self->ListViewExisting->setCurrentRow(-1);
                   self->FCurrentSelectionIndex = -1;
                   self->FCurrentSelectedGUID.clear();
                   self->ClearControls(true);
                   self->SetEditingAdvisor(false);
                   self->LoadList();
               });
}

void TframePreparedBy::btnVerifyClick() {
    // The codes, and the address below, are copied on the main thread, because the worker must not
    // read widgets.
    const std::string code = S(Code->text()), houseCode = S(HouseCode->text());
    ShowLoading("Verifying broker...", true, true);
    const std::string url = TConfigReader::HTTPUploadURL();
    QPointer<TframePreparedBy> self(this);
    // The request would block the window, so it runs on its own detached thread. The reply is
    // queued back to the main thread and self is tested there, where widgets are deleted: if the
    // frame has gone, the reply is dropped.
    std::thread([self, url, houseCode, code] {
        int err = 0;
        const std::string reply = TVerifyBroker::VerifyBroker(url, houseCode, code, err);
        MainThreadDispatcher().Queue([self, reply, err] {
            if (self) self->BrokerAnswered(reply, err);
        });
    }).detach();
}

void TframePreparedBy::BrokerAnswered(const std::string& reply, int err) {
    // Comes before the dialog, and for failures too, so that the loading screen does not stay up
    // behind or over the message.
    HideLoading();
    const TVerdictMessage message = BrokerVerdictMessage(BrokerVerdictOf(reply, err), reply);
    const TMsgDlgBtn button = TMsgDlgBtn::mbOK;
    MessageDlg(message.Text, message.Type, {button}, button, 0);
}

// Acts in registration only and hands the entries as typed to SaveAdviserProfile, without
// CheckEntry. The key is looked up by the two codes, not taken from a row, and no quote is passed
// along.
void TframePreparedBy::ImageGoBackClick(QObject*) {
    if (FFormType != TPreparedByFormType::frmRegistration) return;
    const TAdviserProfile profile = EnteredProfile();
    const std::string key = TRegistrationHelper::GetUserkey(profile.HouseCode, profile.Code);
    SaveAdviserProfile(profile, FFormType, key, nullptr);
}

}  // namespace vx::advisers
