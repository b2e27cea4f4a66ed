// The scan resolution of the version 1 dialect: the X and the Y resolution
// command, each acknowledged, recorded for the scan once both are accepted.
#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "scan_settings.h"

namespace {

constexpr AcknowledgedCommand kXResolution{
    CMD_X_RESOLUTION,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kYResolution{
    CMD_Y_RESOLUTION,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};

// The error number reported when neither resolution is usable.
constexpr uint32_t kNoResolution = TOLVEX_ERR_REFUSED;

}  // namespace

HRESULT SD_SetResolution(int16_t sXRes, int16_t sYRes, uint32_t *pError)
{
    if (sXRes <= 0 && sYRes <= 0) {
        if (pError != nullptr)
            *pError = kNoResolution;
        return S_FALSE;
    }
    if (sXRes <= 0)
        sXRes = sYRes;
    if (sYRes <= 0)
        sYRes = sXRes;

    const HRESULT xResult =
        SD_AcknowledgedCommand(kXResolution, SD_SendCommand(kXResolution.code, sXRes), pError);
    // The Y resolution goes only to a device that took the X resolution.
    if (xResult != S_OK)
        return xResult;

    const HRESULT result =
        SD_AcknowledgedCommand(kYResolution, SD_SendCommand(kYResolution.code, sYRes), pError);
    if (result == S_OK) {
        m_XResolution = sXRes;
        m_YResolution = sYRes;
    }
    return result;
}
