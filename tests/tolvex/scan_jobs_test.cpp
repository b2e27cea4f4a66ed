// Scan jobs and push scan against the scripted transport: the job flag's
// rules, the push scan's acknowledgement values, the document data with the
// byte count its acknowledgement carries, and their log lines.
#include "Tolvex.h"
#include "scan_settings_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Writes;

const std::string kRegister = Esc("*w0J");
const std::string kUnregister = Esc("*w1J");
// Registering and unregistering are acknowledged under the same form, so only the bytes written
// tell the two commands apart.
const std::string kJobAck = "20100";

class ScanJobsTest : public ScanSettingsFixture {
protected:
    void SetUp() override
    {
        // The two flags are library globals that outlive a test. Fresh does not clear them, so
        // they are set here to keep one test's registration out of the next.
        ScanSettingsFixture::SetUp();
        m_fJobRegistered = 0;
        m_bScanStarted = 0;
    }
};

// ---- Registration ----

struct JobCase {
    const char *name;
    bool unregister;
    // Decides whether unregistering sends anything: with 0 it returns S_OK without a write.
    // Registering sends its command whatever the flag holds.
    int32_t registeredBefore;
    Replies replies;
    HRESULT result;
    // kUntouched where the call must not write the variable, as on success, cancellation and
    // E_FAIL.
    uint32_t error;
    Sent sent;
    int32_t registeredAfter;
    // Result of the first send; 0 scripts none and lets the send succeed. It comes last with a
    // default so that most rows can leave it out.
    int32_t writeResult = 0;
};

// The flag changes only on acknowledgement value 1. Value 0 is a refusal and starts the status
// read: with 10001 on the stack the library sends the depth inquiry, gets 1, sends the error
// inquiry, gets 10001 and reports 10007, because 10001 is not a number it passes on. An empty
// stack ends after the depth inquiry and gives 10007 as well.
std::vector<JobCase> JobCases()
{
    std::vector<JobCase> cases = {
        {"Register", false, 0, {AckReply(kJobAck, "1")}, S_OK, kUntouched, {kRegister}, 1},
        {"RegisterAgain", false, 1, {AckReply(kJobAck, "1")}, S_OK, kUntouched, {kRegister}, 1},
        {"RegisterRefusedNotPassedOn", false, 0,
         Replies{AckReply(kJobAck, "0")} + StatusReplies(10001), S_FALSE, 10007,
         Sent{kRegister} + StatusWrites(10001), 0},
        {"RegisterRefusedEmptyStack", false, 0, Replies{AckReply(kJobAck, "0")} + StatusReplies(0),
         S_FALSE, 10007, Sent{kRegister} + StatusWrites(0), 0},
        {"RegisterValueTwo",
         false,
         0,
         {AckReply(kJobAck, "2")},
         E_FAIL,
         kUntouched,
         {kRegister},
         0},
        {"RegisterCancelled", false, 0, {{WL_CANCELLED}}, WL_CANCELLED, kUntouched, {kRegister}, 0},
        // Any failed send is E_FAIL, whatever the transport said.
        {"RegisterSendFails", false, 0, {}, E_FAIL, kUntouched, {kRegister}, 0, WL_E_TIMEOUT},

        {"UnregisterNothingRegistered", true, 0, {}, S_OK, kUntouched, {}, 0},
        {"Unregister", true, 1, {AckReply(kJobAck, "1")}, S_OK, kUntouched, {kUnregister}, 0},
        // 10502 is passed on by the registration only.
        {"UnregisterRefused10502", true, 1, Replies{AckReply(kJobAck, "0")} + StatusReplies(10502),
         S_FALSE, 10007, Sent{kUnregister} + StatusWrites(10502), 1},
        {"UnregisterValueTwo",
         true,
         1,
         {AckReply(kJobAck, "2")},
         E_FAIL,
         kUntouched,
         {kUnregister},
         1},
        {"UnregisterCancelled",
         true,
         1,
         {{WL_CANCELLED}},
         WL_CANCELLED,
         kUntouched,
         {kUnregister},
         1},
        {"UnregisterSendFails", true, 1, {}, E_FAIL, kUntouched, {kUnregister}, 1, WL_E_RESET},
    };
    // The numbers registration hands to the caller unchanged. For 12003 the replies are value 0,
    // depth 1 and error 12003, and the call gives S_FALSE with error 12003 and leaves the flag at
    // 0.
    for (int32_t number : {2, 10002, 10005, 10008, 10009, 10502, 12002, 12003})
        cases.push_back({"RegisterRefusedPassedOn", false, 0,
                         Replies{AckReply(kJobAck, "0")} + StatusReplies(number), S_FALSE,
                         static_cast<uint32_t>(number), Sent{kRegister} + StatusWrites(number), 0});
    // The same numbers without 10502, which unregistering turns into 10007. The flag stays 1,
    // since the device still holds the job.
    for (int32_t number : {2, 10002, 10005, 10008, 10009, 12002, 12003})
        cases.push_back({"UnregisterRefusedPassedOn", true, 1,
                         Replies{AckReply(kJobAck, "0")} + StatusReplies(number), S_FALSE,
                         static_cast<uint32_t>(number), Sent{kUnregister} + StatusWrites(number),
                         1});
    return cases;
}

TEST_F(ScanJobsTest, RegisterAndUnregister)
{
    for (const JobCase &c : JobCases()) {
        // The rows added by the loops share one name, so the error number is needed to tell which
        // of them failed.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.error));
        Fresh(c.replies,
              c.writeResult != 0 ? std::vector<int32_t>{c.writeResult} : std::vector<int32_t>{});
        // Set for each row, because the row before may have changed it.
        m_fJobRegistered = c.registeredBefore;
        uint32_t error = kUntouched;
        EXPECT_EQ(c.unregister ? SD_UnregisterScanJob(&error) : SD_RegisterScanJob(&error),
                  c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(m_fJobRegistered, c.registeredAfter);
        EXPECT_EQ(m_bScanStarted, 0);
        // Replies left over would mean that the status read stopped early or was skipped.
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

// Follows the flag through a refusal: it stays 1, so the second attempt sends the command again.
// Once that is accepted the flag is 0 and a third call succeeds without touching the transport.
TEST_F(ScanJobsTest, RefusedUnregistrationIsSentAgainLater)
{
    uint32_t error = kUntouched;
    Fresh({AckReply(kJobAck, "1")});
    ASSERT_EQ(SD_RegisterScanJob(&error), S_OK);
    Fresh(Replies{AckReply(kJobAck, "0")} + StatusReplies(10009));
    EXPECT_EQ(SD_UnregisterScanJob(&error), S_FALSE);
    EXPECT_EQ(m_fJobRegistered, 1);
    Fresh({AckReply(kJobAck, "1")});
    EXPECT_EQ(SD_UnregisterScanJob(&error), S_OK);
    EXPECT_EQ(Writes(), Sent{kUnregister});
    Fresh({});
    EXPECT_EQ(SD_UnregisterScanJob(&error), S_OK);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ScanJobsTest, RegistrationLeavesTheScanState)
{
    // The table test runs with this flag at 0 and would miss a call that clears it, so here it
    // starts at 1.
    m_bScanStarted = 1;
    uint32_t error = kUntouched;
    Fresh({AckReply(kJobAck, "1"), AckReply(kJobAck, "1")});
    EXPECT_EQ(SD_RegisterScanJob(&error), S_OK);
    EXPECT_EQ(SD_UnregisterScanJob(&error), S_OK);
    EXPECT_EQ(m_bScanStarted, 1);
}

TEST_F(ScanJobsTest, RegistrationLogsTheErrorVariableAsItStands)
{
    SwitchLog(true);
    // Accepted: the variable is not written, and its old value is logged.
    uint32_t error = 1234;
    // Success leaves 1234 in the variable, and that is what the error line shows. The refused
    // unregistration below then overwrites it with 12003.
    Fresh({AckReply(kJobAck, "1")});
    ASSERT_EQ(SD_RegisterScanJob(&error), S_OK);
    Fresh(Replies{AckReply(kJobAck, "0")} + StatusReplies(12003));
    ASSERT_EQ(SD_UnregisterScanJob(&error), S_FALSE);
    // Cancelled: no error line.
    Fresh({{WL_CANCELLED}});
    ASSERT_EQ(SD_RegisterScanJob(&error), WL_CANCELLED);
    // With nothing registered, unregistering writes no line.
    m_fJobRegistered = 0;
    Fresh({});
    ASSERT_EQ(SD_UnregisterScanJob(&error), S_OK);

    // Two calls give two START lines but one error line, as the cancelled call logs none.
    EXPECT_EQ(LogLinesOf("SD_RegisterScanJob()"),
              (std::vector<std::string>{
                  "SD_RegisterScanJob()  ===== START =====", "SD_RegisterScanJob()  error=1234",
                  "SD_RegisterScanJob()  ===== START ====="}));
    // One START line for two calls: the second finds nothing registered and returns before it
    // logs.
    EXPECT_EQ(LogLinesOf("SD_UnregisterScanJob()"),
              (std::vector<std::string>{"SD_UnregisterScanJob()  ===== START =====",
                                        "SD_UnregisterScanJob()  error=12003"}));
}

// ---- Push scan ----

const std::string kPushScan = Esc("*w0W");
// Differs from kJobAck, which lets the "WrongEcho" row answer with a valid acknowledgement that
// belongs to another command.
const std::string kPushAck = "20101";

// Has no flag to follow, unlike JobCase: the scan state must come out as it went in, and the test
// checks that itself.
struct PushCase {
    const char *name;
    Replies replies;
    HRESULT result;
    uint32_t error;
    Sent sent;
    int32_t writeResult = 0;
};

// Value 0 and the not-supported form both lead to the status read. A cancelled read does too, and
// keeps WL_CANCELLED as its result while the error comes from the stack: with 10002 there the
// caller gets WL_CANCELLED and 10002. If the status read itself fails, E_FAIL replaces either
// result and the error variable is not written; only the depth inquiry has gone out by then.
// Values outside 0 to 3 fail without a status read.
std::vector<PushCase> PushCases()
{
    std::vector<PushCase> cases = {
        {"Accepted", {AckReply(kPushAck, "1")}, S_OK, kUntouched, {kPushScan}},
        {"RefusedNotPassedOn", Replies{AckReply(kPushAck, "0")} + StatusReplies(10001), S_FALSE,
         10007, Sent{kPushScan} + StatusWrites(10001)},
        {"RefusedEmptyStack", Replies{AckReply(kPushAck, "0")} + StatusReplies(0), S_FALSE, 10007,
         Sent{kPushScan} + StatusWrites(0)},
        {"NotSupported", Replies{AckNotSupported(kPushAck)} + StatusReplies(10008), S_FALSE, 10008,
         Sent{kPushScan} + StatusWrites(10008)},
        // Values 2 and 3 name their error themselves: no status read.
        {"ValueTwo", {AckReply(kPushAck, "2")}, S_FALSE, 10001, {kPushScan}},
        {"ValueThree", {AckReply(kPushAck, "3")}, S_FALSE, 20002, {kPushScan}},
        {"ValueFour", {AckReply(kPushAck, "4")}, E_FAIL, kUntouched, {kPushScan}},
        {"ValueMinusOne", {AckReply(kPushAck, "-1")}, E_FAIL, kUntouched, {kPushScan}},
        {"StatusReadFails",
         {AckReply(kPushAck, "0"), {WL_E_RESET}},
         E_FAIL,
         kUntouched,
         {kPushScan, Inquiry("257")}},
        // A cancelled read still asks the error stack, and stays 2.
        {"CancelledReadsTheStack", Replies{{WL_CANCELLED}} + StatusReplies(10002), WL_CANCELLED,
         10002, Sent{kPushScan} + StatusWrites(10002)},
        {"CancelledNotPassedOn", Replies{{WL_CANCELLED}} + StatusReplies(12001), WL_CANCELLED,
         10007, Sent{kPushScan} + StatusWrites(12001)},
        {"CancelledEmptyStack", Replies{{WL_CANCELLED}} + StatusReplies(0), WL_CANCELLED, 10007,
         Sent{kPushScan} + StatusWrites(0)},
        {"CancelledStatusReadFails",
         {{WL_CANCELLED}, {WL_E_IO}},
         E_FAIL,
         kUntouched,
         {kPushScan, Inquiry("257")}},
        {"ReadFails", {{WL_E_PEER_CLOSED}}, E_FAIL, kUntouched, {kPushScan}},
        {"WrongEcho", {AckReply(kJobAck, "1")}, E_FAIL, kUntouched, {kPushScan}},
        {"SendFails", {}, E_FAIL, kUntouched, {kPushScan}, WL_E_TIMEOUT},
    };
    // Push scan has its own set of passed-on numbers: 10503 is in it, and 10001 from the stack
    // becomes 10007 although value 2 reports 10001 directly.
    for (int32_t number : {2, 10002, 10008, 10503})
        cases.push_back({"RefusedPassedOn",
                         Replies{AckReply(kPushAck, "0")} + StatusReplies(number), S_FALSE,
                         static_cast<uint32_t>(number), Sent{kPushScan} + StatusWrites(number)});
    return cases;
}

TEST_F(ScanJobsTest, StartPushScan)
{
    // Runs the whole table with the scan flag at 0 and again at 1, so that both setting and
    // clearing it would show.
    for (int32_t scanStarted : {0, 1}) {
        for (const PushCase &c : PushCases()) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.error) + " started " +
                         std::to_string(scanStarted));
            Fresh(c.replies, c.writeResult != 0 ? std::vector<int32_t>{c.writeResult}
                                                : std::vector<int32_t>{});
            m_bScanStarted = scanStarted;
            uint32_t error = kUntouched;
            EXPECT_EQ(SD_StartPushScan(&error), c.result);
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(Writes(), c.sent);
            // Push scan never changes the scan state.
            EXPECT_EQ(m_bScanStarted, scanStarted);
            EXPECT_EQ(PendingReplies(), 0u);
        }
    }
}

// ---- Document data ----

const SCANDOCDATA kDocData = {0x01020304, 1, 0xFFFF, 3};
// The record follows the command as raw little-endian fields: 0x01020304 goes out as 04 03 02 01,
// page 1 as 01 00, page 65535 as FF FF and format 3 as 03 00. The length 10 must be given, because
// without it the string would end at the first zero byte.
const std::string kDocSent =
    Esc("*h10G") + std::string("\x04\x03\x02\x01\x01\x00\xFF\xFF\x03\x00", 10);
const std::string kDocAck = "21110";
// Not 0, so a total the call left alone can be told from one it set to 0.
constexpr uint32_t kOldTotal = 77;

struct DocCase {
    const char *name;
    Replies replies;
    HRESULT result;
    uint32_t error;
    Sent sent;
    // Becomes 0 when the command went out but no usable count came back, and keeps kOldTotal when
    // the send itself was refused or failed.
    uint32_t bytesTotal;  // starts at kOldTotal
    int32_t writeResult = 0;
};

// The acknowledgement value here is a byte count, not a yes or no, so 1 is one byte and 0 is a
// failure. Unlike push scan, a not-supported reply does not lead to the error stack; only a send
// result of 1 does. 4000000000 is above 2147483647, the largest signed 32-bit number, and is
// refused rather than stored.
std::vector<DocCase> DocCases()
{
    std::vector<DocCase> cases = {
        {"ByteCount", {AckReply(kDocAck, "123456")}, S_OK, kUntouched, {kDocSent}, 123456},
        // The count 0 is no document; the error stack is not read.
        {"CountZero", {AckReply(kDocAck, "0")}, E_FAIL, kUntouched, {kDocSent}, 0},
        {"NotSupported", {AckNotSupported(kDocAck)}, E_FAIL, kUntouched, {kDocSent}, 0},
        {"EmptyReplyFails", {{WL_OK, ""}}, E_FAIL, kUntouched, {kDocSent}, 0},
        {"CountTooLarge", {AckReply(kDocAck, "4000000000")}, E_FAIL, kUntouched, {kDocSent}, 0},
        {"ReadFails", {{WL_E_RESET}}, E_FAIL, kUntouched, {kDocSent}, 0},
        {"Cancelled", {{WL_CANCELLED}}, WL_CANCELLED, kUntouched, {kDocSent}, 0},
        {"WrongEcho", {AckReply(kPushAck, "100")}, E_FAIL, kUntouched, {kDocSent}, 0},
        // A send that gives 1: the device turned the command down.
        {"SendRefusedNotPassedOn", StatusReplies(10001), S_FALSE, 10007,
         Sent{kDocSent} + StatusWrites(10001), kOldTotal, 1},
        {"SendRefusedEmptyStack", StatusReplies(0), S_FALSE, 10007,
         Sent{kDocSent} + StatusWrites(0), kOldTotal, 1},
        {"SendRefusedStatusFails",
         {{WL_E_IO}},
         E_FAIL,
         kUntouched,
         {kDocSent, Inquiry("257")},
         kOldTotal,
         1},
        // Other send results are returned as they are.
        {"SendFails", {}, WL_E_TIMEOUT, kUntouched, {kDocSent}, kOldTotal, WL_E_TIMEOUT},
        {"SendCancelled", {}, WL_CANCELLED, kUntouched, {kDocSent}, kOldTotal, WL_CANCELLED},
    };
    // No acknowledgement is scripted, because the refusal comes from the send and the first reply
    // read is the stack depth.
    for (int32_t number : {2, 10009, 11000, 11002, 11003, 11004, 11005, 12001})
        cases.push_back({"SendRefusedPassedOn", StatusReplies(number), S_FALSE,
                         static_cast<uint32_t>(number), Sent{kDocSent} + StatusWrites(number),
                         kOldTotal, 1});
    return cases;
}

TEST_F(ScanJobsTest, SetScanDocData)
{
    for (const DocCase &c : DocCases()) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.error));
        Fresh(c.replies,
              c.writeResult != 0 ? std::vector<int32_t>{c.writeResult} : std::vector<int32_t>{});
        // Restored for each row, as the row before may have left 0 or a count here.
        m_BytesTotal = kOldTotal;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetScanDocData(10, &kDocData, &error), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(m_BytesTotal, c.bytesTotal);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

TEST_F(ScanJobsTest, SetScanDocDataSendsTheWholeRecordWhateverTheLength)
{
    // The caller's length is neither checked nor sent: 0 and -1 are accepted, 1000 does not read
    // past the record, and the command keeps its 10.
    for (int32_t length : {4, 0, -1, 1000}) {
        SCOPED_TRACE(length);
        Fresh({AckReply(kDocAck, "1")});
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetScanDocData(length, &kDocData, &error), S_OK);
        EXPECT_EQ(Writes(), Sent{kDocSent});
        EXPECT_EQ(m_BytesTotal, 1u);
    }
}

// The null check comes before the send and leaves the error variable alone.
TEST_F(ScanJobsTest, SetScanDocDataWithoutARecordSendsNothing)
{
    uint32_t error = kUntouched;
    EXPECT_EQ(SD_SetScanDocData(10, nullptr, &error), E_INVALIDARG);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(error, kUntouched);
}

TEST_F(ScanJobsTest, SetScanDocDataLogs)
{
    SwitchLog(true);
    uint32_t error = kUntouched;
    Fresh({AckReply(kDocAck, "5000")});
    ASSERT_EQ(SD_SetScanDocData(10, &kDocData, &error), S_OK);
    Fresh({AckReply(kDocAck, "0")});
    ASSERT_EQ(SD_SetScanDocData(10, &kDocData, &error), E_FAIL);
    Fresh({{WL_CANCELLED}});
    ASSERT_EQ(SD_SetScanDocData(10, &kDocData, &error), WL_CANCELLED);
    // The send fails with something other than 1, so the two status replies are not asked for and
    // the send's own result comes back.
    Fresh(StatusReplies(11000), {WL_E_RESET});
    ASSERT_EQ(SD_SetScanDocData(10, &kDocData, &error), WL_E_RESET);
    // Clears away the status replies that the failed send left unread.
    scripted_transport::Reset();

    const std::string send = "SD_SetScanDocData() SD_SendCommandWithBinary() ";
    const std::string read = "SD_SetScanDocData() SD_RcvInquireNumber() ";
    // The lines a call logs once its send has succeeded, before the reply is known; the first
    // three calls share them. The document number is logged in decimal: 0x01020304 is 16777216 +
    // 131072 + 768 + 4 = 16909060.
    const std::vector<std::string> sentAndLogged = {
        send + "SEND COMMAND START",           send + "SEND COMMAND END",
        send + "SCANDOCDATA docno=16909060",   send + "SCANDOCDATA start page=1",
        send + "SCANDOCDATA end   page=65535", send + "SCANDOCDATA file format=3",
        read + "RECEIVE INQUIRENUMBER START",
    };
    std::vector<std::string> expected = sentAndLogged;
    expected.push_back(read + "RECEIVE INQUIRENUMBER END >> total bytes=5000");
    expected.insert(expected.end(), sentAndLogged.begin(), sentAndLogged.end());
    // A count of 0 makes the call fail, yet the reply was received, so the END line is still
    // written.
    expected.push_back(read + "RECEIVE INQUIRENUMBER END >> total bytes=0");
    // Cancelled: no END line.
    expected.insert(expected.end(), sentAndLogged.begin(), sentAndLogged.end());
    // A failed send logs neither the record's fields nor the start of the read.
    expected.push_back(send + "SEND COMMAND START");
    expected.push_back(send + "SEND COMMAND ERROR >> HRESULT=" + std::to_string(WL_E_RESET));
    EXPECT_EQ(LogLinesOf("SD_SetScanDocData()"), expected);
}

}  // namespace
