// The Win32 registry calls over the root files. Each call reads the file
// afresh (the files are small), so changes by other processes show at once.
//
// As in Windows' ANSI calls, names and string data are in the ANSI code page
// at this boundary and in UTF-16 (UTF-8 for names) inside; text that has no
// form in the other code page is substituted, never refused, as Windows does.
#include "host/win32.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "code_page_convert.h"
#include "registry_file.h"
#include "registry_network.h"
#include "unicode_text.h"

using host::RegistryDocument;
using host::RegistryRoot;
using host::RegistrySection;
using host::RegistryValue;

// What an HKEY other than a root points to.
struct HostRegistryKey {
    RegistryRoot root;
    std::string path;  // normalised, below the root
    REGSAM access;
};

namespace {

const REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// The handles now open, so a stale or foreign handle is refused rather than
// followed. Created on first use and never destroyed, so it works from
// load-time constructors and exit-time destructors alike.
class OpenKeys {
public:
    HKEY add(RegistryRoot root, const std::string &path, REGSAM access)
    {
        // Owned here until the set holds it: an insert that cannot allocate
        // leaves nothing behind.
        std::unique_ptr<HostRegistryKey> key(new HostRegistryKey{root, path, access});
        std::lock_guard<std::mutex> hold(mutex_);
        keys_.insert(key.get());
        return key.release();
    }
    // Copies the handle's key; false for an unknown handle.
    bool find(HKEY handle, HostRegistryKey *copy)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (keys_.count(handle) == 0)
            return false;
        *copy = *handle;
        return true;
    }
    bool remove(HKEY handle)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (keys_.erase(handle) == 0)
            return false;
        delete handle;
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_set<HostRegistryKey *> keys_;
};

OpenKeys &Keys()
{
    static OpenKeys *keys = new OpenKeys;
    return *keys;
}

// The key a handle names; roots carry every right (the file decides).
bool Resolve(HKEY handle, HostRegistryKey *key)
{
    if (handle == HKEY_LOCAL_MACHINE || handle == HKEY_CURRENT_USER) {
        key->root =
            handle == HKEY_LOCAL_MACHINE ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser;
        key->path.clear();
        key->access = KEY_ALL_ACCESS;
        return true;
    }
    return handle && Keys().find(handle, key);
}

// The key a handle names when the handle carries right: ERROR_SUCCESS, else
// the result that the call returns.
LSTATUS ResolveWithRight(HKEY handle, REGSAM right, HostRegistryKey *key)
{
    if (!Resolve(handle, key))
        return ERROR_INVALID_HANDLE;
    return (key->access & right) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

bool IsStringType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::string AnsiToUtf8(const char *text, size_t length)
{
    std::u16string units;
    host::DecodeCodePage(CP_ACP, text, length, units, true);
    std::string utf8;
    host::Utf16ToUtf8(units.data(), units.size(), utf8, true);
    return utf8;
}

std::string Utf8ToAnsi(const std::string &utf8)
{
    std::u16string units;
    host::Utf8ToUtf16(utf8.data(), utf8.size(), units, true);
    std::string ansi;
    host::EncodeCodePage(CP_ACP, units.data(), units.size(), ansi, true);
    return ansi;
}

std::string NameOf(const char *name)
{
    return name ? AnsiToUtf8(name, strlen(name)) : std::string();
}

// The full key path of sub (ANSI, may be null) below parent.
std::string SubKeyPath(const HostRegistryKey &parent, const char *sub)
{
    return host::JoinKeyPath(parent.path, host::NormaliseKeyPath(NameOf(sub)));
}

// The value's data as the ANSI call hands it out.
std::string AnsiData(const RegistryValue &value)
{
    if (!IsStringType(value.type))
        return value.data;
    std::u16string units = host::BytesToUtf16(
        reinterpret_cast<const unsigned char *>(value.data.data()), value.data.size());
    std::string ansi;
    host::EncodeCodePage(CP_ACP, units.data(), units.size(), ansi, true);
    return ansi;
}

// Data from an ANSI call as the registry keeps it.
std::string StoredData(DWORD type, const BYTE *data, DWORD size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    if (!IsStringType(type))
        return std::string(bytes, size);
    std::u16string units;
    host::DecodeCodePage(CP_ACP, bytes, size, units, true);
    return host::Utf16ToBytes(units);
}

// The root's keys as the reading calls see them: the file's, and for the
// machine root the live network card keys where path leads to them.
RegistryDocument ReadView(RegistryRoot root, const std::string &path)
{
    RegistryDocument document = host::LoadRegistry(root);
    if (root == RegistryRoot::LocalMachine && host::TouchesLiveNetworkKeys(path))
        host::AddLiveNetworkKeys(document);
    return document;
}

// True for a key that only the live network keys hold: it cannot be written.
bool LiveOnly(RegistryRoot root, const std::string &path)
{
    return root == RegistryRoot::LocalMachine && host::WithinLiveNetworkKeys(path) &&
           !host::LoadRegistry(root).keyExists(path) && ReadView(root, path).keyExists(path);
}

// Runs a call's body with C++ failures mapped to a result.
template <typename Body> LSTATUS Guarded(Body body)
{
    try {
        return body();
    } catch (...) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// Writes text and its NUL into buffer of *capacity characters; the length
// without the NUL goes back through capacity.
LSTATUS CopyName(const std::string &text, LPSTR buffer, LPDWORD capacity)
{
    if (text.size() + 1 > *capacity)
        return ERROR_MORE_DATA;
    memcpy(buffer, text.c_str(), text.size() + 1);
    *capacity = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult)
{
    (void)ulOptions;
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    return Guarded([&]() -> LSTATUS {
        HostRegistryKey parent;
        if (!Resolve(hKey, &parent))
            return ERROR_INVALID_HANDLE;
        std::string path = SubKeyPath(parent, lpSubKey);
        if (!ReadView(parent.root, path).keyExists(path))
            return ERROR_FILE_NOT_FOUND;
        if ((samDesired & kWriteRights) &&
            (!host::RegistryWritable(parent.root) || LiveOnly(parent.root, path)))
            return ERROR_ACCESS_DENIED;
        *phkResult = Keys().add(parent.root, path, samDesired);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, void *lpSecurityAttributes, PHKEY phkResult,
                        LPDWORD lpdwDisposition)
{
    (void)Reserved, (void)lpClass, (void)dwOptions, (void)lpSecurityAttributes;
    if (!phkResult || !lpSubKey)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    return Guarded([&]() -> LSTATUS {
        HostRegistryKey parent;
        if (!Resolve(hKey, &parent))
            return ERROR_INVALID_HANDLE;
        std::string path = SubKeyPath(parent, lpSubKey);
        bool created = false;
        if (LiveOnly(parent.root, path)) {
            // A live network key: opened for reading, never written.
            if (samDesired & kWriteRights)
                return ERROR_ACCESS_DENIED;
            *phkResult = Keys().add(parent.root, path, samDesired);
            if (lpdwDisposition)
                *lpdwDisposition = REG_OPENED_EXISTING_KEY;
            return ERROR_SUCCESS;
        }
        if (!host::LoadRegistry(parent.root).keyExists(path)) {
            if (!(parent.access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            LSTATUS result = host::UpdateRegistry(parent.root, [&](RegistryDocument &document) {
                document.createKey(path, &created);
                return ERROR_SUCCESS;
            });
            if (result != ERROR_SUCCESS)
                return result;
        } else if ((samDesired & kWriteRights) && !host::RegistryWritable(parent.root)) {
            return ERROR_ACCESS_DENIED;
        }
        *phkResult = Keys().add(parent.root, path, samDesired);
        if (lpdwDisposition)
            *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    return Guarded([&]() -> LSTATUS {
        HostRegistryKey key;
        LSTATUS opened = ResolveWithRight(hKey, KEY_QUERY_VALUE, &key);
        if (opened != ERROR_SUCCESS)
            return opened;
        RegistryDocument document = ReadView(key.root, key.path);
        const RegistrySection *section = document.findSection(key.path);
        const RegistryValue *value =
            section ? host::FindRegistryValue(*section, NameOf(lpValueName)) : nullptr;
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        std::string data = AnsiData(*value);
        DWORD size = static_cast<DWORD>(data.size());
        if (lpType)
            *lpType = value->type;
        if (!lpcbData)
            return ERROR_SUCCESS;
        if (!lpData) {
            *lpcbData = size;
            return ERROR_SUCCESS;
        }
        if (*lpcbData < size) {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        memcpy(lpData, data.data(), size);
        // A string stored without its NUL gets one where there is room, as
        // Windows' ANSI call does; the size reported stays that of the data.
        if (IsStringType(value->type) && (size == 0 || data.back() != '\0') && *lpcbData > size)
            lpData[size] = 0;
        *lpcbData = size;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE *lpData, DWORD cbData)
{
    (void)Reserved;
    return Guarded([&]() -> LSTATUS {
        HostRegistryKey key;
        LSTATUS opened = ResolveWithRight(hKey, KEY_SET_VALUE, &key);
        if (opened != ERROR_SUCCESS)
            return opened;
        if (!lpData && cbData != 0)
            return ERROR_NOACCESS;
        RegistryValue value;
        value.name = NameOf(lpValueName);
        value.type = dwType;
        value.data = StoredData(dwType, lpData, cbData);
        return host::UpdateRegistry(key.root, [&](RegistryDocument &document) -> LONG {
            if (!document.keyExists(key.path))
                return ERROR_KEY_DELETED;
            host::SetRegistryValue(document.createKey(key.path), value);
            return ERROR_SUCCESS;
        });
    });
}

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                      LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass))
        return ERROR_INVALID_PARAMETER;
    return Guarded([&]() -> LSTATUS {
        HostRegistryKey key;
        LSTATUS opened = ResolveWithRight(hKey, KEY_ENUMERATE_SUB_KEYS, &key);
        if (opened != ERROR_SUCCESS)
            return opened;
        std::vector<std::string> names = ReadView(key.root, key.path).subkeyNames(key.path);
        if (dwIndex >= names.size())
            return ERROR_NO_MORE_ITEMS;
        LSTATUS result = CopyName(Utf8ToAnsi(names[dwIndex]), lpName, lpcchName);
        if (result != ERROR_SUCCESS)
            return result;
        // Keys have no class here, and no time of their own.
        if (lpClass)
            result = CopyName(std::string(), lpClass, lpcchClass);
        if (lpftLastWriteTime)
            *lpftLastWriteTime = FILETIME{0, 0};
        return result;
    });
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    return Guarded([&]() -> LSTATUS {
        HostRegistryKey key;
        LSTATUS opened = ResolveWithRight(hKey, KEY_QUERY_VALUE, &key);
        if (opened != ERROR_SUCCESS)
            return opened;
        RegistryDocument document = ReadView(key.root, key.path);
        const RegistrySection *section = document.findSection(key.path);
        if (!section || dwIndex >= section->values.size())
            return ERROR_NO_MORE_ITEMS;
        const RegistryValue &value = section->values[dwIndex];
        LSTATUS result = CopyName(Utf8ToAnsi(value.name), lpValueName, lpcchValueName);
        if (result != ERROR_SUCCESS)
            return result;
        if (lpType)
            *lpType = value.type;
        if (!lpcbData)
            return ERROR_SUCCESS;
        const std::string data = AnsiData(value);
        const DWORD size = static_cast<DWORD>(data.size());
        if (lpData) {
            if (*lpcbData < size) {
                *lpcbData = size;
                return ERROR_MORE_DATA;
            }
            memcpy(lpData, data.data(), size);
            if (IsStringType(value.type) && (size == 0 || data.back() != '\0') && *lpcbData > size)
                lpData[size] = 0;
        }
        *lpcbData = size;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName)
{
    return Guarded([&]() -> LSTATUS {
        HostRegistryKey key;
        LSTATUS opened = ResolveWithRight(hKey, KEY_SET_VALUE, &key);
        if (opened != ERROR_SUCCESS)
            return opened;
        const std::string name = NameOf(lpValueName);
        return host::UpdateRegistry(key.root, [&](RegistryDocument &document) -> LONG {
            RegistrySection *section = document.findSection(key.path);
            if (!section || !host::FindRegistryValue(*section, name))
                return ERROR_FILE_NOT_FOUND;
            host::DeleteRegistryValue(*section, name);
            return ERROR_SUCCESS;
        });
    });
}

LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                         LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime)
{
    if (lpReserved || (lpClass && !lpcchClass))
        return ERROR_INVALID_PARAMETER;
    return Guarded([&]() -> LSTATUS {
        HostRegistryKey key;
        LSTATUS opened = ResolveWithRight(hKey, KEY_QUERY_VALUE, &key);
        if (opened != ERROR_SUCCESS)
            return opened;
        RegistryDocument document = ReadView(key.root, key.path);
        if (!document.keyExists(key.path))
            return ERROR_KEY_DELETED;
        std::vector<std::string> names = document.subkeyNames(key.path);
        const RegistrySection *section = document.findSection(key.path);
        DWORD maxSubKey = 0, maxValueName = 0, maxValue = 0, values = 0;
        for (const std::string &name : names)
            maxSubKey = std::max(maxSubKey, static_cast<DWORD>(Utf8ToAnsi(name).size()));
        if (section) {
            values = static_cast<DWORD>(section->values.size());
            for (const RegistryValue &value : section->values) {
                maxValueName =
                    std::max(maxValueName, static_cast<DWORD>(Utf8ToAnsi(value.name).size()));
                maxValue = std::max(maxValue, static_cast<DWORD>(AnsiData(value).size()));
            }
        }
        if (lpClass) {
            LSTATUS result = CopyName(std::string(), lpClass, lpcchClass);
            if (result != ERROR_SUCCESS)
                return result;
        } else if (lpcchClass) {
            *lpcchClass = 0;
        }
        const std::pair<LPDWORD, DWORD> outputs[] = {{lpcSubKeys, static_cast<DWORD>(names.size())},
                                                     {lpcbMaxSubKeyLen, maxSubKey},
                                                     {lpcbMaxClassLen, 0},
                                                     {lpcValues, values},
                                                     {lpcbMaxValueNameLen, maxValueName},
                                                     {lpcbMaxValueLen, maxValue},
                                                     {lpcbSecurityDescriptor, 0}};
        for (const auto &output : outputs)
            if (output.first)
                *output.first = output.second;
        if (lpftLastWriteTime)
            *lpftLastWriteTime = FILETIME{0, 0};
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY hKey)
{
    if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    return Keys().remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

DWORD HostRegistryFilePathA(HKEY hRoot, LPSTR buffer, DWORD size)
{
    if (hRoot != HKEY_LOCAL_MACHINE && hRoot != HKEY_CURRENT_USER)
        return 0;
    const std::string path = host::RegistryFilePath(
        hRoot == HKEY_LOCAL_MACHINE ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser);
    if (path.empty() || buffer == nullptr || path.size() >= size)
        return 0;
    memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}
