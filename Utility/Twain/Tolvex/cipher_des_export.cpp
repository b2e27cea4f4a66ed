// The exported encipherment with a device key.
#include "Tolvex.h"
#include "cipher_des.h"
#include "state_module.h"

extern "C" int32_t TOLVEX_CALL SD_DesEncryptDev(uint32_t targetDeviceID, uint8_t *data,
                                                int32_t datalength, int32_t *pBufsize)
{
    // The object lives for this call only: its destructor wipes the keys.
    CDesEncrypt cipher;
    const uint32_t code = targetDeviceID != 0 ? targetDeviceID : m_TargetDeviceID;
    return cipher.DesEncryptDev(code, data, datalength, pBufsize);
}
