// Elsewhere than Windows there is no message box: the file error is one line
// on standard error.
#include "host/win32.h"

#include <stdio.h>
#include <string.h>

#include <atomic>

namespace {

std::atomic<HostFileErrorHook> fileErrorHook{nullptr};

}  // namespace

void HostShowFileError(const char *path, uint32_t error)
{
    if (HostFileErrorHook hook = fileErrorHook.load()) {
        hook(path, error);
        return;
    }
    char text[256];
    // The GNU strerror_r returns its text, which need not be in the buffer.
    const char *message = strerror_r(static_cast<int>(error), text, sizeof text);
    fprintf(stderr, "%s: %s\n", path ? path : "(unnamed file)", message);
}

void HostSetFileErrorHook(HostFileErrorHook hook) { fileErrorHook.store(hook); }
