// The boxes on the device's disk: their count, their descriptions (a block
// handed to the caller) and the type of one box.
#include <cstddef>
#include <cstring>

#include "Tolvex.h"
#include "wirelink.h"
#include "boundary_guard.h"
#include "box_block.h"
#include "byte_order.h"
#include "command_table.h"
#include "exchange.h"
#include "reply_check.h"
#include "state_module.h"
#include "status_ack.h"

namespace {

constexpr size_t kBoxInfoSize = sizeof(HDDTWAINBOXINFOEX);
constexpr size_t kBoxTypeOffset = offsetof(HDDTWAINBOXINFOEX, byBoxType);

// The box information upload has no command of its own; the refusal
// resolution alone is shared.
constexpr AcknowledgedCommand kBoxInfoRefusal{XCMD_NUMBER_OF_BOXES,
                                              AckSendFailure::Fail,
                                              {TOLVEX_ERR_REFUSED, TOLVEX_ERR_USER_LOGIN_REFUSED,
                                               TOLVEX_ERR_WRONG_LOGIN, TOLVEX_ERR_NO_BOX,
                                               TOLVEX_ERR_DATA_REFUSED}};

// The upload and its result rule; *pBlock, *pSize and *pNum as SD_Upload2
// leaves them.
HRESULT UploadBoxInfo(uint8_t **pBlock, int32_t *pSize, int32_t *pNum, uint32_t *pError)
{
    int32_t total = 0;
    const HRESULT result = SD_Upload2(TOLVEX_UPLOAD_BOX_INFO, pBlock, pSize, pNum, &total);
    if (result < 0)
        return E_FAIL;
    if (result == S_FALSE)
        return SD_ResolveRefusal(kBoxInfoRefusal, pError) < 0 ? E_FAIL : S_FALSE;
    return result;  // S_OK, or 2 at once
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_GetNumberOfBoxes(uint32_t *pBoxNum)
{
    const auto body = [&]() -> int32_t {
        if (pBoxNum == nullptr)
            return E_INVALIDARG;
        int32_t count = 0;
        const HRESULT result = SD_InquireNumber(XCMD_NUMBER_OF_BOXES, KIND_VALUE, &count);
        *pBoxNum = static_cast<uint32_t>(count);
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetBoxInfo2(void *pBoxInfo, int32_t *pSize, int32_t *pNum,
                                              uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        if (pBoxInfo == nullptr)
            return E_INVALIDARG;
        uint8_t *block = nullptr;
        int32_t size = 0;
        int32_t count = 0;
        const HRESULT result = UploadBoxInfo(&block, &size, &count, pError);
        std::memcpy(pBoxInfo, &block, sizeof block);
        if (pSize != nullptr)
            *pSize = size;
        if (pNum != nullptr)
            *pNum = count;
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetBoxType(uint32_t dwBoxID, uint8_t *pBoxType, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        if (pBoxType == nullptr)
            return E_INVALIDARG;
        *pBoxType = 0;
        uint8_t *block = nullptr;
        int32_t size = 0;
        int32_t count = 0;
        HRESULT result = UploadBoxInfo(&block, &size, &count, pError);
        if (result == S_FALSE) {
            // The status is read a second time and decides again.
            result = SD_ResolveRefusal(kBoxInfoRefusal, pError) < 0 ? E_FAIL : S_FALSE;
        } else if (result == S_OK) {
            // The description whose box number is dwBoxID; only whole
            // descriptions within the block are consulted.
            result = E_FAIL;
            const size_t records = static_cast<size_t>(size) / kBoxInfoSize;
            for (size_t i = 0; i < records; ++i) {
                const uint8_t *record = block + i * kBoxInfoSize;
                if (ReadLittleEndian32(record) == dwBoxID) {
                    *pBoxType = record[kBoxTypeOffset];
                    result = S_OK;
                    break;
                }
            }
        }
        SD_ReleaseCallerBlock(block);
        return result == WL_CANCELLED ? WL_CANCELLED : result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
