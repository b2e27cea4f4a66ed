// The device's capability record (upload kind 258): fifteen signed 16-bit
// little-endian fields, 30 bytes, in the order of kCapabilityFieldNames. The
// scenario's "capabilities" section is encoded into it, and the scanning
// model decodes what the device reports from it, so a record given as hex
// and one given by field names are checked alike.
#ifndef MFPSIM_CAPABILITY_RECORD_H
#define MFPSIM_CAPABILITY_RECORD_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mfpsim {

enum CapabilityField : size_t {
    kCapReserved,  // not read by the library
    kCapMaxXResolution,
    kCapMinXResolution,
    kCapMaxYResolution,
    kCapMinYResolution,
    kCapAdf,         // nonzero: a document feeder
    kCapDuplex,      // above 0: two-sided scanning
    kCapColorTypes,  // bit set of pixel classes 0 to 2
    kCapMaxLda,
    kCapMinLda,
    kCapLdaStep,
    kCapLdaStepDenominator,
    kCapScanModes,     // bit set of scan modes 0 to 8
    kCapCompressions,  // bit set of compression modes (bits 0 to 3)
    kCapPaperSizeTypes,
    kCapabilityFieldCount
};

constexpr size_t kCapabilityRecordSize = 2 * kCapabilityFieldCount;  // 30

// The scenario's names of the fields, in record order.
extern const char *const kCapabilityFieldNames[kCapabilityFieldCount];

using CapabilityRecord = std::array<int16_t, kCapabilityFieldCount>;

// The 30 record bytes.
std::string EncodeCapabilities(const CapabilityRecord &record);
// The fields of bytes; fields that bytes does not reach whole are 0.
CapabilityRecord DecodeCapabilities(const std::string &bytes);

}  // namespace mfpsim

#endif
