// Block-wise transfer of image data into the caller's buffer, with the
// device's end-of-data and error rules.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "host/win32.h"
#include "state_module.h"

namespace {

constexpr int32_t kDataBlockRefused =
    TOLVEX_ERR_SCAN_REFUSED;  // the one error that stops a transfer

}  // namespace

extern "C" int32_t TOLVEX_CALL SD_ReadDataBlock(uint8_t *pBuffer, uint32_t dwMaxSize,
                                                uint32_t *pdwBytesWritten, int32_t *pbLastBuffer,
                                                uint32_t *pError)
{
    const auto body = [&]() -> int32_t {
        if (pBuffer == nullptr || pdwBytesWritten == nullptr || pbLastBuffer == nullptr)
            return E_INVALIDARG;
        constexpr const char kFunction[] = "SD_ReadDataBlock()";
        m_Log.WriteLog(kTolvexModuleName, kFunction, "SD_Read()", "DATA BLOCK READ START");
        uint32_t count = dwMaxSize;
        HRESULT result = SD_Read(pBuffer, &count, nullptr);
        m_Log.WriteLog(kTolvexModuleName, kFunction, "SD_Read()",
                       "DATA BLOCK READ END >> read size=%d", static_cast<int32_t>(count));
        // A transport that reports more than it was given room for has broken
        // its contract; the bytes cannot be trusted, so the read counts as failed.
        if (result == S_OK && count > dwMaxSize)
            result = E_FAIL;
        if (result != S_OK) {
            m_bScanStarted = 0;
            return result < 0 ? E_FAIL : result;
        }

        *pdwBytesWritten = count;
        result = S_OK;
        if (count > 0) {
            *pbLastBuffer = 0;
        } else {
            // No data: either the page is complete or the device stopped with an
            // error, which its current error tells apart.
            int32_t error = 0;
            const HRESULT errorRead = SD_ReadCurrentErrorNumber(&error);
            uint32_t reported = 0;
            if (errorRead == S_FALSE) {
                *pbLastBuffer = 1;
            } else if (errorRead == S_OK) {
                reported = static_cast<uint32_t>(error);
                if (error == kDataBlockRefused)
                    result = S_FALSE;
            }
            // Any other error, or a failed error read: the caller reads again.
            if (pError != nullptr)
                *pError = reported;
        }
        if (*pbLastBuffer != 0)
            m_bScanStarted = 0;
        return result;
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, E_FAIL, body);
}
