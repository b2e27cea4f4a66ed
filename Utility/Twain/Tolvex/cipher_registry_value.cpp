// Registry values kept enciphered with the application key.
#include <openssl/crypto.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "cipher_des.h"
#include "qzenc.h"

namespace {

// The room that enciphering adds at most (one block of padding).
constexpr std::uint32_t kCipherGrowth = 8;
// The longest value the cipher's int32 lengths can take with that room.
constexpr std::uint32_t kMaxClearLength =
    static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) - kCipherGrowth;

// A heap buffer for one value, wiped before release: it holds the clear value
// at some point of its life.
class WipedBuffer {
public:
    explicit WipedBuffer(size_t size) : bytes_(size) {}
    ~WipedBuffer() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
    WipedBuffer(const WipedBuffer &) = delete;
    WipedBuffer &operator=(const WipedBuffer &) = delete;
    std::uint8_t *data() { return bytes_.data(); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

LSTATUS CDesEncrypt::RegSetEncryptedValue(HKEY hKey, LPCSTR lpValueName, const std::uint8_t *lpData,
                                          std::uint32_t cbData)
{
    if ((lpData == nullptr && cbData > 0) || cbData > kMaxClearLength) {
        return ERROR_INVALID_PARAMETER;
    }
    try {
        WipedBuffer buffer(cbData + kCipherGrowth);
        if (cbData > 0) {
            std::memcpy(buffer.data(), lpData, cbData);
        }
        std::int32_t enciphered = static_cast<std::int32_t>(cbData + kCipherGrowth);
        if (DesEncryptApp(buffer.data(), static_cast<std::int32_t>(cbData), &enciphered) != QZ_OK) {
            return ERROR_INVALID_PARAMETER;
        }
        return RegSetValueExA(hKey, lpValueName, 0, REG_BINARY, buffer.data(),
                              static_cast<DWORD>(enciphered));
    } catch (const std::bad_alloc &) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

LSTATUS CDesEncrypt::RegQueryEncryptedValue(HKEY hKey, LPCSTR lpValueName, std::uint8_t *lpData,
                                            std::uint32_t *lpcbData)
{
    if (lpData == nullptr || lpcbData == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    DWORD size = 0;
    LSTATUS result = RegQueryValueExA(hKey, lpValueName, nullptr, nullptr, nullptr, &size);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    if (size == 0 || size > static_cast<DWORD>(std::numeric_limits<std::int32_t>::max())) {
        return ERROR_INVALID_DATA;
    }
    try {
        WipedBuffer buffer(size);
        DWORD got = size;
        result = RegQueryValueExA(hKey, lpValueName, nullptr, nullptr, buffer.data(), &got);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        std::int32_t clearLength = static_cast<std::int32_t>(got);
        if (DesDecryptApp(buffer.data(), &clearLength) != QZ_OK || clearLength < 0 ||
            static_cast<DWORD>(clearLength) > got) {
            return ERROR_INVALID_DATA;
        }
        // The caller's capacity must hold the value and its terminating zero.
        const std::uint32_t needed = static_cast<std::uint32_t>(clearLength) + 1;
        if (needed > *lpcbData) {
            *lpcbData = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(lpData, buffer.data(), static_cast<size_t>(clearLength));
        lpData[clearLength] = 0;
        *lpcbData = static_cast<std::uint32_t>(clearLength);
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc &) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}
