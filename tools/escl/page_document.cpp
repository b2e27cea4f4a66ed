// A spooled page through the page writer into its document file.
#include "page_document.h"

#include "images/spool_rows.h"

namespace {

ImageFormat WriterFormat(EsclFormat format)
{
    switch (format) {
    case EsclFormat::Pdf:
        return ImageFormat::Pdf;
    case EsclFormat::Jpeg:
        return ImageFormat::Jpeg;
    case EsclFormat::Png:
        return ImageFormat::Png;
    }
    // Reached only by a value outside the enumerators: the three named ones return in the switch.
    return ImageFormat::Png;
}

}  // namespace

// Call this before the device's rows go to spool(), and Finish after them. The writer is made
// before the spool because it decides which bit value the lineart rows must use for white.
bool PageDocument::Begin(EsclFormat format, const std::string &path, const PageShape &shape,
                         const std::string &folder, std::string *problem)
{
    shape_ = shape;
    writer_ = CreateImageWriter(WriterFormat(format), path, true, ImageWriterSettings(), problem);
    if (!writer_)
        return false;
    SpoolPixels pixels = SpoolPixels::Color24;
    if (shape.colour == EsclColour::Gray)
        pixels = SpoolPixels::Gray8;
    else if (shape.colour == EsclColour::Lineart)
        pixels = writer_->lineartWhiteIsOne() ? SpoolPixels::Lineart1WhiteIsOne
                                              : SpoolPixels::Lineart1BlackIsOne;
    return spool_.Begin(pixels, shape.bytesPerLine, shape.lines, folder, problem);
}

bool PageDocument::Finish(std::string *problem)
{
    // Finish works once for each successful Begin: writer_ is null if Begin could not make it, and
    // is reset below.
    if (!writer_ || !spool_.complete()) {
        *problem = "the page is not whole";
        return false;
    }
    ImagePage page;
    page.width = shape_.pixelsPerLine;
    page.height = shape_.lines;
    page.bytesPerRow = shape_.bytesPerLine;
    page.pixels = shape_.colour == EsclColour::Color  ? ImagePixels::Rgb24
                  : shape_.colour == EsclColour::Gray ? ImagePixels::Gray8
                                                      : ImagePixels::Lineart1;
    page.resolution = shape_.resolution;
    SpoolRows rows(spool_, page.bytesPerRow);
    bool ok = writer_->AddPage(page, rows, problem);
    // AddPage reads its rows from the spool, so the spool is discarded only afterwards.
    spool_.Discard();
    std::string closing;
    // Close runs even when AddPage failed, but its message is then dropped, so *problem keeps the
    // first cause.
    if (!writer_->Close(&closing) && ok) {
        *problem = closing;
        ok = false;
    }
    writer_.reset();
    return ok;
}
