// The base of the discovery library's unit tests: a scratch folder as the
// current directory (where "Ravel.txt" goes) with a registry of its own, the
// log set up as the library's entry point sets it up, a Sleep hook that
// records the waits, and a notice listener on a free loopback port; with a
// test device finder for the searches (RavelFinderTest).
#ifndef QUARTO_TEST_RAVEL_TEST_FIXTURE_H
#define QUARTO_TEST_RAVEL_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_hooks.h"
#include "log_test_support.h"
#include "notice_listener.h"
#include "notice_send.h"
#include "ravel_module.h"
#include "scratch_dir.h"
#include "upnp_test_objects.h"

inline std::vector<uint32_t> &RavelSleeps()
{
    static std::vector<uint32_t> sleeps;
    return sleeps;
}

inline void RecordRavelSleep(uint32_t milliseconds)
{
    RavelSleeps().push_back(milliseconds);
}

// Each log line without its prefix and time stamp ("[Quarto SDK] " and
// "YYYY-MM-DD hh:mm:ss "), in order.
inline std::vector<std::string> LogBodies(const std::string &log)
{
    const size_t stamp = std::string("[Quarto SDK] 2026-01-01 00:00:00 ").size();
    std::vector<std::string> bodies;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(start, end - start);
        bodies.push_back(line.size() >= stamp ? line.substr(stamp) : line);
        start = end + 1;
    }
    return bodies;
}

inline const char kRavelLogOn[] = "\"Ravel\"=dword:00000001";

class RavelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RavelSleeps().clear();
        HostSetSleepHook(&RecordRavelSleep);
        SwitchLog(true);
    }
    void TearDown() override
    {
        SwitchLog(false);
        HostSetSleepHook(nullptr);
    }

    // The registry switch on or off, read again as at a thread's start.
    void SwitchLog(bool on)
    {
        scratch_.registry.load(SwitchRegistry(on ? kRavelLogOn : ""));
        RavelConfigureLog();
    }
    std::string Log() const { return ReadLogFile(scratch_.dir.file("Ravel.txt")); }
    std::vector<std::string> LogLines() const { return LogBodies(Log()); }

    // Notices go to the listener, quickly given up when nothing answers.
    NoticeTarget Target() const
    {
        NoticeTarget target;
        target.port = listener_->Port();
        target.hostName = "localhost";
        target.connectTimeoutMs = 1000;
        target.replyTimeoutMs = 1000;
        return target;
    }

    LogScratch scratch_{""};
    CurrentDirectoryScope inScratch_{scratch_.dir.path()};
    std::unique_ptr<NoticeListener> listener_ = std::make_unique<NoticeListener>();
};

// RavelTest with a test device finder, the one TestDeviceFinder::Hand gives
// the searches until a test sets TestDeviceFinder::Current() to null.
class RavelFinderTest : public RavelTest {
protected:
    void SetUp() override
    {
        RavelTest::SetUp();
        finder_ = TestDeviceFinder::Create();
        TestDeviceFinder::Current() = finder_;
    }
    void TearDown() override
    {
        TestDeviceFinder::Current() = nullptr;
        finder_->Release();
        RavelTest::TearDown();
    }

    TestDeviceFinder *finder_ = nullptr;
};

#endif
