// The module of an address through dladdr: the path the dynamic loader
// opened it by.
#include "host/module_file.h"

#include <dlfcn.h>

#include <cstring>

int HostModuleFileOf(const void *address, char *path, size_t capacity)
{
    if (path == nullptr || capacity == 0)
        return 0;
    path[0] = 0;
    Dl_info info;
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] != '/')
        return 0;
    const size_t length = std::strlen(info.dli_fname);
    if (length + 1 > capacity)
        return 0;
    std::memcpy(path, info.dli_fname, length + 1);
    return 1;
}
