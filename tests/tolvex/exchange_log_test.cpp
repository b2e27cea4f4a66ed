// What the exchange primitives write to the log: the plain sender's command,
// the data sender's hex dump and the acknowledgement's inquiry and reply; the
// password and range senders write nothing, so no password reaches the file.
#include "command_table.h"
#include "exchange.h"
#include "exchange_test_fixture.h"
#include "state_module.h"

namespace {

// Switches the log on, makes exchange calls and searches the log text for what must and must not
// be there. SetUp runs the base fixture's first, and its assertion keeps a test from running with
// the log off. Commands, inquiries and replies are looked for as they were sent or received, while
// the data sender's bytes are looked for as lowercase hex.
class ExchangeLogTest : public TolvexLogTest {
protected:
    void SetUp() override
    {
        TolvexLogTest::SetUp();
        SwitchLog(true);
        ASSERT_TRUE(m_Log.IsEnabled());
    }
};

TEST_F(ExchangeLogTest, PasswordAndRangeSendersLogNothing)
{
    const std::string password = "Pw9!";
    ASSERT_EQ(SD_SendCommandWithPassword(XCMD_BOX_NUMBER_WITH_PASSWORD, 3,
                                         reinterpret_cast<const uint8_t *>(password.data()),
                                         static_cast<uint32_t>(password.size())),
              S_OK);
    ASSERT_EQ(SD_SendRangeCommand(XCMD_PAGE_RANGE, 1, 5), S_OK);
    ASSERT_EQ(SD_SendCommand(CMD_X_RESOLUTION, 300), S_OK);
    EXPECT_EQ(scripted_transport::Writes()[0], Esc("*h3p4B") + password);

    const std::string log = Log();
    EXPECT_NE(log.find("SD_SendCommand()"), std::string::npos) << log;
    EXPECT_NE(log.find("SEND COMMAND=" + Esc("*a300R")), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    EXPECT_EQ(log.find("50773921"), std::string::npos) << log;  // the password in hex
    EXPECT_EQ(log.find("*h3p"), std::string::npos) << log;
    EXPECT_EQ(log.find("*h1:5P"), std::string::npos) << log;
}

TEST_F(ExchangeLogTest, DataSenderLogsSizeAndHex)
{
    const uint8_t data[] = {'x', 'y', 0};
    ASSERT_EQ(SD_SendCommandWithBinary(XCMD_SCAN_DOC_DATA, sizeof data, data), S_OK);
    const std::string log = Log();
    EXPECT_NE(log.find("SD_SendCommandWithBinary()"), std::string::npos) << log;
    EXPECT_NE(log.find("DATA SIZE=8"), std::string::npos) << log;
    EXPECT_NE(log.find("DATA: 1b2a683347787900"), std::string::npos) << log;
}

TEST_F(ExchangeLogTest, DataSenderLogsTheFirst127BytesOnly)
{
    const std::vector<uint8_t> data(200, 0xab);
    ASSERT_EQ(SD_SendCommandWithBinary(XCMD_SCAN_PARAMETERS, static_cast<uint32_t>(data.size()),
                                       data.data()),
              S_OK);
    // ESC *z200G is 7 bytes; 120 data bytes follow in the dump.
    const std::string dump = "DATA: 1b2a7a32303047" + [] {
        std::string hex;
        for (int i = 0; i < 120; ++i)
            hex += "ab";
        return hex;
    }();
    const std::string log = Log();
    EXPECT_NE(log.find("DATA SIZE=207"), std::string::npos) << log;
    const size_t at = log.find(dump);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.substr(at + dump.size(), 2), "ab");
}

TEST_F(ExchangeLogTest, AcknowledgementLogsInquiryAndReply)
{
    scripted_transport::Script({{WL_OK, Esc("*s10323r1V")}});
    int32_t value = 0;
    ASSERT_EQ(SD_RcvInquireNumber(CMD_X_RESOLUTION, 'C', &value), S_OK);
    const std::string log = Log();
    EXPECT_NE(log.find("SD_RcvInquireNumber()"), std::string::npos) << log;
    EXPECT_NE(log.find("INQUIRE NUMBER  =" + Esc("*s10323C")), std::string::npos) << log;
    EXPECT_NE(log.find("INQUIRE RESPONSE=" + Esc("*s10323r1V")), std::string::npos) << log;
}

}  // namespace
