// TIFF pages with libtiff: lineart as 1-bit CCITT Group 4 (white is zero,
// as fax readers expect), gray and colour as 8-bit samples with Deflate
// after the horizontal predictor (each sample as its difference from the
// one to its left, which a scan's smooth rows turn into small numbers);
// the resolution in XResolution and YResolution (per inch). Each page is
// one directory, marked a page of the document with its number and, once
// the file is finished, the page count.
// Strips of whole rows within 1 MiB of pixels: libtiff holds one strip at a
// time, and each strip's compression starts afresh (smaller strips cost
// size).
#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "image_encoders.h"
#include "image_file.h"

namespace {

constexpr uint32_t kStripBytes = 1024 * 1024;
constexpr uint16_t kPageNumberTag = 297;
constexpr uint16_t kShortType = 3;

// The classic TIFF's byte order, for the patch of the page count.
struct TiffOrder {
    bool little = true;
    uint32_t Get(const uint8_t *at, int bytes) const
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<uint32_t>(at[little ? i : bytes - 1 - i]) << (8 * i);
        return value;
    }
    void Put16(uint8_t *at, uint16_t value) const
    {
        at[little ? 0 : 1] = static_cast<uint8_t>(value);
        at[little ? 1 : 0] = static_cast<uint8_t>(value >> 8);
    }
};

bool ReadAt(int descriptor, void *data, size_t size, off_t offset)
{
    return ::pread(descriptor, data, size, offset) == static_cast<ssize_t>(size);
}

// Writes count as the page count (the second SHORT of PageNumber) of every
// directory of the finished classic TIFF at descriptor. libtiff writes the
// pages while their count is still unknown (0); the two SHORTs lie in the
// entry itself, so the count is patched in place. False when the file
// cannot be read or written as expected.
bool WritePageCount(int descriptor, uint16_t count)
{
    uint8_t header[8];
    if (!ReadAt(descriptor, header, sizeof header, 0) || header[0] != header[1] ||
        (header[0] != 'I' && header[0] != 'M'))
        return false;
    const TiffOrder order{header[0] == 'I'};
    uint32_t directory = order.Get(header + 4, 4);
    for (uint32_t seen = 0; directory != 0 && seen <= count; ++seen) {
        uint8_t countBytes[2];
        if (!ReadAt(descriptor, countBytes, 2, directory))
            return false;
        const uint32_t entries = order.Get(countBytes, 2);
        for (uint32_t i = 0; i < entries; ++i) {
            const off_t at = static_cast<off_t>(directory) + 2 + 12 * static_cast<off_t>(i);
            uint8_t entry[12];
            if (!ReadAt(descriptor, entry, sizeof entry, at))
                return false;
            if (order.Get(entry, 2) != kPageNumberTag || order.Get(entry + 2, 2) != kShortType ||
                order.Get(entry + 4, 4) != 2)
                continue;
            uint8_t total[2];
            order.Put16(total, count);
            if (::pwrite(descriptor, total, 2, at + 10) != 2)
                return false;
        }
        uint8_t next[4];
        if (!ReadAt(descriptor, next, 4,
                    static_cast<off_t>(directory) + 2 + 12 * static_cast<off_t>(entries)))
            return false;
        directory = order.Get(next, 4);
    }
    return true;
}

class TiffWriter final : public ImageWriter {
public:
    explicit TiffWriter(const std::string &path) : path_(path) {}
    ~TiffWriter() override
    {
        std::string ignored;
        Close(&ignored);
    }

    // Takes the descriptor of the created file; false with *problem.
    bool Open(int descriptor, std::string *problem);
    bool AddPage(const ImagePage &page, ImageRows &rows, std::string *problem) override;
    bool Close(std::string *problem) override;
    bool lineartWhiteIsOne() const override { return false; }

private:
    static int OnError(TIFF *, void *self, const char *module, const char *format, va_list args);
    bool Fail(const std::string &step, std::string *problem);

    std::string path_;
    TIFF *tiff_ = nullptr;
    int patch_ = -1;  // a descriptor of the file of our own, for the page count
    std::string libraryError_;
    uint16_t pages_ = 0;
};

int TiffWriter::OnError(TIFF *, void *self, const char *module, const char *format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    auto *writer = static_cast<TiffWriter *>(self);
    if (writer->libraryError_.empty())
        writer->libraryError_ = std::string(module != nullptr ? module : "libtiff") + ": " + text;
    return 1;  // handled: libtiff prints nothing
}

bool TiffWriter::Fail(const std::string &step, std::string *problem)
{
    *problem =
        ImageWriteFailure(path_, step + (libraryError_.empty() ? "" : " (" + libraryError_ + ")"));
    return false;
}

bool TiffWriter::Open(int descriptor, std::string *problem)
{
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        ::close(descriptor);
        return Fail("libtiff has no memory", problem);
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(
        options, [](TIFF *, void *, const char *, const char *, va_list) { return 1; }, nullptr);
    patch_ = ::dup(descriptor);
    tiff_ = TIFFFdOpenExt(descriptor, path_.c_str(), "w", options);
    TIFFOpenOptionsFree(options);
    if (tiff_ == nullptr) {
        ::close(descriptor);
        if (patch_ >= 0)
            ::close(patch_);
        patch_ = -1;
        return Fail("libtiff cannot start the file", problem);
    }
    return true;
}

bool TiffWriter::AddPage(const ImagePage &page, ImageRows &rows, std::string *problem)
{
    if (tiff_ == nullptr)
        return Fail("the file is closed", problem);
    const bool lineart = page.pixels == ImagePixels::Lineart1;
    const uint16_t samples = page.pixels == ImagePixels::Rgb24 ? 3 : 1;
    const uint32_t rowsPerStrip =
        lineart ? page.height : std::max<uint32_t>(1, kStripBytes / page.bytesPerRow);
    const bool fieldsSet =
        TIFFSetField(tiff_, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE) &&
        TIFFSetField(tiff_, TIFFTAG_IMAGEWIDTH, page.width) &&
        TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, page.height) &&
        TIFFSetField(tiff_, TIFFTAG_BITSPERSAMPLE, lineart ? 1 : 8) &&
        TIFFSetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, samples) &&
        TIFFSetField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
        TIFFSetField(tiff_, TIFFTAG_PHOTOMETRIC,
                     lineart        ? PHOTOMETRIC_MINISWHITE
                     : samples == 3 ? PHOTOMETRIC_RGB
                                    : PHOTOMETRIC_MINISBLACK) &&
        TIFFSetField(tiff_, TIFFTAG_COMPRESSION,
                     lineart ? COMPRESSION_CCITTFAX4 : COMPRESSION_ADOBE_DEFLATE) &&
        (lineart || TIFFSetField(tiff_, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL)) &&
        TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
        TIFFSetField(tiff_, TIFFTAG_XRESOLUTION, static_cast<float>(page.resolution)) &&
        TIFFSetField(tiff_, TIFFTAG_YRESOLUTION, static_cast<float>(page.resolution)) &&
        TIFFSetField(tiff_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
        // The page count is not known while pages stream: Close writes it.
        TIFFSetField(tiff_, TIFFTAG_PAGENUMBER, pages_, static_cast<uint16_t>(0));
    if (!fieldsSet)
        return Fail("libtiff refused the page's fields", problem);
    std::vector<uint8_t> row(page.bytesPerRow);
    for (uint32_t y = 0; y < page.height; ++y) {
        if (!rows.Read(row.data(), problem))
            return false;
        if (TIFFWriteScanline(tiff_, row.data(), y, 0) != 1)
            return Fail("row " + std::to_string(y) + " of page " + std::to_string(pages_ + 1),
                        problem);
    }
    if (!TIFFWriteDirectory(tiff_))
        return Fail("page " + std::to_string(pages_ + 1), problem);
    ++pages_;
    return true;
}

bool TiffWriter::Close(std::string *problem)
{
    if (tiff_ == nullptr)
        return true;
    const bool flushed = TIFFFlush(tiff_) == 1;
    TIFFClose(tiff_);
    tiff_ = nullptr;
    const bool counted = !flushed || patch_ < 0 || WritePageCount(patch_, pages_);
    if (patch_ >= 0)
        ::close(patch_);
    patch_ = -1;
    if (!flushed)
        return Fail("closing", problem);
    return counted || Fail("writing the page count", problem);
}

}  // namespace

std::unique_ptr<ImageWriter> CreateTiffWriter(std::FILE *file, const std::string &path,
                                              std::string *problem)
{
    // libtiff takes a descriptor of its own and closes it.
    const int descriptor = ::dup(fileno(file));
    std::fclose(file);
    if (descriptor < 0) {
        *problem = ImageWriteFailure(path, std::strerror(errno));
        return nullptr;
    }
    auto writer = std::make_unique<TiffWriter>(path);
    if (!writer->Open(descriptor, problem))
        return nullptr;
    return writer;
}
