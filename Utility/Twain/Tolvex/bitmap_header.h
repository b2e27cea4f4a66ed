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

// The bits per pixel of the page's bitmap: those the settings recorded
// (m_BitsPerPixel), or, where none were recorded (the version 2 settings
// record none), those of the geometry the device reported: bytes per line x 8
// / pixels per line, when that gives 1, 8 or 24; else 0. SD_GetBitsPerPixel
// still hands out the recorded value alone.
int32_t SD_BitmapBitsPerPixel();

// Encodes, little-endian, the file header, the information header and the
// palette (none for bit counts other than 1 and 8) that SD_BuildBitmapHeader
// builds for the recorded geometry, into out. Returns the byte count: 54, 62
// or 1078. Reads the module values only; no exchange, cannot fail.
uint32_t SD_EncodeBitmapHeaders(uint8_t (&out)[kMaxBitmapHeadersSize]);

#endif
