#pragma once
// The mouse wheel turns a list, a spin box or a tab bar only while it has the focus:
// otherwise the turn is swallowed, so scrolling a page never changes an answer on it.
#include <QObject>

class QApplication;
class QWidget;

namespace vx::controls {

class TWheelGuard : public QObject {
public:
    using QObject::QObject;
    // Whether the wheel over this widget may change what it shows: a drop-down list, a
    // spin box or date field, a tab bar or a slider (never a scroll bar).
    static bool ChangesOnTheWheel(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the one guard over the whole program; once per application.
void InstallWheelGuard(QApplication& app);

}  // namespace vx::controls
