/*
 * A thread of its own that runs a GLib main context, for the parts that work
 * with GLib's event-driven libraries (the UPnP layer's searches, the
 * simulator's announcement): their objects are made, used and dropped on the
 * worker thread alone, with the worker's context as the thread default, so
 * every source they attach (sockets, HTTP, timers) runs there. C++ only;
 * hosts other than Windows.
 */
#ifndef QUARTO_HOST_POSIX_GLIB_WORKER_H
#define QUARTO_HOST_POSIX_GLIB_WORKER_H

#include <glib.h>

#include <functional>
#include <thread>

namespace host {

class GlibWorker {
public:
    // Makes the context and its loop; no thread runs yet.
    GlibWorker();
    // Stops the worker (Stop).
    ~GlibWorker();
    GlibWorker(const GlibWorker &) = delete;
    GlibWorker &operator=(const GlibWorker &) = delete;

    // Sources attached to it run on the worker thread.
    GMainContext *context() const { return context_; }

    // Starts the thread, once. There, with the context as the thread default:
    // setUp runs; when it gives true, the loop runs until Stop; then tearDown
    // runs, and what the dropped objects left pending gets at most
    // kDrainIterations iterations that do not wait (sources may renew
    // themselves). Throws std::system_error when no thread can start, as
    // std::thread does.
    void Start(std::function<bool()> setUp, std::function<void()> tearDown);

    // Ends the loop (one that has not started running yet as well) and joins
    // the thread: when it returns, tearDown has run and nothing runs on the
    // context any more. Bounded by what runs on the worker: the callback
    // running at the time, tearDown and the drain. At once when the worker
    // never started or has stopped.
    void Stop();

    static constexpr int kDrainIterations = 100;

private:
    void Run(const std::function<bool()> &setUp, const std::function<void()> &tearDown);

    GMainContext *context_;
    GMainLoop *loop_;
    std::thread thread_;
};

}  // namespace host

#endif
