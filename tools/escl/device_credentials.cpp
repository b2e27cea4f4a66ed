// The device's login from the environment.
#include "device_credentials.h"

#include <cstdlib>

namespace {

bool FromEnvironment(const char *name, std::string *value)
{
    const char *text = std::getenv(name);
    if (text == nullptr)
        return false;
    *value = text;
    return true;
}

}  // namespace

bool GatherDeviceCredentials(const std::string &user, const std::string &account,
                             DeviceCredentials *credentials, std::string *problem)
{
    *credentials = DeviceCredentials{user, "", account, ""};
    if (!user.empty() && !FromEnvironment("TOLVEX_PASSWORD", &credentials->password)) {
        *problem = "the user's password is not set (TOLVEX_PASSWORD)";
        return false;
    }
    if (!account.empty() &&
        !FromEnvironment("TOLVEX_ACCOUNT_PASSWORD", &credentials->accountPassword)) {
        *problem = "the account's password is not set (TOLVEX_ACCOUNT_PASSWORD)";
        return false;
    }
    return true;
}
