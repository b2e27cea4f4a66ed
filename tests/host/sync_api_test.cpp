// Named mutexes and shared memory of the stand-in layer: ownership,
// abandonment by a process that ends, and the lifetime of named objects.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>

#include "host/win32.h"

namespace {

// Drives named mutexes and file mappings through the Win32 calls, then looks at the object behind
// the name to see when it appears and goes. The tests that create objects draw a random name
// first, so that a leftover or parallel run doesn't share theirs. Mutex ownership belongs to a
// thread, so a short-lived thread or a forked child plays the other party. GetLastError is read
// straight after the call it describes, before another call can replace the value.
std::string UniqueName(const char *what)
{
    std::random_device random;
    return std::string("QuartoHostTest.") + what + "." + std::to_string(random());
}

bool SharedMemoryObjectExists(const std::string &kind, const std::string &name)
{
    return access(("/dev/shm/quarto." + kind + "." + name).c_str(), F_OK) == 0;
}

TEST(NamedMutex, OwnershipCountsAndBelongsToTheThread)
{
    const std::string name = UniqueName("mutex");
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    // Creation with TRUE counts as one hold and this wait as a second, so two releases succeed
    // below and the third fails.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "the owner may wait again";

    DWORD other = 0;
    // The join comes before the check, so other is written by then; the 20 ms limit keeps a held
    // mutex from hanging the test.
    std::thread([&] { other = WaitForSingleObject(mutex, 20); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    // Starts as TRUE so that only a refused release can make it FALSE.
    BOOL released = TRUE;
    std::thread([&] { released = ReleaseMutex(mutex); }).join();
    EXPECT_FALSE(released);

    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    std::thread([&] {
        other = WaitForSingleObject(mutex, 0);
        // Released on the thread that took it; ending while it still owns the mutex would abandon
        // it.
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(other, WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST(NamedMutex, OpenedByNameAndRemovedWithTheLastHandle)
{
    const std::string name = UniqueName("mutex");
    HANDLE first = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(first, nullptr);
    // The prefixed name has to reach the object created under the bare one.
    HANDLE second = CreateMutexA(nullptr, FALSE, ("Global\\" + name).c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    ASSERT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    DWORD other = 0;
    // Waits on another thread, since the owner itself would be let in again through either handle.
    std::thread([&] { other = WaitForSingleObject(second, 0); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT) << "one mutex behind both handles";
    ReleaseMutex(first);

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(SharedMemoryObjectExists("mutex", name));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_FALSE(SharedMemoryObjectExists("mutex", name));
    EXPECT_FALSE(CloseHandle(second));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(NamedMutex, OwnerThatEndsLeavesItAbandoned)
{
    const std::string name = UniqueName("mutex");
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The mutex exists already, and the abandonment expected below rests on this call making
        // the child its owner.
        HANDLE own = CreateMutexA(nullptr, TRUE, name.c_str());
        // _exit skips the exit handlers and buffered output inherited from the parent; the status
        // tells whether a handle was obtained.
        _exit(own != nullptr ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // An abandoned wait still hands over ownership, which is why the release after it succeeds.
    EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "usable again";
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    // The child ended with its handle open, so its count stays: the object
    // outlives every handle, as documented. Not left behind by the test.
    EXPECT_TRUE(SharedMemoryObjectExists("mutex", name));
    shm_unlink(("/quarto.mutex." + name).c_str());
}

TEST(SharedMemory, OpenedByNameWithItsOwnSize)
{
    const std::string name = UniqueName("map");
    HANDLE first =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    // The name exists, so the 16 asked for here doesn't shrink the object from 8192 bytes.
    HANDLE second =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    // A length of 0 maps through to the end of the object, which makes 8191 the last valid index
    // in both views.
    char *a = static_cast<char *>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    char *b = static_cast<char *>(MapViewOfFile(second, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a[8191] = 'z';
    EXPECT_EQ(b[8191], 'z') << "the second view has the object's own size";

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(SharedMemoryObjectExists("map", name)) << "the views hold it";
    EXPECT_TRUE(UnmapViewOfFile(a));
    EXPECT_TRUE(UnmapViewOfFile(b));
    EXPECT_FALSE(SharedMemoryObjectExists("map", name));
    EXPECT_FALSE(UnmapViewOfFile(a));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

TEST(SharedMemory, UnusableArgumentsFail)
{
    // Without a file behind the mapping there is no size to fall back on, so 0 is refused.
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "x"),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                 std::string(300, 'n').c_str()),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_EQ(MapViewOfFile(reinterpret_cast<HANDLE>(0x1234), FILE_MAP_ALL_ACCESS, 0, 0, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(SharedMemory, NamesWithSlashesAndBlanksStayApart)
{
    const std::string base = UniqueName("map");
    HANDLE slash = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                      (base + "/a b").c_str());
    ASSERT_NE(slash, nullptr);
    // Were slash and blank both simply turned into underscores, this name would meet the first and
    // report ERROR_ALREADY_EXISTS.
    HANDLE plain = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                      (base + "_a_b").c_str());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GetLastError(), 0u) << "a different object";
    CloseHandle(slash);
    CloseHandle(plain);
}

}  // namespace
