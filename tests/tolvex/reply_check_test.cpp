// The reply grammar: number, acknowledgement and text replies, and upload
// headers. In the texts below '^' stands for ESC.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "reply_check.h"

namespace {

// text with every '^' turned into ESC.
std::string Wire(const char *text)
{
    std::string bytes(text);
    for (char &c : bytes) {
        if (c == '^') {
            c = 27;
        }
    }
    return bytes;
}

struct ReplyCase {
    const char *sent;
    const char *reply;
    char term;
    HRESULT result;
    int32_t value;
};

void ExpectReply(const ReplyCase &c)
{
    SCOPED_TRACE(std::string(c.sent) + " answered by " + c.reply);
    int32_t value = 12345;  // must be overwritten on every path
    EXPECT_EQ(SD_VerifyResponse(Wire(c.sent).c_str(), Wire(c.reply).c_str(), &value, c.term),
              c.result);
    EXPECT_EQ(value, c.value);
}

TEST(ReplyCheck, NumberReplies)
{
    const ReplyCase cases[] = {
        {"^*s25E", "^*s25d1V", 'V', S_OK, 1},
        {"^*s25E", "^*s25d-3V", 'V', S_OK, -3},
        {"^*s25E", "^*s25dN", 'V', S_FALSE, 0},
        {"^*s25E", "^*s25d5N", 'V', S_FALSE, 0},  // 'N' in place of the terminator
        {"^*s25E", "^*s25d-N", 'V', S_FALSE, 0},
        {"^*s25E", "^*s26d1V", 'V', E_FAIL, 0},  // echo of another inquiry
        {"^*s25E", "^*s25d1X", 'V', E_FAIL, 0},  // wrong terminator
        {"^*s25E", "^*s25dV", 'V', S_OK, 0},     // no digits
        {"^*s25E", "^*s25d007V", 'V', S_OK, 7},
        {"^*s25E", "\r\nxy^*s25d7V", 'V', S_OK, 7},  // bytes before the ESC are skipped
        {"^*s25E", "^*s25d7Vtrailing", 'V', S_OK, 7},
        {"^*s10323C", "^*s10323r1V", 'V', S_OK, 1},  // acknowledgement
        {"^*s10323C", "^*s10323r0V", 'V', S_OK, 0},
        {"^*s10323C", "^*s10323d1V", 'V', E_FAIL, 0},  // reply letter of another kind
        {"^*s25L", "^*s25k3V", 'V', S_OK, 3},
        {"^*s25H", "^*s25g3V", 'V', S_OK, 3},
    };
    for (const ReplyCase &c : cases) {
        ExpectReply(c);
    }
}

TEST(ReplyCheck, BrokenReplies)
{
    const ReplyCase cases[] = {
        {"^*s25E", "^*s25E1V", 'V', E_FAIL, 0},  // full echo, no reply letter
        {"^*s25E", "^*s25E", 'V', E_FAIL, 0},
        {"^*s25E", "", 'V', E_FAIL, 0},
        {"^*s25E", "*s25d1V", 'V', E_FAIL, 0},  // no ESC at all
        {"^*s25E", "^", 'V', E_FAIL, 0},
        {"^*s25E", "^*s25d", 'V', E_FAIL, 0},    // ends after the reply letter
        {"^*s25E", "^*s25d12", 'V', E_FAIL, 0},  // ends inside the number
        {"^*s25E", "^*s25d1-2V", 'V', E_FAIL, 0},
        {"^*s25E", "^*s25d--2V", 'V', E_FAIL, 0},
        {"^*s25E", "^^*s25d1V", 'V', E_FAIL, 0},
        {"", "^*s25d1V", 'V', E_FAIL, 0},           // nothing sent to compare with
        {"^*s4R", "^*s4p5Whello", 'V', E_FAIL, 0},  // text reply where a number belongs
    };
    for (const ReplyCase &c : cases) {
        ExpectReply(c);
    }
}

// Overflowing digits are a malformed reply, not a wrapped value.
TEST(ReplyCheck, NumbersAtTheSigned32BitLimits)
{
    const ReplyCase cases[] = {
        {"^*s25E", "^*s25d2147483647V", 'V', S_OK, INT32_MAX},
        {"^*s25E", "^*s25d-2147483648V", 'V', S_OK, INT32_MIN},
        {"^*s25E", "^*s25d2147483648V", 'V', E_FAIL, 0},
        {"^*s25E", "^*s25d-2147483649V", 'V', E_FAIL, 0},
        {"^*s25E", "^*s25d4294967297V", 'V', E_FAIL, 0},  // would wrap to 1 in 32 bits
        {"^*s25E", "^*s25d000000000000000000002147483647V", 'V', S_OK, INT32_MAX},
        {"^*s25E", "^*s25d99999999999999999999999999999V", 'V', E_FAIL, 0},
    };
    for (const ReplyCase &c : cases) {
        ExpectReply(c);
    }
}

TEST(ReplyCheck, TextReplies)
{
    const ReplyCase cases[] = {
        {"^*s4R", "^*s4p5Whello", 'W', S_OK, 5},
        {"^*s20102R", "^*s20102p0W", 'W', S_OK, 0},
        {"^*s20102R", "^*s20102pN", 'W', S_FALSE, 0},
        {"^*s4R", "^*s4p5Vhello", 'W', E_FAIL, 0},
    };
    for (const ReplyCase &c : cases) {
        ExpectReply(c);
    }
}

TEST(ReplyCheck, ReplyLetters)
{
    const std::pair<char, char> pairs[] = {
        {'R', 'p'}, {'L', 'k'}, {'H', 'g'}, {'E', 'd'}, {'C', 'r'},
        {'U', 't'}, {'e', 0},   {'S', 0},   {'V', 0},   {0, 0},
    };
    for (const auto &[kind, letter] : pairs) {
        EXPECT_EQ(SD_ReplyLetterFor(kind), letter) << kind;
    }
}

struct UploadCase {
    const char *reply;
    char term;
    HRESULT result;
    int32_t size;
    int32_t count;
    int32_t total;
};

void ExpectUploadHead(const char *sent, const UploadCase &c)
{
    SCOPED_TRACE(std::string(sent) + " answered by " + c.reply);
    int32_t size = 12345;
    int32_t count = 12345;
    int32_t total = 12345;
    EXPECT_EQ(SD_VerifyUploadResponse(Wire(sent).c_str(), Wire(c.reply).c_str(), &size, &count,
                                      &total, c.term),
              c.result);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(total, c.total);
}

TEST(ReplyCheck, UploadHeads)
{
    const UploadCase cases[] = {
        {"^*s257t0:0/0W", 'W', S_OK, 0, 0, 0},
        {"^*s257t120:1/3W<data follows>", 'W', S_OK, 120, 1, 3},
        {"junk^*s257t8:2/2W", 'W', S_OK, 8, 2, 2},
        {"^*s257t2147483647:2147483647/2147483647W", 'W', S_OK, INT32_MAX, INT32_MAX, INT32_MAX},
        {"^*s257t-5:0/0W", 'W', S_OK, -5, 0, 0},  // the caller rejects negative sizes
        {"^*s257t::/W", 'W', E_FAIL, 0, 0, 0},
        {"^*s257tN", 'W', S_FALSE, 0, 0, 0},
        {"^*s257t12N", 'W', S_FALSE, 0, 0, 0},
        {"^*s257t12:1/3", 'W', E_FAIL, 0, 1, 3},  // no terminator: count and total kept
        {"^*s257t12:1/3V", 'W', E_FAIL, 0, 1, 3},
        {"^*s257t12:1-3W", 'W', E_FAIL, 0, 1, 0},
        {"^*s257t12/1:3W", 'W', E_FAIL, 0, 0, 0},
        {"^*s257t12:-1/3W", 'W', E_FAIL, 0, 0, 0},  // only the size may be negative
        {"^*s257t12", 'W', E_FAIL, 0, 0, 0},
        {"^*s257d12:1/3W", 'W', E_FAIL, 0, 0, 0},  // reply letter of a number reply
        {"^*s258t12:1/3W", 'W', E_FAIL, 0, 0, 0},  // echo of another upload
        {"^*s257U12:1/3W", 'W', E_FAIL, 0, 0, 0},  // full echo, no reply letter
        {"", 'W', E_FAIL, 0, 0, 0},
        {"^*s257t2147483648:1/1W", 'W', E_FAIL, 0, 0, 0},
        {"^*s257t1:2147483648/1W", 'W', E_FAIL, 0, 0, 0},
        {"^*s257t1:1/99999999999999999999W", 'W', E_FAIL, 0, 1, 0},
    };
    for (const UploadCase &c : cases) {
        ExpectUploadHead("^*s257U", c);
    }
}

TEST(ReplyCheck, UploadHeadNeedsAnUploadSent)
{
    ExpectUploadHead("^*s25E", {"^*s25t1:1/1W", 'W', E_FAIL, 0, 0, 0});
    ExpectUploadHead("^*s25E", {"^*s25d1V", 'W', E_FAIL, 0, 0, 0});
}

TEST(ReplyCheck, NullArguments)
{
    int32_t value = 7;
    int32_t count = 7;
    int32_t total = 7;
    EXPECT_EQ(SD_VerifyResponse(nullptr, "x", &value, 'V'), E_INVALIDARG);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(SD_VerifyResponse("x", nullptr, &value, 'V'), E_INVALIDARG);
    EXPECT_EQ(SD_VerifyResponse("x", "x", nullptr, 'V'), E_INVALIDARG);
    EXPECT_EQ(SD_VerifyUploadResponse("x", nullptr, &value, &count, &total, 'W'), E_INVALIDARG);
    EXPECT_EQ(SD_VerifyUploadResponse("x", "x", &value, nullptr, &total, 'W'), E_INVALIDARG);
}

}  // namespace
