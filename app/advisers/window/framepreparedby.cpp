#include "app/advisers/window/framepreparedby.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <thread>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/windowutils.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"

namespace vx::advisers {

namespace {

using controls::TKComboBox;
using controls::TKTMSFMXEdit;

constexpr int kRowHeight = 48;
constexpr int kListRowHeight = 40;
// Item data of the adviser list.
constexpr int kKeyRole = Qt::UserRole;          // "TagString"
constexpr int kTypeRole = Qt::UserRole + 1;     // Tag
constexpr int kDetailRole = Qt::UserRole + 2;   // the detail line
constexpr int kHeaderRole = Qt::UserRole + 3;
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

TKTMSFMXEdit* MakeEdit(const char* name, int maxLength, controls::TEditType type = controls::TEditType::etString) {
    auto* edit = new TKTMSFMXEdit;
    edit->setObjectName(name);
    controls::SetStyleLookup(edit, "corvaneedit");
    edit->SetMaxLength(maxLength);
    // A typed character beyond the maximum is swallowed unless text is selected.
    edit->setMaxLength(maxLength);
    edit->SetEditType(type);
    edit->setFixedWidth(280);
    return edit;
}

TKComboBox* MakeCombo(const char* name) {
    auto* combo = new TKComboBox;
    combo->setObjectName(name);
    controls::SetStyleLookup(combo, "corvanecombobox");
    combo->setFixedWidth(280);
    // A wheel turn over the combo changes it only while it has the focus.
    combo->setFocusPolicy(Qt::StrongFocus);
    return combo;
}

QLabel* MakeWarning(const char* name, const char* text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setStyleSheet("color: #E11B22;");
    label->hide();
    return label;
}

// A row of the detail panel: caption, control and what stands beside it.
QWidget* MakeRow(const QString& caption, QWidget* control, QWidget* beside = nullptr, QLabel** captionOut = nullptr) {
    auto* row = new QWidget;
    row->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* label = new QLabel(caption);
    label->setFixedWidth(130);
    label->setStyleSheet("color: #333333;");
    layout->addWidget(label);
    layout->addWidget(control);
    if (beside) layout->addWidget(beside);
    layout->addStretch(1);
    if (captionOut) *captionOut = label;
    return row;
}

// Wheel turns over an unfocused combo are swallowed, so scrolling the page never changes it.
class TWheelGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && !widget->hasFocus()) {
                event->ignore();
                return true;
            }
        }
        return false;
    }
};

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
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The list of advisers on the left.
    PanelExisting = new QFrame;
    PanelExisting->setObjectName("PanelExisting");
    PanelExisting->setFixedWidth(300);
    PanelExisting->setStyleSheet("#PanelExisting { border-right: 1px solid #CCCCCC; }");
    auto* left = new QVBoxLayout(PanelExisting);
    left->setContentsMargins(8, 8, 8, 8);
    auto* top = new QHBoxLayout;
    LabelSelectClient = new QLabel("Select a user");
    LabelSelectClient->setObjectName("LabelSelectClient");
    LabelSelectClient->setStyleSheet("color: #333333; font-weight: bold;");
    btnAddClient = new QToolButton;
    btnAddClient->setObjectName("btnAddClient");
    btnAddClient->setText("+");
    btnAddClient->setToolTip("Add a user");
    btnDeleteClient = new QToolButton;
    btnDeleteClient->setObjectName("btnDeleteClient");
    btnDeleteClient->setText(QString::fromUtf8("\u2212"));
    btnDeleteClient->setToolTip("Delete the user");
    top->addWidget(LabelSelectClient, 1);
    top->addWidget(btnAddClient);
    top->addWidget(btnDeleteClient);
    left->addLayout(top);
    Edit1 = new controls::TKEdit;
    Edit1->setObjectName("Edit1");
    Edit1->setPlaceholderText("Type search string here...");
    left->addWidget(Edit1);
    ListViewExisting = new QListWidget;
    ListViewExisting->setObjectName("ListViewExisting");
    controls::SetStyleLookup(ListViewExisting, "corvanelistview");
    ListViewExisting->setItemDelegate(new TAdviserRowDelegate(ListViewExisting));
    ListViewExisting->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(ListViewExisting, 1);
    outer->addWidget(PanelExisting);

    // The detail fields and the bottom buttons on the right.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("ScrollDetail");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    PanelDetail = new QFrame;
    PanelDetail->setObjectName("PanelDetail");
    auto* detail = new QVBoxLayout(PanelDetail);
    detail->setContentsMargins(24, 12, 24, 12);
    detail->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    LayoutPreparedByGoBack = new QToolButton;
    LayoutPreparedByGoBack->setObjectName("LayoutPreparedByGoBack");
    LayoutPreparedByGoBack->setText(QString::fromUtf8("\u2190"));
    titleRow->addWidget(LayoutPreparedByGoBack);
    lblRegTitle = new QLabel("Adviser registration");
    lblRegTitle->setObjectName("lblRegTitle");
    lblRegTitle->setStyleSheet("color: #003366; font-size: 20px;");
    titleRow->addWidget(lblRegTitle);
    titleRow->addStretch(1);
    detail->addLayout(titleRow);
    lineRegTitle = new QFrame;
    lineRegTitle->setObjectName("lineRegTitle");
    lineRegTitle->setFixedHeight(2);
    lineRegTitle->setStyleSheet("background: #E11B22;");
    detail->addWidget(lineRegTitle);
    detail->addSpacing(8);

    Country = MakeCombo("Country");
    for (const std::string& text : CountryTexts()) Country->addItem(Q(text));
    PanelCountry = MakeRow("Country", Country);
    detail->addWidget(PanelCountry);

    FATypes = MakeCombo("FATypes");
    QLabel* introCaption = nullptr;
    detail->addWidget(MakeRow("I am a...", FATypes, nullptr, &introCaption));
    lblRegIntro = introCaption;
    lblRegIntro->setObjectName("lblRegIntro");

    Name = MakeEdit("Name", 32);
    detail->addWidget(MakeRow("Name", Name));
    Code = MakeEdit("Code", 6);
    lblUserExists = MakeWarning("lblUserExists", "** User already exists in database");
    detail->addWidget(MakeRow("Code", Code, lblUserExists));
    IDNumber = MakeEdit("IDNumber", 13, controls::TEditType::etNumeric);
    lblInvalidSAID = MakeWarning("lblInvalidSAID", "ID number is invalid");
    PanelIDNumber = MakeRow("ID number", IDNumber, lblInvalidSAID);
    PanelIDNumber->setObjectName("PanelIDNumber");
    detail->addWidget(PanelIDNumber);
    ContactNumber = MakeEdit("ContactNumber", 32, controls::TEditType::etNumeric);
    detail->addWidget(MakeRow("Contact number", ContactNumber));
    EmailAddress = MakeEdit("EmailAddress", 128);
    lblInvalidEmail = MakeWarning("lblInvalidEmail", "Email address is invalid");
    detail->addWidget(MakeRow("Email address", EmailAddress, lblInvalidEmail));
    HouseName = MakeEdit("HouseName", 32);
    PanelHouseName = MakeRow("House name", HouseName);
    PanelHouseName->setObjectName("PanelHouseName");
    detail->addWidget(PanelHouseName);
    HouseCode = MakeEdit("HouseCode", 6, controls::TEditType::etValidChars);
    HouseCode->SetValidChars("0123456789");
    btnVerify = new QPushButton("Verify");
    btnVerify->setObjectName("btnVerify");
    controls::SetStyleLookup(btnVerify, "CorvaneDarkMidGrayButton");
    PanelHouseCode = MakeRow("House code", HouseCode, btnVerify);
    PanelHouseCode->setObjectName("PanelHouseCode");
    detail->addWidget(PanelHouseCode);
    FSPNumber = MakeEdit("FSPNumber", 32, controls::TEditType::etNumeric);
    PanelFSPNumber = MakeRow("FSP number", FSPNumber);
    PanelFSPNumber->setObjectName("PanelFSPNumber");
    detail->addWidget(PanelFSPNumber);

    PanelTandC = new QWidget;
    PanelTandC->setObjectName("PanelTandC");
    PanelTandC->setFixedHeight(kRowHeight);
    auto* terms = new QHBoxLayout(PanelTandC);
    terms->setContentsMargins(0, 0, 0, 0);
    chkTandC = new controls::TKCheckBox;
    chkTandC->setObjectName("chkTandC");
    chkTandC->setText("I have read and understand the");
    lblTandCView = new QLabel("Terms and conditions");
    lblTandCView->setObjectName("lblTandCView");
    lblTandCView->setStyleSheet("color: #E11B22;");
    lblTandCView->setCursor(Qt::PointingHandCursor);
    terms->addWidget(chkTandC);
    terms->addWidget(lblTandCView);
    terms->addStretch(1);
    detail->addWidget(PanelTandC);
    btnPreparedByContinue = new QPushButton("Register");
    btnPreparedByContinue->setObjectName("btnPreparedByContinue");
    controls::SetStyleLookup(btnPreparedByContinue, "CorvaneRedButton");
    btnPreparedByContinue->setFixedWidth(160);
    detail->addSpacing(8);
    detail->addWidget(btnPreparedByContinue);
    detail->addStretch(1);
    scroll->setWidget(PanelDetail);
    right->addWidget(scroll, 1);

    PanelBottom = new QFrame;
    PanelBottom->setObjectName("PanelBottom");
    PanelBottom->setStyleSheet("#PanelBottom { border-top: 1px solid #CCCCCC; }");
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(24, 8, 24, 8);
    bottom->addStretch(1);
    btnApply = new QPushButton("Save");
    btnApply->setObjectName("btnApply");
    controls::SetStyleLookup(btnApply, "CorvaneRedButton");
    btnCancel = new QPushButton("Cancel");
    btnCancel->setObjectName("btnCancel");
    controls::SetStyleLookup(btnCancel, "CorvaneDarkMidGrayButton");
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnApply);
    right->addWidget(PanelBottom);
    outer->addLayout(right, 1);

    // Wiring.
    auto* wheelGuard = new TWheelGuard(this);
    Country->installEventFilter(wheelGuard);
    FATypes->installEventFilter(wheelGuard);
    Country->SetOnChange([this](QObject*) { FATypesChange(); });
    FATypes->SetOnChange([this](QObject*) { FATypesChange(); });
    for (TKTMSFMXEdit* edit : {Name, HouseName, ContactNumber, IDNumber, FSPNumber, EmailAddress})
        edit->SetOnChangeTracking([this](QObject*) { SetEditingAdvisor(true); });
    Code->SetOnChangeTracking([this](QObject*) { CodeChange(); });
    HouseCode->SetOnChangeTracking([this](QObject*) { CodeChange(); });
    connect(IDNumber, &QLineEdit::editingFinished, this, [this] { IDNumberExit(); });
    connect(EmailAddress, &QLineEdit::editingFinished, this, [this] { EmailAddressExit(); });
    Edit1->SetOnChangeTracking([this](QObject*) { FilterList(); });
    chkTandC->SetOnChangeCallBack([this](QObject*) { chkTandCChange(); });
    connect(btnAddClient, &QToolButton::clicked, this, [this] { btnAddClientClick(); });
    connect(btnDeleteClient, &QToolButton::clicked, this, [this] { btnDeleteClientClick(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnVerify, &QPushButton::clicked, this, [this] { btnVerifyClick(); });
    connect(ListViewExisting, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListViewExistingItemClick(item); });
}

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

bool TframePreparedBy::HasDetailsChanged() const { return btnApply->isEnabled(); }

void TframePreparedBy::FrameInitializeBeforeShow() {
    FCurrentSelectionIndex = -1;
    FCurrentSelectedGUID.clear();
    ListViewExisting->clear();
    lblUserExists->hide();
    lblInvalidSAID->hide();
    lblInvalidEmail->hide();
    controls::TFMXFontChanger::SetDefaultFont(PanelDetail);
    controls::FixTabOrder(PanelDetail);
}

void TframePreparedBy::FrameInitializeAfterShow() {
    const bool registration = FFormType == TPreparedByFormType::frmRegistration;
    PanelTandC->setVisible(registration);
    if (registration) {
        ClearControls(false);
        PanelExisting->hide();
        PanelBottom->hide();
        PanelCountry->show();
        lblRegTitle->show();
        lineRegTitle->show();
        btnPreparedByContinue->show();
        LayoutPreparedByGoBack->hide();
    } else {
        btnPreparedByContinue->hide();
        PanelExisting->show();
        PanelBottom->show();
        lblRegTitle->hide();
        lineRegTitle->hide();
        PanelCountry->hide();
        ClearControls(true);
        LayoutPreparedByGoBack->show();
    }
    IsAddingAdvisor = false;
    sNewAdvisorKey.clear();
    chkTandC->setChecked(false);
    btnPreparedByContinue->setEnabled(false);
}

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
        item->setHidden(!match);
        headerHasRows = headerHasRows || match;
    }
    closeGroup();
}

int TframePreparedBy::SelectedRow() const {
    const QList<QListWidgetItem*> selected = ListViewExisting->selectedItems();
    if (selected.isEmpty()) return -1;
    return ListViewExisting->row(selected.front());
}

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

void TframePreparedBy::TimerLoadDefaultUserTimer(QObject*) {
    for (int round = 0; round < 2; ++round) {
        const int remembered = SelectedRow();
        LoadList();
        if (FFormType == TPreparedByFormType::frmQuote) {
            const std::string shown = FQuote ? RegisterQuoteAdviser(*FQuote) : sDefaultUserKey;
            if (FQuote && shown != sDefaultUserKey) LoadList();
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
    SetEditingAdvisor(false);
    lblUserExists->hide();
}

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

void TframePreparedBy::FATypesChange() {
    SetEditingAdvisor(true);
    TAdviserProfile p = EnteredProfile();
    const TOptionalRows rows = ApplyAdviserTypeRules(p);
    for (auto [edit, value] : {std::pair{HouseCode, &p.HouseCode}, std::pair{HouseName, &p.HouseName},
                               std::pair{FSPNumber, &p.FSPNumber}, std::pair{IDNumber, &p.IDNumber}})
        if (S(edit->text()) != *value) edit->setText(Q(*value));
    ShowOptionalRows(rows);
    IDNumberExit();
    controls::FixTabOrder(PanelDetail);
}

void TframePreparedBy::CodeChange() {
    SetEditingAdvisor(true);
    lblUserExists->setVisible(UserExistsWarning(S(HouseCode->text()), S(Code->text())));
}

void TframePreparedBy::IDNumberExit() { lblInvalidSAID->setVisible(IDNumberWarning(S(IDNumber->text()))); }

void TframePreparedBy::EmailAddressExit() {
    lblInvalidEmail->setVisible(EmailWarning(S(EmailAddress->text()), S(Name->text())));
}

void TframePreparedBy::chkTandCChange() { btnPreparedByContinue->setEnabled(chkTandC->isChecked()); }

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

bool TframePreparedBy::VerifyAndApplyClick() {
    const bool registration = FFormType == TPreparedByFormType::frmRegistration;
    const TAdviserProfile profile = EnteredProfile();
    TProfileCheckInput input;
    input.Profile = profile;
    input.Mode = FFormType;
    input.HouseCodeRowShown = !PanelHouseCode->isHidden();
    input.UserExistsShown = !lblUserExists->isHidden();
    const TProfileCheck check = CheckAdviserProfile(input);
    if (registration && CountryCheckPassed(check)) {
        TConfigReader::SetCountry(profile.Country);
        ApplyCountry(static_cast<std::uint8_t>(profile.Country));
    }
    if (!check.Passed()) {
        MessageDlg(check.Message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return false;
    }
    std::string key;
    if (registration) {
        if (FCurrentRegUserKey.empty()) FCurrentRegUserKey = TRegistrationHelper::GetDefaultRegisteredUser().Userkey;
        key = FCurrentRegUserKey;
    } else {
        key = RowKey(SelectedRow());
    }
    const bool isNew = key.empty();
    key = SaveAdviserProfile(profile, FFormType, key, FQuote);
    if (isNew && IsAddingAdvisor) sNewAdvisorKey = key;
    FCurrentSelectedGUID = key;
    SetEditingAdvisor(false);
    return true;
}

void TframePreparedBy::btnApplyClick() {
    if (VerifyAndApplyClick()) PopulateTreeAndSelectItem(FCurrentSelectedGUID);
}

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
    QPointer<TframePreparedBy> self(this);
    MessageDlg("Are you sure you want to discard the changes made?", TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0, [self](int result) {
                   if (!self || result != mrYes) return;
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
        SelectRow(FCurrentSelectionIndex);
        return;
    }
    ClearControls(false);
    FillFromAdviser(key);
    if (FFormType == TPreparedByFormType::frmRegistration) TRegistrationHelper::SetAsDefaultRegUser(key);
    lblUserExists->hide();
    SetEditingAdvisor(false);
    FCurrentSelectionIndex = row;
    FCurrentSelectedGUID = key;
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
    const std::string houseCode = S(HouseCode->text()), code = S(Code->text());
    // Deleting cannot be undone, so No is the button Enter presses.
    MessageDlg(decision.Text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
               [self, houseCode, code](int result) {
                   if (!self || result != mrYes) return;
                   if (DeleteAdvisersByCodes(houseCode, code).DefaultRefused)
                       MessageDlg("The default registered user cannot be deleted.", TMsgDlgType::mtWarning,
                                  {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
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
    const std::string code = S(Code->text()), houseCode = S(HouseCode->text());
    ShowLoading("Verifying broker...", true, true);
    const std::string url = TConfigReader::HTTPUploadURL();
    QPointer<TframePreparedBy> self(this);
    std::thread([self, url, houseCode, code] {
        int err = 0;
        const std::string reply = TVerifyBroker::VerifyBroker(url, houseCode, code, err);
        MainThreadDispatcher().Queue([self, reply, err] {
            if (self) self->BrokerAnswered(reply, err);
        });
    }).detach();
}

void TframePreparedBy::BrokerAnswered(const std::string& reply, int err) {
    HideLoading();
    const TVerdictMessage message = BrokerVerdictMessage(BrokerVerdictOf(reply, err), reply);
    const TMsgDlgBtn button = TMsgDlgBtn::mbOK;
    MessageDlg(message.Text, message.Type, {button}, button, 0);
}

void TframePreparedBy::ImageGoBackClick(QObject*) {
    if (FFormType != TPreparedByFormType::frmRegistration) return;
    const TAdviserProfile profile = EnteredProfile();
    const std::string key = TRegistrationHelper::GetUserkey(profile.HouseCode, profile.Code);
    SaveAdviserProfile(profile, FFormType, key, nullptr);
}

}  // namespace vx::advisers
