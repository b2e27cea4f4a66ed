/*
 * Keeps, per connection number, the last challenge and up to three independent logins.
 * ChallengeSent stores a challenge, Login or TakeChallenge spends it, and ForbiddenFunctions and
 * LoggedIn read the result without creating an entry. An entry appears with the first challenge,
 * login or logout and lasts until ConnectionClosed, which must run before a number is used again,
 * or the new connection would inherit the old logins.
 */
#include "login_sessions.h"

#include <vector>

namespace mfpsim {
namespace {

// The pointer refers into known and holds only while that vector is unchanged; of two equal names
// the first wins.
const LoginAccount *Find(const std::vector<LoginAccount> &known, const std::string &name)
{
    for (const LoginAccount &account : known) {
        if (account.name == name)
            return &account;
    }
    return nullptr;
}

const LoginAccount *Find(const LoginModel &model, LoginKind kind, const std::string &name)
{
    switch (kind) {
    case LoginKind::User:
        return Find(model.users, name);
    case LoginKind::Account:
        return Find(model.accounts, name);
    case LoginKind::Administrator:
        return model.administrator && model.administrator->name == name ? &*model.administrator
                                                                        : nullptr;
    }
    return nullptr;
}

}  // namespace

void LoginSessions::ChallengeSent(uint64_t connection, const Challenge &challenge)
{
    sessions_[connection].challenge = challenge;
}

bool LoginSessions::Login(const LoginModel &model, LoginKind kind, bool logout,
                          const std::string &data, const ConnectionInfo &connection,
                          int32_t interfaceMajor)
{
    Session &session = sessions_[connection.number];
    std::optional<LoginAccount> &slot = kind == LoginKind::User      ? session.user
                                        : kind == LoginKind::Account ? session.account
                                                                     : session.administrator;
    // A logout returns before the challenge is looked at, so it leaves it for a later login.
    if (logout) {
        slot.reset();
        return true;
    }
    const CredentialForm form =
        ExpectedCredentialForm(kind, interfaceMajor, connection.tls, model.accountLoginType);
    // Copied first, because the reset below clears the session's own before the data is even
    // split; malformed data therefore costs the challenge too.
    const std::optional<Challenge> challenge = session.challenge;
    if (FormNeedsChallenge(form))
        session.challenge.reset();
    std::string name;
    std::string credential;
    if (!SplitLoginData(data, &name, &credential))
        return false;
    const LoginAccount *known = Find(model, kind, name);
    // A refused login leaves slot as it was, so an earlier login of this kind stays in force.
    if (known == nullptr || !CredentialMatches(form, credential, known->password, challenge))
        return false;
    // A copy, so later changes to model do not reach this login.
    slot = *known;
    return true;
}

int32_t LoginSessions::ForbiddenFunctions(const LoginModel &model, uint64_t connection) const
{
    const auto found = sessions_.find(connection);
    // Account and administrator logins do not count here, only the user slot.
    if (found != sessions_.end() && found->second.user)
        return found->second.user->forbiddenFunctions;
    return model.forbiddenFunctions;
}

std::optional<std::string> LoginSessions::LoggedIn(uint64_t connection, LoginKind kind) const
{
    const auto found = sessions_.find(connection);
    if (found == sessions_.end())
        return std::nullopt;
    const Session &session = found->second;
    const std::optional<LoginAccount> &slot = kind == LoginKind::User      ? session.user
                                              : kind == LoginKind::Account ? session.account
                                                                           : session.administrator;
    return slot ? std::optional<std::string>(slot->name) : std::nullopt;
}

void LoginSessions::ConnectionClosed(uint64_t connection)
{
    sessions_.erase(connection);
}

std::optional<Challenge> LoginSessions::TakeChallenge(uint64_t connection)
{
    const auto found = sessions_.find(connection);
    if (found == sessions_.end())
        return std::nullopt;
    // Login draws on the same challenge, so one taken here cannot serve a later login.
    std::optional<Challenge> challenge = found->second.challenge;
    found->second.challenge.reset();
    return challenge;
}

}  // namespace mfpsim
