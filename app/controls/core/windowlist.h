#pragma once
// The program's open windows in the order they registered, the main window among them,
// and the step that keeps the newest in front. Windows are opaque handles here; the
// window layer passes its own.
#include <vector>

namespace vx::controls {

class TWindowList {
public:
    using THandle = const void*;
    // Appends the window; with isMainForm it becomes the main window.
    void RegisterWindow(THandle window, bool isMainForm);
    // Removes the first entry of the window; the main window is forgotten when that
    // entry was it. A window never registered changes nothing.
    void UnregisterWindow(THandle window);
    // The main window; nullptr when there is none.
    THandle GetMainWindow() const;
    const std::vector<THandle>& Windows() const { return windows_; }
    // The window the keep-in-front step shows again: the newest registered one when the
    // front window of the screen is another; nullptr when nothing is to be done (no
    // front window, none registered, or the newest is in front already).
    THandle KeepInFrontTarget(THandle frontWindow) const;

private:
    std::vector<THandle> windows_;
    int mainIndex_ = -1;
};

}  // namespace vx::controls
