// A network of the test's own: moves the calling process (before it starts
// any thread) into a new network namespace whose loopback interface is up,
// carries multicast and has the route for 239.0.0.0/8, so SSDP traffic never
// leaves the test. The machine's own host name's first IPv4 address is added
// to loopback there when it is not a loopback address already. Needs root
// (or CAP_SYS_ADMIN and CAP_NET_ADMIN) and the ip tool.
#ifndef QUARTO_TEST_TEST_NETWORK_H
#define QUARTO_TEST_TEST_NETWORK_H

#include <string>

// True inside the new namespace; false with *why when it cannot be made.
bool EnterTestNetwork(std::string *why);

// EnterTestNetwork made by the first call of the process and remembered: every
// call gives that one's result and *why, so each test's SetUp may ask. The
// first call comes before the process starts a thread.
bool EnterTestNetworkOnce(std::string *why);

// Inside the test's namespace: a second network, address (IPv4 text) on the
// loopback interface with a /24 of its own. True when it is there (or was).
bool AddTestNetwork(const std::string &address, std::string *why);
// Takes it away again.
void RemoveTestNetwork(const std::string &address);

// Inside the test's namespace: two interfaces joined as a pair (veth), named
// first and second, each up, with multicast and the address given (a /24 of
// its own). True when both are there.
bool AddTestInterfacePair(const std::string &first, const std::string &firstAddress,
                          const std::string &second, const std::string &secondAddress,
                          std::string *why);
// Takes the pair away again.
void RemoveTestInterfacePair(const std::string &first);

#endif
