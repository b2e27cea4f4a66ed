// Stored device logins for the tool and the SANE backend: one user name and
// its password per device host, kept where the desktop keeps secrets.
//
// On Linux the Secret Service (through libsecret, loaded when a credential
// is first needed) when the session has one, otherwise a file of our own
// ($XDG_CONFIG_HOME/quarto/credentials) that only its owner may read; on
// Windows the system's Credential Manager. See docs/cli.md, "Stored
// logins".
//
// A password never leaves these functions but through the caller's
// SecretText, and every buffer that held one here is wiped.
#ifndef QUARTO_CREDENTIAL_STORE_H
#define QUARTO_CREDENTIAL_STORE_H

#include <string>

#include "secret_text.h"

enum class LookupOutcome {
    Found,     // *password holds the stored password
    NotFound,  // no login stored for the host, or one for another user
    Refused,   // the store cannot be used (*problem says why: a file others may read)
};

// The password stored for user at host (compared without case). Blocks for
// the store (a D-Bus call of the Secret Service: its own time-out).
LookupOutcome LookupStoredPassword(const std::string &host, const std::string &user,
                                   SecretText *password, std::string *problem);

// Stores user and password for host, replacing any login stored for it.
// *where names the store for the user ("the Secret Service", a file's path,
// "the Windows Credential Manager"). False with *problem when it cannot be
// stored.
bool StorePassword(const std::string &host, const std::string &user, const SecretText &password,
                   std::string *where, std::string *problem);

// Forgets every login stored for host, in every store this host has.
// *forgotten receives how many went; *where as for StorePassword (the
// stores looked in). False with *problem when one could not be removed.
bool ForgetPasswords(const std::string &host, int *forgotten, std::string *where,
                     std::string *problem);

#endif
