// The file store of the device logins, where the session has no Secret
// Service: $XDG_CONFIG_HOME/quarto/credentials (else
// $HOME/.config/quarto/credentials). Text lines "HOST<TAB>USER<TAB>HEX", the
// password in hex digits (no cipher: the file's protection is that only its
// owner may read it). A file that others may read or write, that is not a
// regular file or that belongs to another user is refused.
#ifndef QUARTO_CREDENTIAL_FILE_H
#define QUARTO_CREDENTIAL_FILE_H

#include <string>
#include <vector>

#include "secret_text.h"

struct FileLogin {
    std::string host;  // lower case
    std::string user;
    SecretText password;
};

// The file's path from the environment now; "" when neither XDG_CONFIG_HOME
// nor HOME is set.
std::string CredentialFilePath();

// The logins of the file's text; lines that do not parse are left out.
// Pure.
std::vector<FileLogin> ParseCredentialText(const std::string &text);

// The file's text for logins, into *text (which the caller wipes). Pure.
void FormatCredentialText(const std::vector<FileLogin> &logins, std::string *text);

enum class FileOutcome {
    Done,
    Missing,  // no file (reading: no logins)
    Refused,  // *problem says why and how to mend it
    Failed,   // *problem says why
};

// Reads the logins of the file at path.
FileOutcome ReadCredentialFile(const std::string &path, std::vector<FileLogin> *logins,
                               std::string *problem);

// Calls change on the file's logins and writes them back, under a lock
// (flock on "<path>.lock"), atomically (a temporary file made 0600 in the
// same folder, flushed and renamed over the file). Creates the folder (0700)
// and the file when missing. change returns false to leave the file as it
// was.
FileOutcome UpdateCredentialFile(const std::string &path,
                                 bool (*change)(std::vector<FileLogin> *logins, void *context),
                                 void *context, std::string *problem);

#endif
