/*
 * Stores or forgets the password kept for a device. Both commands check the host first, so a bad
 * one is refused before any prompt or use of the store. RunLogin then gets the password, checks
 * its length and passes it to StorePassword, while RunLogout goes straight to ForgetPasswords. Bad
 * input ends in kExitUsage, a failing store in kExitConnection.
 */
#include "login_command.h"

#include <cstdlib>
#include <iostream>

#include "credential_store.h"
#include "device_session.h"
#include "exit_codes.h"
#include "password_prompt.h"

namespace {

// The limit is inclusive and counts bytes, not characters: 8 ASCII letters pass, but 5 letters of
// two UTF-8 bytes each make 10 and are refused.
constexpr size_t kMaxPassword = 8;  // bytes; the library refuses longer ones

bool CheckHost(const std::string &command, const std::string &host)
{
    if (IsUsableHost(host))
        return true;
    std::cerr << "tolvex: " << command << ": --host: \"" << host
              << "\" is no address: give 1 to 255 printable characters without blanks and "
                 "without port\n";
    return false;
}

}  // namespace

int RunLogin(const LoginOptions &options)
{
    if (!CheckHost("login", options.host))
        return kExitUsage;
    SecretText password;
    // The prompt is reached only when the variable is not set, so a script that sets it never
    // waits for input.
    if (const char *value = std::getenv("TOLVEX_PASSWORD")) {
        password.Assign(value, std::char_traits<char>::length(value));
    } else if (!ReadPasswordWithoutEcho("user password for " + options.user + " at " +
                                            options.host + ": ",
                                        password.Text())) {
        std::cerr << "tolvex: login: no password could be read: set TOLVEX_PASSWORD or run on a "
                     "terminal\n";
        return kExitUsage;
    }
    // Placed after both sources and before the store, so that no overlong password is kept,
    // wherever it came from.
    if (password.size() > kMaxPassword) {
        std::cerr << "tolvex: login: the password is longer than the device takes (at most "
                  << kMaxPassword << " bytes)\n";
        return kExitUsage;
    }
    std::string where, problem;
    if (!StorePassword(options.host, options.user, password, &where, &problem)) {
        std::cerr << "tolvex: login: the password cannot be stored: " << problem << "\n";
        return kExitConnection;
    }
    std::cout << "Stored the password of " << options.user << " at " << options.host << " in "
              << where << ".\n";
    return kExitSuccess;
}

int RunLogout(const LoginOptions &options)
{
    if (!CheckHost("logout", options.host))
        return kExitUsage;
    int forgotten = 0;
    std::string where, problem;
    if (!ForgetPasswords(options.host, &forgotten, &where, &problem)) {
        std::cerr << "tolvex: logout: " << problem << "\n";
        return kExitConnection;
    }
    // Nothing to forget is still a success, so logout can be repeated.
    if (forgotten == 0)
        std::cout << "No login was stored for " << options.host << ".\n";
    else
        std::cout << "Forgot the login stored for " << options.host << " (looked in " << where
                  << ").\n";
    return kExitSuccess;
}
