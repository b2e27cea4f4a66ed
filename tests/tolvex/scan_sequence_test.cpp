// The scan sequence against the scripted transport: the bytes sent to start,
// request, abort and end a scan, the scan state each step leaves, and the
// error numbers that refusals pass on.
#include "Tolvex.h"
#include "scan_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Script;
using scripted_transport::ScriptWriteResults;
using scripted_transport::Writes;

// Preloaded into the error variable before each table row runs. A row that expects it back says
// the call wrote no error number, which holds for success, cancellation and failed sends or reads.
// No row expects this value as a real error, so the two cannot be confused.
constexpr uint32_t kUntouched = 0xDEADBEEF;

class ScanSequenceTest : public ScanTest {};

// ---- SD_StartScan ----

struct StartCase {
    const char *name;
    int32_t firstPage;
    // Played in the order the library reads. ExpectStart() also checks that none is left over, so
    // a row must list exactly the replies its path consumes.
    std::vector<ScriptedReply> replies;
    // Results of the successive writes, the first belonging to the first command sent. An empty
    // list lets the sends succeed.
    std::vector<int32_t> writeResults;
    HRESULT result;
    int32_t value;   // *pValue afterwards
    uint32_t error;  // *pError afterwards
    std::vector<std::string> sent;
    int32_t started;            // m_bScanStarted afterwards (0 before)
    // The default fits rows that send no size inquiry. Once the inquiry is made the old total is
    // gone even if the answer is unusable, so those rows state 0.
    uint32_t bytesTotal = 777;  // m_BytesTotal afterwards (777 before)
};

// Runs one row from a known state and compares everything the call can change. The presets 55 and
// 777 differ from the values a row expects to be written, so an output the call forgot to store
// shows up as a mismatch.
void ExpectStart(const StartCase &c)
{
    SCOPED_TRACE(c.name);
    // Has to come before the scripting below: Writes() is compared with the bytes of this row
    // alone, and the rows share one transport.
    scripted_transport::Reset();
    Script(c.replies);
    ScriptWriteResults(c.writeResults);
    m_bScanStarted = 0;
    m_BytesTotal = 777;
    // No row expects 55 back. Even the failing rows expect 0 or 1, so the call must store the
    // value on its error paths too.
    int32_t value = 55;
    uint32_t error = kUntouched;
    EXPECT_EQ(SD_StartScan(c.firstPage, &value, &error), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Writes(), c.sent);
    EXPECT_EQ(m_bScanStarted, c.started);
    EXPECT_EQ(m_BytesTotal, c.bytesTotal);
    // A reply still pending means the call stopped reading earlier than the row describes, which
    // the sent bytes alone might not reveal.
    EXPECT_EQ(PendingReplies(), 0u);
}

// With firstPage 1 the start command goes out at once; with 0 the page size is asked first, and
// 4096 lands in m_BytesTotal. An "N" answer triggers a status read: 11000 is passed on, while
// 10001 and an empty stack become 10007, and no start command follows. A failed size read ends the
// call, but a cancelled one does not. A start send that gives 1 counts as a refusal and leads to a
// status read, whereas WL_CANCELLED from the same send still marks the scan started.
const StartCase kStartCases[] = {
    {"first page: only the start command", 1, {}, {}, S_OK, 0, kUntouched, {kStartCommand}, 1},
    {"later page: the size first",
     0,
     {NumberReply("21001", "4096")},
     {},
     S_OK,
     0,
     kUntouched,
     {kPageSizeInquiry, kStartCommand},
     1,
     4096},
    {"later page, size not supported: passed-on error",
     0,
     Replies{NumberReply("21001", "N")} + StatusReplies(11000),
     {},
     S_FALSE,
     0,
     11000,
     Sent{kPageSizeInquiry} + StatusWrites(11000),
     0,
     0},
    {"later page, size not supported: other error",
     0,
     Replies{NumberReply("21001", "N")} + StatusReplies(10001),
     {},
     S_FALSE,
     0,
     10007,
     Sent{kPageSizeInquiry} + StatusWrites(10001),
     0,
     0},
    {"later page, size not supported: empty error stack",
     0,
     Replies{NumberReply("21001", "N")} + StatusReplies(0),
     {},
     S_FALSE,
     0,
     10007,
     Sent{kPageSizeInquiry} + StatusWrites(0),
     0,
     0},
    {"later page, size read fails",
     0,
     {{WL_E_PEER_CLOSED}},
     {},
     E_FAIL,
     0,
     kUntouched,
     {kPageSizeInquiry},
     0,
     0},
    {"later page, size read cancelled: still started",
     0,
     {{WL_CANCELLED}},
     {},
     S_OK,
     0,
     kUntouched,
     {kPageSizeInquiry, kStartCommand},
     1,
     0},
    {"start send gives 1",
     1,
     StatusReplies(12001),
     {1},
     S_FALSE,
     1,
     12001,
     Sent{kStartCommand} + StatusWrites(12001),
     0},
    {"start send gives 1, status unreadable",
     1,
     {{WL_E_PEER_CLOSED}},
     {1},
     E_FAIL,
     1,
     kUntouched,
     {kStartCommand, kDepthInquiry},
     0},
    {"start send fails", 1, {}, {WL_E_PEER_CLOSED}, E_FAIL, 0, kUntouched, {kStartCommand}, 0},
    {"start send gives 2: started, 2 handed up",
     1,
     {},
     {WL_CANCELLED},
     WL_CANCELLED,
     0,
     kUntouched,
     {kStartCommand},
     1},
};

// Each row sets the scan flag and byte total itself, so rows can be added or reordered. The checks
// are EXPECTs, so one failing row does not hide the following ones.
TEST_F(ScanSequenceTest, StartScan)
{
    for (const StartCase &c : kStartCases)
        ExpectStart(c);
}

// ---- SD_StartScanAll ----

struct StartAllCase {
    const char *name;
    // Starts with the acknowledgement of the command; a refusal is followed by the replies of the
    // status read.
    std::vector<ScriptedReply> replies;
    std::vector<int32_t> writeResults;
    HRESULT result;
    uint32_t error;
    std::vector<std::string> sent;
    int32_t started;
    // Compared whole and in order, so a missing end line or an extra message fails the row.
    std::vector<std::string> log;  // the messages of SD_StartScanAll()
};

// Must stay above kStartAllCases, which copies it: objects at namespace scope in one source file
// are initialized in the order of their definitions.
const std::string kStartAllCommand = Esc("*f0S");
const std::vector<std::string> kStartAllLog = {"===== START =====", "===== END ====="};

// The acknowledgement value decides: "1" starts the scan, "0" leads to a status read that passes
// 1024 on and turns 10009 into 10007. Cancellation and a failed send read no status, so the error
// variable stays untouched. They differ in the log: the failed send still writes the end line, the
// cancelled read returns without it.
const StartAllCase kStartAllCases[] = {
    {"accepted",
     {AckReply("20113", "1")},
     {},
     S_OK,
     kUntouched,
     {kStartAllCommand},
     1,
     kStartAllLog},
    {"refused, error passed on",
     Replies{AckReply("20113", "0")} + StatusReplies(1024),
     {},
     S_FALSE,
     1024,
     Sent{kStartAllCommand} + StatusWrites(1024),
     0,
     kStartAllLog},
    {"refused, error not passed on",
     Replies{AckReply("20113", "0")} + StatusReplies(10009),
     {},
     S_FALSE,
     10007,
     Sent{kStartAllCommand} + StatusWrites(10009),
     0,
     kStartAllLog},
    {"cancelled: no end line",
     {{WL_CANCELLED}},
     {},
     WL_CANCELLED,
     kUntouched,
     {kStartAllCommand},
     0,
     {"===== START ====="}},
    {"send fails", {}, {WL_E_PEER_CLOSED}, E_FAIL, kUntouched, {kStartAllCommand}, 0, kStartAllLog},
};

// Checks the log as well as the exchange, so the log file has to be prepared for every row in
// addition to the transport.
TEST_F(ScanSequenceTest, StartScanAll)
{
    for (const StartAllCase &c : kStartAllCases) {
        SCOPED_TRACE(c.name);
        // The file is emptied while logging is off, then logging is resumed. Without this the
        // second row would find four messages, its own two and the two of the first row.
        SwitchLog(false);
        WriteTextFile(logFile_, "");
        SwitchLog(true);
        scripted_transport::Reset();
        Script(c.replies);
        ScriptWriteResults(c.writeResults);
        // The accepted row leaves the flag at 1; without this line the refused row after it would
        // see that 1 instead of its expected 0.
        m_bScanStarted = 0;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_StartScanAll(&error), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(m_bScanStarted, c.started);
        EXPECT_EQ(LogMessages("SD_StartScanAll()", ""), c.log);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

// ---- Data request, abort, end ----

TEST_F(ScanSequenceTest, GetScanDataMarksTheScanStarted)
{
    // No reply is scripted: the result rests on the send alone, and the scan counts as started as
    // soon as the request has gone out.
    EXPECT_EQ(SD_GetScanData(), S_OK);
    EXPECT_EQ(Writes(), std::vector<std::string>{kDataRequest});
    EXPECT_EQ(m_bScanStarted, 1);
}

TEST_F(ScanSequenceTest, GetScanDataHandsUpAFailedSendUnchanged)
{
    // The send's own code comes back, unlike in SD_StartScan and SD_StartScanAll, which turn a
    // failed send into E_FAIL. The flag is not preset here, so the 0 expected below is the value
    // the fixture starts with.
    ScriptWriteResults({WL_E_RESET});
    EXPECT_EQ(SD_GetScanData(), WL_E_RESET);
    EXPECT_EQ(m_bScanStarted, 0);
}

// Has no field for the scan state, because the test expects the same state after every row.
struct AbortCase {
    const char *name;
    std::vector<ScriptedReply> replies;
    std::vector<int32_t> writeResults;
    HRESULT result;
    uint32_t error;
    std::vector<std::string> sent;
};

// A refusal is read and translated as for the start calls: 11000 passes, 10001 becomes 10007. A
// failed send is handed up as it is, so the caller sees WL_E_TIMEOUT and not E_FAIL.
const AbortCase kAbortCases[] = {
    {"accepted", {AckReply("21109", "1")}, {}, S_OK, kUntouched, {kAbortCommand}},
    {"refused with 11000",
     Replies{AckReply("21109", "0")} + StatusReplies(11000),
     {},
     S_FALSE,
     11000,
     Sent{kAbortCommand} + StatusWrites(11000)},
    {"refused with 10001",
     Replies{AckReply("21109", "0")} + StatusReplies(10001),
     {},
     S_FALSE,
     10007,
     Sent{kAbortCommand} + StatusWrites(10001)},
    {"send fails: its own result", {}, {WL_E_TIMEOUT}, WL_E_TIMEOUT, kUntouched, {kAbortCommand}},
};

TEST_F(ScanSequenceTest, AbortTransferLeavesTheScanState)
{
    for (const AbortCase &c : kAbortCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.replies);
        ScriptWriteResults(c.writeResults);
        // Set to 1 so that an abort which cleared the flag would be noticed. Even an accepted
        // abort leaves it; SD_EndScan is the call that puts it back to 0.
        m_bScanStarted = 1;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_AbortTransfer(&error), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(m_bScanStarted, 1);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

TEST_F(ScanSequenceTest, EndScanResetsTheDevice)
{
    // Starts from a running scan, since with the flag already 0 the check below would prove
    // nothing.
    m_bScanStarted = 1;
    EXPECT_EQ(SD_EndScan(), S_OK);
    EXPECT_EQ(Writes(), std::vector<std::string>{kResetCommand});
    EXPECT_EQ(m_bScanStarted, 0);
}

// The caller gets the send's error, yet the scan is over on the library's side. Clearing the flag
// only after a successful send would break this.
TEST_F(ScanSequenceTest, EndScanEndsTheScanEvenWhenTheResetCannotBeSent)
{
    m_bScanStarted = 1;
    ScriptWriteResults({WL_E_PEER_CLOSED});
    EXPECT_EQ(SD_EndScan(), WL_E_PEER_CLOSED);
    EXPECT_EQ(m_bScanStarted, 0);
}

// ---- The page inquiries ----

enum class PageInquiry { ExistNextPage, PageDataSize, RotateAngle };

struct PageInquiryCase {
    const char *name;
    // Selects the function that the switch in PageInquiries calls; the replies and sent bytes of
    // the row must belong to the same inquiry.
    PageInquiry inquiry;
    std::vector<ScriptedReply> replies;
    HRESULT result;
    int32_t value;
    // A single string, because each call sends one inquiry and nothing more. Even after "N" no
    // status read follows, in contrast to the size inquiry inside SD_StartScan.
    std::string sent;
};

// Failed reads are reported differently: the page size call gives E_FAIL, while the rotate angle
// call hands up WL_E_RESET itself. A reply that carries another number, 21002 for the inquiry
// 21001, is an error and its 5 is not taken. Without a usable number the output is 0.
const PageInquiryCase kPageInquiryCases[] = {
    {"another page",
     PageInquiry::ExistNextPage,
     {NumberReply("20201", "1")},
     S_OK,
     1,
     Inquiry("20201")},
    {"next page not supported",
     PageInquiry::ExistNextPage,
     {NumberReply("20201", "N")},
     S_FALSE,
     0,
     Inquiry("20201")},
    {"next page cancelled",
     PageInquiry::ExistNextPage,
     {{WL_CANCELLED}},
     WL_CANCELLED,
     0,
     Inquiry("20201")},
    {"page size",
     PageInquiry::PageDataSize,
     {NumberReply("21001", "8700000")},
     S_OK,
     8700000,
     kPageSizeInquiry},
    {"page size not supported",
     PageInquiry::PageDataSize,
     {NumberReply("21001", "N")},
     S_FALSE,
     0,
     kPageSizeInquiry},
    {"page size read fails",
     PageInquiry::PageDataSize,
     {{WL_E_PEER_CLOSED}},
     E_FAIL,
     0,
     kPageSizeInquiry},
    {"page size malformed",
     PageInquiry::PageDataSize,
     {NumberReply("21002", "5")},
     E_FAIL,
     0,
     kPageSizeInquiry},
    {"rotate angle",
     PageInquiry::RotateAngle,
     {NumberReply("20200", "180")},
     S_OK,
     180,
     Inquiry("20200")},
    {"rotate angle read fails: its own result",
     PageInquiry::RotateAngle,
     {{WL_E_RESET}},
     WL_E_RESET,
     0,
     Inquiry("20200")},
};

TEST_F(ScanSequenceTest, PageInquiries)
{
    for (const PageInquiryCase &c : kPageInquiryCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.replies);
        m_BytesTotal = 777;
        int32_t value = 55;
        // No row expects E_INVALIDARG, so an enumerator added without a case in the switch makes
        // its row fail instead of passing by accident.
        HRESULT result = E_INVALIDARG;
        switch (c.inquiry) {
        case PageInquiry::ExistNextPage:
            result = SD_ExistNextPage(&value);
            break;
        case PageInquiry::PageDataSize:
            result = SD_GetPageDataSize(&value);
            break;
        case PageInquiry::RotateAngle:
            result = SD_GetRotateAngle(&value);
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(Writes(), std::vector<std::string>{c.sent});
        EXPECT_EQ(m_BytesTotal, 777u);  // only SD_StartScan takes the size
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

// ---- SD_GetScanImageInfo ----

const std::string kImageInfoRequest = Esc("*s265U");

// Puts the header and the raw record into one reply. The count is the record's size in decimal, so
// 8 bytes are announced as "*s265t8W" and follow directly after the W.
ScriptedReply ImageInfoReply(const Bytes &record)
{
    return {WL_OK, Esc("*s265t" + std::to_string(record.size()) + "W") + record};
}

struct ImageInfoCase {
    const char *name;
    std::vector<ScriptedReply> replies;
    std::vector<int32_t> writeResults;
    HRESULT result;
    // Signed 16-bit like the parameters of the call, so a field with its top bit set is expected
    // as a negative number.
    std::vector<int16_t> outputs;  // pixels, bytes, lines, angle
    uint32_t error;
    std::vector<std::string> sent;
};

constexpr int16_t kOut = 0x5555;  // an output left alone

// Fields are 16 bits with the low byte first: \x2c\x01 is 0x012c, or 300, and \x00\x80 is -32768.
// In the short record the lone \x20 gives 32 and the missing bytes count as 0. Bytes gets an
// explicit length because the data contains zero bytes, which would end a plain C string. Here
// 12002 passes and 11000 becomes 10007, although SD_StartScan and SD_AbortTransfer pass 11000 on.
// Failures leave the outputs alone; a cancelled read sets them to 0.
const ImageInfoCase kImageInfoCases[] = {
    {"record",
     {ImageInfoReply(Bytes("\x64\x00\x2c\x01\xe8\x03\x5a\x00", 8))},
     {},
     S_OK,
     {100, 300, 1000, 90},
     kUntouched,
     {kImageInfoRequest}},
    {"signed fields",
     {ImageInfoReply(Bytes("\xff\xff\x00\x80\x01\x00\x00\x00", 8))},
     {},
     S_OK,
     {-1, -32768, 1, 0},
     kUntouched,
     {kImageInfoRequest}},
    {"short record: the rest reads 0",
     {ImageInfoReply(Bytes("\x10\x00\x20", 3))},
     {},
     S_OK,
     {16, 32, 0, 0},
     kUntouched,
     {kImageInfoRequest}},
    {"longer record: 8 bytes taken",
     {ImageInfoReply(Bytes("\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00", 10))},
     {},
     S_OK,
     {1, 2, 3, 4},
     kUntouched,
     {kImageInfoRequest}},
    {"not supported: passed-on error",
     Replies{{WL_OK, Esc("*s265tN")}} + StatusReplies(12002),
     {},
     S_FALSE,
     {kOut, kOut, kOut, kOut},
     12002,
     Sent{kImageInfoRequest} + StatusWrites(12002)},
    {"not supported: other error",
     Replies{{WL_OK, Esc("*s265tN")}} + StatusReplies(11000),
     {},
     S_FALSE,
     {kOut, kOut, kOut, kOut},
     10007,
     Sent{kImageInfoRequest} + StatusWrites(11000)},
    {"not supported, status unreadable",
     {{WL_OK, Esc("*s265tN")}, {WL_E_PEER_CLOSED}},
     {},
     E_FAIL,
     {kOut, kOut, kOut, kOut},
     kUntouched,
     {kImageInfoRequest, kDepthInquiry}},
    {"cancelled: outputs 0",
     {{WL_CANCELLED}},
     {},
     WL_CANCELLED,
     {0, 0, 0, 0},
     kUntouched,
     {kImageInfoRequest}},
    {"read fails",
     {{WL_E_PEER_CLOSED}},
     {},
     E_FAIL,
     {kOut, kOut, kOut, kOut},
     kUntouched,
     {kImageInfoRequest}},
    {"announced longer than arrived",
     {{WL_OK, Esc("*s265t8W") + Bytes("\x01\x00", 2)}},
     {},
     E_FAIL,
     {kOut, kOut, kOut, kOut},
     kUntouched,
     {kImageInfoRequest}},
    {"send fails",
     {},
     {WL_E_PEER_CLOSED},
     E_FAIL,
     {kOut, kOut, kOut, kOut},
     kUntouched,
     {kImageInfoRequest}},
};

TEST_F(ScanSequenceTest, GetScanImageInfo)
{
    for (const ImageInfoCase &c : kImageInfoCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.replies);
        ScriptWriteResults(c.writeResults);
        // The values read back below, 10, 10 and 20, occur in no record of the table, so a call
        // that copied its record into the stored geometry would be caught.
        SetGeometry(8, 10, 20);
        std::vector<int16_t> out(4, kOut);
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_GetScanImageInfo(&out[0], &out[1], &out[2], &out[3], &error), c.result);
        EXPECT_EQ(out, c.outputs);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(PendingReplies(), 0u);
        // The geometry comes from the settings' inquiries only.
        EXPECT_EQ(SD_GetPixelsPerLine(), 10);
        EXPECT_EQ(SD_GetBytesPerLine(), 10);
        EXPECT_EQ(SD_GetLinesPerScan(), 20);
    }
}

TEST_F(ScanSequenceTest, GetScanImageInfoLogsTheFourFields)
{
    SwitchLog(true);
    Script({ImageInfoReply(Bytes("\x64\x00\x2c\x01\xe8\x03\x5a\x00", 8))});
    int16_t pixels = 0, bytes = 0, lines = 0, angle = 0;
    // An ASSERT, since the log lines are not worth comparing if the call failed. It also shows
    // that a null error pointer is accepted here.
    ASSERT_EQ(SD_GetScanImageInfo(&pixels, &bytes, &lines, &angle, nullptr), S_OK);
    // The text is compared exactly, including the padding before the equals signs. The numbers are
    // those of the table's first record.
    EXPECT_EQ(LogMessages("SD_GetScanImageInfo()", ""),
              (std::vector<std::string>{"Pixels Per Scan     =100", "Bytes Per Scan Line =300",
                                        "Number of Scan Lines=1000", "Rotate Angle        =90"}));
}

TEST_F(ScanSequenceTest, NullOutputsAreRefusedBeforeAnyExchange)
{
    int16_t field = 0;
    // Only one of the four pointers is null, which is enough for the refusal. The error pointer is
    // null as well, but the test above shows that this alone is allowed.
    EXPECT_EQ(SD_GetScanImageInfo(&field, nullptr, &field, &field, nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_ExistNextPage(nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_GetPageDataSize(nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_GetRotateAngle(nullptr), E_INVALIDARG);
    // The refusals come before any command is sent, so a bad argument leaves no reply behind on
    // the connection.
    EXPECT_TRUE(Writes().empty());
}

}  // namespace
