// The ScannerCapabilities document: what the device reported, written and
// read back; the resolutions offered.
#include "escl_capabilities.h"

#include <gtest/gtest.h>

namespace {

// Builds capabilities, has CapabilitiesDocument write them as XML, and checks the text directly or
// through ParseCapabilitiesDocument. The name ends in "<&>", so it survives the round trip only if
// the writer escapes markup and the reader undoes it. OfferedResolutions is tested apart from the
// document, on ranges of its own.
DeviceCapabilities Device(bool feeder, bool duplex)
{
    DeviceCapabilities caps;
    caps.makeAndModel = "NORDVALE Quarto 4250 <&>";
    caps.lowResolution = 75;
    caps.highResolution = 600;
    caps.colours = {EsclColour::Gray, EsclColour::Color};
    caps.feeder = feeder;
    caps.duplex = duplex;
    caps.formats = {EsclFormat::Pdf, EsclFormat::Png};
    return caps;
}

TEST(EsclCapabilities, ReadBackAsWritten)
{
    // The first element spells out std::pair to give the list its type; the bare braces after it
    // convert to that type.
    for (const auto &[feeder, duplex] : {std::pair{false, false}, {true, false}, {true, true}}) {
        const DeviceCapabilities written = Device(feeder, duplex);
        DeviceCapabilities read;
        std::string problem;
        ASSERT_TRUE(ParseCapabilitiesDocument(CapabilitiesDocument(written), &read, &problem))
            << problem;
        EXPECT_EQ(read.makeAndModel, written.makeAndModel);
        EXPECT_EQ(read.lowResolution, 75);
        EXPECT_EQ(read.highResolution, 600);
        EXPECT_EQ(read.colours, written.colours);
        EXPECT_EQ(read.formats, written.formats);
        EXPECT_EQ(read.feeder, feeder);
        EXPECT_EQ(read.duplex, duplex);
    }
}

TEST(EsclCapabilities, NamesTheNamespacesAndTheSizesInThreeHundredths)
{
    // Device() sets no page size, so these limits come without one being given: 2550 / 300 is 8.5
    // inches and 4200 / 300 is 14 inches.
    const std::string text = CapabilitiesDocument(Device(true, true));
    EXPECT_NE(text.find("xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\""),
              std::string::npos);
    EXPECT_NE(text.find("xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\""), std::string::npos);
    EXPECT_NE(text.find("<scan:MaxWidth>2550</scan:MaxWidth>"), std::string::npos);
    EXPECT_NE(text.find("<scan:MaxHeight>4200</scan:MaxHeight>"), std::string::npos);
    EXPECT_NE(text.find("<scan:AdfOption>Duplex</scan:AdfOption>"), std::string::npos);
}

TEST(EsclCapabilities, OffersTheUsualStepsInsideTheDevicesRange)
{
    // The device's own limits are offered even when they are not usual steps: 90..250 keeps 100,
    // 150 and 200 and gains 90 and 250 at its ends. A limit that is a usual step appears once, so
    // 300..300 gives a single entry.
    struct Case {
        int low, high;
        std::vector<int> offered;
    } cases[] = {
        {75, 600, {75, 100, 150, 200, 300, 400, 600}},
        {100, 300, {100, 150, 200, 300}},
        {90, 250, {90, 100, 150, 200, 250}},
        {300, 300, {300}},
    };
    for (const Case &c : cases) {
        DeviceCapabilities caps;
        caps.lowResolution = c.low;
        caps.highResolution = c.high;
        EXPECT_EQ(OfferedResolutions(caps), c.offered) << c.low << ".." << c.high;
    }
}

TEST(EsclCapabilities, ADocumentOfAnotherKindIsNotRead)
{
    DeviceCapabilities read;
    std::string problem;
    // The first text is closed properly but has another root element; the second is not
    // well-formed XML at all. Both must return false.
    EXPECT_FALSE(ParseCapabilitiesDocument("<scan:ScannerStatus/>", &read, &problem));
    EXPECT_FALSE(ParseCapabilitiesDocument("<unclosed", &read, &problem));
}

}  // namespace
