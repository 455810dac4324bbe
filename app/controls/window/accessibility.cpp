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
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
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
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
            if (QAbstractButton* b = Button()) return QString(b->text()).remove(QChar('&'));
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

// The layout below top that holds widget as an item, and the item's index there.
QLayout* HoldingLayout(QLayout* top, QWidget* widget, int& index) {
    if (!top) return nullptr;
    for (int i = 0; i < top->count(); ++i) {
        QLayoutItem* item = top->itemAt(i);
        if (item->widget() == widget) {
            index = i;
            return top;
        }
        if (QLayout* inner = item->layout())
            if (QLayout* found = HoldingLayout(inner, widget, index)) return found;
    }
    return nullptr;
}

// The widget placed before index in the layout: on the left in a grid's row, the item
// before it in a row or column; null when nothing is.
QWidget* PlacedBefore(QLayout* layout, int index) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c)
            if (QLayoutItem* left = grid->itemAtPosition(row, c); left && left->widget()) return left->widget();
        return nullptr;
    }
    for (int i = index - 1; i >= 0; --i)
        if (QWidget* w = layout->itemAt(i)->widget(); w && !w->isHidden()) return w;
    return nullptr;
}

// The caption standing before the field in its row (or above it in a column), also
// where the field is the first thing of a box that stands beside the caption.
QLabel* CaptionOf(QWidget* field) {
    QWidget* item = field;
    for (int depth = 0; depth < 3 && item; ++depth) {
        QWidget* parent = item->parentWidget();
        if (!parent || item->isWindow()) return nullptr;
        int index = -1;
        QLayout* holding = HoldingLayout(parent->layout(), item, index);
        if (!holding) return nullptr;
        QWidget* before = PlacedBefore(holding, index);
        if (auto* label = qobject_cast<QLabel*>(before)) {
            if (label->isHidden() || !HasLetterOrDigit(NameOfLabel(label->text()))) return nullptr;
            if (label->buddy() && label->buddy() != field) return nullptr;
            return label;
        }
        if (before) return nullptr;
        item = parent;
    }
    return nullptr;
}

// Names each field when it shows by the caption beside it, unless it has a name.
class TCaptionNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // At each showing, not only the first polish: a control may be polished before it
        // is placed in its row.
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!IsField(w) || !w->accessibleName().isEmpty()) return false;
        // A drop-down's or spin box's own field is named with its control.
        if (QWidget* p = w->parentWidget(); p && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)))
            return false;
        QLabel* caption = CaptionOf(w);
        if (!caption) return false;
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
            return false;
        }
        if (!caption->buddy()) NameByLabel(caption, w);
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

void NameByLabel(QLabel* label, QWidget* field) {
    if (!label || !field) return;
    label->setBuddy(field);
    // Assistive technology reads a buddy's label as it stands, looks for it only beside
    // the field, and never for a list.
    const QString name = NameOfLabel(label->text());
    if ((label->parentWidget() != field->parentWidget() || name != label->text().trimmed() ||
         qobject_cast<QAbstractItemView*>(field)) &&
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
