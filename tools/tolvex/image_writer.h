// The page writer: pages of scanned pixels, top row first, into an image file
// of a format that a well-kept library encodes (libpng, libtiff,
// libjpeg-turbo, PoDoFo). One writer is one file; TIFF and PDF take several
// pages, PNG and JPEG one. Rows are pulled one at a time, so no writer holds
// a page: TIFF and JPEG encode each row as it is read, PNG a few bands of
// rows at once on worker threads; the PDF writer compresses the rows
// straight into the file (docs/formats.md says what each holds). Encoders are built only where
// their libraries are found; the others are not in the build (ImageFormatBuilt).
#ifndef TOLVEX_CLI_IMAGE_WRITER_H
#define TOLVEX_CLI_IMAGE_WRITER_H

#include <cstdint>
#include <memory>
#include <string>

enum class ImageFormat { Png, Tiff, Jpeg, Pdf, Pnm };

// The output name that stands for the tool's standard output.
constexpr char kStandardOutputName[] = "-";
inline bool IsStandardOutput(const std::string &path)
{
    return path == kStandardOutputName;
}

// 1-bit lineart (8 pixels a byte, the first in the high bit), 8-bit gray, or
// 24-bit colour as red, green, blue.
enum class ImagePixels { Lineart1, Gray8, Rgb24 };

struct ImagePage {
    uint32_t width = 0;        // pixels
    uint32_t height = 0;       // rows
    uint32_t bytesPerRow = 0;  // (width * bits + 7) / 8, unpadded
    ImagePixels pixels = ImagePixels::Rgb24;
    int resolution = 0;  // dots per inch, both ways
};

// Where a writer takes a page's rows from.
class ImageRows {
public:
    // Copies the next row (top row first) of page.bytesPerRow bytes into row.
    // 1-bit rows hold 1 for white when the writer's lineartWhiteIsOne() is
    // true, 1 for black otherwise. False with *problem when no row can be had.
    virtual bool Read(uint8_t *row, std::string *problem) = 0;

protected:
    ~ImageRows() = default;
};

class ImageWriter {
public:
    virtual ~ImageWriter() = default;  // closes the file if still open; it stays on disk

    // Encodes one page of page.height rows read from rows. False with
    // *problem (one sentence naming the file) when the format holds no more
    // pages, the library refuses the page, or a read or write failed; the
    // file is then left as the library left it and should only be closed.
    virtual bool AddPage(const ImagePage &page, ImageRows &rows, std::string *problem) = 0;

    // Finishes and closes the file. False with *problem when the library
    // could not finish it or a write failed.
    virtual bool Close(std::string *problem) = 0;

    // The 1-bit polarity the writer takes (see ImageRows::Read).
    virtual bool lineartWhiteIsOne() const = 0;
};

struct ImageWriterSettings {
    int jpegQuality = 90;  // 1 to 100
};

// Whether this build has the format's encoder.
bool ImageFormatBuilt(ImageFormat format);

// Whether one file of the format holds several pages (TIFF, PDF).
bool ImageFormatHoldsPages(ImageFormat format);

// Whether the format can be written to standard output (a pipe, which
// cannot seek): PNG, JPEG and PNM.
bool ImageFormatStreams(ImageFormat format);

// "png", "tiff", "jpeg", "pdf" or "pnm".
const char *ImageFormatName(ImageFormat format);

// Whether a write that fails may remove what is at path: nothing, or a
// plain file (which the write replaces anyway); never a device, a pipe or a
// link, nor standard output.
bool ImageFileRemovable(const std::string &path);

// Creates path and a writer of format for it; for the standard output name
// the writer takes the tool's standard output. An existing file (or anything
// else at path) is replaced only when overwrite is true. Null with *problem
// (one sentence naming the file) when the file exists without overwrite,
// cannot be created, or the format is not in this build.
std::unique_ptr<ImageWriter> CreateImageWriter(ImageFormat format, const std::string &path,
                                               bool overwrite, const ImageWriterSettings &settings,
                                               std::string *problem);

#endif
