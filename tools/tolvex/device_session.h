// One connection of the tool to a device: the options that name it, the
// passwords gathered for the login, and the failure lines of a connect.
#ifndef TOLVEX_CLI_DEVICE_SESSION_H
#define TOLVEX_CLI_DEVICE_SESSION_H

#include <cstdint>
#include <string>

// What the device commands take on the command line.
struct ConnectOptions {
    std::string host;  // address or host name, without port
    bool ssl = false;
    std::string user;     // empty: no user name
    std::string account;  // empty: no account name
    bool json = false;    // --json: the answer as JSON (docs/cli.md), where a command has it
};

// Connects (SD_SetUsingSSL, SD_ConnectDevice) and logs in with the user and
// account of options. Passwords come from TOLVEX_PASSWORD and
// TOLVEX_ACCOUNT_PASSWORD, or, for a name given without its variable, the
// user's from the login stored for the host (tolvex login,
// credential_store.h), else from a prompt without echo; every copy is wiped
// before returning. Returns kExitSuccess when connected (the caller then
// ends with SD_DisconnectDevice); otherwise writes one line to standard error
// and returns the exit code: kExitUsage for a host the transport cannot take
// or a password that cannot be read or is too long, kExitConnection when the
// link did not open or failed, or the device sent a reply the library does
// not take, kExitDeviceRefused when the device refused its information
// record, kExitLogin when the device refused the login (the step after the
// capability record). Blocks for the connect.
int ConnectDevice(const ConnectOptions &options);

// Whether host is a text the transport takes as the address of its port
// text: 1 to 255 printable ASCII characters without blanks; brackets only
// around the whole text.
bool IsUsableHost(const std::string &host);

// Writes the failure line of a call after the connect ("tolvex: STEP: ...")
// with its result and, when the device refused (S_FALSE) and deviceError is
// not 0, the device's error number; when the link failed, its cause
// (LinkFailureCause) instead of the result. Returns the exit code for it:
// kExitDeviceRefused for S_FALSE, kExitConnection otherwise.
int ReportStepFailure(const std::string &step, int32_t result, uint32_t deviceError);

#endif
