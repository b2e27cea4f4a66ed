// The scan values that callers read and set directly: the recorded
// geometry, the byte count and the scan state. No exchange with the device.
#include "Tolvex.h"
#include "state_module.h"

int32_t TOLVEX_CALL SD_GetPixelsPerLine(void) { return m_PixelsPerLine; }

int32_t TOLVEX_CALL SD_GetBytesPerLine(void) { return m_BytesPerLine; }

int32_t TOLVEX_CALL SD_GetLinesPerScan(void) { return m_LinesPerPage; }

int32_t TOLVEX_CALL SD_GetBitsPerPixel(void) { return m_BitsPerPixel; }

void TOLVEX_CALL SD_GetResolution(int32_t *XResolution, int32_t *YResolution)
{
    if (XResolution != nullptr)
        *XResolution = m_XResolution;
    if (YResolution != nullptr)
        *YResolution = m_YResolution;
}

int32_t TOLVEX_CALL SD_GetBytesTotal(void) { return static_cast<int32_t>(m_BytesTotal); }

void TOLVEX_CALL SD_SetBytesTotal(int32_t bytesTotal)
{
    m_BytesTotal = static_cast<uint32_t>(bytesTotal);
}

int32_t TOLVEX_CALL SD_GetScanStarted(void) { return m_bScanStarted; }

void TOLVEX_CALL SD_SetScanStarted(int32_t bScanStarted) { m_bScanStarted = bScanStarted; }
