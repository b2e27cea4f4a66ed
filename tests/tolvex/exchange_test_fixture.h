// Shared by the exchange tests: a fresh scripted transport per test and a
// Sleep hook that records the waits asked for instead of waiting.
#ifndef QUARTO_TEST_EXCHANGE_TEST_FIXTURE_H
#define QUARTO_TEST_EXCHANGE_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_hooks.h"
#include "scripted_transport.h"
#include "wirelink.h"

// ESC and text: the wire form of a sequence written as ESC *s25E in the docs.
inline std::string Esc(const std::string &text)
{
    return std::string(1, '\x1b') + text;
}

inline std::vector<uint32_t> &RecordedSleeps()
{
    static std::vector<uint32_t> sleeps;
    return sleeps;
}

inline void RecordSleep(uint32_t milliseconds)
{
    RecordedSleeps().push_back(milliseconds);
}

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted_transport::Reset();
        RecordedSleeps().clear();
        HostSetSleepHook(&RecordSleep);
    }
    void TearDown() override
    {
        HostSetSleepHook(nullptr);
        scripted_transport::Reset();
    }
};

#endif
