// tolvex log: the library's log switch, the registry value "Tolvex"
// (REG_DWORD) under HKEY_LOCAL_MACHINE "SOFTWARE\NORDVALE\Quarto_SDK", in the
// same registry the library reads (on Linux the file registry of the host
// layer). The library reads the switch when it is loaded, so a change shows
// in the next process.
#ifndef TOLVEX_CLI_LOG_SWITCH_H
#define TOLVEX_CLI_LOG_SWITCH_H

#include <string>

// action "on" writes "Tolvex"=1, "off" writes 0, "status" writes nothing;
// each then prints the switch values and whether the library will log.
// Returns kExitSuccess, kExitUsage for another action, or kExitConnection
// when the registry cannot be written or read (one line on standard error).
int RunLog(const std::string &action);

#endif
