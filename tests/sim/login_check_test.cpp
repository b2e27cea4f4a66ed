// The device's login model without sockets: each login is built here from the
// credential ciphers (the library's DES keys, MD5 through OpenSSL) in one
// form, sent to a device of one interface version on one port, and either
// accepted (ack 1) or refused (ack 0 with the scenario's error on the stack).
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "cipher_des.h"
#include "device_model.h"
#include "qzenc.h"
#include "sim_test_support.h"
#include "test_credentials.h"

namespace {

using mfpsim::ConnectionInfo;
using mfpsim::CredentialForm;
using mfpsim::DeviceModel;
using mfpsim::LoginKind;

// Builds the scenario most cases here share: both login types 1, refusal code 10005, and one entry
// or two for each kind of login. The password of "chef" is exactly eight bytes, which makes the
// DES padding add a whole block, and its forbidden_functions value 6 is what inquiry 20005 must
// report while that user is logged in. Changing a name, password or code here means changing the
// literals in the cases below.
std::string ScenarioFor(int major)
{
    return R"({"interface_version": {"major": )" + std::to_string(major) +
           R"(, "minor": 0},
  "login": {"user_login_type": 1, "account_login_type": 1, "refusal_error": 10005,
            "users": [{"name": "demo", "password": "demo"},
                      {"name": "chef", "password": "12345678", "forbidden_functions": 6}],
            "accounts": [{"name": "sales", "password": "s3cret"}],
            "administrator": {"name": "admin", "password": "root"}}})";
}

// Runs one request through the parser and the model, with no socket between, and returns the
// payload of the single frame that answers it. Any other number of frames comes back as the count
// in brackets, such as "(0)" or "(2)". That cannot equal an escape reply, so the comparison fails
// and its message shows the count.
std::string Reply(DeviceModel &model, const std::string &request, const ConnectionInfo &on)
{
    const std::vector<mfpsim::OutFrame> frames = model.Answer(
        mfpsim::ParseRequest(reinterpret_cast<const uint8_t *>(request.data()), request.size()),
        on);
    return frames.size() == 1 ? frames[0].payload : "(" + std::to_string(frames.size()) + ")";
}

// Fetches a challenge the way the library does; empty when the reply is not
// ESC *s261t16W and 16 bytes.
std::string FetchChallenge(DeviceModel &model, const ConnectionInfo &on)
{
    const std::string reply = Reply(model, Esc("*s261U"), on);
    const std::string head = Esc("*s261t16W");
    // The length must match exactly, so a reply with bytes missing or left over is rejected as
    // well as one with another head.
    if (reply.size() != head.size() + 16 || reply.compare(0, head.size(), head) != 0)
        return std::string();
    return reply.substr(head.size());
}

// Enciphers password as the client would and returns the raw ciphertext. A null key takes the
// member overload, which works under the device key; otherwise the static overload uses the given
// key. Both work in place, so the buffer needs room for the padding as well as the text.
std::string DesUnder(const DesKey *key, const std::string &password)
{
    std::vector<uint8_t> buffer(password.begin(), password.end());
    // Padding adds at most one 8-byte block: "demo" gets a 12-byte buffer and needs 8 of it, while
    // "12345678" needs all 16.
    buffer.resize(password.size() + 8);
    // Goes in as the capacity of the buffer and comes back as the length of the ciphertext, which
    // is what the return below cuts the buffer to.
    int32_t size = static_cast<int32_t>(buffer.size());
    const int32_t length = static_cast<int32_t>(password.size());
    int32_t result = QZ_ERROR_ARGUMENT;
    if (key == nullptr) {
        CDesEncrypt des;
        result = des.DesEncryptDev(0, buffer.data(), length, &size);
    } else {
        result = CDesEncrypt::DesEncryptDev(*key, buffer.data(), length, &size);
    }
    EXPECT_EQ(result, QZ_OK);
    return std::string(buffer.begin(), buffer.begin() + size);
}

// Returns the raw 16 bytes of the digest, not hex text. They may include zero bytes, so the string
// is built with an explicit length.
std::string Md5(const std::string &message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(message.data(), message.size(), digest, &length, EVP_md5(), nullptr), 1);
    return std::string(reinterpret_cast<char *>(digest), length);
}

// The credential of password in form; fetches the challenge it needs.
std::string Credential(DeviceModel &model, const ConnectionInfo &on, CredentialForm form,
                       const std::string &password)
{
    // Chooses the bytes that follow the name in the login data. The two challenge forms send a
    // request to the model first, so calling this changes the device's state: the challenge
    // fetched here becomes the one the next login on the same connection is checked against.
    switch (form) {
    case CredentialForm::DesDeviceKey:
        return DesUnder(nullptr, password);
    case CredentialForm::DesChallengeKey: {
        const std::string challenge = FetchChallenge(model, on);
        DesKey key{};
        // The challenge bytes themselves are the key material. CreateDesKey reports success as 1,
        // unlike the encrypt calls, which return QZ_OK.
        EXPECT_EQ(CDesEncrypt::CreateDesKey(reinterpret_cast<const uint8_t *>(challenge.data()),
                                            static_cast<int32_t>(challenge.size()), key),
                  1);
        return DesUnder(&key, password);
    }
    case CredentialForm::Md5Challenge:
        // The challenge goes in front of the password. For "demo" the digest runs over 16 + 4 = 20
        // bytes; the other order would give a digest the device refuses.
        return Md5(FetchChallenge(model, on) + password);
    case CredentialForm::Clear:
        break;
    }
    return password;
}

// The number in the command counts all the data behind it: name, zero byte and credential. "demo"
// with an MD5 digest gives 4 + 1 + 16 = 21, so the command starts with *w21L. The letter tells
// user, account and administrator logins apart.
std::string LoginCommand(LoginKind kind, const std::string &data)
{
    const char letter = kind == LoginKind::User ? 'L' : kind == LoginKind::Account ? 'A' : 'M';
    return Esc("*w" + std::to_string(data.size()) + letter) + data;
}

// One login and its verdict. The fields major, tls, accountLoginType and kind settle which form
// the device expects, and form says which one it gets, so a row can pair a right password with a
// wrong form. The accepted field drives all three checks in ExpectLogin.
struct LoginCase {
    const char *name;
    int major;
    bool tls;
    // Matters for account logins at version 2 without TLS: the rows below take MD5 for type 1 and
    // DES under the challenge key for type 2.
    int accountLoginType;
    LoginKind kind;
    CredentialForm form;  // what the client sends
    const char *id;
    const char *password;
    bool accepted;
};

// Stems of the acknowledgements, without the escape character and the value. ExpectLogin adds "1V"
// or "0V" and wraps the result in Esc.
const char kUserAck[] = "*s20102r";
const char kAccountAck[] = "*s20109r";
const char kAdminAck[] = "*s20115r";

// Refused rows mostly differ from an accepted one in a single point, such as the case of one
// letter ("demO"), a missing last letter ("dem") or the form alone, so a failure points at one
// rule. Each row gets its own model, so rows may be added or reordered freely.
const LoginCase kLoginCases[] = {
    // Version 1: DES under the device key, whatever the port.
    {"v1 user DES", 1, false, 1, LoginKind::User, CredentialForm::DesDeviceKey, kDemoUser,
     kDemoPassword, true},
    {"v1 user DES over TLS", 1, true, 1, LoginKind::User, CredentialForm::DesDeviceKey, "demo",
     "demo", true},
    {"v1 user 8-byte password (a whole padding block)", 1, false, 1, LoginKind::User,
     CredentialForm::DesDeviceKey, "chef", "12345678", true},
    {"v1 user wrong password", 1, false, 1, LoginKind::User, CredentialForm::DesDeviceKey, "demo",
     "demO", false},
    {"v1 user unknown name", 1, false, 1, LoginKind::User, CredentialForm::DesDeviceKey, "nobody",
     "demo", false},
    {"v1 user clear text is not DES", 1, false, 1, LoginKind::User, CredentialForm::Clear, "demo",
     "demo", false},
    {"v1 user DES under a challenge key", 1, false, 1, LoginKind::User,
     CredentialForm::DesChallengeKey, kDemoUser, kDemoPassword, false},
    {"v1 account DES", 1, false, 1, LoginKind::Account, CredentialForm::DesDeviceKey, "sales",
     "s3cret", true},
    {"v1 admin DES", 1, false, 1, LoginKind::Administrator, CredentialForm::DesDeviceKey, "admin",
     "root", true},
    // Version 2 without TLS: MD5 over the challenge for users, by type for
    // accounts.
    {"v2 user MD5", 2, false, 1, LoginKind::User, CredentialForm::Md5Challenge, kDemoUser,
     kDemoPassword, true},
    {"v2 user MD5 of a wrong password", 2, false, 1, LoginKind::User, CredentialForm::Md5Challenge,
     "demo", "dem", false},
    {"v2 user empty password digest", 2, false, 1, LoginKind::User, CredentialForm::Md5Challenge,
     "demo", "", false},
    {"v2 user DES under the device key", 2, false, 1, LoginKind::User, CredentialForm::DesDeviceKey,
     kDemoUser, kDemoPassword, false},
    {"v2 user clear text without TLS", 2, false, 1, LoginKind::User, CredentialForm::Clear, "demo",
     "demo", false},
    {"v2 account type 1 MD5", 2, false, 1, LoginKind::Account, CredentialForm::Md5Challenge,
     "sales", "s3cret", true},
    {"v2 account type 1 refuses DES", 2, false, 1, LoginKind::Account,
     CredentialForm::DesChallengeKey, "sales", "s3cret", false},
    {"v2 account type 2 DES under the challenge key", 2, false, 2, LoginKind::Account,
     CredentialForm::DesChallengeKey, "sales", "s3cret", true},
    {"v2 account type 2 wrong password", 2, false, 2, LoginKind::Account,
     CredentialForm::DesChallengeKey, "sales", "s3creT", false},
    {"v2 account type 2 refuses MD5", 2, false, 2, LoginKind::Account, CredentialForm::Md5Challenge,
     "sales", "s3cret", false},
    {"v2 user name is an account's", 2, false, 1, LoginKind::User, CredentialForm::Md5Challenge,
     "sales", "s3cret", false},
    {"v2 admin MD5", 2, false, 1, LoginKind::Administrator, CredentialForm::Md5Challenge, "admin",
     "root", true},
    // Version 2 over TLS: clear text.
    {"v2 TLS user clear", 2, true, 1, LoginKind::User, CredentialForm::Clear, kDemoUser,
     kDemoPassword, true},
    {"v2 TLS user wrong clear", 2, true, 1, LoginKind::User, CredentialForm::Clear, "demo", "dem",
     false},
    {"v2 TLS user MD5 is not clear", 2, true, 1, LoginKind::User, CredentialForm::Md5Challenge,
     kDemoUser, kDemoPassword, false},
    {"v2 TLS account type 2 clear", 2, true, 2, LoginKind::Account, CredentialForm::Clear, "sales",
     "s3cret", true},
    {"v2 TLS admin clear", 2, true, 1, LoginKind::Administrator, CredentialForm::Clear, "admin",
     "root", true},
};

void ExpectLogin(const LoginCase &c)
{
    SCOPED_TRACE(c.name);
    mfpsim::Scenario scenario = ScenarioOf(ScenarioFor(c.major));
    // ScenarioFor fixes the account type at 1, so the row's value is set on the parsed scenario
    // before the model is built from it.
    scenario.login.accountLoginType = c.accountLoginType;
    DeviceModel model(scenario);
    const ConnectionInfo on{7, c.tls};
    // The zero byte is added as a char; a "\0" literal would append nothing. Credential may fetch
    // a challenge, so it has to run before the login is sent and on the same connection.
    const std::string data = std::string(c.id) + '\0' + Credential(model, on, c.form, c.password);
    const char *ack = c.kind == LoginKind::User      ? kUserAck
                      : c.kind == LoginKind::Account ? kAccountAck
                                                     : kAdminAck;
    EXPECT_EQ(Reply(model, LoginCommand(c.kind, data), on),
              Esc(std::string(ack) + (c.accepted ? "1V" : "0V")));
    // A refusal leaves exactly one error, and an accepted login leaves none, which also shows that
    // fetching a challenge raises no error.
    EXPECT_EQ(model.errorStack(),
              c.accepted ? std::vector<int32_t>{} : std::vector<int32_t>{10005});
    // Looks at the recorded login under connection id 7, the one set in on, so an acknowledgement
    // that does not match the model's state is caught.
    EXPECT_EQ(model.logins().LoggedIn(7, c.kind).has_value(), c.accepted);
}

TEST(LoginModel, EveryMethodAcceptsTheRightCredentialAndRefusesOthers)
{
    for (const LoginCase &c : kLoginCases)
        ExpectLogin(c);
}

TEST(LoginModel, ChallengesAreFreshAndEachServesOneLogin)
{
    // Version 2 on a plain connection, where the device expects MD5 over a challenge from a user.
    DeviceModel model(ScenarioOf(ScenarioFor(2)));
    const ConnectionInfo on{1, false};
    const std::string first = FetchChallenge(model, on);
    const std::string second = FetchChallenge(model, on);
    ASSERT_EQ(first.size(), 16u);
    ASSERT_EQ(second.size(), 16u);
    EXPECT_NE(first, second);

    // Made over the first challenge: the device checks against the last one.
    const std::string stale = std::string("demo") + '\0' + Md5(first + "demo");
    EXPECT_EQ(Reply(model, LoginCommand(LoginKind::User, stale), on), Esc("*s20102r0V"));
    // Over the latest, but the refused login used it up.
    const std::string late = std::string("demo") + '\0' + Md5(second + "demo");
    EXPECT_EQ(Reply(model, LoginCommand(LoginKind::User, late), on), Esc("*s20102r0V"));
    // A fresh one serves exactly one login.
    const std::string third = FetchChallenge(model, on);
    const std::string good = std::string("demo") + '\0' + Md5(third + "demo");
    EXPECT_EQ(Reply(model, LoginCommand(LoginKind::User, good), on), Esc("*s20102r1V"));
    // The same bytes as the accepted login, sent again: the third challenge is spent, so a replay
    // fails.
    EXPECT_EQ(Reply(model, LoginCommand(LoginKind::User, good), on), Esc("*s20102r0V"));
}

TEST(LoginModel, ChallengesBelongToTheirConnection)
{
    DeviceModel model(ScenarioOf(ScenarioFor(2)));
    const ConnectionInfo one{1, false};
    const ConnectionInfo two{2, false};
    const std::string challenge = FetchChallenge(model, one);
    const std::string data = std::string("demo") + '\0' + Md5(challenge + "demo");
    // The order matters. The login on the other connection goes first and must fail without using
    // up the challenge of connection 1, which the next line still needs.
    EXPECT_EQ(Reply(model, LoginCommand(LoginKind::User, data), two), Esc("*s20102r0V"));
    EXPECT_EQ(Reply(model, LoginCommand(LoginKind::User, data), one), Esc("*s20102r1V"));
    // A closed connection forgets its login.
    model.ConnectionClosed(1);
    EXPECT_FALSE(model.logins().LoggedIn(1, LoginKind::User));
}

// Login data without the zero byte behind the name, an empty login, and
// the logouts, which need nothing.
TEST(LoginModel, MalformedLoginsAreRefusedAndLogoutsAccepted)
{
    // TLS at version 2 means clear text, so the login data can be written out by hand.
    DeviceModel model(ScenarioOf(ScenarioFor(2)));
    const ConnectionInfo tls{1, true};
    EXPECT_EQ(Reply(model, Esc("*w4Ldemo"), tls), Esc("*s20102r0V"));
    EXPECT_EQ(Reply(model, Esc("*w0L"), tls), Esc("*s20102r0V"));
    // Name, zero byte and password make 4 + 1 + 4 = 9 bytes. The explicit length keeps the string
    // from ending at the zero byte.
    EXPECT_EQ(Reply(model, Esc("*w9L") + std::string("demo\0demo", 9), tls), Esc("*s20102r1V"));
    // A size of -1 marks a logout and carries no data. The account and administrator logouts below
    // are acknowledged although nobody of that kind is logged in.
    EXPECT_EQ(Reply(model, Esc("*w-1L"), tls), Esc("*s20102r1V"));
    EXPECT_FALSE(model.logins().LoggedIn(1, LoginKind::User));
    EXPECT_EQ(Reply(model, Esc("*w-1A"), tls), Esc("*s20109r1V"));
    EXPECT_EQ(Reply(model, Esc("*w-1M"), tls), Esc("*s20115r1V"));
    // One error for each of the two refusals; neither the later accepted login nor the logouts add
    // or clear any.
    EXPECT_EQ(model.errorStack(), (std::vector<int32_t>{10005, 10005}));
}

TEST(LoginModel, TheAdministratorLoginIsAcknowledgedInTheChosenForm)
{
    mfpsim::Scenario scenario = ScenarioOf(ScenarioFor(2));
    // With 1014 the administrator login is acknowledged as *s20102r, the form a user login gets,
    // instead of *s20115r.
    scenario.login.adminAckCode = 1014;
    DeviceModel model(scenario);
    const ConnectionInfo tls{1, true};
    EXPECT_EQ(Reply(model, Esc("*w10M") + std::string("admin\0root", 10), tls), Esc("*s20102r1V"));
    // The logout keeps its own form.
    EXPECT_EQ(Reply(model, Esc("*w-1M"), tls), Esc("*s20115r1V"));
}

TEST(LoginModel, ForbiddenFunctionsAndLoginTypesFollowTheLogin)
{
    DeviceModel model(ScenarioOf(ScenarioFor(2)));
    const ConnectionInfo tls{1, true};
    EXPECT_EQ(Reply(model, Esc("*s20002E"), tls),
              Esc("*s20002d1V"));  // user login type
    EXPECT_EQ(Reply(model, Esc("*s20004E"), tls),
              Esc("*s20004d1V"));  // account login type
    EXPECT_EQ(Reply(model, Esc("*s20006E"), tls),
              Esc("*s20006d0V"));  // public user
    // Nobody is logged in yet, so no function is forbidden. The same inquiry gives 6 once "chef"
    // is in and 0 again after the logout.
    EXPECT_EQ(Reply(model, Esc("*s20005E"), tls), Esc("*s20005d0V"));
    // The literal is split because "\012" would be read as one octal escape. The data is 4 + 1 + 8
    // = 13 bytes.
    EXPECT_EQ(Reply(model,
                    Esc("*w13L") + std::string("chef\0"
                                               "12345678",
                                               13),
                    tls),
              Esc("*s20102r1V"));
    EXPECT_EQ(Reply(model, Esc("*s20005E"), tls), Esc("*s20005d6V"));
    EXPECT_EQ(Reply(model, Esc("*w-1L"), tls), Esc("*s20102r1V"));
    EXPECT_EQ(Reply(model, Esc("*s20005E"), tls), Esc("*s20005d0V"));
}

TEST(LoginModel, ExplicitAcknowledgementsAndInquiriesOverrideTheModel)
{
    DeviceModel model(ScenarioOf(R"({"login": {"user_login_type": 1},
                                     "acks": {"1014": 1}, "inquiries": {"1019": 3}})"));
    // "none" holds no zero byte and names no configured user, so the login would be refused on its
    // merits; the explicit entry 1014 turns the answer into 1. In the same way entry 1019 gives 3
    // to inquiry 20005 with nobody logged in.
    EXPECT_EQ(Reply(model, Esc("*w4Lnone"), ConnectionInfo()), Esc("*s20102r1V"));
    EXPECT_EQ(Reply(model, Esc("*s20005E"), ConnectionInfo()), Esc("*s20005d3V"));
}

TEST(LoginModel, WithoutALoginSectionEveryLoginIsAccepted)
{
    DeviceModel model(ScenarioOf(R"({})"));
    // Even data without a zero byte passes here, since there is nothing to check it against.
    EXPECT_EQ(Reply(model, Esc("*w2Lab"), ConnectionInfo()), Esc("*s20102r1V"));
    // No challenge is offered either: the reply carries no data, and FetchChallenge would return
    // an empty string for it.
    EXPECT_EQ(Reply(model, Esc("*s261U"), ConnectionInfo()), Esc("*s261tN"));
}

}  // namespace
