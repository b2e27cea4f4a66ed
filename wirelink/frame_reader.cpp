#include "frame_reader.h"

#include "log_writer.h"
#include "wirelink.h"

ReadBudget::ReadBudget(uint32_t sliceMs, uint32_t stallLimitMs, Deadline *lastByte)
    : sliceEnd_(DeadlineAfter(sliceMs)),
      stallLimit_(std::chrono::milliseconds(stallLimitMs)),
      lastByte_(lastByte)
{
}

// Until a byte arrives the wait ends at the slice or the stall limit, whichever is earlier;
// afterwards only the stall limit counts. With a 100 ms slice, a 1000 ms limit and the last byte
// 950 ms ago, 50 ms are left.
Deadline ReadBudget::nextDeadline() const
{
    Deadline stallEnd = *lastByte_ + stallLimit_;
    if (progressed_ || stallEnd < sliceEnd_)
        return stallEnd;
    return sliceEnd_;
}

void ReadBudget::progress()
{
    progressed_ = true;
    *lastByte_ = LinkClock::now();
}

// Only a budget that saw no byte can give WL_PENDING. The time of the last byte lives with the
// caller, so silence can add up over several budgets.
int32_t ReadBudget::expired() const
{
    if (!progressed_ && LinkClock::now() < *lastByte_ + stallLimit_)
        return WL_PENDING;
    return WL_E_TIMEOUT;
}

FrameReader::FrameReader(ByteStream &stream, CancelSignal &cancel, LinkLog &log)
    : stream_(stream),
      cancel_(cancel),
      log_(log)
{
}

int32_t FrameReader::ReceiveExactly(uint8_t *dst, size_t n, size_t *got, ReadBudget &budget,
                                    bool takeNextHeader)
{
    *got = 0;
    while (*got < n) {
        if (cancel_.Take())
            return WL_CANCELLED;
        size_t received = 0;
        size_t spilled = 0;
        // Bytes past the frame's end are the next header: they may land in
        // header_ (nothing of it is held while a payload is read).
        int32_t result = stream_.ReceiveWithSpill(dst + *got, n - *got, header_,
                                                  takeNextHeader ? kFrameHeaderSize : 0, &received,
                                                  &spilled, budget.nextDeadline(), true);
        if (result == WL_PENDING)
            return budget.expired();
        if (result != WL_OK)
            return result;
        *got += received;
        if (takeNextHeader)
            headerHave_ = spilled;
        budget.progress();
    }
    return WL_OK;
}

uint32_t FrameReader::DropFrameRest()
{
    if (!inFrame_)
        return 0;
    const uint32_t given = remaining_;
    dropping_ += given;
    remaining_ = 0;
    inFrame_ = false;
    return given;
}

int32_t FrameReader::SkipDropped(ReadBudget &budget)
{
    uint8_t scratch[4096];
    while (dropping_ > 0) {
        const uint32_t piece = dropping_ < sizeof scratch ? dropping_ : sizeof scratch;
        size_t got = 0;
        const int32_t result = ReceiveExactly(scratch, piece, &got, budget, piece == dropping_);
        dropping_ -= static_cast<uint32_t>(got);
        if (result != WL_OK)
            return result;
    }
    return WL_OK;
}

int32_t FrameReader::StartFrame(ReadBudget &budget)
{
    const int32_t skipped = SkipDropped(budget);
    if (skipped != WL_OK)
        return skipped;
    size_t got = 0;
    const size_t had = headerHave_;
    int32_t result = had == kFrameHeaderSize ? WL_OK
                                             : ReceiveExactly(header_ + had, kFrameHeaderSize - had,
                                                              &got, budget, false);
    headerHave_ = had + got;
    if (result != WL_OK)
        return result;
    headerHave_ = 0;
    FrameHeader header;
    if (!DecodeFrameHeader(header_, &header)) {
        char hex[2 * kFrameHeaderSize + 1];
        int32_t capacity = sizeof(hex);
        CLogwriter::ToStringMessage(header_, kFrameHeaderSize, hex, &capacity);
        log_.Line("ND_Read()", "DecodeFrameHeader()",
                  "broken frame header %s: expected marker 514c, type 0 or 1, reserved 0, "
                  "length at most %u",
                  hex, kMaxFramePayload);
        return WL_E_BAD_FRAME;
    }
    if (header.type == FRAME_CANCEL) {
        deviceCancelled_ = true;
        return WL_CANCELLED;
    }
    inFrame_ = true;
    remaining_ = header.length;
    return WL_OK;
}

int32_t FrameReader::ReadPayload(uint8_t *buffer, uint32_t capacity, uint32_t *count,
                                 ReadBudget &budget)
{
    *count = 0;
    deviceCancelled_ = false;
    if (!inFrame_) {
        int32_t started = StartFrame(budget);
        if (started != WL_OK)
            return started;
    }
    uint32_t piece = remaining_ < capacity ? remaining_ : capacity;
    size_t got = 0;
    // Only the piece that ends the frame may spill, because a header follows it: 1000 bytes read
    // with a capacity of 400 come as 400, 400 and 200, and only the last allows it. An empty frame
    // receives nothing and gives WL_OK with a count of 0.
    int32_t result = ReceiveExactly(buffer, piece, &got, budget, piece == remaining_);
    remaining_ -= static_cast<uint32_t>(got);
    *count = static_cast<uint32_t>(got);
    if (result != WL_OK && result != WL_CANCELLED)
        *count = 0;
    if (remaining_ == 0 && result == WL_OK)
        inFrame_ = false;
    return result;
}

// Leaves the payload for ReadPayload; in a frame already partly read, the length is what remains.
int32_t FrameReader::PeekLength(uint32_t *length, ReadBudget &budget)
{
    *length = 0;
    deviceCancelled_ = false;
    if (!inFrame_) {
        int32_t started = StartFrame(budget);
        if (started != WL_OK)
            return started;
    }
    *length = remaining_;
    return WL_OK;
}
