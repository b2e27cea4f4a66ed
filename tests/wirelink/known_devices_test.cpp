// The exports over the recorded keys: the records listed in the registry's
// order and forgotten by host, on every port, by the rules of the port text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_dir.h"
#include "test_registry.h"
#include "wirelink.h"

namespace {

const std::string kHeader = "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink\\"
                            "KnownDevices]\n";
const std::string kPrint(64, 'a');

// "name=fingerprint" of every record the exports list.
std::vector<std::string> Listed()
{
    std::vector<std::string> records;
    uint32_t count = 99;
    EXPECT_EQ(WL_OK, ND_CountKnownDevices(&count));
    for (uint32_t i = 0; i < count; ++i) {
        char name[WL_DEVICE_NAME_SIZE], print[WL_FINGERPRINT_SIZE];
        EXPECT_EQ(WL_OK, ND_GetKnownDevice(i, name, print));
        records.push_back(std::string(name) + "=" + print);
    }
    return records;
}

class KnownDevicesTest : public ::testing::Test {
protected:
    ScratchDir dir_;
    TestRegistry registry_{dir_};
};

TEST_F(KnownDevicesTest, NoRecordsListNothing)
{
    EXPECT_EQ(Listed(), std::vector<std::string>{});
    uint32_t forgotten = 7;
    EXPECT_EQ(WL_OK, ND_ForgetKnownDevice("192.0.2.1", &forgotten));
    EXPECT_EQ(0u, forgotten);
}

TEST_F(KnownDevicesTest, ListsTextRecordsSortedInLowerCase)
{
    registry_.load(kHeader + "\"[fe80::1]:59159\"=\"" + kPrint + "ffff\"\n" +
                   "\"broken:59159\"=dword:00000001\n"
                   "\"192.0.2.7:59159\"=\"" +
                   std::string(64, 'B') + "\"\n");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"192.0.2.7:59159=" + std::string(64, 'b'),
                                                  "[fe80::1]:59159=" + kPrint}));
}

TEST_F(KnownDevicesTest, AnIndexPastTheLastOrANullBufferIsRefused)
{
    registry_.load(kHeader + "\"192.0.2.7:59159\"=\"" + kPrint + "\"\n");
    char name[WL_DEVICE_NAME_SIZE] = "x", print[WL_FINGERPRINT_SIZE] = "x";
    EXPECT_EQ(WL_E_INVALID_ARG, ND_GetKnownDevice(1, name, print));
    EXPECT_EQ(std::string(name), "");
    EXPECT_EQ(std::string(print), "");
    EXPECT_EQ(WL_E_INVALID_ARG, ND_GetKnownDevice(0, nullptr, print));
    EXPECT_EQ(WL_E_INVALID_ARG, ND_GetKnownDevice(0, name, nullptr));
    EXPECT_EQ(WL_E_INVALID_ARG, ND_CountKnownDevices(nullptr));
}

struct ForgetCase {
    const char *name;
    const char *host;
    int32_t result;
    uint32_t forgotten;
    std::vector<std::string> left;  // the names still recorded
};

TEST_F(KnownDevicesTest, ForgetsEveryPortOfTheHostAndNothingElse)
{
    const std::string records = kHeader + "\"192.0.2.7:59159\"=\"" + kPrint +
                                "\"\n"
                                "\"192.0.2.7:1234\"=\"" +
                                kPrint +
                                "\"\n"
                                "\"192.0.2.70:59159\"=\"" +
                                kPrint +
                                "\"\n"
                                "\"scanner.example:59159\"=\"" +
                                kPrint +
                                "\"\n"
                                "\"[fe80::1]:59159\"=\"" +
                                kPrint + "\"\n";
    // Listed sorted by name in byte order ('0' before ':'), whatever order
    // the registry keeps.
    const std::vector<std::string> all = {"192.0.2.70:59159", "192.0.2.7:1234", "192.0.2.7:59159",
                                          "[fe80::1]:59159", "scanner.example:59159"};
    const ForgetCase cases[] = {
        {"Address", "192.0.2.7", WL_OK, 2, {all[0], all[3], all[4]}},
        {"NameWithoutCase", "Scanner.EXAMPLE", WL_OK, 1, {all[0], all[1], all[2], all[3]}},
        {"BareIPv6", "FE80::1", WL_OK, 1, {all[0], all[1], all[2], all[4]}},
        {"BracketedIPv6", "[fe80::1]", WL_OK, 1, {all[0], all[1], all[2], all[4]}},
        {"NoRecord", "192.0.2.8", WL_OK, 0, all},
        {"APrefixIsNoHost", "192.0.2", WL_OK, 0, all},
        {"Blank", "192.0.2.7 ", WL_E_BAD_ADDRESS, 0, all},
        {"Empty", "", WL_E_BAD_ADDRESS, 0, all},
        {"Null", nullptr, WL_E_INVALID_ARG, 0, all},
    };
    for (const ForgetCase &c : cases) {
        SCOPED_TRACE(c.name);
        registry_.load(records);
        uint32_t forgotten = 99;
        EXPECT_EQ(c.result, ND_ForgetKnownDevice(c.host, &forgotten));
        EXPECT_EQ(c.forgotten, forgotten);
        std::vector<std::string> left;
        for (const std::string &record : Listed())
            left.push_back(record.substr(0, record.find('=')));
        EXPECT_EQ(c.left, left);
    }
    registry_.load(records);
    EXPECT_EQ(WL_OK, ND_ForgetKnownDevice("192.0.2.70", nullptr));  // the count is optional
    EXPECT_EQ(4u, Listed().size());
}

}  // namespace
