// Bytes as hex text: both forms of CLogwriter::ToStringMessage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "log_writer.h"

namespace {

// size bytes counting up from first (wrapping at 256).
std::vector<uint8_t> Counting(int size, int first = 0)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i);
    return bytes;
}

// Builds the expected text without the code under test. Each byte gives two lower-case digits,
// high half first, with nothing between bytes: 0xAB gives byte >> 4 = 10, 'a', then byte & 15 =
// 11, 'b'.
std::string HexOfCounting(int count, int first = 0)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : Counting(count, first)) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

struct HexCase {
    const char *title;
    std::vector<uint8_t> bytes;
    std::string expected;
};

// Names the case in test output.
void PrintTo(const HexCase &c, std::ostream *out)
{
    *out << c.title;
}

// The cut is not at the limit itself: 127 bytes give all 254 characters, while 128 or more give
// only the first 126 bytes, 252 characters. So one byte more makes the text shorter, and both
// sides of that step are pinned here.
const HexCase kHexCases[] = {
    {"ThreeBytes", {0x00, 0xAB, 0x10}, "00ab10"},
    {"OneByteHighDigits", {0xFF}, "ff"},
    {"Size127StaysWhole", Counting(127, 0x80), HexOfCounting(127, 0x80)},
    {"Size128IsCutTo126", Counting(128), HexOfCounting(126)},
    {"Size200IsCutTo126", Counting(200), HexOfCounting(126)},
};

class HexText : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexText, IntoCallersBuffer)
{
    const HexCase &c = GetParam();
    const int32_t size = static_cast<int32_t>(c.bytes.size());
    const int32_t capacity = static_cast<int32_t>(c.expected.size()) + 1;
    // A guard byte behind the capacity must stay untouched; all within it is
    // zeroed first, so garbage never shows after the text.
    std::string buffer(static_cast<size_t>(capacity) + 1, 'G');
    // Goes in as the room in the buffer, NUL included, and comes out as the length of the text
    // without it: for three bytes 7 in, 6 out.
    int32_t length = capacity;

    ASSERT_EQ(CLogwriter::ToStringMessage(c.bytes.data(), size, &buffer[0], &length), 1);
    EXPECT_EQ(length, static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(std::string(buffer.c_str()), c.expected);
    EXPECT_EQ(buffer[static_cast<size_t>(capacity)], 'G');
}

TEST_P(HexText, IntoNewText)
{
    const HexCase &c = GetParam();
    // No valid result is negative, so a length that was never set shows.
    int32_t length = -1;
    char *text =
        CLogwriter::ToStringMessage(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), c.expected);
    EXPECT_EQ(length, static_cast<int32_t>(c.expected.size()));
    // The new text belongs to the caller and is an array, hence delete[].
    delete[] text;
}

INSTANTIATE_TEST_SUITE_P(Bytes, HexText, ::testing::ValuesIn(kHexCases),
                         [](const auto &case_info) { return std::string(case_info.param.title); });

TEST(HexTextRefusal, NullDataOrBufferOrNoBytes)
{
    // A refused call must leave both outputs alone. The buffer and the length are checked once
    // after all five calls, so a write by any one of them shows.
    const uint8_t bytes[] = {1, 2, 3};
    char buffer[16] = "untouched";
    int32_t length = sizeof buffer;

    EXPECT_EQ(CLogwriter::ToStringMessage(nullptr, 3, buffer, &length), 0);
    EXPECT_EQ(CLogwriter::ToStringMessage(bytes, 3, nullptr, &length), 0);
    EXPECT_EQ(CLogwriter::ToStringMessage(bytes, 3, buffer, nullptr), 0);
    EXPECT_EQ(CLogwriter::ToStringMessage(bytes, 0, buffer, &length), 0);
    EXPECT_EQ(CLogwriter::ToStringMessage(bytes, -1, buffer, &length), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(length, static_cast<int32_t>(sizeof buffer));

    EXPECT_EQ(CLogwriter::ToStringMessage(nullptr, 3, &length), nullptr);
    EXPECT_EQ(CLogwriter::ToStringMessage(bytes, 0, &length), nullptr);
    // The smallest int32_t has no positive counterpart and overflows when doubled, so it has to be
    // turned down before any size is computed from it.
    EXPECT_EQ(CLogwriter::ToStringMessage(bytes, INT32_MIN, &length), nullptr);
}

struct ShortBufferCase {
    int32_t capacity;
    const char *expected;
};

// 3 bytes want 7; a shorter buffer gets the whole bytes that fit and the NUL.
TEST(HexTextRefusal, ShortBufferHoldsOnlyWholeBytes)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0x10};
    // A capacity of n holds (n - 1) / 2 whole bytes: 6 and 5 both hold two, 4 holds one, 2 and 1
    // hold none and get just the NUL.
    const ShortBufferCase cases[] = {{6, "00ab"}, {5, "00ab"}, {4, "00"}, {2, ""}, {1, ""}};
    for (const ShortBufferCase &c : cases) {
        SCOPED_TRACE(c.capacity);
        char buffer[8];
        // With no NUL in the filling, the text comparison below depends on the call ending the
        // text itself.
        std::fill(buffer, buffer + sizeof buffer, 'G');
        int32_t length = c.capacity;
        ASSERT_EQ(CLogwriter::ToStringMessage(bytes, 3, buffer, &length), 1);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(length, static_cast<int32_t>(std::string(c.expected).size()));
        EXPECT_EQ(buffer[c.capacity], 'G');
    }
    // With a capacity of 0 not even the NUL fits, so this is a refusal and not an empty text.
    char buffer[1] = {'G'};
    int32_t length = 0;
    EXPECT_EQ(CLogwriter::ToStringMessage(bytes, 3, buffer, &length), 0);
    EXPECT_EQ(buffer[0], 'G');
}

}  // namespace
