/*
 * Answers reads from a queue of frames instead of a device. Play fills the one process-wide queue,
 * ND_Read consumes it from the front, and ND_Read_ReceiveHeader only looks at it. Opening, closing
 * and cancelling leave it unchanged.
 */
#include "fuzz_transport.h"

#include <cstring>
#include <deque>

#include "wirelink.h"

namespace {

std::deque<std::string> &Frames()
{
    static std::deque<std::string> frames;
    return frames;
}

}  // namespace

void fuzz_transport::Play(const std::vector<std::string> &frames)
{
    Frames().assign(frames.begin(), frames.end());
}

extern "C" {

int32_t WIRELINK_CALL ND_SetUsingSSL(int32_t) { return WL_OK; }

int32_t WIRELINK_CALL ND_Open(const char *, uint32_t *pError)
{
    if (pError != nullptr)
        *pError = 0;
    return WL_OK;
}

int32_t WIRELINK_CALL ND_Write(const void *data, uint32_t length, void *)
{
    return data == nullptr || length == 0 ? WL_E_INVALID_ARG : WL_OK;
}

int32_t WIRELINK_CALL ND_Read(void *buffer, uint32_t *count, void *, int32_t)
{
    if (count == nullptr || buffer == nullptr || *count == 0) {
        if (count != nullptr)
            *count = 0;
        return WL_E_INVALID_ARG;
    }
    if (Frames().empty()) {
        *count = 0;
        return WL_E_PEER_CLOSED;
    }
    std::string &next = Frames().front();
    const uint32_t size = static_cast<uint32_t>(next.size());
    const uint32_t delivered = size < *count ? size : *count;
    if (delivered > 0)
        std::memcpy(buffer, next.data(), delivered);
    *count = delivered;
    // The unread tail stays at the front: a 10-byte frame read with capacity 4 comes as 4, 4 and 2
    // bytes, then is popped. An empty frame gives WL_OK with count 0.
    if (delivered < size)
        next.erase(0, delivered);
    else
        Frames().pop_front();
    return WL_OK;
}

// Gives what is left of the front frame: 6 once 4 of 10 bytes were read.
int32_t WIRELINK_CALL ND_Read_ReceiveHeader(uint32_t, uint32_t *receivedSize, int32_t)
{
    if (Frames().empty())
        return WL_E_PEER_CLOSED;
    *receivedSize = static_cast<uint32_t>(Frames().front().size());
    return WL_OK;
}

int32_t WIRELINK_CALL ND_Close(void) { return WL_OK; }

int32_t WIRELINK_CALL ND_Cancel(void) { return WL_OK; }

}  // extern "C"
