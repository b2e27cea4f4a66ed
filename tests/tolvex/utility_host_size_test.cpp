// CUtility's memory and disk sizes on this host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "utility_records.h"

namespace {

TEST(HostSize, MemoryInUseIsPartOfTheTotal)
{
    RAMSize ram = {0, 0};
    EXPECT_EQ(CUtility::getRAMSize(&ram), 0);
    EXPECT_GT(ram.totalKB, 0u);
    EXPECT_GT(ram.usedKB, 0u);
    EXPECT_LE(ram.usedKB, ram.totalKB);
}

TEST(HostSize, EveryDriveIsNamedAndTheSystemDriveHasASize)
{
    HDDSize hdd;
    std::memset(&hdd, 0x55, sizeof hdd);
    EXPECT_EQ(CUtility::getHDDSize(&hdd), 0);

    for (int i = 0; i < kDriveCount; ++i) {
        const std::string expected = std::string(1, static_cast<char>('A' + i)) + ":";
        EXPECT_EQ(std::string(hdd.drive[i], strnlen(hdd.drive[i], 3)), expected);
        EXPECT_EQ(hdd.drive[i][2], 0);
        EXPECT_LE(hdd.usedMB[i], hdd.totalMB[i]) << expected;
    }
    // C: is the system drive (the root file system elsewhere).
    EXPECT_GT(hdd.totalMB[2], 0u);
    EXPECT_GT(hdd.usedMB[2], 0u);
    // A: and B: are never fixed drives.
    EXPECT_EQ(hdd.totalMB[0], 0u);
    EXPECT_EQ(hdd.totalMB[1], 0u);
}

TEST(HostSize, NullRecordsAreLeftAlone)
{
    EXPECT_EQ(CUtility::getRAMSize(nullptr), 0);
    EXPECT_EQ(CUtility::getHDDSize(nullptr), 0);
}

}  // namespace
