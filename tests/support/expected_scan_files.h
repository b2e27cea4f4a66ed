// The test pattern of the tests, and the files a scan of it must give, written from the
// pattern's description alone (docs/simulator.md, "The test pattern"; the
// bitmap layout of docs/scanning.md), not from the simulator's or the
// library's code. Column x and row y count from the top-left of the page:
// colour red x, green y, blue x + y; gray x + y; 1 bit white where
// x / 16 + y / 16 is even; each mod 256.
#ifndef QUARTO_TEST_EXPECTED_SCAN_FILES_H
#define QUARTO_TEST_EXPECTED_SCAN_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>

// Unpadded bytes of one row: ceil(width * bits / 8).
int32_t RowBytes(int32_t bits, int32_t width);

// The page as the device delivers it: rows bottom first, unpadded, colour
// as blue, green, red, 1-bit pixels from the high bit. rows limits the
// count of rows (from the bottom); -1 all.
std::string DevicePage(int32_t bits, int32_t width, int32_t height, int32_t rows = -1);

// The 14- and 40-byte headers of a bitmap file and its palette (1 bit:
// black, white; 8 bits: a gray ramp; else none), field by field.
std::string BitmapHeaders(int32_t bits, int32_t width, int32_t height);

// A bitmap file of any page as a device sent it: the headers, then every
// whole row of bytesPerLine bytes of page, each padded with zeros to 4 bytes.
std::string BitmapFileOf(int32_t bits, int32_t width, int32_t height, const std::string &page,
                         size_t bytesPerLine);

// A bitmap file of the test pattern's page: BitmapFileOf the first rows rows
// of the device's data (-1 all).
std::string BitmapFile(int32_t bits, int32_t width, int32_t height, int32_t rows = -1);

#endif
