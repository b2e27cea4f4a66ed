// One accepted connection as a byte stream, plain or TLS, whose every wait
// also watches the simulator's stop signal, so stopping never hangs on a
// client that sends nothing.
#ifndef MFPSIM_BYTE_LINK_H
#define MFPSIM_BYTE_LINK_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <openssl/ssl.h>

namespace mfpsim {

class ByteLink {
public:
    enum class Status {
        Ok,
        Closed,   // the peer closed or reset the connection
        Stopped,  // the simulator is stopping
        Failed,   // another socket or TLS error
    };

    // Takes the connected socket fd (made non-blocking here); stopFd becomes
    // readable when the simulator stops. Never null.
    static std::unique_ptr<ByteLink> Plain(int fd, int stopFd);
    // Runs the server side of the TLS handshake on fd with ctx. Null when the
    // handshake fails or the simulator stops; fd is closed then and *problem
    // says why.
    static std::unique_ptr<ByteLink> AcceptTls(int fd, int stopFd, SSL_CTX *ctx,
                                               std::string *problem);
    ~ByteLink();  // closes the connection (TLS: after a close_notify)
    ByteLink(const ByteLink &) = delete;
    ByteLink &operator=(const ByteLink &) = delete;

    // Blocks until exactly count bytes arrived into out, or a status other
    // than Ok; then the bytes read so far are lost.
    Status ReadExact(uint8_t *out, size_t count);
    // Blocks until all count bytes are sent.
    Status WriteAll(const uint8_t *data, size_t count);
    // Whether bytes from the peer wait to be read (a close counts too), at
    // once, without waiting.
    bool Readable() const;
    // Waits ms milliseconds; false when the simulator began to stop meanwhile.
    bool Pause(uint32_t ms) const;

private:
    ByteLink(int fd, int stopFd, SSL *ssl) : fd_(fd), stopFd_(stopFd), ssl_(ssl) {}
    // Waits until fd_ is ready for events (POLLIN or POLLOUT).
    Status Wait(short events) const;
    // Maps a failed SSL call to a wait or a status.
    Status AfterTlsCall(int result);

    int fd_;
    int stopFd_;
    SSL *ssl_;  // null for a plain link
};

}  // namespace mfpsim

#endif
