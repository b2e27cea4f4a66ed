/*
 * Opens the plain and the TLS socket on one 127.x.y.z address, both or neither. OpenListeners
 * tries the given address once or random ones in a loop; ListenOnBoth and ListenOn report failure
 * through errno, which decides whether another random address is tried and supplies the text of
 * the problem. On success the descriptors in pair belong to the caller.
 */
#include "loopback_listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace mfpsim {
namespace {

constexpr int kAddressAttempts = 64;

// A listening socket on address:port, or -1 with errno set.
int ListenOn(const in_addr &address, uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Lets a restarted simulator take its address back while old connections
    // linger in TIME_WAIT; a port that another socket listens on stays taken.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in where = {};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr = address;
    if (bind(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0 || listen(fd, 4) != 0) {
        // close may change errno, which the caller still needs.
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// Both ports on address; false with errno set (nothing left open).
bool ListenOnBoth(const in_addr &address, ListeningPair *pair)
{
    const int plain = ListenOn(address, kPlainPort);
    if (plain < 0)
        return false;
    const int tls = ListenOn(address, kTlsPort);
    if (tls < 0) {
        const int saved = errno;
        close(plain);
        errno = saved;
        return false;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    // Filled in only once both sockets listen, so a failure leaves pair untouched.
    pair->address = text;
    pair->plainFd = plain;
    pair->tlsFd = tls;
    return true;
}

}  // namespace

bool OpenListeners(const std::string &address, ListeningPair *pair, std::string *problem)
{
    if (!address.empty()) {
        in_addr given = {};
        if (inet_pton(AF_INET, address.c_str(), &given) != 1 ||
            (ntohl(given.s_addr) >> 24) != 127) {
            *problem = address + " is not an IPv4 address in 127.0.0.0/8";
            return false;
        }
        if (!ListenOnBoth(given, pair)) {
            *problem = address + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<uint32_t> part(1, 254);
    for (int attempt = 0; attempt < kAddressAttempts; ++attempt) {
        in_addr candidate = {};
        // Parts 10, 20 and 30 give 0x7F0A141E, which is 127.10.20.30.
        candidate.s_addr =
            htonl((127u << 24) | (part(random) << 16) | (part(random) << 8) | part(random));
        if (ListenOnBoth(candidate, pair))
            return true;
        // Only a taken port is worth another address; other errors, such as too many open files,
        // end the search.
        if (errno != EADDRINUSE) {
            *problem = std::string("listening on loopback: ") + std::strerror(errno);
            return false;
        }
    }
    *problem = "no free loopback address after " + std::to_string(kAddressAttempts) + " tries";
    return false;
}

}  // namespace mfpsim
