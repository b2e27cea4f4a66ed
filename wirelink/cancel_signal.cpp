/*
 * Pairs a flag with a self-connected socket so that Raise, on another thread, can end the link
 * thread's poll; Take consumes both, and with no socket open a Raise sets only the flag.
 */
#include "cancel_signal.h"

#include <cstring>

bool CancelSignal::Open()
{
    pending_.store(false);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return false;
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname then puts it in address, so that connect
    // aims the socket at itself.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    unsigned long nonblocking = 1;
    if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        connect(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ioctlsocket(s, FIONBIO, &nonblocking) != 0) {
        closesocket(s);
        return false;
    }
    std::lock_guard<std::mutex> hold(socketLock_);
    wake_ = s;
    return true;
}

void CancelSignal::Close()
{
    std::lock_guard<std::mutex> hold(socketLock_);
    if (wake_ != INVALID_SOCKET)
        closesocket(wake_);
    wake_ = INVALID_SOCKET;
}

void CancelSignal::Raise()
{
    // The flag goes first, so a poll woken by the byte finds the cancel pending.
    pending_.store(true);
    std::lock_guard<std::mutex> hold(socketLock_);
    if (wake_ != INVALID_SOCKET) {
        const char byte = 1;
        send(wake_, &byte, 1, 0);
    }
}

bool CancelSignal::Take()
{
    // Nothing pending costs no system call: reads ask on every pass.
    if (!pending_.load())
        return false;
    // Draining comes before clearing the flag: a Raise in between then leaves only a stray byte.
    // The other way round, Drain could swallow the byte of a cancel still pending, and the poll
    // would not wake.
    Drain();
    return pending_.exchange(false);
}

void CancelSignal::Drain()
{
    if (wake_ != INVALID_SOCKET) {
        char drain[16];
        while (recv(wake_, drain, sizeof(drain), 0) > 0) {
        }
    }
}
