// Where a worker gets the device's login from. For now the passwords come
// from the environment the gateway was started with (TOLVEX_PASSWORD,
// TOLVEX_ACCOUNT_PASSWORD), which the workers inherit; they never appear in
// an argument, a URL or a log line. Stored credentials are meant to take
// their place here: this function is the one place that would ask for them.
#ifndef QUARTO_ESCL_DEVICE_CREDENTIALS_H
#define QUARTO_ESCL_DEVICE_CREDENTIALS_H

#include <string>

struct DeviceCredentials {
    std::string user;
    std::string password;
    std::string account;
    std::string accountPassword;
};

// The login for user (and account, when not empty). False with *problem
// when a name is given and its password is not to be had.
bool GatherDeviceCredentials(const std::string &user, const std::string &account,
                             DeviceCredentials *credentials, std::string *problem);

#endif
