// The scan sequence: starting a page or a whole scan, asking for the data,
// asking whether another page follows, and ending or aborting a scan.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "wirelink.h"
#include "reply_check.h"

namespace {

// The errors that a refused page start passes on. Only the list is used: the
// start command has no acknowledgement, so the code names no reply here.
constexpr AcknowledgedCommand kStartScanRefusal{
    XCMD_START_SCAN,
    AckSendFailure::Fail,
    {TOLVEX_ERR_DOCUMENT_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT, TOLVEX_ERR_NO_PAGE,
     TOLVEX_ERR_DOCUMENT_DATA, TOLVEX_ERR_PAGE_RANGE, TOLVEX_ERR_DATA_REFUSED}};

constexpr AcknowledgedCommand kStartScanAll{CMD_START_SCAN_ALL,
                                            AckSendFailure::Fail,
                                            {TOLVEX_ERR_REFUSED, TOLVEX_ERR_START_ALL_REFUSED,
                                             TOLVEX_ERR_START_ALL_DENIED, TOLVEX_ERR_SCAN_REFUSED,
                                             TOLVEX_ERR_SETTING_REFUSED, TOLVEX_ERR_SCANNER_REFUSED,
                                             TOLVEX_ERR_SCANNER_UNAVAILABLE}};

constexpr AcknowledgedCommand kAbortTransfer{
    XCMD_ABORT_TRANSFER, AckSendFailure::SendResult, {TOLVEX_ERR_NO_BOX}};

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_StartScan(int32_t bFirstPage, int32_t *pValue, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        if (pValue != nullptr)
            *pValue = 0;
        if (bFirstPage == 0) {
            // A later page: its size replaces the byte count. The inquiry leaves
            // the value alone when the reply has no bytes, so start from it.
            int32_t size = static_cast<int32_t>(m_BytesTotal);
            const HRESULT inquiry = SD_InquireNumber(XCMD_PAGE_DATA_SIZE, KIND_VALUE, &size);
            m_BytesTotal = static_cast<uint32_t>(size);
            if (inquiry < 0)
                return E_FAIL;
            if (inquiry == S_FALSE)
                return SD_ResolveRefusal(kStartScanRefusal, pError);
            // 0 and 2 go on to the start command.
        }
        const HRESULT sent = SD_SendCommand(XCMD_START_SCAN, 0);
        if (sent < 0)
            return E_FAIL;
        if (sent == S_FALSE) {
            if (pValue != nullptr)
                *pValue = 1;
            return SD_ResolveRefusal(kStartScanRefusal, pError);
        }
        m_bScanStarted = 1;
        return sent;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_StartScanAll(uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        constexpr const char kFunction[] = "SD_StartScanAll()";
        m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "===== START =====");
        const HRESULT result =
            SD_AcknowledgedCommand(kStartScanAll, SD_SendCommand(CMD_START_SCAN_ALL, 0), pError);
        if (result == WL_CANCELLED)
            return WL_CANCELLED;
        if (result == S_OK)
            m_bScanStarted = 1;
        m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "===== END =====");
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetScanData(void)
{
    const auto body = [&]() -> int32_t {
        // The device answers with the data itself, not with an acknowledgement.
        const HRESULT sent = SD_SendCommand(XCMD_SEND_SCAN_DATA, 0);
        if (sent < 0)
            return sent;
        m_bScanStarted = 1;
        return sent;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t TOLVEX_CALL SD_AbortTransfer(uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        return SD_AcknowledgedCommand(kAbortTransfer, SD_SendCommand(XCMD_ABORT_TRANSFER, 0),
                                      pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_EndScan(void)
{
    const auto body = [&]() -> int32_t {
        // The scan counts as ended even when the reset cannot be sent.
        m_bScanStarted = 0;
        return SD_DoReset();
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_ExistNextPage(int32_t *exist)
{
    const auto body = [&]() -> int32_t {
        if (exist == nullptr)
            return E_INVALIDARG;
        return SD_InquireNumber(XCMD_EXIST_NEXT_PAGE, KIND_VALUE, exist);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
