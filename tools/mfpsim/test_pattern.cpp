/*
 * Computes the size of a scanned page from its area and resolution, and fills its rows one at a
 * time from the pixel coordinates alone. A caller gets the geometry first and passes it to each
 * row call, since it fixes both the pixel format and the bytes written.
 */
#include "test_pattern.h"

#include <cstring>

namespace mfpsim {
namespace {

constexpr int64_t kAreaUnitsPerInch = 300;
constexpr int32_t kCheckerSize = 16;

int32_t Scaled(int32_t extent, int32_t resolution)
{
    if (extent <= 0 || resolution <= 0)
        return 0;
    // The product is taken in 64 bits, as it can exceed 32 before the division. 100 units at 200
    // dpi give 20000 / 300 = 66 pixels.
    return static_cast<int32_t>(static_cast<int64_t>(extent) * resolution / kAreaUnitsPerInch);
}

}  // namespace

PageGeometry GeometryOf(int32_t width, int32_t height, int32_t xResolution, int32_t yResolution,
                        int32_t bitsPerPixel)
{
    PageGeometry geometry;
    geometry.bitsPerPixel = bitsPerPixel;
    geometry.pixelsPerLine = Scaled(width, xResolution);
    geometry.lines = Scaled(height, yResolution);
    // Adding 7 rounds up to whole bytes: 2550 pixels of 1 bit give 2557 / 8 = 319.
    geometry.bytesPerLine =
        static_cast<int32_t>((static_cast<int64_t>(geometry.pixelsPerLine) * bitsPerPixel + 7) / 8);
    return geometry;
}

void PatternRow(const PageGeometry &geometry, int32_t y, uint8_t *out)
{
    const int32_t width = geometry.pixelsPerLine;
    switch (geometry.bitsPerPixel) {
    case 24:
        for (int32_t x = 0; x < width; ++x) {
            out[3 * x] = static_cast<uint8_t>(x + y);  // blue
            out[3 * x + 1] = static_cast<uint8_t>(y);  // green
            out[3 * x + 2] = static_cast<uint8_t>(x);  // red
        }
        break;
    case 8:
        for (int32_t x = 0; x < width; ++x)
            out[x] = static_cast<uint8_t>(x + y);
        break;
    case 1:
        // Pixels are only ORed in below, so the row must start at zero.
        std::memset(out, 0, static_cast<size_t>(geometry.bytesPerLine));
        for (int32_t x = 0; x < width; ++x) {
            if ((x / kCheckerSize + y / kCheckerSize) % 2 == 0)
                out[x / 8] = static_cast<uint8_t>(out[x / 8] | (0x80 >> (x % 8)));
        }
        break;
    default:
        std::memset(out, 0, static_cast<size_t>(geometry.bytesPerLine));
        break;
    }
}

}  // namespace mfpsim
