// CUtility::ExecProcess: a process started and left to run.
#include <cstring>
#include <vector>

#include "utility_records.h"

int32_t CUtility::ExecProcess(const char *inCmd)
{
    if (inCmd == nullptr)
        return 0;
    // The call may write to the command line: give it a copy.
    std::vector<char> command(inCmd, inCmd + std::strlen(inCmd) + 1);
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    std::memset(&process, 0, sizeof process);
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 0;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 1;
}
