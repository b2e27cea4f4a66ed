// The pixel type of the version 1 dialect: the data type command for the
// pixel class, then the data width command for its bit depth, each
// acknowledged by the device.
#include <cstddef>

#include "status_ack.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "scan_settings.h"

namespace {

// Both commands share the refusal handling of the version 1 setters.
constexpr AcknowledgedCommand kDataType{
    CMD_DATA_TYPE,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};
constexpr AcknowledgedCommand kDataWidth{
    CMD_BITS_PER_PIXEL,
    AckSendFailure::Fail,
    {TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED, TOLVEX_ERR_SETTING_REFUSED}};

struct BitDepth {
    uint16_t depth;        // low half of the pixel type
    int32_t widthSent;     // value of the data width command
    int32_t bitsPerPixel;  // what m_BitsPerPixel records
};

struct PixelClass {
    int32_t dataType;  // value of the data type command
    BitDepth depths[3];
    size_t depthCount;
};

// Indexed by the pixel class: black-and-white, gray, color.
constexpr PixelClass kPixelClasses[] = {
    {0, {{1, 1, 1}}, 1},
    {4, {{4, 4, 4}, {8, 8, 8}, {12, 12, 12}}, 3},
    {5, {{8, 24, 24}}, 1},
};
constexpr uint32_t kPixelClassCount = sizeof kPixelClasses / sizeof kPixelClasses[0];

const BitDepth *FindDepth(const PixelClass &pixelClass, uint16_t depth)
{
    for (size_t i = 0; i < pixelClass.depthCount; ++i) {
        if (pixelClass.depths[i].depth == depth)
            return &pixelClass.depths[i];
    }
    return nullptr;
}

}  // namespace

HRESULT SD_SetPixelType(int32_t lType, uint32_t *pError)
{
    const uint32_t type = static_cast<uint32_t>(lType);
    const uint32_t classIndex = type >> 16;
    const uint16_t depth = static_cast<uint16_t>(type & 0xFFFF);
    if (classIndex >= kPixelClassCount)
        return E_FAIL;
    const PixelClass &pixelClass = kPixelClasses[classIndex];

    const HRESULT typeResult = SD_AcknowledgedCommand(
        kDataType, SD_SendCommand(kDataType.code, pixelClass.dataType), pError);
    const BitDepth *width = FindDepth(pixelClass, depth);
    // A refused type, or a depth the class does not take, ends the operation
    // on the data type's acknowledgement.
    if (typeResult != S_OK || width == nullptr)
        return typeResult;

    const HRESULT sent = SD_SendCommand(kDataWidth.code, width->widthSent);
    // Recorded before the outcome is known: a failed or refused width still
    // leaves the new value.
    m_BitsPerPixel = width->bitsPerPixel;
    return SD_AcknowledgedCommand(kDataWidth, sent, pError);
}
