// The condition code that a device failure reports through DAT_STATUS: the
// nearest of the standard's codes to what the device said. The device's own
// number stays in the log.
#ifndef QUARTO_TWAIN_CONDITION_H
#define QUARTO_TWAIN_CONDITION_H

#include "twain_device.h"
#include "twain_types.h"

// TWCC_SUCCESS for an outcome that is ok; otherwise by the device's error
// number when it names a cause, else by the library's result.
TW_UINT16 ConditionForDevice(const DeviceOutcome &outcome);

// One line for the log: the step, the library's result, the device's number.
std::string DescribeDeviceOutcome(const DeviceOutcome &outcome);

#endif
