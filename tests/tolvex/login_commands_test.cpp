// The login and logout commands and the two user inquiries against the
// scripted transport: the exact bytes sent, the acknowledgements played back,
// and the results and error numbers that refusals and faults give.
#include "Tolvex.h"
#include "login_test_fixture.h"

namespace {

using scripted_transport::Script;
using scripted_transport::ScriptWriteResults;
using scripted_transport::Writes;

// Names the function under test, so that one table and one check can serve all five commands.
enum class Op { UserLogin, UserLogout, AccountLogin, AdminLogin, AdminLogout };

// Stands in the error variable before each call. Only a refusal by the device may replace it;
// success, a broken connection and a cancel leave it alone.
constexpr uint32_t kUntouched = 0xDEADBEEF;

// One exchange with the device: the call's arguments, the replies played back in order, and
// everything the caller and the device see as a result.
struct CommandCase {
    const char *name;
    Op op;
    Bytes data;      // the login data; logouts ignore it
    int32_t length;  // the length argument, which need not match data
    std::vector<ScriptedReply> replies;
    HRESULT result;
    uint32_t error;  // *pError afterwards
    std::vector<std::string> sent;
    // Left at 0 the send succeeds. SendFails sets it and expects no read to follow, since there is
    // no acknowledgement to wait for.
    int32_t writeResult = 0;  // what the command's ND_Write returns
};

// Takes the data by non-const reference because the login functions want a writable pointer. The
// logouts have no data arguments, so their rows leave both at empty and 0.
int32_t Run(Op op, Bytes &data, int32_t length, uint32_t *pError)
{
    // Empty data becomes a null pointer. That gives two cases from the same input: with length 0 a
    // valid login without data, with length 3 a call that must fail before sending.
    auto *bytes = reinterpret_cast<uint8_t *>(data.empty() ? nullptr : &data[0]);
    switch (op) {
    case Op::UserLogin:
        return SD_UserLogin(bytes, length, pError);
    case Op::UserLogout:
        return SD_UserLogout(pError);
    case Op::AccountLogin:
        return SD_AccountLogin(bytes, length, pError);
    case Op::AdminLogin:
        return SD_AdminLogin(bytes, length, pError);
    case Op::AdminLogout:
        return SD_AdminLogout(pError);
    }
    // Reached by no enumerator, since each case returns; it only gives the function a value on
    // every path.
    return -1;
}

void ExpectCommand(const CommandCase &c)
{
    SCOPED_TRACE(c.name);
    scripted_transport::Reset();
    Script(c.replies);
    // A result is scripted only when a row asks for one, so the other rows run on the transport's
    // normal behaviour.
    if (c.writeResult != 0)
        ScriptWriteResults({c.writeResult});
    // The table is const and shared by all rows, so the call gets a copy of its own.
    Bytes data = c.data;
    uint32_t error = kUntouched;
    EXPECT_EQ(Run(c.op, data, c.length, &error), c.result);
    EXPECT_EQ(error, c.error);
    // Compared as a whole list. This also proves the negative cases: an invalid length must leave
    // the list empty, and a faulty acknowledgement must not trigger the status inquiry that a
    // refusal does.
    EXPECT_EQ(Writes(), c.sent);
    // A reply left unread would mean that the call stopped early, and on a real connection the
    // next command would receive it.
    EXPECT_EQ(scripted_transport::PendingReplies(), 0u);
}

// The explicit length is needed because of the zero byte inside: built from the literal alone, the
// string would end after "bob".
const Bytes kData("bob\0pw", 6);
// The number in the command is the count of data bytes that follow, here 6. The three logins send
// the same data and differ only in the closing letter: L, A or M.
const std::string kUserSent = Esc("*w6L") + kData;
const std::string kAccountSent = Esc("*w6A") + kData;
const std::string kAdminSent = Esc("*w6M") + kData;

// Acknowledgement 1 is success and 0 a refusal, after which the device's status is fetched and the
// result is S_FALSE. Any other value, or the wrong command's acknowledgement, is E_FAIL with no
// further inquiry. Each command passes on only the status numbers on its own list and turns the
// rest into 10007: 10003 passes for a user but not for an account or administrator, while 10004
// passes for an account but not for a user. Logouts send the length -1 and no data.
const CommandCase kCommandCases[] = {
    {"UserAccepted",
     Op::UserLogin,
     kData,
     6,
     {AckReply("20102", "1")},
     S_OK,
     kUntouched,
     {kUserSent}},
    {"UserRefusedPassesItsStatus", Op::UserLogin, kData, 6,
     Replies{AckReply("20102", "0")} + StatusReplies(10003), S_FALSE, 10003,
     Sent{kUserSent} + StatusWrites(10003)},
    {"UserRefusedLastListedStatus", Op::UserLogin, kData, 6,
     Replies{AckReply("20102", "0")} + StatusReplies(10011), S_FALSE, 10011,
     Sent{kUserSent} + StatusWrites(10011)},
    {"UserRefusedUnlistedStatus", Op::UserLogin, kData, 6,
     Replies{AckReply("20102", "0")} + StatusReplies(10004), S_FALSE, 10007,
     Sent{kUserSent} + StatusWrites(10004)},
    {"UserRefusedEmptyErrorStack", Op::UserLogin, kData, 6,
     Replies{AckReply("20102", "0")} + StatusReplies(0), S_FALSE, 10007,
     Sent{kUserSent} + StatusWrites(0)},
    {"UserNotSupportedCountsAsRefusal", Op::UserLogin, kData, 6,
     Replies{{WL_OK, Esc("*s20102rN")}} + StatusReplies(10005), S_FALSE, 10005,
     Sent{kUserSent} + StatusWrites(10005)},
    {"AckValueTwoFails",
     Op::UserLogin,
     kData,
     6,
     {AckReply("20102", "2")},
     E_FAIL,
     kUntouched,
     {kUserSent}},
    {"AckValueMinusOneFails",
     Op::UserLogin,
     kData,
     6,
     {AckReply("20102", "-1")},
     E_FAIL,
     kUntouched,
     {kUserSent}},
    {"AckOfAnotherCommandFails",
     Op::UserLogin,
     kData,
     6,
     {AckReply("20109", "1")},
     E_FAIL,
     kUntouched,
     {kUserSent}},
    {"AckReadFails", Op::UserLogin, kData, 6, {{WL_E_RESET}}, E_FAIL, kUntouched, {kUserSent}},
    {"AckReadCancelled",
     Op::UserLogin,
     kData,
     6,
     {{WL_CANCELLED}},
     WL_CANCELLED,
     kUntouched,
     {kUserSent}},
    {"StatusReadFailsAfterRefusal",
     Op::UserLogin,
     kData,
     6,
     {AckReply("20102", "0"), {WL_E_RESET}},
     E_FAIL,
     kUntouched,
     {kUserSent, Inquiry("257")}},
    {"SendFails", Op::UserLogin, kData, 6, {}, E_FAIL, kUntouched, {kUserSent}, WL_E_RESET},
    {"LengthZeroSendsNoData",
     Op::UserLogin,
     "",
     0,
     {AckReply("20102", "1")},
     S_OK,
     kUntouched,
     {Esc("*w0L")}},
    {"ZeroBytesInsideTheData",
     Op::UserLogin,
     Bytes("\0\0\x01", 3),
     3,
     {AckReply("20102", "1")},
     S_OK,
     kUntouched,
     {Esc("*w3L") + Bytes("\0\0\x01", 3)}},
    // ESC *w248L is 7 bytes: with 248 data bytes and the NUL the 256-byte
    // command buffer is full; one byte more does not fit and nothing goes out.
    {"LargestDataThatFits",
     Op::UserLogin,
     Bytes(248, 'd'),
     248,
     {AckReply("20102", "1")},
     S_OK,
     kUntouched,
     {Esc("*w248L") + Bytes(248, 'd')}},
    {"DataTooLargeForTheBuffer", Op::UserLogin, Bytes(249, 'd'), 249, {}, E_FAIL, kUntouched, {}},
    {"NegativeLength", Op::UserLogin, kData, -1, {}, E_FAIL, kUntouched, {}},
    {"NullDataWithLength", Op::UserLogin, "", 3, {}, E_FAIL, kUntouched, {}},

    {"UserLogout",
     Op::UserLogout,
     "",
     0,
     {AckReply("20102", "1")},
     S_OK,
     kUntouched,
     {Esc("*w-1L")}},
    {"UserLogoutRefused", Op::UserLogout, "", 0,
     Replies{AckReply("20102", "0")} + StatusReplies(10010), S_FALSE, 10010,
     Sent{Esc("*w-1L")} + StatusWrites(10010)},

    {"AccountAccepted",
     Op::AccountLogin,
     kData,
     6,
     {AckReply("20109", "1")},
     S_OK,
     kUntouched,
     {kAccountSent}},
    {"AccountRefusedWith10003", Op::AccountLogin, kData, 6,
     Replies{AckReply("20109", "0")} + StatusReplies(10003), S_FALSE, 10007,
     Sent{kAccountSent} + StatusWrites(10003)},
    {"AccountRefusedWith10004", Op::AccountLogin, kData, 6,
     Replies{AckReply("20109", "0")} + StatusReplies(10004), S_FALSE, 10004,
     Sent{kAccountSent} + StatusWrites(10004)},
    {"AccountAckInUserForm",
     Op::AccountLogin,
     kData,
     6,
     {AckReply("20102", "1")},
     E_FAIL,
     kUntouched,
     {kAccountSent}},

    // The administrator login is acknowledged in either form.
    {"AdminAckInUserForm",
     Op::AdminLogin,
     kData,
     6,
     {AckReply("20102", "1")},
     S_OK,
     kUntouched,
     {kAdminSent}},
    {"AdminAckInOwnForm",
     Op::AdminLogin,
     kData,
     6,
     {AckReply("20115", "1")},
     S_OK,
     kUntouched,
     {kAdminSent}},
    {"AdminRefusedInOwnForm", Op::AdminLogin, kData, 6,
     Replies{AckReply("20115", "0")} + StatusReplies(10006), S_FALSE, 10006,
     Sent{kAdminSent} + StatusWrites(10006)},
    {"AdminRefusedWith10003", Op::AdminLogin, kData, 6,
     Replies{AckReply("20102", "0")} + StatusReplies(10003), S_FALSE, 10007,
     Sent{kAdminSent} + StatusWrites(10003)},
    {"AdminAckOfAccountForm",
     Op::AdminLogin,
     kData,
     6,
     {AckReply("20109", "1")},
     E_FAIL,
     kUntouched,
     {kAdminSent}},
    {"AdminLogout",
     Op::AdminLogout,
     "",
     0,
     {AckReply("20115", "1")},
     S_OK,
     kUntouched,
     {Esc("*w-1M")}},
    {"AdminLogoutRefused", Op::AdminLogout, "", 0,
     Replies{AckReply("20115", "0")} + StatusReplies(10011), S_FALSE, 10011,
     Sent{Esc("*w-1M")} + StatusWrites(10011)},
};

TEST_F(LoginTest, LoginAndLogoutCommands)
{
    // The rows run in one test on one connection. This works because ExpectCommand resets the
    // transport at the start of each row, so a failed row does not disturb those after it.
    for (const CommandCase &c : kCommandCases)
        ExpectCommand(c);
}

TEST_F(LoginTest, ErrorVariableMayBeNull)
{
    // A refusal is the case that stores a number, so it is the one where a null pointer would be
    // written through. The status is still fetched and S_FALSE returned; only the number 10003 is
    // dropped.
    Script(Replies{AckReply("20102", "0")} + StatusReplies(10003));
    Bytes data = kData;
    EXPECT_EQ(SD_UserLogin(reinterpret_cast<uint8_t *>(&data[0]), 6, nullptr), S_FALSE);
}

// The two inquiries have the same signature and differ in the number they ask for, 20006 or 20005.
enum class UserInquiry { PublicUser, Forbidden };

// Needs no error number: these functions report through the result and the one value.
struct InquiryCase {
    const char *name;
    UserInquiry which;
    std::vector<ScriptedReply> replies;
    HRESULT result;
    uint32_t value;  // starts at 7
};

// A reply of N means not supported and gives S_FALSE. Numbers are read as signed 32-bit values:
// 4000000000 exceeds 2147483647 and fails, while -1 is accepted and arrives as 0xFFFFFFFF. A reply
// that echoes another inquiry's number fails. Unlike the logins, which turn a broken read into
// E_FAIL, the inquiry returns WL_E_RESET itself.
const InquiryCase kInquiryCases[] = {
    {"PublicUser", UserInquiry::PublicUser, {NumberReply("20006", "1")}, S_OK, 1},
    {"PublicUserLarge", UserInquiry::PublicUser, {NumberReply("20006", "4000000000")}, E_FAIL, 0},
    {"NoPublicUser", UserInquiry::PublicUser, {NumberReply("20006", "0")}, S_OK, 0},
    {"PublicUserNotSupported", UserInquiry::PublicUser, {NumberReply("20006", "N")}, S_FALSE, 0},
    {"NothingForbidden", UserInquiry::Forbidden, {NumberReply("20005", "0")}, S_OK, 0},
    {"SomethingForbidden", UserInquiry::Forbidden, {NumberReply("20005", "-1")}, S_OK, 0xFFFFFFFFu},
    {"ForbiddenNotSupported", UserInquiry::Forbidden, {NumberReply("20005", "N")}, S_FALSE, 0},
    {"ForbiddenWrongEcho", UserInquiry::Forbidden, {NumberReply("20006", "0")}, E_FAIL, 0},
    {"ForbiddenReadFails", UserInquiry::Forbidden, {{WL_E_RESET}}, WL_E_RESET, 0},
    {"ForbiddenEmptyReplyFails", UserInquiry::Forbidden, {{WL_OK, ""}}, E_FAIL, 0},
};

TEST_F(LoginTest, UserInquiries)
{
    for (const InquiryCase &c : kInquiryCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.replies);
        // No row expects 7, so the value must be written on every path. The failing rows expect 0,
        // which means a caller who ignores the result finds nothing forbidden and no public user.
        uint32_t value = 7;
        const bool isPublic = c.which == UserInquiry::PublicUser;
        EXPECT_EQ(isPublic ? SD_GetPublicUserSupport(&value)
                           : SD_GetCurrentUserForbiddenFunction(&value),
                  c.result);
        EXPECT_EQ(value, c.value);
        // Exactly one inquiry goes out, also after a fault: the functions do not try again.
        EXPECT_EQ(Writes(), std::vector<std::string>{Inquiry(isPublic ? "20006" : "20005")});
    }
}

TEST_F(LoginTest, UserInquiriesRefuseANullVariable)
{
    // The pointer is checked before anything is sent. Otherwise the device's reply would have no
    // place to go.
    EXPECT_EQ(SD_GetPublicUserSupport(nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_GetCurrentUserForbiddenFunction(nullptr), E_INVALIDARG);
    EXPECT_TRUE(Writes().empty());
}

}  // namespace
