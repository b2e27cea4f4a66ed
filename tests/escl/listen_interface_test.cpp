// Where the advert goes for the address the gateway listens on.
#include "listen_interface.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

namespace {

// Checks how ListenInterface turns a listening address into an interface index and an address
// family for the advert, or returns false and says why.
TEST(ListenInterface, LoopbackAndNonsenseAreNotAdvertised)
{
    for (const char *address : {"127.0.0.1", "127.44.3.2", "::1", "localhost", ""}) {
        int index = 0, family = 0;
        std::string why;
        EXPECT_FALSE(ListenInterface(address, &index, &family, &why)) << address;
        EXPECT_FALSE(why.empty());
    }
}

TEST(ListenInterface, TheUnspecifiedAddressIsEveryInterface)
{
    // The index -1 stands for every interface; the family still follows the address, so "::" must
    // not give AF_INET.
    const std::pair<const char *, int> cases[] = {{"0.0.0.0", AF_INET}, {"::", AF_INET6}};
    for (const auto &[address, expected] : cases) {
        int index = 0, family = 0;
        std::string why;
        ASSERT_TRUE(ListenInterface(address, &index, &family, &why)) << why;
        EXPECT_EQ(index, -1);
        EXPECT_EQ(family, expected);
    }
}

TEST(ListenInterface, AnAddressNoInterfaceHoldsIsNotAdvertised)
{
    int index = 0, family = 0;
    std::string why;
    EXPECT_FALSE(ListenInterface("192.0.2.254", &index, &family, &why));
    EXPECT_NE(why.find("no interface"), std::string::npos);
}

}  // namespace
