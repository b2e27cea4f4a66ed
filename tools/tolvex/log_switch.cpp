// tolvex log on|off|status over the registry of the host layer.
#include "log_switch.h"

#include <cstdint>
#include <iostream>

#include "exit_codes.h"
#include "host/win32.h"
#include "log_switch_store.h"

namespace {

// Relative to HKEY_LOCAL_MACHINE; the write and the status both use it, so they always look at the
// same key.
constexpr char kSwitchKey[] = "SOFTWARE\\NORDVALE\\Quarto_SDK";
constexpr char kModuleValue[] = "Tolvex";
// When present, decides for every module alone.
constexpr char kAllModulesValue[] = "All";

// A switch value as the library reads it: any data that fit 4 bytes, as a
// 32-bit number.
struct SwitchValue {
    bool present = false;
    DWORD number = 0;
};

// The size passed in is 4, so longer data makes the call fail and the value counts as absent. The
// type is not asked for, so a value need not be a REG_DWORD to be read.
SwitchValue ReadValue(HKEY key, const char *name)
{
    SwitchValue value;
    DWORD size = sizeof value.number;
    value.present =
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value.number),
                         &size) == ERROR_SUCCESS;
    // A failed call may have touched the number. PrintStatus uses the module's number without
    // looking at present, so absent has to mean 0.
    if (!value.present)
        value.number = 0;
    return value;
}

// ERROR_SUCCESS, or the status of the registry call that failed.
LSTATUS WriteSwitch(DWORD number)
{
    HKEY key = nullptr;
    // Creates the key if it is missing and opens it otherwise, so the first "on" needs no
    // preparation.
    const LSTATUS created =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSwitchKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr);
    if (created != ERROR_SUCCESS)
        return created;
    // The status is kept rather than returned at once, so that the key is closed on failure too.
    const LSTATUS written = RegSetValueExA(key, kModuleValue, 0, REG_DWORD,
                                           reinterpret_cast<const BYTE *>(&number), sizeof number);
    RegCloseKey(key);
    return written;
}

void PrintValue(const char *name, const SwitchValue &value)
{
    std::cout << "\"" << name << "\": ";
    if (value.present)
        std::cout << value.number << (value.number != 0 ? " (on)" : " (off)") << "\n";
    else
        std::cout << "absent\n";
}

void PrintStatus()
{
    // Both start absent with number 0, so a missing key is reported as off.
    SwitchValue module, all;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSwitchKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        module = ReadValue(key, kModuleValue);
        all = ReadValue(key, kAllModulesValue);
        RegCloseKey(key);
    }
    PrintValue(kModuleValue, module);
    PrintValue(kAllModulesValue, all);
    // "All" wins whenever it is present, even as 0: with "All"=0 and "Tolvex"=1 the log is off.
    const bool on = all.present ? all.number != 0 : module.number != 0;
    std::cout << "The library's log is " << (on ? "on" : "off");
    if (all.present)
        std::cout << " (\"All\" decides for every module)";
    std::cout << " from the next program that loads it";
    if (on)
        std::cout << ": it writes TwainDriverLibrary.log in that program's current folder";
    std::cout << ".\n";
}

}  // namespace

int RunLog(const std::string &action)
{
    if (action == "on" || action == "off") {
        const LSTATUS written = WriteSwitch(action == "on" ? 1 : 0);
        if (written != ERROR_SUCCESS) {
            std::cerr << "tolvex: log " << action << ": the registry value \"" << kModuleValue
                      << "\" could not be written to " << SwitchStoreName() << ": "
                      << SwitchWriteFailure(written) << "\n";
            return kExitConnection;
        }
    } else if (action != "status") {
        std::cerr << "tolvex: log: \"" << action << "\" is none of on, off, status\n";
        return kExitUsage;
    }
    // Reached after a write as well: the values are read back, so the user sees when "All"
    // overrules the switch just set.
    PrintStatus();
    return kExitSuccess;
}
