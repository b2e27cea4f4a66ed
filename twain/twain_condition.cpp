// Device errors to condition codes.
#include "twain_condition.h"

#include "Tolvex.h"

namespace {

struct DeviceErrorCondition {
    uint32_t deviceError;
    TW_UINT16 condition;
};

// The device's numbers that name a cause the standard has a code for.
constexpr DeviceErrorCondition kDeviceErrorConditions[] = {
    {TOLVEX_ERR_USER_LOGIN_REFUSED, TWCC_DENIED},
    {TOLVEX_ERR_ACCOUNT_LOGIN_REFUSED, TWCC_DENIED},
    {TOLVEX_ERR_WRONG_LOGIN, TWCC_DENIED},
    {TOLVEX_ERR_LOGIN_DENIED, TWCC_DENIED},
    {TOLVEX_ERR_LOGIN_NOT_ALLOWED, TWCC_DENIED},
    {TOLVEX_ERR_ACCESS_DENIED, TWCC_DENIED},
    {TOLVEX_ERR_PARAM_X_RESOLUTION, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_Y_RESOLUTION, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_PIXEL_CLASS, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_BIT_DEPTH, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_COMPRESSION, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_DUPLEX, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_LDA, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_FEED_DIRECTION, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_BINDING, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_SCAN_TYPE, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_SCAN_MODE, TWCC_BADVALUE},
    {TOLVEX_ERR_PARAM_PAPER_SIZE, TWCC_BADVALUE},
    {TOLVEX_ERR_SETTING_REFUSED, TWCC_BADVALUE},
    // "Has no page to give": the nearest is an empty feeder.
    {TOLVEX_ERR_SCAN_REFUSED, TWCC_NOMEDIA},
    {TOLVEX_ERR_SCANNER_UNAVAILABLE, TWCC_CHECKDEVICEONLINE},
};

}  // namespace

TW_UINT16 ConditionForDevice(const DeviceOutcome &outcome)
{
    if (outcome.ok())
        return TWCC_SUCCESS;
    if (outcome.result == TOLVEX_S_FALSE) {
        for (const DeviceErrorCondition &entry : kDeviceErrorConditions)
            if (entry.deviceError == outcome.deviceError)
                return entry.condition;
        return TWCC_OPERATIONERROR;
    }
    // A negative result is the transport's: the link failed or went silent.
    if (outcome.result < 0 && outcome.result != TOLVEX_E_FAIL &&
        outcome.result != TOLVEX_E_INVALIDARG)
        return TWCC_CHECKDEVICEONLINE;
    return TWCC_OPERATIONERROR;
}

std::string DescribeDeviceOutcome(const DeviceOutcome &outcome)
{
    std::string text = outcome.what + ": result " + std::to_string(outcome.result);
    if (outcome.deviceError != 0)
        text += ", device error " + std::to_string(outcome.deviceError);
    return text;
}
