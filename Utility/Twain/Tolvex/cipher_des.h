// DES encipherment of credentials with the device keys, the application key
// and keys derived from a login challenge. The DES transform itself is done by
// qzenc (DES-CBC, zero IV, PKCS#5 padding: the enciphered text is at most the
// clear length + 8 and deciphering restores the exact length).
//
// Results of the cipher operations are qzenc's (QZ_OK and the QZ_ERROR_*
// values of qzenc.h), handed back unchanged. Nothing here writes a log line:
// keys and the texts they encipher never reach the log.
#ifndef TOLVEX_DES_ENCRYPT_H
#define TOLVEX_DES_ENCRYPT_H

#include <array>
#include <cstdint>

#include "host/win32.h"

// One DES key: key[0] to key[7] in the order qzenc takes them.
using DesKey = std::array<std::uint8_t, 8>;

// Target device codes that choose a device key of their own; every other code
// (0 among them) chooses the default key.
constexpr std::uint32_t kTargetDeviceR1 = 1;
constexpr std::uint32_t kTargetDeviceL1 = 3;
constexpr std::uint32_t kTargetDeviceL2 = 4;
constexpr std::uint32_t kTargetDeviceR3 = 15;

class CDesEncrypt {
public:
    // Builds the application key; the device key stays unset until SetKey.
    CDesEncrypt();
    // Zeroes both working keys.
    virtual ~CDesEncrypt();
    CDesEncrypt(const CDesEncrypt &) = delete;
    CDesEncrypt &operator=(const CDesEncrypt &) = delete;

    // Builds the device key for the target device code inTargetDeviceID.
    void SetKey(std::uint32_t inTargetDeviceID);

    // Enciphers the first datalength bytes of data in place. *pBufsize: the
    // capacity of data on entry (datalength + 8 suffices), the enciphered
    // length on QZ_OK. The member form first runs SetKey(inTargetDeviceID);
    // the static form uses inDesKey.
    std::int32_t DesEncryptDev(std::uint32_t inTargetDeviceID, std::uint8_t *data,
                               std::int32_t datalength, std::int32_t *pBufsize);
    static std::int32_t DesEncryptDev(const DesKey &inDesKey, std::uint8_t *data,
                                      std::int32_t datalength, std::int32_t *pBufsize);
    // The same with the application key.
    std::int32_t DesEncryptApp(std::uint8_t *data, std::int32_t datalength, std::int32_t *pBufsize);

    // Deciphers *pDatalength bytes of data in place; on QZ_OK *pDatalength is
    // the clear length. Key choice as for the DesEncrypt forms.
    std::int32_t DesDecryptDev(std::uint32_t inTargetDeviceID, std::uint8_t *data,
                               std::int32_t *pDatalength);
    static std::int32_t DesDecryptDev(const DesKey &inDesKey, std::uint8_t *data,
                                      std::int32_t *pDatalength);
    std::int32_t DesDecryptApp(std::uint8_t *data, std::int32_t *pDatalength);

    // Stores cbData bytes of lpData enciphered with the application key as the
    // REG_BINARY value lpValueName of hKey. Returns the registry's result, or
    // ERROR_INVALID_PARAMETER (lpData null with cbData above 0, or cbData
    // beyond what can be enciphered), ERROR_NOT_ENOUGH_MEMORY.
    LSTATUS RegSetEncryptedValue(HKEY hKey, LPCSTR lpValueName, const std::uint8_t *lpData,
                                 std::uint32_t cbData);

    // Reads the value that RegSetEncryptedValue stored and deciphers it.
    // *lpcbData: on entry the capacity of lpData in bytes; the caller gives
    // room for the value plus a terminating zero byte. On ERROR_SUCCESS lpData
    // holds the n bytes stored followed by one zero byte and *lpcbData is n.
    // ERROR_MORE_DATA when n + 1 bytes do not fit: lpData is untouched and
    // *lpcbData holds n + 1, the capacity needed. ERROR_INVALID_DATA when the
    // value does not decipher (not made by RegSetEncryptedValue, damaged).
    // ERROR_INVALID_PARAMETER for null lpData or lpcbData. Errors of the
    // registry (ERROR_FILE_NOT_FOUND ...) are returned as it gives them.
    LSTATUS RegQueryEncryptedValue(HKEY hKey, LPCSTR lpValueName, std::uint8_t *lpData,
                                   std::uint32_t *lpcbData);

    // Derives the DES key of a login from the device's 16-byte challenge:
    // with r = challenge[15] & 63 and H, L the big-endian halves, the key is
    // (H << (64 - r)) | (L >> r), the right shift arithmetic (L signed) and
    // the H term vanishing for r = 0, written big-endian. Returns 1 and sets
    // desKey; returns 0 and leaves desKey untouched when length is not 16 or
    // challenge is null.
    static std::int32_t CreateDesKey(const std::uint8_t *challenge, std::int32_t length,
                                     DesKey &desKey);

private:
    DesKey m_DeviceKey{};       // written by SetKey before every use
    DesKey m_ApplicationKey{};  // written by the constructor
};

#endif
