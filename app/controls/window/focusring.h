#pragma once
// The ring drawn around the control that has the keyboard focus (given by the keyboard or
// by the program, not by a mouse click, whose pointer shows where it is). It lies just outside
// the control, over its neighbours, so that the focus shows on every control whatever
// the control draws itself (a red button, an underline field, a painted tile); it takes
// no room in a layout, changes no control's size and lets the mouse through.
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vx::controls {

class TFocusRing : public QWidget {
public:
    // Pixels the ring stands out from its control on every side.
    static constexpr int kWidth = 3;

    // From now on the ring follows the application's focus; once per application.
    static void Install(QApplication& app);
    // The ring of the application; null before the first control took the focus.
    static TFocusRing* Current();
    // The control the ring is drawn around; null while it is not drawn.
    QWidget* Target() const;

    // Made by the application's focus watch on the first focus by keyboard.
    TFocusRing();
    // Drawn around that control from now on; null hides it.
    void Follow(QWidget* focused);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    QPointer<QWidget> target_;
};

}  // namespace vx::controls
