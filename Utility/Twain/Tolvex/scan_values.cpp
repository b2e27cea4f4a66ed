// The scan values that callers read and set directly: the recorded
// geometry, the byte count and the scan state. No exchange with the device.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "state_module.h"

int32_t TOLVEX_CALL SD_GetPixelsPerLine(void)
{
    return GuardBoundary<int32_t>(m_Log, kTolvexModuleName, "SD_GetPixelsPerLine()", 0, [&]() -> int32_t {
        return m_PixelsPerLine;
    });
}

int32_t TOLVEX_CALL SD_GetBytesPerLine(void)
{
    return GuardBoundary<int32_t>(m_Log, kTolvexModuleName, "SD_GetBytesPerLine()", 0, [&]() -> int32_t {
        return m_BytesPerLine;
    });
}

int32_t TOLVEX_CALL SD_GetLinesPerScan(void)
{
    return GuardBoundary<int32_t>(m_Log, kTolvexModuleName, "SD_GetLinesPerScan()", 0, [&]() -> int32_t {
        return m_LinesPerPage;
    });
}

int32_t TOLVEX_CALL SD_GetBitsPerPixel(void)
{
    return GuardBoundary<int32_t>(m_Log, kTolvexModuleName, "SD_GetBitsPerPixel()", 0, [&]() -> int32_t {
        return m_BitsPerPixel;
    });
}

void TOLVEX_CALL SD_GetResolution(int32_t *XResolution, int32_t *YResolution)
{
    GuardBoundaryVoid(m_Log, kTolvexModuleName, "SD_GetResolution()", [&] {
        if (XResolution != nullptr)
            *XResolution = m_XResolution;
        if (YResolution != nullptr)
            *YResolution = m_YResolution;
    });
}

int32_t TOLVEX_CALL SD_GetBytesTotal(void)
{
    return GuardBoundary<int32_t>(m_Log, kTolvexModuleName, "SD_GetBytesTotal()", 0, [&]() -> int32_t {
        return static_cast<int32_t>(m_BytesTotal);
    });
}

void TOLVEX_CALL SD_SetBytesTotal(int32_t bytesTotal)
{
    GuardBoundaryVoid(m_Log, kTolvexModuleName, "SD_SetBytesTotal()", [&] {
        m_BytesTotal = static_cast<uint32_t>(bytesTotal);
    });
}

int32_t TOLVEX_CALL SD_GetScanStarted(void)
{
    return GuardBoundary<int32_t>(m_Log, kTolvexModuleName, "SD_GetScanStarted()", 0, [&]() -> int32_t {
        return m_bScanStarted;
    });
}

void TOLVEX_CALL SD_SetScanStarted(int32_t bScanStarted)
{
    GuardBoundaryVoid(m_Log, kTolvexModuleName, "SD_SetScanStarted()", [&] {
        m_bScanStarted = bScanStarted;
    });
}
