// Default settings and their device form.
#include "twain_settings.h"

#include <algorithm>

// Turns the device's ranges into starting settings, and negotiated settings into a request for the
// device. BitDepthOf and DeviceSettingsOf both take a pixel type other than RGB or gray as black
// and white, so depth and device pixels agree.
AcquireSettings DefaultSettings(const DeviceRanges &ranges)
{
    AcquireSettings settings;
    settings.pixelType = ranges.color ? TWPT_RGB : ranges.gray ? TWPT_GRAY : TWPT_BW;
    // A device with 75 to 200 dpi starts at 200.
    settings.xResolution = std::clamp(300, ranges.lowXResolution, ranges.highXResolution);
    settings.yResolution = std::clamp(300, ranges.lowYResolution, ranges.highYResolution);
    // Integer division drops the half: levels 0 to 5 give 2.
    settings.density = (ranges.lowDensity + ranges.highDensity) / 2;
    return settings;
}

int32_t BitDepthOf(TW_UINT16 pixelType)
{
    return pixelType == TWPT_RGB ? 24 : pixelType == TWPT_GRAY ? 8 : 1;
}

DeviceScanSettings DeviceSettingsOf(const AcquireSettings &settings)
{
    DeviceScanSettings device;
    device.pixels = settings.pixelType == TWPT_RGB    ? DevicePixels::Color
                    : settings.pixelType == TWPT_GRAY ? DevicePixels::Gray
                                                      : DevicePixels::BlackAndWhite;
    device.xResolution = settings.xResolution;
    device.yResolution = settings.yResolution;
    device.density = settings.density;
    device.feeder = settings.feederEnabled;
    // Duplex needs the feeder. The negotiated flag itself stays set, so it counts again once the
    // feeder is on.
    device.duplex = settings.feederEnabled && settings.duplexEnabled;
    device.area = settings.frame;
    return device;
}
