// The device's active jobs: the request goes straight to the transport and
// its reply is read with one SD_Read and parsed within the bytes that arrived;
// the rest of its frame, if the read did not take it all, is dropped.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Tolvex.h"
#include "boundary_guard.h"
#include "byte_order.h"
#include "command_escape.h"
#include "exchange.h"
#include "state_module.h"
#include "wirelink.h"

namespace {

constexpr uint32_t kJobRecordSize = sizeof(ACTIVEJOBINFO);
constexpr uint32_t kReplyRoom = 256;  // the reply's head beyond the records
// The most records one call takes: the reply buffer stays within the bound
// of any upload.
constexpr int32_t kMaxJobRecords = kMaxUploadSize / static_cast<int32_t>(kJobRecordSize);
constexpr int32_t kActiveJobKind = 302;
constexpr int32_t kCurrentJobFunction = 2;
constexpr size_t kMaxLengthDigits = 9;

// The data length between the first 't' and the ':' after it: 1 to 9
// decimal digits and nothing else. False when the reply has no such text.
bool ReplyDataLength(const char *reply, size_t received, int32_t *pLength)
{
    const void *t = std::memchr(reply, 't', received);
    if (t == nullptr)
        return false;
    const size_t start = static_cast<size_t>(static_cast<const char *>(t) - reply) + 1;
    int32_t length = 0;
    size_t digits = 0;
    for (size_t at = start; at < received; ++at) {
        const char c = reply[at];
        if (c == ':') {
            if (digits == 0)
                return false;
            *pLength = length;
            return true;
        }
        if (c < '0' || c > '9' || digits == kMaxLengthDigits)
            return false;
        length = length * 10 + (c - '0');
        ++digits;
    }
    return false;  // no ':' among the bytes that arrived
}

int32_t FirstJobField(bool pageNumber)
{
    ACTIVEJOBINFO job{};
    int32_t count = 1;
    if (SD_GetActiveJob(kCurrentJobFunction, &count, &job) < 0)
        return 0;
    const auto *bytes = reinterpret_cast<const uint8_t *>(&job);
    if (pageNumber)
        return ReadLittleEndian16(bytes + offsetof(ACTIVEJOBINFO, wPageNumber));
    return static_cast<int32_t>(ReadLittleEndian32(bytes + offsetof(ACTIVEJOBINFO, lJobID)));
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_GetActiveJob(int32_t function, int32_t *num,
                                               ACTIVEJOBINFO *pBuffer)
{
    const auto body = [&]() -> int32_t {
        if (num == nullptr || *num < 0 || *num > kMaxJobRecords || (pBuffer == nullptr && *num > 0))
            return E_INVALIDARG;
        const auto records = static_cast<uint32_t>(*num);
        char request[kCommandBufferSize] = {};
        const int written =
            std::snprintf(request, sizeof request, "%c*s%d:%dU", ESC, kActiveJobKind, function);
        // The write's result is not tested: the read decides.
        ND_Write(request, static_cast<uint32_t>(written), nullptr);

        const uint32_t room = records * kJobRecordSize;
        if (room > 0)
            std::memset(pBuffer, 0, room);
        std::vector<char> reply(room + kReplyRoom, 0);
        uint32_t received = static_cast<uint32_t>(reply.size());
        const HRESULT result = SD_Read(reply.data(), &received, nullptr);
        if (result != S_OK || received == 0)
            return result;
        if (received > reply.size())
            return E_FAIL;

        int32_t length = 0;
        const bool lengthKnown = ReplyDataLength(reply.data(), received, &length);
        if (lengthKnown && length > 0)
            *num = length / static_cast<int32_t>(kJobRecordSize);
        const void *w = std::memchr(reply.data(), 'W', received);
        if (w != nullptr) {
            const size_t start =
                static_cast<size_t>(static_cast<const char *>(w) - reply.data()) + 1;
            size_t copied = received - start;
            if (copied > room)
                copied = room;
            if (copied > 0)
                std::memcpy(pBuffer, reply.data() + start, copied);
        }
        // The reply is one frame: what did not fit the records stays in the
        // transport and is dropped, and a reply shorter than it announces has
        // ended with its frame, so nothing more is waited for.
        ND_DiscardFrame();
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetJobID(void)
{
    const auto body = [] { return FirstJobField(false); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetPageNum(void)
{
    const auto body = [] { return FirstJobField(true); };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, body);
}
