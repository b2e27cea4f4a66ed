// Shared memory with its mutex as a second process sees them, and file
// mappings written through and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "scratch_dir.h"
#include "utility_child_support.h"
#include "utility_records.h"

namespace {

// Checks CUtility's named shared memory and its file mappings through the views and handles they
// give out. The fixture creates memory and mutex under random names and releases them after the
// test; AskChild starts a second process over the same names, waits for its marker file and takes
// the answer out of the shared view. The file tests map a scratch file, close the view and then
// read the file back by ordinary means.
constexpr uint32_t kSize = 4096;

// Names no other test run uses at the same time.
std::string UniqueName(const char *what)
{
    // Two runs that met on one name would open each other's memory, so the number comes from
    // random_device rather than a fixed seed.
    std::random_device random;
    return std::string("QuartoUtilityTest.") + what + "." + std::to_string(random());
}

class SharedMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory_ = static_cast<char *>(CUtility::CreateSharedMemory(
            kSize, mapName_.c_str(), mutexName_.c_str(), &mapping_, &mutex_));
        // A failed ASSERT here skips the test body, but TearDown still runs and may then pass
        // nulls to ReleaseSharedMemory.
        ASSERT_NE(memory_, nullptr);
        ASSERT_NE(mapping_, nullptr);
        ASSERT_NE(mutex_, nullptr);
    }
    void TearDown() override { CUtility::ReleaseSharedMemory(memory_, mapping_, mutex_); }

    // Runs the child over the same names; what it wrote back.
    std::string AskChild()
    {
        // The count gives marker-1, then marker-2, so a second question cannot take the first
        // child's marker for its own.
        const std::string marker = dir_.file("marker-" + std::to_string(++children_));
        const std::string command = ChildCommand("shared " + mapName_ + " " + mutexName_ + " " +
                                                 std::to_string(kSize) + " \"" + marker + "\"");
        EXPECT_EQ(CUtility::ExecProcess(command.c_str()), 1);
        EXPECT_EQ(WaitForMarker(marker), "done");
        // Read only after the marker wait. The answer shares the view with the parent's text at
        // offset 0, which must therefore end before kChildAnswerOffset.
        return std::string(memory_ + kChildAnswerOffset);
    }

    ScratchDir dir_;
    std::string mapName_ = UniqueName("map");
    std::string mutexName_ = UniqueName("mutex");
    char *memory_ = nullptr;
    HANDLE mapping_ = nullptr, mutex_ = nullptr;
    int children_ = 0;
};

TEST_F(SharedMemoryTest, StartsZeroed)
{
    for (uint32_t i = 0; i < kSize; ++i)
        ASSERT_EQ(memory_[i], 0) << i;
}

TEST_F(SharedMemoryTest, SecondProcessSeesTheMemoryAndTheMutexByName)
{
    std::strcpy(memory_, "from the parent");

    // The parent owns the mutex: the child cannot take it.
    ASSERT_EQ(WaitForSingleObject(mutex_, INFINITE), WAIT_OBJECT_0);
    // WAIT_TIMEOUT is 258, so the child's answer is "from the parent|258"; after the release below
    // it is "again|0".
    EXPECT_EQ(AskChild(), "from the parent|" + std::to_string(WAIT_TIMEOUT));

    // Released: the child takes it (and gives it back).
    ASSERT_TRUE(ReleaseMutex(mutex_));
    std::strcpy(memory_, "again");
    EXPECT_EQ(AskChild(), "again|" + std::to_string(WAIT_OBJECT_0));
}

TEST_F(SharedMemoryTest, SameNamesInTheSameProcessShareTheMemory)
{
    // Kept apart from the fixture's handles, which TearDown still has to release.
    HANDLE mapping = nullptr, mutex = nullptr;
    char *again = static_cast<char *>(CUtility::CreateSharedMemory(
        kSize, mapName_.c_str(), mutexName_.c_str(), &mapping, &mutex));
    ASSERT_NE(again, nullptr);

    std::strcpy(memory_, "shared");
    EXPECT_STREQ(again, "shared");

    CUtility::ReleaseSharedMemory(again, mapping, mutex);
    EXPECT_STREQ(memory_, "shared") << "the first view stays valid";
}

TEST(SharedMemory, NullOutParametersOrSizeZeroGiveNull)
{
    HANDLE mapping = nullptr, mutex = nullptr;
    const std::string map = UniqueName("map"), lock = UniqueName("mutex");
    EXPECT_EQ(CUtility::CreateSharedMemory(kSize, map.c_str(), lock.c_str(), nullptr, &mutex),
              nullptr);
    EXPECT_EQ(CUtility::CreateSharedMemory(0, map.c_str(), lock.c_str(), &mapping, &mutex),
              nullptr);
    // Neither refused call may leave a handle behind in the out parameters it was given.
    EXPECT_EQ(mapping, nullptr);
    EXPECT_EQ(mutex, nullptr);
}

// A null part is passed over, not handed to the system (which would fail
// and leave its error behind), and the parts that are there are released
// each on its own.
TEST(SharedMemory, ReleaseIgnoresNulls)
{
    SetLastError(ERROR_SUCCESS);
    CUtility::ReleaseSharedMemory(nullptr, nullptr, nullptr);
    CUtility::CloseMapViewOfFile(nullptr, nullptr, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    HANDLE mapping = nullptr, mutex = nullptr;
    const std::string map = UniqueName("map"), lock = UniqueName("mutex");
    char *memory = static_cast<char *>(
        CUtility::CreateSharedMemory(kSize, map.c_str(), lock.c_str(), &mapping, &mutex));
    ASSERT_NE(memory, nullptr);
    std::strcpy(memory, "kept");
    // The view alone: the mapping and the mutex stay open and usable.
    SetLastError(ERROR_SUCCESS);
    CUtility::ReleaseSharedMemory(memory, nullptr, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    char *again = static_cast<char *>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSize));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again, "kept");
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    // Then the handles without a view.
    SetLastError(ERROR_SUCCESS);
    CUtility::ReleaseSharedMemory(nullptr, mapping, mutex);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_STREQ(again, "kept") << "a view outlives the handles";
    EXPECT_TRUE(UnmapViewOfFile(again));
}

class FileMappingTest : public ::testing::Test {
protected:
    ScratchDir dir_;
};

TEST_F(FileMappingTest, WritesThroughTheViewReachTheFile)
{
    const std::string path = dir_.file("mapped.bin");
    WriteTextFile(path, "0123456789");
    HANDLE file = nullptr, mapping = nullptr;

    char *view = static_cast<char *>(
        CUtility::OpenMapViewOfFile(path.c_str(), UniqueName("file").c_str(), &file, &mapping));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(file, nullptr);
    EXPECT_NE(mapping, nullptr);
    // The view is the file's bytes with no terminator, hence the explicit length.
    EXPECT_EQ(std::string(view, 10), "0123456789");
    // Replaces "23" alone; a strcpy would also put a zero over the "4".
    std::memcpy(view + 2, "ab", 2);
    // Closed before the read below, because the file is not shared while it is mapped.
    CUtility::CloseMapViewOfFile(view, file, mapping);

    EXPECT_EQ(ReadTextFile(path), "01ab456789");
}

TEST_F(FileMappingTest, FileIsNotSharedWhileMapped)
{
    const std::string path = dir_.file("mapped.bin");
    WriteTextFile(path, "data");
    HANDLE file = nullptr, mapping = nullptr;
    void *view = CUtility::OpenMapViewOfFile(path.c_str(), nullptr, &file, &mapping);
    ASSERT_NE(view, nullptr);

    HANDLE second = nullptr, secondMapping = nullptr;
    EXPECT_EQ(CUtility::OpenMapViewOfFile(path.c_str(), nullptr, &second, &secondMapping), nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondMapping, nullptr);

    CUtility::CloseMapViewOfFile(view, file, mapping);
    EXPECT_EQ(ReadTextFile(path), "data");
}

TEST_F(FileMappingTest, NewEmptyFileCannotBeMappedAndStaysOnDisk)
{
    const std::string path = dir_.file("new.bin");
    // Starts as non-null so that the null checks below prove the call cleared both handles.
    HANDLE file = reinterpret_cast<HANDLE>(1), mapping = reinterpret_cast<HANDLE>(1);

    EXPECT_EQ(CUtility::OpenMapViewOfFile(path.c_str(), nullptr, &file, &mapping), nullptr);

    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(mapping, nullptr);
    // Mode "rb" never creates a file, so a successful open shows that the failed mapping left one.
    std::FILE *created = std::fopen(path.c_str(), "rb");
    ASSERT_NE(created, nullptr) << "the file was created";
    std::fclose(created);
    EXPECT_EQ(ReadTextFile(path), "");
}

}  // namespace
