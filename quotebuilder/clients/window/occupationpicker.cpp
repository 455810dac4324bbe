/*
 * Lets a person's occupation be typed with a type-ahead or picked from a searchable page, and
 * derives the classes and the work split from it. The page only raises OnTake and OnBack; the
 * picker answers them, puts the picked text into the field and applies it. Typing, type-ahead and
 * page meet in OccupationChange, which looks the field's text up in occList_ and sets the code,
 * the classes, the split and the education field. LoadOccupationList has to run before
 * FrameInitializeBeforeShow and ShowStoredOccupation, as both read occList_. Effects on the
 * surrounding editor go through the optional callbacks and widgets of host_.
 */
#include "quotebuilder/clients/window/occupationpicker.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStringListModel>
#include <QVBoxLayout>

#include <QPointer>
#include <QSize>

#include "app/controls/window/delayedexecution.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "app/controls/window/rowpick.h"

namespace vx::clients {

namespace {

QString OccText(const std::string& s) { return QString::fromStdString(s); }

// Each list item carries its occupation's code under this role, beside the description it shows.
constexpr int kOccupationCodeRole = Qt::UserRole;

}  // namespace

// ---- the list page ----

TOccupationListPage::TOccupationListPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabItemOccupation");
    auto* top = new QHBoxLayout;
    back_ = new QToolButton(this);
    back_->setObjectName("LayoutBackToDetail");
    back_->setArrowType(Qt::LeftArrow);
    back_->setToolTip("Personal detail");
    back_->setAutoRaise(true);
    back_->setIconSize(QSize(20, 20));
    back_->setMinimumSize(32, 32);
    search_ = new QLineEdit(this);
    search_->setObjectName("btnOccupationListSearch");
    search_->setPlaceholderText(kOccupationListPrompt);
    search_->setClearButtonEnabled(true);
    add_ = new QPushButton("Select", this);
    add_->setObjectName("btnAddOccupations");
    top->addWidget(back_);
    top->addWidget(search_, 1);
    top->addWidget(add_);
    list_ = new QListWidget(this);
    list_->setObjectName("ListViewOccupations");
    list_->setAccessibleName("Occupations");
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    v->addLayout(top);
    v->addWidget(list_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { SetFilter(t); });
    controls::OnItemPicked(list_, [this](QListWidgetItem*) {
        if (OnTake) OnTake();
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (OnTake) OnTake();
    });
    connect(back_, &QToolButton::clicked, this, [this] {
        if (OnBack) OnBack();
    });
    // Both widgets send their events through eventFilter, which handles Down in the search box and
    // Enter in the list.
    search_->installEventFilter(this);
    list_->installEventFilter(this);
}

// The new items start out visible, so the filter is applied again with the text still in the
// search box. The list owns the items, and clear() deletes the earlier ones.
void TOccupationListPage::Fill(const TOccList& list) {
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (const TOccupationItem& o : list) {
        auto* item = new QListWidgetItem(OccText(o.Description), list_);
        item->setData(kOccupationCodeRole, o.Code);
    }
    SetFilter(search_->text());
    list_->setUpdatesEnabled(true);
}

void TOccupationListPage::Empty() { list_->clear(); }

// Items are hidden and not removed, so row numbers stay the same, but the current item may be a
// hidden one. Code that takes the current item has to test isHidden(). An empty text shows the
// whole list again.
void TOccupationListPage::SetFilter(const QString& text) {
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

bool TOccupationListPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == search_ && key->key() == Qt::Key_Down) {
            list_->setFocus(Qt::OtherFocusReason);
            // The focus puts the current row on the first item without selecting it;
            // Enter takes only a selected item, so select the current or first shown one.
            int row = list_->currentItem() && !list_->currentItem()->isHidden() ? list_->currentRow() : -1;
            // Stops at the first shown item: with rows 0 and 1 hidden, row becomes 2. If the
            // filter hides everything, row stays -1 and nothing is selected.
            for (int i = 0; row < 0 && i < list_->count(); ++i)
                if (!list_->item(i)->isHidden()) row = i;
            if (row >= 0) list_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            return true;
        }
        if (watched == list_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (OnTake) OnTake();
            // The key is consumed, so the list does not handle it a second time in its own way.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the field ----

TOccupationPicker::TOccupationPicker(TOccupationListPage* page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName("OccupationPicker");
    edit_ = new controls::TKEdit(this);
    edit_->setObjectName("Occupation2");
    edit_->setPlaceholderText(kOccupationEmptyText);
    // The tag mirrors code_, which also starts at -1 for no occupation.
    controls::SetWidgetTag(edit_, -1);
    search_ = new QToolButton(this);
    search_->setObjectName("btnOccSearch");
    search_->setText("...");
    search_->setToolTip("Search occupations");
    // The picker is the parent, not the edit: a line edit deletes a completer it is the parent of
    // when another is set, and SetFieldText detaches this one on each call.
    completer_ = new QCompleter(this);
    completer_->setModel(new QStringListModel(completer_));
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setFilterMode(Qt::MatchContains);
    completer_->setMaxVisibleItems(5);
    edit_->setCompleter(completer_);

    classLabel_ = new QLabel(this);
    classLabel_->setObjectName("lblOccClassImpairmentClass");
    classLabel_->hide();

    split_ = new QWidget(this);
    split_->setObjectName("OccExtensionsItem");
    // The header above two rows of two shares: the row fits the details panel at the
    // window's smallest width, with every caption whole.
    auto* splitLayout = new QGridLayout(split_);
    splitLayout->setContentsMargins(0, 2, 0, 2);
    splitLayout->setHorizontalSpacing(8);
    splitLayout->setVerticalSpacing(4);
    auto* header = new QLabel(kWorkSplitHeader, split_);
    header->setObjectName("lblOccExtensionsHeader");
    splitLayout->addWidget(header, 0, 0, 1, 4);
    int at = 0;
    auto box = [&](const char* name, const char* caption) {
        auto* label = new QLabel(caption, split_);
        auto* s = new controls::TKSpinBox(split_);
        s->setObjectName(name);
        s->setDecimals(0);
        s->setRange(0, 100);
        s->setSuffix(" %");
        label->setBuddy(s);
        // Two boxes share a row and each takes two columns, label and value. For at = 0 to 3 this
        // gives row 1 column 0, row 1 column 2, row 2 column 0 and row 2 column 2; row 0 is the
        // header's.
        const int row = 1 + at / 2, column = (at % 2) * 2;
        splitLayout->addWidget(label, row, column);
        splitLayout->addWidget(s, row, column + 1);
        ++at;
        return s;
    };
    admin_ = box("AdminDBSE", "Admin");
    travel_ = box("TravellingDBSE", "Travel");
    supervision_ = box("SupervisionDBSE", "Supervision");
    labour_ = box("LabourDBSE", "Manual work");
    // The empty fifth column takes the spare width, so the boxes stay together on the left.
    splitLayout->setColumnStretch(4, 1);
    split_->hide();
    // The classes follow the split as it is typed, by the rule the quote prices with.
    for (QDoubleSpinBox* s : {admin_, travel_, supervision_, labour_})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { ClassesFromSplit(); });

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit_, 1);
    row->addWidget(search_);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(row);
    v->addWidget(classLabel_);
    v->addWidget(split_);

    edit_->installEventFilter(this);
    connect(search_, &QToolButton::clicked, this, [this] { btnOccSearchClick(); });
    // Picking from the type-ahead applies at once, as leaving the field would.
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        SetFieldText(text);
        OccupationChange();
    });
    // The field works without a page; the search button then does nothing. A page serves one
    // picker, since a second one built on it would replace these callbacks.
    if (page_) {
        page_->OnTake = [this] { TakeSelectedItem(true); };
        page_->OnBack = [this] { LayoutBackToDetailClick(); };
    }
}

void TOccupationPicker::LoadOccupationList() {
    // The namespace is spelled out because the member of the same name hides the free function
    // here.
    TOccListLoad load = vx::clients::LoadOccupationList();
    // The list is replaced before the error is looked at, so the rows that were read stay usable
    // after the message. The type-ahead keeps its earlier descriptions until
    // FrameInitializeBeforeShow runs.
    occList_ = std::move(load.List);
    if (!load.Error.empty())
        MessageDlg(load.Error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

void TOccupationPicker::FrameInitializeBeforeShow() {
    QStringList items;
    items.reserve(static_cast<qsizetype>(occList_.size()));
    for (const TOccupationItem& o : occList_) items << OccText(o.Description);
    // The cast relies on the constructor having given the completer a QStringListModel.
    static_cast<QStringListModel*>(completer_->model())->setStringList(items);
}

void TOccupationPicker::ShowLoading(const std::string& msg) {
    if (host_.ShowLoading) host_.ShowLoading(msg);
}

void TOccupationPicker::HideLoading() {
    if (host_.HideLoading) host_.HideLoading();
}

void TOccupationPicker::btnOccSearchClick() {
    if (!page_) return;
    ShowLoading(kLoadingOccupations);
    // The product model is read on the main thread only: the reload runs once the
    // overlay has painted, not on a worker.
    QPointer<TOccupationPicker> self(this);
    // The picker may be gone when the queued call runs, so it is reached through a QPointer. The
    // overlay is hidden last, after the page has been filled and shown.
    controls::TDelayedExecution::Execute(
        this,
        [self] {
            if (!self) return;
            self->LoadOccupationList();
            self->page_->Fill(self->occList_);
            self->page_->ListViewOccupations()->show();
            if (self->host_.ShowListPage) self->host_.ShowListPage();
            self->HideLoading();
        },
        0);
    // This does not wait for the queued reload. The search text is left in place, and Fill narrows
    // the new items by it.
    QLineEdit* s = page_->btnOccupationListSearch();
    s->setFocus(Qt::OtherFocusReason);
    s->deselect();
    s->setCursorPosition(static_cast<int>(s->text().size()));
}

// With the completer attached, setting the text could bring up its list, so it is taken off for
// the moment. It stays alive and keeps its connection to the picker.
void TOccupationPicker::SetFieldText(const QString& text) {
    edit_->setCompleter(nullptr);
    edit_->setText(text);
    edit_->setCompleter(completer_);
}

// Each value that really changes emits valueChanged and so runs ClassesFromSplit, which overwrites
// the classes while code_ is positive.
void TOccupationPicker::ZeroSplit() {
    for (QDoubleSpinBox* s : {admin_, travel_, supervision_, labour_}) s->setValue(0);
}

// Applies whatever text the field holds. The code is looked up from that text and replaces the one
// TakeSelectedItem may have set just before. Without a HideWorkSplit callback the split is not
// held back.
void TOccupationPicker::OccupationChange() {
    if (host_.MarkChanged) host_.MarkChanged();
    const bool hide = host_.HideWorkSplit && host_.HideWorkSplit();
    const TOccupationApplied a = ApplyOccupation(occList_, edit_->text().toStdString(), hide);
    code_ = a.Code;
    controls::SetWidgetTag(edit_, code_);
    if (a.ClearField) {
        RefreshClassLabel();
        SetFieldText({});
        ZeroSplit();
        split_->hide();
        return;
    }
    // Has to come before the classes are set below: zeroing the boxes recomputes the classes and
    // would overwrite those from ApplyOccupation.
    ZeroSplit();
    split_->setVisible(a.ShowWorkSplit);
    sOccClass_ = a.OccClass.value_or("");
    sImpClass_ = a.ImpClass.value_or("");
    RefreshClassLabel();
    if (a.Education && host_.Education) {
        // A locked education gets the given position and its row is disabled. An unlocked one only
        // has its row enabled again and keeps its position; with no education result neither is
        // touched.
        if (a.Education->Locked) host_.Education->setCurrentIndex(a.Education->Position);
        QWidget* row = host_.EducationRow ? host_.EducationRow : host_.Education;
        row->setEnabled(!a.Education->Locked);
    }
}

void TOccupationPicker::RefreshClassLabel() {
    const std::string text = OccupationClassText(sOccClass_, sImpClass_, code_);
    classLabel_->setText(OccText(text));
    classLabel_->setVisible(!text.empty());
}

void TOccupationPicker::ClassesFromSplit() {
    // Without an occupation there is nothing to derive classes from, so the boxes may change
    // without effect on them.
    if (code_ <= 0) return;
    const TOccClasses c = ClassesOf(code_, WorkSplit());
    sOccClass_ = c.OccClass;
    sImpClass_ = c.ImpClass;
    RefreshClassLabel();
}

// The value lasts until the classes are next derived, by a change of the split or of the
// occupation. Set it after ShowStoredOccupation, which derives them anew for a positive code.
void TOccupationPicker::SetOccupationClass(const std::string& value) {
    sOccClass_ = value;
    RefreshClassLabel();
}

void TOccupationPicker::SetImpairmentClass(const std::string& value) {
    sImpClass_ = value;
    RefreshClassLabel();
}

// Fills the controls from stored data without calling MarkChanged or touching the education field.
// A code that is not in occList_ is kept in code_ and in the tag, while the field stays empty.
void TOccupationPicker::ShowStoredOccupation(std::int32_t code, TWorkSplit split, bool splitVisible) {
    code_ = code;
    controls::SetWidgetTag(edit_, code_);
    QString text;
    if (code > 0)
        for (const TOccupationItem& o : occList_)
            if (o.Code == code) {
                text = OccText(o.Description);
                break;
            }
    SetFieldText(text);
    // The boxes hold whole numbers from 0 to 100, so 33.4 is kept as 33 and 120 as 100. Each
    // change recomputes the classes from a split that is only partly set: from zeros, a stored 20,
    // 30, 0, 50 passes through 20, 0, 0, 0 and 20, 30, 0, 0.
    admin_->setValue(split.Admin);
    travel_->setValue(split.Travel);
    supervision_->setValue(split.Supervision);
    labour_->setValue(split.Labour);
    split_->setVisible(splitVisible);
    // Derives the classes from the complete split, also when no box changed and so no signal came.
    ClassesFromSplit();
    // Needed for a code of 0 or less, where ClassesFromSplit returns before it refreshes the
    // label.
    RefreshClassLabel();
}

TWorkSplit TOccupationPicker::WorkSplit() const {
    return {admin_->value(), travel_->value(), supervision_->value(), labour_->value()};
}

// The selection waits a moment because a mouse press that brings the focus places the cursor after
// FocusIn and would undo it.
void TOccupationPicker::Occupation2Enter() {
    LogMessage("TFrameCRMDetails.Occupation2Enter");
    QPointer<controls::TKEdit> e(edit_);
    controls::TDelayedExecution::Execute(
        edit_,
        [e] {
            // Selects backwards from the end, so the cursor lands at the start and a long text
            // shows its beginning: for five characters this is setSelection(5, -5).
            if (e) e->setSelection(static_cast<int>(e->text().size()), -static_cast<int>(e->text().size()));
        },
        50);
}

void TOccupationPicker::Occupation2Exit() {
    LogMessage("TFrameCRMDetails.Occupation2Exit");
    OccupationChange();
    edit_->setCursorPosition(0);
}

// Deletes the page's items, so no item pointer may be used after this call. The field is then
// applied through Occupation2Exit, which is how a text taken from the list takes effect.
void TOccupationPicker::LayoutBackToDetailClick() {
    edit_->setCursorPosition(0);
    if (page_) {
        page_->Empty();
        page_->btnOccupationListSearch()->clear();
    }
    Occupation2Exit();
    if (host_.ShowPersonalPage) host_.ShowPersonalPage();
}

void TOccupationPicker::TakeSelectedItem(bool queuedEmpty) {
    if (!page_) return;
    QListWidget* list = page_->ListViewOccupations();
    QListWidgetItem* item = list->currentItem();
    // The current item may be unselected or hidden by the filter; then nothing is taken, but the
    // page is left all the same.
    if (item && item->isSelected() && !item->isHidden()) {
        code_ = item->data(kOccupationCodeRole).toInt();
        controls::SetWidgetTag(edit_, code_);
        // The text is read from the item here, while it still exists; LayoutBackToDetailClick
        // deletes it.
        SetFieldText(item->text());
        list->clearSelection();
        if (host_.PersonalListChanged) host_.PersonalListChanged();
    }
    LayoutBackToDetailClick();
    // Repeats the emptying from the event queue, and checks first that the page still exists.
    if (queuedEmpty) {
        QPointer<TOccupationListPage> p(page_);
        controls::TDelayedExecution::Execute(
            page_,
            [p] {
                if (!p) return;
                p->Empty();
                p->btnOccupationListSearch()->clear();
            },
            0);
    }
}

bool TOccupationPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        const bool popup = (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
                           static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusIn) {
            // The text is not noted when the focus comes back from the type-ahead list. Otherwise
            // the half-typed text would count as the starting point, and leaving the field would
            // not apply it.
            if (!popup) enteredText_ = edit_->text();
            Occupation2Enter();
        }
        // The type-ahead list taking the focus is not leaving the field.
        if (event->type() == QEvent::FocusOut && !popup) {
            // Entering and leaving with the same text only moves the cursor back to the start, so
            // a split of 60 and 40 survives a pass through the field. A different text goes
            // through Occupation2Exit and is applied.
            if (edit_->text() == enteredText_) {
                LogMessage("TFrameCRMDetails.Occupation2Exit");
                edit_->setCursorPosition(0);
            } else {
                Occupation2Exit();
            }
        }
    }
    // The focus events are only watched: the base filter lets them through, so the edit still
    // handles them itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vx::clients
