#pragma once
// Window utilities: the tab order of a container by position, the list of the
// program's open windows with the step that keeps the newest in front, and the handler
// that keeps a focused control above an on-screen keyboard.
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app/controls/core/windowlist.h"

namespace vx::controls {

// Gives the controls below the container a tab order that follows their place on
// screen, down each column of the page and then the next column: what a container's
// layout places comes in the layout's order (a row of columns: each column whole), the
// children placed by hand after them by position, row then column, unnamed ones where
// they are met; each child's own children right after it. The number within its
// container is the widget's "TabOrder" property.
void FixTabOrder(QWidget* Container);
// The same order with the widgets that last() picks (a page's back and next buttons)
// moved after all the others, in their own order: Tab goes through a page's fields
// before it leaves them, wherever its buttons are drawn.
void FixTabOrder(QWidget* Container, const std::function<bool(const QWidget*)>& last);

// Whether the keyboard can be given to the widget: shown, enabled, of some size, taking
// Tab.
bool TakesKeyboard(const QWidget* w);
// The widgets of class T below root. The program's own controls declare no meta-object of
// their own, so findChildren<T*> would hand back every widget of their Qt base class.
template <class T>
QList<T*> OwnChildren(const QWidget* root) {
    QList<T*> found;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
    return found;
}
// The first control below root, in its Tab order, that takes the keyboard; null when none.
QWidget* FirstKeyboardControl(QWidget* root);
// The first field below root, in its Tab order, that takes the keyboard (an edit, a list
// to choose from, a box or option to tick); else its first control; null when none.
QWidget* FirstKeyboardField(QWidget* root);
// After an action: the keyboard goes to the preferred control when it can take it, else
// to the first control of root that can; false when neither can.
bool FocusAfterAction(QWidget* preferred, QWidget* root);

// Tab and Shift+Tab go round these controls in this order (the order they are drawn
// in), skipping those that cannot take the keyboard, and never leave them: for a callout
// over a dimmed page.
void KeepTabWithin(const std::vector<QWidget*>& order);

// Opacity through an effect only while below 1: an effect left on an opaque widget
// makes every grab and paint go through it.
void SetOpacity(QWidget* w, double opacity);

class TWindowsActiveWindowsHelper {
public:
    void RegisterWindow(QWidget* F, bool IsMainForm);
    void UnregisterWindow(QWidget* F);
    QWidget* GetMainWindow() const;
    // The keep-in-front step: when the newest registered window is not the front window
    // it is shown again. front: the window in front (by default the active one).
    void TimerWindowsActiveWindowsHelper();
    void TimerWindowsActiveWindowsHelper(QWidget* front);

private:
    TWindowList list_;
};

// The process-wide list, for the whole run.
TWindowsActiveWindowsHelper& WindowsActiveWindowsHelper();

// Keeps the focused control of a form above an on-screen keyboard by scrolling the form's
// content. The desktop has no on-screen keyboard and no keyboard toolbar: the handler
// works without them, and a platform that has one reports it through KeyboardShown and
// KeyboardHidden.
class TVirtualKeyboardFormScrollHandler {
public:
    // Raises "Form must be assigned. Please chekc that." without a form.
    TVirtualKeyboardFormScrollHandler(QWidget* Form, QScrollArea* VirtualScrollBox, QWidget* MainLayout);
    ~TVirtualKeyboardFormScrollHandler();

    QScrollArea* VertScrollBox() const { return scroll_; }
    void SetVertScrollBox(QScrollArea* box) { scroll_ = box; }
    QWidget* MainLayout() const { return layout_; }
    void SetMainLayout(QWidget* layout);

    // The keyboard's rectangle in the form's coordinates.
    void KeyboardShown(const QRect& keyboard);
    void KeyboardHidden();
    // Asks the platform's keyboard service to hide the keyboard; none on the desktop.
    void HideKeyboard() {}
    static bool IsKeyboardVisible();
    bool Shifted() const { return needOffset_; }

private:
    void OffsetStep();
    void RestoreStep();

    QWidget* form_;
    QScrollArea* scroll_ = nullptr;
    QWidget* layout_ = nullptr;
    QRect keyboard_;
    bool needOffset_ = false;
    int oldMinimumHeight_ = 0;
};

}  // namespace vx::controls
