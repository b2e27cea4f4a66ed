// The ScanSettings document: what clients post, read into settings or
// refused with the status it deserves; and written back, read again.
#include "escl_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Posts ScanSettings texts to ParseScanSettings and checks the verdict, the settings read and the
// problem text. Small builders assemble the documents around one simulated device, whose limits
// decide what counts as unsupported. Accepted documents are compared field by field, and refused
// ones run as a table of parameterized cases. A last test changes the device instead of the
// document.
DeviceCapabilities SimulatedDevice()
{
    DeviceCapabilities caps;
    caps.makeAndModel = "NORDVALE Quarto 4250";
    caps.lowResolution = 75;
    caps.highResolution = 600;
    caps.colours = {EsclColour::Lineart, EsclColour::Gray, EsclColour::Color};
    caps.feeder = true;
    caps.duplex = true;
    caps.formats = {EsclFormat::Pdf, EsclFormat::Jpeg, EsclFormat::Png};
    return caps;
}

// A document in the form one widespread client posts: a default namespace
// for the eSCL elements, the pwg ones declared on each element.
std::string ClientDocument(const std::string &inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ScanSettings xmlns=\"http://schemas.hp.com/imaging/escl/2011/05/03\">\n"
           "<Version xmlns=\"http://www.pwg.org/schemas/2010/12/sm\">2.8</Version>\n" +
           inner + "</ScanSettings>\n";
}

// The numbers are passed as text so that a case can put a word such as "wide" where a number
// belongs. The pwg prefix is declared on the element itself, so the fragment can stand inside any
// document.
std::string Region(const std::string &x, const std::string &y, const std::string &w,
                   const std::string &h)
{
    return "<pwg:ScanRegions xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\"><pwg:ScanRegion>"
           "<pwg:ContentRegionUnits>escl:ThreeHundredthsOfInches</pwg:ContentRegionUnits>"
           "<pwg:XOffset>" +
           x + "</pwg:XOffset><pwg:YOffset>" + y + "</pwg:YOffset><pwg:Width>" + w +
           "</pwg:Width><pwg:Height>" + h + "</pwg:Height></pwg:ScanRegion></pwg:ScanRegions>";
}

// Hands over data and length rather than a C string, so a document with a zero byte inside reaches
// the parser whole.
SettingsVerdict Parse(const std::string &text, EsclScanSettings *settings, std::string *problem)
{
    return ParseScanSettings(text.data(), text.size(), SimulatedDevice(), settings, problem);
}

TEST(EsclSettings, ReadsAClientsColourFeederJob)
{
    // A region of 2481 x 3507 units of 1/300 inch is about an A4 page, and 33 + 2481 = 2514 stays
    // within the 2550 units of the bed's width. Brightness and CompressionFactor are present
    // without being checked afterwards: they must not get the job refused.
    const std::string text = ClientDocument(
        Region("33", "0", "2481", "3507") +
        "<XResolution>200</XResolution><YResolution>200</YResolution>"
        "<CompressionFactor>0</CompressionFactor><Brightness>3</Brightness>"
        "<DocumentFormatExt>image/png</DocumentFormatExt><ColorMode>RGB24</ColorMode>"
        "<InputSource xmlns=\"http://www.pwg.org/schemas/2010/12/sm\">Feeder</InputSource>"
        "<Duplex>true</Duplex>");
    EsclScanSettings settings;
    std::string problem;
    ASSERT_EQ(Parse(text, &settings, &problem), SettingsVerdict::Accepted) << problem;
    EXPECT_EQ(settings.source, EsclSource::Feeder);
    EXPECT_TRUE(settings.duplex);
    EXPECT_EQ(settings.colour, EsclColour::Color);
    EXPECT_EQ(settings.resolution, 200);
    EXPECT_EQ(settings.format, EsclFormat::Png);
    EXPECT_EQ(settings.xOffset, 33);
    EXPECT_EQ(settings.yOffset, 0);
    EXPECT_EQ(settings.width, 2481);
    EXPECT_EQ(settings.height, 3507);
}

TEST(EsclSettings, AnEmptyDocumentTakesTheDefaults)
{
    EsclScanSettings settings;
    std::string problem;
    // The root holds nothing but a Version, so each value checked below is a default. The defaults
    // must also suit the simulated device, or the verdict would not be Accepted.
    ASSERT_EQ(Parse(ClientDocument(""), &settings, &problem), SettingsVerdict::Accepted);
    EXPECT_EQ(settings.source, EsclSource::Platen);
    EXPECT_EQ(settings.colour, EsclColour::Color);
    EXPECT_EQ(settings.resolution, 300);
    EXPECT_EQ(settings.format, EsclFormat::Jpeg);
    EXPECT_EQ(settings.width, kMaxWidthUnits);
    EXPECT_EQ(settings.height, kMaxHeightUnits);
}

TEST(EsclSettings, WrittenSettingsReadBackTheSame)
{
    // The values differ from the defaults checked above, so a field lost in writing or reading
    // comes back as something else and fails. They must also be a job the device accepts: duplex
    // needs the feeder, and Lineart is paired with PDF because Lineart with JPEG is refused.
    // Offsets and sizes are four different numbers, so that swapped fields show too.
    EsclScanSettings written;
    written.source = EsclSource::Feeder;
    written.duplex = true;
    written.colour = EsclColour::Lineart;
    written.resolution = 150;
    written.format = EsclFormat::Pdf;
    written.xOffset = 12;
    written.yOffset = 34;
    written.width = 500;
    written.height = 600;
    EsclScanSettings read;
    std::string problem;
    ASSERT_EQ(Parse(ScanSettingsDocument(written), &read, &problem), SettingsVerdict::Accepted)
        << problem;
    EXPECT_EQ(read.source, written.source);
    EXPECT_EQ(read.duplex, written.duplex);
    EXPECT_EQ(read.colour, written.colour);
    EXPECT_EQ(read.resolution, written.resolution);
    EXPECT_EQ(read.format, written.format);
    EXPECT_EQ(read.xOffset, written.xOffset);
    EXPECT_EQ(read.yOffset, written.yOffset);
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
}

// One document and the verdict it must get. The name becomes part of the test's name, so it has to
// be unique and made of letters and digits only. The text is a std::string because one case holds
// a zero byte.
struct RefusedCase {
    const char *name;
    std::string text;
    SettingsVerdict verdict;
};

// The case's name, not its bytes, in the test's name and messages.
void PrintTo(const RefusedCase &refused, std::ostream *out)
{
    *out << refused.name;
}

class EsclSettingsRefused : public testing::TestWithParam<RefusedCase> {};

// Runs once for each case of the table below. Besides the verdict, each refusal has to leave a
// reason in problem.
TEST_P(EsclSettingsRefused, GetsItsVerdict)
{
    EsclScanSettings settings;
    std::string problem;
    EXPECT_EQ(Parse(GetParam().text, &settings, &problem), GetParam().verdict) << problem;
    EXPECT_FALSE(problem.empty());
}

// For text that cannot be read as a ScanSettings document, or a value that is not of its kind: a
// word for a number, -300, or 99999999999, which does not fit in 32 bits.
const SettingsVerdict kMalformed = SettingsVerdict::Malformed;
// For values that can be read but that the job cannot have, such as 1200 dpi on a device that ends
// at 600.
const SettingsVerdict kUnsupported = SettingsVerdict::Unsupported;

// Cases with a subtle reason: DuplexNotABoolean names the feeder, so that only "maybe" is at
// fault. DuplexOnThePlaten names no source and so falls to the platen, the default.
// ResolutionsDiffer uses two values that are each within 75..600. RegionPastTheBed has a width
// that fits by itself, but 100 + 2500 = 2600 passes 2550. BinaryBytes gives its length because a
// string built from the bare literal would end at the zero byte. The lambda at the end takes each
// test's name from its case.
INSTANTIATE_TEST_SUITE_P(
    Documents, EsclSettingsRefused,
    testing::Values(
        RefusedCase{"Empty", "", kMalformed},
        RefusedCase{"NotXml", "ScanSettings please", kMalformed},
        RefusedCase{"Unclosed", "<ScanSettings><ColorMode>RGB24</ColorMode>", kMalformed},
        RefusedCase{"OtherDocument", "<ScannerStatus/>", kMalformed},
        RefusedCase{"BinaryBytes", std::string("<ScanSettings>\0\x01\xff</ScanSettings>", 33),
                    kMalformed},
        // An entity of the document's own is not expanded (no entity
        // explosion) and an external one is never fetched.
        RefusedCase{"OwnEntities",
                    "<!DOCTYPE ScanSettings [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                    "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><ScanSettings><ColorMode>&b;</ColorMode>"
                    "</ScanSettings>",
                    kUnsupported},
        RefusedCase{"ExternalEntity",
                    "<!DOCTYPE ScanSettings [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                    "<ScanSettings><ColorMode>&x;</ColorMode></ScanSettings>",
                    kUnsupported},
        RefusedCase{"ResolutionNotANumber", ClientDocument("<XResolution>high</XResolution>"),
                    kMalformed},
        RefusedCase{"ResolutionNegative", ClientDocument("<XResolution>-300</XResolution>"),
                    kMalformed},
        RefusedCase{"ResolutionHuge", ClientDocument("<XResolution>99999999999</XResolution>"),
                    kMalformed},
        RefusedCase{"RegionNotANumber", ClientDocument(Region("0", "0", "wide", "100")),
                    kMalformed},
        RefusedCase{"RegionWithoutRegion", ClientDocument("<ScanRegions/>"), kMalformed},
        RefusedCase{"DuplexNotABoolean",
                    ClientDocument("<InputSource>Feeder</InputSource><Duplex>maybe</Duplex>"),
                    kMalformed},
        RefusedCase{"ResolutionTooHigh", ClientDocument("<XResolution>1200</XResolution>"),
                    kUnsupported},
        RefusedCase{"ResolutionTooLow", ClientDocument("<XResolution>50</XResolution>"),
                    kUnsupported},
        RefusedCase{"ResolutionsDiffer",
                    ClientDocument("<XResolution>300</XResolution><YResolution>150</YResolution>"),
                    kUnsupported},
        RefusedCase{"UnknownColourMode", ClientDocument("<ColorMode>RGB48</ColorMode>"),
                    kUnsupported},
        RefusedCase{"Camera", ClientDocument("<InputSource>Camera</InputSource>"), kUnsupported},
        RefusedCase{"DuplexOnThePlaten", ClientDocument("<Duplex>true</Duplex>"), kUnsupported},
        RefusedCase{"Tiff", ClientDocument("<DocumentFormat>image/tiff</DocumentFormat>"),
                    kUnsupported},
        RefusedCase{"LineartJpeg",
                    ClientDocument("<ColorMode>BlackAndWhite1</ColorMode>"
                                   "<DocumentFormatExt>image/jpeg</DocumentFormatExt>"),
                    kUnsupported},
        RefusedCase{"RegionPastTheBed", ClientDocument(Region("100", "0", "2500", "100")),
                    kUnsupported},
        RefusedCase{"RegionTooSmall", ClientDocument(Region("0", "0", "2", "2")), kUnsupported},
        RefusedCase{"RegionInMillimetres",
                    ClientDocument("<ScanRegions><ScanRegion><ContentRegionUnits>"
                                   "escl:Millimeters</ContentRegionUnits></ScanRegion>"
                                   "</ScanRegions>"),
                    kUnsupported}),
    [](const testing::TestParamInfo<RefusedCase> &param) { return param.param.name; });

TEST(EsclSettings, AFeederJobOnADeviceWithoutOneIsUnsupported)
{
    DeviceCapabilities caps = SimulatedDevice();
    // Duplex is cleared along with the feeder, since it is the feeder that duplex needs.
    // ParseScanSettings is called directly because Parse() is tied to the simulated device, which
    // has both.
    caps.feeder = caps.duplex = false;
    const std::string text = ClientDocument("<InputSource>Feeder</InputSource>");
    EsclScanSettings settings;
    std::string problem;
    EXPECT_EQ(ParseScanSettings(text.data(), text.size(), caps, &settings, &problem),
              SettingsVerdict::Unsupported);
}

}  // namespace
