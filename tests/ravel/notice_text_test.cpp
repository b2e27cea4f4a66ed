// The presence notice's exact text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "notice_text.h"

namespace {

// Each case gives BuildPresenceNotice a kind, a URL and a UDN and compares the bytes it wrote, up
// to the length it returned, with the exact text. A null URL or UDN drops its whole line, while an
// empty one keeps the label with nothing after it. The limits test then gives texts too long for
// the buffer and expects that whole lines are dropped and none is cut.
struct NoticeCase {
    const char *name;
    NoticeKind kind;
    const char *url;
    const char *udn;
    std::string text;
};

// Test names show the case name.
void PrintTo(const NoticeCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoticeText : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeText, IsWholeLinesInOrder)
{
    const NoticeCase &c = GetParam();
    // Left uninitialized, so the zeros checked after the text must come from BuildPresenceNotice
    // itself.
    char notice[kNoticeBuffer];
    size_t length = BuildPresenceNotice(c.kind, c.url, c.udn, notice);
    EXPECT_EQ(std::string(notice, length), c.text);
    for (size_t i = length; i < kNoticeBuffer; ++i)
        ASSERT_EQ(notice[i], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeText,
    ::testing::Values(
        NoticeCase{"arrival", NoticeKind::Arrival, "http://10.0.0.5:80/d.xml", "uuid:1",
                   "NTS: \"ssdp:alive\"\nBASEURL: http://10.0.0.5:80/d.xml\nUSN: uuid:1\n"},
        NoticeCase{"departure", NoticeKind::Departure, "http://h/d.xml", "uuid:2",
                   "NTS: \"ssdp:byebye\"\nBASEURL: http://h/d.xml\nUSN: uuid:2\n"},
        NoticeCase{"noUrl", NoticeKind::Arrival, nullptr, "uuid:3",
                   "NTS: \"ssdp:alive\"\nUSN: uuid:3\n"},
        NoticeCase{"noUdn", NoticeKind::Departure, "http://h/", nullptr,
                   "NTS: \"ssdp:byebye\"\nBASEURL: http://h/\n"},
        NoticeCase{"neither", NoticeKind::Arrival, nullptr, nullptr, "NTS: \"ssdp:alive\"\n"},
        NoticeCase{"emptyTexts", NoticeKind::Arrival, "", "",
                   "NTS: \"ssdp:alive\"\nBASEURL: \nUSN: \n"}),
    [](const ::testing::TestParamInfo<NoticeCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST(NoticeTextLimits, LineThatDoesNotFitIsLeftOutWhole)
{
    // The URL's line fits (1003 bytes after the first line's 18); the UDN's
    // line would pass the buffer and is left out: the text stays whole lines.
    const std::string url(1003 - 10, 'u');
    char notice[kNoticeBuffer];
    size_t length = BuildPresenceNotice(NoticeKind::Arrival, url.c_str(), "uuid:1", notice);
    EXPECT_EQ(std::string(notice, length), "NTS: \"ssdp:alive\"\nBASEURL: " + url + "\n");
    // The text ends at 18 + 1003 = 1021 bytes, with room left for a terminating zero.
    EXPECT_LT(length, kNoticeBuffer);

    // Neither line fits now, so the first line stands alone.
    const std::string huge(5000, 'h');
    length = BuildPresenceNotice(NoticeKind::Departure, huge.c_str(), huge.c_str(), notice);
    EXPECT_EQ(std::string(notice, length), "NTS: \"ssdp:byebye\"\n");
}

}  // namespace
