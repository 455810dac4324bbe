#pragma once
// Runs a piece of screen code once on the main thread after a wait in milliseconds,
// without blocking: how screens let an overlay or a tab change paint before heavy work,
// run a window's start-up steps one after another and move the focus after the current
// event. A wait of 0 still runs after the current event handler. A call made for an
// object is dropped when the object is destroyed first. What the procedure raises is
// discarded; procedures that must report errors catch them themselves.
#include <QObject>

#include <functional>

namespace vx::controls {

// What provides the waits: the event loop's timers, or the test kit's virtual time.
class IDelayScheduler {
public:
    virtual ~IDelayScheduler() = default;
    // Runs step on the main thread after at least waitMs, unless context (when given)
    // has been destroyed by then.
    virtual void Schedule(int waitMs, QObject* context, std::function<void()> step) = 0;
};

class TDelayedExecution {
public:
    TDelayedExecution() = delete;
    // A procedure carrying its own state.
    static void Execute(std::function<void()> proc, int WaitTimeMS);
    // A method of an object, without arguments.
    static void Execute(QObject* object, std::function<void()> method, int WaitTimeMs);
    template <class T>
    static void Execute(T* object, void (T::*method)(), int WaitTimeMs) {
        Execute(static_cast<QObject*>(object), std::function<void()>([object, method] { (object->*method)(); }),
                WaitTimeMs);
    }
    // An event handler of an object, called with Sender nil.
    static void Execute(QObject* object, std::function<void(QObject* Sender)> handler, int WaitTimeMs);
    template <class T>
    static void Execute(T* object, void (T::*handler)(QObject*), int WaitTimeMs) {
        Execute(static_cast<QObject*>(object),
                std::function<void(QObject*)>([object, handler](QObject* s) { (object->*handler)(s); }), WaitTimeMs);
    }

    // Drops the calls waiting for object and for every object inside it, and those made
    // for them later: a window whose destructor serves the event loop is no longer
    // reached by its own timers.
    static void Cancel(QObject* object);

    // Installs a scheduler (not owned); nullptr restores the event loop's timers.
    static void SetScheduler(IDelayScheduler* scheduler);
};

}  // namespace vx::controls
