// The GLib worker's life: its sources run on its own thread, and every stop
// ends, also one that comes before the loop runs, after a set-up that failed,
// or with a source that renews itself for ever.
#include <gtest/gtest.h>

#include "host/posix/glib_worker.h"

#include <atomic>
#include <thread>

namespace {

// Attaches a source to the worker's context that calls fn on each iteration
// while fn gives true.
template <typename Fn> void AttachIdle(GMainContext *context, Fn *fn)
{
    GSource *idle = g_idle_source_new();
    g_source_set_callback(
        idle, [](gpointer data) -> gboolean { return (*static_cast<Fn *>(data))(); }, fn, nullptr);
    g_source_attach(idle, context);
    g_source_unref(idle);
}

TEST(GlibWorker, SetUpLoopAndTearDownRunOnTheWorkerWithItsContextAsDefault)
{
    host::GlibWorker worker;
    std::thread::id setUpThread, sourceThread, tearDownThread;
    GMainContext *defaultInSetUp = nullptr;
    std::atomic<bool> sourceRan{false};
    auto source = [&] {
        sourceThread = std::this_thread::get_id();
        sourceRan = true;
        return false;
    };
    worker.Start(
        [&] {
            setUpThread = std::this_thread::get_id();
            defaultInSetUp = g_main_context_get_thread_default();
            AttachIdle(g_main_context_get_thread_default(), &source);
            return true;
        },
        [&] { tearDownThread = std::this_thread::get_id(); });
    for (int i = 0; i < 500 && !sourceRan; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    worker.Stop();

    EXPECT_TRUE(sourceRan);
    EXPECT_EQ(defaultInSetUp, worker.context());
    EXPECT_NE(setUpThread, std::this_thread::get_id());
    EXPECT_EQ(sourceThread, setUpThread);
    EXPECT_EQ(tearDownThread, setUpThread);
}

TEST(GlibWorker, EveryStopEnds)
{
    struct Case {
        const char *name;
        bool setUpSucceeds;
        bool renewingSourceInTearDown;  // a source that never removes itself
    };
    const Case cases[] = {
        {.name = "stop at once", .setUpSucceeds = true, .renewingSourceInTearDown = false},
        {.name = "set-up failed", .setUpSucceeds = false, .renewingSourceInTearDown = false},
        {.name = "renewing source", .setUpSucceeds = true, .renewingSourceInTearDown = true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::atomic<int> renewals{0};
        auto renew = [&] {
            ++renewals;
            return true;
        };
        bool tornDown = false;
        {
            host::GlibWorker worker;
            worker.Start([&] { return row.setUpSucceeds; },
                         [&] {
                             tornDown = true;
                             if (row.renewingSourceInTearDown)
                                 AttachIdle(g_main_context_get_thread_default(), &renew);
                         });
            // Stop may come before the loop runs: the quit must not be lost.
            worker.Stop();
            worker.Stop();  // a second stop returns at once
        }
        EXPECT_TRUE(tornDown);
        if (row.renewingSourceInTearDown) {
            EXPECT_GT(renewals.load(), 0);  // drained after the tear-down...
            EXPECT_LE(renewals.load(), host::GlibWorker::kDrainIterations);  // ...within bounds
        }
    }
}

TEST(GlibWorker, NeverStartedStopsAtOnce)
{
    host::GlibWorker worker;
    worker.Stop();
}

}  // namespace
