// The own-address rule that the presence notices and the tool's listener
// share: names that resolve from the hosts file or are numeric, so no lookup
// leaves the machine.
#include <gtest/gtest.h>

#include "host/own_address.h"

#include <string>

namespace {

struct OwnAddressCase {
    const char *name;
    int result;
    const char *address;  // dotted, with HOST_OWN_ADDRESS_FOUND
};

const OwnAddressCase kOwnAddressCases[] = {
    {.name = "localhost", .result = HOST_OWN_ADDRESS_FOUND, .address = "127.0.0.1"},
    {.name = "127.0.0.2", .result = HOST_OWN_ADDRESS_FOUND, .address = "127.0.0.2"},
    // An IPv6 address is no IPv4 address: the notices are IPv4 only.
    {.name = "::1", .result = HOST_OWN_ADDRESS_NO_IPV4, .address = nullptr},
};

TEST(OwnAddress, FirstIPv4AddressOfTheName)
{
    for (const OwnAddressCase &row : kOwnAddressCases) {
        SCOPED_TRACE(row.name);
        HostOwnAddress own;
        ASSERT_EQ(HostFindOwnIPv4Address(row.name, &own), row.result);
        EXPECT_EQ(std::string(own.name), row.name);  // for the callers' messages
        if (row.address == nullptr)
            continue;
        char dotted[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &own.address, dotted, sizeof dotted);
        EXPECT_EQ(std::string(dotted), row.address);
    }
}

}  // namespace
