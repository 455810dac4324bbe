/*
 * Checks that Synchronize has run its step by the time it returns and passes the step's exception
 * on, while queued steps wait for RunQueuedSteps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "foundation/mainthread.h"
#include "platform/exceptions.h"

namespace vx {
namespace {

TEST(MainThread, DefaultRunsInTheCallerAndKnowsTheStartThread) {
    EXPECT_TRUE(MainThreadDispatcher().IsMainThread());
    bool ran = false;
    Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
    std::thread([] { EXPECT_FALSE(MainThreadDispatcher().IsMainThread()); }).join();

    int n = 0;
    MainThreadDispatcher().Queue([&] { ++n; });
    MainThreadDispatcher().Queue([&] { n += 10; });
    // Queue has only stored the steps; RunQueuedSteps then runs both, 1 + 10 = 11.
    EXPECT_EQ(n, 0);
    RunQueuedSteps();
    EXPECT_EQ(n, 11);
}

TEST(MainThread, ErrorsOfTheStepReachTheCaller) {
    EXPECT_THROW(Synchronize([] { throw Exception("in step"); }), Exception);
}

}  // namespace
}  // namespace vx
