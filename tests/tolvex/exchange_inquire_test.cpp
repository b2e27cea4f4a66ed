// Number inquiries, acknowledgements and text inquiries: the script the
// device plays, the exact bytes the library sends and what the caller gets.
#include <cstring>

#include "command_table.h"
#include "exchange.h"
#include "exchange_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::ReadCapacities;
using scripted_transport::Script;
using scripted_transport::Writes;

// Plays scripted replies to the number and text inquiry calls and checks the result code, the
// value or text handed back and the exact bytes written. Tables of cases drive most of the checks,
// and each pass resets the scripted transport first, so that writes, read capacities and leftover
// replies belong to one case. Numbers and received lengths start with values other than the
// expected ones, so a call that leaves them alone is noticed. Refused codes must write nothing,
// and a failed write must end the call before it reads.
constexpr int32_t kUnwritten = 0x5a5a5a5a;

struct NumberCase {
    const char *name;
    std::vector<ScriptedReply> script;
    HRESULT result;
    int32_t value;  // kUnwritten: the value must stay as the caller left it
};

// Every case asks code 44 (ESC *s25E) with kind 'E'.
const NumberCase kNumberCases[] = {
    {"One", {{WL_OK, Esc("*s25d1V")}}, S_OK, 1},
    {"Negative", {{WL_OK, Esc("*s25d-3V")}}, S_OK, -3},
    {"NotSupported", {{WL_OK, Esc("*s25dN")}}, S_FALSE, 0},
    {"WrongEcho", {{WL_OK, Esc("*s26d1V")}}, E_FAIL, 0},
    {"BadTerminator", {{WL_OK, Esc("*s25d1X")}}, E_FAIL, 0},
    {"FullEchoNoReplyLetter", {{WL_OK, Esc("*s25E")}}, E_FAIL, 0},
    {"NoDigits", {{WL_OK, Esc("*s25dV")}}, S_OK, 0},
    {"BytesBeforeEsc", {{WL_OK, "\r\n" + Esc("*s25d7V")}}, S_OK, 7},
    {"EmptyReplyFails", {{WL_OK, ""}}, E_FAIL, 0},
    {"Pending", {{WL_PENDING}, {WL_OK, Esc("*s25d1V")}}, S_OK, 1},
    {"Cancelled", {{WL_CANCELLED}}, WL_CANCELLED, 0},
    {"ReadFails", {{WL_E_PEER_CLOSED}}, WL_E_PEER_CLOSED, 0},
};

class NumberInquiryTest : public ExchangeTest {
protected:
    // The same replies answer an inquiry and an acknowledgement alike; only
    // what is sent differs.
    void ExpectCase(const NumberCase &c, bool acknowledgement)
    {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.script);
        int32_t value = kUnwritten;
        const HRESULT result = acknowledgement ? SD_RcvInquireNumber(CMD_ADF_PAPER, 'E', &value)
                                               : SD_InquireNumber(CMD_ADF_PAPER, 'E', &value);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(value, c.value);
        if (acknowledgement) {
            EXPECT_TRUE(Writes().empty());
        } else {
            EXPECT_EQ(Writes(), std::vector<std::string>{Esc("*s25E")});
        }
        EXPECT_EQ(ReadCapacities().front(), kReplyCapacity);
        EXPECT_EQ(PendingReplies(), 0u);
    }
};

TEST_F(NumberInquiryTest, Replies)
{
    for (const NumberCase &c : kNumberCases)
        ExpectCase(c, false);
}

TEST_F(NumberInquiryTest, AcknowledgementReadsTheSameRepliesAndSendsNothing)
{
    for (const NumberCase &c : kNumberCases)
        ExpectCase(c, true);
}

TEST_F(ExchangeTest, AcknowledgementOfACommandEchoesKindC)
{
    Script({{WL_OK, Esc("*s10323r1V")}, {WL_OK, Esc("*s10323r0V")}});
    int32_t value = -1;
    EXPECT_EQ(SD_RcvInquireNumber(CMD_X_RESOLUTION, 'C', &value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(SD_RcvInquireNumber(CMD_X_RESOLUTION, 'C', &value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ExchangeTest, ReplyLongerThanTheCapacityLeavesNothingBehind)
{
    // Only the first 256 bytes are read; the reply check sees its terminator
    // in them, and the rest of the frame is dropped for the next exchange.
    Script({{WL_OK, Esc("*s25d1V") + std::string(400, 'x')}, {WL_OK, Esc("*s25d2V")}});
    int32_t value = 0;
    EXPECT_EQ(SD_InquireNumber(CMD_ADF_PAPER, 'E', &value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ReadCapacities(), std::vector<uint32_t>{kReplyCapacity});
    EXPECT_EQ(PendingReplies(), 1u);
    EXPECT_EQ(SD_InquireNumber(44, 'E', &value), S_OK);
    EXPECT_EQ(value, 2);
}

TEST_F(ExchangeTest, NumberInquiryEncodesOrRefusesTheCode)
{
    const struct {
        uint32_t code;
        uint32_t kind;
        HRESULT result;
        std::string sent;  // empty: nothing may be written
    } cases[] = {
        // The text inquiries 60 to 80 are refused before encoding; their
        // neighbours go to the encoder (81 has no inquiry template). Encoded
        // inquiries are sent, and the empty reply scripted for them fails.
        {60, 'E', E_INVALIDARG, ""},          {80, 'E', E_INVALIDARG, ""},
        {70, 'E', E_INVALIDARG, ""},          {59, 'E', E_FAIL, Esc("*s1034E")},
        {81, 'E', E_INVALIDARG, ""},          {8, 'C', E_FAIL, Esc("*s10323C")},
        {1042, 'E', E_FAIL, Esc("*s21004E")}, {3, 'E', E_INVALIDARG, ""},
        {108, 'E', E_INVALIDARG, ""},         {1047, 'E', E_INVALIDARG, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        scripted_transport::Reset();
        // The empty reply lets an accepted code end in E_FAIL after its write, so the sent bytes
        // can be checked without a matching reply for each code. Refused codes get no script, as
        // they are not expected to read.
        if (!c.sent.empty())
            Script({{WL_OK, ""}});
        int32_t value = kUnwritten;
        EXPECT_EQ(SD_InquireNumber(c.code, c.kind, &value), c.result);
        if (c.sent.empty()) {
            EXPECT_TRUE(Writes().empty());
            // A refusal has to clear the value too, although nothing was exchanged.
            EXPECT_EQ(value, 0);
        } else {
            EXPECT_EQ(Writes(), std::vector<std::string>{c.sent});
        }
    }
}

TEST_F(ExchangeTest, AcknowledgementRefusesTextInquiryCodes)
{
    int32_t value = kUnwritten;
    EXPECT_EQ(SD_RcvInquireNumber(CMD_FIRST_TEXT_INQUIRY, 'C', &value), E_INVALIDARG);
    EXPECT_EQ(value, 0);
}

TEST_F(ExchangeTest, NumberInquiryWriteFailureEndsBeforeReading)
{
    scripted_transport::ScriptWriteResults({WL_E_RESET});
    int32_t value = kUnwritten;
    EXPECT_EQ(SD_InquireNumber(CMD_ADF_PAPER, 'E', &value), WL_E_RESET);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(ReadCapacities().empty());
}

// Text inquiries: code 60 sends ESC *s4E; Length is the caller's buffer.
struct TextCase {
    const char *name;
    std::vector<ScriptedReply> script;
    uint32_t length;
    HRESULT result;
    // What stands in the buffer before its NUL. Its size is also the expected received count, so
    // the NUL is not counted: ten announced bytes cut to a buffer of 8 give "0123456" and 7.
    std::string text;
};

// The number between d and W announces the text length and decides what is delivered. Surplus
// bytes are dropped, so 3 with "hello" gives "hel", while 9 with "hello" fails and delivers no
// part of it.
const TextCase kTextCases[] = {
    {"Text", {{WL_OK, Esc("*s4d5Whello")}}, 16, S_OK, "hello"},
    {"Empty", {{WL_OK, Esc("*s4d0W")}}, 16, S_OK, ""},
    {"BytesBeyondTheAnnouncedLength", {{WL_OK, Esc("*s4d3Whello")}}, 16, S_OK, "hel"},
    {"FillsTheBufferWithItsNul", {{WL_OK, Esc("*s4d7Wabcdefg")}}, 8, S_OK, "abcdefg"},
    {"LongerThanTheBufferIsCut", {{WL_OK, Esc("*s4d10W0123456789")}}, 8, S_OK, "0123456"},
    {"OneByteBuffer", {{WL_OK, Esc("*s4d5Whello")}}, 1, S_OK, ""},
    {"AnnouncedMoreThanArrived", {{WL_OK, Esc("*s4d9Whello")}}, 16, E_FAIL, ""},
    {"NegativeLength", {{WL_OK, Esc("*s4d-1Whello")}}, 16, E_FAIL, ""},
    {"NotSupported", {{WL_OK, Esc("*s4dN")}}, 16, S_FALSE, ""},
    {"WrongEcho", {{WL_OK, Esc("*s5d5Whello")}}, 16, E_FAIL, ""},
    {"NumberTerminator", {{WL_OK, Esc("*s4d5V")}}, 16, E_FAIL, ""},
    {"EmptyReplyFails", {{WL_OK, ""}}, 16, E_FAIL, ""},
    {"Cancelled", {{WL_CANCELLED}}, 16, WL_CANCELLED, ""},
    {"ReadFails", {{WL_E_TIMEOUT}}, 16, WL_E_TIMEOUT, ""},
};

TEST_F(ExchangeTest, TextInquiryReplies)
{
    constexpr char kGuard = '#';
    for (const TextCase &c : kTextCases) {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        Script(c.script);
        // Guard bytes behind the caller's buffer must survive.
        std::string buffer(c.length + 4, kGuard);
        int32_t received = -1;
        EXPECT_EQ(SD_InquireString(CMD_FIRST_TEXT_INQUIRY, &buffer[0], c.length, &received),
                  c.result);
        EXPECT_EQ(std::string(buffer.c_str()), c.text);
        EXPECT_EQ(received, static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(buffer.substr(c.length), std::string(4, kGuard));
        EXPECT_EQ(Writes(), std::vector<std::string>{Esc("*s4E")});
    }
}

TEST_F(ExchangeTest, TextInquiryAcceptsOnlyTextCodes)
{
    // 60 and 80 are the ends of one accepted range and 1000 begins another, so 59, 81 and 999 are
    // the neighbours that must be refused. Code 1000 is sent with the letter R instead of E.
    const struct {
        uint32_t code;
        HRESULT result;
        std::string sent;
    } cases[] = {
        {60, E_FAIL, Esc("*s4E")}, {80, E_FAIL, Esc("*s32E")}, {1000, E_FAIL, Esc("*s20106R")},
        {59, E_INVALIDARG, ""},    {81, E_INVALIDARG, ""},     {999, E_INVALIDARG, ""},
        {1047, E_INVALIDARG, ""},  {44, E_INVALIDARG, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        scripted_transport::Reset();
        if (!c.sent.empty())
            Script({{WL_OK, ""}});
        char text[8] = "zzzzzzz";
        int32_t received = -1;
        EXPECT_EQ(SD_InquireString(c.code, text, sizeof text, &received), c.result);
        EXPECT_EQ(received, 0);
        // Refused or failed, the call must leave an empty string. The 'z' filling reveals a buffer
        // that was not touched.
        EXPECT_EQ(text[0], 0);
        if (c.sent.empty()) {
            EXPECT_TRUE(Writes().empty());
        } else {
            EXPECT_EQ(Writes(), std::vector<std::string>{c.sent});
        }
    }
}

TEST_F(ExchangeTest, TextInquiryWithKindR)
{
    Script({{WL_OK, Esc("*s20106p2Wok")}});
    char text[8] = {};
    int32_t received = 0;
    EXPECT_EQ(SD_InquireString(XCMD_DUPLEX, text, sizeof text, &received), S_OK);
    EXPECT_STREQ(text, "ok");
    EXPECT_EQ(received, 2);
}

TEST_F(ExchangeTest, TextInquiryRefusesABufferWithoutRoom)
{
    char text[1] = {'z'};
    int32_t received = -1;
    EXPECT_EQ(SD_InquireString(CMD_FIRST_TEXT_INQUIRY, text, 0, &received), E_INVALIDARG);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(text[0], 'z');
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ExchangeTest, TextInquiryWriteFailureEndsBeforeReading)
{
    scripted_transport::ScriptWriteResults({WL_E_PEER_CLOSED});
    char text[8] = "zzzzzzz";
    int32_t received = -1;
    EXPECT_EQ(SD_InquireString(CMD_FIRST_TEXT_INQUIRY, text, sizeof text, &received),
              WL_E_PEER_CLOSED);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_TRUE(ReadCapacities().empty());
}

}  // namespace
