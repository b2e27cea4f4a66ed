// The native transfer's image: a device-independent bitmap in one block of
// the source manager's memory, as the standard has it for Windows: a 40-byte
// BITMAPINFOHEADER, the palette (1 bit: black, white; 8 bits: a gray ramp;
// colour: none), then the rows bottom row first, each padded to 4 bytes,
// colour as blue, green, red. The device sends its rows in just that order,
// so each block goes straight into place.
#ifndef QUARTO_TWAIN_NATIVE_IMAGE_H
#define QUARTO_TWAIN_NATIVE_IMAGE_H

#include <cstdint>
#include <string>

#include "twain_device.h"
#include "twain_memory.h"

// The bitmap's layout: 40 bytes of header, then the palette.
constexpr uint32_t kBitmapInfoHeaderSize = 40;

class NativeImage {
public:
    NativeImage() = default;
    ~NativeImage() { Discard(); }
    NativeImage(const NativeImage &) = delete;
    NativeImage &operator=(const NativeImage &) = delete;

    // Allocates the bitmap for a page of geometry at bitsPerPixel (1, 8,
    // 24) and the resolutions, and writes its header and palette. False with
    // *problem when the page is larger than a bitmap block may be or the
    // memory ran out (*outOfMemory then set).
    bool Begin(SourceMemory &memory, const DevicePageGeometry &geometry, int32_t bitsPerPixel,
               int32_t xResolution, int32_t yResolution, bool *outOfMemory, std::string *problem);

    // Places the device's next bytes. False with *problem past the page's end.
    bool Append(const uint8_t *data, uint32_t size, std::string *problem);

    // The finished bitmap's handle; the caller (the application) owns it.
    TW_HANDLE Release();
    // Frees the bitmap if it was not released.
    void Discard();

private:
    SourceMemory *memory_ = nullptr;
    TW_HANDLE handle_ = nullptr;
    uint8_t *bytes_ = nullptr;
    uint32_t rowsOffset_ = 0;  // where the bottom row starts
    uint32_t rowBytes_ = 0;    // the device's row
    uint32_t stride_ = 0;      // the bitmap's row, padded
    uint32_t lines_ = 0;
    uint64_t received_ = 0;
};

#endif
