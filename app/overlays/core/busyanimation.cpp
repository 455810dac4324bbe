/*
 * Keeps the numbers of the lit and trailing squares and works out each square's colour and place
 * from them.
 */
#include "app/overlays/core/busyanimation.h"

namespace vx::overlays {

void TAniSequence::Advance() {
    prev_ = current_;
    // The remainder comes before the 1 is added: 3 gives 4, and 4 gives 0 + 1 = 1.
    current_ = current_ % MaxRectNo + 1;
}

std::uint32_t TAniSequence::FillOf(int rectNo) const {
    if (rectNo == current_) return kAniLitFill;
    if (rectNo == prev_) return kAniTrailFill;
    return kAniNullFill;
}

TAniRect TAniSequence::RectOf(int rectNo, double width, double height) {
    const double w = width / 2, h = height / 2;
    switch (rectNo) {
        case 2: return {w, 0, w, h};
        case 3: return {w, h, w, h};
        case 4: return {0, h, w, h};
        default: return {0, 0, w, h};
    }
}

}  // namespace vx::overlays
