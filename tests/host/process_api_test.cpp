// Process start of the stand-in layer: PATH lookup, errors, and no child
// left for the caller to reap.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/win32.h"
#include "scratch_dir.h"

namespace {

// CreateProcessA over a copy of line; the last error on failure.
BOOL Start(const std::string &line, PROCESS_INFORMATION *process)
{
    // CreateProcessA takes a writable command line, so the text goes into a buffer of its own. The
    // vector copies no terminator, hence the NUL added by hand; an empty line gives a buffer of
    // one NUL.
    std::vector<char> command(line.begin(), line.end());
    command.push_back(0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, process);
}

TEST(ProcessStart, ProgramFromPathStartsAndLeavesNothingToReap)
{
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(Start("true ignored arguments", &process));
    EXPECT_NE(process.dwProcessId, 0u);
    EXPECT_TRUE(CloseHandle(process.hProcess));
    EXPECT_TRUE(CloseHandle(process.hThread));
    // The handle went with the first close, so a second one has to be refused.
    EXPECT_FALSE(CloseHandle(process.hThread));

    // waitpid gives 0 for a child still running and its id for one that ended. Only -1 with ECHILD
    // shows that there is no child at all; errno is cleared so that an older value cannot pass for
    // it.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "the program is not the caller's child";
}

// One command line that must not start; name becomes the test's suffix, so it has to be unique and
// made of characters GoogleTest accepts there.
struct FailureCase {
    const char *name;
    std::string line;
    DWORD error;
};

class ProcessStartFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ProcessStartFailure, GivesFalseAndTheCode)
{
    // Zeroed first, so the null check below shows that a failed start hands out no process handle.
    PROCESS_INFORMATION process = {};
    EXPECT_FALSE(Start(GetParam().line, &process));
    EXPECT_EQ(GetLastError(), GetParam().error);
    EXPECT_EQ(process.hProcess, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lines, ProcessStartFailure,
                         ::testing::Values(FailureCase{"NoSuchProgram", "quarto-no-such-program x",
                                                       ERROR_FILE_NOT_FOUND},
                                           FailureCase{"NoSuchPath", "/nonexistent/quarto/program",
                                                       ERROR_FILE_NOT_FOUND},
                                           FailureCase{"Empty", "", ERROR_INVALID_PARAMETER},
                                           FailureCase{"EmptyProgram", "\"\" x",
                                                       ERROR_INVALID_PARAMETER}),
                         [](const ::testing::TestParamInfo<FailureCase> &case_info) {
                             return std::string(case_info.param.name);
                         });

TEST(ProcessStart, ScriptWithoutInterpreterLineIsNoProgram)
{
    // No shell steps in for a file that is no program (as execvp would).
    ScratchDir dir;
    const std::string script = dir.file("script");
    const std::string marker = dir.file("marker");
    WriteTextFile(script, "touch " + marker + "\n");
    // With the execute bit set, the refusal comes from the file's content and not from its mode.
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    PROCESS_INFORMATION process = {};

    EXPECT_FALSE(Start(script, &process));

    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // A shell fallback would have run the touch line and left the marker behind.
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "nothing ran it";
}

}  // namespace
