// One page from the device into its file, within the page it announced.
#include "page_scan.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <new>

#include "Tolvex.h"
#include "error_text.h"
#include "exit_codes.h"
#include "page_drain.h"
#include "progress_bar.h"
#include "terminal.h"
#include "wirelink.h"

namespace {

constexpr uint32_t kBlockSize = 1 << 20;  // as the library's own file operations
// The largest page the tool takes (docs/cli.md): no real page comes near
// these, and a device that announces more is broken or hostile. A page's
// bytes (rows padded to 4) must also fit a bitmap's 32-bit size fields.
constexpr int32_t kMaxPixelsPerLine = 65535;
constexpr int32_t kMaxLines = 65535;
constexpr uint64_t kLargestPage = 0xffffffffull - 2048;
// Empty blocks in a row that do not end the page: then the device is stuck.
constexpr int kMaxEmptyBlocks = 16;
// How long the rest of a cancelled page may take to come.
constexpr std::chrono::milliseconds kDrainLimit{1000};
// Room for the late answer of an inquiry that a cancel cut short, which
// comes ahead of the page's data.
constexpr uint64_t kLateReplyRoom = 1024;

std::string Seconds(std::chrono::steady_clock::duration elapsed)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(elapsed).count());
    return text;
}

std::string MiB(uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

uint64_t PageBytes(const PageGeometry &geometry)
{
    return static_cast<uint64_t>(geometry.bytesPerLine) * static_cast<uint64_t>(geometry.lines);
}

// What the tool does with a page whose transfer failed: the file keeps what
// arrived (a bitmap shows the rows that came), or goes when nothing did. A
// file with every line is named as whole.
std::string KeepPartial(PageOutput &file, const PageGeometry &geometry)
{
    std::string problem;
    if (file.bytesReceived() == 0) {
        file.Remove();
        if (file.pagesBefore() > 0)
            return "no image data of the page had arrived; \"" + file.path() + "\" keeps " +
                   (file.pagesBefore() == 1 ? std::string("the page")
                                            : std::to_string(file.pagesBefore()) + " pages") +
                   " before it";
        return "no image data had arrived, so no file was kept";
    }
    file.Close(&problem);
    const uint64_t lines = file.bytesReceived() / static_cast<uint64_t>(geometry.bytesPerLine);
    const std::string note = problem.empty() ? "" : " (" + problem + ")";
    if (file.bytesReceived() >= PageBytes(geometry))
        return "all " + std::to_string(geometry.lines) + " lines are in \"" + file.path() + "\"" +
               note;
    return "the partial page is in \"" + file.path() + "\" (" + std::to_string(lines) + " of " +
           std::to_string(geometry.lines) + " lines" + (problem.empty() ? "" : "; " + problem) +
           ")";
}

// Tells the device to abort the transfer; what it answered, in words.
std::string AbortTransfer()
{
    uint32_t error = 0;
    const int32_t aborted = SD_AbortTransfer(&error);
    return aborted == TOLVEX_S_OK
               ? "the device aborted the transfer"
               : "the device did not confirm the abort (" + ResultText(aborted) + ")";
}

}  // namespace

int32_t ReadAnnouncedGeometry(int major, PageGeometry *geometry)
{
    const int32_t read = major == 1 ? SD_UpdateAreaParameters() : SD_UpdateAreaParameters2();
    if (read == TOLVEX_S_OK) {
        geometry->pixelsPerLine = SD_GetPixelsPerLine();
        geometry->bytesPerLine = SD_GetBytesPerLine();
        geometry->lines = SD_GetLinesPerScan();
    }
    return read;
}

int ReportCancelled(const std::string &what)
{
    std::cerr << "tolvex: cancelled " << what << "\n";
    return kExitCancelled;
}

int CheckPageGeometry(const PageGeometry &geometry)
{
    const int64_t expectedLine =
        (static_cast<int64_t>(geometry.pixelsPerLine) * geometry.bitsPerPixel + 7) / 8;
    const uint64_t paddedLine =
        (static_cast<uint64_t>(static_cast<uint32_t>(geometry.bytesPerLine)) + 3) / 4 * 4;
    const bool plausible = geometry.pixelsPerLine > 0 &&
                           geometry.pixelsPerLine <= kMaxPixelsPerLine && geometry.lines > 0 &&
                           geometry.lines <= kMaxLines &&
                           paddedLine * static_cast<uint64_t>(geometry.lines) <= kLargestPage;
    if (!plausible || geometry.bytesPerLine != expectedLine) {
        std::cerr << "tolvex: the device announced a page "
                  << (plausible ? "that does not agree with the mode" : "that no real page has")
                  << ": " << geometry.pixelsPerLine << " pixels of " << geometry.bitsPerPixel
                  << " bits in " << geometry.bytesPerLine << " bytes per line, " << geometry.lines
                  << " lines (the tool takes up to " << kMaxPixelsPerLine << " pixels a line, "
                  << kMaxLines << " lines and 4 GiB a page)\n";
        return kExitConnection;
    }
    return kExitSuccess;
}

PageScan::PageScan(const ScanOptions &options, const PageGeometry &geometry,
                   const CancelOnInterrupt &cancel, StepFailure stepFailure)
    : options_(options),
      geometry_(geometry),
      cancel_(cancel),
      stepFailure_(stepFailure),
      block_(new (std::nothrow) uint8_t[kBlockSize])
{
    if (IsImageFormat(options.format))
        images_ = CreateImagePages(
            {ImageFormatOf(options.format), options.force, options.resolution, {options.quality}},
            &imagesMissing_);
}

int PageScan::Finish()
{
    std::string problem;
    if (images_ && !images_->Close(&problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitOutputFile;
    }
    return kExitSuccess;
}

int PageScan::CancelledAfter(int page)
{
    const int finished = Finish();
    if (finished != kExitSuccess)
        return finished;
    return ReportCancelled("after page " + std::to_string(page) + "; it is whole in \"" +
                           PageFileName(options_.output, page) + "\"");
}

int PageScan::Run(int page, bool firstPage)
{
    if (!block_) {
        std::cerr << "tolvex: no memory for the transfer buffer\n";
        return kExitConnection;
    }
    const auto start = std::chrono::steady_clock::now();
    PageOutput file(images_.get(), imagesMissing_);
    std::string problem;
    if (!file.Create(PageFileName(options_.output, page), options_.force, options_.format,
                     geometry_, &problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitOutputFile;
    }
    int32_t value = 0;
    uint32_t error = 0;
    const int32_t started = SD_StartScan(firstPage ? 1 : 0, &value, &error);
    if (started != TOLVEX_S_OK) {
        file.Remove();
        if (started == WL_CANCELLED || cancel_.requested())
            return ReportCancelled("before page " + std::to_string(page) + " began");
        return stepFailure_("starting page " + std::to_string(page), started, error);
    }
    if (cancel_.requested()) {
        // The cancel ended the library's inquiry of the page's size, and the
        // library started the page all the same: the device is told again,
        // now that this page's data flows.
        ND_Cancel();
        return Cancelled(file, PageBytes(geometry_) + kLateReplyRoom, true);
    }
    const int transferred = Transfer(file, page);
    if (transferred != kExitSuccess)
        return transferred;
    if (!file.Close(&problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitOutputFile;
    }
    if (options_.format != ScanFormat::Raw && file.rows() < geometry_.lines)
        std::cerr << "tolvex: warning: page " << page << " ended after " << file.rows() << " of "
                  << geometry_.lines << " lines\n";
    SummaryStream(options_.output)
        << ShownName(file.path()) << ": " << geometry_.pixelsPerLine << " x " << geometry_.lines
        << " pixels, " << geometry_.bitsPerPixel << " bits per pixel, " << options_.resolution
        << " dpi, " << MiB(file.bytesReceived()) << " in "
        << Seconds(std::chrono::steady_clock::now() - start) << "\n";
    return kExitSuccess;
}

int PageScan::Transfer(PageOutput &file, int page)
{
    const uint64_t total = PageBytes(geometry_);
    ProgressBar progress(options_.progress, StandardErrorIsTerminal(), ShownName(file.path()),
                         total);
    progress.Update(0);
    const std::string step = "reading page " + std::to_string(page);
    // The block fills across reads (the transport gives one frame per read)
    // and goes to the file whole; a bitmap's block holds whole rows, so each
    // is one write.
    const uint32_t line = static_cast<uint32_t>(geometry_.bytesPerLine);
    const uint32_t size = options_.format == ScanFormat::Bmp && line <= kBlockSize
                              ? kBlockSize / line * line
                              : kBlockSize;
    uint32_t filled = 0;
    std::string problem;
    // Hands the filled part of the block to the file.
    auto deliver = [&]() {
        const bool ok = file.Append(block_.get(), filled, &problem);
        filled = 0;
        return ok;
    };
    // A write failed: the device need not send the rest.
    auto writeFailed = [&]() {
        progress.Finish();
        std::cerr << "tolvex: " << problem << "\n";
        uint32_t error = 0;
        SD_AbortTransfer(&error);
        file.Close(&problem);
        return kExitOutputFile;
    };
    int32_t last = 0;
    int emptyBlocks = 0;
    while (last == 0) {
        uint32_t count = 0;
        uint32_t error = 0;
        const int32_t result =
            SD_ReadDataBlock(block_.get() + filled, size - filled, &count, &last, &error);
        if (result != TOLVEX_S_OK) {
            // What arrived before the failure is kept.
            const bool kept = deliver();
            progress.Finish();
            if (!kept)
                std::cerr << "tolvex: " << problem << "\n";
            if (result == WL_CANCELLED)
                return Cancelled(file, total - (file.bytesReceived() + filled), false);
            const int code = stepFailure_(step, result, error);
            std::cerr << "tolvex: " << KeepPartial(file, geometry_) << "\n";
            return code;
        }
        const uint64_t received = file.bytesReceived() + filled;
        if (count == 0) {
            // With every byte of the page in hand, an empty block ends it
            // whatever the device's error inquiry said. After Ctrl-C the
            // page's end is the end too: the cancel met the library's
            // inquiry after the page, and the caller reports it.
            if (received >= total || cancel_.requested())
                break;
            // A device that answers each end-of-page inquiry with "read
            // again" and another empty block would hold the tool for ever.
            if (++emptyBlocks >= kMaxEmptyBlocks) {
                if (!deliver())
                    return writeFailed();
                progress.Finish();
                std::cerr << "tolvex: " << step << ": the device sent " << kMaxEmptyBlocks
                          << " empty blocks in a row without ending the page\n";
                return AbortAndKeep(file);
            }
            continue;
        }
        emptyBlocks = 0;
        // Nothing beyond the page the device announced is written or waited for.
        const uint64_t room = total - received;
        const bool surplus = count > room;
        filled += surplus ? static_cast<uint32_t>(room) : count;
        if ((filled == size || last != 0 || surplus) && !deliver())
            return writeFailed();
        progress.Update(file.bytesReceived() + filled);
        if (surplus) {
            progress.Finish();
            std::cerr << "tolvex: " << step << ": the device sent more data than the " << total
                      << " bytes of the page it announced; what came beyond them is "
                         "not written\n";
            return AbortAndKeep(file);
        }
    }
    if (filled > 0 && !deliver())
        return writeFailed();
    progress.Finish();
    return kExitSuccess;
}

// The device broke the page: it is told to abort the transfer, the file
// keeps what came, and the tool fails as for a device fault.
int PageScan::AbortAndKeep(PageOutput &file)
{
    std::cerr << "tolvex: " << AbortTransfer() << "; " << KeepPartial(file, geometry_) << "\n";
    return kExitConnection;
}

// The transport gave 2, or (ownCancel) the tool has just called ND_Cancel:
// after Ctrl-C the rest of the page that is still on the way (left bytes at
// most) is dropped, then the device is told to abort the transfer; a cancel
// of the device's own is reported as such. The file keeps what arrived.
int PageScan::Cancelled(PageOutput &file, uint64_t left, bool ownCancel)
{
    if (!cancel_.requested()) {
        // The device ended the transfer itself: there is nothing to abort.
        std::cerr << "tolvex: the device cancelled the transfer; " << KeepPartial(file, geometry_)
                  << "\n";
        return kExitCancelled;
    }
    const DrainEnd drained = DropRestOfPage(block_.get(), kBlockSize, left, kDrainLimit, ownCancel);
    if (drained == DrainEnd::DeviceCancel) {
        std::cerr << "tolvex: cancelled; the device cancelled the transfer; "
                  << KeepPartial(file, geometry_) << "\n";
        return kExitCancelled;
    }
    std::string aborted;
    if (drained == DrainEnd::LinkFailed)
        aborted = "the abort was not sent (" + LinkFailureCause() + ")";
    else
        aborted = AbortTransfer();
    std::cerr << "tolvex: cancelled; " << aborted << "; " << KeepPartial(file, geometry_) << "\n";
    return kExitCancelled;
}
