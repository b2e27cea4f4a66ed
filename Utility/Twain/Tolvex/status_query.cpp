// The device's status and error stack, its reset, and the two single
// inquiries of the status group.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "wirelink.h"
#include "reply_check.h"

namespace {

// One number inquiry into the caller's variable; E_INVALIDARG when it is null.
HRESULT InquireInto(uint32_t inquiry, int32_t *pValue)
{
    if (pValue == nullptr)
        return E_INVALIDARG;
    return SD_InquireNumber(inquiry, KIND_VALUE, pValue);
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_InquireCurrentErrorStackDepth(int32_t *Depth)
{
    const auto body = [&]() -> int32_t { return InquireInto(CMD_ERROR_STACK_DEPTH, Depth); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_ReadCurrentErrorNumber(int32_t *err)
{
    const auto body = [&]() -> int32_t {
        if (err == nullptr)
            return E_INVALIDARG;
        constexpr const char kFunction[] = "SD_ReadCurrentErrorNumber()";
        m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "=== READ CURRENT ERROR START ===");
        const HRESULT result = SD_InquireNumber(CMD_CURRENT_ERROR, KIND_VALUE, err);
        if (result == S_OK)
            m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "ERROR OCCURED(STATUS=%d)", *err);
        else if (result == S_FALSE)
            m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "NO ERROR");
        else
            m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "OTHER ERROR(ERROR CODE=0x%x)",
                           static_cast<unsigned>(result));
        m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr,
                       "=== READ CURRENT ERROR END(%d) === ", *err);
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetScannerStatus(int32_t *err)
{
    const auto body = [&]() -> int32_t {
        if (err == nullptr)
            return E_INVALIDARG;
        int32_t depth = 0;
        const HRESULT result = SD_InquireCurrentErrorStackDepth(&depth);
        if (result == S_OK) {
            // An empty stack: nothing to read, and err keeps what it held.
            if (depth == 0)
                return S_FALSE;
            *err = 0;
            return SD_ReadCurrentErrorNumber(err);
        }
        if (result < 0) {
            *err = TOLVEX_ERR_STACK_UNREADABLE;
            return E_FAIL;
        }
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_ClearErrors(void)
{
    const auto body = [&]() -> int32_t {
        // The inquiry itself clears the stack; its value means nothing.
        int32_t dropped = 0;
        return SD_InquireNumber(CMD_CLEAR_ERRORS, KIND_VALUE, &dropped);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_DoReset(void)
{
    const auto body = [&]() -> int32_t {
        // The device does not acknowledge a reset.
        return SD_SendCommand(CMD_RESET, 0);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t TOLVEX_CALL SD_HasADFPaper(int32_t *has)
{
    const auto body = [&]() -> int32_t { return InquireInto(CMD_ADF_PAPER, has); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetResizeCaps(uint32_t *pResizeCaps)
{
    const auto body = [&]() -> int32_t {
        if (pResizeCaps == nullptr)
            return E_INVALIDARG;
        int32_t caps = 0;
        const HRESULT result = SD_InquireNumber(XCMD_RESIZE_CAPS, KIND_VALUE, &caps);
        *pResizeCaps = static_cast<uint32_t>(caps);
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
