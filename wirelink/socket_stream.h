// The plain TCP stream: connecting to the device and moving bytes over a
// nonblocking socket, waiting in poll.
#ifndef WIRELINK_SOCKET_STREAM_H
#define WIRELINK_SOCKET_STREAM_H

#include <memory>

#include "host/sockets.h"

#include "byte_stream.h"
#include "cancel_signal.h"
#include "link_log.h"
#include "port_text.h"

class SocketStream : public ByteStream {
public:
    // Takes ownership of the connected socket s; cancel (may be null) is
    // watched by cancellable receives and must outlive the stream.
    SocketStream(SOCKET s, CancelSignal *cancel);
    ~SocketStream() override;
    SocketStream(const SocketStream &) = delete;
    SocketStream &operator=(const SocketStream &) = delete;

    int32_t Send(const uint8_t *data, size_t length, Deadline until) override;
    int32_t Receive(uint8_t *buffer, size_t capacity, size_t *received, Deadline until,
                    bool cancellable) override;
    int32_t ReceiveWithSpill(uint8_t *buffer, size_t capacity, uint8_t *spill, size_t spillCapacity,
                             size_t *received, size_t *spilled, Deadline until,
                             bool cancellable) override;
    void Shutdown(Deadline until) override;

private:
    SOCKET socket_;
    CancelSignal *cancel_;
    // The last receive took less than it asked for: the socket was empty, so
    // the next one waits in poll before it reads instead of trying first.
    bool drained_ = false;
};

// Resolves target (numeric only for an IPv6 host) and connects to each of
// its addresses in turn until one answers, all within until; the socket is
// nonblocking with TCP_NODELAY on. WL_OK with *stream set; else
// WL_E_RESOLVE, WL_E_REFUSED, WL_E_TIMEOUT or WL_E_IO (the failure of the
// last address tried), with a log line.
int32_t ConnectSocketStream(const PortText &target, Deadline until, CancelSignal *cancel,
                            LinkLog &log, std::unique_ptr<ByteStream> *stream);

// The WL_E_* result for a Winsock error code of a failed send or receive.
int32_t SocketErrorResult(int code);

#endif
