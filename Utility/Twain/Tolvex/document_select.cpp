// Within the selected box: selecting a stored document, a page or a range of
// pages, deleting a document, and uploading the documents' descriptions.
#include <cstring>

#include "Tolvex.h"
#include "wirelink.h"
#include "boundary_guard.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "status_ack.h"

namespace {

constexpr AcknowledgedCommand kSelectDocument{
    XCMD_DOCUMENT_ID,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT}};
constexpr AcknowledgedCommand kSelectPage{XCMD_PAGE_NUMBER,
                                          AckSendFailure::Fail,
                                          {TOLVEX_ERR_REFUSED, TOLVEX_ERR_DOCUMENT_REFUSED,
                                           TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT,
                                           TOLVEX_ERR_NO_PAGE, TOLVEX_ERR_PAGE_RANGE}};
constexpr AcknowledgedCommand kSelectPageRange{XCMD_PAGE_RANGE,
                                               AckSendFailure::Fail,
                                               {TOLVEX_ERR_REFUSED, TOLVEX_ERR_DOCUMENT_REFUSED,
                                                TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT,
                                                TOLVEX_ERR_NO_PAGE, TOLVEX_ERR_PAGE_RANGE}};
// A failed send is returned as the send gave it.
constexpr AcknowledgedCommand kDeleteDocument{
    XCMD_DELETE_DOCUMENT,
    AckSendFailure::SendResult,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT, TOLVEX_ERR_DOCUMENT_LOCKED}};
// The document information upload has no command; the refusal resolution
// alone is shared.
constexpr AcknowledgedCommand kDocumentInfoRefusal{XCMD_DOCUMENT_ID,
                                                   AckSendFailure::Fail,
                                                   {TOLVEX_ERR_REFUSED, TOLVEX_ERR_WRONG_LOGIN,
                                                    TOLVEX_ERR_NO_BOX, TOLVEX_ERR_NO_DOCUMENT,
                                                    TOLVEX_ERR_DATA_REFUSED}};

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_SetDocumentID(int32_t id, uint32_t *pError)
{
    const auto body = [&] {
        return SD_AcknowledgedCommand(kSelectDocument, SD_SendCommand(XCMD_DOCUMENT_ID, id),
                                      pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetPageNumber(int32_t page, uint32_t *pError)
{
    const auto body = [&] {
        return SD_AcknowledgedCommand(kSelectPage, SD_SendCommand(XCMD_PAGE_NUMBER, page), pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetPageRange(int32_t StartPage, int32_t EndPage, uint32_t *pError)
{
    const auto body = [&] {
        // Sent as signed 16-bit numbers: 40000 goes as -25536.
        const auto first = static_cast<int16_t>(static_cast<uint16_t>(StartPage));
        const auto last = static_cast<int16_t>(static_cast<uint16_t>(EndPage));
        return SD_AcknowledgedCommand(kSelectPageRange,
                                      SD_SendRangeCommand(XCMD_PAGE_RANGE, first, last), pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_DeleteDocument(int32_t id, uint32_t *pError)
{
    const auto body = [&] {
        return SD_AcknowledgedCommand(kDeleteDocument, SD_SendCommand(XCMD_DELETE_DOCUMENT, id),
                                      pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetDocumentInformation(void *pDocInfo, uint32_t length)
{
    const auto body = [&]() -> int32_t {
        int32_t received = 0;
        return SD_Upload(TOLVEX_UPLOAD_DOCUMENT_INFO, static_cast<uint8_t *>(pDocInfo), length,
                         &received);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetDocumentInformation2(int32_t kind, void *pDocInfo,
                                                          int32_t *pSize, int32_t *pNum,
                                                          uint32_t *pError)
{
    constexpr char kFunction[] = "SD_GetDocumentInformation2()";
    const auto body = [&]() -> int32_t {
        if (pDocInfo == nullptr)
            return E_INVALIDARG;
        uint8_t *block = nullptr;
        int32_t size = 0;
        int32_t count = 0;
        int32_t total = 0;
        HRESULT result = SD_Upload2(kind, &block, &size, &count, &total);
        std::memcpy(pDocInfo, &block, sizeof block);
        if (pSize != nullptr)
            *pSize = size;
        if (pNum != nullptr)
            *pNum = count;
        if (result == WL_CANCELLED)
            return WL_CANCELLED;
        if (result < 0)
            result = E_FAIL;
        else if (result == S_FALSE && SD_ResolveRefusal(kDocumentInfoRefusal, pError) < 0)
            result = E_FAIL;
        m_Log.WriteLog(kTolvexModuleName, kFunction, nullptr, "error=%d",
                       pError != nullptr ? static_cast<int32_t>(*pError) : 0);
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
