// The host a discovered device is named by: its own address from a tcp://
// presentation URL, else the host of its description's URL.
#include <gtest/gtest.h>

#include <string>

#include "upnp_search.h"

namespace {

struct HostCase {
    const char *name;
    const char *presentationUrl;
    const char *descriptionUrl;
    const char *host;
};

TEST(UpnpDeviceHost, PresentationAddressFirstElseTheDescriptionsHost)
{
    const char *description = "http://127.0.0.1:45366/d.xml";
    const HostCase cases[] = {
        {"OwnAddress", "tcp://127.5.5.5:59158/", description, "127.5.5.5"},
        {"WithoutPortOrPath", "tcp://192.0.2.7", description, "192.0.2.7"},
        {"SchemeInCapitals", "TCP://192.0.2.7:59158/", description, "192.0.2.7"},
        {"HostName", "tcp://scanner-3.example:59158/", description, "scanner-3.example"},
        {"NoPresentationUrl", "", description, "127.0.0.1"},
        {"AWebPage", "http://192.0.2.7/index.html", description, "127.0.0.1"},
        {"RelativeUrl", "/index.html", description, "127.0.0.1"},
        {"IPv6", "tcp://[fe80::1]:59158/", description, "127.0.0.1"},
        {"NotAnAddress", "tcp://999.1.1.1:59158/", description, "127.0.0.1"},
        {"LeadingZero", "tcp://127.005.5.5:59158/", description, "127.0.0.1"},
        {"ThreeParts", "tcp://127.5.5:59158/", description, "127.0.0.1"},
        {"EmptyHost", "tcp://:59158/", description, "127.0.0.1"},
        {"Blank", "tcp://a b:59158/", description, "127.0.0.1"},
        {"ControlCharacter", "tcp://a\x1b[2J:59158/", description, "127.0.0.1"},
        {"UserPart", "tcp://user@192.0.2.7:59158/", description, "127.0.0.1"},
        {"StartsWithADash", "tcp://-x:59158/", description, "127.0.0.1"},
        {"IPv6Description", "", "http://[fe80::1]:80/d.xml", "[fe80::1]"},
        {"Neither", "", "ftp://x/d.xml", ""},
    };
    for (const HostCase &c : cases) {
        // Adds the row's name to a failure message, since all rows share one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceHost(c.presentationUrl, c.descriptionUrl), c.host);
    }
}

}  // namespace
