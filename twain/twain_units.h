// Lengths between the device's 1/300 inch and the application's ICAP_UNITS:
// inches, centimetres, or pixels at the current resolution.
#ifndef QUARTO_TWAIN_UNITS_H
#define QUARTO_TWAIN_UNITS_H

#include <cstdint>

#include "twain_types.h"

// Whether the data source offers units.
bool UnitsSupported(TW_UINT16 units);

// deviceUnits (1/300 inch) in units; resolution is the dpi that pixels
// count at.
TW_FIX32 LengthInUnits(int32_t deviceUnits, TW_UINT16 units, int32_t resolution);

// A length in units as 1/300 inch, rounded to the nearest.
int32_t DeviceUnitsOf(TW_FIX32 length, TW_UINT16 units, int32_t resolution);

#endif
