// The settings that are one acknowledged command each: the setters of the
// version 1 dialect, the compression mode, and the four settings of the box
// and document command group. Each is described once in the table below; the
// sequence itself is the acknowledged command's.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "scan_settings.h"

namespace {

constexpr AcknowledgedCommand kScanType{
    XCMD_SCAN_TYPE,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kCompressionMode{
    CMD_COMPRESSION_MODE,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kDuplex{
    XCMD_DUPLEX,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kFeedDirection{
    XCMD_FEED_DIRECTION,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kScanMode{
    XCMD_SCAN_MODE,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kLowDensityAdjustment{
    XCMD_LOW_DENSITY_ADJUSTMENT,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kPaperSizeCode{
    XCMD_PAPER_SIZE_CODE,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kBinding{
    XCMD_BINDING,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kBoxXResolution{
    XCMD_X_RESOLUTION,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT, TOLVEX_ERR_NO_PAGE}};
constexpr AcknowledgedCommand kBoxYResolution{
    XCMD_Y_RESOLUTION,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT, TOLVEX_ERR_NO_PAGE}};
constexpr AcknowledgedCommand kBoxCompression{
    XCMD_COMPRESSION, AckSendFailure::Fail, {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX}};
constexpr AcknowledgedCommand kBoxFileFormat{
    XCMD_FILE_FORMAT, AckSendFailure::Fail, {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX}};

// Sends value with the command's own code and runs the acknowledged command.
HRESULT SendSetting(const AcknowledgedCommand &command, int32_t value, uint32_t *pError)
{
    // The send is an argument, so it has finished before SD_AcknowledgedCommand starts. Its result
    // is passed on unchecked, negative ones included, because the entry says how a failed send is
    // treated.
    return SD_AcknowledgedCommand(command, SD_SendCommand(command.code, value), pError);
}

}  // namespace

// Has no boundary guard of its own; in the version 1 sequence it runs inside the guard of
// SD_SetScanParameters, where a result other than S_OK stops the remaining steps.
HRESULT SD_SetScanType(int16_t sScanType, uint32_t *pError)
{
    return SendSetting(kScanType, sScanType, pError);
}

HRESULT SD_EnableDuplex(int16_t sDuplex, uint32_t *pError)
{
    // The value goes out as given. Reducing it to 0 or 1 is done in the step table, where an
    // lDuplex of 2 becomes 0.
    return SendSetting(kDuplex, sDuplex, pError);
}

HRESULT SD_SetFeedDirection(int16_t sDirection, uint32_t *pError)
{
    return SendSetting(kFeedDirection, sDirection, pError);
}

HRESULT SD_SetScanMode(int16_t sScanMode, uint32_t *pError)
{
    return SendSetting(kScanMode, sScanMode, pError);
}

HRESULT SD_SetLowDensityAdjustment(int16_t sLDA, uint32_t *pError)
{
    return SendSetting(kLowDensityAdjustment, sLDA, pError);
}

HRESULT SD_SetPaperSizeCode(uint16_t wPaperCode, uint32_t *pError)
{
    // The unsigned parameter widens without a sign: 0xFFFF is passed on as 65535, where an int16_t
    // setter would pass -1.
    return SendSetting(kPaperSizeCode, wPaperCode, pError);
}

HRESULT SD_SetBinding(int16_t sBinding, uint32_t *pError)
{
    return SendSetting(kBinding, sBinding, pError);
}

extern "C" int32_t TOLVEX_CALL SD_SetCompressionMode(int16_t sMode, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        const HRESULT result = SendSetting(kCompressionMode, sMode, pError);
        // Recorded only once accepted: it chooses between bitmap and raw files.
        if (result == S_OK)
            m_CompressionMode = sMode;
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetXResolution(int32_t resolution, uint32_t *pError)
{
    const auto body = [&]() -> int32_t { return SendSetting(kBoxXResolution, resolution, pError); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetYResolution(int32_t resolution, uint32_t *pError)
{
    const auto body = [&]() -> int32_t { return SendSetting(kBoxYResolution, resolution, pError); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetCompression(int32_t compress, uint32_t *pError)
{
    const auto body = [&]() -> int32_t { return SendSetting(kBoxCompression, compress, pError); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetFileFormat(int32_t filetype, uint32_t *pError)
{
    const auto body = [&]() -> int32_t { return SendSetting(kBoxFileFormat, filetype, pError); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" void TOLVEX_CALL SD_SetInverse(int32_t bInverse)
{
    const auto body = [&] {
        // Recorded for the caller only; the data are delivered as the device sends them.
        m_bInverse = bInverse;
    };
    GuardBoundaryVoid(m_Log, kTolvexModuleName, __func__, body);
}
