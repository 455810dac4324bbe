#pragma once
// The method types the overlays share with their hosts: the host's busy-overlay pair
// (TShowLoadingScreen, THideLoadingScreen in foundation/constants.h) and the step that
// shows or hides one overlay.
#include <functional>

#include "foundation/constants.h"

namespace vx::overlays {

using vx::THideLoadingScreen;
using vx::TShowLoadingScreen;
// The host shows or hides one overlay.
using TObjectProc = std::function<void()>;

}  // namespace vx::overlays
