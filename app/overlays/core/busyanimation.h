#pragma once
// The busy animation's sequence without a widget: four squares in a two-by-two grid
// (1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left), one lit red at a time and the
// one lit before it pink, moving clockwise one square per step.
#include <cstdint>

namespace vx::overlays {

constexpr int kAniStepMs = 150;
constexpr std::uint32_t kAniLitFill = 0xFFE11B22;    // opaque red
constexpr std::uint32_t kAniTrailFill = 0xFFFFB6C1;  // opaque light pink
constexpr std::uint32_t kAniNullFill = 0x00000000;   // fully transparent

struct TAniRect {
    double X = 0, Y = 0, Width = 0, Height = 0;
};

class TAniSequence {
public:
    static constexpr int MaxRectNo = 4;
    int CurrentRectNo() const { return current_; }
    int PrevRectNo() const { return prev_; }
    // The lit square moves on by one, wrapping from 4 to 1; the previous one trails.
    void Advance();
    // The fill of square rectNo (1..4) in the current state.
    std::uint32_t FillOf(int rectNo) const;
    // Where square rectNo lies in a control of that size: each square is half wide and
    // half high.
    static TAniRect RectOf(int rectNo, double width, double height);

private:
    int current_ = 1;
    int prev_ = 4;
};

}  // namespace vx::overlays
