// SD_ConvertSJISToUTF8 and SD_ConvertUTF8ToSJIS through the host's code pages,
// with the ANSI code page 932 (the test registry names no other).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tolvex.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

// Keeps a test registry in place for as long as a test converts text. dir_ comes first because
// registry_ is built from it.
class CipherTextConversion : public ::testing::Test {
protected:
    ScratchDir dir_;
    TestRegistry registry_{dir_};
};

enum class Direction { ToUtf8, ToSjis };

struct ConversionCase {
    const char *name;
    Direction direction;
    std::string source;
    // Bytes of room in the output, the terminating zero included: the 6 UTF-8 bytes of kNihonUtf8
    // need 7, and 6 gives result 0.
    int32_t capacity;
    int32_t result;
    std::string output;  // without its terminating zero; checked on success
};

// Bytes of code page 932 and UTF-8 as the published code page table gives them.
const std::string kNihonSjis = "\x93\xFA\x96\x7B";  // 日本
// Each of these characters takes two bytes in code page 932 and three in UTF-8, so the two
// directions need different room for the same text.
const std::string kNihonUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC";
// The second bytes 0x4A and 0x69 are also the ASCII letters J and i. A conversion that looked at
// single bytes would take them for letters.
const std::string kKanaKanjiSjis = "\x83\x4A\x83\x69\x8A\xBF\x8E\x9A";  // カナ漢字
const std::string kKanaKanjiUtf8 = "\xE3\x82\xAB\xE3\x83\x8A\xE6\xBC\xA2\xE5\xAD\x97";
const std::string kHiraganaASjis = "\x82\xA0";  // あ
const std::string kHiraganaAUtf8 = "\xE3\x81\x82";
// One byte in code page 932 but three in UTF-8, the largest growth in the table.
const std::string kHalfWidthASjis = "\xB1";  // ｱ
const std::string kHalfWidthAUtf8 = "\xEF\xBD\xB1";

// 511 characters is the longest text accepted. 512 are refused even with 2048 bytes of room, so
// this limit is on the text and not on the output buffer.
const std::string k511 = std::string(511, 'a');
const std::string k512 = std::string(512, 'a');

// Limits are tested from both sides: the smallest capacity that works, then one byte less, such as
// 7 and 6 for the kanji or 5 and 4 on the way back.
std::vector<ConversionCase> Cases()
{
    return {
        {"ascii", Direction::ToUtf8, "abc", 4, 1, "abc"},
        {"empty text", Direction::ToUtf8, "", 1, 1, ""},
        {"kanji", Direction::ToUtf8, kNihonSjis, 7, 1, kNihonUtf8},
        {"kanji, one byte short", Direction::ToUtf8, kNihonSjis, 6, 0, ""},
        {"katakana and kanji", Direction::ToUtf8, kKanaKanjiSjis, 64, 1, kKanaKanjiUtf8},
        {"hiragana", Direction::ToUtf8, kHiraganaASjis, 4, 1, kHiraganaAUtf8},
        {"half-width katakana", Direction::ToUtf8, kHalfWidthASjis, 4, 1, kHalfWidthAUtf8},
        {"511 characters", Direction::ToUtf8, k511, 512, 1, k511},
        {"511 characters, one byte short", Direction::ToUtf8, k511, 511, 0, ""},
        {"512 characters", Direction::ToUtf8, k512, 2048, 0, ""},
        {"no room at all", Direction::ToUtf8, "abc", 0, 0, ""},
        {"negative room", Direction::ToUtf8, "abc", -1, 0, ""},
        {"back: kanji", Direction::ToSjis, kNihonUtf8, 5, 1, kNihonSjis},
        {"back: kanji, one byte short", Direction::ToSjis, kNihonUtf8, 4, 0, ""},
        {"back: katakana and kanji", Direction::ToSjis, kKanaKanjiUtf8, 9, 1, kKanaKanjiSjis},
        {"back: half-width katakana", Direction::ToSjis, kHalfWidthAUtf8, 2, 1, kHalfWidthASjis},
        {"back: 511 characters", Direction::ToSjis, k511, 512, 1, k511},
        {"back: 512 characters", Direction::ToSjis, k512, 2048, 0, ""},
        {"back: no room at all", Direction::ToSjis, "abc", 0, 0, ""},
    };
}

void RunConversionCase(const ConversionCase &c)
{
    SCOPED_TRACE(c.name);
    // A guard byte after the stated capacity catches a write past it.
    const size_t room = c.capacity > 0 ? static_cast<size_t>(c.capacity) : 0;
    std::vector<char> output(room + 1, '\x7F');
    const int32_t result = c.direction == Direction::ToUtf8
                               ? SD_ConvertSJISToUTF8(c.source.c_str(), output.data(), c.capacity)
                               : SD_ConvertUTF8ToSJIS(c.source.c_str(), output.data(), c.capacity);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ('\x7F', output[room]);
    // The text is read only after a success that was expected; a refused conversion need not leave
    // a terminated string behind.
    if (c.result == 1 && result == 1) {
        EXPECT_EQ(c.output, std::string(output.data()));
        EXPECT_EQ('\0', output[c.output.size()]);
    }
}

TEST_F(CipherTextConversion, ConvertsTheTableCases)
{
    for (const ConversionCase &c : Cases()) {
        RunConversionCase(c);
    }
}

TEST_F(CipherTextConversion, NullTextsAreRefused)
{
    char output[8];
    EXPECT_EQ(0, SD_ConvertSJISToUTF8(nullptr, output, sizeof output));
    EXPECT_EQ(0, SD_ConvertSJISToUTF8("abc", nullptr, 8));
    EXPECT_EQ(0, SD_ConvertUTF8ToSJIS(nullptr, output, sizeof output));
    EXPECT_EQ(0, SD_ConvertUTF8ToSJIS("abc", nullptr, 8));
}

TEST_F(CipherTextConversion, RoundTripKeepsTheBytes)
{
    // Mixes ASCII, two-byte characters and a one-byte katakana. The 14 bytes grow to 20 in UTF-8,
    // well within both buffers.
    const std::string sjis = "ID:" + kKanaKanjiSjis + kHalfWidthASjis + "-7";
    char utf8[64];
    char back[64];
    // Has to succeed before going on, because the way back reads utf8 as a terminated string.
    ASSERT_EQ(1, SD_ConvertSJISToUTF8(sjis.c_str(), utf8, sizeof utf8));
    ASSERT_EQ(1, SD_ConvertUTF8ToSJIS(utf8, back, sizeof back));
    EXPECT_EQ(sjis, std::string(back));
}

}  // namespace
