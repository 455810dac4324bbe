#pragma once
// Texts the main window's pages share.

namespace vx::mainwindow {

// Asked before an online action when no adviser has signed in during this run.
inline constexpr const char* kNeedLoginQuestion =
    "We need to verify your login credentials. Do you want to proceed with the login?";
// Unsaved client details block leaving them for another client or a new quote.
inline constexpr const char* kUnsavedClientDetails =
    "The client's details have been changed and need to be saved or discarded before closing this view. "
    "Please check that.";

}  // namespace vx::mainwindow
