// The scan values that callers read and set directly: the recorded
// geometry, the byte count and the scan state. No exchange with the device.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "state_module.h"

extern "C" int32_t TOLVEX_CALL SD_GetPixelsPerLine(void)
{
    const auto body = [&]() -> int32_t { return m_PixelsPerLine; };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetBytesPerLine(void)
{
    const auto body = [&]() -> int32_t { return m_BytesPerLine; };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetLinesPerScan(void)
{
    const auto body = [&]() -> int32_t { return m_LinesPerPage; };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetBitsPerPixel(void)
{
    const auto body = [&]() -> int32_t { return m_BitsPerPixel; };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" void TOLVEX_CALL SD_GetResolution(int32_t *XResolution, int32_t *YResolution)
{
    const auto body = [&] {
        if (XResolution != nullptr)
            *XResolution = m_XResolution;
        if (YResolution != nullptr)
            *YResolution = m_YResolution;
    };
    GuardBoundaryVoid(m_Log, kTolvexModuleName, __func__, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetBytesTotal(void)
{
    const auto body = [&]() -> int32_t { return static_cast<int32_t>(m_BytesTotal); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" void TOLVEX_CALL SD_SetBytesTotal(int32_t bytesTotal)
{
    const auto body = [&] { m_BytesTotal = static_cast<uint32_t>(bytesTotal); };
    GuardBoundaryVoid(m_Log, kTolvexModuleName, __func__, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetScanStarted(void)
{
    const auto body = [&]() -> int32_t { return m_bScanStarted; };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" void TOLVEX_CALL SD_SetScanStarted(int32_t bScanStarted)
{
    const auto body = [&] { m_bScanStarted = bScanStarted; };
    GuardBoundaryVoid(m_Log, kTolvexModuleName, __func__, body);
}
