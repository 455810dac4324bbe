#pragma once
// The hand-over to the main thread. The windowing layer installs a dispatcher that
// runs steps in its event loop; without one (headless programs, tests) steps run
// in the calling thread.
//
// A dispatcher must never make the main thread wait for a worker that is itself
// waiting for the main thread (a dialog asked from a worker while the main thread
// joins that worker would hang both).
#include <functional>

namespace vx {

class IMainThreadDispatcher {
public:
    virtual ~IMainThreadDispatcher() = default;
    virtual bool IsMainThread() const = 0;
    // Runs step on the main thread and returns when it has run; on the main thread
    // it runs at once. Exceptions are the caller's business (see Synchronize).
    virtual void RunAndWait(const std::function<void()>& step) = 0;
    // Runs step on the main thread later; returns at once.
    virtual void Queue(std::function<void()> step) = 0;
};

// The dispatcher in use; never null.
IMainThreadDispatcher& MainThreadDispatcher();
// Installs a dispatcher (not owned; it must outlive its use); nullptr restores the default.
void SetMainThreadDispatcher(IMainThreadDispatcher* dispatcher);

// Runs step on the main thread and waits for it. An exception thrown by the step is
// raised again in the calling thread.
void Synchronize(const std::function<void()>& step);

// The default dispatcher's queue: runs the steps queued so far (in the calling thread).
void RunQueuedSteps();

}  // namespace vx
