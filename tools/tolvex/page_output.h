// Where tolvex scan puts a page: a bitmap or raw file of its own
// (PageFile), or a page of an image file through the page writer
// (ImagePages, shared by the pages of one scan).
#ifndef TOLVEX_CLI_PAGE_OUTPUT_H
#define TOLVEX_CLI_PAGE_OUTPUT_H

#include <cstdint>
#include <string>

#include "image_pages.h"
#include "page_file.h"
#include "scan_options.h"

class PageOutput {
public:
    // images: the scan's image files; null where the format is bmp or raw,
    // or where they could not be had (imagesMissing says why).
    PageOutput(ImagePages *images, const std::string &imagesMissing)
        : images_(images),
          imagesMissing_(imagesMissing)
    {
    }

    // As PageFile::Create, for format: bmp and raw a file of their own, the
    // image formats through images (ImagePages::BeginPage).
    bool Create(const std::string &path, bool overwrite, ScanFormat format,
                const PageGeometry &geometry, std::string *problem);
    bool Append(const uint8_t *data, size_t count, std::string *problem);
    // Ends the page: the bitmap or raw file is closed, an image page encoded.
    bool Close(std::string *problem);
    // A page that never began, or of which nothing arrived.
    void Remove();

    const std::string &path() const { return image() ? images_->path() : file_.path(); }
    int32_t rows() const { return image() ? images_->rows() : file_.rows(); }
    uint64_t bytesReceived() const
    {
        return image() ? images_->bytesReceived() : file_.bytesReceived();
    }
    // Earlier pages in the same file (TIFF and PDF with --batch).
    int pagesBefore() const { return image() ? images_->pagesInFile() : 0; }

private:
    bool image() const { return imagePage_; }

    ImagePages *images_;
    const std::string &imagesMissing_;
    PageFile file_;
    bool imagePage_ = false;
};

#endif
