// Sleep and its hook, the per-thread last error, the file-error message and
// the local time.
#include <gtest/gtest.h>

#include <time.h>

#include <string>
#include <thread>
#include <vector>

#include "host/win32.h"

namespace {

// Replaces or observes the host's services and checks what arrives. The hooks are plain functions,
// so they leave their records in variables at namespace scope, which the tests read afterwards. A
// test that sets a hook resets it to null, so later tests get the real behaviour.
std::vector<uint32_t> sleeps;
void RecordSleep(uint32_t milliseconds)
{
    sleeps.push_back(milliseconds);
}

TEST(HostServices, SleepHookReplacesTheWait)
{
    sleeps.clear();
    HostSetSleepHook(RecordSleep);
    Sleep(1000);
    Sleep(3600000);  // would be an hour
    HostSetSleepHook(nullptr);
    Sleep(0);  // the real wait again; not recorded
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{1000, 3600000}));
}

TEST(HostServices, LastErrorBelongsToItsThread)
{
    SetLastError(ERROR_MORE_DATA);
    // Starts at 1 so that the 0 expected below must come from the new thread, whose last error
    // begins clear. The join makes it safe to read.
    DWORD seenByOther = 1;
    std::thread other([&] {
        seenByOther = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
    });
    other.join();
    EXPECT_EQ(seenByOther, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
}

std::string shownPath;
uint32_t shownError;
void RecordFileError(const char *path, uint32_t error)
{
    shownPath = path;
    shownError = error;
}

TEST(HostServices, FileErrorGoesToStandardErrorOrTheHook)
{
    testing::internal::CaptureStderr();
    HostShowFileError("/no/such/scan.bmp", ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "/no/such/scan.bmp: The system cannot find the path specified. (error 3)\n");

    // With the hook set, the error must reach only the hook, so standard error is captured again
    // and must stay empty.
    HostSetFileErrorHook(RecordFileError);
    testing::internal::CaptureStderr();
    HostShowFileError("out.raw", ERROR_ACCESS_DENIED);
    HostSetFileErrorHook(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(shownPath, "out.raw");
    EXPECT_EQ(shownError, static_cast<uint32_t>(ERROR_ACCESS_DENIED));
}

TEST(HostServices, LocalTimeIsTheHostsLocalClock)
{
    time_t before = time(nullptr);
    SYSTEMTIME now;
    GetLocalTime(&now);
    time_t after = time(nullptr);

    // Turns the result back into a time_t so it can be compared with the clock read before and
    // after. SYSTEMTIME counts years from 0 and months from 1, while tm counts from 1900 and 0.
    struct tm fields = {};
    fields.tm_year = now.wYear - 1900;
    fields.tm_mon = now.wMonth - 1;
    fields.tm_mday = now.wDay;
    fields.tm_hour = now.wHour;
    fields.tm_min = now.wMinute;
    fields.tm_sec = now.wSecond;
    // -1 lets mktime work out whether daylight saving time applies.
    fields.tm_isdst = -1;
    time_t shown = mktime(&fields);
    // time() may read a coarser clock that lags the precise one by a tick.
    EXPECT_GE(shown, before - 1);
    EXPECT_LE(shown, after + 1);
    // mktime has filled in tm_wday from the date, and both count from Sunday as 0.
    EXPECT_EQ(now.wDayOfWeek, fields.tm_wday);
    EXPECT_LT(now.wMilliseconds, 1000);
}

}  // namespace
