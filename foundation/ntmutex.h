#pragma once
// One instance at a time: a named lock (flock, platform/namedlock.h) in place of the
// system's machine-wide mutex. It is per user, so another user can neither hold it for
// us nor be kept out by us.
#include <string_view>

namespace vx {

inline constexpr const char* kSingleInstanceName = "VVVVVVexta";
inline constexpr const char* kSingleInstanceRefused = "Vexta seems to be running. Only one instance allowed.";

class TWindowsMutex {
public:
    // True when nobody else holds the lock of that name. With keepMutex the lock is kept
    // until CloseMutex (or the end of the process); without, it was only a probe.
    static bool IsSingleInstance(std::string_view mutexName, bool keepMutex);
    // Releases the kept lock, when there is one.
    static void CloseMutex();
};

}  // namespace vx
