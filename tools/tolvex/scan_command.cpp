// tolvex scan: settings, image area, geometry, then page by page
// (SD_StartScan, SD_ReadDataBlock until the end of the data, SD_ExistNextPage).
#include "scan_command.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "Tolvex.h"
#include "cancel_signal.h"
#include "error_text.h"
#include "exit_codes.h"
#include "page_file.h"
#include "progress_bar.h"
#include "terminal.h"

namespace {

constexpr int32_t kResultOk = 0;
constexpr int32_t kResultCancelled = 2;
constexpr uint32_t kBlockSize = 1 << 20;  // as the library's own file operations
// A bitmap's rows must fit its 32-bit size fields.
constexpr uint64_t kLargestBitmapImage = 0xffffffffull - 2048;
// The tool's settings values (the device's own numbers, passed unchanged).
constexpr int16_t kScanTypeFlatbed = 0;
constexpr int16_t kScanTypeFeeder = 1;

int ReportCancelled(const std::string &what)
{
    std::cerr << "tolvex: cancelled " << what << "\n";
    return kExitCancelled;
}

// The resolution and the source against what the device reported at connect.
int CheckAgainstDevice(const ScanOptions &options)
{
    int16_t lowX = 0, highX = 0, lowY = 0, highY = 0;
    SD_GetXResolutionRange(&lowX, &highX);
    SD_GetYResolutionRange(&lowY, &highY);
    const int low = lowX > lowY ? lowX : lowY;
    const int high = highX < highY ? highX : highY;
    if (options.resolution < low || options.resolution > high) {
        std::cerr << "tolvex: --resolution " << options.resolution << ": the device scans at "
                  << low << " to " << high << " dpi\n";
        return kExitUsage;
    }
    if (options.source == ScanSource::Flatbed)
        return kExitSuccess;
    if (!SD_EnableADF()) {
        std::cerr << "tolvex: --source: the device has no document feeder\n";
        return kExitDeviceRefused;
    }
    if (options.source == ScanSource::AdfDuplex && !SD_IsDuplexSupported()) {
        std::cerr << "tolvex: --source adf-duplex: the device does not scan both sides\n";
        return kExitDeviceRefused;
    }
    int32_t paper = 0;
    const int32_t result = SD_HasADFPaper(&paper);
    if (result == kResultCancelled)
        return ReportCancelled("before the scan began");
    if (result == kResultOk && paper == 0) {
        std::cerr << "tolvex: the document feeder is empty\n";
        return kExitDeviceRefused;
    }
    return kExitSuccess;
}

int SendSettings(int major, const ScanOptions &options)
{
    int16_t lowLda = 0, highLda = 0;
    SD_GetLDARange(&lowLda, &highLda);
    _SCANPARAM_1 settings{};
    settings.sScanType =
        options.source == ScanSource::Flatbed ? kScanTypeFlatbed : kScanTypeFeeder;
    settings.lDuplex = options.source == ScanSource::AdfDuplex ? 1 : 0;
    settings.sLDA = static_cast<int16_t>((lowLda + highLda) / 2);  // the middle: neutral
    settings.lPixelType = PixelTypeFor(major, options);
    settings.lXResolution = options.resolution;
    settings.lYResolution = options.resolution;
    uint32_t error = 0;
    const int32_t result = SD_SetScanParameters(settings, &error);
    if (result == kResultCancelled)
        return ReportCancelled("before the scan began");
    if (result != kResultOk)
        return ReportStepFailure("sending the scan settings", result, error);
    return kExitSuccess;
}

// Selects the area and reads the geometry back in the device's dialect; the
// device's answer is checked against the mode before any file is made.
int ReadGeometry(int major, const ScanOptions &options, PageGeometry *geometry)
{
    const AreaUnits area = AreaInUnits(options);
    // At 300 dpi a pixel is the device's unit of 1/300 inch: nothing is rounded.
    const TOLVEX_RECT rect = {area.left, area.top, area.left + area.width,
                              area.top + area.height};
    const int32_t sent = SD_SetImageSize(rect, 300);
    if (sent != kResultOk)
        return ReportStepFailure("selecting the image area", sent, 0);
    const int32_t read = major == 1 ? SD_UpdateAreaParameters() : SD_UpdateAreaParameters2();
    if (read == kResultCancelled)
        return ReportCancelled("before the scan began");
    if (read != kResultOk)
        return ReportStepFailure("reading the page geometry", read, 0);

    geometry->pixelsPerLine = SD_GetPixelsPerLine();
    geometry->bytesPerLine = SD_GetBytesPerLine();
    geometry->lines = SD_GetLinesPerScan();
    geometry->bitsPerPixel = BitsPerPixelFor(options);
    const int64_t expectedLine =
        (static_cast<int64_t>(geometry->pixelsPerLine) * geometry->bitsPerPixel + 7) / 8;
    const uint64_t paddedLine = (static_cast<uint64_t>(geometry->bytesPerLine) + 3) / 4 * 4;
    if (geometry->pixelsPerLine <= 0 || geometry->lines <= 0 ||
        geometry->bytesPerLine != expectedLine ||
        (options.format == ScanFormat::Bmp &&
         paddedLine * static_cast<uint64_t>(geometry->lines) > kLargestBitmapImage)) {
        std::cerr << "tolvex: the device announced a page the tool cannot take: "
                  << geometry->pixelsPerLine << " pixels of " << geometry->bitsPerPixel
                  << " bits in " << geometry->bytesPerLine << " bytes per line, "
                  << geometry->lines << " lines\n";
        return kExitDeviceRefused;
    }
    return kExitSuccess;
}

std::string Seconds(std::chrono::steady_clock::duration elapsed)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s",
                  std::chrono::duration<double>(elapsed).count());
    return text;
}

std::string MiB(uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// What the tool does with a page whose transfer ended early: the file keeps
// what arrived (a bitmap shows the rows that came), or goes when nothing did.
std::string KeepPartial(PageFile &file, const PageGeometry &geometry)
{
    std::string problem;
    if (file.bytesReceived() == 0) {
        file.Remove();
        return "no image data had arrived, so no file was kept";
    }
    file.Close(&problem);
    return "the partial page is in \"" + file.path() + "\" (" + std::to_string(file.rows()) +
           " of " + std::to_string(geometry.lines) + " lines" +
           (problem.empty() ? "" : "; " + problem) + ")";
}

class PageScan {
public:
    PageScan(const ScanOptions &options, const PageGeometry &geometry,
             const CancelOnInterrupt &cancel)
        : options_(options), geometry_(geometry), cancel_(cancel)
    {
    }

    // Scans page number page (from 1) into its file. kExitSuccess when the
    // page is complete.
    int Run(int page);

private:
    int Transfer(PageFile &file, int page);
    int Cancelled(PageFile &file);

    const ScanOptions &options_;
    const PageGeometry &geometry_;
    const CancelOnInterrupt &cancel_;
    std::unique_ptr<uint8_t[]> block_{new (std::nothrow) uint8_t[kBlockSize]};
};

int PageScan::Run(int page)
{
    if (!block_) {
        std::cerr << "tolvex: no memory for the transfer buffer\n";
        return kExitConnection;
    }
    const auto start = std::chrono::steady_clock::now();
    PageFile file;
    std::string problem;
    if (!file.Create(PageFileName(options_.output, page), options_.force,
                     options_.format == ScanFormat::Bmp, geometry_, &problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitOutputFile;
    }
    int32_t value = 0;
    uint32_t error = 0;
    const int32_t started = SD_StartScan(page == 1 ? 1 : 0, &value, &error);
    if (started != kResultOk) {
        file.Remove();
        if (started == kResultCancelled || cancel_.requested())
            return ReportCancelled("before page " + std::to_string(page) + " began");
        return ReportStepFailure("starting page " + std::to_string(page), started, error);
    }
    const int transferred = Transfer(file, page);
    if (transferred != kExitSuccess)
        return transferred;
    if (!file.Close(&problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitOutputFile;
    }
    if (options_.format == ScanFormat::Bmp && file.rows() < geometry_.lines)
        std::cerr << "tolvex: warning: page " << page << " ended after " << file.rows()
                  << " of " << geometry_.lines << " lines\n";
    std::cout << file.path() << ": " << geometry_.pixelsPerLine << " x " << geometry_.lines
              << " pixels, " << geometry_.bitsPerPixel << " bits per pixel, "
              << options_.resolution << " dpi, " << MiB(file.bytesReceived()) << " in "
              << Seconds(std::chrono::steady_clock::now() - start) << "\n";
    return kExitSuccess;
}

int PageScan::Transfer(PageFile &file, int page)
{
    const uint64_t total =
        static_cast<uint64_t>(geometry_.bytesPerLine) * static_cast<uint64_t>(geometry_.lines);
    ProgressBar progress(options_.progress, StandardErrorIsTerminal(), file.path(), total);
    progress.Update(0);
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
    int32_t last = 0;
    while (last == 0) {
        uint32_t count = 0;
        uint32_t error = 0;
        const int32_t result =
            SD_ReadDataBlock(block_.get() + filled, size - filled, &count, &last, &error);
        if (result != kResultOk) {
            // What arrived before the failure is kept.
            const bool kept = deliver();
            progress.Finish();
            if (!kept)
                std::cerr << "tolvex: " << problem << "\n";
            if (result == kResultCancelled)
                return Cancelled(file);
            const int code = ReportStepFailure("reading page " + std::to_string(page), result,
                                               error);
            std::cerr << "tolvex: " << KeepPartial(file, geometry_) << "\n";
            return code;
        }
        filled += count;
        if ((filled == size || last != 0) && !deliver()) {
            progress.Finish();
            std::cerr << "tolvex: " << problem << "\n";
            SD_AbortTransfer(&error);  // the device need not send the rest
            file.Close(&problem);
            return kExitOutputFile;
        }
        progress.Update(file.bytesReceived() + filled);
    }
    progress.Finish();
    return kExitSuccess;
}

// The transport gave 2: Ctrl-C (or the device cancelled). The device is
// told to abort the transfer; the file keeps what arrived.
int PageScan::Cancelled(PageFile &file)
{
    uint32_t error = 0;
    const int32_t aborted = SD_AbortTransfer(&error);
    std::cerr << "tolvex: cancelled"
              << (cancel_.requested() ? "" : " by the device") << "; "
              << (aborted == kResultOk ? "the device aborted the transfer"
                                       : "the device did not confirm the abort (" +
                                             ResultText(aborted) + ")")
              << "; " << KeepPartial(file, geometry_) << "\n";
    return kExitCancelled;
}

int ScanPages(const ScanOptions &options, const PageGeometry &geometry,
              const CancelOnInterrupt &cancel)
{
    PageScan scan(options, geometry, cancel);
    int pages = 0;
    for (;;) {
        const int result = scan.Run(pages + 1);
        if (result != kExitSuccess)
            return result;
        ++pages;
        if (!options.batch)
            return kExitSuccess;
        int32_t exist = 0;
        const int32_t asked = SD_ExistNextPage(&exist);
        if (asked == kResultCancelled || cancel.requested())
            return ReportCancelled("after page " + std::to_string(pages));
        if (asked != kResultOk || exist == 0)
            break;
    }
    std::cout << pages << (pages == 1 ? " page" : " pages") << " scanned\n";
    return kExitSuccess;
}

int Scan(const ScanOptions &options, const CancelOnInterrupt &cancel)
{
    int32_t major = 0, minor = 0;
    const int32_t version = SD_GetTcpSocketIFVersion(&major, &minor);
    if (version == kResultCancelled)
        return ReportCancelled("before the scan began");
    if (version != kResultOk && version != 1)
        return ReportStepFailure("reading the interface version", version, 0);
    if (major != 1 && major != 2) {
        std::cerr << "tolvex: the device speaks interface version " << major << "." << minor
                  << "; the tool knows the settings of versions 1 and 2\n";
        return kExitUsage;
    }
    int result = CheckAgainstDevice(options);
    if (result == kExitSuccess)
        result = SendSettings(major, options);
    PageGeometry geometry;
    if (result == kExitSuccess)
        result = ReadGeometry(major, options, &geometry);
    if (result == kExitSuccess)
        result = ScanPages(options, geometry, cancel);
    return result;
}

}  // namespace

int RunScan(const ConnectOptions &connect, const ScanOptions &options)
{
    // Refused before the device is bothered; later pages are checked as they come.
    const std::string first = PageFileName(options.output, 1);
    if (!options.force && PageFile::Exists(first)) {
        std::cerr << "tolvex: \"" << first << "\" exists (--force replaces it)\n";
        return kExitOutputFile;
    }
    const int connected = ConnectDevice(connect);
    if (connected != kExitSuccess)
        return connected;
    int result;
    {
        CancelOnInterrupt cancel;
        result = Scan(options, cancel);
    }
    SD_DisconnectDevice();
    return result;
}
