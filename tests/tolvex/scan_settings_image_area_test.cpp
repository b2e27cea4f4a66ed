// The image area and geometry: the pixel to 1/300 inch arithmetic (rounding,
// zero divisor, overflow), the four area commands that SD_SetImageSize and
// SD_SetImageSize2 send, and the geometry inquiries of both dialects.
#include <cstdint>
#include <limits>

#include "Tolvex.h"
#include "scan_settings.h"
#include "scan_settings_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Writes;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// ---- Pixels to 1/300 inch ----

struct UnitCase {
    int32_t coordinate;
    int16_t resolution;
    int32_t units;
};

// The result is coordinate * 300 / resolution. 2147483647 at 300 comes back unchanged although the
// product exceeds 32 bits, so the range check applies to the result, not to the product. At
// resolution 1, 7158278 gives 2147483400, which fits, and one pixel more does not. The refusal
// value -1 is also a proper result, as for -1 at 600, so a caller cannot tell the two apart by the
// value.
const UnitCase kUnitCases[] = {
    {150, 150, 300},
    {0, 600, 0},
    {1, 600, 1},    // 0.5: halves away from zero
    {-1, 600, -1},  // -0.5
    {3, 600, 2},    // 1.5
    {-3, 600, -2},  // -1.5
    {1, 601, 0},    // 0.499
    {-1, 601, 0},
    {2, 900, 1},        // 0.667
    {1, 900, 0},        // 0.333
    {300, -300, -300},  // a negative divisor is divided by, not refused
    {1, -600, -1},      // -0.5
    {-1, -600, 1},      // 0.5
    {100, 0, -1},       // zero divisor
    {0, 0, -1},
    {kMax, 300, kMax},
    {kMin, 300, kMin},
    {7158278, 1, 2147483400},
    {7158279, 1, -1},  // 2147483700 does not fit
    {-7158278, 1, -2147483400},
    {-7158279, 1, -1},  // -2147483700 does not fit
    {kMax, 299, -1},
    {kMin, 1, -1},
    {kMax, 32767, 19661400},   // 19661400.009
    {kMin, -32768, 19660800},  // exact
    {-7, 3, -700},
    {5, 7, 214},  // 214.29
    {-5, 7, -214},
    {7, 8, 263},  // 262.5
    {-7, 8, -263},
};

TEST(PixelsToDeviceUnits, Table)
{
    for (const UnitCase &c : kUnitCases) {
        // The rows have no names, so the two inputs identify the failing one.
        SCOPED_TRACE(std::to_string(c.coordinate) + " at " + std::to_string(c.resolution));
        EXPECT_EQ(SD_PixelsToDeviceUnits(c.coordinate, c.resolution), c.units);
    }
}

// ---- SD_SetImageSize and SD_SetImageSize2 ----

class ImageAreaTest : public ScanSettingsFixture {};

struct AreaCase {
    const char *name;
    TOLVEX_RECT rect;
    int16_t resolution;
    int32_t recordedX;  // m_XResolution, used when resolution is 0
    HRESULT result;
    Sent sent;
    // Left out by rows whose sends succeed. In the failing rows the zeros let the earlier commands
    // through, and the error hits the command at its position.
    std::vector<int32_t> writeResults = {};
};

// The order is part of the expectation: Writes() is compared as a sequence, so X, Y, P and Q must
// go out in exactly this order.
Sent Area(const std::string &x, const std::string &y, const std::string &width,
          const std::string &height)
{
    return {Esc("*f" + x + "X"), Esc("*f" + y + "Y"), Esc("*f" + width + "P"),
            Esc("*f" + height + "Q")};
}

// Each coordinate is converted first; the smaller one is the origin and the distance is the
// extent. At 150, the edges 150 and 450 become 300 and 900, so X is 300 and the width 600,
// whichever edge comes first. In RoundsEachCoordinate, 1 and 3 at 600 become 1 and 2, a width of
// 1, while 1 and 5 become 1 and 3, a height of 2. In OverflowingRight the right edge turns into
// -1, which becomes the origin with a width of 1.
const AreaCase kAreaCases[] = {
    {"QuarterInchAt150", {150, 0, 450, 600}, 150, 0, S_OK, Area("300", "0", "600", "1200")},
    {"RightToLeft", {450, 0, 150, 600}, 150, 0, S_OK, Area("300", "0", "600", "1200")},
    {"BottomToTop", {150, 600, 450, 0}, 150, 0, S_OK, Area("300", "0", "600", "1200")},
    {"At300Unchanged", {10, 20, 2560, 3320}, 300, 0, S_OK, Area("10", "20", "2550", "3300")},
    {"RoundsEachCoordinate", {1, 1, 3, 5}, 600, 0, S_OK, Area("1", "1", "1", "2")},
    // Resolution 0: the recorded X resolution's low 16 bits.
    {"RecordedResolution",
     {150, 0, 450, 600},
     0,
     0x10000 + 150,
     S_OK,
     Area("300", "0", "600", "1200")},
    // No resolution at all: every coordinate is -1.
    {"NoResolution", {150, 0, 450, 600}, 0, 0, S_OK, Area("-1", "-1", "0", "0")},
    // A coordinate that overflows becomes -1 and so the smaller one.
    {"OverflowingRight", {0, 0, kMax, 10}, 1, 0, S_OK, Area("-1", "0", "1", "3000")},
    // Values are cut to 16 bits: 40000 is sent as -25536.
    {"CutTo16Bits", {0, 0, 40000, 300}, 300, 0, S_OK, Area("0", "0", "-25536", "300")},
    // An extent of 2^32 - 1 is taken without overflow and cut to -1.
    {"WidestExtent", {kMin, 0, kMax, 0}, 300, 0, S_OK, Area("0", "0", "-1", "0")},
    {"SecondSendFails",
     {150, 0, 450, 600},
     150,
     0,
     WL_E_RESET,
     Sent{Esc("*f300X"), Esc("*f0Y")},
     {0, WL_E_RESET}},
    {"LastSendFails",
     {150, 0, 450, 600},
     150,
     0,
     WL_E_TIMEOUT,
     Area("300", "0", "600", "1200"),
     {0, 0, 0, WL_E_TIMEOUT}},
};

TEST_F(ImageAreaTest, SetImageSize)
{
    for (const AreaCase &c : kAreaCases) {
        SCOPED_TRACE(c.name);
        Fresh({}, c.writeResults);
        // Set for every row. Rows that pass a resolution record 0 here, so falling back to the
        // recorded value by mistake would send -1 coordinates.
        m_XResolution = c.recordedX;
        EXPECT_EQ(SD_SetImageSize(c.rect, c.resolution), c.result);
        // For the failing rows this also shows that no command follows the one whose send failed.
        EXPECT_EQ(Writes(), c.sent);
    }
}

// Listed in the order of the inquiries below, because the transport plays replies by position and
// the library checks nothing here that would reorder them.
const Replies kGeometry = {NumberReply("1024", "640"), NumberReply("1025", "80"),
                           NumberReply("1026", "880")};
const Sent kGeometryInquiries = {Inquiry("1024"), Inquiry("1025"), Inquiry("1026")};

TEST_F(ImageAreaTest, SetImageSize2SendsALetterPageAndReadsTheGeometry)
{
    Fresh(kGeometry);
    // The position is sent as given, without conversion from pixels. The two 100s have no effect:
    // the area is 2550 by 3300, which is 8.5 by 11 inches in units of 1/300 inch.
    EXPECT_EQ(SD_SetImageSize2(10, 20, 100, 100), S_OK);
    EXPECT_EQ(Writes(), Area("10", "20", "2550", "3300") + kGeometryInquiries);
    EXPECT_EQ(m_PixelsPerLine, 640);
    EXPECT_EQ(m_BytesPerLine, 80);
    EXPECT_EQ(m_LinesPerPage, 880);
    EXPECT_EQ(PendingReplies(), 0u);

    // The third send fails, so neither the height command nor any geometry inquiry goes out.
    Fresh({}, {0, 0, WL_E_PEER_CLOSED});
    EXPECT_EQ(SD_SetImageSize2(-5, 0, 0, 0), WL_E_PEER_CLOSED);
    EXPECT_EQ(Writes(), (Sent{Esc("*f-5X"), Esc("*f0Y"), Esc("*f2550P")}));
}

// ---- The geometry inquiries ----

struct GeometryCase {
    const char *name;
    bool extended;  // SD_UpdateAreaParameters2
    Replies replies;
    HRESULT result;
    size_t inquiries;              // how many were sent
    int32_t pixels, bytes, lines;  // start at 5, 6, 7
};

// The plain sequence sets a value to 0 and goes on after "N" or a cancelled read, and its result
// is that of the last inquiry; only a failure stops it. The extended one stops at the first answer
// it cannot use, and a pixel count of 0 is such an answer. A failed read gives its own code in the
// plain sequence and E_FAIL in the extended one. The value being asked for becomes 0, and those
// not yet reached keep their start values.
const GeometryCase kGeometryCases[] = {
    {"All", false, kGeometry, S_OK, 3, 640, 80, 880},
    // A null reply does not stop the sequence.
    {"FirstNotSupported",
     false,
     {NumberReply("1024", "N"), NumberReply("1025", "80"), NumberReply("1026", "880")},
     S_OK,
     3,
     0,
     80,
     880},
    {"LastNotSupported",
     false,
     {NumberReply("1024", "640"), NumberReply("1025", "80"), NumberReply("1026", "N")},
     S_FALSE,
     3,
     640,
     80,
     0},
    {"FirstCancelledGoesOn",
     false,
     {{WL_CANCELLED}, NumberReply("1025", "80"), NumberReply("1026", "880")},
     S_OK,
     3,
     0,
     80,
     880},
    {"SecondFails", false, {NumberReply("1024", "640"), {WL_E_RESET}}, WL_E_RESET, 2, 640, 0, 7},
    {"EmptyReplyFails", false, {{WL_OK, ""}}, E_FAIL, 1, 0, 6, 7},

    {"ExtendedAll",
     true,
     {NumberReply("21024", "640"), NumberReply("21025", "80"), NumberReply("21026", "880")},
     S_OK,
     3,
     640,
     80,
     880},
    {"ExtendedNoPixels", true, {NumberReply("21024", "0")}, S_FALSE, 1, 0, 6, 7},
    {"ExtendedFirstNotSupported", true, {NumberReply("21024", "N")}, S_FALSE, 1, 0, 6, 7},
    {"ExtendedSecondCancelled",
     true,
     {NumberReply("21024", "640"), {WL_CANCELLED}},
     WL_CANCELLED,
     2,
     640,
     0,
     7},
    {"ExtendedSecondNotSupported",
     true,
     {NumberReply("21024", "640"), NumberReply("21025", "N")},
     S_FALSE,
     2,
     640,
     0,
     7},
    {"ExtendedFirstFails", true, {{WL_E_RESET}}, E_FAIL, 1, 0, 6, 7},
    {"ExtendedThirdFails",
     true,
     {NumberReply("21024", "640"), NumberReply("21025", "80"), {WL_E_IO}},
     E_FAIL,
     3,
     640,
     80,
     0},
    {"ExtendedWrongEcho", true, {NumberReply("1024", "640")}, E_FAIL, 1, 0, 6, 7},
    {"ExtendedEmptyReplyFails", true, {{WL_OK, ""}}, E_FAIL, 1, 0, 6, 7},
};

TEST_F(ImageAreaTest, UpdateAreaParameters)
{
    for (const GeometryCase &c : kGeometryCases) {
        SCOPED_TRACE(c.name);
        Fresh(c.replies);
        // Three different nonzero starts, so each field shows whether the sequence got as far as
        // its inquiry.
        m_PixelsPerLine = 5;
        m_BytesPerLine = 6;
        m_LinesPerPage = 7;
        EXPECT_EQ(c.extended ? SD_UpdateAreaParameters2() : SD_UpdateAreaParameters(), c.result);
        const Sent all = c.extended ? Sent{Inquiry("21024"), Inquiry("21025"), Inquiry("21026")}
                                    : kGeometryInquiries;
        // Compares with the first c.inquiries entries. With 2, the third inquiry must not have
        // been sent.
        EXPECT_EQ(Writes(), Sent(all.begin(), all.begin() + c.inquiries));
        EXPECT_EQ(m_PixelsPerLine, c.pixels);
        EXPECT_EQ(m_BytesPerLine, c.bytes);
        EXPECT_EQ(m_LinesPerPage, c.lines);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

TEST_F(ImageAreaTest, ExtendedEmptyReplyIsNoGeometry)
{
    // A reply without bytes answers nothing: the geometry is not read.
    Fresh({{WL_OK, ""}});
    // Starts at 0, unlike the table. The result must be E_FAIL, not the S_FALSE that a reply
    // reporting 0 pixels gives.
    m_PixelsPerLine = 0;
    EXPECT_EQ(SD_UpdateAreaParameters2(), E_FAIL);
    EXPECT_EQ(Writes(), Sent{Inquiry("21024")});
}

}  // namespace
