// The image geometry that the device will deliver for the current settings
// and area: pixels and bytes per line and lines per page, read into the
// module values that the scan and the bitmap header use.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "reply_check.h"

extern "C" int32_t TOLVEX_CALL SD_UpdateAreaParameters(void)
{
    const auto body = [&]() -> int32_t {
        int32_t *const targets[] = {&m_PixelsPerLine, &m_BytesPerLine, &m_LinesPerPage};
        const uint32_t inquiries[] = {CMD_PIXELS_PER_LINE, CMD_BYTES_PER_LINE, CMD_LINES_PER_PAGE};
        HRESULT result = S_OK;
        for (int i = 0; i < 3; ++i) {
            // A null reply (S_FALSE, value 0) does not stop the sequence.
            result = SD_InquireNumber(inquiries[i], KIND_VALUE, targets[i]);
            if (result < 0)
                return result;
        }
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_UpdateAreaParameters2(void)
{
    const auto body = [&]() -> int32_t {
        int32_t *const targets[] = {&m_PixelsPerLine, &m_BytesPerLine, &m_LinesPerPage};
        const uint32_t inquiries[] = {XCMD_PIXELS_PER_LINE, XCMD_BYTES_PER_LINE,
                                      XCMD_LINES_PER_PAGE};
        HRESULT result = S_OK;
        for (int i = 0; i < 3; ++i) {
            result = SD_InquireNumber(inquiries[i], KIND_VALUE, targets[i]);
            if (result < 0)
                return E_FAIL;
            if (result != S_OK)
                return result;
            // No pixels per line: the area is empty, the rest is not asked.
            if (i == 0 && m_PixelsPerLine == 0)
                return S_FALSE;
        }
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
