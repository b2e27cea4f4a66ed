// The texts a blocking search reads from the network, as UTF-8: a table of
// UTF-16 units and what they become.
#include <gtest/gtest.h>

#include <string>

#include "upnp_search.h"

namespace {

struct UnitsCase {
    const char *name;
    std::u16string units;
    std::string utf8;
};

TEST(UpnpSearchText, WideTextBecomesValidUtf8)
{
    // The pair d83d dda8 encodes U+1F5A8, which is the four bytes f0 9f 96 a8. A surrogate without
    // its partner becomes U+FFFD (ef bf bd), one for each such unit, so a reversed pair gives two.
    // Tab, escape and delete each become a question mark. The literals are split before "b" and
    // "c" because a hexadecimal escape would otherwise take those letters as further digits.
    const UnitsCase cases[] = {
        {"ASCII", u"Front desk", "Front desk"},
        {"Japanese", u"\u8907\u5408\u6a5f", "\xe8\xa4\x87\xe5\x90\x88\xe6\xa9\x9f"},
        {"a surrogate pair",
         u"a\xd83d\xdda8"
         "b",
         "a\xf0\x9f\x96\xa8"
         "b"},
        {"a lone high surrogate", std::u16string(u"a") + char16_t(0xd83d) + u"b",
         "a\xef\xbf\xbd"
         "b"},
        {"a lone low surrogate", std::u16string(u"a") + char16_t(0xdda8) + u"b",
         "a\xef\xbf\xbd"
         "b"},
        {"a high surrogate at the end", std::u16string(u"a") + char16_t(0xd83d), "a\xef\xbf\xbd"},
        {"two high surrogates", std::u16string(u"a") + char16_t(0xd83d) + char16_t(0xd83d),
         "a\xef\xbf\xbd\xef\xbf\xbd"},
        {"reversed pair", std::u16string(u"a") + char16_t(0xdda8) + char16_t(0xd83d),
         "a\xef\xbf\xbd\xef\xbf\xbd"},
        {"control characters",
         u"a\tb\x1b"
         "c\x7f",
         "a?b?c?"},
    };
    for (const UnitsCase &c : cases)
        EXPECT_EQ(NetworkTextUtf8(c.units), c.utf8) << c.name;
}

}  // namespace
