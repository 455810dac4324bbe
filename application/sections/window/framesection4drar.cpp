// Section 4D: the question groups of the replacement advice record's part 4, built once
// in that mode, each with its Yes/No header over its rows; the rows' "Not applicable"
// buttons and their answer history.
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "app/controls/window/vdateedit.h"
#include "application/sections/window/framesection4d.h"
#include "application/sections/window/sectionwidgets.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"

namespace vx::sections {

namespace {

using controls::TKRadioButton;
using controls::TKTMSFMXEdit;

// Rows that offer their answer history carry this tag on their edit.
constexpr int kHistoryRowTag = 1;

// Finds the first descendant of that name at any depth, or nullptr. The row edits are found this
// way by their row key, so a key must be unique within the frame.
QWidget* RarFind(const QObject* root, const QString& name) {
    for (QWidget* w : root->findChildren<QWidget*>(name)) return w;
    return nullptr;
}

}  // namespace

// Does its work once: after the first call groups_ is filled and later calls return at once, so no
// control is built twice.
void TframeSection4DReplacements::BuildRPAR2Questions() {
    if (!groups_.empty()) return;
    // Sized before any group is built, because BuildGroup and BuildRARRow write into their entry
    // by index and keep references to it; growing the vector during the build would break those
    // references.
    groups_.resize(rarrows::Groups().size());
    for (std::size_t g = 0; g < groups_.size(); ++g) BuildGroup(g);
    // The notes and the confirmation of page B stay below the groups.
    QWidget* pageB = PageControls(TPage::RARPolDiffB);
    auto* rows = static_cast<QBoxLayout*>(pageB->layout());
    // The widgets are gathered first and moved afterwards, since taking one out of the layout
    // shifts the index of those behind it.
    std::vector<QWidget*> tail;
    for (int i = 0; i < rows->count(); ++i)
        if (QWidget* w = rows->itemAt(i)->widget(); w && w->objectName() != "LayoutRPAR2_Part4B") tail.push_back(w);
    for (QWidget* w : tail) {
        rows->removeWidget(w);
        // Inserts just before the layout's last item, which so stays last. Moving the widgets one
        // by one in their old order keeps that order: N1, N2, end becomes N2, N1, end and then N1,
        // N2, end.
        rows->insertWidget(rows->count() - 1, w);
    }
}

// Builds the header with its two buttons, then the container with the rows, on page A or B as the
// group says. The part 4 layout must already exist with a box layout, as both are used without a
// test.
void TframeSection4DReplacements::BuildGroup(std::size_t index) {
    const rarrows::TGroup& group = rarrows::Groups()[index];
    TGroupWidgets& w = groups_[index];
    // Keeps a pointer into the list that rarrows::Groups() returns, so that list has to outlive
    // the frame.
    w.Group = &group;
    QWidget* parent = RarFind(this, group.PageB ? "LayoutRPAR2_Part4B" : "LayoutRPAR2_Part4A");
    auto* layout = static_cast<QBoxLayout*>(parent->layout());
    const QString key = QString::fromStdString(rarrows::GroupKey(group));

    auto* header = new QWidget(parent);
    header->setObjectName(key);
    header->setProperty("styleName", "RPAR2_S4_TemplateLayoutYesNoHeader");
    header->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one header, so the background doesn't spread to the label and
    // buttons inside it.
    header->setStyleSheet("#" + key + " { background: #EEF2F7; }");
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(8, 6, 8, 6);
    auto* title = new QLabel(group.Title, header);
    title->setObjectName("RPAR2_S4_TemplateLayoutLabel_" + key);
    title->setWordWrap(true);
    title->setStyleSheet("color: #333333; font-weight: bold;");
    h->addWidget(title, 1);
    auto makeRadio = [&](const std::string& name, const char* text) {
        auto* r = new TKRadioButton(header);
        r->setObjectName(QString::fromStdString(name));
        r->setText(text);
        r->SetGroupName(key);
        // Captures the index rather than a reference to the entry; the handler looks the group up
        // again each time it runs.
        r->SetOnChangeCallBack([this, index](QObject*) { QuestionGroupRadioChange(index); });
        h->addWidget(r);
        return r;
    };
    w.Yes = makeRadio(rarrows::YesButtonName(group), "Yes");
    w.No = makeRadio(rarrows::NoButtonName(group), "No");
    layout->addWidget(header);

    auto* container = new QWidget(parent);
    // Every group's container gets this same name, so a search by name can't tell them apart;
    // GroupRows finds the right one by the group's key.
    container->setObjectName("newparent_");
    auto* v = new QVBoxLayout(container);
    v->setContentsMargins(8, 4, 0, 8);
    v->setSpacing(6);
    w.Header = header;
    w.Rows = container;
    layout->addWidget(container);
    for (const rarrows::TRow& row : group.Rows) BuildRARRow(index, row, container);
}

// Lays out one question as label, edit, history button and "Not applicable" button. The edit's
// object name is the row key, and the names of both buttons are derived from it, which is how the
// other methods find them.
void TframeSection4DReplacements::BuildRARRow(std::size_t group, const rarrows::TRow& row, QWidget* container) {
    auto* line = new QWidget(container);
    line->setObjectName(QString::fromStdString(rarrows::RowName(row.Question)));
    line->setProperty("styleName", "RPAR2_S4_TemplateLayoutRowLayoutEditbox");
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    QLabel* label = MakeQuestionLabel(line, row.Question, {});
    label->setProperty("styleName", "RPAR2_S4_TemplateLayoutRowLabel");
    SetControlHint(label, row.Question);
    label->setFixedWidth(row.W ? 380 : 300);
    // The first line of the question sits level with the text in the box.
    label->setContentsMargins(0, 5, 0, 0);
    h->addWidget(label, 0, Qt::AlignTop);
    auto* edit = new TKTMSFMXEdit(line);
    edit->setObjectName(QString::fromStdString(rarrows::RowKey(row)));
    SetControlHint(edit, row.Question);
    // RowEditExit uses this index to get from an edit back to its group and the Yes button.
    edit->setProperty("groupIndex", static_cast<int>(group));
    edit->setProperty("rowKey", QString::fromStdString(rarrows::RowKey(row)));
    // The tag decides whether new answers are added to the history. The list itself is filled for
    // every row with L set, so a user without this permission can still be offered earlier
    // answers.
    if (row.L && FAllowForUser[0]) controls::SetWidgetTag(edit, kHistoryRowTag);
    edit->SetOnChangeTracking([this](QObject*) { MarkChanged(); });
    edit->installEventFilter(this);
    edit->setProperty("watched", true);
    // Marks the edit as one that the "Not applicable" button may fill.
    edit->setProperty("rarRow", true);
    h->addWidget(edit, 1, Qt::AlignTop);
    auto* list = new QToolButton(line);
    list->setObjectName("PopupBoxRPAR2MRU_" + edit->objectName());
    list->setProperty("styleName", "PopupBoxRPAR2MRU");
    list->setText("▾");
    list->setToolTip("Earlier answers");
    list->setPopupMode(QToolButton::InstantPopup);
    list->setMenu(new QMenu(list));
    // Hidden until FillMRUList finds earlier answers to offer.
    list->hide();
    h->addWidget(list, 0, Qt::AlignTop);
    auto* na = new QToolButton(line);
    na->setObjectName("CornerButtonNotAppl_" + edit->objectName());
    na->setProperty("styleName", "CornerButtonNotAppl");
    na->setText(rarrows::kNotApplicable);
    na->setVisible(row.N);
    connect(na, &QToolButton::clicked, this, [this, na] { CornerButtonNotApplClick(na); });
    h->addWidget(na, 0, Qt::AlignTop);
    // Without the button the label takes over its width, so the edit starts further right and
    // keeps about the size it has in other rows: a 300 label and a button of 40 give 340.
    if (!row.N) label->setFixedWidth(label->width() + na->sizeHint().width());
    static_cast<QBoxLayout*>(container->layout())->addWidget(line);
    groups_[group].Edits.push_back(edit);
    // Has to come after the history button was created and named, because FillMRUList looks for it
    // in the edit's line.
    if (row.L) FillMRUList(edit);
}

QWidget* TframeSection4DReplacements::GroupRows(const std::string& groupKey) const {
    for (const TGroupWidgets& g : groups_)
        if (g.Group && rarrows::GroupKey(*g.Group) == groupKey) return g.Rows;
    return nullptr;
}

// Shows or hides the rows after a change of Yes or No, fills hidden rows with "Not applicable" and
// stores the state of both buttons. Going back to Yes shows the rows again but doesn't bring back
// the texts that were replaced.
void TframeSection4DReplacements::QuestionGroupRadioChange(std::size_t index) {
    TGroupWidgets& g = groups_[index];
    // The buttons are made before the rows container, so a change that comes in during the build
    // finds no rows yet and is ignored.
    if (!g.Rows) return;
    // Remembers the natural height of the rows once, the first time through; an unset property
    // reads as 0.
    if (g.Rows->property("tagFloat").toDouble() == 0)
        g.Rows->setProperty("tagFloat", static_cast<double>(g.Rows->sizeHint().height()));
    // The buttons' state decides, whatever order their change events come in.
    const bool show = !g.No->isChecked() && (g.Yes->isChecked() || FInitializing);
    g.Rows->setVisible(show);
    // Skipped during initializing, so that loading a quote can't overwrite stored answers.
    if (!show && !FInitializing) {
        bool wrote = false;
        // Only texts that differ are replaced, and the quote is marked as changed once if there
        // was one, not for a repeated click on No.
        for (QLineEdit* e : g.Edits)
            if (e->text() != rarrows::kNotApplicable) {
                e->setText(rarrows::kNotApplicable);
                wrote = true;
            }
        if (wrote) MarkChanged();
    }
    // Kept as the stored format has it: one pair of bare keys for every group and life.
    if (FQuote) {
        TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
        for (QAbstractButton* b : {g.Yes, g.No}) {
            const char* bare = b == g.Yes ? rarrows::kBareYes : rarrows::kBareNo;
            // Checked is stored as "-1" and unchecked as "0". The comparison below avoids a write,
            // and with it a change mark, when the stored value is already right.
            const std::string value = b->isChecked() ? "-1" : "0";
            if (app.Values(bare) != value) {
                app.SetValues(bare, value);
                MarkChanged();
            }
        }
    }
}

// The button and the edit share the same parent line, which is how the right row is found. A
// disabled edit keeps its text.
void TframeSection4DReplacements::CornerButtonNotApplClick(QObject* button) {
    auto* line = button ? qobject_cast<QWidget*>(button->parent()) : nullptr;
    if (!line) return;
    for (QLineEdit* e : line->findChildren<QLineEdit*>())
        if (e->property("rarRow").toBool() && e->isEnabled()) {
            e->setText(rarrows::kNotApplicable);
            MarkChanged();
        }
}

void TframeSection4DReplacements::FillMRUList(QWidget* edit) {
    auto* line = edit->parentWidget();
    auto* list = line ? line->findChild<QToolButton*>("PopupBoxRPAR2MRU_" + edit->objectName()) : nullptr;
    if (!list) return;
    QMenu* menu = list->menu();
    // The menu is rebuilt from scratch, so it can be refilled after each new answer without
    // doubling its entries.
    menu->clear();
    const std::string key = edit->objectName().toStdString();
    const std::vector<std::string> items = MRUListItems(key);
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction* a = menu->addAction(QString::fromStdString(items[i]));
        // The entry carries its position in the list, not its text, and ChooseMRUItem reads the
        // history again. The menu must therefore be refilled whenever the history changes, or a
        // click would pick another answer.
        connect(a, &QAction::triggered, this, [this, key, i] { ChooseMRUItem(key, static_cast<int>(i)); });
    }
    list->setVisible(!items.empty());
}

// Without a history file the list is empty, which also keeps the row's history button hidden.
std::vector<std::string> TframeSection4DReplacements::MRUListItems(const std::string& rowKey) const {
    if (!FRPAR2MRUConfig) return {};
    return rarrows::MRUItems(FRPAR2MRUConfig->Document(), rowKey);
}

void TframeSection4DReplacements::ChooseMRUItem(const std::string& rowKey, int index) {
    const std::vector<std::string> items = MRUListItems(rowKey);
    auto* edit = qobject_cast<QLineEdit*>(RarFind(this, QString::fromStdString(rowKey)));
    // The index is checked against the list as it is now, which may be shorter than when the menu
    // was built. A disabled edit is not filled.
    if (!edit || index < 0 || index >= static_cast<int>(items.size()) || !edit->isEnabled()) return;
    edit->setText(QString::fromStdString(Trim(items[static_cast<std::size_t>(index)])));
    edit->setFocus(Qt::OtherFocusReason);
}

// Leaving a row does two things: it records the answer in the row's history and makes sure that
// the group stands on Yes.
void TframeSection4DReplacements::RowEditExit(QObject* object) {
    if (FInitializing) return;
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (!edit) return;
    const std::string text = edit->text().toStdString();
    // An empty row neither enters the history nor answers the group's question.
    if (text.empty()) return;
    // The order of the tests matters: the answer is added only for a tagged row with a history
    // file, and the menu is rebuilt only when AddMRUAnswer reports true.
    if (controls::WidgetTag(edit) == kHistoryRowTag && FRPAR2MRUConfig &&
        rarrows::AddMRUAnswer(*FRPAR2MRUConfig, edit->objectName().toStdString(), text))
        FillMRUList(edit);
    const QVariant group = edit->property("groupIndex");
    if (group.isValid()) {
        TGroupWidgets& g = groups_[static_cast<std::size_t>(group.toInt())];
        // Any text in a row implies Yes for its group. Setting it only when it isn't yet checked
        // avoids needless change events.
        if (g.Yes && !g.Yes->isChecked()) g.Yes->setChecked(true);
    }
}

}  // namespace vx::sections
