/*
 * Packs a frame header into its eight bytes, and checks and unpacks received ones; a refused
 * header leaves *header untouched.
 */
#include "frame.h"

void EncodeFrameHeader(FrameType type, uint32_t length, uint8_t out[kFrameHeaderSize])
{
    out[0] = kFrameMarker0;
    out[1] = kFrameMarker1;
    out[2] = type;
    out[3] = 0;
    // Most significant byte first: 300, or 0x12C, becomes 00 00 01 2C. The length is not checked
    // against kMaxFramePayload here.
    out[4] = static_cast<uint8_t>(length >> 24);
    out[5] = static_cast<uint8_t>(length >> 16);
    out[6] = static_cast<uint8_t>(length >> 8);
    out[7] = static_cast<uint8_t>(length);
}

bool DecodeFrameHeader(const uint8_t in[kFrameHeaderSize], FrameHeader *header)
{
    if (in[0] != kFrameMarker0 || in[1] != kFrameMarker1 || in[3] != 0)
        return false;
    if (in[2] != FRAME_DATA && in[2] != FRAME_CANCEL)
        return false;
    // Widening before the shift keeps a first byte of 0x80 or more out of an int's sign bit.
    uint32_t length = (uint32_t(in[4]) << 24) | (uint32_t(in[5]) << 16) | (uint32_t(in[6]) << 8) |
                      uint32_t(in[7]);
    if (length > kMaxFramePayload)
        return false;
    if (in[2] == FRAME_CANCEL && length != 0)
        return false;
    header->type = static_cast<FrameType>(in[2]);
    header->length = length;
    return true;
}
