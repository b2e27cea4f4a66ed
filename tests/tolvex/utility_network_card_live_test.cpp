// The network card routines against the live cards of this host's stand-in
// registry: with no network card list in the registry file, the cards are
// the interfaces with an IPv4 address.
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>

#include <cstring>
#include <string>

#include "scratch_dir.h"
#include "test_registry.h"
#include "utility_records.h"

namespace {

class LiveNetworkCardTest : public ::testing::Test {
protected:
    ScratchDir dir_;
    TestRegistry registry_{dir_};  // empty: nothing of the cards in the file
};

// The card whose service name is name; -1 when none is.
int FindCard(const char *name)
{
    uint32_t count = 0;
    if (CUtility::getNumNIC(&count) != 0)
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        char service[kServiceNameCapacity] = {};
        if (CUtility::getServiceName(i, service) == 0 && std::strcmp(service, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

TEST_F(LiveNetworkCardTest, LoopbackIsACardWithItsAddressAndMask)
{
    const int card = FindCard("lo");
    ASSERT_GE(card, 0);

    IP_INF info = {};
    info.nicIndex = static_cast<uint32_t>(card);
    EXPECT_EQ(CUtility::getIpInf(&info), 0);
    EXPECT_STREQ(info.ipAddress, "127.0.0.1");
    EXPECT_STREQ(info.subnetMask, "255.0.0.0");
    EXPECT_STREQ(info.defaultGateway, "0.0.0.0");
    NIC_ADDRESS na = {};
    na.nicIndex = info.nicIndex;
    int32_t dhcp = -1;
    ASSERT_EQ(CUtility::getDHCPEnable(&dhcp, &na), 0);
    EXPECT_EQ(dhcp, 0);
}

TEST_F(LiveNetworkCardTest, EveryInterfaceWithAnIpv4AddressIsACard)
{
    struct ifaddrs *list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    for (struct ifaddrs *entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            EXPECT_GE(FindCard(entry->ifa_name), 0) << entry->ifa_name;
        }
    }
    freeifaddrs(list);
}

TEST_F(LiveNetworkCardTest, LiveKeysCannotBeWritten)
{
    const int card = FindCard("lo");
    ASSERT_GE(card, 0);
    const std::string settings = std::string(kTcpipInterfacesKey) + "\\lo";
    EXPECT_EQ(CUtility::setRegStrData(HKEY_LOCAL_MACHINE, settings.c_str(), "IPAddress", "1.2.3.4"),
              1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadTextFile(registry_.machineFile()).find("1.2.3.4"), std::string::npos);

    // Opened for reading by the creating call, it is the live key, not a copy.
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, settings.c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
    EXPECT_EQ(ReadTextFile(registry_.machineFile()).find("Tcpip"), std::string::npos);
}

TEST_F(LiveNetworkCardTest, CardsInTheRegistryFileWin)
{
    registry_.load(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\1]\n"
        "\"ServiceName\"=\"{fixture}\"\n");
    uint32_t count = 0;
    ASSERT_EQ(CUtility::getNumNIC(&count), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(FindCard("lo"), -1);
    EXPECT_EQ(FindCard("{fixture}"), 0);
}

}  // namespace
