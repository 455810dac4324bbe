// Delayed execution through the event loop and through the kit's virtual time.
#include "app/controls/window/delayedexecution.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QThread>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

// Exercises TDelayedExecution in two modes: through the real Qt event loop, which a test pumps
// with QTest::qWaitFor until its callback has run, and under TVirtualDelays, where steps run when
// the test calls Advance, RunTurn or RunAll. Handler is the target for calls bound to an object
// and keeps count of them. PaintRecorder and BusyWindow serve the AfterPaint tests, which put
// paints and work into one list of steps and compare their order.
class Handler : public QObject {
public:
    std::vector<QObject*> senders;
    int calls = 0;
    void Run() { ++calls; }
    void TimerStep(QObject* sender) { senders.push_back(sender); }
};

// Records the texts a label is painted with into a shared list of steps.
class PaintRecorder : public QObject {
public:
    // Label and list are held by reference, so both must outlive the recorder; the tests declare
    // it after them, which destroys it first.
    PaintRecorder(QLabel& label, std::vector<std::string>& steps) : label_(label), steps_(steps) {
        label.installEventFilter(this);
    }
    // A filter sees the event before the label does, so the entry goes in just ahead of the
    // painting, with the text the label holds then. Returning false passes the event on; true
    // would stop the label from painting.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &label_ && e->type() == QEvent::Paint) steps_.push_back("painted " + label_.text().toStdString());
        return false;
    }

private:
    QLabel& label_;
    std::vector<std::string>& steps_;
};

class DelayedExecutionTest : public ::testing::Test {
protected:
    // Runs before the test body, so ScreenApp has been called before a test creates a widget or
    // asks for a delay.
    DelayedExecutionTest() { vx::testing::ScreenApp(); }
};

// The longer wait is asked for first, so running calls in the order of the requests would give
// {350, 10}; the expected {10, 350} shows that the due time decides.
TEST_F(DelayedExecutionTest, ShorterWaitMadeLaterRunsFirst) {
    std::vector<int> ran;
    TDelayedExecution::Execute([&] { ran.push_back(350); }, 350);
    TDelayedExecution::Execute([&] { ran.push_back(10); }, 10);
    EXPECT_TRUE(ran.empty());
    // The 5000 ms is only an upper limit: qWaitFor processes events and returns as soon as the
    // predicate holds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 5000));
    EXPECT_EQ(ran, (std::vector<int>{10, 350}));
}

// Zero still means deferred: a direct call inside Execute would put "deferred" first in the list.
TEST_F(DelayedExecutionTest, AWaitOfZeroRunsAfterTheCurrentHandler) {
    std::vector<std::string> steps;
    TDelayedExecution::Execute([&] { steps.push_back("deferred"); }, 0);
    steps.push_back("handler goes on");
    EXPECT_TRUE(QTest::qWaitFor([&] { return steps.size() == 2; }, 5000));
    EXPECT_EQ(steps, (std::vector<std::string>{"handler goes on", "deferred"}));
}

TEST_F(DelayedExecutionTest, AnEventHandlerSeesNoSenderAndMethodsRunOnTheirObject) {
    Handler h;
    TDelayedExecution::Execute(&h, &Handler::TimerStep, 5);
    TDelayedExecution::Execute(&h, &Handler::Run, 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.senders.size() == 1 && h.calls == 1; }, 5000));
    // Comparing with a vector of one null pointer checks two things at once: a single call was
    // made, and the sender passed was null.
    EXPECT_EQ(h.senders, (std::vector<QObject*>{nullptr}));
}

TEST_F(DelayedExecutionTest, ARaisingProcedureLeavesLaterCallsRunning) {
    vx::testing::TScriptedDialogs dialogs;
    bool later = false;
    TDelayedExecution::Execute([] { throw std::runtime_error("step failed"); }, 1);
    TDelayedExecution::Execute([&] { later = true; }, 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 5000));
    // The exception thrown at 1 ms must neither stop the 20 ms call nor bring up a dialog.
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(DelayedExecutionTest, ACallForAnObjectDestroyedMeanwhileIsDropped) {
    auto h = std::make_unique<Handler>();
    bool other = false;
    TDelayedExecution::Execute(h.get(), &Handler::Run, 10);
    TDelayedExecution::Execute(h.get(), &Handler::TimerStep, 10);
    // Falls due after both 10 ms calls, so waiting for it keeps the loop running past the moment
    // when they would have reached the destroyed handler.
    TDelayedExecution::Execute([&] { other = true; }, 50);
    h.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other; }, 5000));
}

TEST_F(DelayedExecutionTest, ACancelledObjectAndTheObjectsInsideItAreNoLongerCalled) {
    vx::testing::TVirtualDelays delays;
    Handler window, other;
    // The window owns the page and deletes it, so the raw pointer stays valid for the checks
    // below, which run while the window still exists.
    auto* page = new Handler;
    page->setParent(&window);
    TDelayedExecution::Execute(&window, &Handler::Run, 10);
    TDelayedExecution::Execute(page, &Handler::TimerStep, 10);
    TDelayedExecution::Execute(&other, &Handler::Run, 10);
    // Takes in the window's own call and that of its child page; the call for the unrelated
    // handler must survive, which the count of 1 at the end confirms.
    TDelayedExecution::Cancel(&window);
    TDelayedExecution::Execute(page, &Handler::Run, 5);  // made after: dropped as well
    delays.RunAll();
    EXPECT_EQ(window.calls, 0);
    EXPECT_EQ(page->calls, 0);
    EXPECT_TRUE(page->senders.empty());
    EXPECT_EQ(other.calls, 1);
}

TEST_F(DelayedExecutionTest, ACallFromAWorkerRunsOnTheMainThread) {
    QThread* ranOn = nullptr;
    std::thread worker([&] { TDelayedExecution::Execute([&] { ranOn = QThread::currentThread(); }, 10); });
    // The worker has ended before the main thread starts to process events, so the call cannot
    // depend on the worker's thread still being there.
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranOn != nullptr; }, 5000));
    EXPECT_EQ(ranOn, QApplication::instance()->thread());
}

TEST_F(DelayedExecutionTest, ACallFromAWorkerForAnObjectDestroyedBeforeItsTimerStartsIsDropped) {
    auto h = std::make_unique<Handler>();
    bool ran = false, other = false;
    std::thread worker([&] {
        TDelayedExecution::Execute(h.get(), std::function<void()>([&] { ran = true; }), 1);
        TDelayedExecution::Execute([&] { other = true; }, 30);
    });
    worker.join();
    // The main thread has processed no events since the worker made its request, so the handler is
    // gone before the loop gets to that request.
    h.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other; }, 5000));
    EXPECT_FALSE(ran);
}

TEST_F(DelayedExecutionTest, VirtualTimeRunsStepsInOrderWithoutWaiting) {
    vx::testing::TVirtualDelays delays;
    std::vector<std::string> ran;
    Handler h;
    TDelayedExecution::Execute([&] { ran.push_back("busy text painted"); }, 350);
    TDelayedExecution::Execute([&] {
        ran.push_back("tab check");
        // Asked for at virtual time 10 with a wait of 50, so it falls due at 60, within the first
        // Advance below.
        TDelayedExecution::Execute([&] { ran.push_back("follow-up"); }, 50);
    }, 10);
    TDelayedExecution::Execute(&h, &Handler::Run, 100);
    bool goneRan = false;
    {
        // Lives only to the end of this block, so its call is still waiting when it is destroyed.
        Handler gone;
        TDelayedExecution::Execute(&gone, std::function<void()>([&] { goneRan = true; }), 100);
    }
    // Turning the real event loop must not run a virtual delay.
    QApplication::processEvents();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the time moves";
    // The result counts the steps run: "tab check" at 10 and "follow-up" at exactly 60, so the end
    // of the span is included.
    EXPECT_EQ(delays.Advance(60), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"tab check", "follow-up"}));
    delays.Advance(200);
    EXPECT_EQ(h.calls, 1);
    EXPECT_FALSE(goneRan) << "the call of the destroyed object is dropped";
    EXPECT_EQ(ran.size(), 2u);
    // Virtual time is now 60 + 200 = 260: the call due at 100 has run, the destroyed object's call
    // no longer counts, and only the one due at 350 is left.
    EXPECT_EQ(delays.Pending(), 1);
    EXPECT_EQ(delays.RunAll(), 1);
    EXPECT_EQ(ran.back(), "busy text painted");
}

// The busy text on a window already on screen, changed by the handler that asks for its work.
struct BusyWindow {
    QWidget window;
    // Initialized after the window because it is declared after it; as its child, the label is
    // deleted with the window.
    QLabel* busy = new QLabel("Ready", &window);
    BusyWindow() {
        window.resize(300, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Works off the paints of "Ready" left from showing the window, before a test installs its
        // recorder.
        QApplication::processEvents();
    }
};

TEST_F(DelayedExecutionTest, AfterPaintRunsTheWorkOnceTheBusyTextIsPaintedThroughTheEventLoop) {
    BusyWindow w;
    std::vector<std::string> steps;
    PaintRecorder recorder(*w.busy, steps);
    bool done = false;
    w.busy->setText("Saving, please wait...");
    TDelayedExecution::Execute(&w.window, std::function<void()>([&] {
                                   steps.push_back("work");
                                   done = true;
                               }),
                               TDelayedExecution::AfterPaint);
    steps.push_back("handler goes on");
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    // Guards the index below. The label may be painted more than once, so the test fixes the first
    // two entries and the last instead of the whole list.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front(), "handler goes on");
    EXPECT_EQ(steps[1], "painted Saving, please wait...");
    EXPECT_EQ(steps.back(), "work");
}

TEST_F(DelayedExecutionTest, AfterPaintInVirtualTimeNeedsNoTimeToPassAndPaintsFirst) {
    BusyWindow w;
    vx::testing::TVirtualDelays delays;
    std::vector<std::string> steps;
    PaintRecorder recorder(*w.busy, steps);
    w.busy->setText("Loading, please wait...");
    TDelayedExecution::Execute(&w.window, std::function<void()>([&] { steps.push_back("work"); }),
                               TDelayedExecution::AfterPaint);
    TDelayedExecution::Execute([&] { steps.push_back("a wait of 1 ms"); }, 1);
    EXPECT_TRUE(steps.empty()) << "nothing runs before the kit moves on";
    // The 1 ms step must stay behind here; it is the single step that Advance(1) runs at the end.
    EXPECT_EQ(delays.Advance(0), 2) << "the paint and then the work, at the same virtual time";
    EXPECT_EQ(steps, (std::vector<std::string>{"painted Loading, please wait...", "work"}));
    EXPECT_EQ(delays.Advance(1), 1);
}

TEST_F(DelayedExecutionTest, AfterPaintInVirtualTimePaintsOnOneTurnAndWorksOnTheNext) {
    BusyWindow w;
    vx::testing::TVirtualDelays delays;
    std::vector<std::string> steps;
    PaintRecorder recorder(*w.busy, steps);
    w.busy->setText("Calculating...");
    TDelayedExecution::Execute(&w.window, std::function<void()>([&] { steps.push_back("work"); }),
                               TDelayedExecution::AfterPaint);
    // Each turn returns the number of steps it ran: one for the paint, one for the work, then 0
    // once nothing is left.
    EXPECT_EQ(delays.RunTurn(), 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"painted Calculating..."}));
    EXPECT_EQ(delays.RunTurn(), 1);
    EXPECT_EQ(steps.back(), "work");
    EXPECT_EQ(delays.RunTurn(), 0);
}

TEST_F(DelayedExecutionTest, AfterPaintForAWindowClosedBeforeItsWorkRunsNothing) {
    vx::testing::TVirtualDelays delays;
    auto w = std::make_unique<BusyWindow>();
    bool ran = false;
    TDelayedExecution::Execute(&w->window, std::function<void()>([&] { ran = true; }), TDelayedExecution::AfterPaint);
    // The paint step runs; the window goes before the work's turn.
    TDelayedExecution::Execute([&] { w.reset(); }, 0);
    delays.RunAll();
    EXPECT_FALSE(ran);
    // Shows that the closing step did run, so the work was held back by the window's end and not
    // by an idle RunAll.
    EXPECT_EQ(w, nullptr);
}

TEST_F(DelayedExecutionTest, ANumberIsAWaitAndAfterPaintIsNone) {
    EXPECT_EQ(TDelay(350).Kind(), TDelay::TKind::Wait);
    EXPECT_EQ(TDelay(350).WaitMs(), 350);
    EXPECT_EQ(TDelayedExecution::AfterPaint.Kind(), TDelay::TKind::AfterPaint);
    // AfterPaint reports a wait of 0 too, so Kind, not WaitMs, tells it from a plain wait of zero.
    EXPECT_EQ(TDelayedExecution::AfterPaint.WaitMs(), 0);
}

}  // namespace
}  // namespace vx::controls
