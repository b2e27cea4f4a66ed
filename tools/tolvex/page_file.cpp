// The page file: bitmap headers field by field, little-endian, then rows.
#include "page_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "image_writer.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr long kFileSizeOffset = 2;                      // bfSize in the file header
constexpr long kHeightOffset = kFileHeaderSize + 8;      // biHeight in the info header
constexpr long kImageSizeOffset = kFileHeaderSize + 20;  // biSizeImage
// Small pieces (headers, padded rows) gather up to this much before they go
// out; a piece at least kDirectWrite long goes straight from the caller's
// memory, in one write.
constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kDirectWrite = 64 * 1024;

void Put16(std::vector<uint8_t> *out, uint32_t value)
{
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t> *out, uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

uint32_t PaletteEntries(int bitsPerPixel)
{
    return bitsPerPixel == 1 ? 2 : bitsPerPixel == 8 ? 256 : 0;
}

uint32_t HeadersSize(int bitsPerPixel)
{
    return kFileHeaderSize + kInfoHeaderSize + 4 * PaletteEntries(bitsPerPixel);
}

// The bytes of rows rows of g, each padded to 4 bytes. The page checks keep
// a page within 4 GiB - 2 KiB, so the sum with the headers fits 32 bits.
uint32_t ImageSize(const PageGeometry &g, int32_t rows)
{
    const uint64_t padded = (static_cast<uint64_t>(g.bytesPerLine) + 3) / 4 * 4;
    return static_cast<uint32_t>(padded * static_cast<uint64_t>(rows));
}

void Le32(uint8_t *out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// File header, information header and palette (black and white for 1 bit,
// a gray ramp for 8).
std::vector<uint8_t> BitmapHeaders(const PageGeometry &g)
{
    const uint32_t colours = PaletteEntries(g.bitsPerPixel);
    std::vector<uint8_t> out;
    const uint32_t image = ImageSize(g, g.lines);
    Put16(&out, 0x4D42);  // "BM"
    // The sizes as of the whole page; Close sets them for a page cut short.
    // Some readers refuse a file size of 0.
    Put32(&out, HeadersSize(g.bitsPerPixel) + image);
    Put32(&out, 0);  // two reserved words
    Put32(&out, HeadersSize(g.bitsPerPixel));
    Put32(&out, kInfoHeaderSize);
    Put32(&out, static_cast<uint32_t>(g.pixelsPerLine));
    Put32(&out, static_cast<uint32_t>(g.lines));  // positive: the rows go bottom up
    Put16(&out, 1);
    Put16(&out, static_cast<uint32_t>(g.bitsPerPixel));
    Put32(&out, 0);  // uncompressed
    Put32(&out, image);
    const auto perMetre = static_cast<uint32_t>(std::lround(g.resolution / 0.0254));
    Put32(&out, perMetre);  // horizontal resolution, pixels per metre
    Put32(&out, perMetre);  // vertical
    Put32(&out, colours);
    Put32(&out, 0);
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t level = static_cast<uint8_t>(colours == 2 ? i * 255 : i);
        out.insert(out.end(), {level, level, level, 0});
    }
    return out;
}

std::string ErrnoText()
{
    return std::strerror(errno);
}

}  // namespace

PageFile::~PageFile()
{
    if (file_ == nullptr)
        return;
    std::string ignored;
    Flush(&ignored);
    std::fclose(file_);
}

bool PageFile::Exists(const std::string &path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

bool PageFile::Create(const std::string &path, bool overwrite, bool bitmap,
                      const PageGeometry &geometry, std::string *problem)
{
    path_ = path;
    bitmap_ = bitmap;
    geometry_ = geometry;
    if (!overwrite && Exists(path)) {
        *problem = "\"" + path + "\" exists (--force replaces it)";
        return false;
    }
    removable_ = ImageFileRemovable(path);
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        *problem = "\"" + path + "\" cannot be created: " + ErrnoText();
        return false;
    }
    // The file's own buffering is off: the page gathers its small pieces in
    // pending_ and hands large ones over whole (a stream buffer would copy
    // them, or, given none of its own, write row by row).
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (!bitmap_)
        return true;
    const std::vector<uint8_t> headers = BitmapHeaders(geometry_);
    return Write(headers.data(), headers.size(), problem);
}

bool PageFile::WriteOut(const void *data, size_t count, std::string *problem)
{
    if (count == 0 || std::fwrite(data, 1, count, file_) == count)
        return true;
    *problem = "writing \"" + path_ + "\" failed: " + ErrnoText();
    return false;
}

bool PageFile::Flush(std::string *problem)
{
    const bool ok = WriteOut(pending_.data(), pending_.size(), problem);
    pending_.clear();
    return ok;
}

bool PageFile::Write(const void *data, size_t count, std::string *problem)
{
    if (!pending_.empty() && pending_.size() + count > kWriteBuffer && !Flush(problem))
        return false;
    if (pending_.empty() && count >= kDirectWrite)
        return WriteOut(data, count, problem);
    if (pending_.capacity() < kWriteBuffer)
        pending_.reserve(kWriteBuffer);
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    pending_.insert(pending_.end(), bytes, bytes + count);
    return true;
}

bool PageFile::WriteRow(const uint8_t *row, std::string *problem)
{
    static const uint8_t kZeros[3] = {0, 0, 0};
    const size_t length = static_cast<size_t>(geometry_.bytesPerLine);
    if (!Write(row, length, problem) || !Write(kZeros, (4 - length % 4) % 4, problem))
        return false;
    ++rows_;
    return true;
}

bool PageFile::Append(const uint8_t *data, size_t count, std::string *problem)
{
    received_ += count;
    if (!bitmap_)
        return Write(data, count, problem);
    const size_t length = static_cast<size_t>(geometry_.bytesPerLine);
    while (count > 0 && rows_ < geometry_.lines) {
        if (carry_.empty() && count >= length && length % 4 == 0) {
            // Rows without padding lie in the block as the file holds them:
            // all complete ones go out in one write.
            const size_t rows =
                std::min(count / length, static_cast<size_t>(geometry_.lines - rows_));
            if (!Write(data, rows * length, problem))
                return false;
            rows_ += static_cast<int32_t>(rows);
            data += rows * length;
            count -= rows * length;
            continue;
        }
        if (carry_.empty() && count >= length) {
            // Whole rows go from the device's block, each with its padding.
            if (!WriteRow(data, problem))
                return false;
            data += length;
            count -= length;
            continue;
        }
        const size_t take = std::min(count, length - carry_.size());
        carry_.insert(carry_.end(), data, data + take);
        data += take;
        count -= take;
        if (carry_.size() == length) {
            if (!WriteRow(carry_.data(), problem))
                return false;
            carry_.clear();
        }
    }
    return true;
}

bool PageFile::Close(std::string *problem)
{
    if (file_ == nullptr)
        return true;
    bool ok = Flush(problem);
    if (ok && bitmap_ && rows_ < geometry_.lines) {
        // The height and both sizes of the rows written.
        const uint32_t image = ImageSize(geometry_, rows_);
        uint8_t fileSize[4], height[4], imageSize[4];
        Le32(fileSize, HeadersSize(geometry_.bitsPerPixel) + image);
        Le32(height, static_cast<uint32_t>(rows_));
        Le32(imageSize, image);
        ok = std::fseek(file_, kFileSizeOffset, SEEK_SET) == 0 &&
             WriteOut(fileSize, sizeof fileSize, problem) &&
             std::fseek(file_, kHeightOffset, SEEK_SET) == 0 &&
             WriteOut(height, sizeof height, problem) &&
             std::fseek(file_, kImageSizeOffset, SEEK_SET) == 0 &&
             WriteOut(imageSize, sizeof imageSize, problem);
        if (!ok && problem->empty())
            *problem = "writing \"" + path_ + "\" failed: " + ErrnoText();
    }
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (ok && !closed) {
        *problem = "writing \"" + path_ + "\" failed: " + ErrnoText();
        ok = false;
    }
    return ok;
}

void PageFile::Remove()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    if (removable_)
        std::remove(path_.c_str());
}
