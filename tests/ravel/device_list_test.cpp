// The device list: which reports count as the same device, and what a
// departure removes.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "device_list.h"

namespace {

struct ListCase {
    const char *name;
    std::vector<std::string> listed;  // UDNs listed, in order
    std::string reported;             // the new or departing UDN
    bool isListed;                    // duplicate test
    long departureIndex;              // FindByUDN
};

// Test names show the case name.
void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeviceListMatch : public ::testing::TestWithParam<ListCase> {};

TEST_P(DeviceListMatch, MatchesWholeUdnsOnly)
{
    const ListCase &c = GetParam();
    DeviceList list;
    for (const std::string &udn : c.listed)
        list.Append(MakeDeviceEntry(1, "http://u", udn.c_str(), "t"));
    DEVICE_ENTRY reported = MakeDeviceEntry(1, "http://v", c.reported.c_str(), "t");
    EXPECT_EQ(list.IsDeviceListed(reported), c.isListed);
    EXPECT_EQ(list.FindByUDN(c.reported.c_str()), c.departureIndex);
}

// Long UDNs that differ only far in: a "uuid:" UDN of a GUID is 41
// characters, and a field holds 255.
const std::string kUuidPrefix = "uuid:" + std::string(35, '7');      // 40 characters
const std::string kLongestPrefix = "uuid:" + std::string(249, '7');  // 254 characters

// A listed UDN that begins a new one, or a new one that begins a listed one,
// is another device: the comparison covers the whole texts.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceListMatch,
    ::testing::Values(
        ListCase{"same", {"uuid:a-1"}, "uuid:a-1", true, 0},
        ListCase{"listedIsPrefixOfNew", {"uuid:a-1"}, "uuid:a-10", false, -1},
        ListCase{"newIsPrefixOfListed", {"uuid:a-10"}, "uuid:a-1", false, -1},
        ListCase{"emptyListedMatchesNothingElse", {""}, "uuid:a-1", false, -1},
        ListCase{"emptyReportedMatchesOnlyEmpty", {"uuid:a-1", ""}, "", true, 1},
        ListCase{"firstMatchWins", {"uuid:b", "uuid:a-1", "uuid:a-1"}, "uuid:a-1", true, 1},
        ListCase{"emptyList", {}, "uuid:a-1", false, -1},
        ListCase{"differAfter40", {kUuidPrefix + "a"}, kUuidPrefix + "b", false, -1},
        ListCase{"sameOf41", {kUuidPrefix + "b", kUuidPrefix + "a"}, kUuidPrefix + "a", true, 1},
        ListCase{"differInTheLast", {kLongestPrefix + "a"}, kLongestPrefix + "b", false, -1},
        ListCase{"sameOfTheLongest",
                 {kLongestPrefix + "b", kLongestPrefix + "a"},
                 kLongestPrefix + "a",
                 true,
                 1}),
    [](const ::testing::TestParamInfo<ListCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST(DeviceList, RemovingMovesLaterEntriesDown)
{
    DeviceList list;
    for (const char *udn : {"uuid:1", "uuid:2", "uuid:3"})
        list.Append(MakeDeviceEntry(5, "http://u", udn, "t"));
    list.RemoveAt(0);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_STREQ(list.At(0).szUDN, "uuid:2");
    EXPECT_STREQ(list.At(1).szUDN, "uuid:3");
    list.RemoveAt(7);  // no such entry: nothing happens
    EXPECT_EQ(list.Count(), 2u);
}

TEST(DeviceList, HoldsAtMostItsLimit)
{
    DeviceList list;
    for (size_t i = 0; i < kDeviceListLimit; ++i)
        ASSERT_TRUE(
            list.Append(MakeDeviceEntry(1, "u", ("uuid:" + std::to_string(i)).c_str(), "t")));
    EXPECT_FALSE(list.Append(MakeDeviceEntry(1, "u", "uuid:one-more", "t")));
    EXPECT_EQ(list.Count(), kDeviceListLimit);
    EXPECT_EQ(list.FindByUDN("uuid:one-more"), -1);
}

TEST(DeviceList, EntryIsZeroFilledAndCutInsideItsFields)
{
    const std::string longText(400, 'x');
    DEVICE_ENTRY entry = MakeDeviceEntry(-3, longText.c_str(), "uuid:1", nullptr);
    EXPECT_EQ(entry.lFindData, -3);
    EXPECT_EQ(std::strlen(entry.szBaseURL), kDeviceTextField - 1);
    EXPECT_STREQ(entry.szUDN, "uuid:1");
    for (char c : entry.szType)
        EXPECT_EQ(c, '\0');
    for (size_t i = std::strlen(entry.szUDN); i < kDeviceTextField; ++i)
        EXPECT_EQ(entry.szUDN[i], '\0');
}

}  // namespace
