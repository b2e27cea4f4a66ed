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

template <typename T>
std::vector<T> Concat(std::vector<std::vector<T>> parts)
{
    std::vector<T> all;
    for (auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ---- The device's test pattern ----
// Column x and row y from the top-left: 24-bit colour red x mod 256, green
// y mod 256, blue (x + y) mod 256; 8-bit gray (x + y) mod 256; 1-bit white
// (bit 1) where x/16 + y/16 is even, first pixel in the high bit. Rows come
// in bitmap order, bottom row first, colour pixels as blue, green, red.

inline uint32_t PatternBytesPerLine(int32_t bits, int32_t width)
{
    return bits == 1 ? static_cast<uint32_t>((width + 7) / 8)
                     : static_cast<uint32_t>(width * (bits / 8));
}

inline Bytes PatternRow(int32_t bits, int32_t width, int32_t y)
{
    Bytes row(PatternBytesPerLine(bits, width), '\0');
    for (int32_t x = 0; x < width; ++x) {
        if (bits == 24) {
            row[3 * x] = static_cast<char>((x + y) % 256);
            row[3 * x + 1] = static_cast<char>(y % 256);
            row[3 * x + 2] = static_cast<char>(x % 256);
        } else if (bits == 8) {
            row[x] = static_cast<char>((x + y) % 256);
        } else if ((x / 16 + y / 16) % 2 == 0) {
            row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
    }
    return row;
}

// The page as the device sends it: bottom row first.
inline Bytes PatternPage(int32_t bits, int32_t width, int32_t height)
{
    Bytes page;
    for (int32_t y = height - 1; y >= 0; --y)
        page += PatternRow(bits, width, y);
    return page;
}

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
        m_bScanStarted = 0;
        m_BytesTotal = 0;
        m_CompressionMode = 0;
        SetGeometry(0, 0, 0);
        TolvexLogTest::TearDown();
    }

    // The geometry that the settings would have recorded for the pattern.
    static void SetGeometry(int32_t bits, int32_t width, int32_t height)
    {
        m_BitsPerPixel = bits;
        m_PixelsPerLine = width;
        m_LinesPerPage = height;
        m_BytesPerLine = static_cast<int32_t>(PatternBytesPerLine(bits, width));
    }

    // The messages of the log lines of caller, in order; callee "" for none.
    std::vector<std::string> LogMessages(const std::string &caller, const std::string &callee) const
    {
        return TextAfterMarker(Log(), "(" + std::string(kTolvexModuleName) + ") " + caller + " " +
                                          (callee.empty() ? " " : callee + " "));
    }
};

#endif
