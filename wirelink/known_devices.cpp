#include "known_devices.h"

#include <algorithm>

#include "host/win32.h"

#include "link_settings.h"

namespace {
// A fingerprint's text with its NUL; a little room for a record with blanks.
const DWORD kMaxRecord = 256;
// The longest value name the registry keeps, with its NUL.
const DWORD kMaxValueName = 16384;

std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// True for "host:" followed by 1 to 5 digits, host compared without case.
bool IsRecordOf(const std::string &name, const std::string &host)
{
    if (name.size() <= host.size() + 1 || name.size() > host.size() + 6 ||
        Lower(name.substr(0, host.size())) != Lower(host) || name[host.size()] != ':')
        return false;
    for (size_t i = host.size() + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

// Calls each(name, type, data) for every value of the records' key, in order.
template <typename Each> void EachRecord(HKEY key, Each each)
{
    std::vector<char> name(kMaxValueName);
    for (DWORD index = 0;; ++index) {
        char data[kMaxRecord + 1] = {};
        DWORD length = kMaxValueName, type = 0, size = kMaxRecord;
        const LSTATUS status = RegEnumValueA(key, index, name.data(), &length, nullptr, &type,
                                             reinterpret_cast<BYTE *>(data), &size);
        if (status == ERROR_NO_MORE_ITEMS)
            return;
        if (status != ERROR_SUCCESS)
            continue;  // a record too large to be one of ours
        each(std::string(name.data(), length), type, std::string(data));
    }
}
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

std::vector<KnownDevice> ListKnownDevices(size_t maxNameLength)
{
    std::vector<KnownDevice> devices;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKnownDevicesKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return devices;
    EachRecord(key, [&](const std::string &name, DWORD type, const std::string &data) {
        if (type != REG_SZ || name.size() >= maxNameLength)
            return;
        devices.push_back({name, Lower(data.substr(0, 64))});
    });
    RegCloseKey(key);
    // Sorted: the registry gives its values in no order one may rely on.
    std::sort(devices.begin(), devices.end(), [](const KnownDevice &a, const KnownDevice &b) {
        return a.deviceName < b.deviceName;
    });
    return devices;
}

bool ForgetKnownDevices(const std::string &host, uint32_t *removed)
{
    *removed = 0;
    // Names first, through a handle that only reads: a registry the user
    // cannot write is no failure when it holds nothing to forget, and
    // deleting while enumerating would shift the indexes.
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKnownDevicesKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return true;  // nothing was ever recorded
    EachRecord(key, [&](const std::string &name, DWORD, const std::string &) {
        if (IsRecordOf(name, host))
            names.push_back(name);
    });
    RegCloseKey(key);
    if (names.empty())
        return true;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKnownDevicesKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool all = true;
    for (const std::string &name : names) {
        if (RegDeleteValueA(key, name.c_str()) == ERROR_SUCCESS)
            ++*removed;
        else
            all = false;
    }
    RegCloseKey(key);
    return all;
}
