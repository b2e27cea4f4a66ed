// Process start without a shell. The program is started by a short-lived
// intermediate process that exits at once, so the program is no child of
// the caller's: nothing waits for it and nothing is left to reap, as on
// Windows.
#include "host/win32.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "object_handles.h"

extern char **environ;

namespace {

// The handles of a started process: they name it and hold nothing.
class Process : public host::HostObject {
public:
    explicit Process(pid_t started) : pid(started) {}
    bool close(DWORD *) override { return true; }
    pid_t pid;
};

DWORD SpawnError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case ENOEXEC:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

bool WriteAll(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool ReadAll(int fd, void *data, size_t size)
{
    char *bytes = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Runs in the intermediate process: starts the program with descriptors 0 to
// 2 only and reports its pid or the error through report, then ends.
// Allocates nothing: the actions are prepared before the fork.
[[noreturn]] void StartAndLeave(char *const argv[], const posix_spawn_file_actions_t *actions,
                                int report)
{
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], actions, nullptr, argv, environ);
    const int32_t message[2] = {error, error == 0 ? static_cast<int32_t>(pid) : 0};
    WriteAll(report, message, sizeof message);
    _exit(0);
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, void * /*lpProcessAttributes*/,
                    void * /*lpThreadAttributes*/, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation)
{
    if (lpApplicationName != nullptr || lpCommandLine == nullptr || bInheritHandles ||
        dwCreationFlags != 0 || lpEnvironment != nullptr || lpCurrentDirectory != nullptr ||
        lpStartupInfo == nullptr || lpProcessInformation == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    try {
        std::vector<std::string> arguments = host::SplitCommandLine(lpCommandLine);
        if (arguments.empty() || arguments[0].empty())
            return Fail(ERROR_INVALID_PARAMETER);
        std::vector<char *> argv;
        argv.reserve(arguments.size() + 1);
        for (std::string &argument : arguments)
            argv.push_back(&argument[0]);
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        // No descriptor of the caller's other than the standard three.
        int report[2] = {-1, -1};
        if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0 ||
            pipe2(report, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        }
        const pid_t intermediate = fork();
        if (intermediate == 0) {
            ::close(report[0]);
            StartAndLeave(argv.data(), &actions, report[1]);
        }
        ::close(report[1]);
        posix_spawn_file_actions_destroy(&actions);
        if (intermediate < 0) {
            ::close(report[0]);
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        }
        int32_t message[2] = {EAGAIN, 0};
        const bool reported = ReadAll(report[0], message, sizeof message);
        ::close(report[0]);
        int status = 0;
        while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
        }
        if (!reported)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        if (message[0] != 0)
            return Fail(SpawnError(message[0]));

        auto process = std::make_shared<Process>(static_cast<pid_t>(message[1]));
        HANDLE processHandle = host::AddObjectHandle(process);
        HANDLE threadHandle = host::AddObjectHandle(process);
        if (processHandle == nullptr || threadHandle == nullptr) {
            // The program runs; only its handles could not be made.
            if (processHandle != nullptr)
                CloseHandle(processHandle);
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        }
        lpProcessInformation->hProcess = processHandle;
        lpProcessInformation->hThread = threadHandle;
        lpProcessInformation->dwProcessId = static_cast<DWORD>(message[1]);
        lpProcessInformation->dwThreadId = static_cast<DWORD>(message[1]);
        return TRUE;
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
