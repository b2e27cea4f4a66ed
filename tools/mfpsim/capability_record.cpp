/*
 * Converts the capability fields to and from their little-endian bytes, and names them in the
 * order of the enum that indexes them.
 */
#include "capability_record.h"

namespace mfpsim {

const char *const kCapabilityFieldNames[kCapabilityFieldCount] = {
    "reserved",         "max_x_resolution", "min_x_resolution",
    "max_y_resolution", "min_y_resolution", "adf",
    "duplex",           "color_types",      "max_lda",
    "min_lda",          "lda_step",         "lda_step_denominator",
    "scan_modes",       "compressions",     "paper_size_types",
};

std::string EncodeCapabilities(const CapabilityRecord &record)
{
    std::string bytes;
    for (int16_t field : record) {
        // Negative fields keep their two's complement bits: -2 becomes 0xfffe, written as fe ff.
        const auto value = static_cast<uint16_t>(field);
        bytes += static_cast<char>(value & 0xff);
        bytes += static_cast<char>(value >> 8);
    }
    return bytes;
}

CapabilityRecord DecodeCapabilities(const std::string &bytes)
{
    CapabilityRecord record{};
    // Of 5 bytes, fields 0 and 1 are read and the odd fifth byte is dropped; bytes past the last
    // field are ignored.
    for (size_t i = 0; i < kCapabilityFieldCount && 2 * i + 1 < bytes.size(); ++i) {
        const auto low = static_cast<uint8_t>(bytes[2 * i]);
        const auto high = static_cast<uint8_t>(bytes[2 * i + 1]);
        record[i] = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
    }
    return record;
}

}  // namespace mfpsim
