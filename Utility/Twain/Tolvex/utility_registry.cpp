// CUtility's registry readers and writer.
#include <cstdlib>
#include <cstring>

#include "utility.h"
#include "utility_records.h"

namespace {

// The value is read into a buffer of this size first, whatever the caller's.
constexpr DWORD kRegTextCapacity = 512;

}  // namespace

// The value is read into a local buffer and copied out only after every check has passed, so
// szData is untouched on failure. A text that does not fit is refused rather than cut.
int32_t CUtility::getRegStrData(HKEY hRoot, const char *szSubKey, const char *szName, char *szData,
                                size_t dataCapacity)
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
    // Goes in as the room offered and comes back as the number of bytes stored. Offering one byte
    // less than the array holds keeps the last byte 0.
    DWORD size = kRegTextCapacity;
    const LSTATUS queried =
        RegQueryValueExA(key, szName, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    // Closed before the result is examined, so none of the returns below has a key to release and
    // the error code is set after the close.
    RegCloseKey(key);
    if (queried != ERROR_SUCCESS) {
        // ERROR_MORE_DATA for a text longer than the local buffer.
        SetLastError(static_cast<DWORD>(queried));
        return 1;
    }
    // Only plain REG_SZ passes; REG_EXPAND_SZ, for instance, is refused too.
    if (type != REG_SZ) {
        SetLastError(ERROR_INVALID_DATA);
        return 1;
    }
    // "abc" stored with its NUL has size 4 and the NUL is found at 3; stored without it the size
    // is 3, no NUL is found and size itself is the length. Both give 3.
    const void *end = std::memchr(text, 0, size);
    const size_t length = end != nullptr
                              ? static_cast<size_t>(static_cast<const char *>(end) - text)
                              : static_cast<size_t>(size);
    // The terminator needs a byte of its own: a text of 15 characters takes a dataCapacity of at
    // least 16.
    if (length >= dataCapacity) {
        SetLastError(ERROR_MORE_DATA);
        return 1;
    }
    std::memcpy(szData, text, length);
    szData[length] = 0;
    return 0;
}

namespace {

// Opens szSubKey for reading and queries szName into data (capacity *size
// bytes), closing the key on every path. ERROR_SUCCESS or the failing call's
// code; *type and *size describe the value read.
LSTATUS QueryValue(HKEY hRoot, const char *szSubKey, const char *szName, DWORD *type, BYTE *data,
                   DWORD *size)
{
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExA(hRoot, szSubKey, 0, KEY_READ, &key);
    if (opened != ERROR_SUCCESS)
        return opened;
    // The query's result is kept across RegCloseKey, so the caller learns why the read failed and
    // not how the close went.
    const LSTATUS queried = RegQueryValueExA(key, szName, nullptr, type, data, size);
    RegCloseKey(key);
    return queried;
}

// Common failure exit: records the code for GetLastError and gives the 1 that the caller returns.
int32_t Failed(DWORD error)
{
    SetLastError(error);
    return 1;
}

}  // namespace

int32_t CUtility::getRegIntData(HKEY hRoot, const char *szSubKey, const char *szName,
                                uint32_t *dwData)
{
    if (dwData == nullptr)
        return Failed(ERROR_INVALID_PARAMETER);
    uint8_t bytes[4] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof bytes;
    const LSTATUS queried = QueryValue(hRoot, szSubKey, szName, &type, bytes, &size);
    if (queried != ERROR_SUCCESS)
        return Failed(static_cast<DWORD>(queried));
    // A value of more than four bytes has already failed the query; the size test catches a
    // shorter one stored under the right type.
    if (type != REG_DWORD || size != sizeof bytes)
        return Failed(ERROR_INVALID_DATA);
    std::memcpy(dwData, bytes, sizeof bytes);
    return 0;
}

int32_t CUtility::getRegMultiStrData(HKEY hRoot, const char *szSubKey, const char *szName,
                                     RegMultiStr *rms)
{
    if (rms == nullptr)
        return Failed(ERROR_INVALID_PARAMETER);
    char data[kRegMultiStrCapacity] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    const LSTATUS queried =
        QueryValue(hRoot, szSubKey, szName, &type, reinterpret_cast<BYTE *>(data), &size);
    // A value larger than the buffer ends here with ERROR_MORE_DATA, so a shortened list is never
    // returned.
    if (queried != ERROR_SUCCESS)
        return Failed(static_cast<DWORD>(queried));
    if (type != REG_MULTI_SZ)
        return Failed(ERROR_INVALID_DATA);
    // Every NUL within the data ends one text; bytes after the last NUL (a
    // value stored without it) make one more.
    int32_t count = 0;
    // This count must use the same end condition as the copying loop below, because it sizes the
    // array that loop fills. For "a", NUL, "b", NUL, NUL (size 5) it gives 3: "a", "b" and the
    // empty text.
    for (DWORD i = 0; i < size; ++i)
        if (data[i] == 0 || i + 1 == size)
            ++count;
    // An empty value (size 0) asks for no memory and succeeds with a null array and count 0.
    char **strings =
        count > 0 ? static_cast<char **>(std::calloc(static_cast<size_t>(count), sizeof(char *)))
                  : nullptr;
    if (count > 0 && strings == nullptr)
        return Failed(ERROR_NOT_ENOUGH_MEMORY);
    int32_t made = 0;
    DWORD begin = 0;
    for (DWORD i = 0; i < size; ++i) {
        const bool ends = data[i] == 0;
        if (!ends && i + 1 != size)
            continue;
        // The NUL is not part of the text, but an unterminated last byte is: "ab" of size 2
        // without a NUL ends at i = 1 and has length 2.
        const size_t length = (ends ? i : i + 1) - begin;
        char *text = static_cast<char *>(std::malloc(length + 1));
        if (text == nullptr) {
            // Only the first made entries hold texts; they go before the array that points to
            // them.
            for (int32_t j = 0; j < made; ++j)
                std::free(strings[j]);
            std::free(strings);
            return Failed(ERROR_NOT_ENOUGH_MEMORY);
        }
        std::memcpy(text, data + begin, length);
        text[length] = 0;
        strings[made++] = text;
        begin = i + 1;
    }
    // Handed over only when complete, and from here on the caller owns the array and its texts.
    rms->strings = strings;
    rms->count = made;
    return 0;
}

int32_t CUtility::setRegStrData(HKEY hRoot, const char *szSubKey, const char *szName,
                                const char *szData)
{
    if (szData == nullptr)
        return Failed(ERROR_INVALID_PARAMETER);
    const size_t length = std::strlen(szData);
    // The size passed below is a DWORD that includes the NUL, so length + 1 must not wrap to 0.
    if (length >= 0xFFFFFFFFu)
        return Failed(ERROR_INVALID_PARAMETER);
    HKEY key = nullptr;
    // Opens the key if it exists, otherwise creates it with any absent parent keys.
    const LSTATUS opened = RegCreateKeyExA(hRoot, szSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_WRITE, nullptr, &key, nullptr);
    if (opened != ERROR_SUCCESS)
        return Failed(static_cast<DWORD>(opened));
    const LSTATUS written =
        RegSetValueExA(key, szName, 0, REG_SZ, reinterpret_cast<const BYTE *>(szData),
                       static_cast<DWORD>(length + 1));
    RegCloseKey(key);
    if (written != ERROR_SUCCESS)
        return Failed(static_cast<DWORD>(written));
    return 0;
}
