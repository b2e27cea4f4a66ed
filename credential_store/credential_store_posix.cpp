// The stores of a Linux desktop: the Secret Service when the session has
// one, else the file of our own. A lookup tries both (a login stored while
// no keyring ran stays usable); a store goes to the first that is there; a
// forget clears both.
#include "credential_store.h"

#include "credential_file.h"
#include "credential_secret_service.h"

namespace {

// Changes ASCII letters only and does not depend on the locale; other bytes, such as those of
// UTF-8 sequences, stay as they are.
std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The context that Replace receives through UpdateCredentialFile. The password is borrowed, not
// copied, so it must outlive that call.
struct Replacement {
    std::string host, user;
    const SecretText *password;
};

// Drops all logins of the host, whatever their user, and appends the new one, which keeps one
// login per host. With "alice" stored, storing "bob" for the same host leaves only "bob". It
// always asks for the file to be written.
bool Replace(std::vector<FileLogin> *logins, void *context)
{
    const auto *replacement = static_cast<const Replacement *>(context);
    std::vector<FileLogin> kept;
    for (const FileLogin &login : *logins)
        if (login.host != replacement->host)
            kept.push_back(login);
    FileLogin login;
    login.host = replacement->host;
    login.user = replacement->user;
    login.password = *replacement->password;
    kept.push_back(login);
    *logins = kept;
    return true;
}

// The context of Remove: host goes in, and the number of logins dropped comes back in removed.
struct Removal {
    std::string host;
    int removed = 0;
};

bool Remove(std::vector<FileLogin> *logins, void *context)
{
    auto *removal = static_cast<Removal *>(context);
    std::vector<FileLogin> kept;
    for (const FileLogin &login : *logins)
        if (login.host != removal->host)
            kept.push_back(login);
    // Counted before *logins is overwritten below; afterwards both lists have the same size.
    removal->removed = static_cast<int>(logins->size() - kept.size());
    *logins = kept;
    return removal->removed > 0;  // nothing to forget: the file stays as it is
}

// Host and user as a store keeps them: no control characters (the file's
// lines), neither empty.
bool Storable(const std::string &text)
{
    if (text.empty())
        return false;
    // Tabs and newlines separate the fields and lines of the file, so either one in a name would
    // break its line. The cast matters where char is signed: a byte such as 0xC3 would be negative
    // and wrongly count as a control character.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

}  // namespace

LookupOutcome LookupStoredPassword(const std::string &hostText, const std::string &user,
                                   SecretText *password, std::string *problem)
{
    // Cleared first, so that the caller is not left with an earlier password when nothing is
    // found.
    password->Clear();
    const std::string host = Lower(hostText);
    std::string serviceProblem;
    // Any other outcome, a failure included, goes on to the file, and the service's message is
    // dropped.
    if (SecretServiceLookup(host, user, password, &serviceProblem) == ServiceOutcome::Done)
        return LookupOutcome::Found;
    const std::string path = CredentialFilePath();
    if (path.empty())
        return LookupOutcome::NotFound;
    std::vector<FileLogin> logins;
    switch (ReadCredentialFile(path, &logins, problem)) {
    case FileOutcome::Done:
        break;
    // Only a refused file is reported as such. A missing or unreadable one ends as NotFound,
    // though for an unreadable one *problem has been filled.
    case FileOutcome::Refused:
        return LookupOutcome::Refused;
    default:
        return LookupOutcome::NotFound;
    }
    // User names are compared exactly, with case; only the host was lowered.
    for (const FileLogin &login : logins) {
        if (login.host == host && login.user == user) {
            *password = login.password;
            return LookupOutcome::Found;
        }
    }
    return LookupOutcome::NotFound;
}

bool StorePassword(const std::string &hostText, const std::string &user, const SecretText &password,
                   std::string *where, std::string *problem)
{
    const std::string host = Lower(hostText);
    if (!Storable(host) || !Storable(user)) {
        *problem = "a host or user name with control characters cannot be stored";
        return false;
    }
    switch (SecretServiceStore(host, user, password, problem)) {
    case ServiceOutcome::Done:
        *where = kSecretServiceName;
        return true;
    // Only an absent service leads to the file. With any other failure the login is not written
    // there, and *problem already holds the service's message.
    case ServiceOutcome::Unavailable:
        break;  // no keyring in this session: the file
    default:
        return false;
    }
    const std::string path = CredentialFilePath();
    if (path.empty()) {
        *problem = "neither XDG_CONFIG_HOME nor HOME is set, so there is no place for the file";
        return false;
    }
    *where = path;
    // A local is enough as context, because UpdateCredentialFile calls Replace before it returns.
    Replacement replacement{host, user, &password};
    return UpdateCredentialFile(path, Replace, &replacement, problem) == FileOutcome::Done;
}

bool ForgetPasswords(const std::string &hostText, int *forgotten, std::string *where,
                     std::string *problem)
{
    const std::string host = Lower(hostText);
    *forgotten = 0;
    where->clear();
    // A failure of one store does not stop the other from being cleared; it only makes the final
    // result false.
    bool ok = true;
    int fromService = 0;
    switch (SecretServiceForget(host, &fromService, problem)) {
    case ServiceOutcome::Done:
        *where = kSecretServiceName;
        *forgotten += fromService;
        break;
    case ServiceOutcome::Unavailable:
        break;
    default:
        ok = false;
    }
    const std::string path = CredentialFilePath();
    if (!path.empty()) {
        *where += (where->empty() ? "" : " and ") + path;
        std::vector<FileLogin> unused;
        // Kept apart from *problem, so that a message from the service survives unless the file
        // fails as well.
        std::string fileProblem;
        // Only a file that exists is locked and rewritten.
        if (ReadCredentialFile(path, &unused, &fileProblem) != FileOutcome::Missing) {
            Removal removal{host, 0};
            // A file that was refused or could not be read also gets here; the update then fails
            // the same way and its message reaches the caller. When the host has no login, Remove
            // declines the write and the outcome is Done with 0 removed.
            if (UpdateCredentialFile(path, Remove, &removal, &fileProblem) != FileOutcome::Done) {
                *problem = fileProblem;
                ok = false;
            }
            *forgotten += removal.removed;
        }
    }
    return ok;
}
