// The Secret Service store of the device logins: libsecret, loaded when a
// credential is first needed (dlopen of libsecret-1.so.0), so that no
// command pays for GLib and D-Bus at start. One item per device host in the
// default collection, with the attributes "host" and "user" of the schema
// "org.quarto.DeviceLogin".
#ifndef QUARTO_CREDENTIAL_SECRET_SERVICE_H
#define QUARTO_CREDENTIAL_SECRET_SERVICE_H

#include <string>

#include "secret_text.h"

enum class ServiceOutcome {
    Done,
    NotFound,     // a lookup found no item
    Unavailable,  // no session bus, no libsecret, or no Secret Service on the bus
    Failed,       // *problem says why
};

// Where the store is, for the user.
constexpr char kSecretServiceName[] = "the Secret Service (the desktop's keyring)";

// Each blocks for the D-Bus calls (their own time-out). host is lower case.
ServiceOutcome SecretServiceLookup(const std::string &host, const std::string &user,
                                   SecretText *password, std::string *problem);
// Replaces the host's item.
ServiceOutcome SecretServiceStore(const std::string &host, const std::string &user,
                                  const SecretText &password, std::string *problem);
// *forgotten: 1 when an item went, else 0.
ServiceOutcome SecretServiceForget(const std::string &host, int *forgotten, std::string *problem);

#endif
