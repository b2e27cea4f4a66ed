// CUtility's network card routines against network cards in the test's own
// registry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scratch_dir.h"
#include "registry_value_writer.h"
#include "test_registry.h"
#include "utility_records.h"

namespace {

// Card 0 static with two addresses, card 1 by DHCP, card 2 without a
// "ServiceName", card 3 naming settings that do not exist, card 4 with an
// address too long for the field. The list key is named first, so the test
// registry holds these cards alone (Windows lists subkeys by name: the names
// sort as the cards stand here).
const char kCards[] =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards]\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\10]\n"
    "\"ServiceName\"=\"{static}\"\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\11]\n"
    "\"ServiceName\"=\"{dhcp}\"\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\12]\n"
    "\"Description\"=\"no service\"\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\13]\n"
    "\"ServiceName\"=\"{missing}\"\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\14]\n"
    "\"ServiceName\"=\"{long}\"\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{"
    "static}]\n"
    "\"EnableDHCP\"=dword:00000000\n"
    "\"DhcpIPAddress\"=\"9.9.9.9\"\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{"
    "dhcp}]\n"
    "\"EnableDHCP\"=dword:00000001\n"
    "\"DhcpIPAddress\"=\"172.16.0.20\"\n"
    "\"DhcpSubnetMask\"=\"255.255.0.0\"\n"
    "\"DhcpDefaultGateway\"=\"172.16.0.1\"\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{"
    "long}]\n"
    "\"EnableDHCP\"=dword:00000001\n"
    "\"DhcpIPAddress\"=\"1234567890.123456\"\n";

// The key that getIpInf should reach for card 0, built from the {static} service name as kCards
// spells it. The two spellings have to agree, or the values written in SetUp land beside the
// settings that were loaded.
const std::string kStaticSettings = std::string(kTcpipInterfacesKey) + "\\{static}";

// Gives each test the cards of kCards afresh, so a test may change the registry without another
// one seeing it.
class NetworkCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry_.load(kCards);
        // Follows load, which creates the key with its dword and text values; the REG_MULTI_SZ
        // values are added here. A failed write ends SetUp, and the test body is then not run. Two
        // addresses are stored so that the tests can tell the first from the rest.
        ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, kStaticSettings, "IPAddress",
                                       REG_MULTI_SZ, MultiStringData({"192.168.1.5", "10.0.0.1"})));
        ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, kStaticSettings, "SubnetMask",
                                       REG_MULTI_SZ, MultiStringData({"255.255.255.0"})));
    }
    // Declared before registry_, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the directory outlives the registry.
    ScratchDir dir_;
    TestRegistry registry_{dir_};
};

TEST_F(NetworkCardTest, CountsTheCards)
{
    uint32_t count = 0;
    ASSERT_EQ(CUtility::getNumNIC(&count), 0);
    // All five subkeys count, also card 2 without a "ServiceName" and card 3 without settings. A
    // valid index is therefore no promise that the card can be read.
    EXPECT_EQ(count, 5u);
}

struct ServiceCase {
    const char *name;
    uint32_t nicIndex;
    int32_t result;
    const char *serviceName;  // when result is 0
};

class ServiceNameTest : public NetworkCardTest,
                        public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(ServiceNameTest, NamesTheCardsSettings)
{
    char name[kServiceNameCapacity];
    std::memset(name, 'x', sizeof name);
    // Clears the code left by earlier calls, so that the 1 checked on failure must come from this
    // call.
    SetLastError(0);
    EXPECT_EQ(CUtility::getServiceName(GetParam().nicIndex, name), GetParam().result);
    if (GetParam().result == 0) {
        EXPECT_STREQ(name, GetParam().serviceName);
    } else {
        EXPECT_EQ(GetLastError(), 1u);
        EXPECT_EQ(name[0], 'x') << "the buffer stays as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, ServiceNameTest,
                         ::testing::Values(ServiceCase{"First", 0, 0, "{static}"},
                                           ServiceCase{"Second", 1, 0, "{dhcp}"},
                                           ServiceCase{"WithoutServiceName", 2, 1, nullptr},
                                           ServiceCase{"BeyondTheLast", 5, 1, nullptr}),
                         [](const ::testing::TestParamInfo<ServiceCase> &case_info) {
                             return std::string(case_info.param.name);
                         });

struct IpCase {
    const char *name;
    uint32_t nicIndex;
    const char *address, *mask, *gateway;
};

class IpInfTest : public NetworkCardTest, public ::testing::WithParamInterface<IpCase> {};

TEST_P(IpInfTest, FillsAddressMaskAndGateway)
{
    IP_INF info;
    std::memset(&info, 'x', sizeof info);
    // Set after the fill, which would otherwise overwrite the index. The filler in the text fields
    // shows whether the call really writes each of them.
    info.nicIndex = GetParam().nicIndex;
    const uint32_t reserved = info.reserved;

    EXPECT_EQ(CUtility::getIpInf(&info), 0);

    EXPECT_STREQ(info.ipAddress, GetParam().address);
    EXPECT_STREQ(info.subnetMask, GetParam().mask);
    EXPECT_STREQ(info.defaultGateway, GetParam().gateway);
    EXPECT_EQ(info.reserved, reserved);
}

INSTANTIATE_TEST_SUITE_P(Cards, IpInfTest,
                         ::testing::Values(
                             // The static values; the gateway is missing.
                             IpCase{"Static", 0, "192.168.1.5", "255.255.255.0", "0.0.0.0"},
                             IpCase{"Dhcp", 1, "172.16.0.20", "255.255.0.0", "172.16.0.1"},
                             IpCase{"WithoutServiceName", 2, "0.0.0.0", "0.0.0.0", "0.0.0.0"},
                             IpCase{"SettingsMissing", 3, "0.0.0.0", "0.0.0.0", "0.0.0.0"},
                             IpCase{"AddressTooLongForTheField", 4, "0.0.0.0", "0.0.0.0",
                                    "0.0.0.0"},
                             IpCase{"NoSuchCard", 9, "0.0.0.0", "0.0.0.0", "0.0.0.0"}),
                         [](const ::testing::TestParamInfo<IpCase> &case_info) {
                             return std::string(case_info.param.name);
                         });

TEST_F(NetworkCardTest, DhcpStateOfEachCard)
{
    // Zeroed, so nicIndex starts at card 0.
    NIC_ADDRESS na = {};
    int32_t state = -1;
    ASSERT_EQ(CUtility::getDHCPEnable(&state, &na), 0);
    EXPECT_EQ(state, 0);
    na.nicIndex = 1;
    ASSERT_EQ(CUtility::getDHCPEnable(&state, &na), 0);
    EXPECT_EQ(state, 1);
    na.nicIndex = 3;
    // Back to a value that is neither state, since the 1 read from card 1 would hide a write by
    // the failing call.
    state = -1;
    // Card 3 names a service whose settings key is absent. Unlike getIpInf, this routine reports
    // that as a failure.
    EXPECT_EQ(CUtility::getDHCPEnable(&state, &na), 1);
    EXPECT_EQ(GetLastError(), 1u);
    EXPECT_EQ(state, -1);
}

TEST_F(NetworkCardTest, FirstTextOfAMultiStringAndATextValue)
{
    NIC_ADDRESS na = {};
    ASSERT_EQ(CUtility::getNicAddress("IPAddress", &na), 0);
    EXPECT_STREQ(na.address, "192.168.1.5");
    ASSERT_EQ(CUtility::getNicDHCPAddress("DhcpIPAddress", &na), 0);
    EXPECT_STREQ(na.address, "9.9.9.9");
    // Each reads only its own type.
    EXPECT_EQ(CUtility::getNicAddress("DhcpIPAddress", &na), 1);
    // Both mismatched reads must leave na.address alone, so the text from the last successful read
    // is still there afterwards.
    EXPECT_EQ(CUtility::getNicDHCPAddress("IPAddress", &na), 1);
    EXPECT_STREQ(na.address, "9.9.9.9");
}

TEST(NetworkCards, EmptyListHasNoCards)
{
    // The list key exists but has no subkeys. It has to be named in the file, because without it
    // the host's live interfaces would be counted.
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards]\n");
    uint32_t count = 99;
    ASSERT_EQ(CUtility::getNumNIC(&count), 0);
    EXPECT_EQ(count, 0u);
    char name[kServiceNameCapacity] = {};
    EXPECT_EQ(CUtility::getServiceName(0, name), 1);
}

}  // namespace
