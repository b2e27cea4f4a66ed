// Drive letters and Windows paths on this host.
#include <gtest/gtest.h>

#include <string>

#include "drive_map.h"
#include "host/win32.h"
#include "test_environment.h"

namespace {

struct PathCase {
    const char *name;
    const char *windowsPath;
    const char *hostPath;
};

class HostPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(HostPathTest, MapsDriveAndBackslashes)
{
    std::string path;
    ASSERT_TRUE(host::HostPathOf(GetParam().windowsPath, &path));
    EXPECT_EQ(path, GetParam().hostPath);
}

// The system drive maps to the root, so C: is simply dropped. C:x is taken from the root too, not
// from a current folder of the drive. Without a drive letter only the backslashes change, and a
// relative path stays relative.
INSTANTIATE_TEST_SUITE_P(
    Paths, HostPathTest,
    ::testing::Values(PathCase{"SystemDrive", "C:\\Quarto\\Impl\\conf\\Tolvex.conf",
                               "/Quarto/Impl/conf/Tolvex.conf"},
                      PathCase{"LowerCaseLetter", "c:\\x", "/x"}, PathCase{"DriveAlone", "C:", "/"},
                      PathCase{"DriveRelative", "C:x", "/x"},
                      PathCase{"ForwardSlashes", "C:/a/b", "/a/b"},
                      PathCase{"RootOfTheCurrentDrive", "\\Impl\\conf\\Tolvex.conf",
                               "/Impl/conf/Tolvex.conf"},
                      PathCase{"HostFolderThenSuffix", "/opt/quarto\\Impl\\conf\\Tolvex.conf",
                               "/opt/quarto/Impl/conf/Tolvex.conf"},
                      PathCase{"HostPathUnchanged", "/tmp/a b/c.txt", "/tmp/a b/c.txt"},
                      PathCase{"Relative", "conf\\Tolvex.conf", "conf/Tolvex.conf"}),
    [](const ::testing::TestParamInfo<PathCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST(DriveMap, SystemDriveIsTheRootAndFloppiesAreNone)
{
    EXPECT_EQ(host::DriveMountPoint('C'), "/");
    EXPECT_EQ(host::DriveMountPoint('A'), "");
    EXPECT_EQ(host::DriveMountPoint('B'), "");
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("A:\\"), DRIVE_NO_ROOT_DIR);
    // GetDriveTypeA wants the root of a drive, so a folder on a fixed drive gets the same answer
    // as a missing drive.
    EXPECT_EQ(GetDriveTypeA("C:\\folder"), DRIVE_NO_ROOT_DIR) << "not a root";
}

TEST(DriveMap, UnletteredDriveHasNoHostPath)
{
    // Which letters are in use depends on the machine, so the test looks for a free one from Z
    // down to D. C is left out as the system drive, and 0 means none was found.
    char unlettered = 0;
    for (char letter = 'Z'; letter > 'C' && unlettered == 0; --letter)
        if (host::DriveMountPoint(letter).empty())
            unlettered = letter;
    if (unlettered == 0)
        SKIP_OR_FAIL_FOR_MACHINE("every letter is in use");
    // A value that is not empty shows that a failed mapping leaves the caller's string alone.
    std::string path = "unchanged";
    EXPECT_FALSE(host::HostPathOf(std::string(1, unlettered) + ":\\x", &path));
    EXPECT_EQ(path, "unchanged");
    EXPECT_FALSE(
        GetDiskFreeSpaceExA((std::string(1, unlettered) + ":").c_str(), nullptr, nullptr, nullptr));
    // Read straight after the failing call, because a later call may overwrite the thread's last
    // error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(DriveMap, SystemDriveSizesAreTheRootFileSystems)
{
    ULARGE_INTEGER available = {}, total = {}, free = {};
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:", &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    // The sizes are compared with each other because their values differ between machines. What is
    // available to the caller can be less than what is free, for instance through quotas or
    // reserved blocks, so equality would be too strict.
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_LE(available.QuadPart, free.QuadPart);
}

TEST(Memory, StatusNeedsItsLengthAndGivesThePhysicalMemory)
{
    // Zeroed, so dwLength is 0 and the first call must refuse the structure.
    MEMORYSTATUSEX status = {};
    EXPECT_FALSE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The caller states the size of the structure before the call; this is the only change between
    // the refused call and the accepted one.
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    // The load is a percentage.
    EXPECT_LE(status.dwMemoryLoad, 100u);
}

}  // namespace
