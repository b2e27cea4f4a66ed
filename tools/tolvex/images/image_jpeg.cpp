// JPEG pages with libjpeg-turbo: gray or colour (YCbCr), baseline, at the
// given quality; the resolution in the JFIF header (dots per inch). One page
// per file; JPEG has no 1-bit form.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <jpeglib.h>  // needs size_t and FILE first

#include "image_encoders.h"
#include "image_file.h"

namespace {

// Handed to libjpeg as a plain jpeg_error_mgr; OnJpegError casts that pointer back to reach the
// jump buffer and the message, which works only while manager stays the first member.
struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg sees only this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error_exit, which would end the process. It must not return to
// libjpeg, so it saves the text first and then jumps back into Encode, where setjmp yields 1.
void OnJpegError(j_common_ptr info)
{
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

class JpegWriter final : public ImageWriter {
public:
    JpegWriter(std::FILE *file, const std::string &path, int quality)
        : file_(file),
          path_(path),
          quality_(quality)
    {
    }
    ~JpegWriter() override
    {
        std::string ignored;
        Close(&ignored);
    }

    bool AddPage(const ImagePage &page, ImageRows &rows, std::string *problem) override;
    bool Close(std::string *problem) override;
    bool lineartWhiteIsOne() const override { return true; }

private:
    // The libjpeg calls, apart: errors come back by longjmp to here, so this
    // frame holds no object that needs its destructor.
    bool Encode(jpeg_compress_struct *info, JpegErrors *errors, const ImagePage &page,
                ImageRows &rows, uint8_t *row, std::string *problem);

    std::FILE *file_;
    std::string path_;
    int quality_;
    int pages_ = 0;
};

// The row buffer belongs to AddPage, so a jump out of libjpeg skips no cleanup here, and AddPage
// destroys info whichever way this returns.
bool JpegWriter::Encode(jpeg_compress_struct *info, JpegErrors *errors, const ImagePage &page,
                        ImageRows &rows, uint8_t *row, std::string *problem)
{
    // Set before the first libjpeg call, since creating the compressor can already fail.
    if (setjmp(errors->jump)) {
        *problem = ImageWriteFailure(path_, std::string("libjpeg: ") + errors->message);
        return false;
    }
    jpeg_create_compress(info);
    jpeg_stdio_dest(info, file_);
    info->image_width = page.width;
    info->image_height = page.height;
    const bool colour = page.pixels == ImagePixels::Rgb24;
    info->input_components = colour ? 3 : 1;
    info->in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    // Needs in_color_space set already, and resets quality and density to defaults, so those are
    // assigned after it.
    jpeg_set_defaults(info);
    // TRUE limits the quantisation values to 8 bits, as baseline JPEG requires.
    jpeg_set_quality(info, quality_, TRUE);
    info->write_JFIF_header = TRUE;
    info->density_unit = 1;  // dots per inch
    info->X_density = static_cast<UINT16>(page.resolution);
    info->Y_density = static_cast<UINT16>(page.resolution);
    jpeg_start_compress(info, TRUE);
    for (uint32_t y = 0; y < page.height; ++y) {
        // The reader has set problem itself; the unfinished compressor is left for AddPage to
        // destroy.
        if (!rows.Read(row, problem))
            return false;
        JSAMPROW rowPointer = row;
        jpeg_write_scanlines(info, &rowPointer, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

bool JpegWriter::AddPage(const ImagePage &page, ImageRows &rows, std::string *problem)
{
    if (pages_ > 0 || file_ == nullptr) {
        *problem = "\"" + path_ + "\": a JPEG file holds one page (-o needs \"%d\")";
        return false;
    }
    if (page.pixels == ImagePixels::Lineart1) {
        *problem = "\"" + path_ + "\": JPEG has no 1-bit pixels";
        return false;
    }
    // Counted before encoding, so a page that fails halfway also uses up the file: a second image
    // would land behind the partial one.
    ++pages_;
    // Zeroed, so that jpeg_destroy_compress finds no memory manager to free if creation failed.
    jpeg_compress_struct info{};
    JpegErrors errors{};
    // Fills in the whole manager, so error_exit has to be replaced after it.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    std::vector<uint8_t> row(page.bytesPerRow);
    const bool ok = Encode(&info, &errors, page, rows, row.data(), problem);
    jpeg_destroy_compress(&info);
    return ok;
}

bool JpegWriter::Close(std::string *problem)
{
    return CloseImageFile(&file_, path_, problem);
}

}  // namespace

std::unique_ptr<ImageWriter> CreateJpegWriter(std::FILE *file, const std::string &path, int quality)
{
    return std::make_unique<JpegWriter>(file, path, quality);
}
