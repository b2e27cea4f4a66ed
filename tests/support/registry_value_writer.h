// Writes one registry value through the ANSI call, as the libraries read
// values back, so multi-string data mean the same on every platform (the
// test registry's export text keeps hex(7) data byte for byte, which Windows
// and the Linux stand-in read differently).
#ifndef QUARTO_TEST_REGISTRY_VALUE_WRITER_H
#define QUARTO_TEST_REGISTRY_VALUE_WRITER_H

#include <string>
#include <vector>

#include "host/win32.h"

// The REG_MULTI_SZ data of texts: each ended by its NUL, then one more NUL.
inline std::string MultiStringData(const std::vector<std::string> &texts)
{
    std::string data;
    for (const std::string &text : texts)
        data += text + std::string(1, '\0');
    return data + std::string(1, '\0');
}

// Creates key below root when needed and sets one value; the first failing
// result.
inline LSTATUS SetValue(HKEY root, const char *key, const char *name, DWORD type,
                        const std::string &data)
{
    HKEY handle = nullptr;
    LSTATUS result = RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                     nullptr, &handle, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = RegSetValueExA(handle, name, 0, type, reinterpret_cast<const BYTE *>(data.data()),
                            static_cast<DWORD>(data.size()));
    RegCloseKey(handle);
    return result;
}

// SetValue; true on success.
inline bool WriteRegistryValue(HKEY root, const std::string &subKey, const std::string &name,
                               DWORD type, const std::string &data)
{
    return SetValue(root, subKey.c_str(), name.c_str(), type, data) == ERROR_SUCCESS;
}

#endif
