/*
 * Holds the clock in use in one atomic pointer, so threads may read the time while another
 * installs a clock.
 */
#include "foundation/clock.h"

#include <atomic>

namespace vx {

namespace {

class TSystemClock final : public IClock {
public:
    // The vx:: is needed: a plain Now() would call this method again.
    TDateTime Now() const override { return vx::Now(); }
};

const TSystemClock gSystemClock;
std::atomic<const IClock*> gClock{&gSystemClock};

}  // namespace

const IClock& Clock() { return *gClock.load(std::memory_order_acquire); }

void SetClock(const IClock* clock) { gClock.store(clock ? clock : &gSystemClock, std::memory_order_release); }

TDateTime ClockNow() { return Clock().Now(); }

}  // namespace vx
