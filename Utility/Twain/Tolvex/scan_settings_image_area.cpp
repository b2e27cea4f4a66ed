// The image area: the four area commands, in 1/300 inch, that select the part
// of the page the device scans. The device does not acknowledge them.
#include <cstdint>
#include <limits>
#include <utility>

#include "boundary_guard.h"
#include "Tolvex.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "scan_settings.h"

namespace {

constexpr int64_t kDeviceUnitsPerInch = 300;
// SD_SetImageSize2 always asks for a letter page: 8.5 by 11 inches.
constexpr int32_t kLetterWidth = 2550;
constexpr int32_t kLetterHeight = 3300;

// The low 16 bits as a signed number: what the area commands carry.
int16_t CutTo16Bits(int64_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF));
}

// Sends the four area commands in order; the first negative send result ends
// the sequence with it, else the last send's result is returned.
HRESULT SendArea(int16_t left, int16_t top, int16_t width, int16_t height)
{
    const struct {
        uint16_t code;
        int16_t value;
    } commands[] = {
        {CMD_AREA_LEFT, left},
        {CMD_AREA_TOP, top},
        {CMD_AREA_WIDTH, width},
        {CMD_AREA_HEIGHT, height},
    };
    HRESULT result = S_OK;
    for (const auto &command : commands) {
        result = SD_SendCommand(command.code, command.value);
        if (result < 0)
            return result;
    }
    return result;
}

}  // namespace

int32_t SD_PixelsToDeviceUnits(int32_t coordinate, int16_t resolution)
{
    if (resolution == 0)
        return -1;
    // At most 2^31 * 300 in magnitude: no overflow in 64 bits.
    const int64_t product = static_cast<int64_t>(coordinate) * kDeviceUnitsPerInch;
    const int64_t divisor = resolution;
    int64_t quotient = product / divisor;
    const int64_t remainder = product % divisor;
    // Halves round away from zero; the remainder carries the product's sign.
    const int64_t absRemainder = remainder < 0 ? -remainder : remainder;
    const int64_t absDivisor = divisor < 0 ? -divisor : divisor;
    if (2 * absRemainder >= absDivisor && remainder != 0)
        quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int32_t>::max() ||
        quotient < std::numeric_limits<int32_t>::min())
        return -1;
    return static_cast<int32_t>(quotient);
}

extern "C" int32_t TOLVEX_CALL SD_SetImageSize(TOLVEX_RECT PixelRect, int16_t sRes)
{
    const auto body = [&]() -> int32_t {
        if (sRes == 0)
            sRes = static_cast<int16_t>(m_XResolution);
        int64_t left = SD_PixelsToDeviceUnits(PixelRect.left, sRes);
        int64_t top = SD_PixelsToDeviceUnits(PixelRect.top, sRes);
        int64_t right = SD_PixelsToDeviceUnits(PixelRect.right, sRes);
        int64_t bottom = SD_PixelsToDeviceUnits(PixelRect.bottom, sRes);
        // A rectangle given right-to-left or bottom-to-top still gives positive extents.
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        // The extents are taken over 64 bits, so no difference of two 32-bit
        // coordinates overflows before it is cut to 16 bits.
        return SendArea(CutTo16Bits(left), CutTo16Bits(top), CutTo16Bits(right - left),
                        CutTo16Bits(bottom - top));
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_SetImageSize2(int16_t sLeft, int16_t sTop, int16_t sWidth,
                                                int16_t sHeight)
{
    const auto body = [&]() -> int32_t {
        // The width and height are not used: the device is always asked for a
        // letter page from the given corner.
        (void)sWidth;
        (void)sHeight;
        const HRESULT result = SendArea(sLeft, sTop, kLetterWidth, kLetterHeight);
        if (result < 0)
            return result;
        return SD_UpdateAreaParameters();
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
