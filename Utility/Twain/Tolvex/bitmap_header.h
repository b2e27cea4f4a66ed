// The headers and palette of a bitmap file for the recorded geometry, as
// SD_BuildBitmapHeader fills them and as the file operations write them.
#ifndef TOLVEX_BITMAP_HEADER_H
#define TOLVEX_BITMAP_HEADER_H

#include <cstdint>

constexpr uint32_t kBitmapFileHeaderSize = 14;
constexpr uint32_t kBitmapInfoHeaderSize = 40;
constexpr uint32_t kMaxPaletteEntries = 256;
// File header, information header and the largest palette (8 bits per pixel).
constexpr uint32_t kMaxBitmapHeadersSize =
    kBitmapFileHeaderSize + kBitmapInfoHeaderSize + 4 * kMaxPaletteEntries;

// Encodes, little-endian, the file header, the information header and the
// palette (none for bit counts other than 1 and 8) that SD_BuildBitmapHeader
// builds for the recorded geometry, into out. Returns the byte count: 54, 62
// or 1078. Reads the module values only; no exchange, cannot fail.
uint32_t SD_EncodeBitmapHeaders(uint8_t (&out)[kMaxBitmapHeadersSize]);

#endif
