// Windows keeps HKEY_CURRENT_USER in its own registry: there is no file to
// name.
#include "host/registry_location.h"

int HostUserRegistryFile(char *path, size_t capacity)
{
    if (path != nullptr && capacity > 0)
        path[0] = 0;
    return 0;
}
