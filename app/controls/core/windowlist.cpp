#include "app/controls/core/windowlist.h"

#include <algorithm>

namespace vx::controls {

void TWindowList::RegisterWindow(THandle window, bool isMainForm) {
    windows_.push_back(window);
    if (isMainForm) mainIndex_ = static_cast<int>(windows_.size()) - 1;
}

void TWindowList::UnregisterWindow(THandle window) {
    const auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it == windows_.end()) return;
    const int index = static_cast<int>(it - windows_.begin());
    windows_.erase(it);
    // The main window's index follows the entries that move up, so that it never names
    // another window or a place past the end.
    if (index == mainIndex_)
        mainIndex_ = -1;
    else if (index < mainIndex_)
        --mainIndex_;
}

TWindowList::THandle TWindowList::GetMainWindow() const {
    if (mainIndex_ < 0 || mainIndex_ >= static_cast<int>(windows_.size())) return nullptr;
    return windows_[static_cast<std::size_t>(mainIndex_)];
}

TWindowList::THandle TWindowList::KeepInFrontTarget(THandle frontWindow) const {
    if (!frontWindow || windows_.empty()) return nullptr;
    return windows_.back() == frontWindow ? nullptr : windows_.back();
}

}  // namespace vx::controls
