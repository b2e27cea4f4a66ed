// Waiting for a socket in poll, never in a sleep loop.
#ifndef WIRELINK_SOCKET_WAIT_H
#define WIRELINK_SOCKET_WAIT_H

#include "host/sockets.h"

#include "cancel_signal.h"
#include "deadline.h"

enum class WaitOutcome {
    Ready,      // s is readable/writable, or has an error or hang-up to report
    TimedOut,   // until passed
    Cancelled,  // the host cancelled (consumed from cancel)
    Failed,     // the poll itself failed
};

// Waits until s is ready for events (POLLIN or POLLOUT), until passes, or,
// when cancel is not null, until the host cancels. A pending cancel is seen
// before anything else. Blocks at most until until.
WaitOutcome WaitForSocket(SOCKET s, short events, Deadline until, CancelSignal *cancel);

#endif
