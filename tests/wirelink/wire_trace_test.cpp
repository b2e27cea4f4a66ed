// The wire trace never shows the bytes behind a login or password command.
#include <gtest/gtest.h>

#include <string>

#include "escape_text.h"
#include "wire_trace.h"

namespace {

struct TraceCase {
    std::string payload;
    size_t visible;
};

const TraceCase kCases[] = {
    {Esc("*w12Lsecretsecret"), 6},    // user login: ESC*w12L
    {Esc("*w5Apass1"), 5},            // account login
    {Esc("*w-3Mabc"), 6},             // a negative number still masks
    {Esc("*h7p12Bdigest-bytes"), 8},  // ESC*h7p12B
    {"xx" + Esc("*w3Lpwd"), 7},       // the command need not open the frame
    {Esc("*w3L"), 5},                 // nothing behind the letter
    {Esc("*a300R"), 7},               // an ordinary command: all shown
    {Esc("*wL"), 4},                  // no number: not the template
    {Esc("*w12X"), 6},                // another letter
    {Esc("*h7pB"), 6},                // second number missing
    {Esc("*w"), 3},                   // cut short
    {"", 0},
};

TEST(WireTrace, MasksWhatFollowsCredentialCommands)
{
    for (const TraceCase &c : kCases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(c.visible, VisibleTraceLength(reinterpret_cast<const uint8_t *>(c.payload.data()),
                                                c.payload.size()));
    }
}

TEST(WireTrace, DescribesHexAndMaskedCount)
{
    std::string login = Esc("*w12Lsecretsecret");
    std::string text =
        DescribePayload(reinterpret_cast<const uint8_t *>(login.data()), login.size());
    EXPECT_EQ("1b2a7731324c <12 bytes masked>", text);
    EXPECT_EQ(std::string::npos, text.find("736563726574"));  // "secret" in hex

    std::string plain(200, 'A');
    text = DescribePayload(reinterpret_cast<const uint8_t *>(plain.data()), plain.size());
    EXPECT_EQ(252u + 4u, text.size());  // 126 bytes in hex, then " ..."
    EXPECT_EQ(" ...", text.substr(text.size() - 4));
    EXPECT_EQ("(empty)", DescribePayload(nullptr, 0));
}

}  // namespace
