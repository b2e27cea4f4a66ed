// The exit codes of the tolvex tool (docs/cli.md).
#ifndef TOLVEX_CLI_EXIT_CODES_H
#define TOLVEX_CLI_EXIT_CODES_H

enum ExitCode : int {
    kExitSuccess = 0,
    kExitDeviceRefused = 1,  // the device refused a request
    kExitUsage = 2,          // bad command line, or no password to be had
    kExitConnection = 3,     // connection, transport or device fault (also the registry)
    kExitLogin = 4,          // the device refused the login
    kExitCancelled = 5,      // the user cancelled (Ctrl-C) or the device did
    kExitOutputFile = 6,     // an output file exists (without --force) or cannot be written
};

#endif
