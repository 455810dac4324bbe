#pragma once
// The shared widgets: the step menu of equal-width items (TCorvaneTopMenu), the slider
// made of a layout, a rounded track and a round knob that snaps to labelled positions
// (TCorvaneTrackBar, with the TRoundRect and TCircle shapes it is built from), the
// progress ring with a centre text (TCircleProgress), the tab control that offers every
// tab change to a handler that may refuse it (TMyTabControl, TMyTabItem), and the colour
// inversion of a picture (InvertImageColours).
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "platform/stringlist.h"

namespace vx::controls {

// One item of the top menu: a rectangle with its text; "tag" is its index and
// "tagFloat" 1 while it is selected. The items form a row of page tabs for the
// keyboard and assistive technology: one Tab stop, arrows between the items, Enter or
// Space chooses as a click does.
class TTopMenuItem : public QWidget {
public:
    TTopMenuItem(QWidget* parent, int index, const QString& text, bool separator);
    std::uint32_t Fill() const { return fill_; }
    void SetFill(std::uint32_t argb);
    bool Selected() const;
    QLabel* TextElement() const { return text_; }
    // Chooses the item as a click does.
    void Activate();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    friend class TCorvaneTopMenu;
    std::function<void()> onClick_;
    std::function<void(int key)> onMoveKey_;
    std::function<void()> onFocused_;
    QLabel* text_;
    std::uint32_t fill_ = 0xFFCCCCCC;
    bool separator_;
};

// Reports the item left and the item chosen.
using TOnMenuSelected = std::function<void(int PreviousItem, int SelectedItem)>;

class TCorvaneTopMenu : public QWidget {
public:
    explicit TCorvaneTopMenu(QWidget* parent = nullptr);
    ~TCorvaneTopMenu() override;

    // The selected item's index; -1 when none.
    int ActiveIndex() const { return FSelectedItem; }
    // Selects the item of that index (none when no item has it) and reports it, also
    // when it was already selected; a write from inside the handler does not report.
    void SetActiveIndex(int value);
    const QString& FontFamily() const { return FFontFamily; }
    void SetFontFamily(const QString& family);
    int FontSize() const { return FFontSize; }
    void SetFontSize(int size);
    const TStringList& MenuItems() const { return FLines; }
    // Replaces the texts and rebuilds the items (all unselected).
    void SetMenuItems(const TStringList& lines);
    void SetOnMenuSelected(TOnMenuSelected handler) { FOnMenuSelected = std::move(handler); }
    bool IgnoreChangeCallBack() const { return FIgnoreChangeCallBack; }
    void SetIgnoreChangeCallBack(bool ignore) { FIgnoreChangeCallBack = ignore; }
    // Changes between the two are rebuilt once, at EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    QWidget* Layout() const { return layout_; }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    // A hidden item keeps its index but takes no room: the others share the width.
    void SetItemVisible(int index, bool visible);
    bool ItemVisible(int index) const;
    TTopMenuItem* Item(int index) const;
    // Chooses the next (delta 1) or previous (delta -1) shown item after the selected
    // one, round the row, as a click on it would; false when the menu cannot be used
    // (hidden, disabled) or has no other shown item.
    bool StepActive(int delta);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Rebuild();
    void PlaceItems();
    // The shown item delta places from index, round the row; -1 when none is shown.
    int ShownNeighbour(int index, int delta) const;
    // The one item Tab stops at: the focused or selected one, else the first shown.
    void SetTabStop(int index);
    void MoveFocus(int from, int key);

    QWidget* layout_;
    TStringList FLines;
    QString FFontFamily;
    int FFontSize = 0;
    int FSelectedItem = -1;
    int FPreviousItem = -1;
    bool FIgnoreChangeCallBack = false;
    bool FInSelectedCallback = false;
    int updating_ = 0;
    TOnMenuSelected FOnMenuSelected;
    std::vector<TTopMenuItem*> items_;
    std::vector<int> hidden_;  // indexes of the hidden items, kept over a rebuild
};

// A filled rounded rectangle (the track bar's track).
class TRoundRect : public QWidget {
public:
    explicit TRoundRect(QWidget* parent = nullptr, std::uint32_t fill = 0xFFCCCCCC);
    void SetFill(std::uint32_t argb);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::uint32_t fill_;
};

// A filled circle (the track bar's knob).
class TCircle : public QWidget {
public:
    explicit TCircle(QWidget* parent = nullptr, std::uint32_t fill = 0xFFE11B22);
    void SetFill(std::uint32_t argb);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::uint32_t fill_;
};

// Reports the item the knob snapped to: the layout, its index, and the line's name and
// value parts.
using TOnTrackBarChange =
    std::function<void(QObject* Sender, int ItemIndex, const std::string& Name, const std::string& Value)>;

// Not a widget: turns a frame's layout with a track and a knob (both children of the
// layout) into a slider. The layout, track and knob stay the frame's; the object must
// not outlive them.
class TCorvaneTrackBar : public QObject {
public:
    TCorvaneTrackBar();
    ~TCorvaneTrackBar() override;

    // Wires the layout, the track and the knob, builds one label per line of Items
    // ("name=value"; the label shows the value) and snaps the knob to its position
    // without reporting it. Items holds at least two lines.
    void TransformIntoCorvaneSlider(QWidget* Layout, TRoundRect* RoundRect, TCircle* Circle,
                                    TOnTrackBarChange TrackBarChange, const TStringList& Items);
    // Puts the knob on the item and reports it; an index out of range changes nothing.
    void SnapToItem(int ItemIndex);
    // The knob's left position for the item; -1 when the index is out of range.
    double GetSnapValue(int ItemIndex) const;

    bool Enabled() const;
    void SetEnabled(bool enabled);
    const TStringList& Items() const { return FItems; }
    QWidget* Layout() const { return FLayout; }
    TCircle* Circle() const { return FCircle; }
    TRoundRect* RoundRect() const { return FRoundRect; }
    void SetOnTrackBarChange(TOnTrackBarChange handler) { FOnTrackBarChange = std::move(handler); }
    std::uint32_t FontColor() const { return FFontColor; }
    void SetFontColor(std::uint32_t argb) { FFontColor = argb; }
    double FontSize() const { return FFontSize; }
    void SetFontSize(double size) { FFontSize = size; }
    const QString& FontFamily() const { return FFontFamily; }
    void SetFontFamily(const QString& family) { FFontFamily = family; }
    int LastSelectedIndex() const { return FLastSelectedIndex; }
    bool Grabbed() const { return Grab; }
    // The label of line i (named the layout's name + "lblSliderHeader" + i).
    QLabel* Label(int i) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void SnapTo(double x);
    void Report(int index);
    double KnobY() const;
    double LayoutX(QObject* from, const QPointF& pos) const;

    bool Grab = false;
    QWidget* FLayout = nullptr;
    TCircle* FCircle = nullptr;
    TRoundRect* FRoundRect = nullptr;
    std::uint32_t FFontColor = 0xFF666666;
    double FFontSize = -1;
    QString FFontFamily;
    int FLastSelectedIndex = -1;
    TStringList FItems;
    TOnTrackBarChange FOnTrackBarChange;
    std::vector<double> SnapValues;
    std::vector<QLabel*> labels_;
};

// A round progress indicator: a background ring, the progress pie from the top
// clockwise, an inner disc and a centre text.
class TCircleProgress : public QWidget {
public:
    explicit TCircleProgress(QWidget* parent = nullptr);

    double ProgressWith() const { return ringWidth_; }
    void SetProgressWith(double width);
    std::uint32_t ProgressColor() const { return progressColor_; }
    void SetProgressColor(std::uint32_t argb);
    std::uint32_t ProgressBackgroundColor() const { return backgroundColor_; }
    void SetProgressBackgroundColor(std::uint32_t argb);
    std::uint32_t ProgressTextColor() const;
    void SetProgressTextColor(std::uint32_t argb);
    QString ProgressText() const;
    void SetProgressText(const QString& text);
    double ProgressTextSize() const;
    void SetProgressTextSize(double size);
    int ProgressPercentage() const { return FProgressVal; }
    // A value below 0 or above the maximum (100) is ignored.
    void SetProgressPercentage(int value);
    // The progress pie's end angle in degrees (360 until a percentage is set).
    double ProgressEndAngle() const { return endAngle_; }
    QWidget* Layout() const { return layout_; }
    QLabel* Label1() const { return label_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TCircleProgressFace;
    QWidget* layout_;
    QLabel* label_;
    int FProgressVal = 0;
    int FMax = 100;
    double endAngle_ = 360;
    double ringWidth_ = 10;
    std::uint32_t progressColor_ = 0xFF666666;
    std::uint32_t backgroundColor_ = 0xFFFF0000;
};

// A page of the tab control with a focused flag of its own.
class TMyTabItem : public QWidget {
public:
    explicit TMyTabItem(QWidget* parent = nullptr) : QWidget(parent) {}
    bool IsFocused() const { return focused_; }
    // Sets the flag only; the keyboard focus stays where it is.
    void SetIsFocused(bool focused) { focused_ = focused; }

private:
    bool focused_ = false;
};

// Answers whether the tab control may change from one page to another.
using TBeforeTabItemChange =
    std::function<void(QObject* Sender, int ACurrentPageIndex, int ANewPageIndex, bool& ACanChange)>;

class TMyTabControl : public QTabWidget {
public:
    explicit TMyTabControl(QWidget* parent = nullptr);

    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int height);
    // The control's own change handler, called with the control on every change until a
    // before-change handler is installed.
    void SetOnChange(TNotifyEvent handler);
    // Installs the check of every tab change: 10 ms after a change the handler is asked;
    // an allowed change then calls the change handler kept from SetOnChange, a refused one
    // returns to the previous tab without calling it. Install it after SetOnChange.
    void SetOnBeforeTabItemChange(TBeforeTabItemChange handler);
    bool DisableChangeChecking() const { return FChangeCheckingDisabled; }
    void SetDisableChangeChecking(bool disabled) { FChangeCheckingDisabled = disabled; }
    // Tabs as wide as their text, all of TabHeight, the active one bold.
    void RefreshTabItems();
    // The focused flag of page index (TMyTabItem pages only; false otherwise).
    bool TabIsFocused(int index) const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Changed();
    void Check();
    void SetFocusedFlag(int index, bool focused);

    QPointer<QWidget> FOldTabItem;
    QPointer<QWidget> FNewTabItem;
    TNotifyEvent FOriginalOnChangeEvent;
    TNotifyEvent onChange_;
    TBeforeTabItemChange FMyTabItemCanChange;
    bool checkInstalled_ = false;
    int FTabHeight = 45;
    bool FChangeCheckingDisabled = false;
};

// Inverts the colours of a picture in place (alpha kept); twice gives it back, up to the
// rounding of semi-transparent pixels. A null picture is left as it is.
void InvertImageColours(QImage& image);
// The picture of an image control (a label showing a pixmap).
void InvertImageColours(QLabel* image);

}  // namespace vx::controls
