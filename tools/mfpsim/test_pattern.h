// The page the simulator scans: a deterministic test pattern that anyone can
// check pixel by pixel (docs/simulator.md, "The test pattern"). Column x and
// row y count from the top-left of the page:
//   24 bits: red x mod 256, green y mod 256, blue (x + y) mod 256, stored in
//            the order blue, green, red;
//   8 bits:  gray (x + y) mod 256 (0 black);
//   1 bit:   white (bit 1) where x / 16 + y / 16 is even, the first pixel of a
//            byte in its high bit; the bits after the last pixel are 0.
// Pure functions; any thread.
#ifndef MFPSIM_TEST_PATTERN_H
#define MFPSIM_TEST_PATTERN_H

#include <cstdint>

namespace mfpsim {

// The size of one page as the device scans it.
struct PageGeometry {
    int32_t pixelsPerLine = 0;
    int32_t bytesPerLine = 0;  // unpadded: ceil(pixelsPerLine * bitsPerPixel / 8)
    int32_t lines = 0;
    int32_t bitsPerPixel = 24;  // 1, 8 or 24
};

// The geometry of an area of width x height units of 1/300 inch at the
// resolutions (dots per inch): pixels = width * xResolution / 300 and lines =
// height * yResolution / 300, rounded down; 0 for a negative or zero extent.
PageGeometry GeometryOf(int32_t width, int32_t height, int32_t xResolution, int32_t yResolution,
                        int32_t bitsPerPixel);

// The bytes of page row y (0 the top row) into out, which has room for
// geometry.bytesPerLine bytes.
void PatternRow(const PageGeometry &geometry, int32_t y, uint8_t *out);

}  // namespace mfpsim

#endif
