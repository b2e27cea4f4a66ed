// The device's login from the environment or the store of logins.
#include "device_credentials.h"

#include <cstdlib>

#include "credential_store.h"
#include "secret_text.h"

namespace {

// Looks for the user's and the account's passwords separately, each only when its name is not
// empty. The user's comes from the environment first and from the store only when the variable is
// unset; the account's has no second source. Both end up in a DeviceCredentials, whose destructor
// wipes them. A variable set to nothing counts as set, so it gives an empty password and the store
// is not asked.
bool FromEnvironment(const char *name, std::string *value)
{
    const char *text = std::getenv(name);
    if (text == nullptr)
        return false;
    value->reserve(256);  // no reallocation leaves a copy behind
    value->assign(text);
    return true;
}

}  // namespace

DeviceCredentials::~DeviceCredentials()
{
    WipeString(&password);
    WipeString(&accountPassword);
}

bool GatherDeviceCredentials(const std::string &host, const std::string &user,
                             const std::string &account, DeviceCredentials *credentials,
                             std::string *problem)
{
    credentials->user = user;
    credentials->account = account;
    if (!user.empty() && !FromEnvironment("TOLVEX_PASSWORD", &credentials->password)) {
        SecretText stored;
        switch (LookupStoredPassword(host, user, &stored, problem)) {
        case LookupOutcome::Found:
            credentials->password.reserve(256);
            credentials->password.assign(stored.c_str(), stored.size());
            break;
        case LookupOutcome::NotFound:
            *problem = "no password for " + user + " at " + host +
                       ": set TOLVEX_PASSWORD or store one with \"tolvex login\"";
            return false;
        // The lookup's own *problem stands here, unlike NotFound, which replaces it with advice.
        case LookupOutcome::Refused:
            return false;
        }
    }
    if (!account.empty() &&
        !FromEnvironment("TOLVEX_ACCOUNT_PASSWORD", &credentials->accountPassword)) {
        *problem = "the account's password is not set (TOLVEX_ACCOUNT_PASSWORD)";
        return false;
    }
    return true;
}
