#pragma once
// What every page asks of the window that holds it: the busy overlay.
#include <functional>
#include <string>

namespace vx::mainwindow {

struct TPageHost {
    // The window's busy overlay (message, page area disabled, animation, shown).
    std::function<void(const std::string& Msg, bool DisableAll, bool ShowWaitAnimation, bool Show)> ShowLoading;
    std::function<void()> HideLoading;

    void Busy(const std::string& msg) const {
        if (ShowLoading) ShowLoading(msg, true, false, true);
    }
    void Idle() const {
        if (HideLoading) HideLoading();
    }
};

}  // namespace vx::mainwindow
