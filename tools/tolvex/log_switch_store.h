// Where the log switch is kept, for the line of a write that failed. One
// implementation per host, chosen by the build: log_switch_store_posix.cpp
// (the host layer's registry file) and log_switch_store_windows.cpp (the
// registry).
#ifndef TOLVEX_CLI_LOG_SWITCH_STORE_H
#define TOLVEX_CLI_LOG_SWITCH_STORE_H

#include <string>

#include "host/win32.h"

// What the write tried: "the registry file "/etc/quarto/registry.reg"".
std::string SwitchStoreName();

// Why a registry call that gave status failed, and what to do about it.
std::string SwitchWriteFailure(LSTATUS status);

#endif
