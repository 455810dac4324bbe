#pragma once
// Steps due after a wait, run in virtual time: the test kit's stand-in for the timers
// of delayed execution, so that a screen's 50, 150 and 350 ms steps run in a set order
// without waiting.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace vx::controls {

class TDelayQueue {
public:
    // Due waitMs after the current virtual time (a negative wait counts as 0).
    void Add(int waitMs, std::function<void()> step);
    // Moves the virtual time on by ms, running each step that falls due on the way, by
    // due time and, at the same time, in the order added; steps added meanwhile run too
    // when they fall due within the span. Returns the number run.
    int Advance(int ms);
    // Runs until nothing is pending; returns the number run.
    int RunAll();
    // One turn of the event loop: runs the steps due now that were pending when called,
    // not those they add; returns the number run.
    int RunTurn();
    int Pending() const { return static_cast<int>(steps_.size()); }
    std::int64_t Now() const { return now_; }

private:
    struct TStep {
        std::int64_t Due;
        std::uint64_t Order;
        std::function<void()> Run;
    };
    // Takes out the earliest step due by limit and added before addedBefore, if any.
    bool TakeDue(std::int64_t limit, TStep& out,
                 std::uint64_t addedBefore = std::numeric_limits<std::uint64_t>::max());

    std::vector<TStep> steps_;
    std::int64_t now_ = 0;
    std::uint64_t added_ = 0;
};

}  // namespace vx::controls
