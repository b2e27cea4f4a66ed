// Command senders: the exact bytes each one writes, and the commands they
// refuse without sending anything.
#include <climits>

#include "command_table.h"
#include "exchange.h"
#include "exchange_test_fixture.h"

namespace {

using scripted_transport::Writes;

// Runs one send; expects result and, when sent is not empty, that exactly
// that one write went out (nothing written otherwise).
void ExpectSend(HRESULT result, HRESULT expected, const std::string &sent)
{
    EXPECT_EQ(result, expected);
    if (sent.empty()) {
        EXPECT_TRUE(Writes().empty());
    } else {
        EXPECT_EQ(Writes(), std::vector<std::string>{sent});
    }
}

struct CommandCase {
    uint16_t command;
    int32_t value;
    HRESULT result;
    std::string sent;  // empty: nothing may be written
};

const CommandCase kCommandCases[] = {
    {8, 300, S_OK, Esc("*a300R")},
    {1014, -1, S_OK, Esc("*w-1L")},
    {1037, 0, S_OK, Esc("*w1S")},
    {4, 257, S_OK, Esc("*s257U")},
    {8, INT_MIN, S_OK, Esc("*a-2147483648R")},
    {1022, 7, S_OK, Esc("*h7p$B")},
    // No command template, or no row: refused, nothing sent.
    {44, 1, E_INVALIDARG, ""},
    {108, 1, E_INVALIDARG, ""},
    {1047, 1, E_INVALIDARG, ""},
};

TEST_F(ExchangeTest, SendCommandWritesTheEncodedCommandWithoutItsNul)
{
    for (const CommandCase &c : kCommandCases) {
        SCOPED_TRACE(c.command);
        scripted_transport::Reset();
        ExpectSend(SD_SendCommand(c.command, c.value), c.result, c.sent);
    }
}

TEST_F(ExchangeTest, SendRangeCommandWritesBothNumbers)
{
    const struct {
        uint16_t command;
        int16_t value, endValue;
        HRESULT result;
        std::string sent;
    } cases[] = {
        {1025, 1, 5, S_OK, Esc("*h1:5P")},
        {1025, -32768, 32767, S_OK, Esc("*h-32768:32767P")},
        {44, 1, 5, E_INVALIDARG, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent);
        scripted_transport::Reset();
        ExpectSend(SD_SendRangeCommand(c.command, c.value, c.endValue), c.result, c.sent);
    }
}

// The password and data senders append bytes of any value, zero included, and
// refuse a command that would not fit the 256-byte command buffer with its
// NUL. Code 1022 "*h#p$B" with Value 3 has a header of 6 characters plus the
// digits of the length; code 1044 "*z#G" has 4 plus the digits.
struct AppendedCase {
    const char *name;
    uint16_t command;
    int32_t value;  // the password sender's Value
    uint32_t length;
    HRESULT result;
    std::string header;  // what precedes the appended bytes; empty: nothing sent
};

std::string AppendedBytes(uint32_t length)
{
    std::string bytes;
    for (uint32_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<char>(i % 7 == 3 ? 0 : 'a' + i % 26));
    return bytes;
}

const AppendedCase kPasswordCases[] = {
    {"FourBytesWithAZero", 1022, 3, 4, S_OK, Esc("*h3p4B")},
    {"NoBytes", 1022, 3, 0, S_OK, Esc("*h3p0B")},
    {"FillsTheBufferExactly", 1022, 3, 246, S_OK, Esc("*h3p246B")},
    {"OneByteTooMany", 1022, 3, 247, E_INVALIDARG, ""},
    {"FarTooLong", 1022, 3, 300, E_INVALIDARG, ""},
    {"NoTemplate", 44, 3, 4, E_INVALIDARG, ""},
};

const AppendedCase kBinaryCases[] = {
    {"ThreeBytes", 1034, 0, 3, S_OK, Esc("*h3G")},
    {"FillsTheBufferExactly", 1044, 0, 248, S_OK, Esc("*z248G")},
    {"OneByteTooMany", 1044, 0, 249, E_INVALIDARG, ""},
    {"BufferSize", 1044, 0, 256, E_INVALIDARG, ""},
    {"NoTemplate", 44, 0, 3, E_INVALIDARG, ""},
};

class SendAppendedTest : public ExchangeTest {
protected:
    void ExpectCase(const AppendedCase &c, bool password)
    {
        SCOPED_TRACE(c.name);
        scripted_transport::Reset();
        const std::string bytes = AppendedBytes(c.length);
        const uint8_t *data = reinterpret_cast<const uint8_t *>(bytes.data());
        const HRESULT result = password
                                   ? SD_SendCommandWithPassword(c.command, c.value, data, c.length)
                                   : SD_SendCommandWithBinary(c.command, c.length, data);
        ExpectSend(result, c.result, c.header.empty() ? "" : c.header + bytes);
        if (c.result == S_OK) {
            EXPECT_LE(Writes()[0].size() + 1, kCommandBufferSize);
        }
    }
};

TEST_F(SendAppendedTest, PasswordCommands)
{
    for (const AppendedCase &c : kPasswordCases)
        ExpectCase(c, true);
}

TEST_F(SendAppendedTest, DataCommands)
{
    for (const AppendedCase &c : kBinaryCases)
        ExpectCase(c, false);
}

TEST_F(SendAppendedTest, NullBytesWithALengthAreRefused)
{
    EXPECT_EQ(SD_SendCommandWithPassword(XCMD_BOX_NUMBER_WITH_PASSWORD, 3, nullptr, 4),
              E_INVALIDARG);
    EXPECT_EQ(SD_SendCommandWithBinary(XCMD_SCAN_PARAMETERS, 4, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Writes().empty());
}

// A failed write's negative result is every sender's result.
TEST_F(ExchangeTest, SendersPassTheWriteFailureOn)
{
    const uint8_t bytes[] = {'p', 'w'};
    scripted_transport::ScriptWriteResults(
        {WL_E_PEER_CLOSED, WL_E_RESET, WL_E_TIMEOUT, WL_E_NOT_OPEN});
    EXPECT_EQ(SD_SendCommand(CMD_X_RESOLUTION, 300), WL_E_PEER_CLOSED);
    EXPECT_EQ(SD_SendRangeCommand(XCMD_PAGE_RANGE, 1, 5), WL_E_RESET);
    EXPECT_EQ(SD_SendCommandWithPassword(XCMD_BOX_NUMBER_WITH_PASSWORD, 3, bytes, 2), WL_E_TIMEOUT);
    EXPECT_EQ(SD_SendCommandWithBinary(XCMD_SCAN_PARAMETERS, 2, bytes), WL_E_NOT_OPEN);
    EXPECT_EQ(Writes().size(), 4u);
}

}  // namespace
