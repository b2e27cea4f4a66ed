// One case of the connect matrix: the device (interface version, the logins
// it asks for, an optional change to its scenario), the caller's arguments,
// and what must come of it: SD_ConnectDevice's result and error value, and
// every request the device received, through the closing logout (the
// disconnect after a connect, or the failed connect's own).
#ifndef QUARTO_TEST_CONNECT_CASE_H
#define QUARTO_TEST_CONNECT_CASE_H

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "tolvex_session.h"

struct ConnectCase {
    const char *name;  // a test name: letters, digits, underscores
    int major;
    bool tls;
    int userLoginType;
    int accountLoginType;
    int publicUserSupport;
    void (*changeDevice)(mfpsim::Scenario &);  // null: as LoginDeviceJson makes it
    const char *user;
    const char *password;
    const char *account;
    const char *accountPassword;
    int32_t connected;  // SD_ConnectDevice's result
    uint32_t dwError;
    std::vector<std::string> requests;
};

inline std::ostream &operator<<(std::ostream &out, const ConnectCase &c)
{
    return out << c.name;
}

// The requests of every connect up to the login: the interface version
// (major, minor), the device information (second form), the capabilities.
std::vector<std::string> OpeningRequests();
// The login type inquiries: user, account and, when a user login is asked
// for, the public user support.
std::vector<std::string> LoginTypeRequests(bool publicUserInquiry);
// The device's status after a refusal: the error stack's depth, the current
// error.
std::vector<std::string> StatusRequests();
// The pieces requests are made of (inline: the case tables of other files
// are built from them at start).
inline const std::string kChallenge = Esc("*s261U");
inline const std::string kForbidden = Esc("*s20005E");
inline const std::string kUserLogout = Esc("*w-1L");
inline const std::string kStackDepth = Esc("*s257E");

// The requests in order: pieces joined.
std::vector<std::string> Sequence(std::initializer_list<std::vector<std::string>> parts);

// A test over a table of ConnectCase.
class ConnectMatrix : public TolvexSession, public ::testing::WithParamInterface<ConnectCase> {
protected:
    // Starts the case's device, connects, disconnects when connected, and
    // checks the result, the error value and the requests.
    void RunCase(const ConnectCase &c);
};

#endif
