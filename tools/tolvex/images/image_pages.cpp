// Device pages through the page spool into the page writer.
#include "image_pages.h"

#include <cstdio>
#include <iostream>

#include "page_spool.h"
#include "images/spool_rows.h"

namespace {

// Treats whatever is not 1 or 8 as 24 bits; BeginPage refuses other depths.
ImagePixels PixelsOf(const PageGeometry &geometry)
{
    return geometry.bitsPerPixel == 1   ? ImagePixels::Lineart1
           : geometry.bitsPerPixel == 8 ? ImagePixels::Gray8
                                        : ImagePixels::Rgb24;
}

// Takes one page at a time: BeginPage picks or opens the file and starts the spool, Append fills
// it, and EndPage replays the spooled rows into the writer, by which time the real height is
// known. A null writer_ means no file is open; pagesInFile_ counts pages written, not begun.
class SpooledImagePages final : public ImagePages {
public:
    explicit SpooledImagePages(const ImagePagesSettings &settings) : settings_(settings) {}
    ~SpooledImagePages() override;

    bool BeginPage(const std::string &path, const PageGeometry &geometry,
                   std::string *problem) override;
    bool Append(const uint8_t *data, size_t count, std::string *problem) override;
    bool EndPage(std::string *problem) override;
    void DropPage() override;
    bool Close(std::string *problem) override;

    const std::string &path() const override { return path_; }
    uint64_t bytesReceived() const override { return received_; }
    int32_t rows() const override { return rows_; }
    int pagesInFile() const override { return pagesInFile_; }

private:
    ImagePagesSettings settings_;
    std::unique_ptr<ImageWriter> writer_;
    PageSpool spool_;
    std::string path_;
    PageGeometry geometry_;
    uint64_t received_ = 0;
    int32_t rows_ = 0;
    int pagesInFile_ = 0;
    bool removable_ = false;  // ImageFileRemovable(path_) before it was opened
};

// No caller is left to take the message, so a failed last close goes to standard error.
SpooledImagePages::~SpooledImagePages()
{
    std::string problem;
    if (!Close(&problem))
        std::cerr << "tolvex: " << problem << "\n";
}

bool SpooledImagePages::BeginPage(const std::string &path, const PageGeometry &geometry,
                                  std::string *problem)
{
    received_ = 0;
    rows_ = 0;
    geometry_ = geometry;
    if (geometry.bitsPerPixel != 1 && geometry.bitsPerPixel != 8 && geometry.bitsPerPixel != 24) {
        *problem = "an image file takes 1, 8 or 24 bits per pixel, not " +
                   std::to_string(geometry.bitsPerPixel);
        return false;
    }
    // JPEG's own limit, checked before the device sends the page for nothing.
    constexpr int32_t kLargestJpegSide = 65500;
    if (settings_.format == ImageFormat::Jpeg &&
        (geometry.pixelsPerLine > kLargestJpegSide || geometry.lines > kLargestJpegSide)) {
        *problem = "a JPEG image is at most 65500 pixels each way, the page is " +
                   std::to_string(geometry.pixelsPerLine) + " x " + std::to_string(geometry.lines) +
                   " (use png, tiff or pdf)";
        return false;
    }
    // Pages to standard output follow one another in the one stream.
    const bool sameFile = writer_ && path == path_ &&
                          (ImageFormatHoldsPages(settings_.format) || IsStandardOutput(path));
    if (!sameFile) {
        // A file still open from an earlier page is closed first, so its write failure can surface
        // here and stop the new page.
        if (!Close(problem))
            return false;
        // Asked before the writer is created, since creating the file changes what is found at
        // path.
        removable_ = ImageFileRemovable(path);
        writer_ = CreateImageWriter(settings_.format, path, settings_.overwrite, settings_.writer,
                                    problem);
        if (!writer_)
            return false;
        path_ = path;
        pagesInFile_ = 0;
    }
    // For 1-bit pages the polarity comes from the writer, so the spool can begin only after
    // writer_ exists.
    SpoolPixels pixels = SpoolPixels::Color24;
    if (geometry.bitsPerPixel == 8)
        pixels = SpoolPixels::Gray8;
    else if (geometry.bitsPerPixel == 1)
        pixels = writer_->lineartWhiteIsOne() ? SpoolPixels::Lineart1WhiteIsOne
                                              : SpoolPixels::Lineart1BlackIsOne;
    if (!spool_.Begin(pixels, static_cast<uint32_t>(geometry.bytesPerLine),
                      static_cast<uint32_t>(geometry.lines), "", problem)) {
        *problem = "page " + std::to_string(pagesInFile_ + 1) + " of \"" + path_ +
                   "\" cannot be spooled: " + *problem;
        // Deletes a removable file that holds no page yet; pages already written to a shared file
        // stay.
        DropPage();
        return false;
    }
    return true;
}

bool SpooledImagePages::Append(const uint8_t *data, size_t count, std::string *problem)
{
    // As in a bitmap, bytes beyond the announced page are dropped.
    const uint64_t room = spool_.pageBytes() - spool_.received();
    // With 100 bytes of room and 300 offered, 100 are spooled and the call still succeeds, while
    // received_ grows by 300. The comparison is made before narrowing, so room is cast only when
    // it is no larger than count and fits size_t.
    const size_t take = count < room ? count : static_cast<size_t>(room);
    if (!spool_.Append(data, take, problem))
        return false;
    received_ += count;
    return true;
}

bool SpooledImagePages::EndPage(std::string *problem)
{
    if (!writer_) {
        *problem = "no page has begun";
        return false;
    }
    // A short page is cut to the rows that came, so lines() must be read for the height after this
    // step.
    if (!spool_.complete())
        spool_.EndAtArrivedRows();
    ImagePage page;
    page.width = static_cast<uint32_t>(geometry_.pixelsPerLine);
    page.height = spool_.lines();
    page.bytesPerRow = static_cast<uint32_t>(geometry_.bytesPerLine);
    page.pixels = PixelsOf(geometry_);
    page.resolution = settings_.resolution;
    bool ok = true;
    if (page.height == 0) {
        *problem = "no whole row of page " + std::to_string(pagesInFile_ + 1) + " of \"" + path_ +
                   "\" arrived";
        DropPage();
        return false;
    }
    {
        // The block ends the row reader's life before Discard empties the spool it reads from.
        SpoolRows rows(spool_, page.bytesPerRow);
        ok = writer_->AddPage(page, rows, problem);
        if (ok) {
            rows_ = static_cast<int32_t>(page.height);
            ++pagesInFile_;
        }
    }
    spool_.Discard();
    if (!ok) {
        // Keeps AddPage's message from being overwritten by a second failure on closing. With
        // writer_ then null, a later DropPage leaves the partial file in place.
        std::string ignored;
        writer_->Close(&ignored);  // the file keeps what the library wrote
        writer_.reset();
        return false;
    }
    // A one-page file is finished at once, so a failed close is reported with its own page;
    // otherwise the writer stays open for the next BeginPage.
    if (!ImageFormatHoldsPages(settings_.format) && !IsStandardOutput(path_))
        return Close(problem);
    return true;
}

void SpooledImagePages::DropPage()
{
    spool_.Discard();
    // A file with finished pages stays open; only one without a page is closed and, where allowed,
    // deleted.
    if (writer_ && pagesInFile_ == 0) {
        std::string ignored;
        writer_->Close(&ignored);
        writer_.reset();
        if (removable_)  // never a device or a link that --force wrote through
            std::remove(path_.c_str());
    }
}

// Drops the writer even when closing fails, so a failure is reported once and a repeated call
// returns true. path_ and pagesInFile_ keep their values for the accessors.
bool SpooledImagePages::Close(std::string *problem)
{
    if (!writer_)
        return true;
    const bool ok = writer_->Close(problem);
    writer_.reset();
    return ok;
}

}  // namespace

std::unique_ptr<ImagePages> CreateSpooledImagePages(const ImagePagesSettings &settings)
{
    return std::make_unique<SpooledImagePages>(settings);
}
