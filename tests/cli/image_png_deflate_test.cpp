// The PNG writer's banded deflate: the bands' outputs must make one zlib
// stream that zlib itself inflates to the rows given, its check included,
// however the rows fall into bands and threads; a sink that fails stops it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image_png_deflate.h"

namespace {

struct DeflateCase {
    const char *name;
    size_t rowBytes, rows, rowsPerBand;
    int threads;
    bool noise;  // rows of random bytes (deflate cannot shrink them) or a smooth pattern
};

std::vector<uint8_t> Rows(const DeflateCase &c)
{
    std::vector<uint8_t> bytes(c.rowBytes * c.rows);
    std::mt19937 random(7);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = c.noise ? static_cast<uint8_t>(random())
                           : static_cast<uint8_t>(i % c.rowBytes + i / c.rowBytes);
    return bytes;
}

// Inflates stream, which must end exactly at its last byte; empty when zlib
// finds it damaged (its Adler-32 check included).
std::vector<uint8_t> Inflated(const std::vector<uint8_t> &stream, size_t expected)
{
    std::vector<uint8_t> out(expected + 1);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = const_cast<uint8_t *>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return whole ? out : std::vector<uint8_t>{};
}

class PngBandDeflateTest : public testing::TestWithParam<DeflateCase> {};

TEST_P(PngBandDeflateTest, BandsMakeOneStreamOfTheRows)
{
    const DeflateCase &c = GetParam();
    const std::vector<uint8_t> rows = Rows(c);
    std::vector<uint8_t> stream;
    PngBandDeflate deflate(c.rowBytes, c.rowsPerBand, 6, c.threads,
                           [&](const uint8_t *data, size_t length) {
                               stream.insert(stream.end(), data, data + length);
                               return true;
                           });
    for (size_t y = 0; y < c.rows; ++y) {
        std::copy_n(rows.data() + y * c.rowBytes, c.rowBytes, deflate.NextRow());
        ASSERT_TRUE(deflate.RowDone()) << "row " << y;
    }
    ASSERT_TRUE(deflate.Finish());
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0], 0x78);
    EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);
    EXPECT_EQ(Inflated(stream, rows.size()), rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngBandDeflateTest,
                         testing::Values(
                             // Many bands, more than the threads: the dictionary reaches across
                             // every cut, the checks of the bands combine.
                             DeflateCase{"SmoothManyBands", 14881, 300, 7, 4, false},
                             // Bands larger than a step of output: a band's output grows.
                             DeflateCase{"NoiseLargeBands", 30001, 40, 8, 3, true},
                             DeflateCase{"OneBand", 997, 5, 64, 4, false},
                             DeflateCase{"OneRow", 3, 1, 1, 1, false},
                             DeflateCase{"EveryRowABandOneThread", 641, 50, 1, 1, true}),
                         [](const testing::TestParamInfo<DeflateCase> &param) {
                             return param.param.name;
                         });

TEST(PngBandDeflateSinkTest, AFailedSinkStopsTheStream)
{
    int calls = 0;
    PngBandDeflate deflate(1000, 2, 6, 2, [&](const uint8_t *, size_t) {
        ++calls;
        return false;
    });
    bool stopped = false;
    for (int y = 0; y < 40 && !stopped; ++y) {
        std::fill_n(deflate.NextRow(), 1000, static_cast<uint8_t>(y));
        stopped = !deflate.RowDone();
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(deflate.Finish());
    EXPECT_EQ(calls, 1);  // nothing more once it failed
}

}  // namespace
