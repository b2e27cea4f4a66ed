// The port text of ND_Open: what parses, into which host, port and device
// name, and what is refused.
#include <gtest/gtest.h>

#include "port_text.h"

namespace {

// For a text that is refused, ExpectParse looks at neither host, port nor deviceName, so those
// rows just fill them.
struct PortCase {
    const char *text;
    bool parses;
    const char *host;
    uint16_t port;
    const char *deviceName;
};

// The host keeps its spelling, while the device name is normalised: lower case, brackets around
// IPv6, port without leading zeros. So "localhost:007" gives port 7 and "localhost:7". Leading
// zeros have a limit, though: the nine digits of 000059158 are refused although the value would
// fit.
const PortCase kCases[] = {
    {"192.168.1.20:59158", true, "192.168.1.20", 59158, "192.168.1.20:59158"},
    {"127.0.0.1:1", true, "127.0.0.1", 1, "127.0.0.1:1"},
    {"10.0.0.1:65535", true, "10.0.0.1", 65535, "10.0.0.1:65535"},
    {"[::1]:59159", true, "::1", 59159, "[::1]:59159"},
    {"::1:59159", true, "::1", 59159, "[::1]:59159"},  // the port is after the last colon
    {"[FE80::1%eth0]:80", true, "FE80::1%eth0", 80, "[fe80::1%eth0]:80"},
    {"Scanner.Office.Example:59158", true, "Scanner.Office.Example", 59158,
     "scanner.office.example:59158"},
    {"localhost:007", true, "localhost", 7, "localhost:7"},
    {"", false, "", 0, ""},
    {"192.168.1.20", false, "", 0, ""},
    {"192.168.1.20:", false, "", 0, ""},
    {":59158", false, "", 0, ""},
    {"192.168.1.20:0", false, "", 0, ""},
    {"192.168.1.20:65536", false, "", 0, ""},
    {"192.168.1.20:000059158", false, "", 0, ""},
    {"192.168.1.20:59a58", false, "", 0, ""},
    {"192.168.1.20:-1", false, "", 0, ""},
    {"192.168.1.20: 59158", false, "", 0, ""},
    {"scan ner:59158", false, "", 0, ""},
    {"[::1:59159", false, "", 0, ""},
    {"::1]:59159", false, "", 0, ""},
    {"[]:59159", false, "", 0, ""},
    {"[10.0.0.1]:59159", false, "", 0, ""},  // brackets hold IPv6 only
    {"[::1]x:59159", false, "", 0, ""},
    {"host\t:1", false, "", 0, ""},
};

void ExpectParse(const PortCase &c)
{
    SCOPED_TRACE(c.text);
    PortText parsed;
    // A marker that shows a refused text leaves the caller's host untouched.
    parsed.host = "unchanged";
    // A failed ASSERT leaves only this helper, so the loop still tries the remaining rows.
    ASSERT_EQ(c.parses, ParsePortText(c.text, &parsed));
    if (!c.parses) {
        EXPECT_EQ("unchanged", parsed.host);
        return;
    }
    EXPECT_EQ(c.host, parsed.host);
    EXPECT_EQ(c.port, parsed.port);
    EXPECT_EQ(c.deviceName, parsed.deviceName);
}

TEST(PortText, ParsesOrRefusesEachForm)
{
    for (const PortCase &c : kCases)
        ExpectParse(c);
}

TEST(PortText, RefusesNullAndOverlongText)
{
    PortText parsed;
    EXPECT_FALSE(ParsePortText(nullptr, &parsed));
    // The longest host accepted has 255 characters; this is one more, with a valid port, so only
    // the length can be the reason.
    std::string longHost(256, 'a');
    EXPECT_FALSE(ParsePortText((longHost + ":1").c_str(), &parsed));
    std::string longest(255, 'a');
    EXPECT_TRUE(ParsePortText((longest + ":1").c_str(), &parsed));
    std::string huge(100000, '1');
    EXPECT_FALSE(ParsePortText(huge.c_str(), &parsed));
}

}  // namespace
