// tolvex scan: settings, image area, geometry, then page by page
// (SD_StartScan, SD_ReadDataBlock until the end of the data, SD_ExistNextPage).
#include "scan_command.h"

#include <cstdint>
#include <iostream>
#include <string>

#include "Tolvex.h"
#include "cancel_signal.h"
#include "error_text.h"
#include "exit_codes.h"
#include "output_check.h"
#include "page_file.h"
#include "page_scan.h"
#include "wirelink.h"

namespace {

// The tool's settings values (the device's own numbers, passed unchanged).
constexpr int16_t kScanTypeFlatbed = 0;
constexpr int16_t kScanTypeFeeder = 1;

// The resolution, the density and the source against what the device
// reported at connect.
int CheckAgainstDevice(const ScanOptions &options)
{
    // One resolution goes out for both axes, so it must lie in the overlap of the two ranges: with
    // X at 100 to 600 and Y at 75 to 1200, only 100 to 600 passes.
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
    int16_t lowDensity = 0, highDensity = 0;
    SD_GetLDARange(&lowDensity, &highDensity);
    // A negative density means none was given; SendSettings then picks one from this same range.
    if (options.density >= 0 && (options.density < lowDensity || options.density > highDensity)) {
        std::cerr << "tolvex: --density " << options.density << ": the device adjusts density "
                  << lowDensity << " to " << highDensity << "\n";
        return kExitUsage;
    }
    // The flatbed needs none of the feeder queries below.
    if (options.source == ScanSource::Flatbed)
        return kExitSuccess;
    // The feeder is switched on before it is asked about duplex and paper; a false answer ends the
    // scan here.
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
    if (result == WL_CANCELLED)
        return ReportCancelled("before the scan began");
    // Only a clear answer of no paper stops the scan. Apart from a cancel, a query that fails lets
    // the scan go on.
    if (result == TOLVEX_S_OK && paper == 0) {
        std::cerr << "tolvex: the document feeder is empty\n";
        return kExitDeviceRefused;
    }
    return kExitSuccess;
}

int SendSettings(int major, const ScanOptions &options)
{
    // The range is read again because CheckAgainstDevice keeps its copy to itself. The middle of 0
    // to 100 is 50, and the sum is formed as int, so two 16-bit limits cannot overflow it.
    int16_t lowLda = 0, highLda = 0;
    SD_GetLDARange(&lowLda, &highLda);
    _SCANPARAM_1 settings{};
    // Both feeder sources share one scan type; lDuplex alone tells them apart.
    settings.sScanType = options.source == ScanSource::Flatbed ? kScanTypeFlatbed : kScanTypeFeeder;
    settings.lDuplex = options.source == ScanSource::AdfDuplex ? 1 : 0;
    // Without --density the middle of the range: neutral.
    settings.sLDA =
        static_cast<int16_t>(options.density >= 0 ? options.density : (lowLda + highLda) / 2);
    settings.lPixelType = PixelTypeFor(major, options);
    settings.lXResolution = options.resolution;
    settings.lYResolution = options.resolution;
    uint32_t error = 0;
    const int32_t result = SD_SetScanParameters(settings, &error);
    if (result == WL_CANCELLED)
        return ReportCancelled("before the scan began");
    if (result != TOLVEX_S_OK)
        return ReportStepFailure("sending the scan settings", result, error);
    return kExitSuccess;
}

// Selects the area and reads the geometry back in the device's dialect; the
// device's answer is checked against the mode before any file is made.
int ReadGeometry(int major, const ScanOptions &options, PageGeometry *geometry)
{
    // The rectangle wants edges, not extents, hence left + width and top + height. An A4 page at
    // the origin gives 0, 0, 2480, 3508.
    const AreaUnits area = AreaInUnits(options);
    // At 300 dpi a pixel is the device's unit of 1/300 inch: nothing is rounded.
    const TOLVEX_RECT rect = {area.left, area.top, area.left + area.width, area.top + area.height};
    const int32_t sent = SD_SetImageSize(rect, 300);
    if (sent != TOLVEX_S_OK)
        return ReportStepFailure("selecting the image area", sent, 0);
    const int32_t read = ReadAnnouncedGeometry(major, geometry);
    if (read == WL_CANCELLED)
        return ReportCancelled("before the scan began");
    if (read != TOLVEX_S_OK)
        return ReportStepFailure("reading the page geometry", read, 0);
    // These two fields come from the options, not from the device's answer, and must be set before
    // CheckPageGeometry looks at the whole.
    geometry->bitsPerPixel = BitsPerPixelFor(options);
    geometry->resolution = options.resolution;
    return CheckPageGeometry(*geometry);
}

// One PageScan serves the whole run, so that a format holding several pages can gather them in one
// file; each normal end goes through its Finish.
int ScanPages(const ScanOptions &options, const PageGeometry &geometry,
              const CancelOnInterrupt &cancel)
{
    PageScan scan(options, geometry, cancel);
    int pages = 0;
    for (;;) {
        // The page number counts on from batchStart: with a start of 5, the third page (pages ==
        // 2) is number 7. The second argument is true for the first page only.
        const int result = scan.Run(options.batchStart + pages, pages == 0);
        if (result != kExitSuccess)
            return result;
        ++pages;
        if (cancel.requested())
            return scan.CancelledAfter(pages);
        if (!options.batch)
            return scan.Finish();
        // pages is at least 1 here, so a batchCount of 0 never matches and sets no limit. Testing
        // it before SD_ExistNextPage spares the device a question once the limit is reached.
        if (pages == options.batchCount)
            break;
        int32_t exist = 0;
        const int32_t asked = SD_ExistNextPage(&exist);
        if (asked == WL_CANCELLED || cancel.requested())
            return scan.CancelledAfter(options.batchStart + pages - 1);
        if (asked != TOLVEX_S_OK || exist == 0)
            break;
    }
    // Finish comes before the count, so no summary claims pages whose output could not be
    // completed.
    const int finished = scan.Finish();
    if (finished != kExitSuccess)
        return finished;
    SummaryStream(options.output) << pages << (pages == 1 ? " page" : " pages") << " scanned\n";
    return kExitSuccess;
}

// Runs the steps on a connected device in a fixed order: version, checks, settings, geometry,
// pages. Each step runs only if the one before it returned kExitSuccess, and the first other code
// is the result.
int Scan(const ScanOptions &options, const CancelOnInterrupt &cancel)
{
    int32_t major = 0, minor = 0;
    const int32_t version = SD_GetTcpSocketIFVersion(&major, &minor);
    if (version == WL_CANCELLED)
        return ReportCancelled("before the scan began");
    // A result of 1 is accepted as well; the check of major below then decides.
    if (version != TOLVEX_S_OK && version != 1)
        return ReportStepFailure("reading the interface version", version, 0);
    // PixelTypeFor treats every major version but 1 as 2, so other versions have to be stopped
    // here.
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
    const int checked =
        CheckOutputPath(PageFileName(options.output, options.batchStart), options.force);
    if (checked != kExitSuccess)
        return checked;
    // A failed connect returns at once, without SD_DisconnectDevice; after a successful one, every
    // result of Scan reaches the disconnect below.
    const int connected = ConnectDevice(connect);
    if (connected != kExitSuccess)
        return connected;
    int result;
    {
        // The inner block ends the life of cancel before the device is disconnected.
        CancelOnInterrupt cancel;
        result = Scan(options, cancel);
    }
    SD_DisconnectDevice();
    return result;
}
