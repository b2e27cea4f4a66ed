// Bitmap headers and palettes for the recorded geometry, their file form, and
// the row writer's padding and carry over blocks that cut rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tolvex.h"
#include "bitmap_header.h"
#include "host/win32.h"
#include "state_module.h"
#include "bitmap_row_writer.h"

namespace {

using Bytes = std::string;

// The geometry lives in globals that outlast a test, so it is set back to zero after each one.
class BitmapHeaderTest : public ::testing::Test {
protected:
    void TearDown() override { SetGeometry(0, 0, 0); }
    static void SetGeometry(int32_t bits, int32_t width, int32_t height)
    {
        m_BitsPerPixel = bits;
        m_PixelsPerLine = width;
        m_LinesPerPage = height;
    }
};

// The offset is 14 bytes of file header, 40 of information header and 4 per colour: 54 + 4 * 2 =
// 62, and 54 + 4 * 256 = 1078.
struct HeaderCase {
    int32_t bits;
    uint32_t colours;
    uint32_t offset;       // of the image bits
    uint32_t paletteSize;  // 0: pcbPalSize untouched
};

// Only 1 and 8 bits bring a palette. The 4 and 12 bit rows pin down that these depths get none,
// just like 24 bits.
const HeaderCase kHeaderCases[] = {
    {1, 2, 62, 8}, {8, 256, 1078, 1024}, {24, 0, 54, 0}, {4, 0, 54, 0}, {12, 0, 54, 0},
};

// A start value that no expected size equals, so a size the call did not write can be recognised.
constexpr uint32_t kUntouched = 0xDEADBEEF;

TEST_F(BitmapHeaderTest, HeadersForEachBitCount)
{
    for (const HeaderCase &c : kHeaderCases) {
        SCOPED_TRACE(c.bits);
        SetGeometry(c.bits, 2480, 3508);
        BITMAPINFOHEADER info;
        BITMAPFILEHEADER file;
        RGBQUAD palette[256];
        // Filled with a non-zero pattern so that a field the builder forgets to set fails the
        // comparisons with 0 below.
        std::memset(&info, 0xAB, sizeof info);
        std::memset(&file, 0xAB, sizeof file);
        std::memset(palette, 0xAB, sizeof palette);
        uint32_t infoSize = kUntouched, fileSize = kUntouched, paletteSize = kUntouched;
        EXPECT_EQ(SD_BuildBitmapHeader(&info, &infoSize, &file, &fileSize, palette, &paletteSize),
                  S_OK);

        // The records are packed: fields are compared as copies (+).
        EXPECT_EQ(infoSize, 40u);
        EXPECT_EQ(+info.biSize, 40u);
        EXPECT_EQ(+info.biWidth, 2480);
        // Positive, which in a bitmap means that the rows are stored from the bottom up.
        EXPECT_EQ(+info.biHeight, 3508);
        EXPECT_EQ(+info.biPlanes, 1);
        EXPECT_EQ(+info.biBitCount, c.bits);
        EXPECT_EQ(+info.biCompression, 0u);
        // The builder leaves the image size at 0; SD_SetImageSizeInBitmapHeader fills it in
        // separately.
        EXPECT_EQ(+info.biSizeImage, 0u);
        EXPECT_EQ(+info.biXPelsPerMeter, 0);
        EXPECT_EQ(+info.biYPelsPerMeter, 0);
        EXPECT_EQ(+info.biClrUsed, c.colours);
        EXPECT_EQ(+info.biClrImportant, 0u);

        EXPECT_EQ(fileSize, 14u);
        EXPECT_EQ(+file.bfType, 0x4D42);
        EXPECT_EQ(+file.bfSize, 0u);
        EXPECT_EQ(+file.bfReserved1, 0);
        EXPECT_EQ(+file.bfReserved2, 0);
        EXPECT_EQ(+file.bfOffBits, c.offset);

        // Without a palette the size must not be written at all, not even as 0.
        EXPECT_EQ(paletteSize, c.paletteSize == 0 ? kUntouched : c.paletteSize);
        for (uint32_t i = 0; i < 256; ++i) {
            const RGBQUAD &entry = palette[i];
            if (i >= c.colours) {
                EXPECT_EQ(+entry.rgbBlue, 0xAB) << i;  // nothing beyond the palette
                continue;
            }
            // Two colours are black and white; with 256 colours each entry is the grey of its own
            // index, so entry 200 is 200, 200, 200.
            const uint8_t level = c.colours == 2 ? (i == 0 ? 0 : 255) : static_cast<uint8_t>(i);
            EXPECT_EQ(+entry.rgbBlue, level) << i;
            EXPECT_EQ(+entry.rgbGreen, level) << i;
            EXPECT_EQ(+entry.rgbRed, level) << i;
            EXPECT_EQ(+entry.rgbReserved, 0) << i;
        }
    }
}

TEST_F(BitmapHeaderTest, NullFileHeaderAndPaletteLeaveTheirSizesAlone)
{
    SetGeometry(8, 10, 10);
    BITMAPINFOHEADER info{};
    uint32_t infoSize = 0, fileSize = kUntouched, paletteSize = kUntouched;
    // The information header is still built when the other two pointers are null, and their size
    // variables keep their values.
    EXPECT_EQ(SD_BuildBitmapHeader(&info, &infoSize, nullptr, &fileSize, nullptr, &paletteSize),
              S_OK);
    EXPECT_EQ(infoSize, 40u);
    EXPECT_EQ(fileSize, kUntouched);
    EXPECT_EQ(paletteSize, kUntouched);
    // A palette without a size pointer is still filled.
    RGBQUAD palette[256] = {};
    EXPECT_EQ(SD_BuildBitmapHeader(&info, &infoSize, nullptr, nullptr, palette, nullptr), S_OK);
    EXPECT_EQ(+palette[200].rgbRed, 200);
}

TEST_F(BitmapHeaderTest, ImageSizeIsSetOnlyInAGivenHeader)
{
    BITMAPINFOHEADER info{};
    SD_SetImageSizeInBitmapHeader(&info, 123456);
    EXPECT_EQ(+info.biSizeImage, 123456u);
    SD_SetImageSizeInBitmapHeader(nullptr, 1);  // does nothing, and does not crash
}

TEST_F(BitmapHeaderTest, FileFormOfAOneBitHeader)
{
    // The two bytes of each number differ, so a swapped byte order would show: 0x0102 must come
    // out as 02 01.
    SetGeometry(1, 0x0102, 0x0304);
    uint8_t out[kMaxBitmapHeadersSize];
    ASSERT_EQ(SD_EncodeBitmapHeaders(out), 62u);
    // The length 62 is passed because the text contains zeros, at the first of which it would
    // otherwise end.
    const Bytes expected("BM"
                         "\0\0\0\0"
                         "\0\0"
                         "\0\0"
                         "\x3e\0\0\0"  // file header
                         "\x28\0\0\0"
                         "\x02\x01\0\0"
                         "\x04\x03\0\0"
                         "\x01\0"
                         "\x01\0"
                         "\0\0\0\0"
                         "\0\0\0\0"
                         "\0\0\0\0"
                         "\0\0\0\0"
                         "\x02\0\0\0"
                         "\0\0\0\0"  // information header
                         "\0\0\0\0"
                         "\xff\xff\xff\0",  // black, white
                         62);
    EXPECT_EQ(Bytes(reinterpret_cast<char *>(out), 62), expected);
}

TEST_F(BitmapHeaderTest, FileFormSizes)
{
    uint8_t out[kMaxBitmapHeadersSize];
    SetGeometry(8, 1, 1);
    EXPECT_EQ(SD_EncodeBitmapHeaders(out), 1078u);
    // Byte 1074 is the blue value of the last palette entry, which is white.
    EXPECT_EQ(out[54 + 4 * 255], 255);
    SetGeometry(24, 1, 1);
    EXPECT_EQ(SD_EncodeBitmapHeaders(out), 54u);
}

// ---- The row writer ----

// Records what is written; fails the write numbered failAt (from 0).
class RecordingSink : public ByteSink {
public:
    // The default of -1 never equals the write counter, which starts at 0, so no write fails.
    explicit RecordingSink(int failAt = -1) : failAt_(failAt) {}
    bool Write(const uint8_t *data, uint32_t length) override
    {
        if (writes_++ == failAt_)
            return false;
        bytes.append(reinterpret_cast<const char *>(data), length);
        return true;
    }
    Bytes bytes;

private:
    int failAt_;
    int writes_ = 0;
};

struct RowCase {
    const char *name;
    uint32_t bytesPerLine;
    uint32_t bufferSize;
    std::vector<uint32_t> blocks;  // sizes of the blocks, which carry bytes 0, 1, 2, ...
    uint32_t carry;                // afterwards
};

// The blocks of a case are appended in turn, and rows may span them. For 7, 3, 5, 15 with 10-byte
// rows, 7 bytes wait, 3 complete the first row, 5 wait, and 15 complete two more. In the last case
// 4096 bytes give 40 rows and leave 96, the next block leaves 92, and 1808 more end exactly on a
// row.
const RowCase kRowCases[] = {
    {"10-byte rows take 2 zero bytes", 10, 40, {30}, 0},
    {"12-byte rows take none", 12, 48, {36}, 0},
    {"9-byte rows take 3", 9, 36, {27}, 0},
    {"1-byte rows take 3", 1, 8, {3}, 0},
    {"a row cut by blocks", 10, 40, {7, 3, 5, 15}, 0},
    {"byte by byte", 5, 5, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0},
    {"an incomplete last row is held back", 10, 40, {25}, 5},
    {"a row as large as the buffer", 16, 16, {16, 8, 8}, 0},
    {"100-byte rows in 4096-byte blocks", 100, 8192, {4096, 4096, 1808}, 0},
};

// The bytes a bitmap holds for the first total bytes of the data: each whole
// row followed by zeros to the next multiple of 4.
Bytes PaddedRows(uint32_t bytesPerLine, uint32_t total)
{
    Bytes out;
    // Counts whole rows only: for 10-byte rows and 25 bytes it stops after two, since a third
    // would need 30.
    for (uint32_t row = 0; (row + 1) * bytesPerLine <= total; ++row) {
        for (uint32_t i = 0; i < bytesPerLine; ++i)
            out += static_cast<char>((row * bytesPerLine + i) % 251);
        // The total length can stand for the row's length because each earlier row already ended
        // on a multiple of 4.
        while (out.size() % 4 != 0)
            out += '\0';
    }
    return out;
}

TEST(RowWriterTest, PadsRowsAndCarriesTheirRest)
{
    for (const RowCase &c : kRowCases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        std::vector<uint8_t> buffer(c.bufferSize, 0xEE);
        RowWriter writer(sink, buffer.data(), c.bufferSize, c.bytesPerLine);
        uint32_t sent = 0;
        for (uint32_t block : c.blocks) {
            // The block is put straight into the writer's buffer at Next(), so it has to fit the
            // room that the carried bytes leave.
            ASSERT_LE(block, writer.Room());
            // Uses the same pattern as PaddedRows, counted across blocks, so lost, repeated or
            // shifted bytes show in the comparison.
            for (uint32_t i = 0; i < block; ++i)
                writer.Next()[i] = static_cast<uint8_t>((sent + i) % 251);
            sent += block;
            ASSERT_TRUE(writer.Append(block));
        }
        EXPECT_EQ(writer.Carry(), c.carry);
        // Carried bytes of an unfinished row must not have reached the sink, and PaddedRows leaves
        // them out as well.
        EXPECT_EQ(sink.bytes, PaddedRows(c.bytesPerLine, sent));
    }
}

TEST(RowWriterTest, ACountAboveTheRoomIsCutToIt)
{
    RecordingSink sink;
    uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    RowWriter writer(sink, buffer, sizeof buffer, 4);
    // Only 8 bytes fit, so the claimed 1000 become two rows of 4, which need no padding.
    ASSERT_TRUE(writer.Append(1000));
    EXPECT_EQ(sink.bytes, Bytes("\1\2\3\4\5\6\7\x08", 8));
}

TEST(RowWriterTest, StopsAtTheFirstFailedWrite)
{
    // A row and its padding are separate writes: numbers 0 and 1 are the first row, number 2 is
    // the second row's data.
    RecordingSink sink(2);  // the second row fails
    uint8_t buffer[12] = {};
    RowWriter writer(sink, buffer, sizeof buffer, 2);
    EXPECT_FALSE(writer.Append(12));
    EXPECT_EQ(sink.bytes.size(), 4u);  // one row and its padding
}

// The accepted range is 1 to 1048576 bytes, both ends included.
TEST(RowWriterTest, LineSizesThatCanBeWritten)
{
    EXPECT_FALSE(SD_IsWritableLineSize(0));
    EXPECT_FALSE(SD_IsWritableLineSize(-1));
    EXPECT_FALSE(SD_IsWritableLineSize(INT32_MIN));
    EXPECT_TRUE(SD_IsWritableLineSize(1));
    EXPECT_TRUE(SD_IsWritableLineSize(1048576));
    EXPECT_FALSE(SD_IsWritableLineSize(1048577));
}

}  // namespace
