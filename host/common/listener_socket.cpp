// A listener's port option and its bounded wait, one source for every host.
#include "host/listener_socket.h"

#include <cstring>

void HostAllowListenerPortReuse(SOCKET s)
{
    int on = 1;  // a BOOL on Windows, an int elsewhere: both the size of an int
    setsockopt(s, SOL_SOCKET, HOST_LISTENER_PORT_OPTION, reinterpret_cast<const char *>(&on),
               sizeof on);
}

int HostSocketReadable(SOCKET s, int timeoutMs)
{
    WSAPOLLFD poll;
    std::memset(&poll, 0, sizeof poll);
    poll.fd = s;
    poll.events = POLLIN;
    return WSAPoll(&poll, 1, timeoutMs) == 1;
}
