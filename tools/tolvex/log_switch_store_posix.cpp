/*
 * Names the registry file and explains a failed write to it, on hosts where a file holds the
 * registry.
 */
#include "log_switch_store.h"

std::string SwitchStoreName()
{
    char path[4096];
    // A result of 0 is taken as no path, hence the general wording.
    if (HostRegistryFilePathA(HKEY_LOCAL_MACHINE, path, sizeof path) == 0)
        return "the machine's registry file";
    return std::string("the registry file \"") + path + "\"";
}

std::string SwitchWriteFailure(LSTATUS status)
{
    if (status == ERROR_ACCESS_DENIED)
        return "this user may not write it or its folder (run as root, or point "
               "QUARTO_REGISTRY_FILE at a file you may write)";
    return "error " + std::to_string(status);
}
