// Little-endian fields of the device's records (box and job records, the scan
// image information, the scan document data), read byte by byte so that
// neither the host's byte order nor the field's alignment matters. The
// caller has checked that the bytes are there.
#ifndef TOLVEX_BYTE_ORDER_H
#define TOLVEX_BYTE_ORDER_H

#include <cstdint>

inline uint16_t ReadLittleEndian16(const uint8_t *at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t ReadLittleEndian32(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

#endif
