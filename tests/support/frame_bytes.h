// A whole frame as it goes over the wire: the header of type and the
// payload's length, then the payload. The one encoder of frames the tests
// use (the test device, the simulator's bare client, the frame tables).
#ifndef QUARTO_TEST_FRAME_BYTES_H
#define QUARTO_TEST_FRAME_BYTES_H

#include <cstdint>
#include <string>

#include "frame.h"

inline std::string FrameBytes(const std::string &payload, FrameType type = FRAME_DATA)
{
    uint8_t header[kFrameHeaderSize];
    EncodeFrameHeader(type, static_cast<uint32_t>(payload.size()), header);
    return std::string(reinterpret_cast<char *>(header), sizeof header) + payload;
}

#endif
