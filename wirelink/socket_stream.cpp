/*
 * Connects to a device over TCP and moves bytes through a nonblocking socket, turning Winsock
 * codes into WL_* results. ConnectSocketStream resolves the target, tries its addresses one after
 * another through ConnectOne and hands the first connected socket to a SocketStream, which closes
 * it in Shutdown or in its destructor. Sends and receives wait in WaitForSocket when the socket
 * cannot take or give bytes. drained_ carries over from one receive to the next and decides
 * whether that one reads at once or waits first. Only receives marked cancellable watch the cancel
 * signal.
 */
#include "socket_stream.h"

#include <memory>
#include <new>
#include <string>

#include "socket_wait.h"
#include "wirelink.h"

namespace {

// Bytes handed to one send or recv call (their length is an int).
const size_t kMaxChunk = 1u << 20;

// Connects s to address within until: WL_OK or a WL_E_* value.
int32_t ConnectOne(SOCKET s, const addrinfo *address, Deadline until, int *code)
{
    *code = 0;
    // On a nonblocking socket connect usually returns before the connection stands. WSAEWOULDBLOCK
    // or WSAEINPROGRESS then means that the attempt is under way; other codes are final.
    if (connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0)
        return WL_OK;
    *code = WSAGetLastError();
    if (*code != WSAEWOULDBLOCK && *code != WSAEINPROGRESS)
        return *code == WSAECONNREFUSED ? WL_E_REFUSED : WL_E_IO;
    switch (WaitForSocket(s, POLLOUT, until, nullptr)) {
    case WaitOutcome::Ready:
        break;
    case WaitOutcome::TimedOut:
        *code = WSAETIMEDOUT;
        return WL_E_TIMEOUT;
    default:
        *code = WSAGetLastError();
        return WL_E_IO;
    }
    // Ready only says that the attempt has ended, well or badly. SO_ERROR tells which: 0 means
    // connected, anything else is the code of the failure.
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) != 0) {
        *code = WSAGetLastError();
        return WL_E_IO;
    }
    *code = error;
    if (error == 0)
        return WL_OK;
    if (error == WSAECONNREFUSED)
        return WL_E_REFUSED;
    if (error == WSAETIMEDOUT)
        return WL_E_TIMEOUT;
    return WL_E_IO;
}

// The numeric form is asked for so that writing a log line does not start a reverse name lookup.
std::string AddressText(const addrinfo *address)
{
    char host[NI_MAXHOST] = "?";
    getnameinfo(address->ai_addr, static_cast<socklen_t>(address->ai_addrlen), host, sizeof(host),
                nullptr, 0, NI_NUMERICHOST);
    return host;
}

}  // namespace

// Resets, closed connections and time-outs keep results of their own, so callers can tell them
// from the other failures, which all become WL_E_IO.
int32_t SocketErrorResult(int code)
{
    switch (code) {
    case WSAECONNRESET:
    case WSAECONNABORTED:
        return WL_E_RESET;
    case WSAESHUTDOWN:
    case WSAENOTCONN:
        return WL_E_PEER_CLOSED;
    case WSAETIMEDOUT:
        return WL_E_TIMEOUT;
    default:
        return WL_E_IO;
    }
}

SocketStream::SocketStream(SOCKET s, CancelSignal *cancel) : socket_(s), cancel_(cancel) {}

SocketStream::~SocketStream()
{
    if (socket_ != INVALID_SOCKET)
        closesocket(socket_);
}

int32_t SocketStream::Send(const uint8_t *data, size_t length, Deadline until)
{
    size_t sent = 0;
    while (sent < length) {
        size_t chunk = length - sent < kMaxChunk ? length - sent : kMaxChunk;
        int n =
            send(socket_, reinterpret_cast<const char *>(data + sent), static_cast<int>(chunk), 0);
        // send may take only part of the chunk; the next round goes on behind the bytes it took.
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        int code = WSAGetLastError();
        if (n == SOCKET_ERROR && code != WSAEWOULDBLOCK && code != WSAEINTR)
            return SocketErrorResult(code);
        // No cancel signal is passed, so a pending cancel is not consumed here and does not stop a
        // send halfway.
        WaitOutcome outcome = WaitForSocket(socket_, POLLOUT, until, nullptr);
        if (outcome == WaitOutcome::TimedOut)
            return WL_E_TIMEOUT;
        if (outcome != WaitOutcome::Ready)
            return WL_E_IO;
    }
    return WL_OK;
}

int32_t SocketStream::Receive(uint8_t *buffer, size_t capacity, size_t *received, Deadline until,
                              bool cancellable)
{
    size_t spilled = 0;
    // With a spill capacity of 0 the second piece is not offered to the socket, so spilled stays 0
    // and can be dropped.
    return ReceiveWithSpill(buffer, capacity, nullptr, 0, received, &spilled, until, cancellable);
}

int32_t SocketStream::ReceiveWithSpill(uint8_t *buffer, size_t capacity, uint8_t *spill,
                                       size_t spillCapacity, size_t *received, size_t *spilled,
                                       Deadline until, bool cancellable)
{
    *received = 0;
    *spilled = 0;
    CancelSignal *cancel = cancellable ? cancel_ : nullptr;
    WSABUF pieces[2];
    pieces[0].len = static_cast<unsigned long>(capacity < kMaxChunk ? capacity : kMaxChunk);
    pieces[0].buf = reinterpret_cast<char *>(buffer);
    pieces[1].len =
        static_cast<unsigned long>(spillCapacity < kMaxChunk ? spillCapacity : kMaxChunk);
    pieces[1].buf = reinterpret_cast<char *>(spill);
    // The spill may only follow a first piece that covers the whole buffer. With a capacity of 3
    // MiB the first piece ends at 1 MiB, and bytes put in the spill would then belong in the
    // unused rest of the buffer.
    const DWORD count = pieces[1].len > 0 && pieces[0].len == capacity ? 2 : 1;
    const size_t asked = pieces[0].len + (count == 2 ? pieces[1].len : 0);
    // Bytes already waiting need no poll (image data streams in frame after
    // frame); the socket is nonblocking, so an empty one answers at once.
    // After a receive that emptied the socket the poll comes first: trying
    // would mostly fail. A pending cancel goes through the wait, which
    // reports it.
    bool tryFirst = !drained_ && (cancel == nullptr || !cancel->pending());
    for (;;) {
        if (!tryFirst) {
            switch (WaitForSocket(socket_, POLLIN, until, cancel)) {
            case WaitOutcome::Ready:
                break;
            case WaitOutcome::TimedOut:
                // Running out of time is not an error here: nothing was read, and the caller can
                // ask again.
                return WL_PENDING;
            case WaitOutcome::Cancelled:
                return WL_CANCELLED;
            case WaitOutcome::Failed:
                return WL_E_IO;
            }
        }
        // Only the first round may skip the wait; trying again without it after WSAEWOULDBLOCK
        // would spin.
        tryFirst = false;
        DWORD n = 0;
        DWORD flags = 0;
        if (WSARecv(socket_, pieces, count, &n, &flags, nullptr, nullptr) == 0) {
            if (n == 0)
                return WL_E_PEER_CLOSED;
            // With a 4096 byte buffer and a 1024 byte spill, asked is 5120. If n is 4500, 4096
            // bytes count as received, 404 as spilled, and drained_ becomes true. A full 5120
            // leaves it false, since more may be waiting.
            drained_ = n < asked;
            *received = n < pieces[0].len ? n : pieces[0].len;
            *spilled = n - *received;
            return WL_OK;
        }
        int code = WSAGetLastError();
        if (code != WSAEWOULDBLOCK && code != WSAEINTR)
            return SocketErrorResult(code);
    }
}

void SocketStream::Shutdown(Deadline)
{
    if (socket_ != INVALID_SOCKET)
        closesocket(socket_);
    // Keeps the destructor, or a second Shutdown, from closing the same handle again.
    socket_ = INVALID_SOCKET;
}

int32_t ConnectSocketStream(const PortText &target, Deadline until, CancelSignal *cancel,
                            LinkLog &log, std::unique_ptr<ByteStream> *stream)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // An IPv6 text never goes to a name server.
    hints.ai_flags = target.numericIPv6 ? AI_NUMERICHOST : 0;
    std::string port = std::to_string(target.port);
    addrinfo *addresses = nullptr;
    int resolved = getaddrinfo(target.host.c_str(), port.c_str(), &hints, &addresses);
    // Released however the loop ends, an exception included.
    const std::unique_ptr<addrinfo, void (*)(addrinfo *)> held(addresses, [](addrinfo *list) {
        if (list != nullptr)
            freeaddrinfo(list);
    });
    if (resolved != 0 || addresses == nullptr) {
        log.Line("ND_Open()", "getaddrinfo()", "cannot resolve %s (error %d)",
                 target.deviceName.c_str(), resolved);
        return WL_E_RESOLVE;
    }

    // Overwritten by each address tried, so when none connects the caller gets the failure of the
    // last one.
    int32_t result = WL_E_IO;
    for (const addrinfo *address = addresses; address != nullptr; address = address->ai_next) {
        SOCKET s = socket(address->ai_family, address->ai_socktype, address->ai_protocol);
        if (s == INVALID_SOCKET) {
            result = WL_E_IO;
            continue;
        }
        unsigned long nonblocking = 1;
        int noDelay = 1;
        int code = 0;
        // Has to come before connect, which would otherwise block without regard to until.
        if (ioctlsocket(s, FIONBIO, &nonblocking) != 0) {
            code = WSAGetLastError();
            result = WL_E_IO;
        } else {
            result = ConnectOne(s, address, until, &code);
        }
        // Without TCP_NODELAY an inquiry and its reply could sit in Nagle's buffer.
        if (result == WL_OK &&
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&noDelay),
                       sizeof(noDelay)) != 0) {
            code = WSAGetLastError();
            result = WL_E_IO;
        }
        if (result == WL_OK) {
            // The stream owns the socket from here; one that cannot be made closes it.
            std::unique_ptr<SocketStream> made(new (std::nothrow) SocketStream(s, cancel));
            if (!made) {
                closesocket(s);
                result = WL_E_IO;
                break;
            }
            stream->reset(made.release());
            break;
        }
        // code was read right after the call that failed, because later calls, such as those made
        // for this line, may replace the thread's last socket error.
        log.Line("ND_Open()", "connect()", "%s at %s failed: result %d, socket error %d",
                 target.deviceName.c_str(), AddressText(address).c_str(), result, code);
        closesocket(s);
        if (result == WL_E_TIMEOUT)
            break;  // the time-out covers all addresses
    }
    return result;
}
