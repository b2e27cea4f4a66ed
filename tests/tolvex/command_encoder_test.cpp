// The five encoders: the exact bytes they write, ESC and appended bytes
// included, their counts, and that they write nothing when there is nothing
// to encode.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "command_encoder.h"
#include "command_table.h"
#include "escape_text.h"

namespace {

using namespace std::string_literals;

// A byte the encoders never write, to see where writing stopped.
constexpr char kUntouched = static_cast<char>(0xA5);
// Has to hold the longest text of these tests and one untouched byte after its NUL: 200 data bytes
// behind a 7-byte head make 207, or 208 with the NUL.
constexpr size_t kBufferSize = 300;

using Encode = std::function<uint32_t(char *)>;

// The call is wrapped in a function that takes only the buffer, so encoders with different
// parameters can share one table and one check.
struct EncodeCase {
    const char *name;
    Encode encode;
    std::string bytes;  // expected, without the closing NUL
};

// Fills the buffer with the marker byte, encodes once, then checks the count, the bytes, the NUL
// and the first byte after it. The count leaves out the NUL.
void ExpectEncodes(const EncodeCase &c)
{
    SCOPED_TRACE(c.name);
    char buffer[kBufferSize];
    memset(buffer, kUntouched, sizeof buffer);
    const uint32_t count = c.encode(buffer);
    // An ASSERT, because count is used as an index below and a wrong one could point outside the
    // buffer.
    ASSERT_EQ(count, c.bytes.size());
    // Built from the count and not from the NUL, so zero bytes inside appended data are compared
    // too.
    EXPECT_EQ(std::string(buffer, count), c.bytes);
    EXPECT_EQ(buffer[count], 0) << "closing NUL";
    EXPECT_EQ(buffer[count + 1], kUntouched) << "written past the NUL";
}

// Has no terminating zero, so an encoder has to go by the length it is given.
const uint8_t kPassword4[] = {'a', 'b', 'c', 'd'};
// A zero in the middle would cut the data short if it were handled as a C string, and 0xFF has its
// top bit set.
const uint8_t kBytesWithZero[] = {'x', 0, 0xFF, 'y'};

TEST(CommandEncoder, WritesTheListedBytes)
{
    // '#' takes the number and '$' the second value: row 1025, "*h#:$P", with 1 and 5 gives
    // "*h1:5P". For a password '$' is its length, so row 1022, "*h#p$B", with box 3 and 4 bytes
    // gives "*h3p4B" and then the bytes. An inquiry puts the kind in place of a final 'R', so
    // "10323R" under 'C' becomes "10323C", while a final 'E' stays.
    const EncodeCase cases[] = {
        // The worked examples.
        {"X resolution 300", [](char *b) { return SD_BuildCommand(b, 8, 300); }, Esc("*a300R")},
        {"user logout", [](char *b) { return SD_BuildCommand(b, 1014, -1); }, Esc("*w-1L")},
        {"page range 1 to 5", [](char *b) { return SD_BuildRangeCommand(b, 1025, 1, 5); },
         Esc("*h1:5P")},
        {"box 3 with password",
         [](char *b) { return SD_BuildCommandWithPassword(b, 1022, 3, kPassword4, 4); },
         Esc("*h3p4Babcd")},
        {"ack of X resolution", [](char *b) { return SD_BuildInquire(b, 8, 'C'); },
         Esc("*s10323C")},
        {"interface major version", [](char *b) { return SD_BuildInquire(b, 1042, 'E'); },
         Esc("*s21004E")},

        // Numbers.
        {"zero", [](char *b) { return SD_BuildCommand(b, 8, 0); }, Esc("*a0R")},
        {"INT32_MIN in full", [](char *b) { return SD_BuildCommand(b, 8, INT32_MIN); },
         Esc("*a-2147483648R")},
        {"INT32_MAX", [](char *b) { return SD_BuildCommand(b, 9, INT32_MAX); },
         Esc("*a2147483647S")},
        {"range at the 16-bit limits",
         [](char *b) { return SD_BuildRangeCommand(b, 1025, INT16_MIN, INT16_MAX); },
         Esc("*h-32768:32767P")},
        {"template without a number", [](char *b) { return SD_BuildCommand(b, 0, 99); }, Esc("E")},
        {"fixed command", [](char *b) { return SD_BuildCommand(b, 1037, 5); }, Esc("*w1S")},
        {"upload request", [](char *b) { return SD_BuildCommand(b, 4, 257); }, Esc("*s257U")},

        // '$' per encoder.
        {"plain command copies '$'", [](char *b) { return SD_BuildCommand(b, 1022, 7); },
         Esc("*h7p$B")},
        {"range on a template without '$'",
         [](char *b) { return SD_BuildRangeCommand(b, 8, 5, 9); }, Esc("*a5R")},
        {"binary drops '$'",
         [](char *b) { return SD_BuildCommandWithBinary(b, 1022, 2, kPassword4); }, Esc("*h2pBab")},

        // Appended bytes.
        {"empty password",
         [](char *b) { return SD_BuildCommandWithPassword(b, 1022, 3, nullptr, 0); },
         Esc("*h3p0B")},
        {"login data with zero bytes",
         [](char *b) { return SD_BuildCommandWithPassword(b, 1014, 4, kBytesWithZero, 4); },
         Esc("*w4L") + "x\0\xFFy"s},
        {"logout through the password encoder",
         [](char *b) { return SD_BuildCommandWithPassword(b, 1014, -1, nullptr, 0); },
         Esc("*w-1L")},
        {"empty data", [](char *b) { return SD_BuildCommandWithBinary(b, 1034, 0, nullptr); },
         Esc("*h0G")},
        {"data with zero bytes",
         [](char *b) { return SD_BuildCommandWithBinary(b, 1044, 4, kBytesWithZero); },
         Esc("*z4G") + "x\0\xFFy"s},

        // Inquiries.
        {"'E' template stays 'E' under kind 'C'",
         [](char *b) { return SD_BuildInquire(b, 44, 'C'); }, Esc("*s25E")},
        {"text inquiry", [](char *b) { return SD_BuildInquire(b, 1014, 'R'); }, Esc("*s20102R")},
        {"only the low byte of the kind",
         [](char *b) { return SD_BuildInquire(b, 0, 0x4500u | 'C'); }, Esc("*s20112C")},
        {"upload inquiry", [](char *b) { return SD_BuildInquire(b, 4, 'U'); }, Esc("*s10902U")},
        {"last inquiry before the gap", [](char *b) { return SD_BuildInquire(b, 59, 'E'); },
         Esc("*s1034E")},
    };
    for (const EncodeCase &c : cases) {
        ExpectEncodes(c);
    }
}

// A password longer than the template proves the count includes it all.
TEST(CommandEncoder, CountsEveryAppendedByte)
{
    // The bytes run from 0 to 199, so each position has its own value and a lost or shifted byte
    // shows up in the comparison.
    uint8_t data[200];
    for (size_t i = 0; i < sizeof data; ++i) {
        data[i] = static_cast<uint8_t>(i);  // starts with a zero byte
    }
    // The length is passed explicitly; without it the string would end at the first data byte,
    // which is zero.
    const std::string expected =
        Esc("*h200G") + std::string(reinterpret_cast<const char *>(data), sizeof data);
    ExpectEncodes({"200 data bytes",
                   [&](char *b) { return SD_BuildCommandWithBinary(b, 1034, sizeof data, data); },
                   expected});
}

// A return of 0 is not enough: the whole buffer must keep the marker, so not even a closing NUL
// may be written.
void ExpectNothingWritten(const char *name, const Encode &encode)
{
    SCOPED_TRACE(name);
    char buffer[kBufferSize];
    memset(buffer, kUntouched, sizeof buffer);
    EXPECT_EQ(encode(buffer), 0u);
    for (char byte : buffer) {
        // Stops at the first changed byte rather than reporting up to 300 of them.
        ASSERT_EQ(byte, kUntouched);
    }
}

TEST(CommandEncoder, CodesWithoutARowWriteNothing)
{
    // The neighbours of the two tables: 108 follows the last row of the first, 999 and 1047 lie on
    // either side of the second, and 9999 is far outside.
    for (uint16_t code : {uint16_t{108}, uint16_t{999}, uint16_t{1047}, uint16_t{9999}}) {
        SCOPED_TRACE(code);
        ExpectNothingWritten("command", [=](char *b) { return SD_BuildCommand(b, code, 1); });
        ExpectNothingWritten("range", [=](char *b) { return SD_BuildRangeCommand(b, code, 1, 2); });
        ExpectNothingWritten("password", [=](char *b) {
            return SD_BuildCommandWithPassword(b, code, 1, kPassword4, 4);
        });
        ExpectNothingWritten(
            "binary", [=](char *b) { return SD_BuildCommandWithBinary(b, code, 4, kPassword4); });
        ExpectNothingWritten("inquiry", [=](char *b) { return SD_BuildInquire(b, code, 'E'); });
    }
    // Cut to 16 bits, 65544 would become 8, a code that does have an inquiry.
    ExpectNothingWritten("inquiry code above 16 bits",
                         [](char *b) { return SD_BuildInquire(b, 65536 + 8, 'C'); });
}

// A row may exist and still lack the template an encoder needs. Row 44 has only an inquiry, row 3
// only a command, and rows 73 and 1046 have neither.
TEST(CommandEncoder, RowsWithoutTheTemplateWriteNothing)
{
    ExpectNothingWritten("inquiry-only row, command",
                         [](char *b) { return SD_BuildCommand(b, 44, 1); });
    ExpectNothingWritten("inquiry-only row, range",
                         [](char *b) { return SD_BuildRangeCommand(b, 44, 1, 2); });
    ExpectNothingWritten("inquiry-only row, password", [](char *b) {
        return SD_BuildCommandWithPassword(b, 44, 1, kPassword4, 4);
    });
    ExpectNothingWritten("inquiry-only row, binary",
                         [](char *b) { return SD_BuildCommandWithBinary(b, 44, 4, kPassword4); });
    ExpectNothingWritten("command-only row, inquiry",
                         [](char *b) { return SD_BuildInquire(b, 3, 'E'); });
    ExpectNothingWritten("empty row, command", [](char *b) { return SD_BuildCommand(b, 73, 1); });
    ExpectNothingWritten("empty row, inquiry",
                         [](char *b) { return SD_BuildInquire(b, 1046, 'E'); });
}

TEST(CommandEncoder, MissingBytesWriteNothing)
{
    // A null pointer with a length of 4 stops the whole command, so no head goes out that
    // announces bytes which never follow. With length 0 null is accepted, as the empty password
    // case shows.
    ExpectNothingWritten(
        "password", [](char *b) { return SD_BuildCommandWithPassword(b, 1022, 1, nullptr, 4); });
    // This encoder has no separate length: the number in the command, here 4, is also the count of
    // data bytes.
    ExpectNothingWritten("data",
                         [](char *b) { return SD_BuildCommandWithBinary(b, 1034, 4, nullptr); });
}

// The exchange layer sizes its buffers from these bounds.
TEST(CommandEncoder, LongestTextsStayWithinTheBounds)
{
    char buffer[kBufferSize];
    uint32_t longestHead = 0;
    uint32_t longestPlain = 0;
    uint32_t longestInquiry = 0;
    // Runs over the gap from 108 to 999 as well; those codes return 0 and so cannot raise a
    // maximum.
    for (uint32_t code = 0; code < 1047; ++code) {
        const auto command = static_cast<uint16_t>(code);
        // INT32_MIN gives the longest number text, 11 characters with its sign.
        longestPlain = std::max(longestPlain, SD_BuildCommand(buffer, command, INT32_MIN));
        // Two numbers of 6 characters each: row 1025 becomes ESC, "*h-32768:-32768P", which is 17
        // bytes and reaches the limit checked below.
        longestPlain =
            std::max(longestPlain, SD_BuildRangeCommand(buffer, command, INT16_MIN, INT16_MIN));
        // With no password bytes the count is that of the head alone.
        longestHead = std::max(longestHead,
                               SD_BuildCommandWithPassword(buffer, command, INT32_MIN, nullptr, 0));
        // The kind replaces a letter and adds none, so trying 'E' covers the length for other
        // kinds. ESC, "*s" and six characters such as "20112E" make 9.
        longestInquiry = std::max(longestInquiry, SD_BuildInquire(buffer, code, 'E'));
    }
    EXPECT_LE(longestPlain, 17u);  // with its NUL, well inside the 20-byte buffer
    // A 32-bit length can take 10 digits and the 0 used here took one, hence the 9. Row 1022 gives
    // a head of 17 bytes this way, so 26 with the longest length.
    EXPECT_LE(longestHead + 9, kMaxCommandHeadLength);  // PwdLength 0 wrote 1, not 10 digits
    EXPECT_LE(longestInquiry, kMaxInquiryLength);
}

}  // namespace
