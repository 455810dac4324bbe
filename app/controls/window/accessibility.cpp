#include "app/controls/window/accessibility.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace vx::controls {
namespace {

constexpr const char* kRoleProperty = "vxAccessibleRole";

// A hand-drawn control: its role, its name, and a press that clicks its middle as the
// mouse would.
class TRoledWidget : public QAccessibleWidget {
public:
    TRoledWidget(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QWidget* w = widget();
        const QPointF at = QRectF(w->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return nullptr;
    const QVariant role = w->property(kRoleProperty);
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
    widget->setProperty(kRoleProperty, static_cast<int>(role));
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
