#include "app/controls/window/delayedexecution.h"

#include <QCoreApplication>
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

std::atomic<IDelayScheduler*>& InstalledScheduler() {
    static std::atomic<IDelayScheduler*> scheduler{nullptr};
    return scheduler;
}

IDelayScheduler& Scheduler() {
    IDelayScheduler* s = InstalledScheduler().load();
    return s ? *s : Timers();
}

const char* const kCancelledProperty = "vxDelayedCallsCancelled";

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
    return [proc = std::move(proc)] {
        try {
            proc();
        } catch (...) {
        }
    };
}

}  // namespace

void TDelayedExecution::Execute(std::function<void()> proc, int WaitTimeMS) {
    if (!proc) return;
    Scheduler().Schedule(WaitTimeMS, nullptr, Guarded(std::move(proc)));
}

void TDelayedExecution::Execute(QObject* object, std::function<void()> method, int WaitTimeMs) {
    if (!method) return;
    Scheduler().Schedule(WaitTimeMs, object, Guarded(ForObject(object, std::move(method))));
}

void TDelayedExecution::Execute(QObject* object, std::function<void(QObject*)> handler, int WaitTimeMs) {
    if (!handler) return;
    Scheduler().Schedule(WaitTimeMs, object,
                         Guarded(ForObject(object, [handler = std::move(handler)] { handler(nullptr); })));
}

void TDelayedExecution::Cancel(QObject* object) {
    if (object) object->setProperty(kCancelledProperty, true);
}

void TDelayedExecution::SetScheduler(IDelayScheduler* scheduler) { InstalledScheduler().store(scheduler); }

}  // namespace vx::controls
