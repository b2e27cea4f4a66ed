// The base of the Tolvex unit test fixtures: a fresh scripted transport per
// test, the library's state taken before and put back after it, a Sleep hook
// that records the waits asked for instead of waiting, and
// (TolvexLogTest) a registry and log file of the test's own, in its scratch
// folder, for the tests that switch the library's log on.
#ifndef QUARTO_TEST_TOLVEX_TEST_FIXTURE_H
#define QUARTO_TEST_TOLVEX_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_hooks.h"
#include "host/win32.h"
#include "module_state_snapshot.h"
#include "state_module.h"
#include "reply_scripts.h"
#include "scratch_dir.h"
#include "scripted_transport.h"
#include "test_registry.h"

inline std::vector<uint32_t> &RecordedSleeps()
{
    static std::vector<uint32_t> sleeps;
    return sleeps;
}

inline void RecordSleep(uint32_t milliseconds)
{
    RecordedSleeps().push_back(milliseconds);
}

class TolvexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedState_.Take();
        scripted_transport::Reset();
        RecordedSleeps().clear();
        HostSetSleepHook(&RecordSleep);
    }
    void TearDown() override
    {
        HostSetSleepHook(nullptr);
        scripted_transport::Reset();
        savedState_.Restore();
    }

private:
    ModuleStateSnapshot savedState_;
};

// The registry text that switches every log of the SDK on.
inline const char kLogOnRegistry[] = "Windows Registry Editor Version 5.00\n"
                                     "\n"
                                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
                                     "\"All\"=dword:00000001\n";

class TolvexLogTest : public TolvexTest {
protected:
    void TearDown() override
    {
        // Switch the log off again before the scratch folder goes.
        SwitchLog(false);
        TolvexTest::TearDown();
    }

    // Points m_Log at this test's own file, on or off.
    void SwitchLog(bool on)
    {
        registry_.load(on ? kLogOnRegistry : "");
        m_Log.Create(logFile_.c_str(), "a", kTolvexLogSwitch);
    }
    std::string Log() const { return ReadLogFile(logFile_); }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::string logFile_ = dir_.file("tolvex.log");
};

// The text after marker in each line of log that holds it, in order.
inline std::vector<std::string> TextAfterMarker(const std::string &log, const std::string &marker)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        const size_t at = line.find(marker);
        if (at != std::string::npos)
            found.push_back(line.substr(at + marker.size()));
        start = end + 1;
    }
    return found;
}

#endif
