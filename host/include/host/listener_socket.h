/*
 * The chores of a TCP listener that the tool's notice listener and the tests'
 * share: the port option it sets and the bounded wait for a connection or for
 * bytes. Available on every platform; written once against the sockets of
 * host/sockets.h, which it includes.
 */
#ifndef QUARTO_HOST_LISTENER_SOCKET_H
#define QUARTO_HOST_LISTENER_SOCKET_H

#include "host/sockets.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The option that lets a listener take its port again while the closed
 * connections of an earlier one linger. Windows' SO_REUSEADDR would let a
 * second program share the port, so there the listener asks for it alone. */
#ifdef _WIN32
#define HOST_LISTENER_PORT_OPTION SO_EXCLUSIVEADDRUSE
#else
#define HOST_LISTENER_PORT_OPTION SO_REUSEADDR
#endif

/* Sets HOST_LISTENER_PORT_OPTION on s, before its bind. A failure is not
 * reported: the bind then tells whether the port can be had. */
void HostAllowListenerPortReuse(SOCKET s);

/* Waits up to timeoutMs milliseconds (below 0: without limit) until s is
 * readable: a connection to accept, bytes, or the peer's close. Nonzero when
 * it is; 0 on the time-out or a failure of the wait. */
int HostSocketReadable(SOCKET s, int timeoutMs);

#ifdef __cplusplus
}
#endif

#endif
