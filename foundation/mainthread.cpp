/*
 * Passes steps to the installed dispatcher or, without one, to a built-in default that runs
 * waited-for steps in the calling thread and holds queued ones until RunQueuedSteps drains them.
 * Synchronize builds on this and carries a step's exception back to its caller. The installed
 * pointer is atomic, so threads can look it up while it is being replaced.
 */
#include "foundation/mainthread.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace vx {
namespace {

// Static initialisation runs on the thread that starts the program.
const std::thread::id kStartThread = std::this_thread::get_id();

class TDirectDispatcher : public IMainThreadDispatcher {
public:
    bool IsMainThread() const override { return std::this_thread::get_id() == kStartThread; }
    void RunAndWait(const std::function<void()>& step) override { step(); }
    void Queue(std::function<void()> step) override {
        std::lock_guard<std::mutex> g(lock_);
        queue_.push_back(std::move(step));
    }
    void RunQueued() {
        for (;;) {
            std::function<void()> step;
            {
                std::lock_guard<std::mutex> g(lock_);
                if (queue_.empty()) return;
                // The step is taken out and the lock released before it runs, so a step may queue
                // further steps; this loop runs those too.
                step = std::move(queue_.front());
                queue_.pop_front();
            }
            step();
        }
    }

private:
    std::mutex lock_;
    std::deque<std::function<void()>> queue_;
};

TDirectDispatcher& Direct() {
    // Never deleted, so it stays usable while static objects are being destroyed.
    static TDirectDispatcher* d = new TDirectDispatcher;
    return *d;
}

std::atomic<IMainThreadDispatcher*> gInstalled{nullptr};

}  // namespace

IMainThreadDispatcher& MainThreadDispatcher() {
    IMainThreadDispatcher* d = gInstalled.load();
    return d ? *d : Direct();
}

void SetMainThreadDispatcher(IMainThreadDispatcher* dispatcher) { gInstalled.store(dispatcher); }

void Synchronize(const std::function<void()>& step) {
    std::exception_ptr error;
    MainThreadDispatcher().RunAndWait([&] {
        try {
            step();
        } catch (...) {
            // Caught here so that it does not unwind through the dispatcher's own code.
            error = std::current_exception();
        }
    });
    if (error) std::rethrow_exception(error);
}

void RunQueuedSteps() { Direct().RunQueued(); }

}  // namespace vx
