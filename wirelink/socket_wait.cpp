#include "socket_wait.h"

#include <climits>

namespace {

// Milliseconds from now to until, rounded up so that a wait never ends early.
int PollTimeout(Deadline until)
{
    auto now = LinkClock::now();
    if (until <= now)
        return 0;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    if (left < until - now)
        ++left;
    return left.count() > INT_MAX ? INT_MAX : static_cast<int>(left.count());
}

}  // namespace

WaitOutcome WaitForSocket(SOCKET s, short events, Deadline until, CancelSignal *cancel)
{
    for (;;) {
        if (cancel && cancel->Take())
            return WaitOutcome::Cancelled;
        WSAPOLLFD fds[2] = {};
        fds[0].fd = s;
        fds[0].events = events;
        unsigned long count = 1;
        if (cancel && cancel->wakeSocket() != INVALID_SOCKET) {
            fds[1].fd = cancel->wakeSocket();
            fds[1].events = POLLIN;
            count = 2;
        }
        int timeout = PollTimeout(until);
        int ready = WSAPoll(fds, count, timeout);
        if (ready == SOCKET_ERROR) {
            if (WSAGetLastError() == WSAEINTR)
                continue;
            return WaitOutcome::Failed;
        }
        if (fds[0].revents != 0)
            return WaitOutcome::Ready;
        // A wake: a cancel, or a byte left from one already taken, which is
        // drained before the wait goes on.
        if (count == 2 && fds[1].revents != 0) {
            if (cancel->Take())
                return WaitOutcome::Cancelled;
            cancel->Drain();
            continue;
        }
        if (ready > 0)
            continue;
        if (timeout == 0 || LinkClock::now() >= until)
            return WaitOutcome::TimedOut;
    }
}
