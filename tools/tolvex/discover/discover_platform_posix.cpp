#include "host/sockets.h"

#include "discover_platform.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cerrno>

#include "Ravel.h"

namespace {

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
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
    sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

InterruptWait::~InterruptWait()
{
    sigset_t signals = StopSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

bool InterruptWait::Wait(int milliseconds)
{
    sigset_t signals = StopSignals();
    if (milliseconds < 0) {
        int received = 0;
        return sigwait(&signals, &received) == 0;
    }
    timespec limit = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    for (;;) {
        if (sigtimedwait(&signals, nullptr, &limit) >= 0)
            return true;
        if (errno != EINTR)
            return false;  // EAGAIN: the time is up
    }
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

void AllowListenerPortReuse(std::intptr_t socket)
{
    int on = 1;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}
