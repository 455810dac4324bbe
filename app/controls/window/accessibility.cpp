#include "app/controls/window/accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace vx::controls {

const char* const kAccessibleRoleProperty = "vxAccessibleRole";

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
    if (label->parentWidget() != field->parentWidget() && field->accessibleName().isEmpty())
        field->setAccessibleName(NameOfLabel(label->text()));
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
