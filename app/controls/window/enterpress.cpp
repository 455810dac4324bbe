/*
 * Filters key events for the whole application and turns a plain Enter into a button click. The
 * focused widget gets the key first; if it ignores it, Qt offers the key to each parent in turn,
 * and the filter sees it again with that parent as the watched object. The first ancestor with a
 * usable default button clicks it and ends the climb. The default button is kept as a property on
 * the form.
 */
#include "app/controls/window/enterpress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace vx::controls {

namespace {

constexpr const char* kDefaultButtonProperty = "vxDefaultButton";

bool IsEnter(const QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // The keypad flag is masked out, so keypad Enter counts, while Shift+Enter or Ctrl+Enter does
    // not.
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QAbstractButton* PressableButton(QObject* watched) {
    if (!qobject_cast<QPushButton*>(watched) && !qobject_cast<QToolButton*>(watched)) return nullptr;
    auto* button = static_cast<QAbstractButton*>(watched);
    return button->isEnabled() && button->isVisible() ? button : nullptr;
}

}  // namespace

bool TEnterPress::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsEnter(key)) return false;
    // The focus of the key's own window (the application's may be elsewhere while that
    // window is not active).
    QWidget* focus = static_cast<QWidget*>(watched)->window()->focusWidget();
    if (watched == focus) {
        QAbstractButton* button = PressableButton(watched);
        // A focused field keeps its Enter; only what it ignores reaches its parents.
        if (!button) return false;
        // The press clicks; its release and held repeats have nothing more to do.
        if (type == QEvent::KeyPress && !key->isAutoRepeat()) button->click();
        return true;
    }
    // An Enter the focused field left unused travels up its form to the form's main action.
    if (type != QEvent::KeyPress || key->isAutoRepeat()) return false;
    auto* form = static_cast<QWidget*>(watched);
    if (!focus || !form->isAncestorOf(focus)) return false;
    QPushButton* button = DefaultButtonOf(form);
    // Returning false lets the key climb on to an outer form.
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    button->click();
    return true;
}

void InstallEnterPress(QApplication& app) {
    static TEnterPress* filter = nullptr;
    if (filter) return;
    filter = new TEnterPress(&app);
    app.installEventFilter(filter);
}

void SetDefaultButton(QWidget* form, QPushButton* button) {
    if (!form || !button) return;
    QPushButton* before = DefaultButtonOf(form);
    // Setting the same button again stops here, so no second connection is made.
    if (before == button) return;
    if (before) before->setDefault(false);
    button->setDefault(true);
    form->setProperty(kDefaultButtonProperty, QVariant::fromValue(static_cast<QObject*>(button)));
    QPointer<QWidget> guarded(form);
    // Clears the property when the button dies, so DefaultButtonOf does not cast a dangling
    // pointer.
    QObject::connect(button, &QObject::destroyed, form, [guarded] {
        if (guarded) guarded->setProperty(kDefaultButtonProperty, QVariant());
    });
}

QPushButton* DefaultButtonOf(const QWidget* form) {
    if (!form) return nullptr;
    // An unset property yields a null pointer, which the cast passes on as null.
    return qobject_cast<QPushButton*>(form->property(kDefaultButtonProperty).value<QObject*>());
}

}  // namespace vx::controls
