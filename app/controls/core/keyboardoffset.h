#pragma once
// Where a form's scrolling content moves while an on-screen keyboard covers part of it.
// The desktop offers no such keyboard; the rules stand for the platforms that do.
#include <optional>

namespace vx::controls {

struct TRectD {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool Intersects(const TRectD& o) const {
        return !Empty() && !o.Empty() && Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
    }
};

// The vertical viewport position that lifts the focused control (in form coordinates)
// above the keyboard: its bottom minus the keyboard's top, when the control, moved by
// the viewport's position, meets the keyboard and reaches below its top. Nothing when
// no control has the focus or the keyboard covers none of it: the content goes back.
std::optional<double> KeyboardViewportOffset(const std::optional<TRectD>& focused, double viewportY,
                                             const TRectD& keyboard);

// The content's bottom while shifted: at least twice the form's client height minus the
// keyboard's top, so that the content can scroll far enough.
double ContentBottomForKeyboard(double contentBottom, bool shifted, double keyboardTop, double clientHeight);

}  // namespace vx::controls
