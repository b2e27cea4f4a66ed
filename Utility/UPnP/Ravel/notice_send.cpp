// The sockets come first: on Windows the Winsock 2 declarations must win.
#include "host/sockets.h"

#include "notice_send.h"

#include <cstring>

#include "host/own_address.h"
#include "ravel_module.h"

namespace {

// Owns the one TCP socket of a notice. Copying is deleted because a copy would close the same
// handle a second time. A failed socket() leaves INVALID_SOCKET in place, so the user must check
// Get() first.
class NoticeSocket {
public:
    NoticeSocket() : m_Socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {}
    ~NoticeSocket()
    {
        if (m_Socket != INVALID_SOCKET)
            closesocket(m_Socket);
    }
    NoticeSocket(const NoticeSocket &) = delete;
    NoticeSocket &operator=(const NoticeSocket &) = delete;
    SOCKET Get() const { return m_Socket; }

private:
    SOCKET m_Socket;
};

// Ties WSACleanup to a WSAStartup that succeeded; after a failed start there is nothing to undo
// and the destructor does nothing.
class SocketsStarted {
public:
    SocketsStarted()
    {
        WSADATA data;
        m_Started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~SocketsStarted()
    {
        if (m_Started)
            WSACleanup();
    }
    SocketsStarted(const SocketsStarted &) = delete;
    SocketsStarted &operator=(const SocketsStarted &) = delete;
    bool Ok() const { return m_Started; }

private:
    bool m_Started;
};

// The machine's own address (host/own_address.h), or that of name; each
// failure logged.
bool OwnAddress(const char *name, in_addr &address)
{
    HostOwnAddress own;
    switch (HostFindOwnIPv4Address(name, &own)) {
    case HOST_OWN_ADDRESS_FOUND:
        address = own.address;
        return true;
    case HOST_OWN_ADDRESS_NO_HOST_NAME:
        m_Log.WriteLog(kRavelModuleName, "SendPresenceNotice()", "gethostname()", "FAILED");
        return false;
    default:
        m_Log.WriteLog(kRavelModuleName, "SendPresenceNotice()", "getaddrinfo()",
                       "NO IPV4 ADDRESS FOR %s", own.name);
        return false;
    }
}

// A time-out (0) and a failed poll (negative) both give false. An error or hang-up on the socket
// also counts as an event, so true does not yet mean success.
bool WaitFor(SOCKET s, short events, DWORD timeoutMs)
{
    WSAPOLLFD poll;
    std::memset(&poll, 0, sizeof poll);
    poll.fd = s;
    poll.events = events;
    return WSAPoll(&poll, 1, static_cast<int>(timeoutMs)) == 1;
}

// connect has no time-out parameter, so the socket is made non-blocking and the wait is left to
// WSAPoll. On failure the socket may stay non-blocking; the caller then gives it up.
bool ConnectWithin(SOCKET s, const sockaddr_in &address, DWORD timeoutMs)
{
    unsigned long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0)
        return false;
    if (connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS)
            return false;
        if (!WaitFor(s, POLLOUT, timeoutMs))
            return false;
        // A poll event only says that the attempt has ended. SO_ERROR tells how: 0 for connected,
        // otherwise the error, such as a refusal.
        int socketError = 0;
        socklen_t length = sizeof socketError;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&socketError), &length) !=
                0 ||
            socketError != 0)
            return false;
    }
    // The later send relies on blocking mode to wait for buffer space.
    unsigned long blocking = 0;
    return ioctlsocket(s, FIONBIO, &blocking) == 0;
}

}  // namespace

HRESULT SendPresenceNotice(NoticeKind kind, const char *url, const char *udn,
                           const NoticeTarget &target)
{
    // Declared before the socket, so it is destroyed after it: closesocket still needs Winsock
    // running.
    SocketsStarted sockets;
    if (!sockets.Ok())
        return E_FAIL;
    NoticeSocket s;
    if (s.Get() == INVALID_SOCKET)
        return E_FAIL;

    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(target.port);
    if (!OwnAddress(target.hostName, address.sin_addr))
        return E_FAIL;
    if (!ConnectWithin(s.Get(), address, target.connectTimeoutMs))
        return E_FAIL;

    char notice[kNoticeBuffer];
    size_t length = BuildPresenceNotice(kind, url, udn, notice);
    if (send(s.Get(), notice, static_cast<int>(length), 0) != static_cast<int>(length))
        return E_FAIL;

    // The listener releases us by answering anything or by closing.
    std::memset(notice, 0, sizeof notice);
    if (!WaitFor(s.Get(), POLLIN, target.replyTimeoutMs))
        return E_FAIL;
    // 0 means that the listener closed the connection and counts as success; just a negative
    // result is a failure.
    if (recv(s.Get(), notice, sizeof notice, 0) < 0)
        return E_FAIL;
    return S_OK;
}
