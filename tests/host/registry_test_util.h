// Small readers over the registry API shared by the host tests.
#ifndef QUARTO_TEST_HOST_REGISTRY_TEST_UTIL_H
#define QUARTO_TEST_HOST_REGISTRY_TEST_UTIL_H

#include <string>

#include "host/win32.h"

// A value as RegQueryValueExA hands it out.
struct QueriedValue {
    LSTATUS result = ERROR_SUCCESS;  // of the open, else of the query
    DWORD type = REG_NONE;
    std::string data;
};

// Opens key under root for reading, asks for the value's size, reads it.
inline QueriedValue QueryValue(HKEY root, const char *key, const char *name)
{
    QueriedValue value;
    HKEY handle = nullptr;
    value.result = RegOpenKeyExA(root, key, 0, KEY_READ, &handle);
    if (value.result != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    value.result = RegQueryValueExA(handle, name, nullptr, &value.type, nullptr, &size);
    if (value.result == ERROR_SUCCESS) {
        value.data.assign(size, '\0');
        value.result = RegQueryValueExA(handle, name, nullptr, &value.type,
                                        reinterpret_cast<BYTE *>(&value.data[0]), &size);
        value.data.resize(size);
    }
    RegCloseKey(handle);
    return value;
}

// Creates key under root and sets one value; the first failing result.
inline LSTATUS SetValue(HKEY root, const char *key, const char *name, DWORD type,
                        const std::string &data)
{
    HKEY handle = nullptr;
    LSTATUS result = RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                     nullptr, &handle, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = RegSetValueExA(handle, name, 0, type, reinterpret_cast<const BYTE *>(data.data()),
                            static_cast<DWORD>(data.size()));
    RegCloseKey(handle);
    return result;
}

#endif
