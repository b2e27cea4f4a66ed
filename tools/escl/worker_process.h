// A worker process: the gateway's own program started again in a worker
// mode (posix_spawn of /proc/self/exe), talking to the gateway over a
// socket pair of datagrams. The Tolvex library keeps one connection per
// process, so each device conversation (a probe, a job) runs in a worker of
// its own: the gateway never blocks on the device, and a worker that dies
// is one failed conversation, not a dead gateway.
#ifndef QUARTO_ESCL_WORKER_PROCESS_H
#define QUARTO_ESCL_WORKER_PROCESS_H

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

#include "worker_messages.h"

// The descriptor number a worker finds its end of the socket pair at.
constexpr int kWorkerChannelFd = 3;

class WorkerProcess {
public:
    WorkerProcess() = default;
    ~WorkerProcess();  // Stop()s a worker still running and closes the channel
    WorkerProcess(const WorkerProcess &) = delete;
    WorkerProcess &operator=(const WorkerProcess &) = delete;

    // Starts program with arguments (argv[0] excluded), its end of the
    // channel at kWorkerChannelFd, the environment and standard error
    // inherited. False with *problem when it cannot be started.
    bool Start(const std::string &program, const std::vector<std::string> &arguments,
               std::string *problem);

    // Sends one message; false when the worker has gone.
    bool Send(const std::string &message);

    // Waits up to timeoutMs for the next message. Received: *message holds
    // it; Gone: the worker closed its end (it ended or died); TimedOut;
    // Garbled: a datagram that is no message.
    enum class Wait { Received, Gone, TimedOut, Garbled };
    Wait Receive(int timeoutMs, WorkerMessage *message);

    // Asks the worker to end (SIGTERM, which cancels a transfer under way),
    // again every 200 ms, and kills it after graceMs; reaps it. Returns at
    // once when it has already been reaped. The channel stays open (a
    // Receive in another thread then sees Gone), until the destructor.
    void Stop(int graceMs);

    // Reaps the worker if it has ended; true once it has (or never ran).
    // Stop, Reap and Receive may be called from different threads.
    bool Reap();

private:
    std::mutex lock_;  // pid_: no signal may reach a reaped, reused number
    pid_t pid_ = -1;
    int channel_ = -1;
};

// The path of the running program, for starting its workers.
std::string OwnProgramPath();

#endif
