#include "host/posix/glib_worker.h"

#include <utility>

namespace host {

GlibWorker::GlibWorker() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE))
{
}

GlibWorker::~GlibWorker()
{
    Stop();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

void GlibWorker::Start(std::function<bool()> setUp, std::function<void()> tearDown)
{
    thread_ = std::thread(
        [this, setUp = std::move(setUp), tearDown = std::move(tearDown)] { Run(setUp, tearDown); });
}

void GlibWorker::Stop()
{
    if (!thread_.joinable())
        return;
    // Quit from the worker's own context: a g_main_loop_quit before the loop
    // runs would be lost, a source waits for it.
    GSource *quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop *>(loop));
            return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(quit, context_);
    g_source_unref(quit);
    thread_.join();
}

void GlibWorker::Run(const std::function<bool()> &setUp, const std::function<void()> &tearDown)
{
    g_main_context_push_thread_default(context_);
    if (setUp())
        g_main_loop_run(loop_);
    tearDown();
    for (int i = 0; i < kDrainIterations && g_main_context_pending(context_); ++i)
        g_main_context_iteration(context_, FALSE);
    g_main_context_pop_thread_default(context_);
}

}  // namespace host
