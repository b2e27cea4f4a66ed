// Shared by the status tests: the scripted transport of the exchange tests,
// the device's replies to the status inquiries, and a log of the test's own
// (written into its scratch folder) for the tests that check log lines.
#ifndef QUARTO_TEST_STATUS_TEST_FIXTURE_H
#define QUARTO_TEST_STATUS_TEST_FIXTURE_H

#include <algorithm>
#include <string>

#include "acknowledged_command.h"
#include "exchange_test_fixture.h"
#include "host/win32.h"
#include "module_state.h"
#include "scratch_dir.h"
#include "test_registry.h"

// What the status read sends: the depth inquiry (code 48) and the current
// error inquiry (code 49).
inline std::string DepthInquiry()
{
    return Esc("*s257E");
}
inline std::string CurrentErrorInquiry()
{
    return Esc("*s259E");
}
// The device's replies to them.
inline ScriptedReply DepthReply(int depth)
{
    return {WL_OK, Esc("*s257d" + std::to_string(depth) + "V")};
}
inline ScriptedReply CurrentErrorReply(int error)
{
    return {WL_OK, Esc("*s259d" + std::to_string(error) + "V")};
}

class StatusTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        m_DeviceCapability = DEVICECAPABILITY{};
    }
    void TearDown() override
    {
        m_DeviceCapability = DEVICECAPABILITY{};
        if (logging_) {
            // Switch the log off again before the scratch folder goes.
            registry_.load("");
            m_Log.Create(logFile_.c_str(), "a", kTolvexLogSwitch);
        }
        ExchangeTest::TearDown();
    }
    // Switches the library's log on, into the scratch folder.
    void LogOn()
    {
        registry_.load("Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
                       "\"All\"=dword:00000001\n");
        m_Log.Create(logFile_.c_str(), "a", kTolvexLogSwitch);
        ASSERT_TRUE(m_Log.IsEnabled());
        logging_ = true;
    }
    // The log's text with line ends as "\n" (the file is written in text mode).
    std::string Log() const
    {
        std::string log = ReadLogFile(logFile_);
        log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
        return log;
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::string logFile_ = dir_.file("status.log");
    bool logging_ = false;
};

#endif
