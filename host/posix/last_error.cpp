#include "host/win32.h"

namespace {
// Constant-initialised, so it is usable from load-time constructors.
thread_local DWORD lastError = 0;
}  // namespace

void SetLastError(DWORD dwErrCode)
{
    lastError = dwErrCode;
}

DWORD GetLastError(void)
{
    return lastError;
}
