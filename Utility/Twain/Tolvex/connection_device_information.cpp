// The device's records read at connect: the TCP socket interface version,
// the device information record and the capability record.
#include "connection_device_information.h"

#include "boundary_guard.h"
#include "command_table.h"
#include "exchange.h"
#include "state_module.h"
#include "reply_check.h"
#include "wirelink.h"

namespace {

// The device status that a refused information upload passes on; any other
// status reads as TOLVEX_ERR_NOT_PASSED_ON.
constexpr int32_t kPassedInfoStatus = TOLVEX_ERR_REFUSED;

// Fetches the information record of upload kind into pDevInfo and resolves a
// refusal into *pError (when pError is not null).
HRESULT UploadDeviceInformation(int32_t kind, _DEVINFO *pDevInfo, uint32_t length, uint32_t *pError)
{
    if (pDevInfo == nullptr)
        return E_INVALIDARG;
    // The count received is not needed: the record is the device's text and
    // bytes, and the caller's buffer keeps its zeros behind a short record.
    int32_t received = 0;
    const HRESULT result =
        SD_Upload(kind, reinterpret_cast<uint8_t *>(pDevInfo), length, &received);
    if (result == WL_CANCELLED)
        return result;
    if (result < 0)
        return E_FAIL;
    if (result != S_FALSE)
        return result;

    // The device does not give the record: its error stack says why.
    int32_t status = 0;
    const HRESULT statusResult = SD_GetScannerStatus(&status);
    if (statusResult < 0)
        return E_FAIL;
    if (statusResult == WL_CANCELLED)
        return statusResult;
    if (pError != nullptr)
        *pError = status == kPassedInfoStatus ? static_cast<uint32_t>(status)
                                              : uint32_t{TOLVEX_ERR_NOT_PASSED_ON};
    return S_FALSE;
}

// One version inquiry with its log line. *failed is set when the inquiry
// failed with a negative result (the value is then 0).
HRESULT InquireVersion(uint32_t code, const char *format, int32_t *pVersion, bool *failed)
{
    const HRESULT result = SD_InquireNumber(code, KIND_VALUE, pVersion);
    if (result < 0) {
        *pVersion = 0;
        *failed = true;
    }
    if (result != WL_CANCELLED)
        m_Log.WriteLog(kTolvexModuleName, "SD_GetTcpSocketIFVersion()", nullptr, format, *pVersion);
    return result;
}

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_GetTcpSocketIFVersion(int32_t *major, int32_t *minor)
{
    const auto body = [&]() -> int32_t {
        if (major == nullptr || minor == nullptr)
            return E_INVALIDARG;
        bool failed = false;
        HRESULT result =
            InquireVersion(XCMD_IF_MAJOR_VERSION, "Tcp Socket IF Major Version=%d", major, &failed);
        if (result == WL_CANCELLED)
            return result;
        // After a failed exchange (a device that stopped answering, say) the
        // link is of no more use: the minor version is not asked for.
        if (failed) {
            *minor = 0;
            return E_FAIL;
        }
        result =
            InquireVersion(XCMD_IF_MINOR_VERSION, "Tcp Socket IF Minor Version=%d", minor, &failed);
        if (result == WL_CANCELLED)
            return result;
        // The minor inquiry's result stands for both, unless either failed: a
        // device without a minor version answers S_FALSE.
        return failed ? E_FAIL : result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetDeviceInformation(_DEVINFO *pDevInfo, uint32_t length,
                                                       uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        return UploadDeviceInformation(TOLVEX_UPLOAD_DEVICE_INFO, pDevInfo, length, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

extern "C" int32_t TOLVEX_CALL SD_GetDeviceInformation2(_DEVINFO *pDevInfo, uint32_t length,
                                                        uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        return UploadDeviceInformation(TOLVEX_UPLOAD_DEVICE_INFO2, pDevInfo, length, pError);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}

HRESULT SD_GetDeviceCapabilities(DEVICECAPABILITY *pDeviceCapInfo)
{
    if (pDeviceCapInfo == nullptr)
        return E_INVALIDARG;
    int32_t received = 0;
    // The record's fields are little-endian, as the host's: it is copied
    // into the packed record as it came.
    return SD_Upload(TOLVEX_UPLOAD_DEVICE_CAPABILITY, reinterpret_cast<uint8_t *>(pDeviceCapInfo),
                     sizeof(DEVICECAPABILITY), &received);
}
