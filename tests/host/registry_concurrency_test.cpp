// Writers that race on one file, in threads and in processes: every value
// that any of them set must be there afterwards (no torn or lost update).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "host/win32.h"
#include "registry_test_util.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

// Runs several writers at once against one key of a scratch registry, each setting values under
// names that no other writer uses, and then reads the full set back. The threads or child
// processes must have ended before the reading starts, since a value not yet written would look
// like a lost one.
const char kKey[] = "SOFTWARE\\Race";
const int kWriters = 8;
const int kValuesEach = 6;

std::string ValueName(int writer, int index)
{
    return "w" + std::to_string(writer) + "v" + std::to_string(index);
}

// Sets this writer's values; true when every call succeeded.
bool WriteOwnValues(int writer)
{
    bool ok = true;
    for (int index = 0; index < kValuesEach; ++index) {
        // The data is the value's own name, so data mixed up between two writers shows.
        std::string data = ValueName(writer, index) + '\0';
        // SetValue stands before ok in the condition, so one failure does not stop the remaining
        // writes.
        ok = SetValue(HKEY_LOCAL_MACHINE, kKey, ValueName(writer, index).c_str(), REG_SZ, data) ==
                 ERROR_SUCCESS &&
             ok;
    }
    return ok;
}

void ExpectAllValues()
{
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int index = 0; index < kValuesEach; ++index) {
            QueriedValue value =
                QueryValue(HKEY_LOCAL_MACHINE, kKey, ValueName(writer, index).c_str());
            EXPECT_EQ(value.result, ERROR_SUCCESS) << ValueName(writer, index);
            EXPECT_EQ(value.data, ValueName(writer, index) + '\0');
        }
    }
}

TEST(RegistryConcurrency, ThreadsLoseNoValue)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    std::vector<std::thread> threads;
    // char and not bool: vector<bool> packs several flags into one byte, and threads setting
    // different flags would then race.
    std::vector<char> ok(kWriters, 0);
    for (int writer = 0; writer < kWriters; ++writer)
        threads.emplace_back([writer, &ok] { ok[writer] = WriteOwnValues(writer); });
    for (std::thread &thread : threads)
        thread.join();
    for (int writer = 0; writer < kWriters; ++writer)
        EXPECT_TRUE(ok[writer]) << "writer " << writer;
    ExpectAllValues();
}

TEST(RegistryConcurrency, ProcessesLoseNoValue)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit runs no destructors, so dir and registry are destroyed in the parent alone. The
        // result travels back as the exit status, because a failed check in the child would not
        // reach the parent.
        if (child == 0)
            _exit(WriteOwnValues(writer) ? 0 : 1);
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectAllValues();
}

}  // namespace
