// The device behind an open handle: connect, capabilities, settings, pages.
#include "sane_scanner.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "Tolvex.h"
#include "wirelink.h"

namespace {

// The meaning of a device error number from the public list, or null.
const char *DeviceErrorMeaning(uint32_t error)
{
// Turns one entry of the library's error list into a case, so the list stays the single source of
// the texts. The value parameter is not used, and name has to be a constant expression to serve as
// a label.
#define QUARTO_SANE_MEANING_CASE(name, value, meaning) \
    case name:                                         \
        return meaning;
    switch (error) {
        TOLVEX_DEVICE_ERROR_MAP(QUARTO_SANE_MEANING_CASE)
    default:
        // StatusText then shows the bare number.
        return nullptr;
    }
#undef QUARTO_SANE_MEANING_CASE
}

constexpr uint32_t kBlockSize = 1 << 20;
// Empty blocks in a row that a page may have before its rows are all in: a
// device that keeps sending nothing must not hold the front end for ever.
constexpr int kMostEmptyBlocks = 16;
// A page the backend refuses: wider rows or more bytes than any real page.
constexpr int32_t kLongestLine = 1 << 20;
constexpr uint64_t kLargestPage = 4ull << 30;
constexpr double kUnitsPerMm = 300.0 / 25.4;

// These classes serve twice: Open looks for them in the device's list of colours, and PixelType
// packs them into the settings.
constexpr int32_t kClassLineart = 0;
constexpr int32_t kClassGray = 1;
constexpr int32_t kClassColor = 2;

int32_t ToUnits(double mm)
{
    // Rounds to the nearest unit rather than down: 210 mm is 2480.3 and gives 2480, 297 mm is
    // 3507.9 and gives 3508.
    return static_cast<int32_t>(std::lround(mm * kUnitsPerMm));
}

// The class sits at bit 16 for interface version 1 and at bit 8 for version 2, with the depth in
// the low bits. Colour is 0x20008 or 0x208. The depth counts one sample, so colour has 8 here and
// 24 in BitsPerPixel.
int32_t PixelType(int major, ScanColour colour)
{
    const int32_t pixelClass = colour == ScanColour::Color  ? kClassColor
                               : colour == ScanColour::Gray ? kClassGray
                                                            : kClassLineart;
    const int32_t depth = colour == ScanColour::Lineart ? 1 : 8;
    return (pixelClass << (major == 1 ? 16 : 8)) | depth;
}

std::string Step(const std::string &what, int32_t result, uint32_t error)
{
    std::string text = what + " failed (result " + std::to_string(result);
    // The device error is shown just for TOLVEX_S_FALSE; with other results the number is left
    // out.
    if (result == TOLVEX_S_FALSE && error != 0)
        text += ", device error " + std::to_string(error);
    return text + ")";
}

// TOLVEX_S_FALSE is taken as the device turning the request down, hence INVAL; what remains counts
// as a failed exchange. TransferPage does not use this mapping and reports its failed reads as
// IO_ERROR.
SANE_Status StatusOf(int32_t result)
{
    if (result == WL_CANCELLED)
        return SANE_STATUS_CANCELLED;
    return result == TOLVEX_S_FALSE ? SANE_STATUS_INVAL : SANE_STATUS_IO_ERROR;
}

}  // namespace

int BitsPerPixel(ScanColour colour)
{
    return colour == ScanColour::Color ? 24 : colour == ScanColour::Gray ? 8 : 1;
}

SANE_Status Scanner::Open(const SaneDeviceEntry &entry, const std::string &user,
                          const std::string &password, const std::string &account,
                          const std::string &accountPassword, std::string *problem)
{
    Close();
    SD_SetUsingSSL(entry.ssl ? 1 : 0);
    uint32_t error = 0;
    if (SD_ConnectDevice(entry.host.c_str(), user.c_str(), password.c_str(), account.c_str(),
                         accountPassword.c_str(), &error) != 1) {
        // 0 after a failed connect: the link opened and a later step failed.
        // The transport knows whether the link itself failed (silence, a
        // reset, broken framing); otherwise the login, the step after the
        // records, was refused.
        int32_t linkFailure = WL_OK;
        ND_GetLastFailure(&linkFailure, nullptr);
        if (error == 0 && linkFailure == WL_OK) {
            *problem = "the device refused the login";
            return SANE_STATUS_ACCESS_DENIED;
        }
        if (error == 0) {
            *problem = "the link to " + entry.host +
                       " failed during the connect (transport error " +
                       std::to_string(linkFailure) + ")";
            return SANE_STATUS_IO_ERROR;
        }
        *problem =
            "the connection to " + entry.host + " failed (error " + std::to_string(error) + ")";
        return SANE_STATUS_IO_ERROR;
    }
    // Set before the version check, because Close disconnects only when open_ is true.
    open_ = true;
    int32_t minor = 0;
    if (SD_GetTcpSocketIFVersion(&major_, &minor) != TOLVEX_S_OK || (major_ != 1 && major_ != 2)) {
        *problem = "the device speaks interface version " + std::to_string(major_) +
                   "; versions 1 and 2 are known";
        Close();
        return SANE_STATUS_UNSUPPORTED;
    }

    ScannerCapabilities caps;
    int16_t lowX = 0, highX = 0, lowY = 0, highY = 0;
    SD_GetXResolutionRange(&lowX, &highX);
    SD_GetYResolutionRange(&lowY, &highY);
    // One resolution is sent for both axes, so the range is what the two have in common: 75 to 600
    // across and 100 to 400 down give 100 to 400. Ranges that do not meet collapse to the low end,
    // and outputs left at zero give 1 to 1.
    caps.lowResolution = lowX > lowY ? lowX : lowY;
    caps.highResolution = highX < highY ? highX : highY;
    if (caps.lowResolution < 1)
        caps.lowResolution = 1;
    if (caps.highResolution < caps.lowResolution)
        caps.highResolution = caps.lowResolution;
    int16_t classes[16] = {};
    int32_t count = 16;
    // Without a usable answer the defaults stand and all three colours are offered. With one, only
    // the listed classes count: 0 and 2 give lineart and colour but no gray.
    if (SD_GetSupportValue("color", classes, &count) == 1 && count > 0) {
        caps.color = caps.gray = caps.lineart = false;
        for (int32_t i = 0; i < count; ++i) {
            caps.lineart |= classes[i] == kClassLineart;
            caps.gray |= classes[i] == kClassGray;
            caps.color |= classes[i] == kClassColor;
        }
    }
    int16_t lowDensity = 0, highDensity = 0;
    SD_GetLDARange(&lowDensity, &highDensity);
    caps.lowDensity = lowDensity;
    caps.highDensity = highDensity < lowDensity ? lowDensity : highDensity;
    caps.feeder = SD_EnableADF() != 0;
    // Duplex is asked about only when there is a feeder.
    caps.duplex = caps.feeder && SD_IsDuplexSupported() != 0;
    _DEVINFO info{};
    if (SD_GetDeviceInformation2(&info, sizeof info, &error) == TOLVEX_S_OK) {
        // strnlen keeps the read inside szInfo even when the text fills it without a terminator.
        // "Acme X 200" becomes vendor "Acme" and model "X 200"; a single word is all vendor. If
        // the device gives no information both stay empty and the open still succeeds.
        std::string text(info.szInfo, strnlen(info.szInfo, sizeof info.szInfo));
        const size_t blank = text.find(' ');
        caps.vendor = text.substr(0, blank);
        caps.model = blank == std::string::npos ? "" : text.substr(blank + 1);
    }
    // Stored only once everything is read, so a failed open leaves the earlier capabilities in
    // place.
    capabilities_ = caps;
    return SANE_STATUS_GOOD;
}

void Scanner::Close()
{
    if (open_)
        SD_DisconnectDevice();
    open_ = false;
}

std::string Scanner::StatusText()
{
    int32_t error = 0;
    const int32_t result = SD_GetScannerStatus(&error);
    // The results read the other way round here: TOLVEX_S_FALSE means there is no error to report,
    // TOLVEX_S_OK that one was fetched.
    if (result == TOLVEX_S_FALSE)
        return "ready";
    if (result == TOLVEX_S_OK) {
        const char *meaning = DeviceErrorMeaning(static_cast<uint32_t>(error));
        return "error " + std::to_string(error) + (meaning ? std::string(": ") + meaning : "");
    }
    return "unknown";
}

bool Scanner::FeederHasPaper()
{
    int32_t paper = 0;
    // No feeder, a failed question and an empty feeder all give false. StartScan asks for itself
    // because it has to tell a cancel from an empty feeder.
    return capabilities_.feeder && SD_HasADFPaper(&paper) == TOLVEX_S_OK && paper != 0;
}

SANE_Status Scanner::StartScan(const ScanRequest &request, ScanGeometry *geometry,
                               std::string *problem)
{
    if (request.feed != ScanFeed::Flatbed) {
        int32_t paper = 0;
        const int32_t asked = SD_HasADFPaper(&paper);
        if (asked == WL_CANCELLED)
            return SANE_STATUS_CANCELLED;
        // Only a clear answer of no paper stops the scan; after a failed question the settings are
        // still sent.
        if (asked == TOLVEX_S_OK && paper == 0) {
            *problem = "the document feeder is empty";
            return SANE_STATUS_NO_DOCS;
        }
    }
    int16_t lowLda = 0, highLda = 0;
    SD_GetLDARange(&lowLda, &highLda);
    _SCANPARAM_1 settings{};
    settings.sScanType = request.feed == ScanFeed::Flatbed ? 0 : 1;
    settings.lDuplex = request.feed == ScanFeed::AdfDuplex ? 1 : 0;
    // Without a density asked for the middle of the range: neutral.
    settings.sLDA =
        static_cast<int16_t>(request.density >= 0 ? request.density : (lowLda + highLda) / 2);
    settings.lPixelType = PixelType(major_, request.colour);
    settings.lXResolution = request.resolution;
    settings.lYResolution = request.resolution;
    uint32_t error = 0;
    int32_t result = SD_SetScanParameters(settings, &error);
    if (result != TOLVEX_S_OK) {
        *problem = Step("sending the scan settings", result, error);
        return StatusOf(result);
    }
    // At 300 dpi a pixel is the device's unit of 1/300 inch.
    const int32_t left = ToUnits(request.left), top = ToUnits(request.top);
    // The far edges add the rounded width and height to the rounded corner, so the size in units
    // does not depend on the position: left 10 mm is 118, width 210 mm is 2480, right is 2598.
    const TOLVEX_RECT rect = {left, top, left + ToUnits(request.width),
                              top + ToUnits(request.height)};
    // The 300 belongs to the rectangle's units and is independent of request.resolution.
    result = SD_SetImageSize(rect, 300);
    if (result == TOLVEX_S_OK)
        result = major_ == 1 ? SD_UpdateAreaParameters() : SD_UpdateAreaParameters2();
    if (result != TOLVEX_S_OK) {
        *problem = Step("selecting the image area", result, 0);
        return StatusOf(result);
    }
    geometry->pixelsPerLine = SD_GetPixelsPerLine();
    geometry->bytesPerLine = SD_GetBytesPerLine();
    geometry->lines = SD_GetLinesPerScan();
    // Rounded up to whole bytes: 1241 lineart pixels need 156 bytes, 1240 colour pixels 3720. The
    // 64-bit product cannot overflow on a huge announced width.
    const int64_t expectedLine =
        (static_cast<int64_t>(geometry->pixelsPerLine) * BitsPerPixel(request.colour) + 7) / 8;
    // The signs are tested first, so the casts to unsigned below see positive numbers only.
    if (geometry->pixelsPerLine <= 0 || geometry->lines <= 0 ||
        geometry->bytesPerLine != expectedLine || geometry->bytesPerLine > kLongestLine ||
        static_cast<uint64_t>(geometry->bytesPerLine) * static_cast<uint64_t>(geometry->lines) >
            kLargestPage) {
        *problem = "the device announced a page no scanner has: " +
                   std::to_string(geometry->pixelsPerLine) + " pixels in " +
                   std::to_string(geometry->bytesPerLine) + " bytes per line, " +
                   std::to_string(geometry->lines) + " lines";
        return SANE_STATUS_IO_ERROR;
    }
    int32_t value = 0;
    // 1 starts the first page of a scan; StartNextPage passes 0.
    result = SD_StartScan(1, &value, &error);
    if (result != TOLVEX_S_OK) {
        *problem = Step("starting the page", result, error);
        return StatusOf(result);
    }
    return SANE_STATUS_GOOD;
}

SANE_Status Scanner::StartNextPage(std::string *problem)
{
    int32_t exist = 0;
    int32_t result = SD_ExistNextPage(&exist);
    if (result == WL_CANCELLED)
        return SANE_STATUS_CANCELLED;
    // A failed inquiry ends the batch like an empty feeder; only a cancel is told apart. The
    // geometry is not read again, so later pages go by what StartScan returned.
    if (result != TOLVEX_S_OK || exist == 0) {
        *problem = "the document feeder has no more pages";
        return SANE_STATUS_NO_DOCS;
    }
    int32_t value = 0;
    uint32_t error = 0;
    result = SD_StartScan(0, &value, &error);
    if (result != TOLVEX_S_OK) {
        *problem = Step("starting the next page", result, error);
        return StatusOf(result);
    }
    return SANE_STATUS_GOOD;
}

SANE_Status Scanner::TransferPage(PageSpool &spool, std::string *problem)
{
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBlockSize]);
    if (!block) {
        *problem = "no memory for the transfer buffer";
        return SANE_STATUS_NO_MEM;
    }
    // Cleared before transferring_ is set: the other way round, a cancel arriving between the two
    // lines would be wiped out. In this order it stays in cancelled_ and is noticed after the
    // first read.
    cancelled_ = false;
    transferring_ = true;
    SANE_Status status = SANE_STATUS_GOOD;
    int emptyBlocks = 0;
    for (;;) {
        uint32_t count = 0;
        uint32_t error = 0;
        int32_t last = 0;
        const int32_t result = SD_ReadDataBlock(block.get(), kBlockSize, &count, &last, &error);
        // The flag counts even when the read succeeded, which catches a cancel that fell between
        // two reads. The block just read is then dropped.
        if (result == WL_CANCELLED || cancelled_) {
            status = SANE_STATUS_CANCELLED;
            *problem = "cancelled";
            break;
        }
        if (result != TOLVEX_S_OK) {
            status = SANE_STATUS_IO_ERROR;
            *problem = Step("reading the page", result, error);
            break;
        }
        // Comes before the test of last, since the final block may carry rows too.
        if (!spool.Append(block.get(), count, problem)) {
            status = SANE_STATUS_IO_ERROR;
            break;
        }
        if (last != 0)
            break;
        // The device ends a page with an empty block. With every row in
        // hand that block ends the page whatever error the device then
        // reports: a stale error on its stack would otherwise make the
        // library read again for ever.
        if (count == 0 && spool.complete())
            break;
        // Any block with data starts the count again; the 17th empty one in a row fails the page.
        emptyBlocks = count == 0 ? emptyBlocks + 1 : 0;
        if (emptyBlocks > kMostEmptyBlocks) {
            status = SANE_STATUS_IO_ERROR;
            *problem = "the device sent " + std::to_string(emptyBlocks) +
                       " empty blocks in a row (error " + std::to_string(error) + ")";
            break;
        }
    }
    // Cleared before the abort below, so that a cancel from here on does not call ND_Cancel into
    // that exchange.
    transferring_ = false;
    // Reached when the device marked its last block too early. It has finished sending by then, so
    // this path returns without an abort.
    if (status == SANE_STATUS_GOOD && !spool.complete()) {
        *problem = "the page ended after " + std::to_string(spool.received()) + " of " +
                   std::to_string(spool.pageBytes()) + " bytes";
        return SANE_STATUS_IO_ERROR;
    }
    if (status != SANE_STATUS_GOOD) {
        // The device need not send the rest.
        uint32_t error = 0;
        // The outcome of the abort is ignored; the caller gets the status that ended the loop.
        SD_AbortTransfer(&error);
    }
    return status;
}

void Scanner::CancelTransfer()
{
    // Set before transferring_ is looked at, so a transfer that is just starting still finds the
    // flag.
    cancelled_ = true;
    if (transferring_)
        ND_Cancel();
}
