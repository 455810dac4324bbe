/*
 * Wraps each Execute call in layers and passes it to the current scheduler: the installed one, or
 * timers of the event loop. From the outside in, the layers discard exceptions, drop calls of
 * cancelled objects and tell the observer that after-paint work starts. A plain wait takes one
 * scheduled step, an after-paint call two with the pending paints sent between them. Cancellation
 * is a property on the object, read only when the step runs, so nothing is taken out of a queue.
 */
#include "app/controls/window/delayedexecution.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>

namespace vx::controls {
namespace {

class TTimerScheduler : public IDelayScheduler {
public:
    void Schedule(int waitMs, QObject* context, std::function<void()> step) override {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) throw std::runtime_error("Delayed execution needs the program's event loop");
        QPointer<QObject> guard(context ? context : app);
        const bool withContext = context != nullptr;
        auto start = [waitMs, guard, withContext, step = std::move(step)]() mutable {
            // A null guard here means the context died while the call was queued from a worker
            // thread; without the flag it would look like a call made without a context.
            if (withContext && !guard) return;
            QTimer::singleShot(waitMs, guard.data(), std::move(step));
        };
        // Timers belong to the main thread; a call from a worker starts its timer there.
        if (QThread::currentThread() == app->thread())
            start();
        else
            QMetaObject::invokeMethod(app, std::move(start), Qt::QueuedConnection);
    }
};

TTimerScheduler& Timers() {
    static TTimerScheduler timers;
    return timers;
}

// Atomic, so a worker's Execute can read the pointer while another thread stores one.
std::atomic<IDelayScheduler*>& InstalledScheduler() {
    static std::atomic<IDelayScheduler*> scheduler{nullptr};
    return scheduler;
}

IDelayScheduler& Scheduler() {
    IDelayScheduler* s = InstalledScheduler().load();
    return s ? *s : Timers();
}

const char* const kCancelledProperty = "vxDelayedCallsCancelled";

// Walks up the parents, so cancelling a window also drops calls made for a button inside it.
bool CancelledFor(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent())
        if (o->property(kCancelledProperty).toBool()) return true;
    return false;
}

// A call for object: the scheduler has seen object alive just before it runs.
std::function<void()> ForObject(QObject* object, std::function<void()> proc) {
    return [object, proc = std::move(proc)] {
        if (!CancelledFor(object)) proc();
    };
}

// The procedure as the event loop runs it: nothing it raises leaves it.
std::function<void()> Guarded(std::function<void()> proc) {
    // Being the outermost layer, it also swallows what the observer raises.
    return [proc = std::move(proc)] {
        try {
            proc();
        } catch (...) {
        }
    };
}

std::function<void()>& AfterPaintObserver() {
    static std::function<void()> observer;
    return observer;
}

// The procedure of a call; the observer hears where an AfterPaint call's work starts.
std::function<void()> Observed(TDelay delay, std::function<void()> proc) {
    if (delay.Kind() != TDelay::TKind::AfterPaint) return proc;
    return [proc = std::move(proc)] {
        // Works on a copy, so an observer that replaces itself while running stays intact.
        if (const std::function<void()> observer = AfterPaintObserver()) observer();
        proc();
    };
}

void Schedule(TDelay delay, QObject* context, std::function<void()> step) {
    if (delay.Kind() == TDelay::TKind::AfterPaint)
        Scheduler().ScheduleAfterPaint(context, std::move(step));
    else
        Scheduler().Schedule(delay.WaitMs(), context, std::move(step));
}

}  // namespace

void PaintPendingUpdates() {
    // Does nothing before the application exists or on a worker thread, since widgets belong to
    // the main thread.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    // A text set or an overlay shown asks its layout first; laying out marks what moved
    // for painting, so the paints go second.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void IDelayScheduler::ScheduleAfterPaint(QObject* context, std::function<void()> step) {
    const bool withContext = context != nullptr;
    QPointer<QObject> guard(context);
    // Both waits are 0 ms: the first lets the current event handler finish, the second puts the
    // step on a later turn than the paints. The scheduler is captured by pointer and must outlive
    // the first step.
    Schedule(0, context, [this, guard, withContext, step = std::move(step)]() mutable {
        if (withContext && !guard) return;
        PaintPendingUpdates();
        // Painting runs other code that may destroy the context, so the guard is read again here.
        Schedule(0, guard.data(), std::move(step));
    });
}

void TDelayedExecution::Execute(std::function<void()> proc, TDelay WaitTimeMS) {
    if (!proc) return;
    Schedule(WaitTimeMS, nullptr, Guarded(Observed(WaitTimeMS, std::move(proc))));
}

void TDelayedExecution::Execute(QObject* object, std::function<void()> method, TDelay WaitTimeMs) {
    if (!method) return;
    Schedule(WaitTimeMs, object, Guarded(ForObject(object, Observed(WaitTimeMs, std::move(method)))));
}

void TDelayedExecution::Execute(QObject* object, std::function<void(QObject*)> handler, TDelay WaitTimeMs) {
    if (!handler) return;
    Schedule(WaitTimeMs, object,
             Guarded(ForObject(object, Observed(WaitTimeMs, [handler = std::move(handler)] { handler(nullptr); }))));
}

void TDelayedExecution::Cancel(QObject* object) {
    // The mark is not removed again, so later calls for the object are dropped too.
    if (object) object->setProperty(kCancelledProperty, true);
}

void TDelayedExecution::SetAfterPaintObserver(std::function<void()> observer) {
    AfterPaintObserver() = std::move(observer);
}

void TDelayedExecution::SetScheduler(IDelayScheduler* scheduler) { InstalledScheduler().store(scheduler); }

}  // namespace vx::controls
