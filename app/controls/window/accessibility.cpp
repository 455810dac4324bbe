#include "app/controls/window/accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <utility>
#include <vector>
#include <QWidget>

namespace vx::controls {

const char* const kAccessibleRoleProperty = "vxAccessibleRole";
const char* const kAccessiblePartsProperty = "vxAccessiblePart";

namespace {


// A control with a role of our own: its name, its state as a button where it is one,
// and a press that clicks it (a hand-drawn one in its middle, as the mouse would).
class TRoledWidget : public QAccessibleWidget {
public:
    TRoledWidget(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    QAbstractButton* Button() const { return qobject_cast<QAbstractButton*>(widget()); }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Button() && Button()->isCheckable()) names.prepend(toggleAction());
        names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action != pressAction() && action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QWidget* w = widget();
        if (!w->isEnabled()) return;
        if (QAbstractButton* b = Button()) {
            b->click();
            return;
        }
        const QPointF at = QRectF(w->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (QAbstractButton* b = Button()) {
            s.checkable = b->isCheckable();
            s.checked = b->isChecked();
            s.pressed = b->isDown();
        }
        if (role() == QAccessible::PageTab) {
            // The top menu's items mark the selected one by their "tagFloat" of 1.
            s.selectable = true;
            s.selected = widget()->property("tagFloat").toDouble() == 1.0;
        }
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
            if (QAbstractButton* b = Button()) return QString(b->text()).remove(QChar('&'));
            if (auto* label = qobject_cast<QLabel*>(widget())) return NameOfLabel(label->text());
            return {};
        }
        return QAccessibleWidget::text(t);
    }
};

bool HasLetterOrDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The controls a label beside names: fields, drop-downs, spin boxes, lists.
bool IsField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || w->property(kAccessiblePartsProperty).isValid();
}

// The path of layouts from top down to the one that holds widget as an item, with the
// index of the next step (or of the widget) in each.
bool PathTo(QLayout* top, QWidget* widget, std::vector<std::pair<QLayout*, int>>& path) {
    if (!top) return false;
    for (int i = 0; i < top->count(); ++i) {
        QLayoutItem* item = top->itemAt(i);
        path.emplace_back(top, i);
        if (item->widget() == widget) return true;
        if (QLayout* inner = item->layout(); inner && PathTo(inner, widget, path)) return true;
        path.pop_back();
    }
    return false;
}

// Hidden on purpose: a widget not shown yet (its window is being shown) counts as there.
bool PutAway(const QWidget* w) { return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide); }

// The shown widget placed before index in the layout: on the left in a grid's row, the
// item before it in a row or column; null when nothing is.
QWidget* PlacedBefore(QLayout* layout, int index) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        QWidget* left = nullptr;
        for (int c = column - 1; c >= 0 && !left; --c)
            if (QLayoutItem* at = grid->itemAtPosition(row, c); at && at->widget() && !PutAway(at->widget()))
                left = at->widget();
        if (left || column > 0) return left;
        // The first column of a grid of columns: the heading above it.
        for (int r = row - 1; r >= 0; --r)
            if (QLayoutItem* up = grid->itemAtPosition(r, column); up && up->widget() && !PutAway(up->widget()))
                return qobject_cast<QLabel*>(up->widget());
        return nullptr;
    }
    for (int i = index - 1; i >= 0; --i)
        if (QWidget* w = layout->itemAt(i)->widget(); w && !PutAway(w)) return w;
    return nullptr;
}

// A field in a table of fields (a grid whose rows and columns hold fields): named by
// the caption of its row and the heading of its column, across the fields between.
QString TableName(QWidget* field) {
    QWidget* parent = field->parentWidget();
    if (!parent) return {};
    std::vector<std::pair<QLayout*, int>> path;
    if (!PathTo(parent->layout(), field, path)) return {};
    auto* grid = qobject_cast<QGridLayout*>(path.back().first);
    if (!grid) return {};
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(path.back().second, &row, &column, &rows, &columns);
    auto labelAt = [grid](int r, int c) -> QLabel* {
        QLayoutItem* at = grid->itemAtPosition(r, c);
        auto* label = at ? qobject_cast<QLabel*>(at->widget()) : nullptr;
        return label && !PutAway(label) && HasLetterOrDigit(NameOfLabel(label->text())) ? label : nullptr;
    };
    QLabel *rowCaption = nullptr, *heading = nullptr;
    for (int c = column - 1; c >= 0 && !rowCaption; --c) rowCaption = labelAt(row, c);
    for (int r = row - 1; r >= 0 && !heading; --r) heading = labelAt(r, column);
    QStringList parts;
    if (rowCaption) parts << NameOfLabel(rowCaption->text());
    if (heading && heading != rowCaption) parts << NameOfLabel(heading->text());
    return parts.join(QStringLiteral(", "));
}

// The caption standing before the field in its row (or above it in a column), also
// where the field is the first thing of a row or box that stands beside the caption.
QLabel* CaptionOf(QWidget* field) {
    QWidget* item = field;
    for (int depth = 0; depth < 3 && item; ++depth) {
        QWidget* parent = item->parentWidget();
        if (!parent || item->isWindow()) return nullptr;
        std::vector<std::pair<QLayout*, int>> path;
        if (!PathTo(parent->layout(), item, path)) return nullptr;
        for (auto step = path.rbegin(); step != path.rend(); ++step) {
            QWidget* before = PlacedBefore(step->first, step->second);
            if (!before) continue;
            auto* label = qobject_cast<QLabel*>(before);
            if (!label || !HasLetterOrDigit(NameOfLabel(label->text()))) return nullptr;
            if (label->buddy() && label->buddy() != field) return nullptr;
            return label;
        }
        item = parent;
    }
    return nullptr;
}

// What a glyph on a button does, where the button has no name of its own.
QString NameOfGlyph(const QAbstractButton* button) {
    const QString glyph = button->text().trimmed();
    if (glyph.isEmpty()) {
        if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
            if (tool->arrowType() == Qt::LeftArrow) return QStringLiteral("Back");
            if (tool->arrowType() == Qt::RightArrow) return QStringLiteral("Next");
        }
        return {};
    }
    static const std::pair<const char16_t*, const char*> kGlyphs[] = {
        {u"\u2630", "Menu"},  {u"\u2715", "Close"}, {u"\u00D7", "Close"}, {u"\u2716", "Close"},
        {u"\u2039", "Back"},  {u"\u2190", "Back"},  {u"<", "Back"},       {u"\u276E", "Back"},
        {u"\u22EE", "More options"}, {u"+", "Add"}, {u"\u2212", "Remove"}, {u"-", "Remove"},
        {u"\u203A", "Next"},  {u"\u25B8", "Next"},  {u"\u2192", "Next"},  {u"\u21BB", "Reload"},
        {u"\u2315", "Search"}, {u"\U0001F50D", "Search"}};
    for (const auto& [text, name] : kGlyphs)
        if (glyph == QString::fromUtf16(text)) return QString::fromLatin1(name);
    return {};
}

constexpr const char* kFocusBeforeNoSize = "vxFocusBeforeNoSize";

bool WithoutSize(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->width() <= 0 || w->height() <= 0) return true;
        if (w->isWindow()) break;
    }
    return false;
}

// A control squeezed to no size (or inside a container that is) takes no Tab focus
// until it has a size again: Tab would land on nothing to be seen.
void FollowSize(QWidget* resized, bool nowEmpty) {
    QList<QWidget*> all = resized->findChildren<QWidget*>();
    all.prepend(resized);
    for (QWidget* w : all) {
        if (w->isWindow() && w != resized) continue;
        const QVariant kept = w->property(kFocusBeforeNoSize);
        if (nowEmpty && !kept.isValid() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            w->setProperty(kFocusBeforeNoSize, static_cast<int>(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
        } else if (!nowEmpty && kept.isValid() && !WithoutSize(w)) {
            w->setFocusPolicy(static_cast<Qt::FocusPolicy>(kept.toInt()));
            w->setProperty(kFocusBeforeNoSize, QVariant());
        }
    }
}

// Names the widget by what stands beside it, unless it has a name.
void NameByWhatStandsBeside(QWidget* w) {
    if (!w->accessibleName().isEmpty()) return;
    if (w->property(kAccessibleRoleProperty).toInt() == QAccessible::Slider) {
        // A hand-drawn slider's knob: named by the caption of its track.
        if (QLabel* caption = w->parentWidget() ? CaptionOf(w->parentWidget()) : nullptr)
            w->setAccessibleName(NameOfLabel(caption->text()));
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !HasLetterOrDigit(button->text())) {
        // A glyph or picture: its tip says what it does, else the glyph's usual sense;
        // a box without a text is named by its caption below.
        QString name = button->toolTip().trimmed();
        if (name.isEmpty() && button->parentWidget() && qobject_cast<QLineEdit*>(button->parentWidget()))
            name = QStringLiteral("Clear");
        if (name.isEmpty()) name = NameOfGlyph(button);
        if (!name.isEmpty()) {
            w->setAccessibleName(name);
            return;
        }
        if (!button->isCheckable()) return;
    } else if (!IsField(w) && !qobject_cast<QLabel*>(w)) {
        return;
    }
    // A drop-down's or spin box's own field is named with its control.
    if (QWidget* p = w->parentWidget(); p && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)))
        return;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // A text the program makes clickable is a link.
        if (label->testAttribute(Qt::WA_SetCursor) && label->cursor().shape() == Qt::PointingHandCursor &&
            !label->buddy() && !label->property(kAccessibleRoleProperty).isValid() &&
            HasLetterOrDigit(label->text()))
            SetAccessibleRole(label, QAccessible::Link);
        return;
    }
    QLabel* caption = CaptionOf(w);
    if (!caption) {
        if (const QString name = TableName(w); !name.isEmpty()) {
            w->setAccessibleName(name);
            return;
        }
        // A field with no caption beside it says what it takes by its placeholder.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && HasLetterOrDigit(edit->placeholderText()))
            edit->setAccessibleName(edit->placeholderText());
        return;
    }
    if (w->property(kAccessiblePartsProperty).isValid()) {
        // A field of parts (a date's day, month and year): each part is named with the
        // caption and its own name.
        const QString name = NameOfLabel(caption->text());
        for (QWidget* part : w->findChildren<QWidget*>()) {
            const QVariant own = part->property(kAccessiblePartsProperty);
            if (own.isValid() && part != w) part->setAccessibleName(name + ", " + own.toString());
        }
        w->setAccessibleName(name);
        caption->setBuddy(w);
        return;
    }
    if (!caption->buddy()) NameByLabel(caption, w);
}

// Names each field when it shows by the caption beside it, unless it has a name.
class TCaptionNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched->isWidgetType()) {
            const auto* e = static_cast<QResizeEvent*>(event);
            const bool wasEmpty = e->oldSize().isValid() && e->oldSize().isEmpty();
            const bool nowEmpty = e->size().isEmpty();
            if (nowEmpty != wasEmpty && (nowEmpty || e->oldSize().isValid()))
                FollowSize(static_cast<QWidget*>(watched), nowEmpty);
            return false;
        }
        // At each showing, not only the first polish: a control may be polished before it
        // is placed in its row.
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        NameByWhatStandsBeside(static_cast<QWidget*>(watched));
        return false;
    }
};

QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return nullptr;
    const QVariant role = w->property(kAccessibleRoleProperty);
    if (!role.isValid()) return nullptr;
    return new TRoledWidget(w, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void InstallAccessibleRoles() {
    static const bool once = [] {
        QAccessible::installFactory(RoleFactory);
        if (qApp) qApp->installEventFilter(new TCaptionNamer(qApp));
        return true;
    }();
    (void)once;
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    if (!widget) return;
    widget->setProperty(kAccessibleRoleProperty, static_cast<int>(role));
    // An interface made before the role was given (a screen reader was listening) is
    // dropped, so that the next question makes one with the role.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget); made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void NameAsButton(QWidget* widget, const QString& name) {
    if (!widget) return;
    SetAccessibleRole(widget, QAccessible::Button);
    widget->setAccessibleName(name);
}

QString NameOfLabel(const QString& labelText) {
    QString name = labelText;
    name.remove(QChar('&'));
    name.replace(QChar('\n'), QChar(' '));
    name = name.trimmed();
    while (name.endsWith(QChar(':')) || name.endsWith(QChar('*'))) name = name.left(name.size() - 1).trimmed();
    return name;
}

void NameFromCaption(QWidget* widget) {
    if (widget) NameByWhatStandsBeside(widget);
}

void NameByLabel(QLabel* label, QWidget* field) {
    if (!label || !field) return;
    label->setBuddy(field);
    // Assistive technology reads a buddy's label as it stands, looks for it only beside
    // the field, and never for a list or a box.
    const QString name = NameOfLabel(label->text());
    if ((label->parentWidget() != field->parentWidget() || name != label->text().trimmed() ||
         qobject_cast<QAbstractItemView*>(field) || qobject_cast<QAbstractButton*>(field)) &&
        field->accessibleName().isEmpty())
        field->setAccessibleName(name);
}

void Announce(QWidget* widget, const QString& text) {
    if (!widget) return;
    // An alert's name is read out when it appears, and again when the event comes.
    SetAccessibleRole(widget, QAccessible::AlertMessage);
    widget->setAccessibleName(text);
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace vx::controls
