// Elsewhere than Windows there is no message box: the file error is one line
// on standard error.
#include "host/win32.h"

#include <stdio.h>

#include <atomic>

namespace {

std::atomic<HostFileErrorHook> fileErrorHook{nullptr};

// The callers pass Windows error codes (GetLastError after a file call), as
// the layer's file calls set them.
const char *DescribeError(uint32_t error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND:
        return "The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED:
        return "Access is denied.";
    case ERROR_INVALID_HANDLE:
        return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Not enough memory is available.";
    case ERROR_WRITE_FAULT:
        return "The system cannot write to the specified device.";
    case ERROR_SHARING_VIOLATION:
        return "The process cannot access the file because it is being used by another process.";
    case ERROR_DISK_FULL:
        return "There is not enough space on the disk.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    default:
        return "A file error occurred.";
    }
}

}  // namespace

void HostShowFileError(const char *path, uint32_t error)
{
    if (HostFileErrorHook hook = fileErrorHook.load()) {
        hook(path, error);
        return;
    }
    fprintf(stderr, "%s: %s (error %u)\n", path ? path : "(unnamed file)", DescribeError(error),
            static_cast<unsigned>(error));
}

void HostSetFileErrorHook(HostFileErrorHook hook)
{
    fileErrorHook.store(hook);
}
