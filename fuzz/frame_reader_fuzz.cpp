// Fuzzes the transport's frame reader with arbitrary device bytes, cut into
// arbitrary pieces, read with arbitrary capacities, between waits that bring
// nothing and cancels of the host.
//
// Input: a 16-bit little-endian length n, n control bytes, then the bytes the
// device sends. The control bytes, taken in turn by the stream and by the
// reader, pick how many bytes each receive delivers (or that it brings
// nothing, or that the host cancels) and whether the reader peeks or reads,
// with which capacity. Once they run out, receives deliver what they can and
// the reader reads 4096 bytes at a time.
//
// Beyond memory safety it checks the contract against a decoding of its own:
// every piece is the next min(capacity, rest) bytes of the current frame's
// payload (fewer only under a cancel), a peek names the rest of the current
// frame, a device cancel is reported as one, a broken header ends with
// WL_E_BAD_FRAME, and the end of the stream gives WL_E_PEER_CLOSED once all
// that came of the frames was delivered.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cancel_signal.h"
#include "frame_reader.h"
#include "link_log.h"
#include "wirelink.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

class Controls {
public:
    Controls(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

// The device's bytes, handed out as the controls say.
class FuzzStream : public ByteStream {
public:
    FuzzStream(const uint8_t *bytes, size_t size, Controls &controls, CancelSignal &cancel)
        : bytes_(bytes),
          size_(size),
          controls_(controls),
          cancel_(cancel)
    {
    }

    int32_t Send(const uint8_t *, size_t, Deadline) override { return WL_OK; }
    void Shutdown(Deadline) override {}

    int32_t Receive(uint8_t *buffer, size_t capacity, size_t *received, Deadline, bool) override
    {
        *received = 0;
        Require(capacity > 0);
        if (at_ == size_)
            return WL_E_PEER_CLOSED;
        size_t piece = size_ - at_;
        if (!controls_.empty()) {
            const uint8_t c = controls_.Next();
            if (c == 0xFF)
                return WL_PENDING;  // nothing within the slice
            if (c == 0xFE)
                cancel_.Raise();  // seen by the reader before its next receive
            piece = c % 16 + 1;
        }
        if (piece > capacity)
            piece = capacity;
        if (piece > size_ - at_)
            piece = size_ - at_;
        std::memcpy(buffer, bytes_ + at_, piece);
        at_ += piece;
        *received = piece;
        return WL_OK;
    }

private:
    const uint8_t *bytes_;
    size_t size_;
    size_t at_ = 0;
    Controls &controls_;
    CancelSignal &cancel_;
};

struct ExpectedFrame {
    bool cancel = false;
    bool broken = false;  // the header breaks the framing
    uint32_t length = 0;  // as announced
    std::string payload;  // what of it came: fewer bytes when the stream ends inside
};

// The frames of the device's bytes, decoded here without the codec: whole
// frames, then a broken header or a frame cut by the end of the bytes if one
// comes.
std::vector<ExpectedFrame> ExpectedFrames(const uint8_t *bytes, size_t size)
{
    std::vector<ExpectedFrame> frames;
    size_t at = 0;
    while (size - at >= 8) {
        const uint8_t *h = bytes + at;
        const uint32_t length = (uint32_t(h[4]) << 24) | (uint32_t(h[5]) << 16) |
                                (uint32_t(h[6]) << 8) | uint32_t(h[7]);
        ExpectedFrame frame;
        if (h[0] != 'Q' || h[1] != 'L' || h[3] != 0 || h[2] > 1 || length > 16u * 1024u * 1024u ||
            (h[2] == 1 && length != 0)) {
            frame.broken = true;
            frames.push_back(frame);
            return frames;
        }
        frame.cancel = h[2] == 1;
        frame.length = length;
        frame.payload.assign(reinterpret_cast<const char *>(h + 8),
                             std::min<size_t>(length, size - at - 8));
        frames.push_back(frame);
        if (frame.payload.size() < length)
            return frames;
        at += 8 + length;
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    size_t controlSize = data[0] | (size_t(data[1]) << 8);
    if (controlSize > size - 2)
        controlSize = size - 2;
    Controls controls(data + 2, controlSize);
    const uint8_t *bytes = data + 2 + controlSize;
    const size_t byteCount = size - 2 - controlSize;
    const std::vector<ExpectedFrame> frames = ExpectedFrames(bytes, byteCount);

    CancelSignal cancel;  // not opened: a raised cancel is a flag alone
    LinkLog log;          // never created: off
    FuzzStream stream(bytes, byteCount, controls, cancel);
    FrameReader reader(stream, cancel, log);
    // A stall limit far off: a wait that brings nothing is WL_PENDING unless
    // bytes came in the same call, which makes it a stall.
    Deadline lastByte = LinkClock::now();

    size_t frame = 0;   // the frame under way in frames
    size_t offset = 0;  // payload bytes of it delivered
    std::vector<uint8_t> buffer(4096);
    for (int step = 0; step < 100000; ++step) {
        ReadBudget budget(0, 3600 * 1000, &lastByte);
        const uint8_t c = controls.Next();
        const bool peek = (c & 0x80) != 0;
        const uint32_t capacity = controls.empty() && c == 0 ? 4096u : (c & 0x7F) % 64u + 1u;
        uint32_t count = 0xFFFFFFFFu;
        uint32_t length = 0xFFFFFFFFu;
        const int32_t result = peek ? reader.PeekLength(&length, budget)
                                    : reader.ReadPayload(buffer.data(), capacity, &count, budget);
        const ExpectedFrame *expected = frame < frames.size() ? &frames[frame] : nullptr;
        if (result == WL_PENDING) {
            Require(peek ? length == 0 : count == 0);
            continue;
        }
        if (result == WL_E_PEER_CLOSED) {
            // Only when no whole frame is left undelivered.
            Require(expected == nullptr || expected->payload.size() < expected->length);
            Require(peek ? length == 0 : count == 0);
            return 0;
        }
        if (result == WL_E_TIMEOUT)
            return 0;  // a wait that brought nothing after bytes came: the link is stalled
        if (result == WL_E_BAD_FRAME) {
            Require(expected != nullptr && expected->broken && offset == 0);
            return 0;
        }
        if (result == WL_CANCELLED && !reader.deviceCancelled() && count == 0xFFFFFFFFu)
            count = 0;  // a peek that the host cancelled
        if (result == WL_CANCELLED && !reader.deviceCancelled() && count == 0 &&
            (!peek || length == 0))
            continue;  // the host cancelled before a byte of this call's piece came
        Require(expected != nullptr && !expected->broken);
        if (result == WL_CANCELLED && reader.deviceCancelled()) {
            Require(expected->cancel && (peek || count == 0));
            ++frame;
            continue;
        }
        Require(!expected->cancel);
        const size_t rest = expected->length - offset;
        Require(offset <= expected->payload.size());
        if (peek) {
            Require(result == WL_OK && length == rest);
            continue;
        }
        if (result == WL_CANCELLED) {
            Require(count <= capacity && count <= rest);  // the host's cancel
        } else {
            Require(result == WL_OK);
            Require(count == (rest < capacity ? rest : capacity));
        }
        Require(offset + count <= expected->payload.size());
        Require(std::memcmp(buffer.data(), expected->payload.data() + offset, count) == 0);
        offset += count;
        if (result == WL_OK && offset == expected->length) {
            ++frame;
            offset = 0;
        }
    }
    return 0;
}
