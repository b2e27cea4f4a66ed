// Debugger output: no debugger listens on this host, so the text goes to the
// test hook alone.
#include "host/win32.h"

#include <atomic>

namespace {

std::atomic<HostDebugOutputHook> debugOutputHook{nullptr};

}  // namespace

void OutputDebugStringW(LPCWSTR lpOutputString)
{
    if (HostDebugOutputHook hook = debugOutputHook.load())
        hook(lpOutputString);
}

void HostSetDebugOutputHook(HostDebugOutputHook hook)
{
    debugOutputHook.store(hook);
}
