/*
 * Listens on this machine's own IPv4 address and passes the text of each connection to a callback.
 * Start fills in the address, binds and listens, and starts the thread only once the object is
 * complete. Serve then takes one connection after another on that thread, so the callback runs
 * there and a slow one delays the next accept. The destructor raises stop_, joins the thread and
 * only then closes the listening socket.
 */
#include "host/sockets.h"

#include "discover_listener.h"

#include <cstring>

#include "discover_platform.h"
#include "host/listener_socket.h"
#include "host/own_address.h"

namespace {

// A notice is at most 1023 bytes; more is not read.
constexpr size_t kNoticeLimit = 1024;

SOCKET AsSocket(std::intptr_t s)
{
    return static_cast<SOCKET>(s);
}

// The address the library sends to (host/own_address.h), as text too.
bool OwnAddress(sockaddr_in *address, std::string *text, std::string *problem)
{
    HostOwnAddress own;
    switch (HostFindOwnIPv4Address(nullptr, &own)) {
    case HOST_OWN_ADDRESS_FOUND:
        break;
    case HOST_OWN_ADDRESS_NO_HOST_NAME:
        *problem = "cannot read this machine's host name";
        return false;
    default:
        *problem = std::string("the host name ") + own.name +
                   " has no IPv4 address, so the library has nowhere to send its notices";
        return false;
    }
    // Only the IP address is set here; Start adds the family and the port.
    address->sin_addr = own.address;
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &own.address, dotted, sizeof dotted);
    *text = dotted;
    return true;
}

}  // namespace

std::unique_ptr<NoticeListener>
NoticeListener::Start(const std::function<void(const std::string &)> &onNotice,
                      std::string *problem)
{
    std::unique_ptr<NoticeListener> listener(new NoticeListener());
    listener->onNotice_ = onNotice;
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    if (!OwnAddress(&address, &listener->address_, problem))
        return nullptr;
    address.sin_family = AF_INET;
    address.sin_port = htons(kNoticePort);

    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        *problem = "cannot open a socket";
        return nullptr;
    }
    HostAllowListenerPortReuse(s);
    if (bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        listen(s, 16) != 0) {
        // Read before closesocket, which may replace the thread's last error.
        const int error = WSAGetLastError();
        closesocket(s);
        *problem = "port " + std::to_string(kNoticePort) + " on " + listener->address_ +
                   (error == WSAEADDRINUSE ? " is taken (is another listener running?)"
                                           : " cannot be listened on");
        return nullptr;
    }
    listener->socket_ = static_cast<std::intptr_t>(s);
    // The thread gets the plain pointer: moving the unique_ptr to the caller leaves the object
    // where it is.
    NoticeListener *self = listener.get();
    listener->thread_ = std::thread([self] { self->Serve(); });
    return listener;
}

NoticeListener::~NoticeListener()
{
    // Serve sees the flag after its current wait of at most 100 ms, or after the connection and
    // callback it is busy with.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    // Still -1 when Start gave up before it had a listening socket.
    if (socket_ != -1)
        closesocket(AsSocket(socket_));
}

void NoticeListener::Serve()
{
    while (!stop_) {
        if (!HostSocketReadable(AsSocket(socket_), 100))
            continue;
        SOCKET peer = accept(AsSocket(socket_), nullptr, nullptr);
        if (peer == INVALID_SOCKET)
            continue;
        // The library sends the whole notice in one send and then waits for
        // us: read until it is quiet for a moment, the limit, or 2 s in all.
        std::string text;
        char buffer[kNoticeLimit];
        for (int rounds = 0;
             rounds < 20 && text.size() < kNoticeLimit && HostSocketReadable(peer, 100); ++rounds) {
            // Asks only for what is left of the limit: with 1000 bytes read, at most 24 more, so
            // text ends at 1024 at most.
            const auto got = recv(peer, buffer, static_cast<int>(kNoticeLimit - text.size()), 0);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
        }
        // Answered and closed before the callback runs, so the sender does not wait for the
        // callback's work. A peer that sent nothing gets the answer too, but no callback.
        send(peer, "OK", 2, 0);
        closesocket(peer);
        if (!text.empty())
            onNotice_(text);
    }
}
