/*
 * Opens TCP connections to the simulator's plain port, writes whole buffers to them and draws
 * random loopback addresses. ConnectPlainPort returns a bare descriptor, which the caller has to
 * close. Failures come back as -1 or false, without a message.
 */
#include "loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

int ConnectPlainPort(const std::string &address, int receiveTimeoutSeconds)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPlainPort);
    const int on = 1;
    const timeval quiet = {receiveTimeoutSeconds, 0};
    // inet_pton accepts dotted IPv4 only, so a host name fails here. The options are set before
    // connect and thus hold from the first byte.
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1 ||
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0 ||
        (receiveTimeoutSeconds > 0 &&
         setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &quiet, sizeof quiet) != 0) ||
        connect(s, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
        close(s);
        return -1;
    }
    return s;
}

bool SendAll(int socket, const void *data, size_t count)
{
    const char *at = static_cast<const char *>(data);
    while (count > 0) {
        // send may take only part: 10 of 25 bytes leave 15 for the next pass.
        const ssize_t done = send(socket, at, count, MSG_NOSIGNAL);
        if (done <= 0)
            return false;
        at += done;
        count -= static_cast<size_t>(done);
    }
    return true;
}

std::string RandomLoopbackAddress(std::mt19937 &random)
{
    std::uniform_int_distribution<int> octet(1, 254);
    // Drawn in separate statements because the order of calls within one expression is not fixed;
    // a given seed thus keeps giving the same address.
    const int second = octet(random);
    const int third = octet(random);
    return "127." + std::to_string(second) + "." + std::to_string(third) + "." +
           std::to_string(octet(random));
}
