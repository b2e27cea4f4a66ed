/*
 * Names the registry key and explains a failed write, with a remedy when access is denied.
 */
#include "log_switch_store.h"

std::string SwitchStoreName()
{
    return "the registry key HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK";
}

std::string SwitchWriteFailure(LSTATUS status)
{
    if (status == ERROR_ACCESS_DENIED)
        return "access is denied (run as an administrator)";
    return "error " + std::to_string(status);
}
