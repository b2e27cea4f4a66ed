// Unit conversion of lengths.
#include "twain_units.h"

#include <cmath>

#include "twain_fix32.h"
#include "twain_settings.h"

namespace {

// Units of each kind in one inch.
double PerInch(TW_UINT16 units, int32_t resolution)
{
    switch (units) {
    case TWUN_CENTIMETERS:
        return 2.54;
    case TWUN_PIXELS:
        return resolution;
    default:
        return 1;
    }
}

}  // namespace

bool UnitsSupported(TW_UINT16 units)
{
    return units == TWUN_INCHES || units == TWUN_CENTIMETERS || units == TWUN_PIXELS;
}

TW_FIX32 LengthInUnits(int32_t deviceUnits, TW_UINT16 units, int32_t resolution)
{
    return Fix32Of(deviceUnits * PerInch(units, resolution) / kDeviceUnitsPerInch);
}

int32_t DeviceUnitsOf(TW_FIX32 length, TW_UINT16 units, int32_t resolution)
{
    const double inches = ValueOf(length) / PerInch(units, resolution);
    return static_cast<int32_t>(std::lround(inches * kDeviceUnitsPerInch));
}
