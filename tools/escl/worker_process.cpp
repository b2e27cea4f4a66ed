// Worker processes over a socket pair of datagrams.
#include "worker_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char **environ;

WorkerProcess::~WorkerProcess()
{
    Stop(2000);
    if (channel_ >= 0)
        close(channel_);
}

bool WorkerProcess::Start(const std::string &program, const std::vector<std::string> &arguments,
                          std::string *problem)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        *problem = std::string("no socket pair for a worker: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto the channel's number clears close-on-exec there; the pair's
    // own descriptors close at exec. When the worker's end already is that
    // number, dup2 would do nothing, so it goes through a copy first.
    int childEnd = pair[1];
    if (childEnd == kWorkerChannelFd) {
        childEnd = fcntl(pair[1], F_DUPFD_CLOEXEC, kWorkerChannelFd + 1);
        close(pair[1]);
        pair[1] = childEnd;
    }
    posix_spawn_file_actions_adddup2(&actions, childEnd, kWorkerChannelFd);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (failed != 0) {
        close(pair[0]);
        *problem = "the worker " + program + " did not start: " + std::strerror(failed);
        return false;
    }
    pid_ = pid;
    channel_ = pair[0];
    return true;
}

bool WorkerProcess::Send(const std::string &message)
{
    if (channel_ < 0)
        return false;
    return send(channel_, message.data(), message.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(message.size());
}

WorkerProcess::Wait WorkerProcess::Receive(int timeoutMs, WorkerMessage *message)
{
    if (channel_ < 0)
        return Wait::Gone;
    pollfd ready = {channel_, POLLIN, 0};
    int polled;
    do
        polled = poll(&ready, 1, timeoutMs);
    while (polled < 0 && errno == EINTR);
    if (polled == 0)
        return Wait::TimedOut;
    char buffer[kLongestWorkerMessage + 1];
    const ssize_t got = recv(channel_, buffer, sizeof buffer, MSG_TRUNC);
    if (got <= 0)
        return Wait::Gone;
    if (static_cast<size_t>(got) > kLongestWorkerMessage ||
        !DecodeWorkerMessage(std::string(buffer, static_cast<size_t>(got)), message))
        return Wait::Garbled;
    return Wait::Received;
}

bool WorkerProcess::Reap()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (pid_ < 0)
        return true;
    const pid_t reaped = waitpid(pid_, nullptr, WNOHANG);
    if (reaped == pid_ || (reaped < 0 && errno == ECHILD))
        pid_ = -1;
    return pid_ < 0;
}

void WorkerProcess::Stop(int graceMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(graceMs);
    auto nextSignal = Clock::now();
    while (!Reap()) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (pid_ < 0)
                break;
            if (Clock::now() >= deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                pid_ = -1;
                break;
            }
            // Again and again: a signal that arrives between two steps of
            // the worker's transfer may find nothing to cancel.
            if (Clock::now() >= nextSignal) {
                kill(pid_, SIGTERM);
                nextSignal = Clock::now() + std::chrono::milliseconds(200);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string OwnProgramPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}
