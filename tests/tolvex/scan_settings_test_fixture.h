// Shared by the scan settings and scan job tests: the base fixture with a log
// of the test's own, and the scan values of the module saved and restored
// around each test.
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
        saved_ = Snapshot();
        m_TcpSocketIFMajorVersion = 1;
        m_DeviceCapability = DEVICECAPABILITY{};
    }
    void TearDown() override
    {
        Restore(saved_);
        TolvexLogTest::TearDown();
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
};

#endif
