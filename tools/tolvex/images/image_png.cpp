// PNG pages with libpng: 1-bit or 8-bit gray, or 8-bit RGB; the resolution
// in pHYs (pixels per metre, rounded). One page per file.
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <vector>

#include "image_encoders.h"
#include "image_file.h"

namespace {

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
    // The libpng calls, apart: libpng reports errors by longjmp to here, so
    // this frame holds no object that needs its destructor.
    bool Encode(png_structp png, png_infop info, const ImagePage &page, ImageRows &rows,
                uint8_t *row, std::string *problem);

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

bool PngWriter::Encode(png_structp png, png_infop info, const ImagePage &page, ImageRows &rows,
                       uint8_t *row, std::string *problem)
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
    for (uint32_t y = 0; y < page.height; ++y) {
        if (!rows.Read(row, problem))
            return false;
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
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
    std::vector<uint8_t> row(page.bytesPerRow);
    bool ok = false;
    if (info == nullptr)
        *problem = ImageWriteFailure(path_, "libpng has no memory");
    else
        ok = Encode(png, info, page, rows, row.data(), problem);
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
