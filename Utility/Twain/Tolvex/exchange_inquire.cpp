// Inquiries: ask the device for a number or a text, or read the acknowledgement
// that a command caused, and check the reply against the reply grammar.
#include <cstring>

#include "Tolvex.h"
#include "command_encoder.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "reply_check.h"
#include "wirelink.h"

namespace {

// Text inquiries have codes 60 to 80; the number inquiry refuses them.
bool IsTextInquiryCode(uint32_t code)
{
    return code >= 60 && code <= 80;
}

// Reads one number reply into reply (kReplyBufferSize bytes, zero-filled) and
// checks it against inquiry. A read that fails ends the exchange with the
// read's result, an empty reply with E_FAIL (a device that answers nothing
// has not answered); *pValue is then 0. *pReceived is the count delivered.
HRESULT ReadNumberReply(const char *inquiry, char *reply, uint32_t *pReceived, int32_t *pValue)
{
    HRESULT read = SD_ReadReply(reply, kReplyCapacity, pReceived);
    if (read == S_OK)
        ND_DiscardFrame();  // a reply longer than the read must not meet the next one
    if (read == S_OK && *pReceived == 0)
        read = E_FAIL;
    if (read != S_OK) {
        *pValue = 0;
        return read;
    }
    return SD_VerifyResponse(inquiry, reply, pValue, TERM_NUMBER);
}

}  // namespace

HRESULT SD_ReadReply(char *reply, uint32_t capacity, uint32_t *pReceived)
{
    uint32_t received = capacity;
    const int32_t result = SD_Read(reply, &received, nullptr);
    *pReceived = 0;
    if (result != WL_OK)
        return result;
    // The transport promises never to exceed the capacity; a count above it
    // would make every later length check meaningless.
    if (received > capacity)
        return E_FAIL;
    reply[received] = 0;
    *pReceived = received;
    return S_OK;
}

int32_t SD_ReplyDataOffset(const char *reply, uint32_t received, char TermChar)
{
    // Anchored at the first ESC, as the reply check is, so stray bytes before
    // the reply cannot be taken for its terminator.
    const void *esc = std::memchr(reply, ESC, received);
    if (esc == nullptr)
        return -1;
    const char *start = static_cast<const char *>(esc);
    const void *term =
        std::memchr(start, TermChar, received - static_cast<uint32_t>(start - reply));
    if (term == nullptr)
        return -1;
    return static_cast<int32_t>(static_cast<const char *>(term) - reply) + 1;
}

HRESULT SD_InquireNumber(uint32_t Inquire, uint32_t Kind, int32_t *pValue)
{
    char inquiry[kCommandBufferSize] = {};
    const uint32_t count = IsTextInquiryCode(Inquire) ? 0 : SD_BuildInquire(inquiry, Inquire, Kind);
    if (count == 0) {
        *pValue = 0;
        return E_INVALIDARG;
    }
    const int32_t written = ND_Write(inquiry, count, nullptr);
    if (written < 0) {
        *pValue = 0;
        return written;
    }
    char reply[kReplyBufferSize] = {};
    uint32_t received = 0;
    return ReadNumberReply(inquiry, reply, &received, pValue);
}

HRESULT SD_RcvInquireNumber(uint32_t Inquire, uint32_t Kind, int32_t *pValue)
{
    return SD_RcvInquireNumberEither(Inquire, Inquire, Kind, pValue);
}

HRESULT SD_RcvInquireNumberEither(uint32_t Inquire, uint32_t AlternateInquire, uint32_t Kind,
                                  int32_t *pValue)
{
    // The inquiry is never sent: it is the echo that the reply must carry.
    char inquiry[kCommandBufferSize] = {};
    const uint32_t count = IsTextInquiryCode(Inquire) ? 0 : SD_BuildInquire(inquiry, Inquire, Kind);
    if (count == 0) {
        *pValue = 0;
        return E_INVALIDARG;
    }
    char reply[kReplyBufferSize] = {};
    uint32_t received = 0;
    HRESULT result = ReadNumberReply(inquiry, reply, &received, pValue);
    // A reply that does not carry the first echo may carry the second.
    if (result == E_FAIL && received > 0 && AlternateInquire != Inquire &&
        !IsTextInquiryCode(AlternateInquire)) {
        char alternate[kCommandBufferSize] = {};
        if (SD_BuildInquire(alternate, AlternateInquire, Kind) != 0) {
            std::memcpy(inquiry, alternate, sizeof inquiry);
            result = SD_VerifyResponse(inquiry, reply, pValue, TERM_NUMBER);
        }
    }
    if (received > 0) {
        m_Log.WriteLog(kTolvexModuleName, "SD_RcvInquireNumber()", "SD_Read()",
                       "INQUIRE NUMBER  =%s", inquiry);
        m_Log.WriteLog(kTolvexModuleName, "SD_RcvInquireNumber()", "SD_Read()",
                       "INQUIRE RESPONSE=%s", reply);
    }
    return result;
}

HRESULT SD_InquireString(uint32_t Inquire, char *pString, uint32_t Length, int32_t *pReceived)
{
    *pReceived = 0;
    if (pString == nullptr || Length == 0)
        return E_INVALIDARG;
    pString[0] = 0;

    char inquiry[kCommandBufferSize] = {};
    const bool accepted = Inquire >= kXsclFirstCode || IsTextInquiryCode(Inquire);
    const uint32_t count = accepted ? SD_BuildInquire(inquiry, Inquire, KIND_TEXT) : 0;
    if (count == 0)
        return E_INVALIDARG;
    const int32_t written = ND_Write(inquiry, count, nullptr);
    if (written < 0)
        return written;

    char reply[kReplyBufferSize] = {};
    uint32_t received = 0;
    const HRESULT read = SD_ReadReply(reply, kReplyCapacity, &received);
    if (read != S_OK)
        return read;
    ND_DiscardFrame();  // a reply longer than the read must not meet the next one
    if (received == 0)
        return E_FAIL;  // an empty reply answers nothing
    int32_t announced = 0;
    const HRESULT verified = SD_VerifyResponse(inquiry, reply, &announced, TERM_TEXT);
    if (verified != S_OK)
        return verified;

    const int32_t offset = SD_ReplyDataOffset(reply, received, TERM_TEXT);
    if (offset < 0 || announced < 0)
        return E_FAIL;
    const uint32_t arrived = received - static_cast<uint32_t>(offset);
    // A text announced longer than the reply that carried it is truncated.
    if (static_cast<uint32_t>(announced) > arrived)
        return E_FAIL;
    // A text longer than the caller's buffer is cut to it, keeping the NUL.
    uint32_t copied = static_cast<uint32_t>(announced);
    if (copied > Length - 1)
        copied = Length - 1;
    std::memcpy(pString, reply + offset, copied);
    pString[copied] = 0;
    *pReceived = static_cast<int32_t>(copied);
    return S_OK;
}
