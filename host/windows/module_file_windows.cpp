// The module of an address: the DLL or program that GetModuleHandleEx finds
// for it, named by GetModuleFileName.
#include "host/module_file.h"

#include <windows.h>

#include <cstring>

int HostModuleFileOf(const void *address, char *path, size_t capacity)
{
    if (path == nullptr || capacity == 0)
        return 0;
    path[0] = 0;
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module))
        return 0;
    char name[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(module, name, MAX_PATH);
    // A full length means the name was cut.
    if (length == 0 || length >= MAX_PATH || length + 1 > capacity)
        return 0;
    std::memcpy(path, name, length + 1);
    return 1;
}
