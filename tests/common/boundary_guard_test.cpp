// The guard of every export: what a body throws becomes the failure result
// and one log line naming the module, the function and the exception; a body
// that returns gives its own result and no line.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "boundary_guard.h"
#include "log_test_support.h"
#include "log_writer.h"

// Written as every export is: its own name reaches the guard by __func__.
extern "C" int32_t GuardedExportThatRunsOutOfMemory(CLogwriter *log)
{
    const auto body = []() -> int32_t { throw std::bad_alloc(); };
    return GuardBoundary(*log, "Tolvex.dll", __func__, -1, body);
}

namespace {

constexpr int32_t kFailure = -12;

struct GuardCase {
    const char *name;
    std::function<int32_t()> body;
    int32_t result;
    const char *logTail;  // the end of the one log line; null: no line
};

std::ostream &operator<<(std::ostream &out, const GuardCase &c)
{
    return out << c.name;
}

const GuardCase kCases[] = {
    {"Returns", [] { return 7; }, 7, nullptr},
    {"OutOfMemory", []() -> int32_t { throw std::bad_alloc(); }, kFailure,
     "(wirelink.dll) ND_Write()  EXCEPTION(out of memory)\n"},
    {"StandardException", []() -> int32_t { throw std::runtime_error("no room on the disk"); },
     kFailure, "(wirelink.dll) ND_Write()  EXCEPTION(no room on the disk)\n"},
    {"AnythingElse", []() -> int32_t { throw 42; }, kFailure,
     "(wirelink.dll) ND_Write()  EXCEPTION(unknown)\n"},
};

class BoundaryGuardTest : public ::testing::TestWithParam<GuardCase> {
protected:
    LogScratch scratch_{"\"wirelink\"=dword:00000001"};
    std::string logFile_ = scratch_.dir.file("guard.log");
};

TEST_P(BoundaryGuardTest, ResultAndLogLine)
{
    const GuardCase &c = GetParam();
    CLogwriter log(logFile_.c_str(), "a", "wirelink");
    EXPECT_EQ(GuardBoundary(log, "wirelink.dll", "ND_Write", kFailure, c.body), c.result);
    const std::string content = ReadLogFile(logFile_);
    if (c.logTail == nullptr) {
        EXPECT_EQ(content, "");
        return;
    }
    const std::string tail = c.logTail;
    ASSERT_GE(content.size(), tail.size());
    EXPECT_EQ(content.substr(content.size() - tail.size()), tail);
    EXPECT_EQ(content.find('\n'), content.size() - 1) << "one line";
}

INSTANTIATE_TEST_SUITE_P(Bodies, BoundaryGuardTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GuardCase> &case_info) {
                             return std::string(case_info.param.name);
                         });

// The line names the export as the log's callers are named, "Name()".
TEST(BoundaryGuardNameTest, NamesTheExportByItsOwnNameWithParentheses)
{
    LogScratch scratch{"\"Tolvex\"=dword:00000001"};
    const std::string logFile = scratch.dir.file("guard.log");
    CLogwriter log(logFile.c_str(), "a", "Tolvex");
    EXPECT_EQ(GuardedExportThatRunsOutOfMemory(&log), -1);
    const std::string tail =
        "(Tolvex.dll) GuardedExportThatRunsOutOfMemory()  EXCEPTION(out of memory)\n";
    const std::string content = ReadLogFile(logFile);
    ASSERT_GE(content.size(), tail.size());
    EXPECT_EQ(content.substr(content.size() - tail.size()), tail);
}

// A body without a result: the exception stops at the guard all the same,
// and a writer whose log is off writes nothing.
TEST(BoundaryGuardVoidTest, StopsTheExceptionWithTheLogOff)
{
    CLogwriter off;
    bool ran = false;
    GuardBoundaryVoid(off, "Tolvex.dll", "SD_SetInverse", [&] {
        ran = true;
        throw std::bad_alloc();
    });
    EXPECT_TRUE(ran);
}

}  // namespace
