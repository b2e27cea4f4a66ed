// PNG pages with libpng: 1-bit or 8-bit gray, or 8-bit RGB; the resolution
// in pHYs (pixels per metre, rounded). One page per file.
//
// The image data: every row through the Up filter (each byte less the one
// above it: cheap, and a scan's rows are much like their neighbours), then
// deflated at zlib's default level in bands on worker threads
// (image_png_deflate.h); libpng writes the chunks. One thread at this level
// would take several times the page's transfer.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <thread>
#include <vector>

#include "image_encoders.h"
#include "image_file.h"
#include "image_png_deflate.h"

namespace {

constexpr int kDeflateLevel = 6;  // zlib's default (Pillow's too)
constexpr unsigned kMostThreads = 4;
// A band's filtered rows, about: the bands in flight stay within a few MiB,
// and each cut costs the stream a few dozen bytes (a block's end and the
// next block's code tables).
constexpr size_t kBandBytes = 512 * 1024;
constexpr size_t kIdatBytes = 256 * 1024;  // an IDAT chunk's data, at least
constexpr uint8_t kUpFilter = 2;

class PngWriter final : public ImageWriter {
public:
    PngWriter(std::FILE *file, const std::string &path) : file_(file), path_(path) {}
    ~PngWriter() override
    {
        std::string ignored;
        Close(&ignored);
    }

    bool AddPage(const ImagePage &page, ImageRows &rows, std::string *problem) override;
    bool Close(std::string *problem) override;
    bool lineartWhiteIsOne() const override { return true; }  // PNG gray: 0 is black

private:
    // The libpng calls, apart: libpng reports errors by longjmp, so
    // WriteHeader and WriteChunk each set its jump buffer for their own
    // calls and hold no object that needs its destructor; WriteImageData
    // reaches libpng only through WriteChunk.
    bool WriteHeader(png_structp png, png_infop info, const ImagePage &page, std::string *problem);
    bool WriteImageData(png_structp png, const ImagePage &page, ImageRows &rows,
                        std::string *problem);
    bool WriteChunk(png_structp png, const char *type, const std::vector<uint8_t> &data,
                    std::string *problem);

    static void OnError(png_structp png, png_const_charp message);
    static void OnWarning(png_structp, png_const_charp) {}

    std::FILE *file_;
    std::string path_;
    std::string libraryError_;
    int pages_ = 0;
};

void PngWriter::OnError(png_structp png, png_const_charp message)
{
    auto *self = static_cast<PngWriter *>(png_get_error_ptr(png));
    self->libraryError_ = message;
    png_longjmp(png, 1);
}

bool PngWriter::WriteHeader(png_structp png, png_infop info, const ImagePage &page,
                            std::string *problem)
{
    if (setjmp(png_jmpbuf(png))) {
        *problem = ImageWriteFailure(path_, "libpng: " + libraryError_);
        return false;
    }
    png_init_io(png, file_);
    const int depth = page.pixels == ImagePixels::Lineart1 ? 1 : 8;
    const int type = page.pixels == ImagePixels::Rgb24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, page.width, page.height, depth, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto perMetre = static_cast<png_uint_32>(std::lround(page.resolution / 0.0254));
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    return true;
}

// One chunk through libpng (it adds the length and the CRC); the jump
// buffer is set here for this call alone, and this frame holds no object
// that needs its destructor.
bool PngWriter::WriteChunk(png_structp png, const char *type, const std::vector<uint8_t> &data,
                           std::string *problem)
{
    if (setjmp(png_jmpbuf(png))) {
        *problem = ImageWriteFailure(path_, "libpng: " + libraryError_);
        return false;
    }
    png_write_chunk(png, reinterpret_cast<png_const_bytep>(type), data.data(), data.size());
    return true;
}

bool PngWriter::WriteImageData(png_structp png, const ImagePage &page, ImageRows &rows,
                               std::string *problem)
{
    std::vector<uint8_t> idat, row(page.bytesPerRow), above(page.bytesPerRow);
    bool written = true;
    const auto toChunks = [&](const uint8_t *data, size_t length) {
        idat.insert(idat.end(), data, data + length);
        if (idat.size() < kIdatBytes)
            return true;
        written = WriteChunk(png, "IDAT", idat, problem);
        idat.clear();
        return written;
    };
    const size_t filteredBytes = page.bytesPerRow + 1;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    PngBandDeflate deflate(filteredBytes, kBandBytes / filteredBytes, kDeflateLevel,
                           static_cast<int>(threads), toChunks);
    for (uint32_t y = 0; y < page.height; ++y) {
        if (!rows.Read(row.data(), problem))
            return false;
        uint8_t *filtered = deflate.NextRow();
        filtered[0] = kUpFilter;  // the row above the first is zeros
        for (size_t i = 0; i < row.size(); ++i)
            filtered[i + 1] = static_cast<uint8_t>(row[i] - above[i]);
        row.swap(above);
        if (!deflate.RowDone())
            break;
    }
    const bool deflated = deflate.Finish();
    if (!written)
        return false;
    if (!deflated) {
        *problem = ImageWriteFailure(path_, "zlib could not compress the page");
        return false;
    }
    return (idat.empty() || WriteChunk(png, "IDAT", idat, problem)) &&
           WriteChunk(png, "IEND", {}, problem);
}

bool PngWriter::AddPage(const ImagePage &page, ImageRows &rows, std::string *problem)
{
    if (pages_ > 0 || file_ == nullptr) {
        *problem = "\"" + path_ + "\": a PNG file holds one page (-o needs \"%d\")";
        return false;
    }
    ++pages_;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool ok = false;
    if (info == nullptr)
        *problem = ImageWriteFailure(path_, "libpng has no memory");
    else
        ok = WriteHeader(png, info, page, problem) && WriteImageData(png, page, rows, problem);
    png_destroy_write_struct(&png, &info);
    return ok;
}

bool PngWriter::Close(std::string *problem)
{
    return CloseImageFile(&file_, path_, problem);
}

}  // namespace

std::unique_ptr<ImageWriter> CreatePngWriter(std::FILE *file, const std::string &path)
{
    return std::make_unique<PngWriter>(file, path);
}
