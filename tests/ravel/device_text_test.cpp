// Wide texts of the UPnP API as ANSI fields: the cut at the field's size
// falls between characters, and a cut text stays the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_text.h"
#include "log_test_support.h"
#include "upnp_test_objects.h"

namespace {

std::vector<OLECHAR> Wide(const std::u16string &text)
{
    std::vector<OLECHAR> wide(text.begin(), text.end());
    wide.push_back(0);
    return wide;
}

// The thread's ANSI code page is 932 here (the test registry names no other;
// under Wine the test locale is Japanese).
class DeviceText : public ::testing::Test {
protected:
    LogScratch scratch_{""};
};

TEST_F(DeviceText, ShortTextIsConvertedWhole)
{
    auto wide = Wide(u"uuid:1234-abcd");
    EXPECT_EQ(WideToAnsiField(wide.data()), "uuid:1234-abcd");
    EXPECT_EQ(WideToAnsiField(nullptr), "");
}

TEST_F(DeviceText, LongTextIsCutAt255Bytes)
{
    auto wide = Wide(std::u16string(300, u'a'));
    EXPECT_EQ(WideToAnsiField(wide.data()), std::string(255, 'a'));
}

TEST_F(DeviceText, CutNeverSplitsADoubleByteCharacter)
{
    // 254 single bytes, then a character of two bytes in code page 932: it
    // does not fit in 255 bytes and is left out whole.
    auto wide = Wide(std::u16string(254, u'a') + u"\u3042" + u"b");
    std::string field = WideToAnsiField(wide.data());
    EXPECT_EQ(field, std::string(254, 'a'));
    auto fits = Wide(std::u16string(253, u'a') + u"\u3042" + u"b");
    EXPECT_EQ(WideToAnsiField(fits.data()), std::string(253, 'a') + "\x82\xa0");
}

TEST_F(DeviceText, CharacterOutsideTheCodePageBecomesQuestionMark)
{
    auto wide = Wide(u"uuid:\u0e01-1");
    EXPECT_EQ(WideToAnsiField(wide.data()), "uuid:?-1");
}

TEST_F(DeviceText, AnsiTextBecomesABstrOfItsLength)
{
    BSTR text = AnsiToBstr("urn:x:device:y:1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 16u);
    EXPECT_EQ(NarrowText(text), "urn:x:device:y:1");
    SysFreeString(text);
    EXPECT_EQ(AnsiToBstr(nullptr), nullptr);
}

}  // namespace
