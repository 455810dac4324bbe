/*
 * Tests for another running instance by trying to take a named lock. A lock to be kept moves into
 * gKept, guarded by gLock, until CloseMutex releases it.
 */
#include "foundation/ntmutex.h"

#include <mutex>

#include "platform/namedlock.h"

namespace vx {

namespace {

std::mutex gLock;
TNamedLock gKept;

}  // namespace

bool TWindowsMutex::IsSingleInstance(std::string_view mutexName, bool keepMutex) {
    TNamedLock lock;
    if (!lock.TryAcquire(mutexName)) return false;
    if (keepMutex) {
        std::lock_guard<std::mutex> guard(gLock);
        gKept = std::move(lock);
    }
    return true;
}

void TWindowsMutex::CloseMutex() {
    std::lock_guard<std::mutex> guard(gLock);
    gKept.Release();
}

}  // namespace vx
