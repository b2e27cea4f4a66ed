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
#include <utility>
#include <vector>

#include "test_credentials.h"
#include "tolvex_session.h"

// A row names each of its fields (Case("v1_user").Version(1).UserLoginType(1)
// .User(kDemoUser, kDemoPassword).Connects().Sends(...)); a field not named
// keeps its default: interface version 2, plain TCP, no login asked for, no
// public user, the device as LoginDeviceJson makes it, no credentials.
struct ConnectCase {
    const char *name = "";  // a test name: letters, digits, underscores
    int major = 2;
    bool tls = false;
    int userLoginType = 0;
    int accountLoginType = 0;
    int publicUserSupport = 0;
    void (*changeDevice)(mfpsim::Scenario &) = nullptr;  // null: as LoginDeviceJson makes it
    const char *user = nullptr;
    const char *password = nullptr;
    const char *account = nullptr;
    const char *accountPassword = nullptr;
    int32_t connected = 0;  // SD_ConnectDevice's result
    uint32_t dwError = 0;
    std::vector<std::string> requests;

    ConnectCase Version(int value) const { return With(&ConnectCase::major, value); }
    ConnectCase OverTls() const { return With(&ConnectCase::tls, true); }
    ConnectCase UserLoginType(int value) const { return With(&ConnectCase::userLoginType, value); }
    ConnectCase AccountLoginType(int value) const
    {
        return With(&ConnectCase::accountLoginType, value);
    }
    ConnectCase PublicUser(int value) const { return With(&ConnectCase::publicUserSupport, value); }
    ConnectCase Changing(void (*change)(mfpsim::Scenario &)) const
    {
        return With(&ConnectCase::changeDevice, change);
    }
    ConnectCase User(const char *userName, const char *secret) const
    {
        return With(&ConnectCase::user, userName).With(&ConnectCase::password, secret);
    }
    ConnectCase Account(const char *accountName, const char *secret) const
    {
        return With(&ConnectCase::account, accountName).With(&ConnectCase::accountPassword, secret);
    }
    // SD_ConnectDevice gives 1 and *dwError 0.
    ConnectCase Connects() const { return With(&ConnectCase::connected, 1); }
    // SD_ConnectDevice gives 0 and *dwError error.
    ConnectCase FailsWith(uint32_t error) const
    {
        return With(&ConnectCase::connected, 0).With(&ConnectCase::dwError, error);
    }
    // Every request the device receives, in order.
    ConnectCase Sends(std::vector<std::string> all) const
    {
        return With(&ConnectCase::requests, std::move(all));
    }

private:
    template <typename Field, typename Value>
    ConnectCase With(Field ConnectCase::*field, Value value) const
    {
        ConnectCase changed = *this;
        changed.*field = std::move(value);
        return changed;
    }
};

// The start of a row: its name.
inline ConnectCase Case(const char *name)
{
    ConnectCase c;
    c.name = name;
    return c;
}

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
// User "demo" and account "sales" by DES (8-byte blocks): under the device
// key on interface version 1, over TCP and TLS alike, and an account of
// login type 2 under the challenge key on version 2.
inline const std::string kUserDes = LoginShape('L', 4 + 1 + 8);
inline const std::string kAccountDes = LoginShape('A', 5 + 1 + 16);

// The requests in order: pieces joined.
std::vector<std::string> Sequence(std::initializer_list<std::vector<std::string>> parts);

// The test name of a row: its name.
inline std::string ConnectCaseName(const ::testing::TestParamInfo<ConnectCase> &info)
{
    return info.param.name;
}

// A test over a table of ConnectCase.
class ConnectMatrix : public TolvexSession, public ::testing::WithParamInterface<ConnectCase> {
protected:
    // Starts the case's device, connects, disconnects when connected, and
    // checks the result, the error value and the requests.
    void RunCase(const ConnectCase &c);
};

#endif
