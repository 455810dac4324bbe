/*
 * Computes, without keeping state, how far content scrolls and stretches to clear an on-screen
 * keyboard.
 */
#include "app/controls/core/keyboardoffset.h"

#include <algorithm>

namespace vx::controls {

std::optional<double> KeyboardViewportOffset(const std::optional<TRectD>& focused, double viewportY,
                                             const TRectD& keyboard) {
    if (!focused) return std::nullopt;
    TRectD r = *focused;
    r.Top += viewportY;
    r.Bottom += viewportY;
    if (!r.Intersects(keyboard) || r.Bottom <= keyboard.Top) return std::nullopt;
    // A bottom edge at 530 and a keyboard top at 400 give 130.
    return r.Bottom - keyboard.Top;
}

double ContentBottomForKeyboard(double contentBottom, bool shifted, double keyboardTop, double clientHeight) {
    if (!shifted || keyboardTop <= 0) return contentBottom;
    // This is the client height plus the covered part: 800 and 500 give 1100.
    return std::max(contentBottom, 2 * clientHeight - keyboardTop);
}

}  // namespace vx::controls
