/*
 * Implements the host functions with Win32 calls. InterruptWait owns one event, which the console
 * handler sets on a thread of the system's and Wait watches.
 */
#include "host/sockets.h"

#include "discover_platform.h"

#include "host/win32.h"

namespace {

HANDLE interrupted = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    SetEvent(interrupted);
    // For Ctrl-C and Ctrl-Break, TRUE keeps the default handler from ending the process.
    return TRUE;
}

}  // namespace

uint32_t CurrentThreadId()
{
    return GetCurrentThreadId();
}
bool PostQuit(uint32_t thread)
{
    return PostThreadMessageA(thread, WM_QUIT, 0, 0) != FALSE;
}

InterruptWait::InterruptWait()
{
    // Manual reset: once set it stays set, so later Waits return at once.
    interrupted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptWait::~InterruptWait()
{
    // Removed before the event it sets is closed.
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    CloseHandle(interrupted);
    interrupted = nullptr;
}

bool InterruptWait::Wait(int milliseconds)
{
    return WaitForSingleObject(interrupted,
                               milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds)) ==
           WAIT_OBJECT_0;
}

// The system's device finder uses whatever networks there are.
bool MulticastAvailable(std::string *)
{
    return true;
}
