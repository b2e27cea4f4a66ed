// The native transfer's bitmap.
#include "twain_native_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A native image larger than this is not allocated: a 32-bit application
// could not take it.
constexpr uint64_t kLargestBitmap = 1ull << 30;

// Writes the low byte first, the order of a bitmap's fields, whatever the host's own byte order
// is.
void Put16(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t *at, uint32_t value)
{
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

uint32_t PaletteEntries(int32_t bitsPerPixel)
{
    return bitsPerPixel == 1 ? 2 : bitsPerPixel == 8 ? 256 : 0;
}

// Dots per inch as pixels per metre.
uint32_t PerMetre(int32_t dpi)
{
    // An inch is 0.0254 m, so 300 dpi gives 300 * 10000 / 254 = 11811.02, stored as 11811.
    return static_cast<uint32_t>(std::lround(dpi * 10000.0 / 254.0));
}

}  // namespace

bool NativeImage::Begin(SourceMemory &memory, const DevicePageGeometry &geometry,
                        int32_t bitsPerPixel, int32_t xResolution, int32_t yResolution,
                        bool *outOfMemory, std::string *problem)
{
    Discard();
    *outOfMemory = false;
    const uint32_t entries = PaletteEntries(bitsPerPixel);
    rowBytes_ = static_cast<uint32_t>(geometry.bytesPerLine);
    // Rounds up to a multiple of 4: a 7-byte row takes 8 bytes, an 8-byte row stays at 8.
    stride_ = (rowBytes_ + 3) / 4 * 4;
    lines_ = static_cast<uint32_t>(geometry.lines);
    rowsOffset_ = kBitmapInfoHeaderSize + 4 * entries;
    // Taken in 64 bits because stride times lines can pass 32 bits; the size limit below then
    // makes the cast for total exact.
    const uint64_t imageSize = static_cast<uint64_t>(stride_) * lines_;
    // An empty page and one that is too large both stop here, but only the second is reported as
    // out of memory.
    if (rowBytes_ == 0 || lines_ == 0 || rowsOffset_ + imageSize > kLargestBitmap) {
        *problem = "a native image of " + std::to_string(imageSize) + " bytes is not made";
        *outOfMemory = rowBytes_ != 0 && lines_ != 0;
        return false;
    }
    const uint32_t total = rowsOffset_ + static_cast<uint32_t>(imageSize);
    handle_ = memory.Allocate(total);
    bytes_ = handle_ == nullptr ? nullptr : static_cast<uint8_t *>(memory.Lock(handle_));
    if (bytes_ == nullptr) {
        // A handle without an address means that Lock failed. It is freed here because memory_ is
        // not set until later, so Discard could not do it.
        if (handle_ != nullptr)
            memory.Free(handle_);
        handle_ = nullptr;
        *outOfMemory = true;
        *problem = "no memory for a native image of " + std::to_string(total) + " bytes";
        return false;
    }
    memory_ = &memory;
    received_ = 0;
    Put32(bytes_, kBitmapInfoHeaderSize);
    Put32(bytes_ + 4, static_cast<uint32_t>(geometry.pixelsPerLine));
    Put32(bytes_ + 8, lines_);  // positive: bottom row first
    Put16(bytes_ + 12, 1);      // planes
    Put16(bytes_ + 14, static_cast<uint32_t>(bitsPerPixel));
    Put32(bytes_ + 16, 0);  // uncompressed
    Put32(bytes_ + 20, static_cast<uint32_t>(imageSize));
    Put32(bytes_ + 24, PerMetre(xResolution));
    Put32(bytes_ + 28, PerMetre(yResolution));
    Put32(bytes_ + 32, entries);
    Put32(bytes_ + 36, 0);  // all colours important
    for (uint32_t i = 0; i < entries; ++i) {
        // One bit gives the levels 0 and 255; eight bits give the index itself, so a pixel's value
        // is its gray level.
        const uint8_t level = static_cast<uint8_t>(entries == 2 ? i * 255 : i);
        uint8_t *entry = bytes_ + kBitmapInfoHeaderSize + 4 * i;
        entry[0] = entry[1] = entry[2] = level;
        entry[3] = 0;
    }
    return true;
}

bool NativeImage::Append(const uint8_t *data, uint32_t size, std::string *problem)
{
    const uint64_t pageBytes = static_cast<uint64_t>(rowBytes_) * lines_;
    // The null test goes first because a failed Begin can leave an old received_ behind. With a
    // bitmap in place received_ stays within pageBytes, so the subtraction cannot wrap.
    if (bytes_ == nullptr || size > pageBytes - received_) {
        *problem = "the device sent more than the page's " + std::to_string(pageBytes) + " bytes";
        return false;
    }
    // A block may start or end in the middle of a row. With 7-byte rows padded to 8, a first block
    // of 10 bytes puts 7 at offset 0 and 3 at offset 8; the padding byte between them keeps its
    // zero from Allocate.
    while (size > 0) {
        const uint64_t row = received_ / rowBytes_;
        const uint32_t column = static_cast<uint32_t>(received_ % rowBytes_);
        const uint32_t piece = std::min(size, rowBytes_ - column);
        std::memcpy(bytes_ + rowsOffset_ + row * stride_ + column, data, piece);
        data += piece;
        size -= piece;
        received_ += piece;
    }
    return true;
}

// Unlocks without freeing. Clearing handle_ keeps Discard and the destructor away from a block
// that now belongs to the caller; with no bitmap the result is null.
TW_HANDLE NativeImage::Release()
{
    TW_HANDLE handle = handle_;
    if (handle != nullptr)
        memory_->Unlock(handle);
    handle_ = nullptr;
    bytes_ = nullptr;
    return handle;
}

// May be called repeatedly, as the cleared handle_ makes the next call do nothing. The memory
// given to Begin must live until this or Release has run.
void NativeImage::Discard()
{
    if (handle_ != nullptr) {
        memory_->Unlock(handle_);
        memory_->Free(handle_);
    }
    handle_ = nullptr;
    bytes_ = nullptr;
}
