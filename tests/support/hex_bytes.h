// Bytes written as pairs of hex digits ("0A1b" gives 0x0A 0x1B), the way test
// vectors are published; a trailing odd digit is ignored.
#ifndef QUARTO_TEST_HEX_BYTES_H
#define QUARTO_TEST_HEX_BYTES_H

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> HexBytes(const std::string &hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

#endif
