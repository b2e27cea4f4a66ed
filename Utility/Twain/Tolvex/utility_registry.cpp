// CUtility::getRegStrData: one text value from the registry.
#include <cstring>

#include "utility.h"

namespace {

// The value is read into a buffer of this size first, whatever the caller's.
constexpr DWORD kRegTextCapacity = 512;

}  // namespace

int32_t CUtility::getRegStrData(HKEY hRoot, const char *szSubKey, const char *szName,
                                char *szData, size_t dataCapacity)
{
    if (szData == nullptr || dataCapacity == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 1;
    }
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExA(hRoot, szSubKey, 0, KEY_READ, &key);
    if (opened != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(opened));
        return 1;
    }
    // One byte beyond the capacity stays 0, so a stored text without its
    // terminator still ends inside the buffer.
    char text[kRegTextCapacity + 1] = {};
    DWORD type = REG_NONE;
    DWORD size = kRegTextCapacity;
    const LSTATUS queried =
        RegQueryValueExA(key, szName, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    if (queried != ERROR_SUCCESS) {
        // ERROR_MORE_DATA for a text longer than the local buffer.
        SetLastError(static_cast<DWORD>(queried));
        return 1;
    }
    if (type != REG_SZ) {
        SetLastError(ERROR_INVALID_DATA);
        return 1;
    }
    const void *end = std::memchr(text, 0, size);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) - text)
                                         : static_cast<size_t>(size);
    if (length >= dataCapacity) {
        SetLastError(ERROR_MORE_DATA);
        return 1;
    }
    std::memcpy(szData, text, length);
    szData[length] = 0;
    return 0;
}
