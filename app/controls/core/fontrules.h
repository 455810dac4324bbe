#pragma once
// The program's default font and the sizes the font changer gives.
#include <string>
#include <string_view>

namespace vx::controls {

// The tag of a control that keeps its own font (and of a free slot elsewhere).
constexpr int kKeepOwnFontTag = 21930;

// The process-wide default font: family (a setting; "DejaVu Sans" unless set), size in
// pixels, and the sizes of tab items styled "primary" and of the others.
struct TDefaultFont {
    std::string Family = "DejaVu Sans";
    double Size = 13;
    double PrimaryTabSize = 15;
    double TabSize = 14;
};
TDefaultFont& DefaultFont();

// A label's size after the changer: raised to the default size, never lowered.
double LabelFontSize(double current, double defaultSize);

struct TTabItemFont {
    double Size = 0;
    bool Bold = false;
};
// A tab item's font: the primary size when its style lookup name contains "primary",
// bold when it is the active tab of its tab control.
TTabItemFont TabItemFont(std::string_view styleLookup, bool active, const TDefaultFont& font);

}  // namespace vx::controls
