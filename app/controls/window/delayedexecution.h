#pragma once
// Runs a piece of screen code once on the main thread later, without blocking: after a
// wait in milliseconds (a debounce, a timer, a retry, a window's start-up steps one after
// another, the focus moved after the current event), or once what the screen has just
// shown (a busy text, an overlay, a tab change) has been painted, so that the adviser
// sees it before heavy work holds the window and waits no longer than that. A wait of 0
// still runs after the current event handler. A call made for an object is dropped when
// the object is destroyed first. What the procedure raises is discarded; procedures that
// must report errors catch them themselves.
#include <QObject>

#include <functional>

namespace vx::controls {

// What a call waits for: a count of milliseconds, or the paint of what was just shown.
class TDelay {
public:
    enum class TKind { Wait, AfterPaint };
    // A wait in milliseconds (what every plain number means).
    constexpr TDelay(int waitMs) : waitMs_(waitMs) {}  // NOLINT: a number is a wait
    constexpr explicit TDelay(TKind kind) : kind_(kind) {}
    constexpr TKind Kind() const { return kind_; }
    constexpr int WaitMs() const { return kind_ == TKind::Wait ? waitMs_ : 0; }

private:
    TKind kind_ = TKind::Wait;
    int waitMs_ = 0;
};

// Sends the pending layout and paint events of every window now: what was shown or
// changed is on the screen when it returns.
void PaintPendingUpdates();

// What provides the waits: the event loop's timers, or the test kit's virtual time.
class IDelayScheduler {
public:
    virtual ~IDelayScheduler() = default;
    // Runs step on the main thread after at least waitMs, unless context (when given)
    // has been destroyed by then.
    virtual void Schedule(int waitMs, QObject* context, std::function<void()> step) = 0;
    // Runs step once what is pending on screen has been painted: on the next turn the
    // pending paints are sent (PaintPendingUpdates), and step runs on the turn after.
    virtual void ScheduleAfterPaint(QObject* context, std::function<void()> step);
};

class TDelayedExecution {
public:
    TDelayedExecution() = delete;
    // The delay of a call that lets a busy text or overlay be seen before its work.
    static constexpr TDelay AfterPaint{TDelay::TKind::AfterPaint};

    // A procedure carrying its own state.
    static void Execute(std::function<void()> proc, TDelay WaitTimeMS);
    // A method of an object, without arguments.
    static void Execute(QObject* object, std::function<void()> method, TDelay WaitTimeMs);
    template <class T>
    static void Execute(T* object, void (T::*method)(), TDelay WaitTimeMs) {
        Execute(static_cast<QObject*>(object), std::function<void()>([object, method] { (object->*method)(); }),
                WaitTimeMs);
    }
    // An event handler of an object, called with Sender nil.
    static void Execute(QObject* object, std::function<void(QObject* Sender)> handler, TDelay WaitTimeMs);
    template <class T>
    static void Execute(T* object, void (T::*handler)(QObject*), TDelay WaitTimeMs) {
        Execute(static_cast<QObject*>(object),
                std::function<void(QObject*)>([object, handler](QObject* s) { (object->*handler)(s); }), WaitTimeMs);
    }

    // Drops the calls waiting for object and for every object inside it, and those made
    // for them later: a window whose destructor serves the event loop is no longer
    // reached by its own timers.
    static void Cancel(QObject* object);

    // For tests: called on the main thread as the work of each AfterPaint call starts
    // (empty: none).
    static void SetAfterPaintObserver(std::function<void()> observer);

    // Installs a scheduler (not owned); nullptr restores the event loop's timers.
    static void SetScheduler(IDelayScheduler* scheduler);
};

}  // namespace vx::controls
