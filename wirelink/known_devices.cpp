/*
 * Keeps one registry value per device under the current user's hive, read by one function and
 * written by the other. Each opens and closes the key itself, so nothing is held between calls.
 */
#include "known_devices.h"

#include "host/win32.h"

#include "link_settings.h"

namespace {
// A fingerprint's text with its NUL; a little room for a record with blanks.
const DWORD kMaxRecord = 256;
}  // namespace

std::string FindKnownDevice(const std::string &deviceName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKnownDevicesKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return std::string();
    // Zero-filled and one byte longer than the query may write, as RegQueryValueExA adds no NUL
    // that the stored data lacks.
    char data[kMaxRecord + 1] = {};
    DWORD type = 0, size = kMaxRecord;
    LSTATUS status = RegQueryValueExA(key, deviceName.c_str(), nullptr, &type,
                                      reinterpret_cast<BYTE *>(data), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::string();
    std::string text(data);  // data[kMaxRecord] stays 0
    // CheckPeerKey compares byte for byte with KeyFingerprint's lowercase digits.
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool RecordKnownDevice(const std::string &deviceName, const std::string &fingerprint)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKnownDevicesKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The size of REG_SZ data counts its NUL: 64 digits are stored as 65 bytes.
    LSTATUS status = RegSetValueExA(key, deviceName.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE *>(fingerprint.c_str()),
                                    static_cast<DWORD>(fingerprint.size() + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}
