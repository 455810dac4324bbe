#pragma once
// Enter (and keypad Enter) presses the focused push or tool button, as Space does; and
// Enter in a field of a form that has a default button presses that button, unless the
// field used the Enter itself.
#include <QObject>

class QApplication;
class QPushButton;
class QWidget;

namespace vx::controls {

class TEnterPress : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the one filter over the whole program; once per application.
void InstallEnterPress(QApplication& app);
// Makes button the form's main action: drawn as the default, pressed by Enter in any
// field of the form.
void SetDefaultButton(QWidget* form, QPushButton* button);
// The default button of the form, if it has one.
QPushButton* DefaultButtonOf(const QWidget* form);

}  // namespace vx::controls
