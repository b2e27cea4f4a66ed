// The host's cancel: ND_Cancel may come from any thread while the link's
// thread waits in a poll. A flag says that a cancel is pending; one byte on a
// loopback UDP socket connected to itself wakes the poll, which watches that
// socket beside the link.
#ifndef WIRELINK_CANCEL_SIGNAL_H
#define WIRELINK_CANCEL_SIGNAL_H

#include "host/sockets.h"

#include <atomic>
#include <mutex>

class CancelSignal {
public:
    // Creates the wake socket (bound to 127.0.0.1, connected to itself,
    // nonblocking) and clears a pending cancel. False when the socket cannot
    // be made. Link thread only.
    bool Open();
    // Closes the wake socket. Link thread only.
    void Close();

    // Marks a cancel pending and wakes a waiting poll. Any thread; never blocks.
    void Raise();
    // True once per Raise: consumes the pending cancel and drains the wake
    // socket. Without a pending cancel it returns false at once, leaving the
    // wake socket alone. Link thread only.
    bool Take();
    // Empties the wake socket (a byte left from a cancel already taken).
    // Link thread only.
    void Drain();

    // Whether a cancel is pending (not consumed). Any thread.
    bool pending() const { return pending_.load(); }

    // The socket to poll for reading beside the link; INVALID_SOCKET when not open.
    SOCKET wakeSocket() const { return wake_; }

private:
    std::atomic<bool> pending_{false};
    std::mutex socketLock_;  // Raise against Close
    SOCKET wake_ = INVALID_SOCKET;
};

#endif
