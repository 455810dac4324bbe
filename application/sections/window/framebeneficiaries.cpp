/*
 * Runs the section that captures who receives a policy's proceeds: an intro page with a yes/no
 * question, and a page with one list row per beneficiary. Opening the section copies the quote's
 * Beneficiaries store into rows cloned from a hidden template item, and edits then live in the
 * controls until a save writes them back. The completion percentage and the existence check read
 * the store, so they see edits after a save. InitializeFrame has to supply the quote first, and
 * populating has to find the template before a row can be added. A delete goes through a
 * pending-item pointer that the confirmation's callback checks.
 */
#include "application/sections/window/framebeneficiaries.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <cmath>

#include <ui_framebeneficiaries.h>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/sectionwidgets.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/sectionvalues.h"
#include "foundation/dialogservice.h"
#include "foundation/identity.h"
#include "platform/textfmt.h"
#include "services/clientstats.h"

namespace vx::sections {

namespace {

using controls::TKComboBox;
using controls::TKSpinBox;
using controls::TKTMSFMXEdit;
using controls::TVDateEdit;

QString ToQ(const std::string& text) { return QString::fromStdString(text); }
std::string ToStd(const QString& text) { return text.toStdString(); }

// The widget of a list row: the row's list item rides on it.
constexpr const char* kItemProperty = "listItem";

// The pointer travels as void* in a dynamic property. A null widget, or one without the property,
// gives null, so callers test the result before using it.
QListWidgetItem* ListItemOf(const QWidget* item) {
    return item ? static_cast<QListWidgetItem*>(item->property(kItemProperty).value<void*>()) : nullptr;
}

}  // namespace

QObject* TframeBeneficiaries::TValidationSectionHelpersGetObj(const QWidget* item, const char* styleName) {
    return TValidationSectionHelpers::GetObj(item, styleName);
}

// Builds the static parts, the template and the connections. No quote is known yet, so rows and
// answers wait for PopulateBeneficiariesFromDataEntity. Handlers of a row's own controls are
// connected later, when the row is made.
TframeBeneficiaries::TframeBeneficiaries(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframeBeneficiaries>()) {
    ui_->setupUi(this);
    // Each entry has the form Description=Code, so a code can be looked up by the text shown in
    // the combo box.
    for (const auto& r : beneficiaries::Relationships())
        BeneficiaryRelationships.Add(std::string(r.Description) + "=" + r.Code);
    // Stays null until populating finds the template by its tag; adding a row before that yields
    // no item.
    ListBoxItemBeneficiaryParent = nullptr;
    ListBoxItemBeneficiaryToBeDeleted = nullptr;
    FInitializing = false;
    pageVisible_ = false;

    for (controls::TKRadioButton* rb : {ui_->rbDoNominateBeneficiariesYes, ui_->rbDoNominateBeneficiariesNo})
        rb->SetGroupName("rbDoNominateBeneficiaries");
    for (QPushButton* b : {ui_->LayoutBeneficiariesIntroBackHome, ui_->LayoutBeneficiariesIntroNext,
                           ui_->LayoutSection7BeneficiariesBack, ui_->LayoutSection7Next}) {
        controls::SetStyleLookup(b, "CorvaneRedButton");
        b->setFixedWidth(120);
        b->setCursor(Qt::PointingHandCursor);
    }
    for (QPushButton* b : {ui_->btnBeneficiariesAdd, ui_->btnBeneficiariesDel})
        controls::SetStyleLookup(b, "CorvaneDarkMidGrayButton");
    // In the sheet, so that the program's default font leaves the titles as they are.
    for (QLabel* l : {ui_->lblBeneficiariesIntroHeader, ui_->lblBeneficiariesHeader})
        l->setStyleSheet("font-size: 20px; font-weight: bold; color: #333333;");
    ui_->lblDoNominateBeneficiaries->setStyleSheet("font-weight: bold;");
    QListWidget* list = ui_->ListBoxBeneficiaries;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSpacing(4);
    controls::SetStyleLookup(list, "corvanelistbox");

    // The hidden template item, as the form would have it.
    QWidget* templ = BuildTemplate();
    auto* templItem = new QListWidgetItem(list);
    templ->setProperty(kItemProperty, QVariant::fromValue<void*>(templItem));
    templItem->setSizeHint(templ->sizeHint());
    list->setItemWidget(templItem, templ);
    templItem->setHidden(true);

    connect(ui_->btnBeneficiariesAdd, &QPushButton::clicked, this, [this] { btnBeneficiariesAddClick(); });
    connect(ui_->btnBeneficiariesDel, &QPushButton::clicked, this, [this] { btnBeneficiariesDelClick(); });
    // Both buttons share one handler, which reads only the Yes button, so it makes no difference
    // which of the two reports first.
    ui_->rbDoNominateBeneficiariesYes->SetOnChangeCallBack([this](QObject*) { rbDoNominateBeneficiariesYesChange(); });
    ui_->rbDoNominateBeneficiariesNo->SetOnChangeCallBack([this](QObject*) { rbDoNominateBeneficiariesYesChange(); });
    connect(ui_->LayoutBeneficiariesIntroNext, &QPushButton::clicked, this,
            [this] { LayoutBeneficiariesIntroNextClick(ui_->LayoutBeneficiariesIntroNext); });
    connect(ui_->LayoutBeneficiariesIntroBackHome, &QPushButton::clicked, this,
            [this] { LayoutBeneficiariesIntroBackHomeClick(ui_->LayoutBeneficiariesIntroBackHome); });
    connect(ui_->LayoutSection7Next, &QPushButton::clicked, this,
            [this] { LayoutSection7NextClick(ui_->LayoutSection7Next); });
    connect(ui_->LayoutSection7BeneficiariesBack, &QPushButton::clicked, this,
            [this] { LayoutSection7BeneficiariesBackClick(); });
    // Working in an item's field selects its item, so that the list's delete finds it.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus that moves outside the rows gives no item here and leaves the selection as it was.
        // That is why the page's delete button can take the focus on a click and still find the
        // row the user was working in.
        if (QWidget* item = ItemOfWidget(now))
            if (QListWidgetItem* li = ListItemOf(item)) ui_->ListBoxBeneficiaries->setCurrentItem(li);
    });
}

// The watch hangs on the application object and its lambda uses ui_. Members are destroyed before
// the QWidget base destroys the child widgets, and a child losing the focus at that point would
// run the lambda with ui_ already gone, so the connection is cut first.
TframeBeneficiaries::~TframeBeneficiaries() { QObject::disconnect(focusWatch_); }

// Makes the widget that each row is cloned from. The style-lookup names set here are the names by
// which the other methods find the fields in a row, so a changed name must change in those methods
// too. The signal handlers are not connected here but on each clone.
QWidget* TframeBeneficiaries::BuildTemplate() {
    auto* item = new QWidget;
    item->setObjectName("ListBoxItem19");
    controls::SetWidgetTag(item, kTemplateItemTag);
    controls::SetStyleLookup(item, "listboxitemstyle");
    auto* grid = new QGridLayout(item);
    grid->setContentsMargins(12, 8, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    auto* caption = new QLabel("Beneficiary", item);
    controls::SetStyleLookup(caption, "text");
    QFont cf = caption->font();
    cf.setBold(true);
    caption->setFont(cf);
    grid->addWidget(caption, 0, 0, 1, 3);
    auto* del = new QPushButton("\u2715", item);
    controls::SetStyleLookup(del, "btnDeleteBeneficiary");
    del->setToolTip("Delete this beneficiary");
    del->setFixedSize(40, 30);
    del->setStyleSheet("QPushButton { padding: 0px; font-size: 16px; color: #E11B22; }");
    // Column 3 is kept for this button; the fields use columns 0 to 2.
    grid->addWidget(del, 0, 3, Qt::AlignRight);
    // Captions over their fields, three fields a row.
    int cell = 0;
    auto place = [&](const char* captionText, QWidget* field, int span = 1) {
        // Each line of fields takes two grid rows, the caption above and the field below, starting
        // under the title in row 0. The fifth field has cell 4, so its caption goes to row 3,
        // column 1 and the field to row 4.
        const int row = 1 + (cell / 3) * 2, col = cell % 3;
        auto* l = new QLabel(captionText, item);
        controls::SetStyleLookup(l, QString("lbl") + controls::StyleLookup(field));
        grid->addWidget(l, row, col, 1, span);
        grid->addWidget(field, row + 1, col, 1, span);
        // A field that spans several columns uses up that many cells, so a wide field should start
        // when cell is a multiple of 3; otherwise it would run into the delete button's column or
        // past it.
        cell += span;
    };
    auto edit = [&](const char* style, int length) {
        auto* e = new TKTMSFMXEdit(item);
        controls::SetStyleLookup(e, style);
        e->SetMaxLength(length);
        e->setToolTip(QString("At most %1 characters").arg(length));
        return e;
    };
    auto combo = [&](const char* style, std::initializer_list<const char*> items) {
        auto* c = new TKComboBox(item);
        controls::SetStyleLookup(c, style);
        for (const char* i : items) c->addItem(i);
        // Adding the first entry to an empty combo box selects it, so the choice is taken back
        // here. Index -1 means nothing chosen, and RowOf passes it on as such.
        c->setCurrentIndex(-1);
        return c;
    };
    place("First name or name of legal entity", edit("txtBeneficiaryName", 20));
    place("Surname", edit("txtBeneficiarySurname", 50));
    place("Identity or registration number", edit("txtBeneficiaryID", 15));
    // The position in this list is the value held in a beneficiary's ClientType, so the order of
    // the entries must not change on its own.
    place("Client type", combo("cbBeneficiariesClientType", {beneficiaries::kClientTypes[0],
                                                             beneficiaries::kClientTypes[1],
                                                             beneficiaries::kClientTypes[2]}));
    // Male must stay at index 0 and Female at 1: IDRule and the import set the gender by these
    // numbers.
    place("Gender", combo("cbBeneficiaryGender", {"Male", "Female"}));
    auto* dob = new TVDateEdit(item);
    controls::SetStyleLookup(dob, "dtBeneficiaryDOB");
    dob->setMinimumHeight(30);
    place("Date of birth", dob);
    // Left empty here; BeneficiaryAddListItem fills it, and the benefit combo box too, in each
    // clone.
    place("Relationship", combo("cbBeneficiaryRelationship", {}));
    auto* share = new TKSpinBox(item);
    controls::SetStyleLookup(share, "spinBeneficiaryProceeds");
    share->setDecimals(0);
    share->setRange(1, 100);
    share->setValue(100);
    place("Proceeds (%)", share);
    auto* import = new QPushButton("Search", item);
    controls::SetStyleLookup(import, "PopupBoxBeneficiaryImport");
    import->setToolTip("Copy the details of the policyholder or an insured life");
    import->setStyleSheet("QPushButton { color: #003366; background: #FFFFFF; border: 1px solid #003366; "
                          "border-radius: 4px; padding: 4px 12px; }");
    // The pop-up has no caption of its own; its button says what it does.
    place("", import);
    // Nine cells are used by now, so this field starts at column 0: its caption is in row 7, the
    // field in row 8, and both span all three columns.
    place("Benefit name", combo("cbBeneficiaryBenefits", {}), 3);
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    return item;
}

// Keeps plain pointers to the quote and the message list, so both must outlive their use here.
// Nothing is loaded yet; OpenSection or a direct populate does that.
void TframeBeneficiaries::InitializeFrame(const TSectionFrameInit& init) {
    FQuote = init.VextaDataEntity;
    FSectionErrMsg = init.ErrMsg;
    FBackToMain = init.BackToMainProcedure;
    ui_->TabControlBeneficiaries->setCurrentWidget(ui_->TabItemBeneficiariesIntro);
}

void TframeBeneficiaries::ShortInitializeFrame() {
    ui_->TabControlBeneficiaries->setCurrentWidget(ui_->TabItemBeneficiariesIntro);
}

// The order matters: populating may enable the ceded-policy box again, so the disabling by quote
// status has to come after it.
void TframeBeneficiaries::OpenSection() {
    ShortInitializeFrame();
    PopulateBeneficiariesFromDataEntity();
    BeneficiariesDisableAllControls();
}

// Climbs from the widget through its parents to the first one that carries a list item, and stops
// at this frame. Null, or a widget outside the rows, gives null.
QWidget* TframeBeneficiaries::ItemOfWidget(QWidget* w) const {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p->property(kItemProperty).isValid()) return p;
        if (p == this) break;
    }
    return nullptr;
}

// Returns the beneficiary rows in list order, without the template and the items tagged as
// skipped. Saving, the duplicate check and the removal of all rows go through it, so the template
// is neither saved nor removed by them.
std::vector<QWidget*> TframeBeneficiaries::Items() const {
    std::vector<QWidget*> items;
    QListWidget* list = ui_->ListBoxBeneficiaries;
    for (int i = 0; i < list->count(); ++i) {
        QWidget* w = list->itemWidget(list->item(i));
        if (!w) continue;
        const int tag = controls::WidgetTag(w);
        if (tag == kTemplateItemTag || tag == kSkippedItemTag) continue;
        items.push_back(w);
    }
    return items;
}

// A widget without a list item is ignored.
void TframeBeneficiaries::RemoveItem(QWidget* item) {
    QListWidgetItem* li = ListItemOf(item);
    if (!li) return;
    // Drops a pending delete of this row, so that the pointer does not outlive the widget it
    // names.
    if (ListBoxItemBeneficiaryToBeDeleted == item) ListBoxItemBeneficiaryToBeDeleted = nullptr;
    // takeItem hands the list item over to the caller, hence the delete.
    delete ui_->ListBoxBeneficiaries->takeItem(ui_->ListBoxBeneficiaries->row(li));
}

void TframeBeneficiaries::RemoveAllItems() {
    // Items returns its own vector, so taking rows out of the list does not disturb the loop.
    for (QWidget* item : Items()) RemoveItem(item);
}

// Rebuilds the row's import menu from the quote. The menu is created on the first call and reused
// afterwards. Without a quote, both the menu and FImportList end up empty.
void TframeBeneficiaries::FillImportList(QWidget* item) {
    auto* popup = Control<QPushButton>(item, "PopupBoxBeneficiaryImport");
    if (!popup) return;
    QMenu* menu = popup->menu();
    if (!menu) {
        menu = new QMenu(popup);
        popup->setMenu(menu);
    }
    menu->clear();
    FImportList.Clear();
    if (!FQuote) return;
    TQuotePositionGuard guard(*FQuote);
    const std::vector<TImportEntry> entries = RolePlayerImportList(*FQuote);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The entry is stored as Key=Description. The menu shows the description, and the action
        // passes the entry's index, from which the handler gets the key back.
        FImportList.Add(entries[i].Key + "=" + entries[i].Description);
        QAction* action = menu->addAction(ToQ(entries[i].Description));
        connect(action, &QAction::triggered, this,
                [this, item, i] { PopupBoxBeneficiaryImportChange(item, static_cast<int>(i)); });
    }
}

// Clones the template into a new visible row, fills its lists, connects its handlers and returns
// it, with the text fields still to be filled by the caller. Returns null while the template has
// not been found. The running number keeps the object names distinct, also after deletions.
QWidget* TframeBeneficiaries::BeneficiaryAddListItem() {
    if (!ListBoxItemBeneficiaryParent) return nullptr;
    QListWidget* list = ui_->ListBoxBeneficiaries;
    QWidget* item = TApplicationUIHelper::GetClonedRUVObject(ListBoxItemBeneficiaryParent, nullptr,
                                                             QString("ListBoxItemBeneficiary%1").arg(++itemsMade_));
    // Tag 0 marks an ordinary row; with the template's tag, Items would pass the copy over and the
    // next populate would take it for the template.
    controls::SetWidgetTag(item, 0);
    controls::SetStyleLookup(item, "listboxitemstyle");
    if (auto* caption = qobject_cast<QLabel*>(TValidationSectionHelpers::GetObj(item, "text"))) {
        caption->setStyleSheet("color: #333333;");
        caption->setContentsMargins(12, 0, 0, 0);
    }
    auto* li = new QListWidgetItem(list);
    // Points the row at its own list item, through which RemoveItem, ItemOfWidget and the focus
    // watch find it.
    item->setProperty(kItemProperty, QVariant::fromValue<void*>(li));
    item->setAutoFillBackground(true);
    li->setSizeHint(item->sizeHint());
    list->setItemWidget(li, item);
    // The copy of a hidden template starts hidden.
    item->show();
    list->scrollToItem(li);

    if (auto* del = Control<QPushButton>(item, "btnDeleteBeneficiary"))
        connect(del, &QPushButton::clicked, this, [this, item] { btnDeleteBeneficiaryClick(item); });
    for (const char* name : {"cbBeneficiariesClientType", "cbBeneficiaryGender"})
        if (auto* c = Control<TKComboBox>(item, name)) controls::TFMXFontChanger::SetDefaultFont(c);
    if (auto* benefits = Control<TKComboBox>(item, "cbBeneficiaryBenefits")) {
        benefits->clear();
        for (const auto& b : FBenefits) benefits->addItem(ToQ(b.Description));
        // The choice is cleared before the handler is set, so that this reset does not run it on a
        // row that is still being built.
        benefits->setCurrentIndex(-1);
        benefits->SetOnChange([this, item](QObject*) { cbBeneficiaryBenefitChange(item); });
    }
    if (auto* rel = Control<TKComboBox>(item, "cbBeneficiaryRelationship")) {
        rel->clear();
        for (const auto& r : beneficiaries::Relationships()) rel->addItem(r.Description);
        rel->setCurrentIndex(-1);
    }
    if (auto* share = Control<TKSpinBox>(item, "spinBeneficiaryProceeds")) {
        share->setDecimals(0);
        share->setValue(100);
    }
    // Fires when the user leaves the field or presses Enter, but not on setText; code that sets
    // the ID itself therefore calls IDRule directly.
    if (auto* id = Control<TKTMSFMXEdit>(item, "txtBeneficiaryID"))
        connect(id, &QLineEdit::editingFinished, this, [this, item] { txtBeneficiaryIDExit(item); });
    for (auto* e : controls::OwnChildren<TKTMSFMXEdit>(item)) {
        e->setMaxLength(e->MaxLength());
        controls::SetStyleLookup(e, controls::StyleLookup(e));
    }
    FillImportList(item);
    return item;
}

// Without a template no row is made and the user gets a warning; that is the case until the
// section has been populated.
void TframeBeneficiaries::btnBeneficiariesAddClick() {
    TClientStats::Stats(TKActionType::mtBeneficiariesAdd, -1, -1);
    QWidget* item = BeneficiaryAddListItem();
    if (!item) {
        MessageDlg(kNoTemplateMessage, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    // The new beneficiary's fields come before the page's buttons, and the keyboard goes
    // on in its first field.
    ButtonsAfterFields(ui_->TabItemBeneficiaries);
    controls::FocusAfterAction(controls::FirstKeyboardField(item), ui_->TabItemBeneficiaries);
}

// Copies a stored beneficiary into a row, the reverse of RowOf. The row must contain all the
// fields of the template, since the lookups are used without a null test.
void TframeBeneficiaries::FillItem(QWidget* item, const beneficiaries::TBeneficiary& row) {
    Control<TKTMSFMXEdit>(item, "txtBeneficiaryName")->setText(ToQ(row.Name));
    Control<TKTMSFMXEdit>(item, "txtBeneficiarySurname")->setText(ToQ(row.Surname));
    Control<TKTMSFMXEdit>(item, "txtBeneficiaryID")->setText(ToQ(row.ID));
    Control<TKComboBox>(item, "cbBeneficiariesClientType")->setCurrentIndex(row.ClientType);
    // A date of 0 stands for no date, so the field is cleared instead of being set to day zero.
    if (row.DateOfBirth != 0)
        Control<TVDateEdit>(item, "dtBeneficiaryDOB")->SetDate(row.DateOfBirth);
    else
        Control<TVDateEdit>(item, "dtBeneficiaryDOB")->Clear();
    Control<TKComboBox>(item, "cbBeneficiaryRelationship")->setCurrentIndex(row.Relationship);
    Control<TKComboBox>(item, "cbBeneficiaryGender")->setCurrentIndex(row.Gender);
    auto* benefits = Control<TKComboBox>(item, "cbBeneficiaryBenefits");
    // An empty name, or one that is no longer among the benefits on offer, leaves the combo box
    // without a choice.
    benefits->setCurrentIndex(row.BenefitName.empty() ? -1 : benefits->findText(ToQ(row.BenefitName)));
    // Comes after the benefit is set, because that change can run cbBeneficiaryBenefitChange,
    // which writes its own tag text; the stored one has to win.
    SetTagString(item, ToQ(row.TagText));
    // Text that is not a whole number falls back to 100: "40" gives 40, an empty string gives 100.
    Control<TKSpinBox>(item, "spinBeneficiaryProceeds")->setValue(StrToIntDef(row.Percentage, 100));
}

// Rebuilds the rows and the answer from the store, so edits not yet saved are lost. Without a
// quote or a store, the controls stay as they are.
void TframeBeneficiaries::PopulateBeneficiariesFromDataEntity() {
    FInitializing = true;
    if (!FQuote || !FQuote->Store(TQuoteStore::Beneficiaries)) {
        FInitializing = false;
        return;
    }
    TQuotePositionGuard guard(*FQuote);
    TStringList& store = *FQuote->Store(TQuoteStore::Beneficiaries);
    if (FQuote->HasOnlyEstateProverBenefits()) {
        // Written to the store as well as shown, so that code reading the store sees the policy as
        // not ceded even before the next save.
        store.SetValues("CEDED", "N");
        ui_->chkCededPolicy->setChecked(false);
        ui_->chkCededPolicy->setEnabled(false);
    } else {
        ui_->chkCededPolicy->setEnabled(true);
        ui_->chkCededPolicy->setChecked(Trim(store.Values("CEDED")) == "Y");
    }
    // Must come before the rows are made: ReadRows takes this list, and each new row fills its
    // benefit combo box from it.
    FBenefits = beneficiaries::BenefitList(*FQuote);
    // Keep the template (found and hidden) and skipped items; rebuild the rest.
    QListWidget* list = ui_->ListBoxBeneficiaries;
    // Runs from the end because taking an item out moves the later ones up; going forward would
    // skip the item after each one removed.
    for (int i = list->count() - 1; i >= 0; --i) {
        QWidget* w = list->itemWidget(list->item(i));
        const int tag = w ? controls::WidgetTag(w) : 0;
        if (tag == kTemplateItemTag) {
            ListBoxItemBeneficiaryParent = w;
            list->item(i)->setHidden(true);
        } else if (tag != kSkippedItemTag) {
            delete list->takeItem(i);
        }
    }
    ListBoxItemBeneficiaryToBeDeleted = nullptr;
    bool captured = false;
    for (const beneficiaries::TLoadedRow& row : beneficiaries::ReadRows(store, FBenefits)) {
        QWidget* item = BeneficiaryAddListItem();
        if (!item) break;
        FillItem(item, row.Row);
        // One row reported as captured is enough to count for the answer below.
        captured = captured || row.Captured;
    }
    const bool locked = FQuote->IsQuoteLocked();
    ui_->rbDoNominateBeneficiariesYes->setEnabled(!locked);
    ui_->rbDoNominateBeneficiariesNo->setEnabled(!locked);
    const beneficiaries::TAnswer answer = beneficiaries::AnswerOnLoad(store, captured, locked);
    ui_->rbDoNominateBeneficiariesYes->setChecked(answer == beneficiaries::TAnswer::Yes);
    ui_->rbDoNominateBeneficiariesNo->setChecked(answer == beneficiaries::TAnswer::No);
    // Called directly because setChecked signals nothing when the state stays the same, and the
    // page has to match the answer in that case too.
    rbDoNominateBeneficiariesYesChange();
    FInitializing = false;
}

// Locks editing for life assured status 3 or 4, or quote status 5, 6 or 7. One match is enough,
// whatever the other status is. This method only disables.
void TframeBeneficiaries::BeneficiariesDisableAllControls() {
    if (!FQuote) return;
    const std::uint8_t life = FQuote->GetLifeAssuredQuoteStatus();
    const std::uint8_t quote = FQuote->GetQuoteStatus();
    if (life == 3 || life == 4 || quote == 5 || quote == 6 || quote == 7) {
        ui_->chkCededPolicy->setEnabled(false);
        ui_->ListBoxBeneficiaries->setEnabled(false);
        ui_->btnBeneficiariesAdd->setEnabled(false);
        ui_->btnBeneficiariesDel->setEnabled(false);
    }
}

// None is a real result: neither button is checked until the user or a load has chosen one.
beneficiaries::TAnswer TframeBeneficiaries::Answer() const {
    if (ui_->rbDoNominateBeneficiariesYes->isChecked()) return beneficiaries::TAnswer::Yes;
    if (ui_->rbDoNominateBeneficiariesNo->isChecked()) return beneficiaries::TAnswer::No;
    return beneficiaries::TAnswer::None;
}

// The beneficiaries page can be used only while Yes is checked. It is disabled, not cleared, so
// its rows are still there if the user goes back to Yes.
void TframeBeneficiaries::rbDoNominateBeneficiariesYesChange() {
    pageVisible_ = ui_->rbDoNominateBeneficiariesYes->isChecked();
    ui_->TabItemBeneficiaries->setEnabled(pageVisible_);
}

// Reads a row back into a record. Combo boxes without a choice give -1, and the benefit name then
// stays empty, which FillItem turns back into no choice.
beneficiaries::TBeneficiary TframeBeneficiaries::RowOf(const QWidget* item) const {
    beneficiaries::TBeneficiary r;
    r.TagText = ToStd(TagString(item));
    r.Name = ToStd(Control<TKTMSFMXEdit>(item, "txtBeneficiaryName")->text());
    r.Surname = ToStd(Control<TKTMSFMXEdit>(item, "txtBeneficiarySurname")->text());
    r.ID = ToStd(Control<TKTMSFMXEdit>(item, "txtBeneficiaryID")->text());
    r.Percentage = ToStd(Control<TKSpinBox>(item, "spinBeneficiaryProceeds")->cleanText());
    r.Relationship = Control<TKComboBox>(item, "cbBeneficiaryRelationship")->currentIndex();
    r.Gender = Control<TKComboBox>(item, "cbBeneficiaryGender")->currentIndex();
    // Keeps the whole day only: a value of 30000.75 is stored as 30000.
    r.DateOfBirth = std::trunc(Control<TVDateEdit>(item, "dtBeneficiaryDOB")->Date());
    r.ClientType = Control<TKComboBox>(item, "cbBeneficiariesClientType")->currentIndex();
    auto* benefits = Control<TKComboBox>(item, "cbBeneficiaryBenefits");
    if (benefits->currentIndex() >= 0) r.BenefitName = ToStd(benefits->currentText());
    return r;
}

// Hands the store what the controls show, not what was loaded. The section must therefore have
// been populated before a save, or the store is given no rows at all.
void TframeBeneficiaries::SaveBeneficiariesToDataEntity() {
    if (!FQuote || !FQuote->Store(TQuoteStore::Beneficiaries)) return;
    std::vector<beneficiaries::TBeneficiary> rows;
    for (QWidget* item : Items()) rows.push_back(RowOf(item));
    beneficiaries::WriteStore(ui_->chkCededPolicy->isChecked(), Answer(), rows,
                              *FQuote->Store(TQuoteStore::Beneficiaries));
}

// Rates the store's content, so the controls should be saved first. The messages of the last run
// are cleared before new ones are added, and a fixed percentage, when there is one, replaces the
// one worked out from faults and total.
float TframeBeneficiaries::UpdateSection7BeneficiariesComplete() {
    if (FSectionErrMsg) FSectionErrMsg->Clear();
    if (!FQuote || !FQuote->Store(TQuoteStore::Beneficiaries)) return completion::PagePercentage(0, 0);
    const beneficiaries::TCompletion c = beneficiaries::Completion(*FQuote->Store(TQuoteStore::Beneficiaries));
    if (FSectionErrMsg)
        for (const std::string& m : c.Count.Messages) FSectionErrMsg->Add(m);
    return c.Fixed ? *c.Fixed : completion::PagePercentage(c.Count.Faults, c.Count.Total);
}

bool TframeBeneficiaries::DoesIDExists(const QString& id) const {
    int holders = 0;
    for (QWidget* item : Items())
        if (Control<TKTMSFMXEdit>(item, "txtBeneficiaryID")->text() == id) ++holders;
    // The row that asks is counted as well, so a single holder means the ID is unique; two rows
    // with the same text make it a duplicate.
    return holders > 1;
}

bool TframeBeneficiaries::DoBeneficiariesExist() const {
    return FQuote && FQuote->Store(TQuoteStore::Beneficiaries) &&
           beneficiaries::DoBeneficiariesExist(*FQuote->Store(TQuoteStore::Beneficiaries));
}

// Derives the date of birth and the gender from a valid ID. An ID that fails the check clears both
// fields, so values from another source must be set after this call. A duplicate only brings a
// warning and selects the text; the ID is kept.
void TframeBeneficiaries::IDRule(QWidget* item, bool warnDuplicate) {
    auto* id = Control<TKTMSFMXEdit>(item, "txtBeneficiaryID");
    auto* dob = Control<TVDateEdit>(item, "dtBeneficiaryDOB");
    auto* gender = Control<TKComboBox>(item, "cbBeneficiaryGender");
    const std::string text = ToStd(id->text());
    std::string msg;
    if (TVerifySAID::IsSAIDValid(text, msg)) {
        // An ID that yields no date leaves the field's present date alone.
        if (const TDateTime d = TVerifySAID::GetDateOfBirthFromSAID(text, msg); d != 0) dob->SetDate(d);
        gender->setCurrentIndex(TVerifySAID::GetGenderFromSAID(text, msg) == "M" ? 0 : 1);
        if (warnDuplicate && DoesIDExists(id->text())) {
            MessageDlg("This ID number is already used by another beneficiary. Please take note of that.",
                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
            id->selectAll();
        }
    } else {
        dob->Clear();
        gender->setCurrentIndex(-1);
    }
}

void TframeBeneficiaries::txtBeneficiaryIDExit(QWidget* item) { IDRule(item, true); }

void TframeBeneficiaries::cbBeneficiaryBenefitChange(QWidget* item) {
    auto* benefits = Control<TKComboBox>(item, "cbBeneficiaryBenefits");
    // The tag holds the value that belongs to the chosen description; RowOf saves it as TagText
    // next to the benefit's name.
    SetTagString(item, ToQ(beneficiaries::BenefitValueOf(FBenefits, ToStd(benefits->currentText()))));
}

// Copies a role player's details into the row. The key's prefix tells the kind and the rest is the
// sequence number: "APP1" selects applicant 1, "LA2" life assured 2. An index outside the list
// does nothing.
void TframeBeneficiaries::PopupBoxBeneficiaryImportChange(QWidget* item, int entry) {
    if (!FQuote || entry < 0 || entry >= FImportList.Count()) return;
    const std::string key = FImportList.Names(entry);
    auto* name = Control<TKTMSFMXEdit>(item, "txtBeneficiaryName");
    auto* surname = Control<TKTMSFMXEdit>(item, "txtBeneficiarySurname");
    auto* id = Control<TKTMSFMXEdit>(item, "txtBeneficiaryID");
    auto* gender = Control<TKComboBox>(item, "cbBeneficiaryGender");
    auto* dob = Control<TVDateEdit>(item, "dtBeneficiaryDOB");
    auto genderOf = [gender](const std::string& g) {
        if (g == "M") gender->setCurrentIndex(0);
        if (g == "F") gender->setCurrentIndex(1);
    };
    if (key.rfind("APP", 0) == 0) {
        FQuote->SelectApplicant(key.substr(3));
        // An applicant that is a legal entity is selected, but nothing is copied into the row.
        if (!FQuote->IsApplicantLegalEntity()) {
            name->setText(ToQ(FQuote->ApplicantClientFirstname()));
            surname->setText(ToQ(FQuote->ApplicantClientSurname()));
            id->setText(ToQ(FQuote->ApplicantID()));
            // Runs before the gender and the date are set, because an invalid ID would clear them.
            // The recorded values then take precedence over those derived from the ID.
            IDRule(item, true);
            genderOf(FQuote->ApplicantClientGender());
            dob->SetDate(FQuote->ApplicantClientDateOfBirth());
        }
    } else if (key.rfind("LA", 0) == 0) {
        FQuote->SelectLifeAssured(key.substr(2));
        name->setText(ToQ(FQuote->LifeAssuredFirstName()));
        surname->setText(ToQ(FQuote->LifeAssuredSurname()));
        id->setText(ToQ(FQuote->LifeAssuredID()));
        IDRule(item, true);
        genderOf(FQuote->LifeAssuredGender());
        // Here the date derived from the ID has precedence; the recorded one is used only when the
        // ID gave none.
        if (dob->Date() == 0) dob->SetDate(FQuote->LifeAssuredDateOfBirth());
    }
}

void TframeBeneficiaries::btnBeneficiariesDelClick() {
    QListWidgetItem* current = ui_->ListBoxBeneficiaries->currentItem();
    QWidget* item = current ? ui_->ListBoxBeneficiaries->itemWidget(current) : nullptr;
    // A current item can be unselected, so both are tested. The tag test keeps the template and
    // the skipped items from being deleted.
    if (!item || controls::WidgetTag(item) != 0 || !current->isSelected()) {
        MessageDlg("No beneficiary is selected to be deleted.", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
        return;
    }
    // Must be set before the question is asked, since the callback deletes the row only if it is
    // still the pending one.
    ListBoxItemBeneficiaryToBeDeleted = item;
    MessageDlg("Are you sure you want to delete the selected beneficiary?", TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
               [this, item](int r) { DeleteSelectedBeneficiary(r, item); });
}

// Asks about the row that the button belongs to, whichever row is selected in the list.
void TframeBeneficiaries::btnDeleteBeneficiaryClick(QWidget* item) {
    ListBoxItemBeneficiaryToBeDeleted = item;
    MessageDlg("Are you sure you want to delete this beneficiary?", TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
               [this, item](int r) { DeleteSelectedBeneficiary(r, item); });
}

void TframeBeneficiaries::DeleteSelectedBeneficiary(int modalResult, QWidget* item) {
    // Removing the row or rebuilding the list resets the pending pointer, so an answer that comes
    // after either finds no match and deletes nothing. The pointers are only compared, so a row
    // that is already gone is not touched. The store keeps the beneficiary until the next save.
    if (modalResult == mrYes && item && ListBoxItemBeneficiaryToBeDeleted == item) {
        TClientStats::Stats(TKActionType::mtBeneficiariesRemove, -1, -1);
        RemoveItem(item);
        // The keyboard, in the beneficiary just gone, goes on in the page.
        if (ui_->TabItemBeneficiaries->isVisible())
            controls::FocusAfterAction(controls::FirstKeyboardField(ui_->TabItemBeneficiaries), ui_->TabItemBeneficiaries);
    }
    ListBoxItemBeneficiaryToBeDeleted = nullptr;
}

// Runs as the callback of the intro page's question. Any answer but Yes leaves the user on that
// page with the rows kept. The rows go before the save, so that the store is written without them.
void TframeBeneficiaries::DeleteAllBeneficiaries(int modalResult) {
    if (modalResult != mrYes) return;
    TClientStats::Stats(TKActionType::mtBeneficiariesRemove, -1, -1);
    RemoveAllItems();
    SaveBeneficiariesToDataEntity();
    if (FBackToMain) FBackToMain(nullptr);
}

// None keeps the user on the page, Yes opens the list, and No leaves the section. If the store
// still holds beneficiaries, No asks first.
void TframeBeneficiaries::LayoutBeneficiariesIntroNextClick(QObject* Sender) {
    switch (Answer()) {
        case beneficiaries::TAnswer::None:
            MessageDlg("Please specify whether you want to nominate beneficiaries.", TMsgDlgType::mtError,
                       {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
            return;
        case beneficiaries::TAnswer::Yes:
            ShowSectionPage(ui_->TabControlBeneficiaries, ui_->TabItemBeneficiaries);
            return;
        case beneficiaries::TAnswer::No:
            break;
    }
    if (DoBeneficiariesExist()) {
        MessageDlg("Are you sure you want to delete all of the nominated beneficiaries?", TMsgDlgType::mtConfirmation,
                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
                   [this](int r) { DeleteAllBeneficiaries(r); });
        // Returns without saving or leaving; DeleteAllBeneficiaries does both once the user has
        // confirmed.
        return;
    }
    SaveBeneficiariesToDataEntity();
    if (FBackToMain) FBackToMain(Sender);
}

// Leaves without demanding an answer; the save then records that none was given.
void TframeBeneficiaries::LayoutBeneficiariesIntroBackHomeClick(QObject* Sender) {
    SaveBeneficiariesToDataEntity();
    if (FBackToMain) FBackToMain(Sender);
}

void TframeBeneficiaries::LayoutSection7NextClick(QObject* Sender) {
    SaveBeneficiariesToDataEntity();
    if (FBackToMain) FBackToMain(Sender);
}

// Saves before turning back, so that the intro page's check for existing beneficiaries, which
// reads the store, knows the rows just edited.
void TframeBeneficiaries::LayoutSection7BeneficiariesBackClick() {
    SaveBeneficiariesToDataEntity();
    ShowSectionPage(ui_->TabControlBeneficiaries, ui_->TabItemBeneficiariesIntro);
}

}  // namespace vx::sections
