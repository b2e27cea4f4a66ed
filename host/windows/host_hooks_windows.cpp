// The host services of host_hooks.h on Windows: the real Sleep and the
// system's message box, each replaceable by a test hook.
//
// This file includes <windows.h> itself, not host/win32.h: it is where the
// library's Sleep leads (win32.h routes it to HostSleep), so it must reach the
// real one.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <string>

#include "host/host_hooks.h"

extern "C" void HostSleep(DWORD milliseconds);

namespace {
// Atomic: a test may set a hook while a library thread is waiting.
std::atomic<HostSleepHook> sleepHook{nullptr};
std::atomic<HostFileErrorHook> fileErrorHook{nullptr};

// The system's own text for error, without its trailing line break; empty
// when the system has none.
std::string SystemErrorText(DWORD error)
{
    char *text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result;
    if (length != 0 && text != nullptr)
        result.assign(text, length);
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    return result;
}
}  // namespace

extern "C" void HostSetSleepHook(HostSleepHook hook)
{
    sleepHook.store(hook);
}

extern "C" void HostSleep(DWORD milliseconds)
{
    if (HostSleepHook hook = sleepHook.load())
        hook(milliseconds);
    else
        Sleep(milliseconds);
}

extern "C" void HostSetFileErrorHook(HostFileErrorHook hook)
{
    fileErrorHook.store(hook);
}

extern "C" void HostShowFileError(const char *path, uint32_t error)
{
    if (HostFileErrorHook hook = fileErrorHook.load()) {
        hook(path, error);
        return;
    }
    std::string message = path ? path : "";
    const std::string reason = SystemErrorText(error);
    if (!reason.empty())
        message += "\n" + reason;
    // MB_TASKMODAL: the library has no window of its own to own the box.
    MessageBoxA(nullptr, message.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}
