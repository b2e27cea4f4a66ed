// The benchmark's own sockets to the device simulator's plain port on a
// loopback address: the connect, the send and the choice of an address that
// the recording proxy, the baselines and the simulator's start share.
#ifndef QUARTO_BENCH_LOOPBACK_SOCKET_H
#define QUARTO_BENCH_LOOPBACK_SOCKET_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

constexpr uint16_t kPlainPort = 59158;

// A socket connected to address:59158 with TCP_NODELAY, as the transport
// sets it, and with receiveTimeoutSeconds > 0 a receive time-out of that
// many seconds. -1 when it cannot be had; nothing is then left open.
int ConnectPlainPort(const std::string &address, int receiveTimeoutSeconds = 0);

// Sends count bytes, blocking until all are handed over. False when the send
// fails or the peer has gone (without SIGPIPE).
bool SendAll(int socket, const void *data, size_t count);

// An address in 127.0.0.0/8 with every octet after the first 1 to 254.
std::string RandomLoopbackAddress(std::mt19937 &random);

#endif
