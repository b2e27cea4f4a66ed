// Where a worker gets the device's login from: the user's password from
// TOLVEX_PASSWORD when it is set, else the login stored for the device
// (tolvex login, credential_store.h); the account's password from
// TOLVEX_ACCOUNT_PASSWORD. Each worker asks for itself, so a password never
// crosses the channel to the gateway, and never appears in an argument, a
// URL or a log line.
#ifndef QUARTO_ESCL_DEVICE_CREDENTIALS_H
#define QUARTO_ESCL_DEVICE_CREDENTIALS_H

#include <string>

struct DeviceCredentials {
    DeviceCredentials() = default;
    ~DeviceCredentials();  // wipes the passwords
    DeviceCredentials(const DeviceCredentials &) = delete;
    DeviceCredentials &operator=(const DeviceCredentials &) = delete;

    std::string user;
    std::string password;
    std::string account;
    std::string accountPassword;
};

// The login for user at host (and account, when not empty). False with
// *problem when a name is given and its password is not to be had: neither
// set nor stored, or the store refused (a file others may read).
bool GatherDeviceCredentials(const std::string &host, const std::string &user,
                             const std::string &account, DeviceCredentials *credentials,
                             std::string *problem);

#endif
