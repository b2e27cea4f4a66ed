// Uploads: ask the device for a record by upload kind (SCL row 4) and take the
// data that follows the reply's header.
#include <cstdlib>
#include <cstring>

#include "Tolvex.h"
#include "box_block.h"
#include "command_encoder.h"
#include "exchange.h"
#include "reply_check.h"
#include "wirelink.h"

namespace {

constexpr uint16_t kUploadRequestCode = 4;

// Encodes the request (ESC "*s" kind 'U') into request as the echo the reply
// must carry, and sends it through SD_SendCommand, which logs it.
HRESULT SendUploadRequest(int32_t kind, char *request)
{
    if (SD_BuildCommand(request, kUploadRequestCode, kind) == 0)
        return E_INVALIDARG;
    return SD_SendCommand(kUploadRequestCode, kind);
}

}  // namespace

HRESULT SD_Upload(int32_t kind, uint8_t *pBuffer, uint32_t Length, int32_t *pReceived)
{
    *pReceived = 0;
    if ((pBuffer == nullptr && Length > 0) || Length > static_cast<uint32_t>(kMaxUploadSize))
        return E_INVALIDARG;
    // Allocated before the request goes out, so a failure leaves no reply
    // unread on the link. One byte more than the read capacity for the NUL
    // that the reply check needs.
    const uint32_t capacity = Length + kReplyCapacity;
    char *reply = static_cast<char *>(std::calloc(capacity + 1, 1));
    if (reply == nullptr)
        return E_FAIL;

    char request[kCommandBufferSize] = {};
    HRESULT result = SendUploadRequest(kind, request);
    uint32_t received = 0;
    if (result >= 0)
        result = SD_ReadReply(reply, capacity, &received);
    if (result == S_OK)
        ND_DiscardFrame();  // a record longer than the read must not meet the next reply
    if (result == S_OK && received == 0)
        result = E_FAIL;  // an empty reply carries no record
    int32_t announced = 0;
    if (result == S_OK)
        result = SD_VerifyResponse(request, reply, &announced, TERM_TEXT);
    if (result == S_OK) {
        const int32_t offset = SD_ReplyDataOffset(reply, received, TERM_TEXT);
        const uint32_t arrived = offset < 0 ? 0 : received - static_cast<uint32_t>(offset);
        if (offset < 0 || announced < 0 || static_cast<uint32_t>(announced) > arrived) {
            // Announced longer than what arrived: a truncated record.
            result = E_FAIL;
        } else {
            // A record longer than the caller's buffer is cut to it.
            const uint32_t copied = static_cast<uint32_t>(announced) < Length
                                        ? static_cast<uint32_t>(announced)
                                        : Length;
            if (copied > 0)
                std::memcpy(pBuffer, reply + offset, copied);
            *pReceived = static_cast<int32_t>(copied);
        }
    }
    std::free(reply);
    return result;
}

HRESULT SD_Upload2(int32_t kind, uint8_t **pBuffer, int32_t *pBufSize, int32_t *pCount,
                   int32_t *pTotalCount)
{
    *pBuffer = nullptr;
    *pBufSize = 0;
    *pCount = 0;
    *pTotalCount = 0;

    char request[kCommandBufferSize] = {};
    const HRESULT sent = SendUploadRequest(kind, request);
    if (sent < 0)
        return sent;

    char head[kReplyCapacity + 1] = {};
    uint32_t received = 0;
    const HRESULT read = SD_ReadReply(head, kReplyCapacity, &received);
    if (read != S_OK)
        return read;
    // Whatever ends the upload, bytes of its frame that were not taken (head
    // bytes beyond the size, a record refused) must not meet the next reply.
    struct FrameRestDrop {
        ~FrameRestDrop() { ND_DiscardFrame(); }
    } dropRest;
    if (received == 0)
        return E_FAIL;  // an empty reply carries no record
    int32_t size = 0;
    const HRESULT verified =
        SD_VerifyUploadResponse(request, head, &size, pCount, pTotalCount, TERM_TEXT);
    if (verified != S_OK)
        return verified;
    if (size == 0)
        return S_OK;
    // Bounded before allocating: the size is the device's word only.
    const int32_t offset = SD_ReplyDataOffset(head, received, TERM_TEXT);
    if (size < 0 || size > kMaxUploadSize || offset < 0)
        return E_FAIL;

    uint8_t *data = SD_AllocateCallerBlock(static_cast<uint32_t>(size));
    if (data == nullptr)
        return E_FAIL;
    // Bytes of the head beyond the announced size belong to no record.
    const uint32_t wanted = static_cast<uint32_t>(size);
    const uint32_t inHead = received - static_cast<uint32_t>(offset);
    const uint32_t copied = inHead < wanted ? inHead : wanted;
    std::memcpy(data, head + offset, copied);

    if (copied < wanted) {
        const uint32_t missing = wanted - copied;
        uint32_t got = missing;
        HRESULT rest = SD_Read(data + copied, &got, nullptr);
        // A short final read would hand out bytes that never arrived.
        if (rest == S_OK && got != missing)
            rest = E_FAIL;
        if (rest != S_OK) {
            SD_ReleaseCallerBlock(data);
            return rest;
        }
    }
    *pBuffer = data;
    *pBufSize = size;
    return S_OK;
}
