// Small readers over the registry API shared by the host tests; the writer
// is the shared one of registry_value_writer.h.
#ifndef QUARTO_TEST_HOST_REGISTRY_TEST_UTIL_H
#define QUARTO_TEST_HOST_REGISTRY_TEST_UTIL_H

#include <string>

#include "host/win32.h"
#include "registry_value_writer.h"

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

#endif
