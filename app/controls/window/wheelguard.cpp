#include "app/controls/window/wheelguard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace vx::controls {

bool TWheelGuard::ChangesOnTheWheel(const QWidget* widget) {
    if (!widget) return false;
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QTabBar*>(widget))
        return true;
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

bool TWheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish) {
        // A wheel turn would first give such a control the focus, and then turn it.
        if (ChangesOnTheWheel(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel || !ChangesOnTheWheel(widget) || widget->hasFocus()) return false;
    // The turn goes on to what holds the control, so the page scrolls under the mouse. A
    // turn sent on does not travel up by itself: it is offered to each holder in turn.
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QPointF at = wheel->position();
    QWidget* from = widget;
    for (QWidget* holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        at = from->mapTo(holder, at);
        from = holder;
        if (ChangesOnTheWheel(holder)) continue;
        QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                           wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        passed.ignore();
        QCoreApplication::sendEvent(holder, &passed);
        if (passed.isAccepted() || holder->isWindow()) break;
    }
    return true;
}

void InstallWheelGuard(QApplication& app) {
    static TWheelGuard* guard = nullptr;
    if (guard) return;
    guard = new TWheelGuard(&app);
    app.installEventFilter(guard);
}

}  // namespace vx::controls
