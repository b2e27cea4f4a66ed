/*
 * Derives working DES keys from stored arrays and passes them, with the caller's buffer, to qzenc,
 * which transforms the bytes in place. An object carries two keys: the constructor fills the
 * application key once, while each device operation that takes a target code rebuilds the device
 * key first. That rebuild changes the object's state, so concurrent device calls on one object
 * need outside locking. The static overloads take a finished key and touch neither member.
 */
#include "cipher_des.h"

#include <openssl/crypto.h>

#include "credential_keys.h"
#include "qzenc.h"

namespace {

std::uint8_t RotateLeft8(std::uint8_t b, unsigned n)
{
    // The shifts work on an int, so the cast is what drops the bits pushed above bit 7. n has to
    // stay within 0 to 8. Rotating 0x81 by 3 gives 0x08 | 0x04 = 0x0C.
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

std::uint8_t RotateRight8(std::uint8_t b, unsigned n)
{
    return static_cast<std::uint8_t>((b >> n) | (b << (8 - n)));
}

// The stored array that the device key of a target device code is built from:
// its first 8 bytes count (dummy1 holds 12).
const std::uint8_t *StoredDeviceKey(std::uint32_t targetDeviceID)
{
    switch (targetDeviceID) {
    case kTargetDeviceR1:
        return DummyDevKeyR1;
    case kTargetDeviceL1:
        return DummyDevKeyL1;
    case kTargetDeviceL2:
        return DummyDevKeyL2;
    case kTargetDeviceR3:
        return DummyDevKeyR3;
    default:
        return dummy1;
    }
}

// A copy of a key that is wiped when it goes out of scope.
class KeyCopy {
public:
    explicit KeyCopy(const DesKey &key) : key_(key) {}
    ~KeyCopy() { OPENSSL_cleanse(key_.data(), key_.size()); }
    KeyCopy(const KeyCopy &) = delete;
    KeyCopy &operator=(const KeyCopy &) = delete;
    const std::uint8_t *data() const { return key_.data(); }

private:
    DesKey key_;
};

}  // namespace

CDesEncrypt::CDesEncrypt()
{
    for (size_t i = 0; i < m_ApplicationKey.size(); ++i) {
        // The complement is a negative int that the cast cuts back to one byte: a stored 0x81
        // rotates right to 0x30 and becomes 0xCF. Device keys rotate left and are not
        // complemented, so the two loops cannot share code as they stand.
        m_ApplicationKey[i] = static_cast<std::uint8_t>(~RotateRight8(DummyAppKey[i], 3));
    }
}

CDesEncrypt::~CDesEncrypt()
{
    // OPENSSL_cleanse, not memset: the optimiser may drop stores to an object
    // that is about to die.
    OPENSSL_cleanse(m_DeviceKey.data(), m_DeviceKey.size());
    OPENSSL_cleanse(m_ApplicationKey.data(), m_ApplicationKey.size());
}

void CDesEncrypt::SetKey(std::uint32_t inTargetDeviceID)
{
    const std::uint8_t *stored = StoredDeviceKey(inTargetDeviceID);
    for (size_t i = 0; i < m_DeviceKey.size(); ++i) {
        m_DeviceKey[i] = RotateLeft8(stored[i], 3);
    }
}

std::int32_t CDesEncrypt::DesEncryptDev(std::uint32_t inTargetDeviceID, std::uint8_t *data,
                                        std::int32_t datalength, std::int32_t *pBufsize)
{
    SetKey(inTargetDeviceID);
    return QZDesEncrypt(m_DeviceKey.data(), data, datalength, pBufsize);
}

std::int32_t CDesEncrypt::DesEncryptDev(const DesKey &inDesKey, std::uint8_t *data,
                                        std::int32_t datalength, std::int32_t *pBufsize)
{
    // The copy is wiped on return whatever the result; inDesKey itself is left as it was, for its
    // owner to clear.
    const KeyCopy key(inDesKey);
    return QZDesEncrypt(key.data(), data, datalength, pBufsize);
}

std::int32_t CDesEncrypt::DesEncryptApp(std::uint8_t *data, std::int32_t datalength,
                                        std::int32_t *pBufsize)
{
    return QZDesEncrypt(m_ApplicationKey.data(), data, datalength, pBufsize);
}

std::int32_t CDesEncrypt::DesDecryptDev(std::uint32_t inTargetDeviceID, std::uint8_t *data,
                                        std::int32_t *pDatalength)
{
    SetKey(inTargetDeviceID);
    return QZDesDecrypt(m_DeviceKey.data(), data, pDatalength);
}

std::int32_t CDesEncrypt::DesDecryptDev(const DesKey &inDesKey, std::uint8_t *data,
                                        std::int32_t *pDatalength)
{
    const KeyCopy key(inDesKey);
    return QZDesDecrypt(key.data(), data, pDatalength);
}

std::int32_t CDesEncrypt::DesDecryptApp(std::uint8_t *data, std::int32_t *pDatalength)
{
    return QZDesDecrypt(m_ApplicationKey.data(), data, pDatalength);
}
