// The devices' keys seen so far ("tofu" mode), one record per device for the
// user: under HKEY_CURRENT_USER\SOFTWARE\NORDVALE\Quarto_SDK\wirelink\KnownDevices,
// value name the device's "host:port" (PortText::deviceName), REG_SZ data
// its key's fingerprint in 64 lowercase hex digits.
#ifndef WIRELINK_KNOWN_DEVICES_H
#define WIRELINK_KNOWN_DEVICES_H

#include <cstdint>
#include <string>
#include <vector>

// The fingerprint recorded for deviceName, lower-cased; empty when there is
// none (or the record is not text).
std::string FindKnownDevice(const std::string &deviceName);

// Records fingerprint for deviceName, replacing an older record. False when
// the key cannot be created or written.
bool RecordKnownDevice(const std::string &deviceName, const std::string &fingerprint);

struct KnownDevice {
    std::string deviceName;   // "host:port"
    std::string fingerprint;  // lower case, at most 64 characters
};

// Every record whose name is shorter than maxNameLength and whose data is
// text, sorted by name (byte order); empty when there is no record.
std::vector<KnownDevice> ListKnownDevices(size_t maxNameLength);

// Removes every record "host:PORT" of host (in the form of a record's name:
// lower case, an IPv6 host in brackets), any port, compared without case.
// *removed receives how many went. False when a record could not be removed.
bool ForgetKnownDevices(const std::string &host, uint32_t *removed);

#endif
