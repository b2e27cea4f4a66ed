// A test of the link against a device of the test's own: a scratch folder as
// the current folder (for the log), a registry of the test's own with short
// time-outs, and ND_Close before the device goes away.
#ifndef WIRELINK_LINK_FIXTURE_H
#define WIRELINK_LINK_FIXTURE_H

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "log_test_support.h"
#include "scratch_dir.h"
#include "test_device.h"
#include "test_registry.h"
#include "wirelink.h"

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Configure("");
        ND_SetUsingSSL(0);
        device_.reset(new TestDevice());
    }

    void TearDown() override
    {
        ND_Close();
        device_.reset();
    }

    // Loads the registry: logging on, short time-outs, then userValues
    // (lines of registry text) under the user's wirelink key, which override.
    void Configure(const std::string &userValues)
    {
        registry_.load("Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
                       "\"All\"=dword:00000001\n\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n"
                       "\"ConnectTimeoutMs\"=dword:000007d0\n"  // 2000
                       "\"ReadSliceMs\"=dword:000007d0\n"       // 2000
                       "\"StallLimitMs\"=dword:00002710\n\n"    // 10000
                       "[HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n" +
                       userValues + "\n");
    }

    // The log the link wrote into the scratch folder.
    std::string LogText() const { return ReadTextFile(dir_.file("TwainDriverLibrary.log")); }

    // Opens the link to the test device; the test fails when it does not open.
    void OpenDevice()
    {
        uint32_t error = 99;
        ASSERT_EQ(WL_OK, ND_Open(device_->portText().c_str(), &error));
        ASSERT_EQ(0u, error);
    }

    // One ND_Read with the given capacity: result, and the bytes delivered.
    int32_t Read(uint32_t capacity, std::string *bytes, int32_t retry = 0)
    {
        std::string buffer(capacity, '\0');
        uint32_t count = capacity;
        int32_t result = ND_Read(&buffer[0], &count, nullptr, retry);
        EXPECT_LE(count, capacity);
        bytes->assign(buffer.data(), count);
        return result;
    }

    // One ND_Read of a fresh request (retry 0), then its retries while the
    // link answers pending, at most 1000: the first other result (pending
    // when none came), and the bytes of the last read.
    int32_t ReadUntilSettled(uint32_t capacity, std::string *bytes)
    {
        int32_t result = Read(capacity, bytes, 0);
        for (int i = 0; i < 1000 && result == WL_PENDING; ++i)
            result = Read(capacity, bytes, 1);
        return result;
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<TestDevice> device_;

private:
    CurrentDirectoryScope inScratch_{dir_.path()};  // left after TearDown
};

// A DWORD registry line: "name"=dword:hex.
inline std::string DwordValue(const std::string &name, uint32_t value)
{
    char hex[9];
    snprintf(hex, sizeof(hex), "%08x", value);
    return "\"" + name + "\"=dword:" + hex + "\n";
}

// A text registry line: "name"="value", with backslashes and quotes escaped.
inline std::string TextValue(const std::string &name, const std::string &value)
{
    std::string escaped;
    for (char c : value) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    return "\"" + name + "\"=\"" + escaped + "\"\n";
}

#endif
