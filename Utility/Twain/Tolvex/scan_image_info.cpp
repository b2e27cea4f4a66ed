// What the device tells about the page being scanned: its image information
// record, its data size and its rotate angle.
#include "boundary_guard.h"
#include "byte_order.h"
#include "Tolvex.h"
#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "reply_check.h"

namespace {

// The errors that a missing image information record passes on.
constexpr AcknowledgedCommand kImageInfoRefusal{CMD_UPLOAD,
                                                AckSendFailure::Fail,
                                                {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED,
                                                 TOLVEX_ERR_NO_IMAGE_INFO, TOLVEX_ERR_DATA_REFUSED,
                                                 TOLVEX_ERR_SCANNER_REFUSED}};

// Four 16-bit little-endian fields at offsets 0, 2, 4 and 6 make 4 * 2 = 8 bytes. Each is stored
// as signed: the bytes A6 FF read as 0xFFA6 and become -90.
constexpr uint32_t kScanImageInfoSize = 8;

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_GetScanImageInfo(int16_t *PixelsPerScan,
                                                   int16_t *BytesPerScanLine,
                                                   int16_t *NumberOfScanLines, int16_t *RotateAngle,
                                                   uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        if (PixelsPerScan == nullptr || BytesPerScanLine == nullptr ||
            NumberOfScanLines == nullptr || RotateAngle == nullptr)
            return E_INVALIDARG;
        // Zero-filled: a short record, or none after 2, reads as zeros.
        uint8_t record[kScanImageInfoSize] = {};
        int32_t received = 0;
        const HRESULT result =
            SD_Upload(TOLVEX_UPLOAD_SCAN_IMAGE_INFO, record, kScanImageInfoSize, &received);
        if (result < 0)
            return E_FAIL;
        if (result == S_FALSE)
            return SD_ResolveRefusal(kImageInfoRefusal, pError);

        *PixelsPerScan = static_cast<int16_t>(ReadLittleEndian16(record + 0));
        *BytesPerScanLine = static_cast<int16_t>(ReadLittleEndian16(record + 2));
        *NumberOfScanLines = static_cast<int16_t>(ReadLittleEndian16(record + 4));
        *RotateAngle = static_cast<int16_t>(ReadLittleEndian16(record + 6));
        constexpr const char kFunction[] = "SD_GetScanImageInfo()";
        m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "Pixels Per Scan     =%d",
                       *PixelsPerScan);
        m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "Bytes Per Scan Line =%d",
                       *BytesPerScanLine);
        m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "Number of Scan Lines=%d",
                       *NumberOfScanLines);
        m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "Rotate Angle        =%d",
                       *RotateAngle);
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetPageDataSize(int32_t *datasize)
{
    const auto body = [&]() -> int32_t {
        if (datasize == nullptr)
            return E_INVALIDARG;
        const HRESULT result = SD_InquireNumber(XCMD_PAGE_DATA_SIZE, KIND_VALUE, datasize);
        if (result < 0) {
            *datasize = 0;
            return E_FAIL;
        }
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetRotateAngle(int32_t *rotation)
{
    const auto body = [&]() -> int32_t {
        if (rotation == nullptr)
            return E_INVALIDARG;
        return SD_InquireNumber(XCMD_ROTATE_ANGLE, KIND_VALUE, rotation);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
