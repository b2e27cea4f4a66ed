// What the application has negotiated for the next acquisition, in the
// device's terms, and the values a reset gives, made from the device's
// ranges.
#ifndef QUARTO_TWAIN_SETTINGS_H
#define QUARTO_TWAIN_SETTINGS_H

#include <string>

#include "twain_device.h"
#include "twain_types.h"

// The largest page the device takes: 8.5 by 14 inches (legal), in 1/300 inch.
constexpr int32_t kPhysicalWidth = 2550;
constexpr int32_t kPhysicalHeight = 4200;
// The device's unit: 1/300 inch.
constexpr int32_t kDeviceUnitsPerInch = 300;

struct AcquireSettings {
    TW_INT16 transferCount = -1;  // -1: as many as the device gives
    TW_UINT16 transferMechanism = TWSX_NATIVE;
    TW_UINT16 pixelType = TWPT_RGB;
    TW_UINT16 units = TWUN_INCHES;
    int32_t xResolution = 300, yResolution = 300;  // dpi
    DeviceArea frame;                              // 1/300 inch
    int32_t density = 50;                          // the device's level
    bool feederEnabled = false;
    bool duplexEnabled = false;
    bool indicators = true;
    std::string fileName = "TWAIN.TMP";
    TW_UINT16 fileFormat = TWFF_BMP;
};

// The values after MSG_OPENDS and every reset: native transfers of all
// pages, colour when the device has it (else gray, else black and white),
// inches, 300 dpi held to the device's range, a letter page, the middle
// density, the flatbed, simplex, indicators on, "TWAIN.TMP" as a bitmap.
AcquireSettings DefaultSettings(const DeviceRanges &ranges);

// The bits per pixel of a pixel type: 1, 8 or 24.
int32_t BitDepthOf(TW_UINT16 pixelType);

// The device's scan settings for what was negotiated.
DeviceScanSettings DeviceSettingsOf(const AcquireSettings &settings);

#endif
