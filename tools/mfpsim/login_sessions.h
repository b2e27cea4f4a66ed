// The login state of each connection: the challenge the device sent last and
// who is logged in. A login is checked against the scenario's login model in
// the credential form that the interface version and the port ask for
// (login_check.h). Not thread-safe: the device model holds it under the
// simulator's lock.
#ifndef MFPSIM_LOGIN_SESSIONS_H
#define MFPSIM_LOGIN_SESSIONS_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "login_check.h"
#include "scenario.h"

namespace mfpsim {

// The connection a request came on.
struct ConnectionInfo {
    uint64_t number = 0;  // as in the transcript; 0 for requests a test hands in
    bool tls = false;     // came on the TLS port
};

class LoginSessions {
public:
    // Remembers challenge as the one the next challenge-based login on
    // connection must use.
    void ChallengeSent(uint64_t connection, const Challenge &challenge);

    // A login (data: name, 0x00, credential) or, with logout, the logout of
    // kind on connection. A logout always succeeds and ends that kind's
    // login. A login succeeds when model knows the name for kind and the
    // credential proves its password in the expected form; a login whose form
    // needs a challenge uses up the last one sent, succeed or not, so every
    // such login needs a fresh challenge. True when accepted.
    bool Login(const LoginModel &model, LoginKind kind, bool logout, const std::string &data,
               const ConnectionInfo &connection, int32_t interfaceMajor);

    // The forbidden-function value for connection: the logged-in user's, or
    // the model's value while no user is logged in.
    int32_t ForbiddenFunctions(const LoginModel &model, uint64_t connection) const;

    // The name logged in as kind on connection; nullopt when none.
    std::optional<std::string> LoggedIn(uint64_t connection, LoginKind kind) const;

    // The challenge sent last on connection, which this use uses up (a box
    // password over interface version 2 without TLS); nullopt when none.
    std::optional<Challenge> TakeChallenge(uint64_t connection);
    // Forgets connection (it closed).
    void ConnectionClosed(uint64_t connection);

private:
    struct Session {
        std::optional<Challenge> challenge;
        std::optional<LoginAccount> user;
        std::optional<LoginAccount> account;
        std::optional<LoginAccount> administrator;
    };
    std::map<uint64_t, Session> sessions_;
};

}  // namespace mfpsim

#endif
