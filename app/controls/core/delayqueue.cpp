/*
 * Pending steps lie unsorted in one list, and a linear search picks the next by due time, then by
 * order added. Advance and RunAll move the virtual clock; RunTurn leaves it still.
 */
#include "app/controls/core/delayqueue.h"

#include <algorithm>
#include <limits>

namespace vx::controls {

void TDelayQueue::Add(int waitMs, std::function<void()> step) {
    steps_.push_back({now_ + std::max(waitMs, 0), added_++, std::move(step)});
}

bool TDelayQueue::TakeDue(std::int64_t limit, TStep& out, std::uint64_t addedBefore) {
    auto best = steps_.end();
    for (auto it = steps_.begin(); it != steps_.end(); ++it)
        if (it->Due <= limit && it->Order < addedBefore && (best == steps_.end() || it->Due < best->Due ||
                                 (it->Due == best->Due && it->Order < best->Order)))
            best = it;
    if (best == steps_.end()) return false;
    // Moved out and erased before it runs, because the step may call Add and so reallocate the
    // list.
    out = std::move(*best);
    steps_.erase(best);
    return true;
}

int TDelayQueue::Advance(int ms) {
    const std::int64_t limit = now_ + std::max(ms, 0);
    int run = 0;
    TStep step;
    while (TakeDue(limit, step)) {
        // A step due at 50 that adds a wait of 100 while running therefore gets 150.
        now_ = std::max(now_, step.Due);
        ++run;
        step.Run();
    }
    now_ = limit;
    return run;
}

int TDelayQueue::RunAll() {
    int run = 0;
    TStep step;
    while (TakeDue(std::numeric_limits<std::int64_t>::max(), step)) {
        now_ = std::max(now_, step.Due);
        ++run;
        step.Run();
    }
    return run;
}

int TDelayQueue::RunTurn() {
    // Without this bound a step that adds itself again with no wait would keep the turn going
    // forever.
    const std::uint64_t pending = added_;
    int run = 0;
    TStep step;
    while (TakeDue(now_, step, pending)) {
        ++run;
        step.Run();
    }
    return run;
}

}  // namespace vx::controls
