// SD_ReadDataBlock against the scripted transport: data blocks, the end of a
// page, the device's errors after an empty block, and failed reads.
#include <cstring>

#include "Tolvex.h"
#include "scan_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::ReadCapacities;
using scripted_transport::Script;
using scripted_transport::Writes;

// An output that still holds this value after the call was not written. Since 0 is a real result
// for the count and the error, the variables cannot simply start at 0.
constexpr uint32_t kUntouched = 0xDEADBEEF;
// Smaller than the 20-byte block of the "data cut to the capacity" row, so that row forces a
// partial read.
constexpr uint32_t kCapacity = 16;

class DataBlockTest : public ScanTest {};

struct BlockCase {
    const char *name;
    std::vector<ScriptedReply> replies;
    int32_t lastBefore;  // the caller's end-of-data variable on entry
    HRESULT result;
    uint32_t count;   // *pdwBytesWritten afterwards
    int32_t last;     // *pbLastBuffer afterwards
    uint32_t error;   // *pError afterwards
    int32_t started;  // m_bScanStarted afterwards (1 before)
    std::vector<std::string> sent;
    // In the cut row 16 of 20 bytes are taken and the other 4 stay behind as one piece, hence 1.
    size_t pending = 0;  // pieces of scripted replies left unread
};

// Neither 0 nor 1, the two values the call writes, so the rows can tell a written 0 (data arrived)
// from a variable left alone (the read failed).
constexpr int32_t kLastUntouched = 7;

// A block with bytes leaves the error variable alone, while an empty one sends the current error
// inquiry and its answer decides the outcome. When that inquiry itself fails or is cancelled, the
// call still gives S_OK and writes error 0, so the caller reads on. A failed or cancelled data
// read writes no output but ends the scan state.
const BlockCase kBlockCases[] = {
    {"data", {Block(Bytes("ab\0de", 5))}, kLastUntouched, S_OK, 5, 0, kUntouched, 1, {}},
    {"data after a wait",
     {{WL_PENDING}, Block("xyz")},
     kLastUntouched,
     S_OK,
     3,
     0,
     kUntouched,
     1,
     {}},
    {"data cut to the capacity",
     {Block(Bytes(20, 'q'))},
     kLastUntouched,
     S_OK,
     kCapacity,
     0,
     kUntouched,
     1,
     {},
     1},
    {"end of the page", {EmptyBlock(), CurrentError(0)}, 0, S_OK, 0, 1, 0, 0, {kErrorInquiry}},
    {"refused with 10001",
     {EmptyBlock(), CurrentError(10001)},
     0,
     S_FALSE,
     0,
     0,
     10001,
     1,
     {kErrorInquiry}},
    {"another error: read again",
     {EmptyBlock(), CurrentError(1024)},
     0,
     S_OK,
     0,
     0,
     1024,
     1,
     {kErrorInquiry}},
    // The end-of-data variable is not written, but a non-zero one still ends
    // the scan state.
    {"another error, caller's flag set",
     {EmptyBlock(), CurrentError(1024)},
     1,
     S_OK,
     0,
     1,
     1024,
     0,
     {kErrorInquiry}},
    {"error read fails", {EmptyBlock(), {WL_E_PEER_CLOSED}}, 0, S_OK, 0, 0, 0, 1, {kErrorInquiry}},
    {"error read cancelled", {EmptyBlock(), {WL_CANCELLED}}, 0, S_OK, 0, 0, 0, 1, {kErrorInquiry}},
    {"read fails",
     {{WL_E_PEER_CLOSED}},
     kLastUntouched,
     E_FAIL,
     kUntouched,
     kLastUntouched,
     kUntouched,
     0,
     {}},
    {"read cancelled",
     {{WL_CANCELLED}},
     kLastUntouched,
     WL_CANCELLED,
     kUntouched,
     kLastUntouched,
     kUntouched,
     0,
     {}},
};

// Runs one row from a clean transport. The reset matters because the cut row leaves a piece
// unread, which the next row would otherwise take as its first reply.
void ExpectBlock(const BlockCase &c)
{
    SCOPED_TRACE(c.name);
    scripted_transport::Reset();
    Script(c.replies);
    m_bScanStarted = 1;
    // Four spare bytes, indices 16 to 19, show a write past the capacity.
    uint8_t buffer[kCapacity + 4];
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t count = kUntouched;
    int32_t last = c.lastBefore;
    uint32_t error = kUntouched;
    EXPECT_EQ(SD_ReadDataBlock(buffer, kCapacity, &count, &last, &error), c.result);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(m_bScanStarted, c.started);
    EXPECT_EQ(Writes(), c.sent);
    // Guards the index on the next line. A failure leaves this function only, so the caller's loop
    // goes on with the next row.
    ASSERT_FALSE(ReadCapacities().empty());
    EXPECT_EQ(ReadCapacities()[0], kCapacity);
    // Nothing lands behind the capacity.
    for (uint32_t i = kCapacity; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], 0xEE);
    // kUntouched is itself above 0, so it has to be ruled out first. The data is in the last
    // scripted reply, even where a pending one comes before it.
    if (c.count != kUntouched && c.count > 0) {
        const Bytes &delivered = c.replies.back().bytes;
        // Built with a length so that the zero byte inside "ab\0de" is compared too.
        EXPECT_EQ(Bytes(reinterpret_cast<char *>(buffer), c.count), delivered.substr(0, c.count));
    }
    EXPECT_EQ(PendingReplies(), c.pending);
}

TEST_F(DataBlockTest, EndOfDataAndErrorRules)
{
    for (const BlockCase &c : kBlockCases)
        ExpectBlock(c);
}

TEST_F(DataBlockTest, WaitsOneSecondWhileNothingHasArrived)
{
    // Two empty-handed reads, then data: one sleep of 1000 after each pending result and none
    // after the block.
    Script({{WL_PENDING}, {WL_PENDING}, Block("a")});
    uint8_t buffer[4];
    uint32_t count = 0;
    int32_t last = 0;
    ASSERT_EQ(SD_ReadDataBlock(buffer, sizeof buffer, &count, &last, nullptr), S_OK);
    EXPECT_EQ(RecordedSleeps(), (std::vector<uint32_t>{1000, 1000}));
}

TEST_F(DataBlockTest, LogsTheReadAndItsSize)
{
    SwitchLog(true);
    // The first call takes the 5-byte block. The second takes the empty block and the error reply,
    // which with error 0 makes it the end of the page.
    Script({Block("12345"), EmptyBlock(), CurrentError(0)});
    uint8_t buffer[8];
    uint32_t count = 0;
    int32_t last = 0;
    ASSERT_EQ(SD_ReadDataBlock(buffer, sizeof buffer, &count, &last, nullptr), S_OK);
    // The error pointer may be null even when the call has to ask the device for its current
    // error.
    ASSERT_EQ(SD_ReadDataBlock(buffer, sizeof buffer, &count, &last, nullptr), S_OK);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(
        LogMessages("SD_ReadDataBlock()", "SD_Read()"),
        (std::vector<std::string>{"DATA BLOCK READ START", "DATA BLOCK READ END >> read size=5",
                                  "DATA BLOCK READ START", "DATA BLOCK READ END >> read size=0"}));
}

// The error pointer is optional and so is not among these cases. The arguments are checked before
// the transport is read, as the empty capacity list shows.
TEST_F(DataBlockTest, NullPointersReadNothing)
{
    uint8_t buffer[4];
    uint32_t count = 0;
    int32_t last = 0;
    EXPECT_EQ(SD_ReadDataBlock(nullptr, 4, &count, &last, nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_ReadDataBlock(buffer, 4, nullptr, &last, nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_ReadDataBlock(buffer, 4, &count, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(ReadCapacities().empty());
}

}  // namespace
