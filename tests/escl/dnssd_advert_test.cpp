// The DNS-SD advert: the TXT keys an eSCL client reads to list the scanner
// and reach it, and the scanner's identifier across restarts.
#include "dnssd_advertiser.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks the advert that EsclAdvert builds from a device's capabilities, a port and an identifier,
// and the identifier that StableUuid derives from an address. The advert's TXT pairs are copied
// into a map, so the tests look each key up by name and their order in the advert does not matter.
// A key that is missing makes at() throw, which fails the test.
std::map<std::string, std::string> Keys(const DnsSdAdvert &advert)
{
    return {advert.txt.begin(), advert.txt.end()};
}

TEST(DnsSdAdvert, HoldsTheKeysClientsRead)
{
    // A feeder adds ",adf" to the sources under "is", while duplex changes only the "duplex" key,
    // so the two are varied separately.
    struct Case {
        bool feeder, duplex;
        const char *sources, *duplexKey;
    } cases[] = {{false, false, "platen", "F"},
                 {true, false, "platen,adf", "F"},
                 {true, true, "platen,adf", "T"}};
    for (const Case &c : cases) {
        DeviceCapabilities caps;
        caps.makeAndModel = "NORDVALE Quarto 4250";
        caps.colours = {EsclColour::Lineart, EsclColour::Gray, EsclColour::Color};
        caps.formats = {EsclFormat::Pdf, EsclFormat::Jpeg, EsclFormat::Png};
        caps.feeder = c.feeder;
        caps.duplex = c.duplex;
        const DnsSdAdvert advert = EsclAdvert(caps, 8080, "uuid");
        EXPECT_EQ(advert.name, "NORDVALE Quarto 4250");
        EXPECT_EQ(advert.port, 8080);
        const auto keys = Keys(advert);
        EXPECT_EQ(keys.at("txtvers"), "1");
        EXPECT_EQ(keys.at("rs"), "eSCL");
        EXPECT_EQ(keys.at("ty"), "NORDVALE Quarto 4250");
        EXPECT_EQ(keys.at("pdl"), "application/pdf,image/jpeg,image/png");
        EXPECT_EQ(keys.at("cs"), "binary,grayscale,color");
        EXPECT_EQ(keys.at("is"), c.sources);
        EXPECT_EQ(keys.at("duplex"), c.duplexKey);
        EXPECT_EQ(keys.at("UUID"), "uuid");
        EXPECT_FALSE(keys.at("vers").empty());
    }
}

TEST(DnsSdAdvert, TheIdentifierIsTheSameForTheSameDeviceOnly)
{
    const std::string first = StableUuid("192.0.2.7");
    EXPECT_EQ(first, StableUuid("192.0.2.7"));
    EXPECT_NE(first, StableUuid("192.0.2.8"));
    // 32 digits and 4 dashes in groups of 8-4-4-4-12 make 36 characters. The size is asserted
    // first because the loop below indexes up to position 23.
    ASSERT_EQ(first.size(), 36u);
    for (size_t dash : {8u, 13u, 18u, 23u})
        EXPECT_EQ(first[dash], '-');
}

}  // namespace
