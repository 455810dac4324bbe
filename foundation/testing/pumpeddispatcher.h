#pragma once
// A main thread for tests that runs what workers hand it, as the windowing layer's
// event loop does: the test's own thread pumps the handed steps until told to stop.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/mainthread.h"

namespace vx::testing {

class TPumpedDispatcher : public IMainThreadDispatcher {
public:
    bool IsMainThread() const override { return std::this_thread::get_id() == main_; }
    void RunAndWait(const std::function<void()>& step) override {
        if (IsMainThread()) return step();
        std::unique_lock<std::mutex> g(lock_);
        bool done = false;
        steps_.push_back([&] {
            step();
            std::lock_guard<std::mutex> inner(lock_);
            done = true;
            wake_.notify_all();
        });
        wake_.notify_all();
        wake_.wait(g, [&] { return done; });
    }
    void Queue(std::function<void()> step) override {
        std::lock_guard<std::mutex> g(lock_);
        steps_.push_back(std::move(step));
        wake_.notify_all();
    }
    // Runs handed steps on the calling (main) thread until stop says so and none is left.
    void Pump(const std::atomic<bool>& stop) {
        for (;;) {
            std::function<void()> step;
            {
                std::unique_lock<std::mutex> g(lock_);
                wake_.wait_for(g, std::chrono::milliseconds(5), [&] { return !steps_.empty(); });
                if (steps_.empty()) {
                    if (stop) return;
                    continue;
                }
                step = std::move(steps_.front());
                steps_.pop_front();
            }
            ++run;
            step();
        }
    }
    // Steps run so far.
    int run = 0;

private:
    // The thread that made the dispatcher is its main thread.
    std::thread::id main_ = std::this_thread::get_id();
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> steps_;
};

}  // namespace vx::testing
