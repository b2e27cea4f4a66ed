// Ctrl-C on Windows: the console calls its control handler on a thread of
// its own, where ND_Cancel may be called directly.
#include "cancel_signal.h"

#include <windows.h>

#include <atomic>

#include "wirelink.h"

namespace {

std::atomic<bool> g_requested{false};

BOOL WINAPI OnControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    // The first interrupt cancels; the next one ends the process.
    if (g_requested.exchange(true))
        return FALSE;
    ND_Cancel();
    return TRUE;
}

}  // namespace

CancelOnInterrupt::CancelOnInterrupt()
{
    g_requested.store(false);
    SetConsoleCtrlHandler(OnControl, TRUE);
}

CancelOnInterrupt::~CancelOnInterrupt()
{
    SetConsoleCtrlHandler(OnControl, FALSE);
}

bool CancelOnInterrupt::requested() const
{
    return g_requested.load();
}
