// The log switch: whether a module logs, read from the registry.
#include "log_writer.h"

#include "host/win32.h"

namespace {

const char kSwitchKey[] = "SOFTWARE\\NORDVALE\\Quarto_SDK";
const char kAllModulesValue[] = "All";

// Reads value name of key as a 32-bit number into *number. The value's type
// is not examined: anything that fits 4 bytes is taken as it stands.
bool ReadSwitchNumber(HKEY key, const char *name, DWORD *number)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) !=
        ERROR_SUCCESS)
        return false;
    *number = value;
    return true;
}

}  // namespace

int CLogwriter::FindLogFlag(const char *inTargetFileName)
{
    if (inTargetFileName == nullptr || inTargetFileName[0] == '\0')
        return 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSwitchKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD number = 0;
    // "All", when present, decides for every module; the module's own value
    // counts only without it.
    const bool found = ReadSwitchNumber(key, kAllModulesValue, &number) ||
                       ReadSwitchNumber(key, inTargetFileName, &number);
    RegCloseKey(key);
    return found && number != 0 ? 1 : 0;
}
