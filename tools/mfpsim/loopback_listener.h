// The simulator's listening sockets: the device's own two ports on one
// loopback address. Tests take a random address of 127.0.0.0/8 each (all of it
// reaches the loopback device), so parallel tests never meet and the library
// connects exactly as to a real device.
#ifndef MFPSIM_LOOPBACK_LISTENER_H
#define MFPSIM_LOOPBACK_LISTENER_H

#include <cstdint>
#include <string>

namespace mfpsim {

constexpr uint16_t kPlainPort = 59158;
constexpr uint16_t kTlsPort = 59159;

struct ListeningPair {
    std::string address;  // dotted IPv4 text
    int plainFd = -1;     // listening on address:59158, non-blocking
    int tlsFd = -1;       // listening on address:59159, non-blocking
};

// Listens on both ports of address, which must be an IPv4 address in
// 127.0.0.0/8 (nothing else is ever opened). An empty address picks
// 127.x.y.z with x, y, z random in 1 to 254 and tries another while either
// port is taken, up to 64 addresses. False with *problem when no address
// could be had; no socket is left open then.
bool OpenListeners(const std::string &address, ListeningPair *pair, std::string *problem);

}  // namespace mfpsim

#endif
