// The devices' keys seen so far ("tofu" mode), one record per device for the
// user: under HKEY_CURRENT_USER\SOFTWARE\NORDVALE\Quarto_SDK\wirelink\KnownDevices,
// value name the device's "host:port" (PortText::deviceName), REG_SZ data
// its key's fingerprint in 64 lowercase hex digits.
#ifndef WIRELINK_KNOWN_DEVICES_H
#define WIRELINK_KNOWN_DEVICES_H

#include <string>

// The fingerprint recorded for deviceName, lower-cased; empty when there is
// none (or the record is not text).
std::string FindKnownDevice(const std::string &deviceName);

// Records fingerprint for deviceName, replacing an older record. False when
// the key cannot be created or written.
bool RecordKnownDevice(const std::string &deviceName, const std::string &fingerprint);

#endif
