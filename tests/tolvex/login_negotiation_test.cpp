// The login negotiation against the scripted transport: SD_GetLoginType's
// inquiries and refusals, the challenge upload, and SD_Login over the matrix
// of interface version, SSL and login types, with every login's data checked
// by deciphering or recomputing it here.
#include "Tolvex.h"
#include "login_negotiation.h"
#include "login_test_fixture.h"

namespace {

using scripted_transport::Script;
using scripted_transport::Writes;

// Checks the login-type inquiry, the challenge upload and the complete login by what they return
// and by the commands they send. Much of it is table-driven: a row holds the replies and the
// expected outcome, and a loop resets the transport, queues the replies, makes the call and
// compares. For the full login, RunMatrixCase derives script and expected writes together from a
// row, and ExpectLoginData opens the login commands to verify their credentials. The transport and
// the connection settings are shared state, so rows start with a reset, and version and SSL flag
// must be set before the call.
const Sent kTypeInquiries = {Inquiry("20002"), Inquiry("20004")};
// The third inquiry goes out only when the user login type is not 0. This must stay below
// kTypeInquiries, since these constants are initialized from top to bottom.
const Sent kTypeAndPublicInquiries = kTypeInquiries + Sent{Inquiry("20006")};

// ---- SD_GetLoginType ----

constexpr uint32_t kUntouched = 0xDEADBEEF;

// One scripted call of SD_GetLoginType. A 9 left in the expected record means that the function
// must not have written that field.
struct LoginTypeCase {
    const char *name;
    std::vector<ScriptedReply> replies;
    HRESULT result;
    _LOGINTYPE record;  // starts as {9, 9, 9}
    // kUntouched here means the function must leave the caller's error code alone.
    uint32_t error;
    std::vector<std::string> sent;
};

const _LOGINTYPE kUnset{9, 9, 9};

// An "N" answer leads to a status read and S_FALSE. Status 10003 to 10006 is passed on as the
// error; the others tried, 0, 10002 and 10007, come out as 10007. Failed reads give E_FAIL with
// the error untouched, while a cancellation keeps its own code. The two login types are stored
// together once both are known, so a failing second inquiry leaves {9, 9, 9}, and a failing third
// leaves, for example, {1, 2, 9}.
const LoginTypeCase kLoginTypeCases[] = {
    {"UserWithPublicUser",
     {NumberReply("20002", "1"), NumberReply("20004", "0"), NumberReply("20006", "1")},
     S_OK,
     {1, 0, 1},
     kUntouched,
     kTypeAndPublicInquiries},
    {"PublicUserAnyNonZero",
     {NumberReply("20002", "1"), NumberReply("20004", "2"), NumberReply("20006", "7")},
     S_OK,
     {1, 2, 1},
     kUntouched,
     kTypeAndPublicInquiries},
    {"NoPublicUser",
     {NumberReply("20002", "1"), NumberReply("20004", "1"), NumberReply("20006", "0")},
     S_OK,
     {1, 1, 0},
     kUntouched,
     kTypeAndPublicInquiries},
    {"NoUserLoginNoPublicInquiry",
     {NumberReply("20002", "0"), NumberReply("20004", "2")},
     S_OK,
     {0, 2, 0},
     kUntouched,
     kTypeInquiries},
    {"UserTypeTwoAsksForPublicUser",
     {NumberReply("20002", "2"), NumberReply("20004", "0"), NumberReply("20006", "1")},
     S_OK,
     {2, 0, 1},
     kUntouched,
     kTypeAndPublicInquiries},
    {"UserTypeNotSupported", Replies{NumberReply("20002", "N")} + StatusReplies(10004), S_FALSE,
     kUnset, 10004, Sent{Inquiry("20002")} + StatusWrites(10004)},
    {"StatusBelowTheRange", Replies{NumberReply("20002", "N")} + StatusReplies(10002), S_FALSE,
     kUnset, 10007, Sent{Inquiry("20002")} + StatusWrites(10002)},
    {"StatusLowestPassed", Replies{NumberReply("20002", "N")} + StatusReplies(10003), S_FALSE,
     kUnset, 10003, Sent{Inquiry("20002")} + StatusWrites(10003)},
    {"StatusHighestPassed", Replies{NumberReply("20002", "N")} + StatusReplies(10006), S_FALSE,
     kUnset, 10006, Sent{Inquiry("20002")} + StatusWrites(10006)},
    {"AccountTypeNotSupported",
     Replies{NumberReply("20002", "1"), NumberReply("20004", "N")} + StatusReplies(10007), S_FALSE,
     kUnset, 10007, kTypeInquiries + StatusWrites(10007)},
    {"PublicUserNotSupportedKeepsTheRecord",
     Replies{NumberReply("20002", "1"), NumberReply("20004", "2"), NumberReply("20006", "N")} +
         StatusReplies(0),
     S_FALSE,
     {1, 2, 9},
     10007,
     kTypeAndPublicInquiries + StatusWrites(0)},
    {"StatusReadFails",
     {NumberReply("20002", "N"), {WL_E_RESET}},
     E_FAIL,
     kUnset,
     kUntouched,
     {Inquiry("20002"), Inquiry("257")}},
    {"UserTypeReadFails", {{WL_E_RESET}}, E_FAIL, kUnset, kUntouched, {Inquiry("20002")}},
    {"AccountTypeMalformed",
     {NumberReply("20002", "1"), NumberReply("20005", "1")},
     E_FAIL,
     kUnset,
     kUntouched,
     kTypeInquiries},
    {"PublicUserReadFails",
     {NumberReply("20002", "1"), NumberReply("20004", "0"), {WL_E_TIMEOUT}},
     E_FAIL,
     {1, 0, 9},
     kUntouched,
     kTypeAndPublicInquiries},
    {"Cancelled",
     {NumberReply("20002", "1"), {WL_CANCELLED}},
     WL_CANCELLED,
     kUnset,
     kUntouched,
     kTypeInquiries},
};

TEST_F(LoginTest, GetLoginType)
{
    for (const LoginTypeCase &c : kLoginTypeCases) {
        SCOPED_TRACE(c.name);
        // The writes are compared as a whole list below, so those of the previous row must be
        // gone.
        scripted_transport::Reset();
        Script(c.replies);
        _LOGINTYPE record = kUnset;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_GetLoginType(&record, &error), c.result);
        EXPECT_EQ(record.wUserLoginType, c.record.wUserLoginType);
        EXPECT_EQ(record.wAccountLoginType, c.record.wAccountLoginType);
        EXPECT_EQ(record.lPublicUser, c.record.lPublicUser);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        // A leftover reply would mean the function stopped asking earlier than the row expects.
        EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
    }
}

TEST_F(LoginTest, GetLoginTypeRefusesANullRecord)
{
    // The null check comes before the first inquiry, so nothing is sent and the error keeps its
    // value.
    uint32_t error = kUntouched;
    EXPECT_EQ(SD_GetLoginType(nullptr, &error), E_INVALIDARG);
    EXPECT_EQ(error, kUntouched);
    EXPECT_TRUE(Writes().empty());
}

// ---- SD_GetChallengeValue ----

TEST_F(LoginTest, GetChallengeValue)
{
    // The buffer is longer than any length passed, so the trailing 'x's show a write past the end.
    // An 18-byte challenge is cut to 16, and a length of 8 takes the first 8 bytes. A 12-byte
    // challenge fails and zeroes all 16 bytes instead of leaving a partial one, whereas "N" and a
    // cancellation leave the buffer as it was.
    const struct {
        const char *name;
        ScriptedReply reply;
        uint32_t length;
        HRESULT result;
        Bytes buffer;  // the 20-byte buffer afterwards (starts as 'x's)
    } cases[] = {
        {"Challenge", ChallengeReply(kChallengeA), 16, S_OK, kChallengeA + "xxxx"},
        {"LongerCut", ChallengeReply(kChallengeA + "++"), 16, S_OK, kChallengeA + "xxxx"},
        {"SmallerBuffer", ChallengeReply(kChallengeA), 8, S_OK,
         kChallengeA.substr(0, 8) + Bytes(12, 'x')},
        {"ShortIsZeroed", ChallengeReply(kChallengeA.substr(0, 12)), 16, E_FAIL,
         Bytes(16, '\0') + "xxxx"},
        {"NotSupported", {WL_OK, Esc("*s261tN")}, 16, S_FALSE, Bytes(20, 'x')},
        {"Cancelled", {WL_CANCELLED}, 16, WL_CANCELLED, Bytes(20, 'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script({c.reply});
        Bytes buffer(20, 'x');
        EXPECT_EQ(SD_GetChallengeValue(reinterpret_cast<uint8_t *>(&buffer[0]), c.length),
                  c.result);
        EXPECT_EQ(buffer, c.buffer);
        EXPECT_EQ(Writes(), Sent{kChallengeRequest});
    }
}

// ---- SD_Login ----

enum class Method { None, DesDevice, DesChallenge, Md5, Clear };

const char kUser[] = "alice";
const char kUserPassword[] = "Pw1";
const char kAccount[] = "acct";
const char kAccountPassword[] = "Ap2";

// Tells RunMatrixCase when to add a challenge exchange, both to the script and to the expected
// writes, ahead of a login command.
bool NeedsChallenge(Method method)
{
    return method == Method::DesChallenge || method == Method::Md5;
}

// Checks one login command: ESC *w<n><letter>, then n bytes: the name, a
// zero byte and the credential of method, verified independently.
void ExpectLoginData(const std::string &sent, char letter, const std::string &id,
                     const std::string &password, Method method, const Bytes &challengeKey,
                     const Bytes &challenge)
{
    // The first match is the header letter even if the name or credential contains the same one,
    // because only ESC, "*w" and digits come before it.
    const size_t headerEnd = sent.find(letter);
    // A fatal failure returns from this helper only; the calling test carries on with its next
    // check.
    ASSERT_NE(headerEnd, std::string::npos) << ToHex(sent);
    ASSERT_EQ(sent.substr(0, 3), Esc("*w"));
    const Bytes data = sent.substr(headerEnd + 1);
    // The count covers the name, the zero byte and the credential: "alice" with "Pw1" in clear
    // text is 5 + 1 + 3 = 9, and with a 16-byte md5 digest 22.
    EXPECT_EQ(sent.substr(3, headerEnd - 3), std::to_string(data.size()));
    EXPECT_EQ(data.substr(0, id.size() + 1), id + Bytes("\0", 1));
    // The min keeps substr from throwing when the data is shorter than the name and its zero byte;
    // the credential is then empty and fails its check.
    const Bytes credential = data.substr(std::min(data.size(), id.size() + 1));
    switch (method) {
    case Method::DesDevice:
        EXPECT_EQ(DesDecipher(DefaultDeviceKey(), credential), password);
        break;
    case Method::DesChallenge:
        EXPECT_EQ(DesDecipher(challengeKey, credential), password);
        break;
    case Method::Md5:
        // The order matters: the challenge is hashed first, then the password.
        EXPECT_EQ(credential, Md5(challenge + password));
        break;
    case Method::Clear:
        EXPECT_EQ(credential, password);
        break;
    case Method::None:
        ADD_FAILURE() << "no login expected";
        break;
    }
}

struct MatrixCase {
    const char *name;
    int32_t version;
    bool ssl;
    int userType, accountType;
    // None means that no such login command may be sent.
    Method user, account;
    HRESULT result;
};

// Version 1 enciphers with the device key and ignores SSL. Version 2 sends clear text over SSL;
// without SSL it uses md5, except for account type 2, which uses des with a key derived from the
// challenge. Version 3 fails as soon as a login is needed but succeeds when none is. User type 2
// and account type 3 send no login of their own.
const MatrixCase kMatrix[] = {
    {"NoLoginNeeded", 1, false, 0, 0, Method::None, Method::None, S_OK},
    {"NoLoginNeededAnyVersion", 3, false, 0, 0, Method::None, Method::None, S_OK},
    {"V1User", 1, false, 1, 0, Method::DesDevice, Method::None, S_OK},
    {"V1UserAccount1", 1, false, 1, 1, Method::DesDevice, Method::DesDevice, S_OK},
    {"V1UserAccount2", 1, false, 1, 2, Method::DesDevice, Method::DesDevice, S_OK},
    {"V1SslIgnored", 1, true, 1, 2, Method::DesDevice, Method::DesDevice, S_OK},
    {"V1AccountOnly", 1, false, 0, 1, Method::None, Method::DesDevice, S_OK},
    {"V1UserType2SendsNoUserLogin", 1, false, 2, 2, Method::None, Method::DesDevice, S_OK},
    {"V2User", 2, false, 1, 0, Method::Md5, Method::None, S_OK},
    {"V2UserAccount1", 2, false, 1, 1, Method::Md5, Method::Md5, S_OK},
    {"V2UserAccount2", 2, false, 1, 2, Method::Md5, Method::DesChallenge, S_OK},
    {"V2Account2Only", 2, false, 0, 2, Method::None, Method::DesChallenge, S_OK},
    {"V2Account1Only", 2, false, 0, 1, Method::None, Method::Md5, S_OK},
    {"V2SslUserAccount1", 2, true, 1, 1, Method::Clear, Method::Clear, S_OK},
    {"V2SslUserAccount2", 2, true, 1, 2, Method::Clear, Method::Clear, S_OK},
    {"V2SslAccountOnly", 2, true, 0, 2, Method::None, Method::Clear, S_OK},
    {"AccountType3SendsNoAccountLogin", 2, false, 1, 3, Method::Md5, Method::None, S_OK},
    {"V3UserFails", 3, false, 1, 0, Method::None, Method::None, E_FAIL},
    {"V3AccountFails", 3, false, 0, 1, Method::None, Method::None, E_FAIL},
};

// Grows the script and the expected writes side by side, so a reply and the command it answers
// stay in step. For V2UserAccount2 the writes are three type inquiries, challenge, user login at
// index 4, rights inquiry, challenge and account login at index 7.
void RunMatrixCase(const MatrixCase &c)
{
    std::vector<ScriptedReply> script = {NumberReply("20002", std::to_string(c.userType)),
                                         NumberReply("20004", std::to_string(c.accountType))};
    std::vector<std::string> sent = kTypeInquiries;
    if (c.userType != 0) {
        script.push_back(NumberReply("20006", "0"));
        sent.push_back(Inquiry("20006"));
    }
    // Where each login's command lands among the writes; -1: none.
    int userAt = -1, accountAt = -1;
    const bool versionKnown = c.version == 1 || c.version == 2;
    const bool anyLogin = c.userType != 0 || c.accountType != 0;
    if (c.user != Method::None) {
        if (NeedsChallenge(c.user)) {
            script.push_back(ChallengeReply(kChallengeA));
            sent.push_back(kChallengeRequest);
        }
        script.push_back(AckReply("20102", "1"));
        // Taken before the push, so the size is the index the login command will have.
        userAt = static_cast<int>(sent.size());
        sent.push_back("<user login>");
    }
    // The rights inquiry follows the user login. With version 3 and user type 1 that login fails
    // first and the inquiry is never reached; with only an account login needed it still goes out
    // before the failure.
    if (anyLogin && (versionKnown || c.userType != 1)) {
        script.push_back(NumberReply("20005", "0"));
        sent.push_back(Inquiry("20005"));
    }
    if (c.account != Method::None) {
        if (NeedsChallenge(c.account)) {
            script.push_back(ChallengeReply(kChallengeB));
            sent.push_back(kChallengeRequest);
        }
        script.push_back(AckReply("20109", "1"));
        accountAt = static_cast<int>(sent.size());
        sent.push_back("<account login>");
    }

    scripted_transport::Reset();
    SetConnection(c.version, c.ssl);
    Script(script);
    EXPECT_EQ(SD_Login(kUser, kUserPassword, kAccount, kAccountPassword), c.result);
    std::vector<std::string> writes = Writes();
    // Must be fatal, because the indexes below are only valid when both lists have the same
    // length.
    ASSERT_EQ(writes.size(), sent.size());
    // Login data can't be listed in advance as plain text, so the command is verified by itself
    // and then replaced by its placeholder. The comparison of the whole list afterwards still
    // proves its position. The two logins use different challenges, so a mix-up of their keys
    // would show.
    if (userAt >= 0) {
        ExpectLoginData(writes[userAt], 'L', kUser, kUserPassword, c.user, kKeyA, kChallengeA);
        writes[userAt] = "<user login>";
    }
    if (accountAt >= 0) {
        ExpectLoginData(writes[accountAt], 'A', kAccount, kAccountPassword, c.account, kKeyB,
                        kChallengeB);
        writes[accountAt] = "<account login>";
    }
    EXPECT_EQ(writes, sent);
    EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
}

TEST_F(LoginTest, LoginMatrix)
{
    for (const MatrixCase &c : kMatrix) {
        SCOPED_TRACE(c.name);
        RunMatrixCase(c);
    }
}

// The negotiation's faults, on interface version 1 with both logins needed
// unless the script says otherwise.
struct FaultCase {
    const char *name;
    std::vector<ScriptedReply> replies;
    HRESULT result;
    // Shows how far the negotiation got. With both logins needed, the user login is write 4, the
    // rights inquiry 5 and the account login 6; a status read after a refusal adds two more, hence
    // 6 and 8 for the refused logins.
    size_t writes;  // how many commands and inquiries went out
};

const Replies kBothNeeded = {NumberReply("20002", "1"), NumberReply("20004", "1"),
                             NumberReply("20006", "0")};

// A refused login is followed by a status read and gives E_FAIL, while an acknowledgement of 2 is
// malformed and fails without one. Cancellations keep their code at every step tried. A failed
// rights inquiry also returns its own code, WL_E_RESET, where the same fault in a type inquiry
// becomes E_FAIL. Rights values other than 0, here 4 and -1, stop the account login.
const FaultCase kFaultCases[] = {
    {"LoginTypeNotSupported", Replies{NumberReply("20002", "N")} + StatusReplies(10005), E_FAIL, 3},
    {"LoginTypeReadFails", {{WL_E_RESET}}, E_FAIL, 1},
    {"LoginTypeCancelled", {{WL_CANCELLED}}, WL_CANCELLED, 1},
    {"UserLoginRefused", kBothNeeded + Replies{AckReply("20102", "0")} + StatusReplies(10010),
     E_FAIL, 6},
    {"UserLoginMalformed", kBothNeeded + Replies{AckReply("20102", "2")}, E_FAIL, 4},
    {"UserLoginCancelled", kBothNeeded + Replies{{WL_CANCELLED}}, WL_CANCELLED, 4},
    {"SomethingForbiddenStopsTheAccountLogin",
     kBothNeeded + Replies{AckReply("20102", "1"), NumberReply("20005", "4")}, E_FAIL, 5},
    {"ForbiddenMinusOne", kBothNeeded + Replies{AckReply("20102", "1"), NumberReply("20005", "-1")},
     E_FAIL, 5},
    {"ForbiddenReadFailsStopsTheAccountLogin",
     kBothNeeded + Replies{AckReply("20102", "1"), {WL_E_RESET}}, WL_E_RESET, 5},
    {"ForbiddenCancelled", kBothNeeded + Replies{AckReply("20102", "1"), {WL_CANCELLED}},
     WL_CANCELLED, 5},
    // The device does not know the rights inquiry: an account login still
    // decides the outcome; without one, "N" fails the connection.
    {"ForbiddenNotSupportedThenAccount",
     kBothNeeded +
         Replies{AckReply("20102", "1"), NumberReply("20005", "N"), AckReply("20109", "1")},
     S_OK, 6},
    {"ForbiddenNotSupportedWithoutAccount",
     {NumberReply("20002", "2"), NumberReply("20004", "0"), NumberReply("20006", "0"),
      NumberReply("20005", "N")},
     S_FALSE,
     4},
    {"AccountLoginRefused",
     kBothNeeded +
         Replies{AckReply("20102", "1"), NumberReply("20005", "0"), AckReply("20109", "0")} +
         StatusReplies(10004),
     E_FAIL, 8},
    {"AccountLoginCancelled",
     kBothNeeded + Replies{AckReply("20102", "1"), NumberReply("20005", "0"), {WL_CANCELLED}},
     WL_CANCELLED, 6},
};

TEST_F(LoginTest, LoginFaults)
{
    for (const FaultCase &c : kFaultCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        // No connection is set here: the rows rely on version 1 without SSL from SetUp, which is
        // why their scripts contain no challenge.
        Script(c.replies);
        EXPECT_EQ(SD_Login(kUser, kUserPassword, kAccount, kAccountPassword), c.result);
        EXPECT_EQ(Writes().size(), c.writes);
        EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
    }
}

TEST_F(LoginTest, PasswordsOverEightBytesAreRefusedBeforeAnyExchange)
{
    const std::string nine = "123456789";
    EXPECT_EQ(SD_Login(kUser, nine.c_str(), kAccount, kAccountPassword), E_FAIL);
    // The account password is checked up front too; otherwise the user login would already have
    // been sent.
    EXPECT_EQ(SD_Login(kUser, kUserPassword, kAccount, nine.c_str()), E_FAIL);
    EXPECT_EQ(SD_Login(nullptr, nine.c_str(), nullptr, nullptr), E_FAIL);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(LoginTest, EightBytePasswordsLogIn)
{
    const std::string eight = "12345678";
    Script(kBothNeeded +
           Replies{AckReply("20102", "1"), NumberReply("20005", "0"), AckReply("20109", "1")});
    EXPECT_EQ(SD_Login(kUser, eight.c_str(), kAccount, eight.c_str()), S_OK);
    ASSERT_EQ(Writes().size(), 6u);
    // Writes 0 to 2 are the type inquiries and 4 is the rights inquiry, so the logins are 3 and 5.
    // The empty key and challenge are not read for DesDevice.
    ExpectLoginData(Writes()[3], 'L', kUser, eight, Method::DesDevice, {}, {});
    ExpectLoginData(Writes()[5], 'A', kAccount, eight, Method::DesDevice, {}, {});
}

TEST_F(LoginTest, NullTextsLogInAsEmpty)
{
    // Clear text makes the empty login visible: no name, the zero byte and no password, so the
    // count is 1.
    SetConnection(2, true);
    Script(kBothNeeded +
           Replies{AckReply("20102", "1"), NumberReply("20005", "0"), AckReply("20109", "1")});
    EXPECT_EQ(SD_Login(nullptr, nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(Writes().size(), 6u);
    EXPECT_EQ(Writes()[3], Esc("*w1L") + Bytes("\0", 1));
    EXPECT_EQ(Writes()[5], Esc("*w1A") + Bytes("\0", 1));
}

TEST_F(LoginTest, WithoutAChallengeTheLoginGoesEmptyAndFails)
{
    SetConnection(2, false);
    // The device answers the challenge request with "N", so the login command goes out with a
    // count of 0 and no data. Its refusal leads to the status read and E_FAIL, and neither the
    // rights inquiry nor the account login follows.
    Script(kBothNeeded + Replies{{WL_OK, Esc("*s261tN")}, AckReply("20102", "0")} +
           StatusReplies(10005));
    EXPECT_EQ(SD_Login(kUser, kUserPassword, kAccount, kAccountPassword), E_FAIL);
    const Sent sent =
        kTypeAndPublicInquiries + Sent{kChallengeRequest, Esc("*w0L")} + StatusWrites(10005);
    EXPECT_EQ(Writes(), sent);
}

}  // namespace
