#pragma once
// The side menu: its labels with their menu tags and order keys, and how the visible
// ones stack.
#include <array>
#include <string>
#include <vector>

namespace vx::mainwindow {

struct TMenuLabelDef {
    const char* Name;
    const char* Text;
    int MenuTag;      // the item the menu's action receives
    double OrderKey;  // the label's place: labels stack by its whole part
};

inline constexpr int kMenuLabelCount = 13;
const std::array<TMenuLabelDef, kMenuLabelCount>& MenuLabels();

// The indexes of the visible labels in their stacking order (by the whole part of the
// order key, ascending; equal parts keep their given order). The i-th lies at i times
// the label height.
struct TMenuLabelState {
    double OrderKey = 0;
    bool Visible = true;
};
std::vector<int> StackedMenuLabels(const std::vector<TMenuLabelState>& labels);

// The menu items MainMenuSelected acts on.
enum class TMenuAction {
    None,
    Home,
    Clients,
    NewQuote,
    SavedQuotes,
    Reregister,
    TechnicalSupport,
    Feedback,
    TermsAndConditions,
    About,
    ImportQuote,
    Configuration,
};
TMenuAction MenuActionOf(int menuTag);

}  // namespace vx::mainwindow
