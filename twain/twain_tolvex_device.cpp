// The scanner through the Tolvex library's exported calls.
#include "twain_tolvex_device.h"

#include "Tolvex.h"
#include "wirelink.h"

namespace {

// Used in both directions: PixelType sends these classes, and Open looks for them in the device's
// "color" list.
constexpr int32_t kClassLineart = 0;
constexpr int32_t kClassGray = 1;
constexpr int32_t kClassColor = 2;

DeviceOutcome Outcome(int32_t result, uint32_t deviceError, const char *what)
{
    DeviceOutcome outcome;
    outcome.result = result;
    // The device's number is kept only with TOLVEX_S_FALSE; with another result it is set to 0,
    // whatever the caller passed.
    outcome.deviceError = result == TOLVEX_S_FALSE ? deviceError : 0;
    outcome.what = what;
    return outcome;
}

// The library gives E_FAIL for a failed exchange whatever failed; when the
// link itself failed (dropped, silent) the transport's own failure is the
// cause to report.
DeviceOutcome WithLinkCause(DeviceOutcome outcome)
{
    int32_t linkFailure = WL_OK;
    if (outcome.result == TOLVEX_E_FAIL && ND_GetLastFailure(&linkFailure, nullptr) == WL_OK &&
        linkFailure != WL_OK) {
        outcome.what += " (the link failed)";
        outcome.result = linkFailure;
    }
    return outcome;
}

// The pixel type in the dialect of the interface version: version 1 has the
// class in the high 16 bits, version 2 in bits 8 to 15; the depth below.
int32_t PixelType(int major, DevicePixels pixels)
{
    const int32_t pixelClass = pixels == DevicePixels::Color  ? kClassColor
                               : pixels == DevicePixels::Gray ? kClassGray
                                                              : kClassLineart;
    const int32_t depth = pixels == DevicePixels::BlackAndWhite ? 1 : 8;
    // Colour is 2 with depth 8: 0x20008 for version 1, 0x208 for version 2. Black and white is 1
    // in both, as its class is 0.
    return (pixelClass << (major == 1 ? 16 : 8)) | depth;
}

}  // namespace

DeviceOutcome TolvexDevice::Open()
{
    // Opening again drops the earlier connection first.
    Close();
    SD_SetUsingSSL(connection_.ssl ? 1 : 0);
    uint32_t error = 0;
    const TolvexConnection &c = connection_;
    // This call reports success as 1, not as TOLVEX_S_OK.
    if (SD_ConnectDevice(c.host.c_str(), c.user.c_str(), c.password.c_str(), c.account.c_str(),
                         c.accountPassword.c_str(), &error) != 1) {
        // The transport knows whether the link itself failed; otherwise,
        // with no error, the login (the step after the records) was refused.
        int32_t linkFailure = WL_OK;
        ND_GetLastFailure(&linkFailure, nullptr);
        // Tested before error: a dropped link may leave error at 0 and would otherwise be reported
        // as a wrong login.
        if (linkFailure != WL_OK)
            return Outcome(linkFailure, 0, "connecting to the device");
        if (error == 0)
            return Outcome(TOLVEX_S_FALSE, TOLVEX_ERR_WRONG_LOGIN, "logging in to the device");
        return Outcome(TOLVEX_S_FALSE, error, "connecting to the device");
    }
    // Set before the version is read, because Close disconnects only when open_ is set.
    open_ = true;
    int32_t minor = 0;
    // Other versions must stop here: PixelType and Configure treat everything but 1 as version 2.
    if (SD_GetTcpSocketIFVersion(&major_, &minor) != TOLVEX_S_OK || (major_ != 1 && major_ != 2)) {
        Close();
        return Outcome(TOLVEX_E_FAIL, 0, "reading the interface version (1 and 2 are known)");
    }
    DeviceRanges ranges;
    int16_t lowX = 0, highX = 0, lowY = 0, highY = 0, lowDensity = 0, highDensity = 0;
    SD_GetXResolutionRange(&lowX, &highX);
    SD_GetYResolutionRange(&lowY, &highY);
    SD_GetLDARange(&lowDensity, &highDensity);
    // Each range is put in order, and resolutions start at 1 or more: a pair left at 0 and 0
    // becomes 1 to 1, and 100 with 50 becomes 100 to 100.
    ranges.lowXResolution = lowX > 0 ? lowX : 1;
    ranges.highXResolution = highX >= ranges.lowXResolution ? highX : ranges.lowXResolution;
    ranges.lowYResolution = lowY > 0 ? lowY : 1;
    ranges.highYResolution = highY >= ranges.lowYResolution ? highY : ranges.lowYResolution;
    ranges.lowDensity = lowDensity;
    ranges.highDensity = highDensity >= lowDensity ? highDensity : lowDensity;
    int16_t classes[16] = {};
    int32_t count = 16;
    // With a list, only the classes it names are offered. Without one, or with an empty one, the
    // defaults of DeviceRanges stand.
    if (SD_GetSupportValue("color", classes, &count) == 1 && count > 0) {
        ranges.color = ranges.gray = ranges.blackAndWhite = false;
        for (int32_t i = 0; i < count; ++i) {
            ranges.blackAndWhite |= classes[i] == kClassLineart;
            ranges.gray |= classes[i] == kClassGray;
            ranges.color |= classes[i] == kClassColor;
        }
    }
    ranges.feeder = SD_EnableADF() != 0;
    // Duplex needs the feeder; without one the device is not asked.
    ranges.duplex = ranges.feeder && SD_IsDuplexSupported() != 0;
    // Stored only now, so an Open that fails earlier leaves the former ranges in place.
    ranges_ = ranges;
    return Outcome(TOLVEX_S_OK, 0, "connecting to the device");
}

void TolvexDevice::Close()
{
    // Makes a second Close harmless, such as the destructor's after an explicit one.
    if (open_)
        SD_DisconnectDevice();
    open_ = false;
}

bool TolvexDevice::Online()
{
    if (!open_)
        return false;
    int32_t error = 0;
    const int32_t result = SD_GetScannerStatus(&error);
    // TOLVEX_S_FALSE counts as online: the device answered, though with an error of its own.
    return result == TOLVEX_S_OK || result == TOLVEX_S_FALSE;
}

// *loaded is false both for an empty feeder and for a failed question; the outcome tells them
// apart.
DeviceOutcome TolvexDevice::FeederLoaded(bool *loaded)
{
    int32_t paper = 0;
    const int32_t result = SD_HasADFPaper(&paper);
    *loaded = result == TOLVEX_S_OK && paper != 0;
    return Outcome(result, 0, "asking whether the feeder has paper");
}

// The order matters: parameters, then the area, then the update call of the device's version, and
// only then the geometry that results. On failure *geometry is left as it was.
DeviceOutcome TolvexDevice::Configure(const DeviceScanSettings &settings,
                                      DevicePageGeometry *geometry)
{
    _SCANPARAM_1 parameters{};
    parameters.sScanType = settings.feeder ? 1 : 0;
    parameters.lDuplex = settings.duplex ? 1 : 0;
    parameters.sLDA = static_cast<int16_t>(settings.density);
    parameters.lPixelType = PixelType(major_, settings.pixels);
    parameters.lXResolution = settings.xResolution;
    parameters.lYResolution = settings.yResolution;
    uint32_t error = 0;
    const int32_t sent = SD_SetScanParameters(parameters, &error);
    if (sent != TOLVEX_S_OK)
        return WithLinkCause(Outcome(sent, error, "sending the scan settings"));
    // At 300 dpi a pixel is the device's unit of 1/300 inch.
    const TOLVEX_RECT area = {settings.area.left, settings.area.top, settings.area.right,
                              settings.area.bottom};
    // The area is given at 300 dpi whatever the scan resolution: 8.5 inches is 2550 wide for a 600
    // dpi scan too.
    int32_t result = SD_SetImageSize(area, 300);
    if (result == TOLVEX_S_OK)
        result = major_ == 1 ? SD_UpdateAreaParameters() : SD_UpdateAreaParameters2();
    if (result != TOLVEX_S_OK)
        return WithLinkCause(Outcome(result, 0, "selecting the image area"));
    geometry->pixelsPerLine = SD_GetPixelsPerLine();
    geometry->bytesPerLine = SD_GetBytesPerLine();
    geometry->lines = SD_GetLinesPerScan();
    return Outcome(TOLVEX_S_OK, 0, "sending the scan settings");
}

DeviceOutcome TolvexDevice::StartPage(bool first)
{
    int32_t value = 0;
    uint32_t error = 0;
    const int32_t result = SD_StartScan(first ? 1 : 0, &value, &error);
    return WithLinkCause(
        Outcome(result, error, first ? "starting the first page" : "starting the next page"));
}

// As with the feeder, *exists is false on failure, so look at the outcome as well.
DeviceOutcome TolvexDevice::NextPageExists(bool *exists)
{
    int32_t next = 0;
    const int32_t result = SD_ExistNextPage(&next);
    *exists = result == TOLVEX_S_OK && next != 0;
    return Outcome(result, 0, "asking for the next page");
}

// Fills at most capacity bytes of the caller's buffer. *last is set on failure too, so check the
// outcome before relying on it.
DeviceOutcome TolvexDevice::ReadBlock(uint8_t *buffer, uint32_t capacity, uint32_t *count,
                                      bool *last)
{
    int32_t lastBuffer = 0;
    uint32_t error = 0;
    *count = 0;
    const int32_t result = SD_ReadDataBlock(buffer, capacity, count, &lastBuffer, &error);
    *last = lastBuffer != 0;
    return WithLinkCause(Outcome(result, error, "reading the page"));
}

// Starts, reads and writes the page in one call; StartPage and ReadBlock are not used with it.
DeviceOutcome TolvexDevice::ScanPageToFile(const std::string &path, bool first)
{
    int32_t value = 0;
    uint32_t error = 0;
    const int32_t result = SD_ScanToFile(path.c_str(), 0, first ? 1 : 0, &value, &error);
    return WithLinkCause(Outcome(result, error, "scanning the page to a file"));
}

void TolvexDevice::AbortTransfer()
{
    // The error is dropped: the data source calls this when a read has already ended early and has
    // its own outcome to report.
    uint32_t error = 0;
    SD_AbortTransfer(&error);
}

// Goes straight to the transport and touches no field of this object.
void TolvexDevice::Cancel()
{
    ND_Cancel();
}
