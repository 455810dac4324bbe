#pragma once
// The process-wide clock of the core. The system clock by default; tests install a
// fixed or stepping clock, and the GUI may install its own.
#include "platform/datetime.h"

namespace vx {

class IClock {
public:
    virtual ~IClock() = default;
    // The local date and time.
    virtual TDateTime Now() const = 0;
};

// The clock in use; never null.
const IClock& Clock();
// Installs a clock (not owned; it must outlive its use). nullptr restores the system clock.
void SetClock(const IClock* clock);
// Clock().Now().
TDateTime ClockNow();

}  // namespace vx
