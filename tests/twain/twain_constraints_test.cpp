// Values against the device's ranges: a value the device takes is kept as
// it is; one it takes only changed (rounded, or held to an end of its range)
// is kept changed with TWRC_CHECKSTATUS; one it cannot take is refused with
// TWRC_FAILURE and TWCC_BADVALUE and the current value stays.
#include <gtest/gtest.h>

#include "twain_fix32.h"
#include "twain_source_fixture.h"
#include "twain_units.h"

namespace {

TW_UINT32 FixWord(double value)
{
    return WordOf(Fix32Of(value));
}

struct ConstraintCase {
    const char *name;
    TW_UINT16 cap, type;
    TW_UINT32 sent;
    TW_UINT16 returnCode;
    TW_UINT32 kept;  // the current value afterwards
};

class Constraints : public SourceFixture {};

TEST_F(Constraints, ValuesAreTakenChangedOrRefusedAsTheDeviceAllows)
{
    const ConstraintCase cases[] = {
        {"a resolution in range", ICAP_XRESOLUTION, TWTY_FIX32, FixWord(123), TWRC_SUCCESS,
         FixWord(123)},
        {"a fraction rounds", ICAP_XRESOLUTION, TWTY_FIX32, FixWord(123.5), TWRC_CHECKSTATUS,
         FixWord(124)},
        {"below the range holds to its low end", ICAP_XRESOLUTION, TWTY_FIX32, FixWord(50),
         TWRC_CHECKSTATUS, FixWord(75)},
        {"above the range holds to its high end", ICAP_YRESOLUTION, TWTY_FIX32, FixWord(4800),
         TWRC_CHECKSTATUS, FixWord(600)},
        {"no resolution at all", ICAP_XRESOLUTION, TWTY_FIX32, FixWord(0), TWRC_FAILURE,
         FixWord(300)},
        {"a negative resolution", ICAP_YRESOLUTION, TWTY_FIX32, FixWord(-75), TWRC_FAILURE,
         FixWord(300)},
        {"a brightness between two densities", ICAP_BRIGHTNESS, TWTY_FIX32, FixWord(10),
         TWRC_CHECKSTATUS, FixWord(20)},
        {"a brightness on a density", ICAP_BRIGHTNESS, TWTY_FIX32, FixWord(-1000), TWRC_SUCCESS,
         FixWord(-1000)},
        {"a brightness past +1000", ICAP_BRIGHTNESS, TWTY_FIX32, FixWord(1000.5), TWRC_FAILURE,
         FixWord(0)},
        {"a palette pixel type", ICAP_PIXELTYPE, TWTY_UINT16, 3, TWRC_FAILURE, TWPT_RGB},
        {"16 bits of gray", ICAP_BITDEPTH, TWTY_UINT16, 16, TWRC_FAILURE, 24},
        {"no transfer", CAP_XFERCOUNT, TWTY_INT16, 0, TWRC_FAILURE, 0xFFFFFFFF},
        {"a count below -1", CAP_XFERCOUNT, TWTY_INT16, 0xFFFE, TWRC_FAILURE, 0xFFFFFFFF},
        {"a mechanism not offered", ICAP_XFERMECH, TWTY_UINT16, 4, TWRC_FAILURE, TWSX_NATIVE},
        {"picas", ICAP_UNITS, TWTY_UINT16, TWUN_PICAS, TWRC_FAILURE, TWUN_INCHES},
        {"JPEG compression", ICAP_COMPRESSION, TWTY_UINT16, 6, TWRC_FAILURE, TWCP_NONE},
        {"TIFF files", ICAP_IMAGEFILEFORMAT, TWTY_UINT16, TWFF_TIFF, TWRC_FAILURE, TWFF_BMP},
        {"a bool that is neither", CAP_INDICATORS, TWTY_BOOL, 2, TWRC_FAILURE, TW_TRUE},
    };
    for (const ConstraintCase &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        BringTo(SourceState::Open);
        EXPECT_EQ(SetOne(c.cap, c.type, c.sent), c.returnCode);
        EXPECT_EQ(Status(), c.returnCode == TWRC_FAILURE ? TWCC_BADVALUE : TWCC_SUCCESS);
        EXPECT_EQ(Current(c.cap), c.kept);
    }
}

TEST_F(Constraints, TheResolutionListHoldsAValueSetBetweenTheUsualOnes)
{
    BringTo(SourceState::Open);
    ASSERT_EQ(SetOne(ICAP_XRESOLUTION, TWTY_FIX32, FixWord(123)), TWRC_SUCCESS);
    // 123 between 100 and 150, current at index 2; 300 the default at 6.
    EXPECT_EQ(Container(ICAP_XRESOLUTION, MSG_GET),
              Hex("0700 09000000 02000000 06000000 4b000000 64000000 7b000000 96000000 c8000000 "
                  "f0000000 2c010000 90010000 58020000"));
}

TEST_F(Constraints, ADeviceWithoutFeederDuplexOrColourRefusesThem)
{
    scanner_.ranges = DeviceRanges();
    scanner_.ranges.color = false;
    scanner_.ranges.lowXResolution = 100;
    scanner_.ranges.highXResolution = 200;
    BringTo(SourceState::Open);
    EXPECT_EQ(SetOne(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADVALUE);
    EXPECT_EQ(SetOne(CAP_DUPLEXENABLED, TWTY_BOOL, 1), TWRC_FAILURE);
    EXPECT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_RGB), TWRC_FAILURE);
    EXPECT_EQ(SetOne(CAP_FEEDERENABLED, TWTY_BOOL, 0), TWRC_SUCCESS);
    // Gray is the default without colour; the resolution's default is held
    // to the range; only its ends and 150 lie in it.
    EXPECT_EQ(Container(ICAP_PIXELTYPE, MSG_GET), Hex("0400 02000000 01000000 01000000 0000 0100"));
    EXPECT_EQ(Container(ICAP_XRESOLUTION, MSG_GET),
              Hex("0700 03000000 02000000 02000000 64000000 96000000 c8000000"));
    EXPECT_EQ(Container(CAP_DUPLEX, MSG_GET), Hex("0400 00000000"));
    EXPECT_EQ(Container(CAP_FEEDERLOADED, MSG_GET), Hex("0600 00000000"));
}

TEST_F(Constraints, AFrameIsClippedToThePageRoundedToTheDevicesUnitOrRefused)
{
    struct FrameCase {
        const char *name;
        double left, top, right, bottom;  // in the units
        TW_UINT16 units;
        TW_UINT16 returnCode;
        DeviceArea kept;  // 1/300 inch
    };
    const FrameCase cases[] = {
        {"inside the page", 1, 1, 4, 5, TWUN_INCHES, TWRC_SUCCESS, {300, 300, 1200, 1500}},
        {"wider than the page", 0, 0, 9, 11, TWUN_INCHES, TWRC_CHECKSTATUS, {0, 0, 2550, 3300}},
        {"longer than the page", 0, 0, 8, 15, TWUN_INCHES, TWRC_CHECKSTATUS, {0, 0, 2400, 4200}},
        {"left of the page", -1, 0, 2, 2, TWUN_INCHES, TWRC_CHECKSTATUS, {0, 0, 600, 600}},
        {"not a 1/300 inch", 0, 0, 1.001, 1, TWUN_INCHES, TWRC_CHECKSTATUS, {0, 0, 300, 300}},
        {"10 cm square", 0, 0, 10, 10, TWUN_CENTIMETERS, TWRC_CHECKSTATUS, {0, 0, 1181, 1181}},
        {"pixels at 300 dpi", 0, 0, 600, 300, TWUN_PIXELS, TWRC_SUCCESS, {0, 0, 600, 300}},
        {"right of its left", 2, 0, 1, 1, TWUN_INCHES, TWRC_FAILURE, {0, 0, 2550, 3300}},
        {"no height", 0, 1, 1, 1, TWUN_INCHES, TWRC_FAILURE, {0, 0, 2550, 3300}},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        BringTo(SourceState::Open);
        ASSERT_EQ(SetOne(ICAP_UNITS, TWTY_UINT16, c.units), TWRC_SUCCESS);
        TW_FRAME frame;
        frame.Left = Fix32Of(c.left);
        frame.Top = Fix32Of(c.top);
        frame.Right = Fix32Of(c.right);
        frame.Bottom = Fix32Of(c.bottom);
        EXPECT_EQ(SetFrame(frame), c.returnCode);
        const DeviceArea &kept = source().settings().frame;
        EXPECT_EQ(kept.left, c.kept.left);
        EXPECT_EQ(kept.top, c.kept.top);
        EXPECT_EQ(kept.right, c.kept.right);
        EXPECT_EQ(kept.bottom, c.kept.bottom);
        // DAT_IMAGELAYOUT takes a frame by the same rules.
        Reset();
        BringTo(SourceState::Open);
        ASSERT_EQ(SetOne(ICAP_UNITS, TWTY_UINT16, c.units), TWRC_SUCCESS);
        TW_IMAGELAYOUT layout = {};
        layout.Frame = frame;
        EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout), c.returnCode);
        EXPECT_EQ(source().settings().frame.right, c.kept.right);
        ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
        EXPECT_EQ(DeviceUnitsOf(layout.Frame.Bottom, c.units, 300), c.kept.bottom);
    }
}

TEST_F(Constraints, TheDeviceGetsTheNegotiatedSettingsInItsTerms)
{
    BringTo(SourceState::Open);
    ASSERT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(ICAP_XRESOLUTION, TWTY_FIX32, FixWord(150)), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(ICAP_YRESOLUTION, TWTY_FIX32, FixWord(200)), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(ICAP_BRIGHTNESS, TWTY_FIX32, FixWord(600)), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(CAP_DUPLEXENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    TW_IMAGELAYOUT layout = {};
    layout.Frame.Left = Fix32Of(0.5);
    layout.Frame.Top = Fix32Of(1);
    layout.Frame.Right = Fix32Of(2.5);
    layout.Frame.Bottom = Fix32Of(2);
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout), TWRC_SUCCESS);
    TW_USERINTERFACE ui = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    const DeviceScanSettings &sent = scanner_.configured;
    EXPECT_EQ(sent.pixels, DevicePixels::Gray);
    EXPECT_EQ(sent.xResolution, 150);
    EXPECT_EQ(sent.yResolution, 200);
    EXPECT_EQ(sent.density, 80) << "+600 of -1000 to +1000 over densities 0 to 100";
    EXPECT_TRUE(sent.feeder);
    EXPECT_TRUE(sent.duplex);
    EXPECT_EQ(sent.area.left, 150);
    EXPECT_EQ(sent.area.top, 300);
    EXPECT_EQ(sent.area.right, 750);
    EXPECT_EQ(sent.area.bottom, 600);
    TW_IMAGEINFO info = {};
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
    EXPECT_EQ(TW_INT32{info.ImageWidth}, 300) << "2 inches at 150 dpi";
    EXPECT_EQ(TW_INT32{info.ImageLength}, 200);
    EXPECT_EQ(info.XResolution.Whole, 150);
    EXPECT_EQ(info.YResolution.Whole, 200);
    EXPECT_EQ(info.SamplesPerPixel, 1);
    EXPECT_EQ(info.BitsPerSample[0], 8);
    EXPECT_EQ(info.BitsPerPixel, 8);
    EXPECT_EQ(info.PixelType, TWPT_GRAY);
    EXPECT_EQ(info.Compression, TWCP_NONE);
    EXPECT_EQ(info.Planar, TW_FALSE);
}

}  // namespace
