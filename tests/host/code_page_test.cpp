// The Windows conventions of the conversion calls (lengths, size queries,
// errors) and the ANSI code page setting. The character tables themselves
// are checked against Python's codecs by code_page_oracle.py.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/win32.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

using namespace std::string_literals;

// Checks both conversion directions and then a round trip through CP_ACP. The two constants hold
// the same two characters, as 4 bytes in code page 932 and 6 in UTF-8, so both must convert to the
// same two UTF-16 units. The last error is examined directly after the call that failed, because a
// later call may replace it.
const char kKanjiSjis[] = "\x93\xfa\x96\x7b";  // two kanji in code page 932
const char kKanjiUtf8[] = "\xE6\x97\xA5\xE6\x9C\xAC";

// One call and its outcome. Rows with capacity -1 ask only for the size, and the others also test
// whether the result fits.
struct ToWideCase {
    const char *what;
    UINT codePage;
    DWORD flags;
    std::string input;  // passed with its length, or -1 when terminated
    bool terminated;
    int capacity;  // -1: a null buffer with capacity 0
    int result;
    DWORD error;  // GetLastError when result is 0
};

TEST(CodePage, MultiByteToWideCharConventions)
{
    const ToWideCase cases[] = {
        {"size of a terminated text counts the NUL", 932, 0, "abc", true, -1, 4, 0},
        {"terminated text fits", 932, 0, "abc", true, 4, 4, 0},
        {"no room for the NUL", 932, 0, "abc", true, 3, 0, ERROR_INSUFFICIENT_BUFFER},
        {"counted text has no NUL", 932, 0, "abc", false, 3, 3, 0},
        {"two kanji are two units", 932, 0, kKanjiSjis, false, -1, 2, 0},
        {"lead byte cut off", 932, 0, "\x93", false, -1, 0, ERROR_NO_UNICODE_TRANSLATION},
        {"UTF-8 kanji", CP_UTF8, 0, kKanjiUtf8, false, -1, 2, 0},
        {"surrogate pair", CP_UTF8, 0, "\xF0\x9F\x98\x80", false, -1, 2, 0},
        {"overlong UTF-8", CP_UTF8, 0, "\xC0\xAF", false, -1, 0, ERROR_NO_UNICODE_TRANSLATION},
        {"flags", CP_UTF8, 1, "abc", false, -1, 0, ERROR_INVALID_FLAGS},
        {"unknown code page", 1252, 0, "abc", false, -1, 0, ERROR_INVALID_PARAMETER},
        {"empty input", 932, 0, "", false, -1, 0, ERROR_INVALID_PARAMETER},
    };
    for (const ToWideCase &c : cases) {
        SCOPED_TRACE(c.what);
        char16_t buffer[16];
        // Clears what the previous row left, so an old error code cannot pass for this row's.
        SetLastError(0);
        // With -1 the call finds the end itself and counts the NUL, so "abc" gives 4. With its
        // length of 3 passed, it gives 3.
        int length = c.terminated ? -1 : static_cast<int>(c.input.size());
        // The real buffer has 16 units, but the call is told only the row's capacity, so a lack of
        // room can be tested without an overrun.
        int result =
            MultiByteToWideChar(c.codePage, c.flags, c.input.c_str(), length,
                                c.capacity < 0 ? nullptr : buffer, c.capacity < 0 ? 0 : c.capacity);
        EXPECT_EQ(result, c.result);
        // The last error has a meaning only after a failure, so successful rows do not look at it.
        if (result == 0) {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
}

TEST(CodePage, WideCharToMultiByteConventions)
{
    char buffer[16];
    // Starts as TRUE so that the FALSE expected later can only have been written by the call.
    BOOL usedDefault = TRUE;
    // Two kanji of two bytes each and the NUL make 5, so the capacity of 4 in the next call is one
    // byte short.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65e5\u672c", -1, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65e5\u672c", -1, buffer, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_EQ(WideCharToMultiByte(932, 0, u"\u65e5\u672c", -1, buffer, 5, nullptr, &usedDefault),
              5);
    EXPECT_EQ(std::string(buffer), kKanjiSjis);
    EXPECT_EQ(usedDefault, FALSE);
    // Characters without a code page 932 form fail rather than become '?'.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"caf\u00e9", 4, buffer, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // With CP_UTF8 a pointer for the used-default flag is itself an invalid parameter, although
    // "a" would convert.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, buffer, 16, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A high surrogate without its partner is no character and has no UTF-8 form.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xd800", 1, buffer, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

// CP_ACP stands for the code page that the registry names, 932 by default.
TEST(CodePage, AnsiCodePageComesFromTheRegistry)
{
    // Only a string holding a usable number counts. The dword 0xfde9 is 65001 as well, but it has
    // the wrong type, so 932 applies as it does for "garbage" and for no value.
    const char *const settings[] = {nullptr, "\"ACP\"=\"932\"", "\"ACP\"=\"garbage\"",
                                    "\"ACP\"=dword:0000fde9", "\"ACP\"=\"65001\""};
    for (const char *setting : settings) {
        SCOPED_TRACE(setting ? setting : "no setting");
        // A new directory and registry for each setting, so that no row relies on the one before.
        ScratchDir dir;
        TestRegistry registry(dir);
        registry.load(
            std::string(
                "Windows Registry Editor Version 5.00\n"
                "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage]\n") +
            (setting ? setting : "") + "\n");
        bool utf8 = setting && std::string(setting) == "\"ACP\"=\"65001\"";
        const char *ansi = utf8 ? kKanjiUtf8 : kKanjiSjis;
        char16_t wide[8];
        // Either encoding gives two units and the NUL, so 3 is right for both the 4-byte and the
        // 6-byte text.
        ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 8), 3);
        EXPECT_EQ(std::u16string(wide), u"\u65e5\u672c");
        char back[8];
        // The way back needs the original bytes and the NUL: 5 for code page 932 and 7 for UTF-8.
        ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 8, nullptr, nullptr),
                  static_cast<int>(strlen(ansi)) + 1);
        EXPECT_STREQ(back, ansi);
    }
}

}  // namespace
