/*
 * Takes TCP connections on the loopback address and records what each one sends. The constructor
 * opens the socket and starts a thread on Serve, which handles one connection at a time: read,
 * record, wake the waiters, release. Notices pass to the test thread as copies made under lock_.
 * Sockets kept open in held_ belong to the thread until the destructor has joined it.
 */
#include "host/sockets.h"

#include "notice_listener.h"

#include <cstring>

#include "host/listener_socket.h"

namespace {

SOCKET AsSocket(std::intptr_t s)
{
    return static_cast<SOCKET>(s);
}

}  // namespace

NoticeListener::NoticeListener(uint16_t port, Release release) : release_(release)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return;
    HostAllowListenerPortReuse(s);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // With port 0 bind picks a free port, so getsockname reads back the real number for Port().
    if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(s, 16) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        closesocket(s);
        return;
    }
    socket_ = static_cast<std::intptr_t>(s);
    port_ = ntohs(address.sin_port);
    listening_ = true;
    thread_ = std::thread([this] { Serve(); });
}

NoticeListener::~NoticeListener()
{
    // The join comes before any socket is closed, since Serve still uses socket_ and may add to
    // held_ until it sees stop_.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    for (std::intptr_t s : held_)
        closesocket(AsSocket(s));
    if (listening_)
        closesocket(AsSocket(socket_));
    WSACleanup();
}

void NoticeListener::Serve()
{
    while (!stop_) {
        // The bounded wait lets the loop look at stop_ again even when nobody connects.
        if (!HostSocketReadable(AsSocket(socket_), 20))
            continue;
        SOCKET peer = accept(AsSocket(socket_), nullptr, nullptr);
        if (peer == INVALID_SOCKET)
            continue;
        // The notice comes in one send; read until the sender has been quiet
        // for a moment (it waits for our release and sends nothing more).
        std::string text;
        char buffer[2048];
        while (HostSocketReadable(peer, 100)) {
            int got = recv(peer, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
        }
        {
            // Recorded before the release, so a sender that has its OK finds the notice already in
            // the list. A connection that sent nothing counts too, as an empty text.
            std::lock_guard<std::mutex> hold(lock_);
            notices_.push_back(text);
        }
        arrived_.notify_all();
        switch (release_) {
        case Release::Answer:
            send(peer, "OK", 2, 0);
            closesocket(peer);
            break;
        case Release::Close:
            closesocket(peer);
            break;
        case Release::Silent:
            held_.push_back(static_cast<std::intptr_t>(peer));
            break;
        }
    }
}

std::vector<std::string> NoticeListener::WaitFor(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> hold(lock_);
    arrived_.wait_for(hold, timeout, [&] { return notices_.size() >= count; });
    return notices_;
}

std::vector<std::string> NoticeListener::Notices()
{
    std::lock_guard<std::mutex> hold(lock_);
    return notices_;
}
