// tolvex login and logout: the device login stored for a host
// (credential_store.h), which the device commands and the SANE backend use
// before they ask for a password.
#ifndef TOLVEX_CLI_LOGIN_COMMAND_H
#define TOLVEX_CLI_LOGIN_COMMAND_H

#include <string>

struct LoginOptions {
    std::string host;  // the device, as --host names it
    std::string user;  // login: the user name
};

// login: the password from TOLVEX_PASSWORD or one prompt without echo,
// stored for user at host (replacing the host's login). kExitUsage for a
// host the transport cannot take, no password or one too long;
// kExitConnection when the store fails.
int RunLogin(const LoginOptions &options);

// logout: forgets every login stored for host. kExitConnection when the
// store fails.
int RunLogout(const LoginOptions &options);

#endif
