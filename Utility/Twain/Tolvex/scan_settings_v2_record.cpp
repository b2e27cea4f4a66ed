// The version 2 dialect: every scan setting in one SCANPARAMETERS record,
// sent as a data command and acknowledged once.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "scan_settings.h"

namespace {

constexpr AcknowledgedCommand kScanParameters{
    XCMD_SCAN_PARAMETERS,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_PARAM_X_RESOLUTION,
     TOLVEX_ERR_PARAM_Y_RESOLUTION, TOLVEX_ERR_PARAM_PIXEL_CLASS, TOLVEX_ERR_PARAM_BIT_DEPTH,
     TOLVEX_ERR_PARAM_COMPRESSION, TOLVEX_ERR_PARAM_DUPLEX, TOLVEX_ERR_PARAM_LDA,
     TOLVEX_ERR_PARAM_FEED_DIRECTION, TOLVEX_ERR_PARAM_BINDING, TOLVEX_ERR_PARAM_SCAN_TYPE,
     TOLVEX_ERR_PARAM_SCAN_MODE, TOLVEX_ERR_PARAM_PAPER_SIZE, TOLVEX_ERR_SETTING_REFUSED}};

void PutInt16(uint8_t *at, int32_t value)
{
    // The low 16 bits, little-endian, whatever the host's byte order.
    const uint32_t bits = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(bits & 0xFF);
    at[1] = static_cast<uint8_t>((bits >> 8) & 0xFF);
}

}  // namespace

std::array<uint8_t, kScanParametersSize> SD_EncodeScanParameters(const _SCANPARAM_1 &scanParam)
{
    const uint32_t pixelType = static_cast<uint32_t>(scanParam.lPixelType);
    // In the order of SCANPARAMETERS; this dialect reads the pixel type as two
    // bytes, where the version 1 path reads two 16-bit halves.
    const int32_t fields[kScanParametersSize / 2] = {
        scanParam.lXResolution,
        scanParam.lYResolution,
        static_cast<int32_t>((pixelType >> 8) & 0xFF),
        static_cast<int32_t>(pixelType & 0xFF),
        scanParam.sCompressionMode,
        scanParam.lDuplex,
        scanParam.sLDA,
        scanParam.sFeedDirection,
        scanParam.sBinding,
        scanParam.sScanType,
        scanParam.sScanMode,
        scanParam.wPaperSizeCode,
    };
    std::array<uint8_t, kScanParametersSize> record{};
    for (uint32_t i = 0; i < kScanParametersSize / 2; ++i)
        PutInt16(&record[2 * i], fields[i]);
    return record;
}

extern "C" int32_t TOLVEX_CALL SD_SetScanParameters2(_SCANPARAM_1 scanParam, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        const std::array<uint8_t, kScanParametersSize> record = SD_EncodeScanParameters(scanParam);
        const HRESULT sent =
            SD_SendCommandWithBinary(kScanParameters.code, kScanParametersSize, record.data());
        // No message text: the line's message field is a single blank.
        m_Log.WriteLog(kTolvexModuleName, "SD_SetScanParameters2()", "SD_SendCommandWithBinary()",
                       nullptr);
        return SD_AcknowledgedCommand(kScanParameters, sent, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
