// Shared by the status tests: the base fixture with a log of the test's own
// and the device's capability record cleared around each test.
#ifndef QUARTO_TEST_STATUS_TEST_FIXTURE_H
#define QUARTO_TEST_STATUS_TEST_FIXTURE_H

#include <algorithm>
#include <string>

#include "status_ack.h"
#include "state_module.h"
#include "tolvex_test_fixture.h"

class StatusTest : public TolvexLogTest {
protected:
    void SetUp() override
    {
        TolvexLogTest::SetUp();
        m_DeviceCapability = DEVICECAPABILITY{};
    }
    void TearDown() override
    {
        m_DeviceCapability = DEVICECAPABILITY{};
        TolvexLogTest::TearDown();
    }
    // Switches the library's log on, into the scratch folder.
    void LogOn()
    {
        SwitchLog(true);
        ASSERT_TRUE(m_Log.IsEnabled());
    }
    // The log's text with line ends as "\n" (the file is written in text mode).
    std::string Log() const
    {
        std::string log = TolvexLogTest::Log();
        log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
        return log;
    }
};

#endif
