// DES-CBC with a zero initialisation vector and PKCS#5 padding, in place.
//
// The DES transform comes from OpenSSL's low-level DES functions: single DES
// is outside OpenSSL 3's default provider, and these functions work the same
// in a shared build with the legacy provider and in a static build without it.
#include "qzenc.h"

#include <openssl/crypto.h>
#include <openssl/des.h>

#include <cstring>

#include "boundary_guard.h"

namespace {

constexpr const char kQzencModuleName[] = "qzenc.dll";

// The library keeps no log: the guard's writer is never opened, so its line
// goes nowhere, and the caller sees QZ_ERROR_INTERNAL alone.
CLogwriter &TheLog()
{
    static CLogwriter log;
    return log;
}

constexpr int32_t kBlockSize = 8;

// Runs DES-CBC over length bytes (a multiple of 8) of data, in place.
void RunDesCbc(const uint8_t *key, uint8_t *data, int32_t length, int direction)
{
    DES_cblock keyBlock;
    std::memcpy(keyBlock, key, sizeof keyBlock);
    DES_key_schedule schedule;
    // Unchecked: the device's keys need not have odd parity, and DES ignores
    // the parity bits anyway.
    DES_set_key_unchecked(&keyBlock, &schedule);
    DES_cblock iv = {0};
    DES_ncbc_encrypt(data, data, length, &schedule, &iv, direction);
    OPENSSL_cleanse(&schedule, sizeof schedule);
    OPENSSL_cleanse(keyBlock, sizeof keyBlock);
}

// The clear length that PKCS#5 padding at the end of text announces, or -1
// when the padding is malformed.
int32_t UnpaddedLength(const uint8_t *text, int32_t length)
{
    const uint8_t pad = text[length - 1];
    if (pad < 1 || pad > kBlockSize) {
        return -1;
    }
    for (int32_t i = length - pad; i < length; ++i) {
        if (text[i] != pad) {
            return -1;
        }
    }
    return length - pad;
}

}  // namespace

extern "C" int32_t QZENC_CALL QZDesEncrypt(const uint8_t *key, uint8_t *data, int32_t datalength,
                                           int32_t *pBufsize)
{
    const auto body = [&]() -> int32_t {
        if (key == nullptr || data == nullptr || pBufsize == nullptr || datalength < 0) {
            return QZ_ERROR_ARGUMENT;
        }
        // 64-bit: near INT32_MAX the padded length does not fit an int32.
        const int64_t padded = (static_cast<int64_t>(datalength) / kBlockSize + 1) * kBlockSize;
        if (padded > *pBufsize) {
            return QZ_ERROR_BUFFER;
        }
        const uint8_t pad = static_cast<uint8_t>(padded - datalength);
        std::memset(data + datalength, pad, pad);
        RunDesCbc(key, data, static_cast<int32_t>(padded), DES_ENCRYPT);
        *pBufsize = static_cast<int32_t>(padded);
        return QZ_OK;
    };
    return GuardBoundary(TheLog(), kQzencModuleName, __func__, QZ_ERROR_INTERNAL, body);
}

extern "C" int32_t QZENC_CALL QZDesDecrypt(const uint8_t *key, uint8_t *data, int32_t *pDatalength)
{
    const auto body = [&]() -> int32_t {
        if (key == nullptr || data == nullptr || pDatalength == nullptr || *pDatalength < 0) {
            return QZ_ERROR_ARGUMENT;
        }
        const int32_t length = *pDatalength;
        if (length == 0 || length % kBlockSize != 0) {
            *pDatalength = 0;
            return QZ_ERROR_CIPHER_TEXT;
        }
        RunDesCbc(key, data, length, DES_DECRYPT);
        const int32_t clearLength = UnpaddedLength(data, length);
        if (clearLength < 0) {
            // Wrong key or damaged text: leave no half-deciphered bytes behind.
            OPENSSL_cleanse(data, static_cast<size_t>(length));
            *pDatalength = 0;
            return QZ_ERROR_CIPHER_TEXT;
        }
        *pDatalength = clearLength;
        return QZ_OK;
    };
    return GuardBoundary(TheLog(), kQzencModuleName, __func__, QZ_ERROR_INTERNAL, body);
}
