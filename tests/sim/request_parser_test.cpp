// The simulator reads back what the library's encoders write: every row of
// both tables, and the sequences whose bytes or numbers need care.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_encoder.h"
#include "command_table.h"
#include "request_parser.h"
#include "sim_test_support.h"

namespace {

using mfpsim::ParseRequest;
using mfpsim::Request;
using mfpsim::RequestType;

Request Parse(const std::string &bytes)
{
    // The size travels with the pointer, so zero bytes inside a request are data and do not end
    // it.
    return ParseRequest(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

// The code a shared template resolves to.
uint32_t ResolvedInquiryCode(uint32_t code)
{
    // Where two rows share a template, the bytes cannot tell which of them was asked for, so the
    // parser settles on one: an inquiry for 1005 must read back as 1014. Codes not listed here
    // must come back unchanged.
    switch (code) {
    case 1005:
        return 1014;
    case 1010:
        return 1011;
    case 1022:
        return 1021;
    case 1025:
        return 1024;
    default:
        return code;
    }
}

// Encodes code's command the way the library's operation sends it: 7 for
// its numbers, and where the row carries bytes the 3 bytes "a\0b" with their
// count in the number that announces them.
std::string EncodeCommand(uint32_t code)
{
    char buffer[256] = {};
    const uint8_t bytes[] = {'a', 0, 'b'};
    uint32_t count = 0;
    switch (code) {
    case 1014:
    case 1018:
    case 1045:
        // The 3 is passed twice because the only number in these rows is the byte count itself,
        // which is why the test below expects 3 and not 7 as their value.
        count = SD_BuildCommandWithPassword(buffer, static_cast<uint16_t>(code), 3, bytes, 3);
        break;
    // Here the number and the byte count are separate, as in ESC *h3p4B with its value 3 and end
    // value 4, so 7 stays the value and 3 announces the bytes.
    case 1022:
        count = SD_BuildCommandWithPassword(buffer, static_cast<uint16_t>(code), 7, bytes, 3);
        break;
    case 1034:
    case 1044:
        count = SD_BuildCommandWithBinary(buffer, static_cast<uint16_t>(code), 3, bytes);
        break;
    case 1025:
        count = SD_BuildRangeCommand(buffer, static_cast<uint16_t>(code), 7, 9);
        break;
    default:
        count = SD_BuildCommand(buffer, static_cast<uint16_t>(code), 7);
    }
    // Building the string from the returned count keeps the zero in the middle of the bytes; a C
    // string would end there.
    return std::string(buffer, count);
}

TEST(RequestParser, EveryCommandOfBothTablesReadsBackToItsCode)
{
    int commands = 0;
    for (uint32_t code : SD_AllCommandCodes()) {
        // A row with an empty command template has nothing to encode.
        if (SD_FindCommandRow(code)->command[0] == 0)
            continue;
        ++commands;
        const std::string bytes = EncodeCommand(code);
        const Request request = Parse(bytes);
        // The parser reports this row as an upload and puts its number in uploadKind, so the
        // command checks below do not fit it.
        if (code == 4) {  // the upload request
            EXPECT_EQ(request.type, RequestType::Upload);
            EXPECT_EQ(request.uploadKind, 7);
            continue;
        }
        ASSERT_EQ(request.type, RequestType::Command) << "code " << code << ": " << request.problem;
        EXPECT_EQ(request.code, code);
        const std::string templ = SD_FindCommandRow(code)->command;
        // Only a template with '#' has a place for the number; for the others the value is left
        // unchecked.
        if (templ.find('#') != std::string::npos) {
            const bool counted =
                code == 1014 || code == 1018 || code == 1045 || code == 1034 || code == 1044;
            EXPECT_EQ(request.value, counted ? 3 : 7) << "code " << code;
        }
    }
    // Without this an empty table would pass, since the loop would have checked nothing.
    EXPECT_GT(commands, 0);
}

TEST(RequestParser, EveryInquiryOfBothTablesReadsBackWithItsKind)
{
    for (uint32_t code : SD_AllCommandCodes()) {
        for (char kind : {'E', 'C', 'R', 'L', 'H'}) {
            char buffer[256] = {};
            const uint32_t count = SD_BuildInquire(buffer, code, static_cast<uint8_t>(kind));
            // Zero bytes means that this code has no inquiry of this kind, which is not an error
            // here.
            if (count == 0)
                continue;
            const Request request = Parse(std::string(buffer, count));
            ASSERT_EQ(request.type, RequestType::Inquiry) << "code " << code << " kind " << kind;
            EXPECT_EQ(request.code, ResolvedInquiryCode(code)) << "kind " << kind;
            // 'E' templates keep their 'E' whatever the kind.
            EXPECT_EQ(request.kind, buffer[count - 1]);
            // The echo is what stands between the three bytes ESC *s and the closing kind letter.
            // ESC *s1024E is 8 bytes long, so the echo is the 4 bytes from offset 3, "1024".
            EXPECT_EQ(request.echo, std::string(buffer + 3, count - 4));
        }
    }
}

// One request and what it must parse to. An empty value or endValue means that no number was read,
// which differs from 0: ESC *w0A has the value 0, the reset has none. For Unparsed rows just the
// type is compared.
struct ParseCase {
    const char *name;
    std::string bytes;
    RequestType type;
    uint32_t code;
    std::optional<int32_t> value;
    std::optional<int32_t> endValue;
    std::string data;
};

void ExpectParses(const ParseCase &c)
{
    SCOPED_TRACE(c.name);
    const Request request = Parse(c.bytes);
    // A failed ASSERT leaves this helper alone, so the caller's loop still runs the remaining
    // cases.
    ASSERT_EQ(request.type, c.type) << request.problem;
    if (c.type == RequestType::Unparsed)
        return;
    EXPECT_EQ(request.code, c.code);
    EXPECT_EQ(request.value, c.value);
    EXPECT_EQ(request.endValue, c.endValue);
    EXPECT_EQ(request.data, c.data);
}

// Login data: name, NUL, credential bytes (zeros and high bytes included).
const std::string kTwelve("user\0pass\x01\xff\0", 12);

TEST(RequestParser, CommandsWithCountedBytesAndEdgeNumbers)
{
    // A count must match the bytes behind the letter exactly: ESC *w3L fails with two bytes and
    // with four. The one negative count allowed is -1, the logout, and nothing may follow it. The
    // numbers are 32-bit signed, so -2147483648 is read while 2147483648, one past the largest, is
    // not. A colon separates the codes of one letter: ESC *h1:5P is 1025 and ESC *h7P is 1024.
    const ParseCase cases[] = {
        {"login, 12 bytes with zeros",
         Esc("*w12L") + kTwelve,
         RequestType::Command,
         1014,
         12,
         {},
         kTwelve},
        {"logout", Esc("*w-1L"), RequestType::Command, 1014, -1, {}, ""},
        {"admin logout", Esc("*w-1M"), RequestType::Command, 1045, -1, {}, ""},
        {"account login with bytes wins over 1005",
         Esc("*w2A") + "xy",
         RequestType::Command,
         1018,
         2,
         {},
         "xy"},
        {"account login with no bytes", Esc("*w0A"), RequestType::Command, 1018, 0, {}, ""},
        {"count above the bytes", Esc("*w3L") + "ab", RequestType::Unparsed, 0, {}, {}, ""},
        {"count below the bytes", Esc("*w3L") + "abcd", RequestType::Unparsed, 0, {}, {}, ""},
        {"negative count but -1", Esc("*w-2L"), RequestType::Unparsed, 0, {}, {}, ""},
        {"bytes behind a logout", Esc("*w-1L") + "x", RequestType::Unparsed, 0, {}, {}, ""},
        {"box with password", Esc("*h3p4B") + "abcd", RequestType::Command, 1022, 3, 4, "abcd"},
        {"box password count off", Esc("*h3p4B") + "abc", RequestType::Unparsed, 0, {}, {}, ""},
        {"scan parameters",
         Esc("*z2G") + std::string("\0\1", 2),
         RequestType::Command,
         1044,
         2,
         {},
         std::string("\0\1", 2)},
        {"page range", Esc("*h1:5P"), RequestType::Command, 1025, 1, 5, ""},
        {"page number", Esc("*h7P"), RequestType::Command, 1024, 7, {}, ""},
        {"reset", Esc("E"), RequestType::Command, 0, {}, {}, ""},
        {"smallest value", Esc("*a-2147483648R"), RequestType::Command, 8, INT32_MIN, {}, ""},
        {"value past 32 bits", Esc("*a2147483648R"), RequestType::Unparsed, 0, {}, {}, ""},
        {"no digits", Esc("*aR"), RequestType::Unparsed, 0, {}, {}, ""},
        {"trailing bytes", Esc("*a300Rx"), RequestType::Unparsed, 0, {}, {}, ""},
        {"empty", "", RequestType::Unparsed, 0, {}, {}, ""},
        {"ESC alone", Esc(""), RequestType::Unparsed, 0, {}, {}, ""},
        {"no ESC", "*s25E", RequestType::Unparsed, 0, {}, {}, ""},
        {"inquiry prefix alone", Esc("*s"), RequestType::Unparsed, 0, {}, {}, ""},
        {"no kind letter", Esc("*s10323X"), RequestType::Unparsed, 0, {}, {}, ""},
        {"unknown inquiry", Esc("*s99999E"), RequestType::Unparsed, 0, {}, {}, ""},
    };
    for (const ParseCase &c : cases)
        ExpectParses(c);
}

TEST(RequestParser, UploadsCarryKindAndArgument)
{
    const Request plain = Parse(Esc("*s258U"));
    ASSERT_EQ(plain.type, RequestType::Upload);
    EXPECT_EQ(plain.code, 4u);
    EXPECT_EQ(plain.uploadKind, 258);
    EXPECT_FALSE(plain.uploadArgument);
    EXPECT_EQ(plain.echo, "258");

    // The number behind the colon goes to uploadArgument, while the echo keeps both numbers and
    // the colon as they were sent.
    const Request jobs = Parse(Esc("*s302:3U"));
    ASSERT_EQ(jobs.type, RequestType::Upload);
    EXPECT_EQ(jobs.uploadKind, 302);
    EXPECT_EQ(jobs.uploadArgument, 3);
    EXPECT_EQ(jobs.echo, "302:3");

    // A colon promises an argument, so it may not stand without digits, and neither may an upload
    // without its kind.
    EXPECT_EQ(Parse(Esc("*s302:U")).type, RequestType::Unparsed);
    EXPECT_EQ(Parse(Esc("*sU")).type, RequestType::Unparsed);
}

TEST(RequestParser, EveryCutOfALoginIsUnparsed)
{
    // ESC *w12L is 6 bytes and the login data 12, so the loop tries lengths 0 to 17 and stops
    // short of the whole request, which would parse. At length 0 the vector's data() may be null,
    // so the parser must look at the size before it reads.
    const std::string whole = Esc("*w12L") + kTwelve;
    for (size_t length = 0; length < whole.size(); ++length) {
        // Each prefix on the heap of exactly its size, so a read past it shows.
        std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<long>(length));
        const Request request = ParseRequest(prefix.data(), prefix.size());
        // ESC *w12 alone, or with the 'L' and too few bytes: never a command
        EXPECT_EQ(request.type, RequestType::Unparsed) << "length " << length;
    }
}

}  // namespace
