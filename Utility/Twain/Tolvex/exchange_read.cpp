// Reads with retry: the transport answers 1 while nothing has arrived yet;
// ask again every 1000 ms until it answers anything else. The transport
// bounds a stalled device with its own time-out, so the loop ends.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "host/win32.h"
#include "state_module.h"
#include "wirelink.h"

namespace {
constexpr DWORD kRetryWaitMs = 1000;
}

extern "C" int32_t TOLVEX_CALL SD_Read(void *lpBuffer, uint32_t *lpdwNumberOfBytes,
                                       void *lpOverlapped)
{
    const auto body = [&]() -> int32_t {
        const uint32_t capacity = lpdwNumberOfBytes != nullptr ? *lpdwNumberOfBytes : 0;
        int32_t result = ND_Read(lpBuffer, lpdwNumberOfBytes, lpOverlapped, 0);
        while (result == WL_PENDING) {  // never for a null count: that is refused at once
            Sleep(kRetryWaitMs);
            // A read that brought nothing leaves the count at 0; the capacity
            // must be given again, or the retry is refused as a read of 0 bytes.
            *lpdwNumberOfBytes = capacity;
            result = ND_Read(lpBuffer, lpdwNumberOfBytes, lpOverlapped, 1);
        }
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t TOLVEX_CALL SD_Read2(uint32_t dwRequestSize, uint32_t *lpdwRcvSize)
{
    const auto body = [&]() -> int32_t {
        int32_t result = ND_Read_ReceiveHeader(dwRequestSize, lpdwRcvSize, 0);
        while (result == WL_PENDING) {
            Sleep(kRetryWaitMs);
            result = ND_Read_ReceiveHeader(dwRequestSize, lpdwRcvSize, 1);
        }
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, WL_E_IO, body);
}
