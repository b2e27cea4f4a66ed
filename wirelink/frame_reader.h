// Reads frames (frame.h) from the stream and delivers one frame's payload per
// call, never merged with the next: the receive that ends a payload may also
// take up to a header's worth of the next frame, which the reader holds (so a
// frame costs one system call while data streams in). A frame larger than the
// caller's capacity is delivered in pieces.
#ifndef WIRELINK_FRAME_READER_H
#define WIRELINK_FRAME_READER_H

#include <cstdint>

#include "byte_stream.h"
#include "cancel_signal.h"
#include "deadline.h"
#include "frame.h"
#include "link_log.h"

// The waits of one read call. Until its first byte arrives a call waits up to
// the read slice (then WL_PENDING); once a byte has arrived it finishes the
// piece, limited only by the stall limit. The stall limit counts from
// *lastByte, the time the last byte arrived (or the caller restarted the
// count), which outlives the call.
class ReadBudget {
public:
    ReadBudget(uint32_t sliceMs, uint32_t stallLimitMs, Deadline *lastByte);
    // How long the next wait may last.
    Deadline nextDeadline() const;
    // A byte arrived.
    void progress();
    // The result after a wait up to nextDeadline() passed: WL_PENDING while
    // within the slice and nothing arrived in this call, else WL_E_TIMEOUT.
    int32_t expired() const;

private:
    Deadline sliceEnd_;
    LinkClock::duration stallLimit_;
    Deadline *lastByte_;
    bool progressed_ = false;
};

class FrameReader {
public:
    // stream, cancel and log must outlive the reader.
    FrameReader(ByteStream &stream, CancelSignal &cancel, LinkLog &log);

    // Delivers the current frame's next piece of min(capacity, rest) bytes
    // into buffer, reading the next header first when no frame is under way.
    // WL_OK: *count bytes delivered (0 for an empty data frame). WL_CANCELLED:
    // a cancel frame (consumed), or the host cancelled (*count bytes of the
    // frame landed in buffer; the rest of the frame follows in later calls).
    // WL_PENDING: nothing arrived within the slice. WL_E_TIMEOUT: stalled.
    // WL_E_BAD_FRAME: a header that breaks the framing (logged with its bytes).
    // Stream failures as ByteStream::Receive. capacity must be at least 1.
    int32_t ReadPayload(uint8_t *buffer, uint32_t capacity, uint32_t *count, ReadBudget &budget);

    // The rest of the current frame, or, between frames, the next frame's
    // payload length after reading its header, without consuming payload.
    // Results as ReadPayload; an empty data frame reports 0 and is delivered
    // by the next ReadPayload.
    int32_t PeekLength(uint32_t *length, ReadBudget &budget);

    // Gives up the rest of the current frame without waiting for it: its bytes
    // are read and dropped by the next ReadPayload or PeekLength before the
    // next header. Returns the count given up (0 between frames).
    uint32_t DropFrameRest();

    // Whether the last WL_CANCELLED came from a cancel frame of the device.
    bool deviceCancelled() const { return deviceCancelled_; }

private:
    // Makes a data frame current (reading its header) or consumes a cancel frame.
    int32_t StartFrame(ReadBudget &budget);
    // Reads and drops what DropFrameRest gave up; results as ReceiveExactly.
    int32_t SkipDropped(ReadBudget &budget);
    // Reads exactly n bytes into dst; *got counts what arrived, also on failure.
    // With takeNextHeader (dst ends the current frame) the call that fills dst
    // may also take the start of the next header into header_ (headerHave_).
    int32_t ReceiveExactly(uint8_t *dst, size_t n, size_t *got, ReadBudget &budget,
                           bool takeNextHeader);

    ByteStream &stream_;
    CancelSignal &cancel_;
    LinkLog &log_;
    uint8_t header_[kFrameHeaderSize] = {};
    size_t headerHave_ = 0;   // header bytes read of the next frame
    bool inFrame_ = false;    // a data frame's header was read, its payload not all delivered
    uint32_t remaining_ = 0;  // payload bytes of the current frame not yet delivered
    uint32_t dropping_ = 0;   // payload bytes given up, still to be read and dropped
    bool deviceCancelled_ = false;
};

#endif
