// The commands that talk to a device: each connects, does its work, prints
// to standard output and disconnects. They return the tool's exit code
// (exit_codes.h) and write one line to standard error on failure.
#ifndef TOLVEX_CLI_DEVICE_COMMANDS_H
#define TOLVEX_CLI_DEVICE_COMMANDS_H

#include "device_session.h"

// tolvex info: the interface version, the device's name and its
// capabilities.
int RunInfo(const ConnectOptions &options);

// tolvex status: the depth of the device's error stack and its current
// error.
int RunStatus(const ConnectOptions &options);

#endif
