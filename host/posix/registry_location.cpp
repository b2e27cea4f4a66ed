// The user's registry file, by the rule of registry_file.h.
#include "host/registry_location.h"

#include <cstring>

#include "registry_file.h"

int HostUserRegistryFile(char *path, size_t capacity)
{
    if (path == nullptr || capacity == 0)
        return 0;
    path[0] = 0;
    try {
        const std::string file = host::RegistryFilePath(host::RegistryRoot::CurrentUser);
        if (file.empty() || file.size() + 1 > capacity)
            return 0;
        std::memcpy(path, file.c_str(), file.size() + 1);
        return 1;
    } catch (...) {
        return 0;  // no memory for the path
    }
}
