// What the finder reads of a description document: the device element with
// the announced UDN, anywhere in the device tree, and nothing else; documents
// that are no description, or lack the device or its type, give nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "description_parse.h"
#include "scratch_dir.h"

namespace {

using host_upnp::FoundDevice;
using host_upnp::ParseDescription;

const char kRootAndEmbedded[] =
    "<?xml version=\"1.0\"?>\n"
    "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
    "<deviceType>urn:x:device:Root:1</deviceType><friendlyName>Root one</friendlyName>"
    "<UDN>uuid:root</UDN><deviceList><device>"
    "<deviceType>urn:x:device:Inner:2</deviceType><friendlyName>Inner one</friendlyName>"
    "<UDN>uuid:inner</UDN></device></deviceList></device></root>";

struct Case {
    const char *name;
    std::string document;
    const char *udn;
    bool found;
    const char *type;
    const char *friendlyName;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class DescriptionParse : public ::testing::TestWithParam<Case> {};

TEST_P(DescriptionParse, ReadsTheAnnouncedDevice)
{
    const Case &c = GetParam();
    FoundDevice device;
    device.location = "kept";
    ASSERT_EQ(ParseDescription(c.document.data(), c.document.size(), c.udn, &device), c.found);
    EXPECT_EQ(device.location, "kept");
    if (!c.found)
        return;
    EXPECT_EQ(device.udn, c.udn);
    EXPECT_EQ(device.type, c.type);
    EXPECT_EQ(device.friendlyName, c.friendlyName);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DescriptionParse,
    ::testing::Values(
        Case{"RootDevice", kRootAndEmbedded, "uuid:root", true, "urn:x:device:Root:1", "Root one"},
        Case{"EmbeddedDevice", kRootAndEmbedded, "uuid:inner", true, "urn:x:device:Inner:2",
             "Inner one"},
        Case{"UdnNotThere", kRootAndEmbedded, "uuid:other", false, "", ""},
        // The whole UDN, not a prefix of it.
        Case{"UdnPrefix", kRootAndEmbedded, "uuid:roo", false, "", ""},
        Case{"NoType",
             "<root><device><friendlyName>n</friendlyName><UDN>uuid:a</UDN></device></root>",
             "uuid:a", false, "", ""},
        Case{"WithoutName",
             "<root><device><deviceType>t</deviceType><UDN>uuid:a</UDN></device>"
             "</root>",
             "uuid:a", true, "t", ""},
        Case{"OtherRoot",
             "<scpd><device><deviceType>t</deviceType><UDN>uuid:a</UDN></device>"
             "</scpd>",
             "uuid:a", false, "", ""},
        Case{"NotXml", "HTTP/1.1 200 OK\r\n\r\nhello", "uuid:a", false, "", ""},
        Case{"Empty", "", "uuid:a", false, "", ""},
        // Devices send sloppy XML: an unclosed document is read as far as it goes.
        Case{"Unclosed", "<root><device><deviceType>t</deviceType><UDN>uuid:a</UDN>", "uuid:a",
             true, "t", ""}),
    [](const ::testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });

// An external entity in a document from the network is never loaded.
TEST(DescriptionParseEntities, ExternalEntityIsNotLoaded)
{
    ScratchDir dir;
    const std::string secret = dir.file("secret.txt");
    WriteTextFile(secret, "SECRET");
    const std::string document =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE root [<!ENTITY e SYSTEM \"file://" + secret +
        "\">]>\n<root><device><deviceType>t</deviceType>"
        "<friendlyName>name &e;</friendlyName><UDN>uuid:a</UDN>"
        "</device></root>";
    FoundDevice device;
    ASSERT_TRUE(ParseDescription(document.data(), document.size(), "uuid:a", &device));
    EXPECT_EQ(device.friendlyName.find("SECRET"), std::string::npos) << device.friendlyName;
}

// The model and the device's own address are the announced device's, not
// those of the device it is embedded in or of one embedded in it.
TEST(DescriptionParseFields, ModelAndPresentationUrlOfTheAnnouncedDevice)
{
    const std::string document =
        "<root><device><deviceType>t</deviceType><UDN>uuid:root</UDN>"
        "<modelName>Root model</modelName><presentationURL>tcp://192.0.2.1:59158/"
        "</presentationURL><deviceList><device><deviceType>t</deviceType><UDN>uuid:inner</UDN>"
        "<modelName>Inner &amp; model</modelName><presentationURL>tcp://127.5.5.5:59158/"
        "</presentationURL></device></deviceList></device></root>";
    FoundDevice root, inner;
    ASSERT_TRUE(ParseDescription(document.data(), document.size(), "uuid:root", &root));
    EXPECT_EQ(root.modelName, "Root model");
    EXPECT_EQ(root.presentationUrl, "tcp://192.0.2.1:59158/");
    ASSERT_TRUE(ParseDescription(document.data(), document.size(), "uuid:inner", &inner));
    EXPECT_EQ(inner.modelName, "Inner & model");
    EXPECT_EQ(inner.presentationUrl, "tcp://127.5.5.5:59158/");
    const std::string bare = "<root><device><deviceType>t</deviceType><UDN>uuid:a</UDN></device>"
                             "</root>";
    FoundDevice without;
    ASSERT_TRUE(ParseDescription(bare.data(), bare.size(), "uuid:a", &without));
    EXPECT_EQ(without.modelName, "");
    EXPECT_EQ(without.presentationUrl, "");
}

}  // namespace
