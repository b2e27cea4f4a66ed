// The status operations over the scripted device, and the queries answered
// from the capability record.
#include <string>
#include <vector>

#include "Tolvex.h"
#include "status_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Script;
using scripted_transport::Writes;

constexpr int32_t kUnwritten = 0x5a5a5a5a;

struct ScannerStatusCase {
    const char *name;
    std::vector<ScriptedReply> script;
    HRESULT result;
    int32_t err;  // kUnwritten: left as the caller had it
    std::vector<std::string> writes;
};

const ScannerStatusCase kScannerStatusCases[] = {
    {"OneError",
     {DepthReply(1), CurrentErrorReply(10503)},
     S_OK,
     10503,
     {kDepthInquiry, kErrorInquiry}},
    {"EmptyStack", {DepthReply(0)}, S_FALSE, kUnwritten, {kDepthInquiry}},
    {"DepthNotSupported", {{WL_OK, Esc("*s257dN")}}, S_FALSE, kUnwritten, {kDepthInquiry}},
    {"DepthReadFails", {{WL_E_TIMEOUT}}, E_FAIL, TOLVEX_ERR_STACK_UNREADABLE, {kDepthInquiry}},
    {"DepthMalformed",
     {{WL_OK, Esc("*s258d1V")}},
     E_FAIL,
     TOLVEX_ERR_STACK_UNREADABLE,
     {kDepthInquiry}},
    {"DepthCancelled", {{WL_CANCELLED}}, WL_CANCELLED, kUnwritten, {kDepthInquiry}},
    // A stack with entries but no current error: err was cleared first.
    {"CurrentErrorNotSupported",
     {DepthReply(2), {WL_OK, Esc("*s259dN")}},
     S_FALSE,
     0,
     {kDepthInquiry, kErrorInquiry}},
    {"CurrentErrorCancelled",
     {DepthReply(2), {WL_CANCELLED}},
     WL_CANCELLED,
     0,
     {kDepthInquiry, kErrorInquiry}},
    {"CurrentErrorReadFails",
     {DepthReply(2), {WL_E_RESET}},
     WL_E_RESET,
     0,
     {kDepthInquiry, kErrorInquiry}},
};

TEST_F(StatusTest, ScannerStatus)
{
    for (const ScannerStatusCase &c : kScannerStatusCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.script);
        int32_t err = kUnwritten;
        EXPECT_EQ(SD_GetScannerStatus(&err), c.result);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

TEST_F(StatusTest, ErrorStackDepth)
{
    Script({DepthReply(4)});
    int32_t depth = kUnwritten;
    EXPECT_EQ(SD_InquireCurrentErrorStackDepth(&depth), S_OK);
    EXPECT_EQ(depth, 4);
    EXPECT_EQ(Writes(), std::vector<std::string>{kDepthInquiry});
}

TEST_F(StatusTest, CurrentErrorLogLines)
{
    LogOn();
    struct LogCase {
        ScriptedReply reply;
        HRESULT result;
        const char *outcome;
        const char *end;
    };
    // 0xfffffff7 is WL_E_PEER_CLOSED, -9, printed as 32 unsigned bits, and 0x80004005 is E_FAIL,
    // which a reply ending in X instead of V gives. The END line shows 0 unless a number was read.
    const LogCase cases[] = {
        {CurrentErrorReply(10001), S_OK, "ERROR OCCURED(STATUS=10001)",
         "=== READ CURRENT ERROR END(10001) === \n"},
        {{WL_OK, Esc("*s259dN")}, S_FALSE, "NO ERROR", "=== READ CURRENT ERROR END(0) === \n"},
        {{WL_E_PEER_CLOSED},
         WL_E_PEER_CLOSED,
         "OTHER ERROR(ERROR CODE=0xfffffff7)",
         "=== READ CURRENT ERROR END(0) === \n"},
        {{WL_OK, Esc("*s259d1X")},
         E_FAIL,
         "OTHER ERROR(ERROR CODE=0x80004005)",
         "=== READ CURRENT ERROR END(0) === \n"},
    };
    for (const LogCase &c : cases) {
        SCOPED_TRACE(c.outcome);
        scripted_transport::Reset();
        // The log is opened for appending, so the lines of the case before would stay in the file
        // and the searches below would find its START and END lines.
        WriteTextFile(logFile_, "");
        Script({c.reply});
        int32_t err = kUnwritten;
        EXPECT_EQ(SD_ReadCurrentErrorNumber(&err), c.result);
        EXPECT_EQ(Writes(), std::vector<std::string>{kErrorInquiry});
        const std::string log = Log();
        const size_t start =
            log.find("SD_ReadCurrentErrorNumber()  === READ CURRENT ERROR START ===");
        const size_t outcome = log.find(std::string("SD_ReadCurrentErrorNumber()  ") + c.outcome);
        const size_t end = log.find(std::string("SD_ReadCurrentErrorNumber()  ") + c.end);
        EXPECT_NE(start, std::string::npos) << log;
        EXPECT_NE(outcome, std::string::npos) << log;
        EXPECT_NE(end, std::string::npos) << log;
        EXPECT_LT(start, outcome);
        EXPECT_LT(outcome, end);
    }
}

TEST_F(StatusTest, ClearResetAndSingleInquiries)
{
    // Three replies serve four calls: the reset sends its E and reads nothing back, so the second
    // reply is left for the paper inquiry. The 7 in the first reply has no effect on the result of
    // SD_ClearErrors.
    Script({{WL_OK, Esc("*s20114d7V")}, {WL_OK, Esc("*s25d1V")}, {WL_OK, Esc("*s20001d4294967V")}});
    EXPECT_EQ(SD_ClearErrors(), S_OK);
    EXPECT_EQ(SD_DoReset(), S_OK);
    int32_t has = kUnwritten;
    EXPECT_EQ(SD_HasADFPaper(&has), S_OK);
    EXPECT_EQ(has, 1);
    uint32_t caps = 0;
    EXPECT_EQ(SD_GetResizeCaps(&caps), S_OK);
    EXPECT_EQ(caps, 4294967u);
    const std::vector<std::string> sent{Esc("*s20114E"), Esc("E"), Esc("*s25E"), Esc("*s20001E")};
    EXPECT_EQ(Writes(), sent);
}

TEST_F(StatusTest, ResetHandsUpTheSendResult)
{
    // Makes the one write fail; its code has to come back as it is, not folded into E_FAIL.
    scripted_transport::ScriptWriteResults({WL_E_NOT_OPEN});
    EXPECT_EQ(SD_DoReset(), WL_E_NOT_OPEN);
    EXPECT_EQ(PendingReplies(), 0u);
}

TEST_F(StatusTest, NullOutputsSendNothing)
{
    EXPECT_EQ(SD_GetScannerStatus(nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_InquireCurrentErrorStackDepth(nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_ReadCurrentErrorNumber(nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_HasADFPaper(nullptr), E_INVALIDARG);
    EXPECT_EQ(SD_GetResizeCaps(nullptr), E_INVALIDARG);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(StatusTest, ResizeCapsZeroAfterAFailedExchange)
{
    Script({{WL_OK, Esc("*s20001dN")}});
    // A value other than 0 shows that the call clears the output when the device answers N; the
    // caller must not expect its old value to survive.
    uint32_t caps = 77;
    EXPECT_EQ(SD_GetResizeCaps(&caps), S_FALSE);
    EXPECT_EQ(caps, 0u);
}

// SD_GetSupportValue over a capability record with every field set.
struct SupportCase {
    const char *request;
    int32_t capacity;
    int32_t result;
    // Tells the three outcomes apart: the number of values on success, 0 for a request with no
    // known word in it, and the capacity unchanged when that was below 16.
    int32_t size;                 // *size afterwards
    std::vector<int16_t> values;  // support[0 .. size) when result is 1
};

// The word is searched anywhere in the request without regard to case. Compression bit 0 gives 0,
// while a higher bit n gives 128 + n, so bits 1 and 3 become 129 and 131. A capacity of 15 is
// refused although three values would fit: the call wants room for 16, not just for the values
// found.
const SupportCase kSupportCases[] = {
    {"color", 16, 1, 3, {0, 1, 2}},
    {"COLOR", 16, 1, 3, {0, 1, 2}},
    {"scan color", 16, 1, 3, {0, 1, 2}},  // "color" is looked for first
    {"ScanMode", 16, 1, 5, {0, 2, 3, 7, 8}},
    {"compression", 16, 1, 3, {0, 129, 131}},
    {"Compression Caps", 20, 1, 3, {0, 129, 131}},
    {"duplex", 16, 0, 0, {}},
    {"", 16, 0, 0, {}},
    {"color", 15, 0, 15, {}},
    {"color", 0, 0, 0, {}},
    {"color", -1, 0, -1, {}},
};

TEST_F(StatusTest, SupportValues)
{
    m_DeviceCapability.sColorType = 0x0007;
    m_DeviceCapability.sScanModeCaps = 0x018d;     // bits 0, 2, 3, 7, 8
    m_DeviceCapability.sCompressionCaps = 0x000B;  // bits 0, 1, 3
    for (const SupportCase &c : kSupportCases) {
        SCOPED_TRACE(std::string(c.request) + " / " + std::to_string(c.capacity));
        // Larger than the largest capacity, 20, and filled with a number no row expects as a
        // value, so a write past the values shows up.
        std::vector<int16_t> support(32, -7);
        int32_t size = c.capacity;
        EXPECT_EQ(SD_GetSupportValue(c.request, support.data(), &size), c.result);
        EXPECT_EQ(size, c.size);
        std::vector<int16_t> expected = c.values;
        expected.resize(32, -7);  // nothing written beyond the values
        EXPECT_EQ(support, expected);
    }
}

TEST_F(StatusTest, SupportValueBitsAboveTheFieldAreIgnored)
{
    // Only bits 0 to 2 count for the colour: of 0xfffa, bit 1 alone remains and gives the single
    // value 1. The scan modes end at bit 8, so a field of all ones gives nine values, 0 to 8. The
    // negative int16_t must not bring in more through its sign.
    m_DeviceCapability.sColorType = static_cast<int16_t>(0xfffa);  // bits 1, 3 and up
    m_DeviceCapability.sScanModeCaps = static_cast<int16_t>(0xffff);
    std::vector<int16_t> support(16, -7);
    int32_t size = 16;
    ASSERT_EQ(SD_GetSupportValue("color", support.data(), &size), 1);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(support[0], 1);
    size = 16;
    ASSERT_EQ(SD_GetSupportValue("scan", support.data(), &size), 1);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(support[8], 8);
}

TEST_F(StatusTest, SupportValueNullArguments)
{
    int16_t support[16] = {};
    int32_t size = 16;
    EXPECT_EQ(SD_GetSupportValue(nullptr, support, &size), 0);
    EXPECT_EQ(SD_GetSupportValue("color", nullptr, &size), 0);
    EXPECT_EQ(SD_GetSupportValue("color", support, nullptr), 0);
    // A null argument ends the call before size is changed, unlike an unknown request, which sets
    // it to 0.
    EXPECT_EQ(size, 16);
}

TEST_F(StatusTest, RangesAndFlagsFromTheCapabilityRecord)
{
    m_DeviceCapability.sMaxXResolution = 600;
    m_DeviceCapability.sMinXResolution = 100;
    m_DeviceCapability.sMaxYResolution = 1200;
    m_DeviceCapability.sMinYResolution = 75;
    m_DeviceCapability.sMaxLDA = 5;
    m_DeviceCapability.sMinLDA = -5;
    // The top bit makes the field negative; the getter has to hand back the same 16 bits.
    m_DeviceCapability.sPaperSizeTypeCaps = static_cast<int16_t>(0x8001);
    int16_t low = 0, high = 0;
    EXPECT_EQ(SD_GetXResolutionRange(&low, &high), 1);
    EXPECT_EQ(low, 100);
    EXPECT_EQ(high, 600);
    EXPECT_EQ(SD_GetYResolutionRange(&low, &high), 1);
    EXPECT_EQ(low, 75);
    EXPECT_EQ(high, 1200);
    EXPECT_EQ(SD_GetLDARange(&low, &high), 1);
    EXPECT_EQ(low, -5);
    EXPECT_EQ(high, 5);
    EXPECT_EQ(SD_GetPaperSizeType(), static_cast<int16_t>(0x8001));
    // One null output is allowed here and the call still gives 1, where the inquiries above give
    // E_INVALIDARG.
    EXPECT_EQ(SD_GetXResolutionRange(nullptr, &high), 1);
    EXPECT_EQ(SD_GetLDARange(&low, nullptr), 1);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(StatusTest, DuplexAndFeederFlags)
{
    struct FlagCase {
        int16_t field;
        int32_t duplex;  // duplex: above 0
        int32_t feeder;  // feeder: nonzero
    };
    // -1 separates the two rules: not above 0, so no duplex, but nonzero, so a feeder. 2 shows
    // that the answer is cut to 1 and is not the field itself.
    const FlagCase cases[] = {{0, 0, 0}, {1, 1, 1}, {-1, 0, 1}, {2, 1, 1}};
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(c.field);
        m_DeviceCapability.sDuplexSupport = c.field;
        m_DeviceCapability.sADFSupport = c.field;
        EXPECT_EQ(SD_IsDuplexSupported(), c.duplex);
        EXPECT_EQ(SD_EnableADF(), c.feeder);
    }
    EXPECT_TRUE(Writes().empty());
}

}  // namespace
