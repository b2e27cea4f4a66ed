// Sending one presence notice to the listener on the local machine.
#ifndef RAVEL_NOTICE_SEND_H
#define RAVEL_NOTICE_SEND_H

#include <cstdint>

#include "host/win32.h"
#include "notice_text.h"

// Where and how long. The library always uses the defaults; tests shorten
// the waits and pick a free port.
struct NoticeTarget {
    uint16_t port = 11003;
    // Null: the machine's own host name, as gethostname reports it.
    const char *hostName = nullptr;
    // Bound of the TCP connection set-up.
    DWORD connectTimeoutMs = 3000;
    // Bound of the one receive that waits for the listener's release.
    DWORD replyTimeoutMs = 3000;
};

// One TCP connection over IPv4 to target.port at the first IPv4 address of
// the machine's own host name: sends the notice (BuildPresenceNotice) in one
// send, receives once (up to 1024 bytes, ignored) and closes. S_OK when the
// notice was sent and the listener answered or closed; E_FAIL when sockets
// cannot start, the host name has no IPv4 address (logged), the connection is
// refused or not made within connectTimeoutMs, the send fails, or neither an
// answer nor the close comes within replyTimeoutMs. Blocks at most about
// connectTimeoutMs + replyTimeoutMs. Nothing is retried.
HRESULT SendPresenceNotice(NoticeKind kind, const char *url, const char *udn,
                           const NoticeTarget &target);

#endif
