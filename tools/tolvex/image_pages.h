// Scanned pages into image files through the page writer: each page's device
// bytes (bottom row first, colour as blue, green, red) go to the page spool
// as they arrive and, once the page has ended, top row first to the writer,
// row by row. A file of a format that holds pages stays open for the next
// page with the same name and is closed by Close (or the destructor).
// Reusable by any command that receives pages from the device.
#ifndef TOLVEX_CLI_IMAGE_PAGES_H
#define TOLVEX_CLI_IMAGE_PAGES_H

#include <cstdint>
#include <memory>
#include <string>

#include "image_writer.h"
#include "page_file.h"

struct ImagePagesSettings {
    ImageFormat format = ImageFormat::Png;
    bool overwrite = false;  // replace existing files
    int resolution = 0;      // dots per inch, recorded in the file
    ImageWriterSettings writer;
};

class ImagePages {
public:
    virtual ~ImagePages() =
        default;  // closes an open file (it stays); a failure goes to standard error

    // Starts a page of geometry (1, 8 or 24 bits per pixel) for the file at
    // path: the open file when it is path and its format holds pages,
    // otherwise a new file (the open one is closed first). False with
    // *problem (one sentence) when the file exists without overwrite, cannot
    // be created, or the page cannot be spooled.
    virtual bool BeginPage(const std::string &path, const PageGeometry &geometry,
                           std::string *problem) = 0;

    // Takes count bytes of the page's device data, any split across calls.
    // Bytes beyond the announced page are dropped, as in a bitmap. False
    // with *problem when the spool cannot be written.
    virtual bool Append(const uint8_t *data, size_t count, std::string *problem) = 0;

    // Ends the page and encodes it: all of it, or, when it ended early, the
    // whole rows that arrived (the bottom of the page), so the file shows
    // what came. A file of a one-page format is closed. False with *problem
    // when no whole row arrived, or the encoder or a write failed.
    virtual bool EndPage(std::string *problem) = 0;

    // A page that never began (or nothing of it arrived): the spool goes,
    // and the file too unless it holds earlier pages.
    virtual void DropPage() = 0;

    // Closes the open file. False with *problem when it could not be finished.
    virtual bool Close(std::string *problem) = 0;

    virtual const std::string &path() const = 0;
    virtual uint64_t bytesReceived() const = 0;  // of this page
    virtual int32_t rows() const = 0;            // of this page, encoded
    virtual int pagesInFile() const = 0;         // finished pages, this one not counted
};

// The scan's image files where the build has them: the page spool and the
// encoders are linked in or in the tool's image module
// (image_pages_module_loader.cpp). Null with *problem (one sentence) where
// the tool is built without the page spool (Windows: the image formats are
// not in the build, ImageFormatBuilt) or the module cannot be loaded.
std::unique_ptr<ImagePages> CreateImagePages(const ImagePagesSettings &settings,
                                             std::string *problem);

// The image files through the page spool (image_pages.cpp), for the build
// that has it.
std::unique_ptr<ImagePages> CreateSpooledImagePages(const ImagePagesSettings &settings);

#endif
