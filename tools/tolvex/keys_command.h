// tolvex keys list|forget: the device keys the transport recorded on first
// use (its "tofu" check), shown and forgotten through the transport's own
// exports, so that a user can accept a device's new key.
#ifndef TOLVEX_CLI_KEYS_COMMAND_H
#define TOLVEX_CLI_KEYS_COMMAND_H

#include <string>

struct KeysOptions {
    std::string action;  // list or forget
    std::string host;    // forget: the device's address or name, without port
};

// list: one line per record ("host:port  fingerprint"), with where the
// records are kept. forget: removes the records of host on every port.
// Returns the tool's exit code: kExitUsage for forget without a usable host,
// kExitConnection when the records cannot be read or changed.
int RunKeys(const KeysOptions &options);

// Where the records are kept, for the user: the registry key and, where a
// file holds it, the file.
std::string KnownDevicesLocation();

#endif
