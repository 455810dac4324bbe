/*
 * Draws a menu row, simple shapes, a slider, a progress ring and a tab widget by hand, and inverts
 * image colours. The menu gives each item callbacks carrying its index, so clicks, keys and focus
 * in an item come back to the menu, which decides the selection, the Tab stop and the placing. The
 * slider is an event filter over a track, a knob and labels passed in or made by it; it turns
 * positions into item indexes and reports them. The tab widget lets the page switch first, asks
 * its handler shortly after, and switches back when refused.
 */
#include "app/controls/window/customwidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/controls/core/customwidgets.h"
#include "app/controls/window/accessibility.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"

namespace vx::controls {
namespace {

// Opaque greys, alpha first, for an item at rest, under the pointer and selected. The hover
// handlers test Selected() before they set either of the first two, so a selected item keeps the
// third.
constexpr std::uint32_t kItemFill = 0xFFCCCCCC, kItemHover = 0xFF999999, kItemSelected = 0xFF333333;

// Gives the form style sheets read with alpha in front: 0xFF333333 becomes "#ff333333".
QString ColourCss(std::uint32_t argb) { return QColor::fromRgba(argb).name(QColor::HexArgb); }

// The menu's items are heard as page tabs of a tab list, the selected one as selected,
// and can be pressed.
class TTopMenuItemAccessible : public QAccessibleWidget {
public:
    explicit TTopMenuItemAccessible(TTopMenuItem* item) : QAccessibleWidget(item, QAccessible::PageTab) {}
    // The flags are read from the item whenever they are asked for, so no copy has to be kept in
    // step. The cast holds because the constructor accepts nothing but a TTopMenuItem.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = static_cast<TTopMenuItem*>(widget())->Selected();
        // Each shown item is reached, by Tab or by the arrows.
        s.focusable = !widget()->isHidden();
        return s;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    // A press takes the same way as Enter or Space, through Activate(), so a disabled item stays
    // still; other actions go to the base class.
    void doAction(const QString& action) override {
        if (action == pressAction()) static_cast<TTopMenuItem*>(widget())->Activate();
        else QAccessibleWidget::doAction(action);
    }
};

// Called by Qt for objects of all kinds. A null answer says the object is not one of ours and lets
// Qt go on to its other factories.
QAccessibleInterface* TopMenuAccessible(const QString&, QObject* object) {
    if (auto* item = dynamic_cast<TTopMenuItem*>(object)) return new TTopMenuItemAccessible(item);
    if (auto* menu = dynamic_cast<TCorvaneTopMenu*>(object)) return new QAccessibleWidget(menu, QAccessible::PageTabList);
    return nullptr;
}

// The static local runs the installation on the first call only, so the constructor of each item
// can call this freely.
void InstallTopMenuAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&TopMenuAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace

// ---- top menu ----

TTopMenuItem::TTopMenuItem(QWidget* parent, int index, const QString& text, bool separator)
    : QWidget(parent), text_(new QLabel(text.trimmed(), this)), separator_(separator) {
    // "tag" is the item's position in the row, which the menu reads back to tell items apart;
    // "tagFloat" is the selection mark, 1.0 when selected, read by Selected().
    setProperty("tag", index);
    setProperty("tagFloat", 0.0);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the row at one item (the menu makes it a Tab stop); the others by arrows.
    setFocusPolicy(Qt::NoFocus);
    // Done before the first accessible name is set, because a name change is announced to
    // assistive technology and may already cause an interface to be made for the item.
    InstallTopMenuAccessible();
    setAccessibleName(text.trimmed());
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    // The label covers nearly the whole item, so mouse events are passed through it to the item,
    // where click and hover are handled.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Heard as a page tab named by its text.
    SetAccessibleRole(this, QAccessible::PageTab);
    setAccessibleName(text_->text());
}

// The shared way in for the keyboard and for assistive technology. Without a callback, or when
// disabled, it does nothing.
void TTopMenuItem::Activate() {
    if (onClick_ && isEnabled()) onClick_();
}

void TTopMenuItem::keyPressEvent(QKeyEvent* e) {
    // Combinations with Ctrl, Alt or Meta are left to the base class so that shortcuts keep
    // working. Shift is not in the mask: Shift+Enter still activates the item.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            // An item does not know its neighbours, so the menu picks the target. The key is
            // accepted even without a callback, which keeps arrows from moving something in a
            // parent.
            if (onMoveKey_) onMoveKey_(e->key());
            e->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            e->accept();
            // A held key sends repeats; they are swallowed here, so one long press activates once.
            if (!e->isAutoRepeat()) Activate();
            return;
        default: QWidget::keyPressEvent(e);
    }
}

// However the focus arrived, the menu is told and makes this item the row's Tab stop, so Tab later
// returns to the same place.
void TTopMenuItem::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (onFocused_) onFocused_();
    update();
}

void TTopMenuItem::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

void TTopMenuItem::SetFill(std::uint32_t argb) {
    fill_ = argb;
    update();
}

// The menu writes exactly 0.0 or 1.0, both represented without rounding, so the plain comparison
// is enough.
bool TTopMenuItem::Selected() const { return property("tagFloat").toDouble() == 1.0; }

void TTopMenuItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(fill_));
    // The line stands on the right edge with 4 pixels free above and below: at height 40 it runs
    // from y 4 to y 35. At height 8 its end would lie above its start, hence the test.
    if (separator_ && height() > 8) {
        p.setPen(QColor::fromRgba(0xFF999999));
        p.drawLine(width() - 1, 4, width() - 1, height() - 5);
    }
    if (hasFocus()) {
        // A frame inside the item, white on the selected dark fill, navy on the light ones.
        p.setPen(QPen(QColor::fromRgba(Selected() ? 0xFFFFFFFF : 0xFF003366), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));
    }
}

void TTopMenuItem::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The text element fills the item less its side margins of 4.
    text_->setGeometry(4, 0, std::max(0, width() - 8), height());
}

void TTopMenuItem::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (!Selected()) SetFill(kItemHover);
}

void TTopMenuItem::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (!Selected()) SetFill(kItemFill);
}

void TTopMenuItem::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    // Qt sends the release to the widget that was pressed even when the pointer has left it.
    // Testing the position lets the user cancel a click by dragging off the item.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick_) onClick_();
}

TCorvaneTopMenu::TCorvaneTopMenu(QWidget* parent) : QWidget(parent), layout_(new QWidget(this)) {
    layout_->setObjectName("Layout");
}

TCorvaneTopMenu::~TCorvaneTopMenu() = default;

// Null for an index outside the row. Callers rely on this as their range test and may pass -1 for
// "none".
TTopMenuItem* TCorvaneTopMenu::Item(int index) const {
    return index >= 0 && index < ItemCount() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// Between BeginUpdate and EndUpdate only the lines are stored; the items follow when the last
// EndUpdate rebuilds them.
void TCorvaneTopMenu::SetMenuItems(const TStringList& lines) {
    FLines.Assign(lines);
    Rebuild();
}

void TCorvaneTopMenu::BeginUpdate() { ++updating_; }

// Calls nest: after two BeginUpdate calls, the second EndUpdate rebuilds. An EndUpdate without a
// matching begin is ignored, so the counter does not fall below zero.
void TCorvaneTopMenu::EndUpdate() {
    if (updating_ > 0 && --updating_ == 0) Rebuild();
}

void TCorvaneTopMenu::Rebuild() {
    if (updating_ > 0) return;
    // Items that already show the texts stay (with their selection); texts that changed
    // are shown even when their number did not.
    bool same = ItemCount() == FLines.Count();
    for (int i = 0; same && i < ItemCount(); ++i)
        same = items_[static_cast<std::size_t>(i)]->TextElement()->text() ==
               QString::fromStdString(FLines[i]).trimmed();
    if (same) return;
    for (TTopMenuItem* item : items_) delete item;
    items_.clear();
    // The new items all start unselected, so the old index must not survive them. No selection
    // callback is sent for this.
    FSelectedItem = -1;
    const int n = FLines.Count();
    layout_->setUpdatesEnabled(false);
    for (int i = 0; i < n; ++i) {
        // The separator stands between items, so the last has none: of three items, 0 and 1 get
        // it.
        auto* item = new TTopMenuItem(layout_, i, QString::fromStdString(FLines[i]), i < n - 1);
        item->setObjectName(QString("MenuItem%1").arg(i));
        QFont f = item->TextElement()->font();
        if (!FFontFamily.isEmpty()) f.setFamily(FFontFamily);
        // A size of zero or less means none was set, and the label keeps the size it has.
        if (FFontSize > 0) f.setPixelSize(FFontSize);
        f.setBold(false);
        item->TextElement()->setFont(f);
        item->TextElement()->setStyleSheet("color: #333333;");
        // The callbacks hold the index by value, and it equals the item's "tag". Items are
        // children of layout_, itself a child of the menu, so the captured pointer lasts as long
        // as they do.
        item->onClick_ = [this, i] { SetActiveIndex(i); };
        item->onMoveKey_ = [this, i](int key) { MoveFocus(i, key); };
        item->onFocused_ = [this, i] { SetTabStop(i); };
        // Hiding is remembered by position, not by item: if position 2 was hidden before the
        // rebuild, the new item 2 starts hidden.
        item->setVisible(ItemVisible(i));
        items_.push_back(item);
    }
    // With nothing selected, -1 makes the first shown item the Tab stop. This has to wait until
    // items_ is filled, since the search runs over it.
    SetTabStop(-1);
    PlaceItems();
    layout_->setUpdatesEnabled(true);
}

// Walks from index in steps of delta, wrapping at both ends, to the next item not hidden. With 4
// items, going back from 0 gives (-1 % 4 + 4) % 4 = 3. The start may lie just outside the row: -1
// going forward begins at 0, and 4 going back begins at 3. The last step returns to the start, so
// a lone shown item is its own neighbour; -1 means none is shown.
int TCorvaneTopMenu::ShownNeighbour(int index, int delta) const {
    const int n = ItemCount();
    for (int step = 1; step <= n; ++step) {
        const int i = ((index + delta * step) % n + n) % n;
        if (ItemVisible(i)) return i;
    }
    return -1;
}

void TCorvaneTopMenu::SetTabStop(int index) {
    // The choice falls in order on the index asked for, the selected item and the first shown
    // item. ItemVisible(-1) is normally true, so with no selection this line can leave -1, which
    // the next one resolves.
    if (!Item(index) || !ItemVisible(index)) index = ItemVisible(FSelectedItem) ? FSelectedItem : -1;
    if (!Item(index)) index = ShownNeighbour(-1, 1);
    for (TTopMenuItem* item : items_) {
        const int i = item->property("tag").toInt();
        // A hidden item takes no focus at all.
        // A click never takes the focus from a field (its edits end as they did before).
        item->setFocusPolicy(ItemVisible(i) && i == index ? Qt::TabFocus : Qt::NoFocus);
    }
}

// Moves the keyboard focus only; the selection waits for Enter, Space or a click. Home and End
// search from just outside the row: with 5 items, End starts at 5 and steps back to 4.
void TCorvaneTopMenu::MoveFocus(int from, int key) {
    int to = -1;
    if (key == Qt::Key_Home) to = ShownNeighbour(-1, 1);
    else if (key == Qt::Key_End) to = ShownNeighbour(ItemCount(), -1);
    else to = ShownNeighbour(from, key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1);
    if (TTopMenuItem* item = Item(to)) {
        SetTabStop(to);
        item->setFocus(Qt::TabFocusReason);
    }
}

bool TCorvaneTopMenu::StepActive(int delta) {
    if (!isVisible() || !isEnabled() || ItemCount() == 0) return false;
    // Without a selection, a step forward starts before the first item and a step back starts
    // behind the last, so they land on the first and last shown items.
    const int from = FSelectedItem >= 0 ? FSelectedItem : (delta > 0 ? -1 : ItemCount());
    const int to = ShownNeighbour(from, delta);
    // The neighbour is the selected item itself when no other is shown. That counts as no step,
    // and the selection callback is not run.
    if (to < 0 || to == FSelectedItem) return false;
    SetActiveIndex(to);
    return true;
}

// Shares the width among the shown items and closes the gaps: with item 1 of three hidden and a
// width of 100 each, item 0 stands at 0 and item 2 at 100.
void TCorvaneTopMenu::PlaceItems() {
    layout_->setGeometry(rect());
    const int shown = ItemCount() - static_cast<int>(std::count_if(items_.begin(), items_.end(), [this](TTopMenuItem* it) {
                          return !ItemVisible(it->property("tag").toInt());
                      }));
    const int w = TopMenuItemWidth(width(), shown);
    int place = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (!ItemVisible(i)) continue;
        items_[static_cast<std::size_t>(i)]->setGeometry(place * w, 0, w, height());
        ++place;
    }
}

// Answers from the list of hidden positions, not from the widget. A position without an item
// counts as visible too, so callers that need the item also ask Item().
bool TCorvaneTopMenu::ItemVisible(int index) const {
    return std::find(hidden_.begin(), hidden_.end(), index) == hidden_.end();
}

void TCorvaneTopMenu::SetItemVisible(int index, bool visible) {
    // Leaving early when nothing changes keeps each position in hidden_ at most once, so the
    // single erase below is enough. A position may be hidden before its item exists; Rebuild
    // applies it.
    if (ItemVisible(index) == visible) return;
    if (visible) hidden_.erase(std::find(hidden_.begin(), hidden_.end(), index));
    else hidden_.push_back(index);
    if (TTopMenuItem* item = Item(index)) item->setVisible(visible);
    // The item just hidden may have been the Tab stop, so the stop is chosen anew from the
    // selected or first shown item.
    SetTabStop(-1);
    PlaceItems();
}

void TCorvaneTopMenu::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceItems();
}

// Selects the item at value, or nothing when no item has that index. The callback also runs when
// the selection stays the same: from item 1, a call with 3 reports (1, 3), and a second call with
// 3 reports (3, 3).
void TCorvaneTopMenu::SetActiveIndex(int value) {
    FSelectedItem = -1;
    FPreviousItem = -1;
    layout_->setUpdatesEnabled(false);
    // The previous selection is read from the items' own marks, so it must be found before the
    // next loop overwrites them.
    for (TTopMenuItem* item : items_)
        if (item->Selected()) {
            FPreviousItem = item->property("tag").toInt();
            break;
        }
    for (TTopMenuItem* item : items_) {
        const int index = item->property("tag").toInt();
        const bool selected = index == value;
        item->setProperty("tagFloat", selected ? 1.0 : 0.0);
        item->SetFill(selected ? kItemSelected : kItemFill);
        QFont f = item->TextElement()->font();
        f.setBold(selected);
        item->TextElement()->setFont(f);
        item->TextElement()->setStyleSheet(selected ? "color: #FFFFFF;" : "color: #333333;");
        if (selected) FSelectedItem = index;
    }
    // The row is entered at the selected item; the keyboard on the row goes with the
    // selection (a page changed by its keys, a refused change put back), so it stands on
    // the tab of the page shown.
    const auto focused = std::find_if(items_.begin(), items_.end(), [](TTopMenuItem* it) { return it->hasFocus(); });
    SetTabStop(FSelectedItem);
    if (TTopMenuItem* chosen = Item(FSelectedItem)) {
        if (focused != items_.end() && *focused != chosen && ItemVisible(FSelectedItem))
            chosen->setFocus(Qt::OtherFocusReason);
        // The event names the flag that changed; its new value is read from the interface's
        // state(), so the item's mark must already be set.
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(chosen, changed);
        QAccessible::updateAccessibility(&event);
    }
    layout_->setUpdatesEnabled(true);
    // A handler may call SetActiveIndex itself, for instance to put a refused change back. The row
    // then follows, but the handler is not entered a second time.
    if (!FInSelectedCallback) {
        FInSelectedCallback = true;
        // A handler that raises must not leave the menu deaf to later selections.
        struct TReset {
            bool& flag;
            ~TReset() { flag = false; }
        } reset{FInSelectedCallback};
        if (!FIgnoreChangeCallBack && FOnMenuSelected) FOnMenuSelected(FPreviousItem, FSelectedItem);
    }
}

// Kept for items made by a later Rebuild as well as given to those already there.
void TCorvaneTopMenu::SetFontFamily(const QString& family) {
    FFontFamily = family;
    for (TTopMenuItem* item : items_) {
        QFont f = item->TextElement()->font();
        f.setFamily(family);
        item->TextElement()->setFont(f);
    }
}

void TCorvaneTopMenu::SetFontSize(int size) {
    FFontSize = size;
    // Zero or less is stored, so later items keep their default size, while the present ones stay
    // as they are.
    if (size <= 0) return;
    for (TTopMenuItem* item : items_) {
        QFont f = item->TextElement()->font();
        f.setPixelSize(size);
        item->TextElement()->setFont(f);
    }
}

// ---- shapes ----

TRoundRect::TRoundRect(QWidget* parent, std::uint32_t fill) : QWidget(parent), fill_(fill) {}

void TRoundRect::SetFill(std::uint32_t argb) {
    fill_ = argb;
    update();
}

void TRoundRect::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(fill_));
    // Half the height as the radius turns the ends into half circles: a bar 20 high gets a radius
    // of 10.
    const double r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
}

TCircle::TCircle(QWidget* parent, std::uint32_t fill) : QWidget(parent), fill_(fill) {}

void TCircle::SetFill(std::uint32_t argb) {
    fill_ = argb;
    update();
}

void TCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(fill_));
    // The half pixel on each side keeps the smoothed edge inside the widget, where it would
    // otherwise be cut flat.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- track bar ----

TCorvaneTrackBar::TCorvaneTrackBar() = default;

TCorvaneTrackBar::~TCorvaneTrackBar() = default;

void TCorvaneTrackBar::TransformIntoCorvaneSlider(QWidget* Layout, TRoundRect* RoundRect, TCircle* Circle,
                                                  TOnTrackBarChange TrackBarChange, const TStringList& Items) {
    // May be called again with other widgets, so the filter is first taken off the former ones;
    // their events would otherwise still steer this slider.
    if (FLayout) FLayout->removeEventFilter(this);
    if (FRoundRect) FRoundRect->removeEventFilter(this);
    if (FCircle) FCircle->removeEventFilter(this);
    FLayout = Layout;
    FRoundRect = RoundRect;
    FCircle = Circle;
    FItems.Assign(Items);
    // With one of the three missing the slider stays inert: no filter is installed, and
    // eventFilter makes the same test.
    if (!FLayout || !FRoundRect || !FCircle) return;
    FLayout->installEventFilter(this);
    FRoundRect->installEventFilter(this);
    FCircle->installEventFilter(this);
    FCircle->setCursor(Qt::PointingHandCursor);
    // The knob is heard as a slider named by the caption of its track, with the item it
    // stands on; its positions' labels are links that move it. The arrows, Home and End
    // move it by keyboard.
    SetAccessibleRole(FCircle, QAccessible::Slider);
    NameFromCaption(FCircle);
    FCircle->setFocusPolicy(Qt::StrongFocus);
    // Build shows again the labels it uses, so those left from a longer earlier list stay hidden.
    for (QLabel* label : FLayout->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) label->hide();
    Build();
    // Needs the snap values Build has just filled. The new handler is stored afterwards and so is
    // not told of the starting position.
    SnapTo(FCircle->x());
    FOnTrackBarChange = std::move(TrackBarChange);
}

// The top edge that centres the knob on the track: a track at y 20, 10 high, with a knob 24 high
// gives 20 + 5 - 12 = 13.
double TCorvaneTrackBar::KnobY() const {
    return FRoundRect->y() + FRoundRect->height() / 2.0 - FCircle->height() / 2.0;
}

// Computes the positions and labels for the present width. Each resize runs it again, so it reuses
// labels and keeps the knob's x; the caller then snaps the knob to its new place.
void TCorvaneTrackBar::Build() {
    const int n = FItems.Count();
    SnapValues.assign(static_cast<std::size_t>(n), 0);
    labels_.assign(static_cast<std::size_t>(n), nullptr);
    FCircle->move(FCircle->x(), static_cast<int>(std::lround(KnobY())));
    const std::vector<double> centres = TrackBarLabelCentres(FLayout->width(), n);
    for (int i = 0; i < n; ++i) {
        // The name is made of the track's name and the index, so a later build finds the same
        // label instead of adding another.
        const QString name = FLayout->objectName() + "lblSliderHeader" + QString::number(i);
        QLabel* label = FLayout->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
        if (!label) {
            label = new QLabel(FLayout);
            label->setObjectName(name);
            label->installEventFilter(this);
        } else if (std::find(labels_.begin(), labels_.end(), label) == labels_.end()) {
            // The label may come from an earlier build or from the caller. It needs the filter in
            // both cases, or a click on it would not select its item.
            label->removeEventFilter(this);
            label->installEventFilter(this);
        }
        labels_[static_cast<std::size_t>(i)] = label;
        label->setCursor(Qt::PointingHandCursor);
        const std::string text = TrackBarLabelText(FItems[i]);
        label->setText(QString::fromStdString(text));
        label->setWordWrap(false);
        label->setStyleSheet(QString("color: %1; background: transparent;").arg(ColourCss(FFontColor)));
        QFont f = label->font();
        // -1 leaves the label's own size. Other sizes are rounded and kept at 1 or more, since a
        // font cannot have a pixel size of 0.
        if (FFontSize > -1) f.setPixelSize(std::max(1, static_cast<int>(std::lround(FFontSize))));
        if (!FFontFamily.isEmpty()) f.setFamily(FFontFamily);
        label->setFont(f);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        double w, h, y;
        if (!TrackBarLabelIsLong(text)) {
            // A label that was given a size keeps its height; a fresh one takes the height its
            // text asks for. The height is applied before measuring because the needed width is
            // computed at the label's current height.
            h = label->height() > 0 && label->testAttribute(Qt::WA_Resized) ? label->height()
                                                                            : label->sizeHint().height();
            label->resize(label->width(), static_cast<int>(h));
            w = TKEditComponentHelper::CalculateTextRequiredTextWidth(label);
            y = 0;
        } else {
            // A long text gets a box of fixed size and wraps inside it, so its width is not
            // measured.
            w = kTrackBarLongLabelWidth;
            h = kTrackBarLongLabelHeight;
            y = kTrackBarLongLabelY;
            label->setWordWrap(true);
        }
        const double centre = centres[static_cast<std::size_t>(i)];
        label->setGeometry(QRectF(centre - w / 2, y, w, h).toRect());
        // Snap values are the knob's left edge, not its centre, so they can be compared with
        // FCircle->x(). With the centre at 100 and a knob 24 wide the value is 88.
        SnapValues[static_cast<std::size_t>(i)] = centre - FCircle->width() / 2.0;
        label->show();
    }
}

// Moves the knob to the item TrackBarSnapIndex picks for a left edge of x, and reports it even
// when it was already selected. When no index comes back, the knob is only set to the right
// height.
void TCorvaneTrackBar::SnapTo(double x) {
    if (!FCircle) return;
    const int y = static_cast<int>(std::lround(KnobY()));
    FCircle->move(FCircle->x(), y);
    const std::optional<int> index = TrackBarSnapIndex(SnapValues, x);
    if (!index) return;
    FCircle->move(static_cast<int>(std::lround(SnapValues[static_cast<std::size_t>(*index)])), y);
    FLastSelectedIndex = *index;
    Report(*index);
}

void TCorvaneTrackBar::Report(int index) {
    if (FCircle && index >= 0 && index < FItems.Count()) {
        const QString value = QString::fromStdString(TrackBarLabelText(FItems[index]));
        // The description is what a screen reader hears as the value, so it is announced only when
        // its text differs. The change handler below runs in either case.
        if (FCircle->accessibleDescription() != value) {
            FCircle->setAccessibleDescription(value);
            QAccessibleEvent changed(FCircle, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
    if (FOnTrackBarChange) FOnTrackBarChange(FLayout, index, FItems.Names(index), FItems.ValueFromIndex(index));
}

// Selects by index without looking at positions, and reports like a drag does. An index out of
// range changes nothing.
void TCorvaneTrackBar::SnapToItem(int ItemIndex) {
    if (ItemIndex < 0 || ItemIndex >= static_cast<int>(SnapValues.size()) || !FCircle) return;
    FCircle->move(static_cast<int>(std::lround(SnapValues[static_cast<std::size_t>(ItemIndex)])),
                  static_cast<int>(std::lround(KnobY())));
    FLastSelectedIndex = ItemIndex;
    Report(ItemIndex);
}

// The left edge of the knob at that item, or -1 when there is no such item.
double TCorvaneTrackBar::GetSnapValue(int ItemIndex) const {
    if (ItemIndex < 0 || ItemIndex >= static_cast<int>(SnapValues.size())) return -1;
    return SnapValues[static_cast<std::size_t>(ItemIndex)];
}

bool TCorvaneTrackBar::Enabled() const { return FLayout && FLayout->isEnabled(); }

// The slider keeps no flag of its own. Disabling the track disables its child widgets, and
// eventFilter asks the track before it handles keys or mouse.
void TCorvaneTrackBar::SetEnabled(bool enabled) {
    if (FLayout) FLayout->setEnabled(enabled);
}

QLabel* TCorvaneTrackBar::Label(int i) const {
    return i >= 0 && i < static_cast<int>(labels_.size()) ? labels_[static_cast<std::size_t>(i)] : nullptr;
}

// Brings a position inside the knob, track or a label into the coordinates of the layout: x 5 in a
// label at x 80 gives 85. mapTo requires the widget to lie below FLayout.
double TCorvaneTrackBar::LayoutX(QObject* from, const QPointF& pos) const {
    auto* w = qobject_cast<QWidget*>(from);
    if (!w || w == FLayout) return pos.x();
    return w->mapTo(FLayout, pos.toPoint()).x();
}

// True stops the event before it reaches the watched widget; false lets it pass.
bool TCorvaneTrackBar::eventFilter(QObject* watched, QEvent* event) {
    if (!FLayout || !FCircle || !FRoundRect) return false;
    const auto type = event->type();
    // Handled before the enabled test, so a disabled slider is still laid out anew. The item is
    // restored by index because its position has moved, and this reports it to the handler again.
    if (watched == FLayout && type == QEvent::Resize) {
        Build();
        if (FLastSelectedIndex >= 0)
            SnapToItem(FLastSelectedIndex);
        else
            SnapTo(FCircle->x());
        return false;
    }
    if (!FLayout->isEnabled()) return false;
    if (watched == FCircle && type == QEvent::KeyPress) {
        const int last = static_cast<int>(SnapValues.size()) - 1;
        // Without a selection yet the keys count from item 0, so Right goes to item 1.
        const int at = std::max(FLastSelectedIndex, 0);
        int to = -1;
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left: case Qt::Key_Down: to = std::max(at - 1, 0); break;
            case Qt::Key_Right: case Qt::Key_Up: to = std::min(at + 1, last); break;
            case Qt::Key_Home: to = 0; break;
            case Qt::Key_End: to = last; break;
            default: return false;
        }
        // At either end the key is still taken, but the unchanged item is not reported again.
        if (to != FLastSelectedIndex) SnapToItem(to);
        return true;
    }
    // Past this test the event is one of three mouse kinds, which the cast below depends on.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const double x = LayoutX(watched, me->position());
    if (watched == FCircle && type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        // The knob keeps the mouse until release (Qt's implicit grab), so its moves and
        // release arrive here too.
        Grab = true;
        FCircle->update();
        return true;
    }
    if ((watched == FCircle || watched == FLayout) && type == QEvent::MouseMove) {
        // The knob's left edge follows the pointer within the limits of the snap values. Nothing
        // is reported during the drag; the release picks the item.
        if (Grab && (me->buttons() & Qt::LeftButton))
            FCircle->move(static_cast<int>(std::lround(TrackBarClamp(SnapValues, x))), FCircle->y());
        return Grab;
    }
    if ((watched == FCircle || watched == FLayout) && type == QEvent::MouseButtonRelease) {
        // Read before it is cleared: the release that ends a drag is swallowed, another passes on.
        // Both snap the knob to an item and report it.
        const bool held = Grab;
        Grab = false;
        SnapTo(FCircle->x());
        return held;
    }
    if (watched == FRoundRect && type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        // A press on the track moves the knob at once, without a drag.
        SnapTo(TrackBarClamp(SnapValues, x));
        return true;
    }
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        // A label click goes to the label's own item, however wide the label is.
        for (std::size_t i = 0; i < labels_.size(); ++i)
            if (watched == labels_[i]) {
                SnapTo(TrackBarClamp(SnapValues, SnapValues[i]));
                return true;
            }
    }
    return false;
}

// ---- progress ring ----

// The ring itself: background pie, progress pie from the top clockwise, inner disc.
class TCircleProgressFace : public QWidget {
public:
    // Keeps no values itself: each paint reads the colours, angle and ring width from the owner,
    // whose setters just ask for a repaint.
    TCircleProgressFace(TCircleProgress* owner) : QWidget(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor::fromRgba(owner_->backgroundColor_));
        p.drawEllipse(outer);
        // Qt measures arcs in sixteenths of a degree, so an angle of 90 becomes a span of 1440.
        const int span = static_cast<int>(std::lround(owner_->endAngle_ * 16));
        if (span > 0) {
            p.setBrush(QColor::fromRgba(owner_->progressColor_));
            // Qt counts counter-clockwise from three o'clock: start at twelve, go clockwise.
            if (span >= 360 * 16)
                p.drawEllipse(outer);
            else
                p.drawPie(outer, 90 * 16, -span);
        }
        // The white disc laid over the pie leaves a ring of this width. With an outer circle of
        // 100 and a width of 10 the disc is 80 across; from a width of 50 there is no disc and the
        // full pie shows.
        const double m = owner_->ringWidth_;
        const QRectF inner = outer.adjusted(m, m, -m, -m);
        if (inner.width() > 0 && inner.height() > 0) {
            p.setBrush(Qt::white);
            p.drawEllipse(inner);
        }
    }

private:
    TCircleProgress* owner_;
};

TCircleProgress::TCircleProgress(QWidget* parent) : QWidget(parent) {
    layout_ = new TCircleProgressFace(this);
    layout_->setObjectName("Layout");
    // A child of the face, so the text is drawn above the ring.
    label_ = new QLabel(layout_);
    label_->setObjectName("Label1");
    label_->setAlignment(Qt::AlignCenter);
    QFont f = label_->font();
    f.setPixelSize(32);
    label_->setFont(f);
    SetProgressTextColor(0xFF333333);
}

void TCircleProgress::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The ring stays round by taking the smaller side and centring it: in 300 by 200 it is 200
    // across and starts at x 50.
    const int side = std::min(width(), height());
    layout_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
    label_->setGeometry(0, 0, side, side);
}

void TCircleProgress::SetProgressWith(double width) {
    ringWidth_ = width;
    layout_->update();
}

void TCircleProgress::SetProgressColor(std::uint32_t argb) {
    progressColor_ = argb;
    layout_->update();
}

void TCircleProgress::SetProgressBackgroundColor(std::uint32_t argb) {
    backgroundColor_ = argb;
    layout_->update();
}

std::uint32_t TCircleProgress::ProgressTextColor() const { return label_->property("textColor").toUInt(); }

void TCircleProgress::SetProgressTextColor(std::uint32_t argb) {
    // The number is kept as a property because the getter could not easily read it back from the
    // style sheet.
    label_->setProperty("textColor", QVariant::fromValue<uint>(argb));
    label_->setStyleSheet(QString("color: %1; background: transparent;").arg(ColourCss(argb)));
}

QString TCircleProgress::ProgressText() const { return label_->text(); }

void TCircleProgress::SetProgressText(const QString& text) { label_->setText(text); }

// Valid because the size is set in pixels here; a font sized in points would answer -1.
double TCircleProgress::ProgressTextSize() const { return label_->font().pixelSize(); }

void TCircleProgress::SetProgressTextSize(double size) {
    QFont f = label_->font();
    // Qt refuses pixel sizes of zero or less, so the rounded size is held at 1 or more.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    label_->setFont(f);
}

void TCircleProgress::SetProgressPercentage(int value) {
    // A refused value leaves the former progress and angle in place.
    if (!ProgressPercentageAccepted(value, FMax)) return;
    FProgressVal = value;
    endAngle_ = vx::controls::ProgressEndAngle(value, FMax);
    layout_->update();
}

// ---- tab control ----

namespace {

// Tabs of the owner's tab height, as wide as their text.
class TMyTabBar : public QTabBar {
public:
    // Holds a pointer to the owner's height, not a copy, so a later SetTabHeight is seen at the
    // next size hint. The number must live as long as the bar is used.
    explicit TMyTabBar(const int* height) : height_(height) { setExpanding(false); }

protected:
    QSize tabSizeHint(int index) const override {
        QSize s = QTabBar::tabSizeHint(index);
        s.setHeight(*height_);
        return s;
    }

private:
    const int* height_;
};

}  // namespace

TMyTabControl::TMyTabControl(QWidget* parent) : QTabWidget(parent) {
    // Qt wants its tab bar replaced before the first tab is added, and the filter below must watch
    // the new bar.
    setTabBar(new TMyTabBar(&FTabHeight));
    tabBar()->installEventFilter(this);
    // The signal comes for changes made by code as well as by the user, so both go through the
    // check.
    QObject::connect(this, &QTabWidget::currentChanged, this, [this](int) { Changed(); });
    RefreshTabItems();
}

bool TMyTabControl::eventFilter(QObject* watched, QEvent* e) {
    // A control whose tabs are hidden takes no focus: Tab would be handed to the hidden bar
    // and stay where it was.
    if (watched == tabBar() && (e->type() == QEvent::HideToParent || e->type() == QEvent::ShowToParent))
        setFocusPolicy(tabBar()->isHidden() ? Qt::NoFocus : Qt::TabFocus);
    return QTabWidget::eventFilter(watched, e);
}

bool TMyTabControl::event(QEvent* e) {
    // The base class goes first so that the refresh sees the new style. The refresh sends its
    // StyleChange to the bar, not to this control, so it does not come back here.
    const bool done = QTabWidget::event(e);
    // The style-applied moment of the control: its first showing and every restyle.
    if (e->type() == QEvent::Show || e->type() == QEvent::StyleChange) RefreshTabItems();
    return done;
}

void TMyTabControl::SetTabHeight(int height) {
    FTabHeight = height;
    RefreshTabItems();
}

void TMyTabControl::SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

// Puts the check in front of the change handler. The first call moves the present handler behind
// it; later calls replace just the question. Call SetOnChange before this, since it overwrites
// whatever handler is installed, the check included.
void TMyTabControl::SetOnBeforeTabItemChange(TBeforeTabItemChange handler) {
    FMyTabItemCanChange = std::move(handler);
    if (!checkInstalled_) {
        FOriginalOnChangeEvent = onChange_;
        onChange_ = [this](QObject*) { Check(); };
        checkInstalled_ = true;
        // Changes made before the check were never followed: start from the tab shown.
        FOldTabItem = currentWidget();
    }
}

void TMyTabControl::Changed() {
    if (onChange_) onChange_(this);
}

void TMyTabControl::RefreshTabItems() {
    if (!FOldTabItem) FOldTabItem = currentWidget();
    tabBar()->setExpanding(false);
    // Regular text for every tab, bold for the active one: the stylesheet's selected-tab
    // rule draws the weight; the height comes from the bar's size hint.
    QFont f = tabBar()->font();
    f.setBold(false);
    tabBar()->setFont(f);
    // The bar keeps its tab sizes until told that its look changed.
    QEvent changed(QEvent::StyleChange);
    // Sent directly rather than posted, so the event can live on the stack and the tabs are
    // measured anew before this returns.
    QCoreApplication::sendEvent(tabBar(), &changed);
}

// False for a page that is not a TMyTabItem and for an index without a page, where widget() gives
// null.
bool TMyTabControl::TabIsFocused(int index) const {
    auto* item = dynamic_cast<TMyTabItem*>(widget(index));
    return item && item->IsFocused();
}

void TMyTabControl::SetFocusedFlag(int index, bool focused) {
    if (auto* item = dynamic_cast<TMyTabItem*>(widget(index))) item->SetIsFocused(focused);
}

// Runs after the page has changed. Going from tab 0 to tab 2, the handler is asked about (0, 2);
// if it agrees, the original handler runs, and if not, tab 0 is shown again.
void TMyTabControl::Check() {
    // Keeps the switch back to a refused tab from being checked as a new change.
    if (FChangeCheckingDisabled) return;
    FNewTabItem = currentWidget();
    TDelayedExecution::Execute(this, std::function<void()>([this] {
        bool canChange = true;
        int current = 0, next = 0;
        if (FMyTabItemCanChange) {
            if (FNewTabItem) next = currentIndex();
            // Looked up when the delayed call runs, so tabs added or removed meanwhile do not
            // shift it. A page no longer in the control gives -1, which becomes the first tab.
            if (FOldTabItem) current = indexOf(FOldTabItem);
            if (current < 0) current = 0;
            // canChange starts as true, so a handler that leaves it alone allows the change.
            FMyTabItemCanChange(this, current, next, canChange);
            if (canChange) {
                if (FOriginalOnChangeEvent) FOriginalOnChangeEvent(this);
                SetFocusedFlag(current, false);
            } else {
                const bool was = FChangeCheckingDisabled;
                FChangeCheckingDisabled = true;
                SetFocusedFlag(next, false);
                // Taking the style off the bar and putting it on again makes it be applied afresh.
                tabBar()->style()->unpolish(tabBar());
                tabBar()->style()->polish(tabBar());
                setCurrentIndex(current);
                // Put back to its former value rather than to false, so a check switched off
                // elsewhere stays off.
                FChangeCheckingDisabled = was;
            }
        }
        // The page now shown is the starting point of the next check: the new one when allowed,
        // the old one when refused.
        FOldTabItem = currentWidget();
    }),
                               10);
}

// ---- image inversion ----

void InvertImageColours(QImage& image) {
    if (image.isNull()) return;
    const QImage::Format original = image.format();
    // The pixel function works on premultiplied values, and 32 bits a pixel let a row be read as
    // QRgb. The copy shares its data with image until scanLine separates them, so image keeps its
    // pixels until the end.
    QImage work = original == QImage::Format_ARGB32_Premultiplied
                      ? image
                      : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A conversion can fail, for example for want of memory; the caller's image is then left as it
    // was.
    if (work.isNull()) return;
    for (int y = 0; y < work.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) line[x] = InvertPremultipliedPixel(line[x]);
    }
    // The result goes back in the format the image came in, so the caller sees only other colours.
    image = original == QImage::Format_ARGB32_Premultiplied ? work : work.convertToFormat(original);
}

void InvertImageColours(QLabel* image) {
    if (!image) return;
    // A label showing text or nothing has a null pixmap and is left alone.
    const QPixmap pm = image->pixmap();
    if (pm.isNull()) return;
    QImage img = pm.toImage();
    InvertImageColours(img);
    image->setPixmap(QPixmap::fromImage(img));
}

}  // namespace vx::controls
