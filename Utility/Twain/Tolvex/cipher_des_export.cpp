// The exported encipherment with a device key.
#include "boundary_guard.h"
#include "Tolvex.h"
#include "cipher_des.h"
#include "qzenc.h"
#include "state_module.h"

extern "C" int32_t TOLVEX_CALL SD_DesEncryptDev(uint32_t targetDeviceID, uint8_t *data,
                                                int32_t datalength, int32_t *pBufsize)
{
    const auto body = [&]() -> int32_t {
        // The object lives for this call only: its destructor wipes the keys.
        CDesEncrypt cipher;
        const uint32_t code = targetDeviceID != 0 ? targetDeviceID : m_TargetDeviceID;
        return cipher.DesEncryptDev(code, data, datalength, pBufsize);
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, QZ_ERROR_INTERNAL, body);
}
