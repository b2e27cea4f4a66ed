// The framing of the device's TCP socket interface: every message in either
// direction is one frame, an 8-byte header and then the payload.
//
//   offset 0  'Q' 'L'   marker
//   offset 2  type      FRAME_DATA or FRAME_CANCEL
//   offset 3  0         reserved, must be 0
//   offset 4  length    payload length, 32-bit big-endian, at most kMaxFramePayload
//
// A data frame with no payload after a page's image data ends the page. A
// cancel frame (no payload) tells the other side that the transfer was
// cancelled. Shared by the transport and the device simulator; pure functions.
#ifndef WIRELINK_FRAME_H
#define WIRELINK_FRAME_H

#include <cstddef>
#include <cstdint>

constexpr size_t kFrameHeaderSize = 8;
constexpr uint32_t kMaxFramePayload = 16u * 1024u * 1024u;
constexpr uint8_t kFrameMarker0 = 'Q';
constexpr uint8_t kFrameMarker1 = 'L';

enum FrameType : uint8_t {
    FRAME_DATA = 0,
    FRAME_CANCEL = 1,
};

struct FrameHeader {
    FrameType type;
    uint32_t length;
};

// Writes the header of a frame of type with length payload bytes into out.
void EncodeFrameHeader(FrameType type, uint32_t length, uint8_t out[kFrameHeaderSize]);

// Parses kFrameHeaderSize bytes. False when the marker, type or reserved byte
// is wrong, when a cancel frame carries a payload, or when length exceeds
// kMaxFramePayload.
bool DecodeFrameHeader(const uint8_t in[kFrameHeaderSize], FrameHeader *header);

#endif
