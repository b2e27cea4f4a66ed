// Bitmap headers and palettes: a Windows device-independent bitmap of the
// device's rows as they come (bottom row first), uncompressed.
#include "bitmap_header.h"

#include "boundary_guard.h"
#include "Tolvex.h"
#include "host/win32.h"
#include "state_module.h"

// The size constants go into biSize and bfOffBits and size the encoder's output array, so a
// structure packed differently must stop the build.
static_assert(sizeof(BITMAPFILEHEADER) == kBitmapFileHeaderSize, "file header layout");
static_assert(sizeof(BITMAPINFOHEADER) == kBitmapInfoHeaderSize, "information header layout");
static_assert(sizeof(RGBQUAD) == 4, "palette entry layout");

namespace {

// Put16 emits the low byte first, so 0x42 ('B') precedes 0x4D ('M') in the file.
constexpr uint16_t kBitmapType = 0x4D42;  // "BM"

// Palette entries for a bit count: a black and white pair, a gray ramp, or
// none (colour and the 4- and 12-bit gray scales carry no palette).
uint32_t ColoursUsed(int32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return 2;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// The pointer is taken by reference, so each call leaves the caller's position just behind the
// bytes written. Bits above the low 16 are dropped.
void Put16(uint8_t *&out, uint32_t value)
{
    *out++ = static_cast<uint8_t>(value);
    *out++ = static_cast<uint8_t>(value >> 8);
}

// Low half first, which keeps all four bytes little-endian on any host: 1078 (0x436) becomes 36 04
// 00 00.
void Put32(uint8_t *&out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

int32_t SD_BitmapBitsPerPixel()
{
    if (m_BitsPerPixel != 0)
        return m_BitsPerPixel;
    // Without a reported geometry there is nothing to derive from, and zero pixels would divide by
    // zero below.
    if (m_PixelsPerLine <= 0 || m_BytesPerLine <= 0)
        return 0;
    // Widened before the multiplication so that a large line size cannot overflow 32 bits. The
    // division truncates, which absorbs fill bits at the row's end: 213 bytes for 1700 pixels is
    // 1704 / 1700 = 1.
    const int64_t derived = static_cast<int64_t>(m_BytesPerLine) * 8 / m_PixelsPerLine;
    return derived == 1 || derived == 8 || derived == 24 ? static_cast<int32_t>(derived) : 0;
}

extern "C" int32_t TOLVEX_CALL SD_BuildBitmapHeader(BITMAPINFOHEADER *pBI, uint32_t *pBISize,
                                                    BITMAPFILEHEADER *pBF, uint32_t *pBFSize,
                                                    RGBQUAD *pPal, uint32_t *pcbPalSize)
{
    const auto body = [&]() -> int32_t {
        const int32_t bitsPerPixel = SD_BitmapBitsPerPixel();
        const uint32_t colours = ColoursUsed(bitsPerPixel);
        if (pBISize != nullptr)
            *pBISize = kBitmapInfoHeaderSize;
        if (pBI != nullptr) {
            *pBI = BITMAPINFOHEADER{};
            pBI->biSize = kBitmapInfoHeaderSize;
            pBI->biWidth = SD_GetPixelsPerLine();
            pBI->biHeight = SD_GetLinesPerScan();
            pBI->biPlanes = 1;
            pBI->biBitCount = static_cast<uint16_t>(bitsPerPixel);
            pBI->biCompression = 0;  // uncompressed RGB
            pBI->biClrUsed = colours;
        }
        if (pBF != nullptr) {
            if (pBFSize != nullptr)
                *pBFSize = kBitmapFileHeaderSize;
            *pBF = BITMAPFILEHEADER{};
            pBF->bfType = kBitmapType;
            pBF->bfOffBits = kBitmapFileHeaderSize + kBitmapInfoHeaderSize + 4 * colours;
        }
        if (pPal != nullptr && colours != 0) {
            // Entry i is gray level i scaled to 0..255: 0 and 255 for two entries.
            const uint32_t step = 255 / (colours - 1);
            for (uint32_t i = 0; i < colours; ++i) {
                const auto level = static_cast<uint8_t>(i * step);
                pPal[i].rgbBlue = level;
                pPal[i].rgbGreen = level;
                pPal[i].rgbRed = level;
                pPal[i].rgbReserved = 0;
            }
            if (pcbPalSize != nullptr)
                *pcbPalSize = 4 * colours;
        }
        return S_OK;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" void TOLVEX_CALL SD_SetImageSizeInBitmapHeader(BITMAPINFOHEADER *pBI, uint32_t imageSize)
{
    const auto body = [&] {
        if (pBI != nullptr)
            pBI->biSizeImage = imageSize;
    };
    GuardBoundaryVoid(m_Log, kTolvexModuleName, __func__, body);
}

uint32_t SD_EncodeBitmapHeaders(uint8_t (&out)[kMaxBitmapHeadersSize])
{
    BITMAPINFOHEADER info{};
    BITMAPFILEHEADER file{};
    RGBQUAD palette[kMaxPaletteEntries] = {};
    // paletteSize has to start at 0, because the builder leaves it alone for depths without a
    // palette and the loop below relies on it.
    uint32_t infoSize = 0, fileSize = 0, paletteSize = 0;
    SD_BuildBitmapHeader(&info, &infoSize, &file, &fileSize, palette, &paletteSize);

    uint8_t *at = out;
    // Written field by field in file order, so neither the host's byte order nor its structure
    // padding reaches the output. bfSize and biSizeImage are still 0 here.
    Put16(at, file.bfType);
    Put32(at, file.bfSize);
    Put16(at, file.bfReserved1);
    Put16(at, file.bfReserved2);
    Put32(at, file.bfOffBits);
    Put32(at, info.biSize);
    Put32(at, static_cast<uint32_t>(info.biWidth));
    Put32(at, static_cast<uint32_t>(info.biHeight));
    Put16(at, info.biPlanes);
    Put16(at, info.biBitCount);
    Put32(at, info.biCompression);
    Put32(at, info.biSizeImage);
    Put32(at, static_cast<uint32_t>(info.biXPelsPerMeter));
    Put32(at, static_cast<uint32_t>(info.biYPelsPerMeter));
    Put32(at, info.biClrUsed);
    Put32(at, info.biClrImportant);
    // Four bytes an entry: a palette size of 8 gives 2 rounds, 0 gives none.
    for (uint32_t i = 0; i < paletteSize / 4; ++i) {
        *at++ = palette[i].rgbBlue;
        *at++ = palette[i].rgbGreen;
        *at++ = palette[i].rgbRed;
        *at++ = palette[i].rgbReserved;
    }
    return static_cast<uint32_t>(at - out);
}
