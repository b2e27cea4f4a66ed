#include "host/sockets.h"

#include "discover_platform.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "Ravel.h"

namespace {

// The signal handler only writes to this pipe, which Wait watches.
int g_wake[2] = {-1, -1};
struct sigaction g_previousInterrupt;
struct sigaction g_previousTerminate;

void OnStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    (void)!write(g_wake[1], &byte, 1);
    // The next SIGINT or SIGTERM ends the tool at once, wherever it is.
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    sigaction(SIGINT, &usual, nullptr);
    sigaction(SIGTERM, &usual, nullptr);
    errno = saved;
}

}  // namespace

// The library's own: its queues are the ones the search waits on.
uint32_t CurrentThreadId()
{
    return GetCurrentThreadId();
}
bool PostQuit(uint32_t thread)
{
    return PostThreadMessageA(thread, 0x0012, 0, 0) != 0;
}

InterruptWait::InterruptWait()
{
    if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_wake[0] = g_wake[1] = -1;
        return;  // without the pipe, the signals keep their usual action
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &g_previousInterrupt);
    sigaction(SIGTERM, &action, &g_previousTerminate);
}

InterruptWait::~InterruptWait()
{
    if (g_wake[0] < 0)
        return;
    sigaction(SIGINT, &g_previousInterrupt, nullptr);
    sigaction(SIGTERM, &g_previousTerminate, nullptr);
    close(g_wake[0]);
    close(g_wake[1]);
    g_wake[0] = g_wake[1] = -1;
}

bool InterruptWait::Wait(int milliseconds)
{
    if (g_wake[0] < 0) {
        if (milliseconds >= 0)
            usleep(static_cast<useconds_t>(milliseconds) * 1000);
        return false;
    }
    pollfd wake = {g_wake[0], POLLIN, 0};
    int ready;
    do {
        ready = poll(&wake, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    // The byte stays in the pipe: every later Wait returns at once too.
    return ready == 1;
}

bool MulticastAvailable(std::string *why)
{
    ifaddrs *interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        *why = "cannot list the network interfaces";
        return false;
    }
    bool found = false;
    for (ifaddrs *i = interfaces; i != nullptr && !found; i = i->ifa_next)
        found = i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET &&
                (i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_MULTICAST) != 0;
    freeifaddrs(interfaces);
    if (!found)
        *why = "no network interface with an IPv4 address is up and carries multicast, so "
               "no UPnP device can be found (for loopback: ip link set lo multicast on; "
               "ip route add 239.0.0.0/8 dev lo)";
    return found;
}
