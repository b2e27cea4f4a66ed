// Shared by the scan settings and scan job tests: a scripted transport, the
// scan values of the module saved and restored around each test, a log of
// the test's own, and the wire forms of the replies that the settings meet.
#ifndef QUARTO_TEST_SCAN_SETTINGS_TEST_FIXTURE_H
#define QUARTO_TEST_SCAN_SETTINGS_TEST_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "exchange_test_fixture.h"
#include "host/win32.h"
#include "module_state.h"
#include "scratch_dir.h"
#include "test_registry.h"

using Replies = std::vector<ScriptedReply>;
using Sent = std::vector<std::string>;

inline Replies operator+(Replies first, const Replies &rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}
inline Sent operator+(Sent first, const Sent &rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// What the error variable holds when nothing wrote it.
constexpr uint32_t kUntouched = 0xDEADBEEF;

// ---- Replies as the device sends them ----

// The acknowledgement of a command whose inquiry template is form ("20105").
inline ScriptedReply Ack(const std::string &form, const std::string &value)
{
    return {WL_OK, Esc("*s" + form + "r" + value + "V")};
}
// Not supported, as an acknowledgement.
inline ScriptedReply AckNotSupported(const std::string &form)
{
    return {WL_OK, Esc("*s" + form + "rN")};
}
// A number inquiry's reply ("1024", "640") or its not-supported form ("N").
inline ScriptedReply Number(const std::string &form, const std::string &value)
{
    return {WL_OK, Esc("*s" + form + "d" + value + (value == "N" ? "" : "V"))};
}
// The replies of the status read after a refusal: the error stack depth and,
// when the stack is not empty, the current error.
inline Replies Status(int32_t error)
{
    if (error == 0)
        return {Number("257", "0")};
    return {Number("257", "1"), Number("259", std::to_string(error))};
}

// ---- What the library sends ----

inline std::string Inquiry(const std::string &form)
{
    return Esc("*s" + form + "E");
}
inline Sent StatusWrites(int32_t error)
{
    if (error == 0)
        return {Inquiry("257")};
    return {Inquiry("257"), Inquiry("259")};
}

// ---- The fixture ----

inline const char kScanSettingsLogOn[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
    "\"All\"=dword:00000001\n";

class ScanSettingsFixture : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        saved_ = Snapshot();
        m_TcpSocketIFMajorVersion = 1;
        m_DeviceCapability = DEVICECAPABILITY{};
    }
    void TearDown() override
    {
        SwitchLog(false);
        Restore(saved_);
        ExchangeTest::TearDown();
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

    // Points m_Log at this test's own file, on or off.
    void SwitchLog(bool on)
    {
        registry_.load(on ? kScanSettingsLogOn : "");
        m_Log.Create(logFile_.c_str(), "a", kTolvexLogSwitch);
    }
    // The log's lines written with caller "function", each from the caller
    // field on ("SD_SetScanParameters() SD_SetScanType() SET SCANTYPE START").
    std::vector<std::string> LogLinesOf(const std::string &function) const
    {
        std::vector<std::string> lines;
        const std::string log = ReadLogFile(logFile_);
        const std::string module = "(Tolvex.dll) ";
        const std::string marker = module + function + " ";
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            if (end == std::string::npos)
                end = log.size();
            const std::string line = log.substr(start, end - start);
            const size_t at = line.find(marker);
            if (at != std::string::npos)
                lines.push_back(line.substr(at + module.size()));
            start = end + 1;
        }
        return lines;
    }

private:
    struct ScanValues {
        int32_t version, scanStarted, compression, xRes, yRes, pixels, bytes, lines, bits;
        uint32_t bytesTotal;
        int32_t jobRegistered, inverse;
        DEVICECAPABILITY capability;
    };
    static ScanValues Snapshot()
    {
        return {m_TcpSocketIFMajorVersion, m_bScanStarted, m_CompressionMode, m_XResolution,
                m_YResolution, m_PixelsPerLine, m_BytesPerLine, m_LinesPerPage, m_BitsPerPixel,
                m_BytesTotal, m_fJobRegistered, m_bInverse, m_DeviceCapability};
    }
    static void Restore(const ScanValues &v)
    {
        m_TcpSocketIFMajorVersion = v.version;
        m_bScanStarted = v.scanStarted;
        m_CompressionMode = v.compression;
        m_XResolution = v.xRes;
        m_YResolution = v.yRes;
        m_PixelsPerLine = v.pixels;
        m_BytesPerLine = v.bytes;
        m_LinesPerPage = v.lines;
        m_BitsPerPixel = v.bits;
        m_BytesTotal = v.bytesTotal;
        m_fJobRegistered = v.jobRegistered;
        m_bInverse = v.inverse;
        m_DeviceCapability = v.capability;
    }

    ScanValues saved_{};
    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::string logFile_ = dir_.file("scan_settings.log");
};

#endif
