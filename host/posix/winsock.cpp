// The Winsock names over POSIX sockets (host/posix/sockets.h).
#include "host/sockets.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The Winsock code for a POSIX errno value.
int WinsockCode(int error)
{
    switch (error) {
    case 0:
        return 0;
    case EINTR:
        return WSAEINTR;
    // A closed or never opened descriptor gives EBADF and an open non-socket gives ENOTSOCK; both
    // map to the one Winsock code.
    case EBADF:
        return WSAENOTSOCK;
    case EACCES:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
        return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
    // Where the two names share one value, a second label would be a duplicate case and not
    // compile.
    case EAGAIN:
#endif
    case EWOULDBLOCK:
    // Windows reports a nonblocking connect under way as WSAEWOULDBLOCK.
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEALREADY;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ECONNABORTED:
        return WSAECONNABORTED;
    // Windows fails a send on a connection the peer has dropped with a reset.
    case EPIPE:
    case ECONNRESET:
        return WSAECONNRESET;
    case ENOBUFS:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    default:
        // Any errno value without a case above ends up here, so callers cannot tell those apart.
        return WSASYSCALLFAILURE;
    }
}

}  // namespace

// Nothing needs starting for POSIX sockets, so this cannot fail. The requested version is echoed
// in both fields, so a caller that checks for the version it asked for finds it.
int WSAStartup(uint16_t version, WSADATA *data)
{
    if (data) {
        data->wVersion = version;
        data->wHighVersion = version;
    }
    return 0;
}

int WSACleanup(void)
{
    return 0;
}

// Translates errno as it stands now, so call it straight after the failed call, before anything
// else can change errno. The functions below set errno to EINVAL when they reject arguments
// themselves, which reads here as WSAEINVAL.
int WSAGetLastError(void)
{
    return WinsockCode(errno);
}

int closesocket(SOCKET s)
{
    return close(s) == 0 ? 0 : SOCKET_ERROR;
}

int ioctlsocket(SOCKET s, long cmd, unsigned long *argp)
{
    if (cmd != static_cast<long>(FIONBIO) || argp == nullptr) {
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is changed.
    int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0)
        return SOCKET_ERROR;
    flags = *argp ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(s, F_SETFL, flags) == 0 ? 0 : SOCKET_ERROR;
}

int WSAPoll(WSAPOLLFD *fds, unsigned long fdCount, int timeoutMs)
{
    int ready = poll(fds, static_cast<nfds_t>(fdCount), timeoutMs);
    return ready < 0 ? SOCKET_ERROR : ready;
}

int HostSocketSend(SOCKET s, const char *data, int length, int flags)
{
    // Converted to size_t, a negative length would become a huge one.
    if (length < 0) {
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    // Without MSG_NOSIGNAL, sending to a peer that has closed raises SIGPIPE, which ends the
    // process by default. With it the send fails with EPIPE, which WinsockCode reports as
    // WSAECONNRESET.
    ssize_t sent = (::send)(s, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    return sent < 0 ? SOCKET_ERROR : static_cast<int>(sent);
}

int HostSocketGetOption(SOCKET s, int level, int name, char *value, socklen_t *length)
{
    if ((::getsockopt)(s, level, name, value, length) != 0)
        return SOCKET_ERROR;
    // SO_ERROR hands back an errno value as data, so it needs the same translation as errno: a
    // refused connect reads as WSAECONNREFUSED, and 0 stays 0.
    if (level == SOL_SOCKET && name == SO_ERROR && value && length &&
        *length >= static_cast<socklen_t>(sizeof(int))) {
        int *error = reinterpret_cast<int *>(value);
        *error = WinsockCode(*error);
    }
    return 0;
}

int WSARecv(SOCKET s, WSABUF *buffers, DWORD bufferCount, DWORD *received, DWORD *flags,
            void *overlapped, void *completion)
{
    constexpr DWORD kMaxPieces = 16;  // callers scatter into two or three
    // Only the synchronous form is supported. The count limit keeps the loop below inside the
    // fixed pieces array.
    if (overlapped != nullptr || completion != nullptr || received == nullptr ||
        (buffers == nullptr && bufferCount > 0) || bufferCount > kMaxPieces) {
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    iovec pieces[kMaxPieces];
    for (uint32_t i = 0; i < bufferCount; ++i) {
        pieces[i].iov_base = buffers[i].buf;
        pieces[i].iov_len = buffers[i].len;
    }
    msghdr message = {};
    message.msg_iov = pieces;
    message.msg_iovlen = bufferCount;
    const ssize_t n = recvmsg(s, &message, flags != nullptr ? static_cast<int>(*flags) : 0);
    // Cleared even when the receive failed, so a caller that retries must set its flags again.
    if (flags != nullptr)
        *flags = 0;
    if (n < 0)
        return SOCKET_ERROR;
    *received = static_cast<DWORD>(n);
    return 0;
}
