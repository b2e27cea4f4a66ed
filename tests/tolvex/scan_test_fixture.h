// Shared by the scan tests: the base fixture with a log of the test's own
// (its scratch folder also takes the output files), the scan values of the
// module set to a known geometry and restored afterwards, a recorder of the
// file-error message box, and the wire forms of the device's scan replies.
#ifndef QUARTO_TEST_SCAN_TEST_FIXTURE_H
#define QUARTO_TEST_SCAN_TEST_FIXTURE_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "expected_scan_files.h"
#include "state_module.h"
#include "tolvex_test_fixture.h"

// ---- What the device sends ----

// One block of image data as the transport delivers it.
inline ScriptedReply Block(const Bytes &bytes)
{
    return {WL_OK, bytes};
}
// A block of no bytes, which makes the library read the current error.
inline ScriptedReply EmptyBlock()
{
    return {WL_OK, ""};
}
// The current error's reply: 0 for none (not supported), else the number.
inline ScriptedReply CurrentError(int32_t error)
{
    return NumberReply(InquiryForm(CMD_CURRENT_ERROR), error == 0 ? "N" : std::to_string(error));
}
// The end of a page: an empty block and no current error.
inline std::vector<ScriptedReply> PageEnd()
{
    return {EmptyBlock(), CurrentError(0)};
}

// ---- What the library sends ----

inline const std::string kStartCommand = Esc("*w1S");
inline const std::string kDataRequest = Esc("*w0S");
inline const std::string kPageSizeInquiry = Inquiry("21001");
inline const std::string kAbortCommand = Esc("*h0E");
inline const std::string kResetCommand = Esc("E");

// ---- The device's test pattern ----
// DevicePage and RowBytes of tests/support/expected_scan_files.h.

// data cut into blocks of blockSize bytes (the last may be shorter).
inline std::vector<ScriptedReply> Blocks(const Bytes &data, size_t blockSize)
{
    std::vector<ScriptedReply> blocks;
    for (size_t at = 0; at < data.size(); at += blockSize)
        blocks.push_back(Block(data.substr(at, blockSize)));
    return blocks;
}

// ---- The fixture ----

struct FileErrorShown {
    std::string path;
    uint32_t error;
};

inline std::vector<FileErrorShown> &ShownFileErrors()
{
    static std::vector<FileErrorShown> shown;
    return shown;
}

inline void RecordFileError(const char *path, uint32_t error)
{
    ShownFileErrors().push_back({path ? path : "", error});
}

class ScanTest : public TolvexLogTest {
protected:
    void SetUp() override
    {
        TolvexLogTest::SetUp();
        ShownFileErrors().clear();
        HostSetFileErrorHook(&RecordFileError);
        SetGeometry(24, 4, 2);
        m_bScanStarted = 0;
        m_BytesTotal = 0;
        m_CompressionMode = 0;
        m_XResolution = 300;
        m_YResolution = 300;
    }
    void TearDown() override
    {
        HostSetFileErrorHook(nullptr);
        TolvexLogTest::TearDown();
    }

    // The geometry that the settings would have recorded for the pattern.
    static void SetGeometry(int32_t bits, int32_t width, int32_t height)
    {
        m_BitsPerPixel = bits;
        m_PixelsPerLine = width;
        m_LinesPerPage = height;
        m_BytesPerLine = RowBytes(bits, width);
    }

    // The messages of the log lines of caller, in order; callee "" for none.
    std::vector<std::string> LogMessages(const std::string &caller, const std::string &callee) const
    {
        return TextAfterMarker(Log(), "(" + std::string(kTolvexModuleName) + ") " + caller + " " +
                                          (callee.empty() ? " " : callee + " "));
    }
};

#endif
