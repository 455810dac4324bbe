#pragma once
// A clock that stands where a test sets it; safe to read from the threads under test.
#include <atomic>

#include "foundation/clock.h"

namespace vx::testing {

class TManualClock final : public IClock {
public:
    TDateTime Now() const override { return now.load(); }
    std::atomic<TDateTime> now{0};
};

}  // namespace vx::testing
