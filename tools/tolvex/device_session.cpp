// The tool's connect: host check, passwords, SD_ConnectDevice, and the one
// line that says which step failed.
#include "device_session.h"

#include <cstdlib>
#include <iostream>

#include "Tolvex.h"
#include "credential_store.h"
#include "error_text.h"
#include "exit_codes.h"
#include "keys_command.h"
#include "password_prompt.h"
#include "wirelink.h"

namespace {

constexpr size_t kMaxHostLength = 255;
constexpr size_t kMaxPassword = 8;  // bytes; the library refuses longer ones
// The magnitudes that the transport's open reports (wirelink.h).
constexpr uint32_t kLargestTransportError = 14;

// The password for name: the variable's value when it is set, else the
// login stored for the host (userAtHost non-empty: tolvex login), else typed
// at a prompt. Empty, with no prompt, when name is empty. *stored tells
// whether it came from the store.
bool GatherPassword(const std::string &name, const char *variable, const char *what,
                    const std::string &userAtHost, std::string *password, bool *stored)
{
    WipeString(password);
    *stored = false;
    if (name.empty())
        return true;
    if (const char *value = std::getenv(variable)) {
        *password = value;
        return true;
    }
    if (!userAtHost.empty()) {
        SecretText found;
        std::string problem;
        switch (LookupStoredPassword(userAtHost, name, &found, &problem)) {
        case LookupOutcome::Found:
            password->assign(found.c_str(), found.size());
            *stored = true;
            return true;
        case LookupOutcome::Refused:
            std::cerr << "tolvex: " << problem << "\n";
            break;
        case LookupOutcome::NotFound:
            break;
        }
    }
    return ReadPasswordWithoutEcho(std::string(what) + " password for " + name + ": ", password);
}

std::string PortText(const ConnectOptions &options)
{
    return options.host + (options.ssl ? ":59159" : ":59158");
}

int ReportConnectFailure(const ConnectOptions &options, uint32_t error)
{
    std::cerr << "tolvex: connect to " << PortText(options) << ": ";
    if (error == 0) {
        // The library's result is generic; the transport knows a failure of
        // the link, and the capability record, read just before the login,
        // tells a failed login from an earlier step.
        const std::string cause = LinkFailureCause();
        if (!cause.empty()) {
            std::cerr << "the link opened, but " << cause << "\n";
            return kExitConnection;
        }
        int16_t low = 0, high = 0;
        SD_GetXResolutionRange(&low, &high);
        if (high > 0) {
            std::cerr << "the device refused the login (with 'tolvex log on' the library's log "
                         "names the step)\n";
            return kExitLogin;
        }
        std::cerr << "the link opened, but the device answered a request of the connect with a "
                     "malformed or empty reply, or does not support it (with 'tolvex log on' "
                     "the library's log names the step)\n";
        return kExitConnection;
    }
    // dwError after a link that opened and an information record that the
    // device refused: the status it passes on, or TOLVEX_ERR_NOT_PASSED_ON.
    if (error == TOLVEX_ERR_REFUSED || error == TOLVEX_ERR_NOT_PASSED_ON) {
        std::cerr << "the device refused its information record (device error " << error;
        if (const char *meaning = DeviceErrorMeaning(error))
            std::cerr << ": " << meaning;
        std::cerr << ")\n";
        return kExitDeviceRefused;
    }
    if (error <= kLargestTransportError) {
        const int32_t result = -static_cast<int32_t>(error);
        std::cerr << "the link did not open (transport error " << result << ": "
                  << TransportErrorMeaning(result) << ")\n";
        if (result == WL_E_CERT_MISMATCH)
            std::cerr << "tolvex: the key recorded for " << PortText(options) << " is in "
                      << KnownDevicesLocation() << "; if the device was given a new key, 'tolvex "
                      << "keys forget " << options.host
                      << "' lets the next connection record it ('tolvex keys list' shows the "
                         "records; with TlsVerify \"pin\" the pins decide instead)\n";
        return kExitConnection;
    }
    std::cerr << "the link did not open (error " << error << ")\n";
    return kExitConnection;
}

}  // namespace

bool IsUsableHost(const std::string &host)
{
    if (host.empty() || host.size() > kMaxHostLength)
        return false;
    for (size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        if (c <= ' ' || c > '~')
            return false;
        if (c == '[' && i != 0)
            return false;
        if (c == ']' && (i != host.size() - 1 || host[0] != '['))
            return false;
    }
    return host[0] != '[' || (host.size() > 2 && host.back() == ']');
}

int ConnectDevice(const ConnectOptions &options)
{
    if (!IsUsableHost(options.host)) {
        std::cerr << "tolvex: --host: \"" << options.host
                  << "\" is no address: give 1 to 255 printable characters without blanks and "
                     "without port (an IPv6 address may stand in brackets)\n";
        return kExitUsage;
    }
    // Room reserved up front, so that no reallocation leaves a copy behind.
    std::string password, accountPassword;
    password.reserve(256);
    accountPassword.reserve(256);
    bool stored = false, accountStored = false;
    // Both are wiped on every way out.
    struct Wipe {
        std::string *a, *b;
        ~Wipe()
        {
            WipeString(a);
            WipeString(b);
        }
    } wipe{&password, &accountPassword};
    if (!GatherPassword(options.user, "TOLVEX_PASSWORD", "user", options.host, &password,
                        &stored) ||
        !GatherPassword(options.account, "TOLVEX_ACCOUNT_PASSWORD", "account", "", &accountPassword,
                        &accountStored)) {
        std::cerr << "tolvex: no password could be read: set TOLVEX_PASSWORD or "
                     "TOLVEX_ACCOUNT_PASSWORD, store it with 'tolvex login', or run on a "
                     "terminal\n";
        return kExitUsage;
    }
    if (password.size() > kMaxPassword || accountPassword.size() > kMaxPassword) {
        std::cerr << "tolvex: a password is longer than the device takes (at most " << kMaxPassword
                  << " bytes)\n";
        return kExitUsage;
    }

    SD_SetUsingSSL(options.ssl ? 1 : 0);
    uint32_t error = 0;
    if (SD_ConnectDevice(options.host.c_str(), options.user.c_str(), password.c_str(),
                         options.account.c_str(), accountPassword.c_str(), &error) == 1)
        return kExitSuccess;
    const int exitCode = ReportConnectFailure(options, error);
    if (exitCode == kExitLogin && stored)
        std::cerr << "tolvex: the password was the one stored for " << options.user << " at "
                  << options.host << ": store the right one with 'tolvex login --host "
                  << options.host << " --user " << options.user << "', or forget it with "
                  << "'tolvex logout --host " << options.host << "'\n";
    return exitCode;
}

int ReportStepFailure(const std::string &step, int32_t result, uint32_t deviceError)
{
    std::cerr << "tolvex: " << step << ": ";
    if (result == TOLVEX_S_FALSE) {
        std::cerr << "the device refused or does not support it";
        if (deviceError != 0) {
            std::cerr << " (device error " << deviceError;
            if (const char *meaning = DeviceErrorMeaning(deviceError))
                std::cerr << ": " << meaning;
            std::cerr << ")";
        }
        std::cerr << "\n";
        return kExitDeviceRefused;
    }
    // After a failure of the link every later call fails with it: its cause
    // says more than the library's generic result.
    const std::string cause = LinkFailureCause();
    std::cerr << (cause.empty() ? ResultText(result) : cause) << "\n";
    return kExitConnection;
}
