// The exchange primitives over the real transport against the simulator,
// plain TCP on loopback. Each case states both sides: what the device was
// told to answer (its scenario) and the exact bytes the library sent and the
// device replied, read from the simulator's transcript.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "box_block.h"
#include "command_table.h"
#include "exchange.h"
#include "scratch_dir.h"
#include "sim_test_support.h"
#include "test_registry.h"
#include "wirelink.h"

namespace {

// Drives the library's commands, inquiries and uploads over a real connection to a simulator that
// each test starts afresh. A test calls the library, checks results and output values, then passes
// ExpectWire the requests and replies that must have crossed the link since the previous check.
// Commands and acknowledgements are separate calls: one sends, the next reads what the device
// answers unasked. The last tests queue a fault in the simulator before the call that is to meet
// it.
constexpr std::chrono::milliseconds kGuard(10000);

// An acknowledgement of 0 refuses the command and null makes it not supported; 10020 is the error
// that a refusal of 1000 leaves on the stack. Upload 258 is 30 bytes of little-endian data, and
// codes not listed are answered as not supported.
const char kScenario[] = R"({
  "inquiries": {"1042": 2, "44": -3, "60": "MFP-1", "1000": "duplex unit"},
  "acks": {"1000": 0, "1001": null},
  "refusal_errors": {"1000": 10020},
  "uploads": {
    "258": {"hex": "0000 5802 4b00 5802 4b00 0100 0100 0700 6400 0000 0100 0100 ff01 0f00 0300"},
    "257": {"text": "box one", "counted": true, "count": 1, "total": 4}
  }
})";

class ExchangeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The transport reads its settings here: the test's own, empty.
        sim_ = StartSimulator(ScenarioOf(kScenario));
        ASSERT_TRUE(sim_);
        // Set before ND_Open, since the port opened next is the simulator's plain one.
        ND_SetUsingSSL(0);
        uint32_t error = 99;
        ASSERT_EQ(ND_Open(sim_->plainPortName().c_str(), &error), WL_OK);
        EXPECT_EQ(error, 0u);
    }
    void TearDown() override
    {
        // The library lets go of the link before the simulator goes away. This also runs when
        // SetUp stopped at a failed assertion.
        ND_Close();
        sim_.reset();
    }

    // Both sides of the exchanges since the last call.
    void ExpectWire(const std::vector<std::string> &sent, const std::vector<std::string> &replied)
    {
        // A command without a reply can return before the device has recorded it, so wait for the
        // expected number of requests first. On a timeout the helper returns without clearing, and
        // the old entries stay for the next check.
        ASSERT_TRUE(sim_->transcript().WaitForReceived(sent.size(), kGuard));
        EXPECT_EQ(sim_->transcript().Received(), sent);
        EXPECT_EQ(sim_->transcript().Sent(), replied);
        sim_->transcript().Clear();
    }

    // The order matters: registry_ is built from dir_, and members are initialized as declared and
    // destroyed in reverse.
    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<mfpsim::Simulator> sim_;
};

struct NumberCase {
    uint32_t code;
    HRESULT result;
    int32_t value;
    std::string sent;
    std::string replied;
};

TEST_F(ExchangeEndToEnd, NumberInquiries)
{
    const NumberCase cases[] = {
        {1042, S_OK, 2, Esc("*s21004E"), Esc("*s21004d2V")},
        {44, S_OK, -3, Esc("*s25E"), Esc("*s25d-3V")},
        // Not in the scenario: not supported.
        {1043, S_FALSE, 0, Esc("*s21005E"), Esc("*s21005dN")},
        // The depth of the empty error stack.
        {48, S_OK, 0, Esc("*s257E"), Esc("*s257d0V")},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.code);
        // No case expects 77, so a call that leaves the value alone fails, also for the
        // unsupported code, where it must become 0.
        int32_t value = 77;
        EXPECT_EQ(SD_InquireNumber(c.code, 'E', &value), c.result);
        EXPECT_EQ(value, c.value);
        ExpectWire({c.sent}, {c.replied});
    }
}

TEST_F(ExchangeEndToEnd, TextInquiries)
{
    char text[64] = "unchanged";
    int32_t received = -1;
    // An 'E' template answered with a text ('d' ... 'W').
    EXPECT_EQ(SD_InquireString(CMD_FIRST_TEXT_INQUIRY, text, sizeof text, &received), S_OK);
    EXPECT_STREQ(text, "MFP-1");
    EXPECT_EQ(received, 5);
    ExpectWire({Esc("*s4E")}, {Esc("*s4d5WMFP-1")});

    EXPECT_EQ(SD_InquireString(XCMD_DUPLEX, text, sizeof text, &received), S_OK);
    EXPECT_STREQ(text, "duplex unit");
    ExpectWire({Esc("*s20106R")}, {Esc("*s20106p11Wduplex unit")});

    EXPECT_EQ(SD_InquireString(XCMD_LOW_DENSITY_ADJUSTMENT, text, sizeof text, &received), S_FALSE);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(received, 0);
    ExpectWire({Esc("*s20107R")}, {Esc("*s20107pN")});
}

TEST_F(ExchangeEndToEnd, AcceptedCommandIsAcknowledged)
{
    int32_t ack = 5;
    ASSERT_EQ(SD_SendCommand(CMD_X_RESOLUTION, 300), S_OK);
    EXPECT_EQ(SD_RcvInquireNumber(CMD_X_RESOLUTION, 'C', &ack), S_OK);
    EXPECT_EQ(ack, 1);
    ExpectWire({Esc("*a300R")}, {Esc("*s10323r1V")});
    EXPECT_TRUE(sim_->ErrorStack().empty());
}

TEST_F(ExchangeEndToEnd, RefusedCommandLeavesItsErrorOnTheStack)
{
    int32_t ack = 5;
    ASSERT_EQ(SD_SendCommand(XCMD_DUPLEX, 1), S_OK);
    EXPECT_EQ(SD_RcvInquireNumber(XCMD_DUPLEX, 'C', &ack), S_OK);
    EXPECT_EQ(ack, 0);
    int32_t depth = 0;
    int32_t error = 0;
    EXPECT_EQ(SD_InquireNumber(CMD_ERROR_STACK_DEPTH, 'E', &depth), S_OK);
    EXPECT_EQ(SD_InquireNumber(CMD_CURRENT_ERROR, 'E', &error), S_OK);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(error, 10020);
    ExpectWire({Esc("*z1D"), Esc("*s257E"), Esc("*s259E")},
               {Esc("*s20106r0V"), Esc("*s257d1V"), Esc("*s259d10020V")});

    // Clearing empties it; the current error is then not supported.
    EXPECT_EQ(SD_InquireNumber(CMD_CLEAR_ERRORS, 'E', &depth), S_OK);
    EXPECT_EQ(SD_InquireNumber(CMD_CURRENT_ERROR, 'E', &error), S_FALSE);
    EXPECT_EQ(error, 0);
    ExpectWire({Esc("*s20114E"), Esc("*s259E")}, {Esc("*s20114d0V"), Esc("*s259dN")});
}

TEST_F(ExchangeEndToEnd, NotSupportedAcknowledgement)
{
    int32_t ack = 5;
    ASSERT_EQ(SD_SendCommand(XCMD_LOW_DENSITY_ADJUSTMENT, 3), S_OK);
    EXPECT_EQ(SD_RcvInquireNumber(XCMD_LOW_DENSITY_ADJUSTMENT, 'C', &ack), S_FALSE);
    EXPECT_EQ(ack, 0);
    ExpectWire({Esc("*z3L")}, {Esc("*s20107rN")});
    EXPECT_TRUE(sim_->ErrorStack().empty());
}

TEST_F(ExchangeEndToEnd, PasswordAndDataCommandsCarryTheirBytes)
{
    const uint8_t login[] = {'u', 0, 0x9c, 0xff, 0x00};
    int32_t ack = 0;
    ASSERT_EQ(SD_SendCommandWithPassword(XCMD_USER_LOGIN, 5, login, 5), S_OK);
    EXPECT_EQ(SD_RcvInquireNumber(XCMD_USER_LOGIN, 'C', &ack), S_OK);
    EXPECT_EQ(ack, 1);
    ExpectWire({Esc("*w5L") + std::string(reinterpret_cast<const char *>(login), 5)},
               {Esc("*s20102r1V")});

    std::vector<uint8_t> record(24);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(i * 11);
    ASSERT_EQ(SD_SendCommandWithBinary(XCMD_SCAN_PARAMETERS, 24, record.data()), S_OK);
    EXPECT_EQ(SD_RcvInquireNumber(XCMD_SCAN_PARAMETERS, 'C', &ack), S_OK);
    ExpectWire({Esc("*z24G") + std::string(record.begin(), record.end())}, {Esc("*s20116r1V")});
}

TEST_F(ExchangeEndToEnd, CommandsWithoutAcknowledgementGetNoReply)
{
    ASSERT_EQ(SD_SendCommand(CMD_RESET, 0), S_OK);
    ASSERT_EQ(SD_SendCommand(CMD_AREA_LEFT, 150), S_OK);
    ASSERT_EQ(SD_SendCommand(XCMD_START_SCAN, 0), S_OK);
    // The next exchange gets its own reply, not one of those.
    int32_t value = 0;
    EXPECT_EQ(SD_InquireNumber(XCMD_IF_MAJOR_VERSION, 'E', &value), S_OK);
    EXPECT_EQ(value, 2);
    ExpectWire({Esc("E"), Esc("*f150X"), Esc("*w1S"), Esc("*s21004E")}, {Esc("*s21004d2V")});
}

TEST_F(ExchangeEndToEnd, Upload)
{
    uint8_t capability[30] = {};
    int32_t received = 0;
    EXPECT_EQ(SD_Upload(TOLVEX_UPLOAD_DEVICE_CAPABILITY, capability, sizeof capability, &received),
              S_OK);
    EXPECT_EQ(received, 30);
    EXPECT_EQ(capability[2] | capability[3] << 8, 600);  // highest X resolution
    EXPECT_EQ(capability[26], 0x0f);                     // compression caps
    const std::string sent = sim_->transcript().Sent().at(0);
    EXPECT_EQ(sent.substr(0, 10), Esc("*s258t30W"));
    EXPECT_EQ(sent.substr(10), std::string(reinterpret_cast<char *>(capability), 30));
    ExpectWire({Esc("*s258U")}, {sent});

    EXPECT_EQ(SD_Upload(TOLVEX_UPLOAD_DEVICE_INFO, capability, sizeof capability, &received),
              S_FALSE);
    EXPECT_EQ(received, 0);
    ExpectWire({Esc("*s259U")}, {Esc("*s259tN")});
}

TEST_F(ExchangeEndToEnd, Upload2WithCountedRecords)
{
    uint8_t *data = nullptr;
    int32_t size = 0, count = 0, total = 0;
    EXPECT_EQ(SD_Upload2(TOLVEX_UPLOAD_BOX_INFO, &data, &size, &count, &total), S_OK);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), static_cast<size_t>(size)), "box one");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(total, 4);
    SD_ReleaseCallerBlock(data);
    ExpectWire({Esc("*s257U")}, {Esc("*s257t7:1/4Wbox one")});

    EXPECT_EQ(SD_Upload2(TOLVEX_UPLOAD_DOCUMENT_INFO, &data, &size, &count, &total), S_FALSE);
    EXPECT_EQ(data, nullptr);
    ExpectWire({Esc("*s256U")}, {Esc("*s256tN")});
}

// Replies whose frame is longer than the read that takes them: what the read
// left is dropped, so the next exchange reads its own reply.
TEST_F(ExchangeEndToEnd, RepliesLongerThanTheirReadLeaveNothingBehind)
{
    const std::string longText(400, 'x');
    ND_Close();
    sim_ =
        StartSimulator(ScenarioOf(R"({"inquiries": {"1042": 2, "1002": ")" + longText +
                                  R"("}, "uploads": {"264": {"text": ")" + longText + R"("}}})"));
    ASSERT_TRUE(sim_);
    ASSERT_EQ(ND_Open(sim_->plainPortName().c_str(), nullptr), WL_OK);
    int32_t value = 0;

    // A text of 400 bytes through a read of 256.
    char text[64] = {};
    int32_t received = -1;
    EXPECT_EQ(SD_InquireString(1002, text, sizeof text, &received), E_FAIL);
    EXPECT_EQ(SD_InquireNumber(1042, 'E', &value), S_OK);
    EXPECT_EQ(value, 2);

    // A record of 400 bytes through a read of 30 + 256.
    uint8_t record[30] = {};
    EXPECT_EQ(SD_Upload(264, record, sizeof record, &received), E_FAIL);
    value = 0;
    EXPECT_EQ(SD_InquireNumber(1042, 'E', &value), S_OK);
    EXPECT_EQ(value, 2);
}

TEST_F(ExchangeEndToEnd, MalformedReplyBreaksTheGrammar)
{
    mfpsim::Fault fault;
    fault.action = mfpsim::FaultAction::Malformed;
    fault.times = 1;
    sim_->AddFault(fault);
    int32_t value = 7;
    EXPECT_EQ(SD_InquireNumber(XCMD_IF_MAJOR_VERSION, 'E', &value), E_FAIL);
    EXPECT_EQ(value, 0);
    // The link is still good.
    EXPECT_EQ(SD_InquireNumber(XCMD_IF_MAJOR_VERSION, 'E', &value), S_OK);
    EXPECT_EQ(value, 2);
}

TEST_F(ExchangeEndToEnd, CancelFromTheDeviceIsHandedUp)
{
    mfpsim::Fault fault;
    fault.action = mfpsim::FaultAction::Cancel;
    fault.code = 4;
    sim_->AddFault(fault);
    uint8_t buffer[30] = {};
    int32_t received = 9;
    EXPECT_EQ(SD_Upload(TOLVEX_UPLOAD_DEVICE_CAPABILITY, buffer, sizeof buffer, &received),
              WL_CANCELLED);
    EXPECT_EQ(received, 0);
}

TEST_F(ExchangeEndToEnd, TruncatedUploadFailsTheLink)
{
    mfpsim::Fault fault;
    fault.action = mfpsim::FaultAction::Truncate;
    fault.bytes = 12;
    sim_->AddFault(fault);
    uint8_t buffer[30] = {};
    int32_t received = 9;
    EXPECT_EQ(SD_Upload(TOLVEX_UPLOAD_DEVICE_CAPABILITY, buffer, sizeof buffer, &received),
              WL_E_PEER_CLOSED);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(buffer[2], 0) << "the caller's buffer is untouched";
}

}  // namespace
