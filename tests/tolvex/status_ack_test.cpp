// The acknowledged command: every outcome of the send, the acknowledgement
// and the refusal resolution, with the replies the device plays and the
// inquiries the library must send.
#include <string>
#include <vector>

#include "status_ack.h"
#include "command_table.h"
#include "status_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Script;
using scripted_transport::Writes;

// Goes into the error variable before each call, so a row that expects it back proves that the
// routine wrote nothing there. Zero could not show this, since a stored 0 would look the same.
constexpr uint32_t kUnwritten = 0xa5a5a5a5;

// Code 1031 is acknowledged as ESC *s21105r n V.
constexpr AcknowledgedCommand kFailOnSend{XCMD_COMPRESSION, AckSendFailure::Fail, {2, 11000}};
// Same command and list as kFailOnSend, so the two can differ only once the send itself has
// failed: Fail turns a send error into E_FAIL, SendResult hands the code back unchanged.
constexpr AcknowledgedCommand kSendResultOnSend{
    XCMD_COMPRESSION, AckSendFailure::SendResult, {2, 11000}};

ScriptedReply Ack(const std::string &number)
{
    return AckReply("21105", number);
}

struct AckCase {
    const char *name;
    HRESULT send;                       // the send's result handed to the routine
    std::vector<ScriptedReply> script;  // acknowledgement, then the status read
    HRESULT result;
    uint32_t error;  // kUnwritten: pError left alone
    // 0 when no number could be read, otherwise the number as received, even one that fails the
    // call: an acknowledgement of 2 gives E_FAIL and still leaves 2 here.
    int32_t ackValue;
    std::vector<std::string> writes;  // the status inquiries sent
};

// Also expected after an acknowledgement that was read normally: it arrives without an inquiry, so
// only a refusal makes the library write.
const std::vector<std::string> kNoWrites;
const std::vector<std::string> kDepthOnly{kDepthInquiry};
// The depth goes first because a depth of 0 ends the read: the current error is asked for only
// when the stack holds entries.
const std::vector<std::string> kStatusRead{kDepthInquiry, kErrorInquiry};

// Cases that come out the same under both send rules.
const AckCase kAckCases[] = {
    {"Accepted", S_OK, {Ack("1")}, S_OK, kUnwritten, 1, kNoWrites},
    {"RefusedStatusInList",
     S_OK,
     {Ack("0"), DepthReply(1), CurrentErrorReply(11000)},
     S_FALSE,
     11000,
     0,
     kStatusRead},
    {"RefusedStatusTwoIsADeviceNumber",
     S_OK,
     {Ack("0"), DepthReply(3), CurrentErrorReply(2)},
     S_FALSE,
     2,
     0,
     kStatusRead},
    {"RefusedStatusNotInList",
     S_OK,
     {Ack("0"), DepthReply(1), CurrentErrorReply(10003)},
     S_FALSE,
     TOLVEX_ERR_NOT_PASSED_ON,
     0,
     kStatusRead},
    {"RefusedEmptyStack",
     S_OK,
     {Ack("0"), DepthReply(0)},
     S_FALSE,
     TOLVEX_ERR_NOT_PASSED_ON,
     0,
     kDepthOnly},
    {"NotSupportedIsARefusal",
     S_OK,
     {{WL_OK, Esc("*s21105rN")}, DepthReply(1), CurrentErrorReply(11000)},
     S_FALSE,
     11000,
     0,
     kStatusRead},
    {"EmptyReplyFails", S_OK, {{WL_OK, ""}}, E_FAIL, kUnwritten, 0, kNoWrites},
    {"AckValueTwo", S_OK, {Ack("2")}, E_FAIL, kUnwritten, 2, kNoWrites},
    {"AckValueMinusOne", S_OK, {Ack("-1")}, E_FAIL, kUnwritten, -1, kNoWrites},
    {"AckWrongEcho", S_OK, {{WL_OK, Esc("*s21106r1V")}}, E_FAIL, kUnwritten, 0, kNoWrites},
    {"AckReadCancelled", S_OK, {{WL_CANCELLED}}, WL_CANCELLED, kUnwritten, 0, kNoWrites},
    {"AckReadFails", S_OK, {{WL_E_PEER_CLOSED}}, E_FAIL, kUnwritten, 0, kNoWrites},
    {"DepthReadFails", S_OK, {Ack("0"), {WL_E_RESET}}, E_FAIL, kUnwritten, 0, kDepthOnly},
    {"CurrentErrorReadFails",
     S_OK,
     {Ack("0"), DepthReply(1), {WL_E_RESET}},
     E_FAIL,
     kUnwritten,
     0,
     kStatusRead},
    // A status read that is cancelled has not failed: no status, so 10007.
    {"DepthReadCancelled",
     S_OK,
     {Ack("0"), {WL_CANCELLED}},
     S_FALSE,
     TOLVEX_ERR_NOT_PASSED_ON,
     0,
     kDepthOnly},
    {"SendOfZeroBytesCountsAsSent", 0, {Ack("1")}, S_OK, kUnwritten, 1, kNoWrites},
};

class AcknowledgedCommandTest : public StatusTest {
protected:
    // Trace of RefusedStatusInList: acknowledgement 0 starts the status read, depth 1 leads to the
    // second inquiry, and 11000 is in the list {2, 11000}, so the call gives S_FALSE with error
    // 11000. With 10003 instead, which the list lacks, the result is still S_FALSE but the error
    // becomes kErrorNotPassedOn.
    void ExpectCase(const AcknowledgedCommand &command, const AckCase &c)
    {
        SCOPED_TRACE(c.name);
        // Many rows run inside one test, past the fixture's own reset. Without this one, Writes()
        // would still hold the inquiries of the row before.
        scripted_transport::Reset();
        Script(c.script);
        uint32_t error = kUnwritten;
        // A seed that no row expects, so the routine has to store a value on every path tested,
        // including a failed send or a cancelled read, where the rows want 0.
        int32_t ackValue = 0x5a5a;
        // The routine gets the finished send's result and does not send the command itself, which
        // is why Writes() can be compared with the status inquiries alone.
        EXPECT_EQ(SD_AcknowledgedCommand(command, c.send, &error, &ackValue), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ackValue, c.ackValue);
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(PendingReplies(), 0u);
    }
};

TEST_F(AcknowledgedCommandTest, MappingUnderEitherSendRule)
{
    for (const AckCase &c : kAckCases) {
        ExpectCase(kFailOnSend, c);
        ExpectCase(kSendResultOnSend, c);
    }
}

TEST_F(AcknowledgedCommandTest, FailedSendReadsNothing)
{
    const AckCase failCases[] = {
        {"TransportFailure", WL_E_PEER_CLOSED, {}, E_FAIL, kUnwritten, 0, kNoWrites},
        {"NothingToEncode", E_INVALIDARG, {}, E_FAIL, kUnwritten, 0, kNoWrites},
    };
    for (const AckCase &c : failCases)
        ExpectCase(kFailOnSend, c);

    const AckCase ownResultCases[] = {
        {"TransportFailure", WL_E_PEER_CLOSED, {}, WL_E_PEER_CLOSED, kUnwritten, 0, kNoWrites},
        {"NothingToEncode", E_INVALIDARG, {}, E_INVALIDARG, kUnwritten, 0, kNoWrites},
    };
    for (const AckCase &c : ownResultCases)
        ExpectCase(kSendResultOnSend, c);
}

TEST_F(AcknowledgedCommandTest, NullErrorVariableAndAckValueAreSkipped)
{
    Script({Ack("0"), DepthReply(1), CurrentErrorReply(11000)});
    // The ackValue argument is left to its default. Without an error variable the status is still
    // read in full, as both status replies must be used up, so no reply stays queued for a later
    // command.
    EXPECT_EQ(SD_AcknowledgedCommand(kFailOnSend, S_OK, nullptr), S_FALSE);
    EXPECT_EQ(PendingReplies(), 0u);
}

TEST_F(AcknowledgedCommandTest, PassThroughListEndsAtItsFirstZero)
{
    constexpr AcknowledgedCommand full{XCMD_SCAN_PARAMETERS,
                                       AckSendFailure::Fail,
                                       {2, 10001, 10012, 10013, 10014, 10015, 10016, 10017, 10018,
                                        10019, 10020, 10021, 10022, 10023, 10503}};
    EXPECT_TRUE(SD_IsPassedThrough(full, 10503));
    EXPECT_TRUE(SD_IsPassedThrough(full, 2));
    // 0 marks the end of the list and must not count as a member. 10002 lies between the members
    // 10001 and 10012, so the check cannot be one by range.
    EXPECT_FALSE(SD_IsPassedThrough(full, 0));
    EXPECT_FALSE(SD_IsPassedThrough(full, 10002));
    EXPECT_FALSE(SD_IsPassedThrough(full, -1));
    constexpr AcknowledgedCommand none{XCMD_DUPLEX, AckSendFailure::Fail, {}};
    EXPECT_FALSE(SD_IsPassedThrough(none, 0));
}

// The administrator login may be acknowledged in the form of code 1045
// (ESC *s20115r n V) or in that of the user login, code 1014 (ESC *s20102r n V).
constexpr AcknowledgedCommand kAdminLogin{
    XCMD_ADMIN_LOGIN, AckSendFailure::Fail, {10005, 10006, 10010, 10011}, "SD_AdminLogin()", true,
    XCMD_USER_LOGIN};

TEST_F(AcknowledgedCommandTest, AdminLoginAcceptsEitherAcknowledgementForm)
{
    const AckCase cases[] = {
        {"OwnForm", S_OK, {{WL_OK, Esc("*s20115r1V")}}, S_OK, kUnwritten, 1, kNoWrites},
        {"UserLoginForm", S_OK, {{WL_OK, Esc("*s20102r1V")}}, S_OK, kUnwritten, 1, kNoWrites},
        {"UserLoginFormRefused",
         S_OK,
         {{WL_OK, Esc("*s20102r0V")}, DepthReply(1), CurrentErrorReply(10010)},
         S_FALSE,
         10010,
         0,
         kStatusRead},
        {"OwnFormNotSupported",
         S_OK,
         {{WL_OK, Esc("*s20115rN")}, DepthReply(0)},
         S_FALSE,
         TOLVEX_ERR_NOT_PASSED_ON,
         0,
         kDepthOnly},
        {"ThirdFormRejected", S_OK, {{WL_OK, Esc("*s20100r1V")}}, E_FAIL, kUnwritten, 0, kNoWrites},
        {"ValueKindRejected", S_OK, {{WL_OK, Esc("*s20102d1V")}}, E_FAIL, kUnwritten, 0, kNoWrites},
    };
    for (const AckCase &c : cases)
        ExpectCase(kAdminLogin, c);
}

TEST_F(AcknowledgedCommandTest, MappingOfAnAcknowledgementReadElsewhere)
{
    struct MapCase {
        HRESULT read;
        int32_t value;
        HRESULT result;
        uint32_t error;
    };
    const MapCase cases[] = {
        {S_OK, 1, S_OK, kUnwritten},           {S_FALSE, 0, S_FALSE, TOLVEX_ERR_NOT_PASSED_ON},
        {S_OK, 3, E_FAIL, kUnwritten},         {WL_CANCELLED, 0, WL_CANCELLED, kUnwritten},
        {E_INVALIDARG, 0, E_FAIL, kUnwritten},
    };
    for (const MapCase &c : cases) {
        SCOPED_TRACE(c.value);
        scripted_transport::Reset();
        if (c.result == S_FALSE)
            Script({DepthReply(0)});
        uint32_t error = kUnwritten;
        EXPECT_EQ(SD_MapAcknowledgement(kFailOnSend, c.read, c.value, &error), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

// The login's step lines, in order, under its own function field.
TEST_F(AcknowledgedCommandTest, LoginStepLines)
{
    LogOn();
    // The refusal comes in the user login form, so the inquiry line in the log has to name 20102
    // and not the command's own 20115. 10006 is in the login's list and therefore reaches both the
    // caller and the closing status line.
    Script({{WL_OK, Esc("*s20102r0V")}, DepthReply(1), CurrentErrorReply(10006)});
    uint32_t error = kUnwritten;
    ASSERT_EQ(SD_AcknowledgedCommand(kAdminLogin, S_OK, &error), S_FALSE);
    EXPECT_EQ(error, 10006u);

    const std::string log = Log();
    const char *const lines[] = {
        "SD_AdminLogin() SD_RcvInquireNumber() LOGIN START",
        "SD_RcvInquireNumber() SD_Read() INQUIRE NUMBER  =\x1b*s20102C",
        "SD_AdminLogin() SD_RcvInquireNumber() LOGIN END >> LOGIN RESULT=0",
        "SD_AdminLogin() SD_GetScannerStatus() SCANNER STATUS START",
        "SD_ReadCurrentErrorNumber()  ERROR OCCURED(STATUS=10006)",
        "SD_AdminLogin() SD_GetScannerStatus() SCANNER STATUS END >> SCANNER STATUS=10006",
    };
    // Each search starts where the last line was found, which enforces the order. After a miss the
    // position stays put, so the remaining lines are still checked.
    size_t at = 0;
    for (const char *line : lines) {
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << log;
        if (found != std::string::npos)
            at = found;
    }
}

TEST_F(AcknowledgedCommandTest, CancelledAcknowledgementEndsTheLines)
{
    LogOn();
    Script({{WL_CANCELLED}});
    // START is written before the read and END only with a login result, which a cancelled read
    // does not have.
    ASSERT_EQ(SD_AcknowledgedCommand(kAdminLogin, S_OK, nullptr), WL_CANCELLED);
    const std::string log = Log();
    EXPECT_NE(log.find("LOGIN START"), std::string::npos) << log;
    EXPECT_EQ(log.find("LOGIN END"), std::string::npos) << log;
}

TEST_F(AcknowledgedCommandTest, OnlyStatusLinesWithoutLoginSteps)
{
    LogOn();
    constexpr AcknowledgedCommand logout{
        XCMD_ADMIN_LOGIN, AckSendFailure::Fail, {10005, 10006, 10010, 10011}, "SD_AdminLogout()"};
    // The refusal is needed to get as far as the status read, whose failure then leaves its START
    // line without an END.
    Script({{WL_OK, Esc("*s20115r0V")}, {WL_E_RESET}});
    ASSERT_EQ(SD_AcknowledgedCommand(logout, S_OK, nullptr), E_FAIL);
    const std::string log = Log();
    EXPECT_EQ(log.find("LOGIN"), std::string::npos) << log;
    EXPECT_NE(log.find("SD_AdminLogout() SD_GetScannerStatus() SCANNER STATUS START"),
              std::string::npos)
        << log;
    // The status read failed: no END line.
    EXPECT_EQ(log.find("SCANNER STATUS END"), std::string::npos) << log;
}

TEST_F(AcknowledgedCommandTest, NoLinesWithoutLogFunction)
{
    LogOn();
    Script({Ack("0"), DepthReply(0)});
    ASSERT_EQ(SD_AcknowledgedCommand(kFailOnSend, S_OK, nullptr), S_FALSE);
    const std::string log = Log();
    EXPECT_EQ(log.find("LOGIN"), std::string::npos) << log;
    EXPECT_EQ(log.find("SCANNER STATUS"), std::string::npos) << log;
}

}  // namespace
