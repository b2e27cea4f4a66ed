// The tool's page file on its own: rows padded to 4 bytes whatever the split
// of the device's data across calls (small pieces gathered, large runs of
// unpadded rows written whole), a short page's height, dropped excess bytes,
// raw data unchanged, and a full disk reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "page_file.h"
#include "scratch_dir.h"
#include "test_environment.h"

namespace {

// Writes pages through PageFile with Create, Append and Close, then reads the file back and
// compares it with bytes worked out here. Pattern makes the page data, Geometry describes its rows
// and AppendInPieces cuts it the way a device might deliver it. PaddedRows and HeightField give
// the expected rows and read the stored height. The file is read only after Close, because
// PageFile may hold back small pieces until then.
struct PageCase {
    const char *name;
    int bits;
    int32_t pixels;
    int32_t lines;
    size_t split;  // bytes per Append; 0: the whole page in one call
};

// Row lengths decide the padding: 4960 pixels of 24 bits are 14880 bytes, a multiple of 4, so
// nothing is added. In the last case 70 pixels of 1 bit take 9 bytes and 3 zeros, and calls of 7
// bytes end inside rows.
const PageCase kPageCases[] = {
    {"unpadded rows in one call", 24, 4960, 300, 0},  // 14880-byte rows, several MiB
    {"unpadded rows, calls that cut rows", 24, 4960, 100, 65536},
    {"unpadded rows, one byte per call", 8, 12, 5, 1},
    {"padded rows in one call", 24, 33, 900, 0},            // 99-byte rows, 1 zero byte
    {"padded rows in large calls", 8, 50001, 60, 1 << 20},  // rows of 50001 bytes, 3 zeros
    {"padded rows, calls that cut rows", 1, 70, 40, 7},
};

// The product alone repeats every 256 bytes. The slow second term shifts the repeats, so bytes 0
// and 512 are 0 and 1, and a block written twice or in the wrong place shows up.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 31 + i / 257);
    return bytes;
}

// Where the pixel rows begin: 54 bytes, then 4 for each palette entry. That gives 62 for 1 bit,
// 1078 for 8 bits and 54 for 24 bits, which has no palette.
size_t HeaderSize(int bits)
{
    return 54 + 4 * (bits == 1 ? 2 : bits == 8 ? 256 : 0);
}

// The rows of data as a bitmap holds them: each padded with zeros to 4 bytes.
std::string PaddedRows(const std::string &data, size_t line, int32_t rows)
{
    std::string out;
    // The outer remainder matters for rows that already fit: 14880 bytes get 0 zeros and not 4,
    // while 99 bytes get 1. Data beyond the given rows is left out.
    for (int32_t row = 0; row < rows; ++row)
        out += data.substr(row * line, line) + std::string((4 - line % 4) % 4, '\0');
    return out;
}

// Reads four bytes from offset 22, lowest first, so the result does not depend on the host's byte
// order. A height of 900 is stored as 132, 3, 0, 0.
int32_t HeightField(const std::string &file)
{
    const auto byte = [&](size_t i) {
        // Goes through uint8_t first, since a plain char of 128 or more may be negative and would
        // fill the upper bits.
        return static_cast<uint32_t>(static_cast<uint8_t>(file[i]));
    };
    return static_cast<int32_t>(byte(22) | byte(23) << 8 | byte(24) << 16 | byte(25) << 24);
}

PageGeometry Geometry(int bits, int32_t pixels, int32_t lines)
{
    PageGeometry g;
    g.pixelsPerLine = pixels;
    // Rounds up to whole bytes: 70 pixels of 1 bit give 77 / 8 = 9.
    g.bytesPerLine = (pixels * bits + 7) / 8;
    g.lines = lines;
    g.bitsPerPixel = bits;
    return g;
}

// Stops at the first refused piece and leaves the reason in problem. The last piece may be shorter
// than the rest, and empty data makes no call at all.
bool AppendInPieces(PageFile &file, const std::string &data, size_t split, std::string *problem)
{
    const size_t step = split == 0 ? data.size() : split;
    for (size_t at = 0; at < data.size(); at += step) {
        const std::string piece = data.substr(at, step);
        if (!file.Append(reinterpret_cast<const uint8_t *>(piece.data()), piece.size(), problem))
            return false;
    }
    return true;
}

class PageFileTest : public ::testing::Test {
protected:
    // Has to stay above path_, because members are initialised in the order they are declared and
    // path_ asks dir_ for its name.
    ScratchDir dir_;
    std::string path_ = dir_.file("page.bmp");
};

TEST_F(PageFileTest, RowsArePaddedWhateverTheSplit)
{
    for (const PageCase &c : kPageCases) {
        SCOPED_TRACE(c.name);
        const PageGeometry g = Geometry(c.bits, c.pixels, c.lines);
        const std::string data = Pattern(static_cast<size_t>(g.bytesPerLine) * c.lines);
        PageFile file;
        std::string problem;
        ASSERT_TRUE(file.Create(path_, true, true, g, &problem)) << problem;
        ASSERT_TRUE(AppendInPieces(file, data, c.split, &problem)) << problem;
        ASSERT_TRUE(file.Close(&problem)) << problem;
        const std::string written = ReadTextFile(path_);
        // The size is checked first and ends the test if wrong, so a short file never reaches the
        // comparison of its rows.
        ASSERT_EQ(HeaderSize(c.bits) + PaddedRows(data, g.bytesPerLine, c.lines).size(),
                  written.size());
        EXPECT_TRUE(written.substr(HeaderSize(c.bits)) ==
                    PaddedRows(data, g.bytesPerLine, c.lines));
        EXPECT_EQ(c.lines, HeightField(written));
        EXPECT_EQ(c.lines, file.rows());
        // Counts the bytes handed in, without the zeros added as padding.
        EXPECT_EQ(data.size(), file.bytesReceived());
    }
}

TEST_F(PageFileTest, AShortPageGetsTheHeightOfItsRowsAndExcessBytesAreDropped)
{
    const PageGeometry g = Geometry(24, 33, 10);  // 99-byte rows
    // 446 bytes are four rows of 99 and 50 left over, so the height becomes 4 and the part row is
    // dropped. 1490 bytes fill all ten rows, and the last 500 are dropped.
    struct {
        const char *name;
        size_t bytes;
        int32_t rows;
    } const cases[] = {
        {"four rows and a part", 99 * 4 + 50, 4},
        {"all rows and more", 99 * 10 + 500, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = Pattern(c.bytes);
        PageFile file;
        std::string problem;
        ASSERT_TRUE(file.Create(path_, true, true, g, &problem)) << problem;
        ASSERT_TRUE(AppendInPieces(file, data, 0, &problem)) << problem;
        ASSERT_TRUE(file.Close(&problem)) << problem;
        const std::string written = ReadTextFile(path_);
        EXPECT_EQ(c.rows, HeightField(written));
        EXPECT_TRUE(written.substr(54) == PaddedRows(data, 99, c.rows));
    }
}

TEST_F(PageFileTest, RawDataIsWrittenUnchanged)
{
    // The 5 extra bytes make the last piece a short one for both split sizes.
    const std::string data = Pattern(3 * (1 << 20) + 5);
    for (size_t split : {size_t{0}, size_t{4096}, size_t{1} << 20}) {
        SCOPED_TRACE(split);
        PageFile file;
        std::string problem;
        // With false in place of true the data is stored without headers or padding. The geometry
        // describes only 1000 bytes, yet all of the data must arrive, so raw data is not cut to
        // the page.
        ASSERT_TRUE(file.Create(path_, true, false, Geometry(8, 100, 10), &problem)) << problem;
        ASSERT_TRUE(AppendInPieces(file, data, split, &problem)) << problem;
        ASSERT_TRUE(file.Close(&problem)) << problem;
        EXPECT_TRUE(ReadTextFile(path_) == data);
    }
}

TEST_F(PageFileTest, AFullDiskIsReportedByAppendOrClose)
{
    const char kFullDisk[] = "/dev/full";  // every write fails with "no space left"
    if (!std::filesystem::exists(kFullDisk))
        SKIP_OR_FAIL_FOR_MACHINE("no full-disk device on this host");
    // One small row may be held back and fail only at Close, while 4 MiB may fail during Append;
    // either is accepted.
    for (size_t bytes : {size_t{99}, size_t{4} << 20}) {
        SCOPED_TRACE(bytes);
        PageFile file;
        std::string problem;
        // The headers are gathered, so the create itself succeeds.
        ASSERT_TRUE(file.Create(kFullDisk, true, true, Geometry(24, 33, 100000), &problem));
        const std::string data = Pattern(bytes);
        const bool appended = AppendInPieces(file, data, 0, &problem);
        // Close is called even after a failed Append, and problem must still tell of the failure
        // afterwards.
        const bool closed = file.Close(&problem);
        EXPECT_FALSE(appended && closed);
        EXPECT_NE(std::string::npos, problem.find("failed")) << problem;
    }
}

}  // namespace
