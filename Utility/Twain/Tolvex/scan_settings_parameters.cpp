// SD_SetScanParameters: all of the caller's scan settings in the dialect of
// the connected device. Version 1 devices take one acknowledged command per
// setting, in the order of the step table below; version 2 devices take one
// record (scan_settings_v2_record.cpp).
#include "boundary_guard.h"
#include "Tolvex.h"
#include "state_module.h"
#include "scan_settings.h"

namespace {

constexpr const char kFunction[] = "SD_SetScanParameters()";

// One step of the version 1 sequence. run sends the setting and reports in
// values what the "after" line shows (valueCount of them).
struct Step {
    const char *setter;  // called-function field; null for the step that only logs
    const char *before;  // null: no line before
    HRESULT (*run)(const _SCANPARAM_1 &scanParam, uint32_t *pError, int32_t values[2]);
    const char *after;  // written on S_OK
    int valueCount;
};

const Step kVersion1Steps[] = {
    {"SD_SetScanType()", "SET SCANTYPE START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         v[0] = p.sScanType;
         return SD_SetScanType(p.sScanType, pError);
     },
     "SET SCANTYPE END >> scan type=%d", 1},
    {"SD_SetCompressionMode()", "SET COMPRESSION MODE START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         v[0] = p.sCompressionMode;
         return static_cast<HRESULT>(SD_SetCompressionMode(p.sCompressionMode, pError));
     },
     "SET COMPRESSION MODE END >> compression mode=%d", 1},
    {"SD_EnableDuplex()", "SET DUPLEX MODE START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         // Only exactly 1 asks for duplex; any other value sends 0.
         const int16_t duplex = p.lDuplex == 1 ? 1 : 0;
         v[0] = duplex;
         return SD_EnableDuplex(duplex, pError);
     },
     "SET DUPLEX MODE END >> duplex=%d", 1},
    {"SD_SetFeedDirection()", "SET FEED DIRECTION START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         v[0] = p.sFeedDirection;
         return SD_SetFeedDirection(p.sFeedDirection, pError);
     },
     "SET FEED DIRECTION END >> feed direction=%d", 1},
    {"SD_SetScanMode()", "SET SCAN MODE START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         v[0] = p.sScanMode;
         return SD_SetScanMode(p.sScanMode, pError);
     },
     "SET SCAN MODE END >> scanmode=%d", 1},
    {"SD_SetLowDensityAdjustment()", "SET LOW DENSITY ADJUSTMENT START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         v[0] = p.sLDA;
         return SD_SetLowDensityAdjustment(p.sLDA, pError);
     },
     "SET LOW DENSITY ADJUSTMENT END >> low density adjustment=%d", 1},
    {"SD_SetPixelType()", "SET PIXEL TYPE START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         v[0] = p.lPixelType;
         return SD_SetPixelType(p.lPixelType, pError);
     },
     "SET PIXEL TYPE END >> pixel type=%d", 1},
    {"SD_SetResolution()", "SET RESOLUTION START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         // The device takes 16 bits; the line shows the caller's 32-bit fields.
         v[0] = p.lXResolution;
         v[1] = p.lYResolution;
         return SD_SetResolution(static_cast<int16_t>(p.lXResolution),
                                 static_cast<int16_t>(p.lYResolution), pError);
     },
     "SET RESOLUTION END >> resolution X=%d, Y=%d", 2},
    {"SD_SetPaperSizeCode()", "SET PAPERSIZE CODE START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         v[0] = p.wPaperSizeCode;
         return SD_SetPaperSizeCode(p.wPaperSizeCode, pError);
     },
     "SET PAPERSIZE CODE END >> papersize code=%d", 1},
    {nullptr, nullptr,
     [](const _SCANPARAM_1 &, uint32_t *, int32_t v[2]) {
         // Nothing is sent: the feeder is the device's, as its capabilities say.
         v[0] = m_DeviceCapability.sADFSupport != 0 ? 1 : 0;
         return S_OK;
     },
     "adf mode=%d", 1},
    {"SD_SetBinding()", "SET BINDING START",
     [](const _SCANPARAM_1 &p, uint32_t *pError, int32_t v[2]) {
         v[0] = p.sBinding;
         return SD_SetBinding(p.sBinding, pError);
     },
     "SET BINDING >> bind=%d", 1},
};

// The first step whose result is not S_OK ends the sequence with it; the
// settings accepted before stay on the device.
HRESULT SetScanParametersOneByOne(const _SCANPARAM_1 &scanParam, uint32_t *pError)
{
    for (const Step &step : kVersion1Steps) {
        if (step.before != nullptr)
            m_Log.WriteLog(kTolvexModuleName, kFunction, step.setter, "%s", step.before);
        int32_t values[2] = {0, 0};
        const HRESULT result = step.run(scanParam, pError, values);
        if (result != S_OK)
            return result;
        if (step.valueCount == 2)
            m_Log.WriteLog(kTolvexModuleName, kFunction, step.setter, step.after, values[0],
                           values[1]);
        else
            m_Log.WriteLog(kTolvexModuleName, kFunction, step.setter, step.after, values[0]);
    }
    return S_OK;
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_SetScanParameters(_SCANPARAM_1 scanParam, uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        HRESULT result = E_FAIL;
        switch (m_TcpSocketIFMajorVersion) {
        case 1:
            result = SetScanParametersOneByOne(scanParam, pError);
            break;
        case 2:
            result = SD_SetScanParameters2(scanParam, pError);
            break;
        default:
            // An interface this library does not speak: nothing is sent.
            return E_FAIL;
        }
        // Transport failures and unbuildable commands all read as E_FAIL here.
        return result < 0 ? E_FAIL : result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
