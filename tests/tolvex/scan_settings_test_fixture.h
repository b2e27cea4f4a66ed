// Shared by the scan settings and scan job tests: the base fixture with a log
// of the test's own (which also saves and restores the library's state).
#ifndef QUARTO_TEST_SCAN_SETTINGS_TEST_FIXTURE_H
#define QUARTO_TEST_SCAN_SETTINGS_TEST_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "state_module.h"
#include "tolvex_test_fixture.h"

// What the error variable holds when nothing wrote it.
constexpr uint32_t kUntouched = 0xDEADBEEF;

// ---- The fixture ----

class ScanSettingsFixture : public TolvexLogTest {
protected:
    void SetUp() override
    {
        TolvexLogTest::SetUp();
        m_TcpSocketIFMajorVersion = 1;
        m_DeviceCapability = DEVICECAPABILITY{};
    }

    // Starts a case afresh: the replies to play, the results of the next
    // writes (0 once used up), nothing recorded.
    static void Fresh(const Replies &replies, const std::vector<int32_t> &writeResults = {})
    {
        scripted_transport::Reset();
        scripted_transport::Script(replies);
        if (!writeResults.empty())
            scripted_transport::ScriptWriteResults(writeResults);
    }

    // The log's lines written with caller "function", each from the caller
    // field on ("SD_SetScanParameters() SD_SetScanType() SET SCANTYPE START").
    std::vector<std::string> LogLinesOf(const std::string &function) const
    {
        std::vector<std::string> lines;
        for (const std::string &rest : TextAfterMarker(Log(), "(Tolvex.dll) " + function + " "))
            lines.push_back(function + " " + rest);
        return lines;
    }
};

#endif
