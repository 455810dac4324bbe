/*
 * Keeps one shared, changeable default font and works out label and tab sizes from the values
 * passed in.
 */
#include "app/controls/core/fontrules.h"

namespace vx::controls {

TDefaultFont& DefaultFont() {
    static TDefaultFont font;
    return font;
}

double LabelFontSize(double current, double defaultSize) { return current < defaultSize ? defaultSize : current; }

TTabItemFont TabItemFont(std::string_view styleLookup, bool active, const TDefaultFont& font) {
    TTabItemFont f;
    // A case-sensitive search anywhere in the name, so "Primary" gets the ordinary size.
    f.Size = styleLookup.find("primary") != std::string_view::npos ? font.PrimaryTabSize : font.TabSize;
    f.Bold = active;
    return f;
}

}  // namespace vx::controls
