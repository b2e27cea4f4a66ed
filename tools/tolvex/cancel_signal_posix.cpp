// Ctrl-C on POSIX hosts. ND_Cancel takes a lock and may create the
// transport's wake socket, so it is not safe inside a signal handler: the
// handler only writes one byte to a pipe, and a watcher thread that reads
// the pipe calls ND_Cancel.
#include "cancel_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "wirelink.h"

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_requested{false};
std::thread g_watcher;
struct sigaction g_previous;

constexpr char kInterrupt = 'i';
constexpr char kStop = 's';

void OnInterrupt(int)
{
    const int saved = errno;
    g_requested.store(true);
    const char byte = kInterrupt;
    (void)!write(g_pipe[1], &byte, 1);
    errno = saved;
}

void Watch()
{
    char byte = 0;
    for (;;) {
        const ssize_t got = read(g_pipe[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1 || byte == kStop)
            return;
        ND_Cancel();
    }
}

}  // namespace

CancelOnInterrupt::CancelOnInterrupt()
{
    g_requested.store(false);
    if (pipe(g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;  // without the pipe, Ctrl-C keeps its usual action
    }
    g_watcher = std::thread(Watch);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The first interrupt cancels; the next one ends the process.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &g_previous);
}

CancelOnInterrupt::~CancelOnInterrupt()
{
    if (g_pipe[1] < 0)
        return;
    sigaction(SIGINT, &g_previous, nullptr);
    const char byte = kStop;
    (void)!write(g_pipe[1], &byte, 1);
    g_watcher.join();
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool CancelOnInterrupt::requested() const
{
    return g_requested.load();
}
