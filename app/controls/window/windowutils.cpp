/*
 * Arranges keyboard focus inside windows, brings the newest registered window to the front and
 * scrolls a form clear of an on-screen keyboard. The tab order comes from a recursive walk over
 * the widgets into one flat list, which is then linked through Qt's focus chain; the searches for
 * a first control or field read that same chain, so they depend on it being set beforehand. A
 * callout's controls get an event filter that closes their order into a ring. The keyboard handler
 * switches between a shifted and a restored state, while the visible flag is shared by the whole
 * process.
 */
#include "app/controls/window/windowutils.h"

#include <QGraphicsOpacityEffect>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>
#include <atomic>
#include <vector>

#include "app/controls/core/keyboardoffset.h"
#include "app/controls/core/taborder.h"
#include "app/controls/window/kcontrols.h"
#include "platform/exceptions.h"

namespace vx::controls {
namespace {

// The glow and the overlay of a control are its drawing, not places in the tab order.
bool IsControlPart(const QWidget* w) {
    return dynamic_cast<const TInnerGlow*>(w) || dynamic_cast<const TDisabledOverlay*>(w);
}

// Inputs keep their inner widgets (a spin box's edit) to themselves.
bool HoldsControls(const QWidget* w) {
    // Decides how deep the walk goes: a panel without focus, a scroll area or a tab widget is
    // searched further, while a focusable spin box ends the descent.
    return w->focusPolicy() == Qt::NoFocus || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QTabWidget*>(w);
}

// The widgets of a layout in the order it places them on screen: a box's items one after
// the other (a row of columns: each column whole, then the next), a grid's cells row by
// row, each nested layout whole where it stands.
void LayoutOrder(QLayout* layout, std::vector<QWidget*>& out) {
    // Each item carries a (row, column) key; outside a grid the row stays 0 and the column is the
    // item's index.
    std::vector<std::pair<std::pair<int, int>, QLayoutItem*>> items;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        int row = 0, column = i;
        if (grid) {
            int rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        }
        items.push_back({{row, column}, item});
    }
    auto* box = qobject_cast<QBoxLayout*>(layout);
    // A box numbers its items as they were added, whichever way it is drawn: A, B, C in a
    // right-to-left box stand on screen as C, B, A, so the list is reversed.
    if (box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
        std::reverse(items.begin(), items.end());
    // A grid also lists its items as they were added: cells (1,0), (0,1), (0,0) are sorted to
    // (0,0), (0,1), (1,0). The sort is stable, so items starting in the same cell keep their
    // adding order.
    if (grid)
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Spacers are neither widget nor layout and drop out here.
    for (const auto& entry : items) {
        QLayoutItem* item = entry.second;
        if (QWidget* w = item->widget())
            out.push_back(w);
        else if (QLayout* inner = item->layout())
            LayoutOrder(inner, out);
    }
}

// Appends the widgets below the container to flat, each one directly followed by its own contents.
// A panel P holding A and B, with C beside it, gives P, A, B, C.
void CollectTabOrder(QWidget* container, std::vector<QWidget*>& flat) {
    std::vector<QWidget*> children;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // A child that is a window of its own, such as a dialog, has its own tab order and is left
        // out.
        if (!w || w->isWindow() || IsControlPart(w)) continue;
        children.push_back(w);
    }
    // What the container's layout places comes in the layout's reading order, down each
    // column; the children placed by hand follow by their position, row by row.
    std::vector<QWidget*> ordered;
    if (container->layout()) {
        std::vector<QWidget*> laidOut;
        LayoutOrder(container->layout(), laidOut);
        // Only direct children count, each once; widgets in nested layouts qualify because Qt
        // makes them children of the widget that holds the outer layout.
        for (QWidget* w : laidOut)
            if (std::find(children.begin(), children.end(), w) != children.end() &&
                std::find(ordered.begin(), ordered.end(), w) == ordered.end())
                ordered.push_back(w);
    }
    std::vector<QWidget*> placed;
    std::vector<TTabPlace> places;
    for (QWidget* w : children) {
        if (std::find(ordered.begin(), ordered.end(), w) != ordered.end()) continue;
        placed.push_back(w);
        places.push_back({!w->objectName().isEmpty(), static_cast<double>(w->x()), static_cast<double>(w->y())});
    }
    // The returned numbers are indexes into places, which is filled in step with placed; the two
    // must stay parallel.
    for (int i : TabOrderByPosition(places)) ordered.push_back(placed[static_cast<std::size_t>(i)]);
    // Counting restarts in each container and includes widgets that take no focus, such as labels.
    int number = 0;
    for (QWidget* w : ordered) {
        w->setProperty("TabOrder", number++);
        flat.push_back(w);
        if (HoldsControls(w)) CollectTabOrder(w, flat);
    }
}

// One flag for all handlers, atomic so that it can be read from another thread.
std::atomic<bool>& KeyboardVisible() {
    static std::atomic<bool> visible{false};
    return visible;
}

}  // namespace

void FixTabOrder(QWidget* Container) { FixTabOrder(Container, nullptr); }

void FixTabOrder(QWidget* Container, const std::function<bool(const QWidget*)>& last) {
    if (!Container) return;
    std::vector<QWidget*> flat;
    CollectTabOrder(Container, flat);
    // Stable, so both groups keep their inner order: Back, Name, Next, Age becomes Name, Age,
    // Back, Next when last picks the two buttons.
    if (last) std::stable_partition(flat.begin(), flat.end(), [&](const QWidget* w) { return !last(w); });
    QWidget* previous = nullptr;
    for (QWidget* w : flat) {
        // A widget that Tab does not stop at is passed over without breaking the chain: its
        // neighbours are linked to each other.
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void TWindowsActiveWindowsHelper::RegisterWindow(QWidget* F, bool IsMainForm) { list_.RegisterWindow(F, IsMainForm); }

void TWindowsActiveWindowsHelper::UnregisterWindow(QWidget* F) { list_.UnregisterWindow(F); }

QWidget* TWindowsActiveWindowsHelper::GetMainWindow() const {
    // Only QWidget pointers enter the list through this class, which is what allows the cast back.
    return const_cast<QWidget*>(static_cast<const QWidget*>(list_.GetMainWindow()));
}

void TWindowsActiveWindowsHelper::TimerWindowsActiveWindowsHelper() {
    // The active window is null while another program is in front, and that null is passed on.
    TimerWindowsActiveWindowsHelper(QApplication::activeWindow());
}

void TWindowsActiveWindowsHelper::TimerWindowsActiveWindowsHelper(QWidget* front) {
    // A null target means there is nothing to bring forward.
    if (auto* target = const_cast<QWidget*>(static_cast<const QWidget*>(list_.KeepInFrontTarget(front)))) {
        target->show();
        target->raise();
        target->activateWindow();
    }
}

TWindowsActiveWindowsHelper& WindowsActiveWindowsHelper() {
    static TWindowsActiveWindowsHelper helper;
    return helper;
}

// Owns none of the three widgets. The form must outlive the handler's use, and the scroll box and
// layout must still exist at destruction if the form is shifted then.
TVirtualKeyboardFormScrollHandler::TVirtualKeyboardFormScrollHandler(QWidget* Form, QScrollArea* VirtualScrollBox,
                                                                     QWidget* MainLayout)
    : form_(Form) {
    if (!Form) throw Exception("Form must be assigned. Please chekc that.");
    SetVertScrollBox(VirtualScrollBox);
    SetMainLayout(MainLayout);
}

TVirtualKeyboardFormScrollHandler::~TVirtualKeyboardFormScrollHandler() {
    if (needOffset_) RestoreStep();
}

// Takes the present minimum height as the one to restore, so call it while the form is not
// shifted; otherwise the enlarged height would be kept.
void TVirtualKeyboardFormScrollHandler::SetMainLayout(QWidget* layout) {
    layout_ = layout;
    oldMinimumHeight_ = layout ? layout->minimumHeight() : 0;
}

bool TVirtualKeyboardFormScrollHandler::IsKeyboardVisible() { return KeyboardVisible().load(); }

void TVirtualKeyboardFormScrollHandler::KeyboardShown(const QRect& keyboard) {
    // Recorded even without a scroll box or layout, so the visible flag stays right for every
    // caller.
    KeyboardVisible().store(true);
    if (!scroll_ || !layout_) return;
    keyboard_ = keyboard;
    OffsetStep();
}

void TVirtualKeyboardFormScrollHandler::KeyboardHidden() {
    KeyboardVisible().store(false);
    if (!scroll_ || !layout_) return;
    keyboard_ = QRect();
    needOffset_ = false;
    RestoreStep();
}

// Computes the shift anew for the control that has the focus now. Without a needed offset the form
// goes back to its restored state; otherwise the content is made taller first and scrolled second.
void TVirtualKeyboardFormScrollHandler::OffsetStep() {
    needOffset_ = false;
    std::optional<TRectD> focused;
    QWidget* f = QApplication::focusWidget();
    if (f && (f == form_ || form_->isAncestorOf(f))) {
        const QRect r(f->mapTo(form_, QPoint(0, 0)), f->size());
        // Right and bottom are built from the size because QRect::right() is one less: left 10 and
        // width 100 give 110 here, not 109.
        focused = TRectD{double(r.left()), double(r.top()), double(r.left() + r.width()), double(r.top() + r.height())};
    }
    const int viewportY = scroll_->verticalScrollBar()->value();
    const TRectD kb{double(keyboard_.left()), double(keyboard_.top()), double(keyboard_.left() + keyboard_.width()),
                    double(keyboard_.top() + keyboard_.height())};
    const std::optional<double> offset = KeyboardViewportOffset(focused, viewportY, kb);
    if (!offset) {
        RestoreStep();
        return;
    }
    needOffset_ = true;
    layout_->setMinimumHeight(static_cast<int>(
        ContentBottomForKeyboard(layout_->height(), true, keyboard_.top(), form_->height())));
    // Lets the new minimum height reach the scroll bar's range; setValue would otherwise be cut
    // off at the old maximum.
    QApplication::processEvents();
    scroll_->verticalScrollBar()->setValue(static_cast<int>(*offset));
}

// Scrolls to the top, not to the position held before the shift, and gives the layout its
// remembered minimum height.
void TVirtualKeyboardFormScrollHandler::RestoreStep() {
    if (scroll_) scroll_->verticalScrollBar()->setValue(0);
    if (layout_) layout_->setMinimumHeight(oldMinimumHeight_);
}

// Visible means actually shown, so nothing qualifies before its window is. StrongFocus and
// WheelFocus include the Tab bit, ClickFocus does not. A widget with a focus proxy is refused
// because the proxy receives the focus in its place.
bool TakesKeyboard(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled() && w->width() > 0 && w->height() > 0 &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

QWidget* FirstKeyboardControl(QWidget* root) {
    if (!root) return nullptr;
    // The chain runs through the whole window; the first met below root leads.
    QWidget* w = root;
    // The focus chain is a circle, so coming back to root ends the search; the count is an upper
    // bound on the steps.
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == root) break;
        if (root->isAncestorOf(w) && TakesKeyboard(w)) return w;
    }
    return nullptr;
}

QWidget* FirstKeyboardField(QWidget* root) {
    if (!root) return nullptr;
    const auto field = [](const QWidget* w) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w))
            return true;
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        // Check boxes, radio buttons and toggle buttons count as fields; plain push buttons do
        // not.
        return button && button->isCheckable();
    };
    QWidget* w = root;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == root) break;
        if (!root->isAncestorOf(w) || !TakesKeyboard(w) || !field(w)) continue;
        // A group of options is entered on its ticked button, as Tab enters it.
        if (auto* option = dynamic_cast<TKRadioButton*>(w))
            for (TKRadioButton* member : option->GroupMembers())
                if (member->isChecked() && root->isAncestorOf(member) && TakesKeyboard(member)) return member;
        return w;
    }
    return FirstKeyboardControl(root);
}

namespace {

// Event filter that handles Tab for a fixed list of widgets. The guarded pointers turn null when a
// widget is destroyed, and the search then skips that place.
class TTabRound : public QObject {
public:
    TTabRound(std::vector<QPointer<QWidget>> order, QObject* owner) : QObject(owner), order_(std::move(order)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier; both go backwards.
        const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const int n = static_cast<int>(order_.size());
        int at = -1;
        for (int i = 0; i < n; ++i)
            if (order_[static_cast<std::size_t>(i)] == watched) at = i;
        if (at < 0) return false;
        for (int step = 1; step < n; ++step) {
            // Adding n before the second remainder keeps the index from going negative: with n =
            // 3, at = 0 and one step back, -1 becomes 2.
            QWidget* next = order_[static_cast<std::size_t>(((at + (back ? -step : step)) % n + n) % n)];
            if (TakesKeyboard(next)) {
                next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                return true;
            }
        }
        return true;  // alone in the round: it keeps the keyboard
    }

private:
    std::vector<QPointer<QWidget>> order_;
};

}  // namespace

// Expects non-null widgets of one window. The filter belongs to the first of them and is destroyed
// with it, which ends the round for the others.
void KeepTabWithin(const std::vector<QWidget*>& order) {
    if (order.empty()) return;
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    auto* round = new TTabRound(std::vector<QPointer<QWidget>>(order.begin(), order.end()), order.front());
    for (QWidget* w : order) w->installEventFilter(round);
}

bool FocusAfterAction(QWidget* preferred, QWidget* root) {
    // Both arguments may be null: a null preferred falls through to root, and a null root finds
    // nothing.
    QWidget* target = TakesKeyboard(preferred) ? preferred : FirstKeyboardControl(root);
    if (!target) return false;
    target->setFocus(Qt::TabFocusReason);
    return true;
}

void SetOpacity(QWidget* w, double opacity) {
    if (opacity >= 1) {
        // Removing the effect also deletes it, as the widget owns it.
        w->setGraphicsEffect(nullptr);
        return;
    }
    // An opacity effect already in place is reused; an effect of another kind is replaced, since a
    // widget holds just one.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

}  // namespace vx::controls
