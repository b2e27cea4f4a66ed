// TIFF pages with libtiff: lineart as 1-bit CCITT Group 4 (white is zero,
// as fax readers expect), gray and colour as 8-bit samples with Deflate
// after the horizontal predictor (each sample as its difference from the
// one to its left, which a scan's smooth rows turn into small numbers);
// the resolution in XResolution and YResolution (per inch). Each page is
// one directory; with several, each is marked a page of the document.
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
    tiff_ = TIFFFdOpenExt(descriptor, path_.c_str(), "w", options);
    TIFFOpenOptionsFree(options);
    if (tiff_ == nullptr) {
        ::close(descriptor);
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
        // The page count is not known while pages stream: 0 says so.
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
    return flushed || Fail("closing", problem);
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
