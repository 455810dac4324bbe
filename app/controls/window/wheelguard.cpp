/*
 * An application-wide event filter that acts at two moments. When a widget is polished, its focus
 * policy is lowered so that the wheel cannot focus it; later wheel events over it are dropped
 * while it lacks the focus.
 */
#include "app/controls/window/wheelguard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>

namespace vx::controls {

bool TWheelGuard::ChangesOnTheWheel(const QWidget* widget) {
    if (!widget) return false;
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QTabBar*>(widget))
        return true;
    // A scroll bar is a QAbstractSlider too, so without the second test the wheel over it would be
    // dropped.
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

bool TWheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish) {
        // A wheel turn would first give such a control the focus, and then turn it.
        if (ChangesOnTheWheel(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        // The polish event itself still has to reach the widget.
        return false;
    }
    if (event->type() != QEvent::Wheel || !ChangesOnTheWheel(widget) || widget->hasFocus()) return false;
    return true;
}

void InstallWheelGuard(QApplication& app) {
    static TWheelGuard* guard = nullptr;
    if (guard) return;
    guard = new TWheelGuard(&app);
    app.installEventFilter(guard);
}

}  // namespace vx::controls
