// The version 1 dialect against the scripted transport: the pixel type and
// resolution setters (two commands each), and SD_SetScanParameters sending
// every setting in order, stopping at the first one not accepted.
#include <cstring>

#include "Tolvex.h"
#include "scan_settings.h"
#include "scan_settings_test_fixture.h"

namespace {

using scripted_transport::PendingReplies;
using scripted_transport::Writes;

// Values that no case in the tables records: the recorded widths are 1, 4, 8, 12 and 24, the
// recorded resolutions 200, 300 and 600. A member that still holds one of these after the call was
// not written by the setter.
constexpr int32_t kOldBits = 99;
constexpr int32_t kOldX = 111;
constexpr int32_t kOldY = 222;

// Packs the class into the high 16 bits and the depth into the low 16. PixelType(1, 8) is 0x10008,
// or 65544, the number the log test below expects as "pixel type=65544".
int32_t PixelType(uint16_t pixelClass, uint16_t depth)
{
    // The class is widened to unsigned before the shift. As a uint16_t it would be promoted to a
    // signed int, and a class of 0x8000 or more would be shifted into the sign bit.
    return static_cast<int32_t>((static_cast<uint32_t>(pixelClass) << 16) | depth);
}

// ---- SD_SetPixelType ----

struct PixelTypeCase {
    const char *name;
    int32_t type;
    // Handed out in order, one for each read the setter makes. The test requires that none is
    // left, so a case must script exactly what its path reads.
    Replies replies;
    HRESULT result;
    // kUntouched where the setter must leave the caller's variable alone, which covers success,
    // failed sends, cancellation and unexpected acknowledgement values. A refusal writes a number
    // here.
    uint32_t error;
    Sent sent;
    int32_t bits;  // m_BitsPerPixel afterwards
    // Results of the writes in order. {0, WL_E_RESET} lets the data type command through and fails
    // the width command. Cases where every write succeeds leave the list empty.
    std::vector<int32_t> writeResults = {};
};

// Form 10325 answers the data type command (ending in T), 10312 the width command (ending in G).
// The value "1" accepts, "0" refuses and makes the setter read the device's status, and "2" ends
// the call with E_FAIL without a status read.
const ScriptedReply kTypeOk = AckReply("10325", "1");
const ScriptedReply kWidthOk = AckReply("10312", "1");

// Classes 0, 1 and 2 send data types 0, 4 and 5. The width follows only for a depth the class
// takes, and colour 8 sends and records 24, three channels of 8 bits. After a refusal the status
// number decides the error: 10001 and 10503 reach the caller as they are, while 11000 is replaced
// by 10007.
const PixelTypeCase kPixelTypeCases[] = {
    {"BlackAndWhite",
     PixelType(0, 1),
     {kTypeOk, kWidthOk},
     S_OK,
     kUntouched,
     {Esc("*a0T"), Esc("*a1G")},
     1},
    {"Gray4",
     PixelType(1, 4),
     {kTypeOk, kWidthOk},
     S_OK,
     kUntouched,
     {Esc("*a4T"), Esc("*a4G")},
     4},
    {"Gray8",
     PixelType(1, 8),
     {kTypeOk, kWidthOk},
     S_OK,
     kUntouched,
     {Esc("*a4T"), Esc("*a8G")},
     8},
    {"Gray12",
     PixelType(1, 12),
     {kTypeOk, kWidthOk},
     S_OK,
     kUntouched,
     {Esc("*a4T"), Esc("*a12G")},
     12},
    {"Color8SendsWidth24",
     PixelType(2, 8),
     {kTypeOk, kWidthOk},
     S_OK,
     kUntouched,
     {Esc("*a5T"), Esc("*a24G")},
     24},
    // A depth the class does not take: the data type alone decides.
    {"Gray16SendsNoWidth", PixelType(1, 16), {kTypeOk}, S_OK, kUntouched, {Esc("*a4T")}, kOldBits},
    {"BlackAndWhite8SendsNoWidth",
     PixelType(0, 8),
     {kTypeOk},
     S_OK,
     kUntouched,
     {Esc("*a0T")},
     kOldBits},
    {"Color24SendsNoWidth", PixelType(2, 24), {kTypeOk}, S_OK, kUntouched, {Esc("*a5T")}, kOldBits},
    {"Gray16TypeRefused", PixelType(1, 16), Replies{AckReply("10325", "0")} + StatusReplies(10001),
     S_FALSE, 10001, Sent{Esc("*a4T")} + StatusWrites(10001), kOldBits},
    {"ClassThreeSendsNothing", PixelType(3, 8), {}, E_FAIL, kUntouched, {}, kOldBits},
    {"AllBitsSetSendsNothing", -1, {}, E_FAIL, kUntouched, {}, kOldBits},
    {"TypeRefusedSendsNoWidth", PixelType(1, 8),
     Replies{AckReply("10325", "0")} + StatusReplies(10503), S_FALSE, 10503,
     Sent{Esc("*a4T")} + StatusWrites(10503), kOldBits},
    {"TypeRefusedNotPassedOn", PixelType(1, 8),
     Replies{AckReply("10325", "0")} + StatusReplies(11000), S_FALSE, 10007,
     Sent{Esc("*a4T")} + StatusWrites(11000), kOldBits},
    // The width is recorded before the device answers.
    {"WidthRefusedKeepsNewBits", PixelType(1, 8),
     Replies{kTypeOk, AckReply("10312", "0")} + StatusReplies(10001), S_FALSE, 10001,
     Sent{Esc("*a4T"), Esc("*a8G")} + StatusWrites(10001), 8},
    {"WidthValueTwoFails",
     PixelType(2, 8),
     {kTypeOk, AckReply("10312", "2")},
     E_FAIL,
     kUntouched,
     {Esc("*a5T"), Esc("*a24G")},
     24},
    {"WidthSendFails",
     PixelType(1, 12),
     {kTypeOk},
     E_FAIL,
     kUntouched,
     {Esc("*a4T"), Esc("*a12G")},
     12,
     {0, WL_E_RESET}},
    {"TypeSendFails",
     PixelType(1, 8),
     {},
     E_FAIL,
     kUntouched,
     {Esc("*a4T")},
     kOldBits,
     {WL_E_RESET}},
    {"TypeAckCancelled",
     PixelType(1, 8),
     {{WL_CANCELLED}},
     WL_CANCELLED,
     kUntouched,
     {Esc("*a4T")},
     kOldBits},
    {"WidthAckCancelled",
     PixelType(1, 8),
     {kTypeOk, {WL_CANCELLED}},
     WL_CANCELLED,
     kUntouched,
     {Esc("*a4T"), Esc("*a8G")},
     8},
};

// Adds nothing to the base fixture. The tests run with the interface version the base leaves in
// place, whereas the version 2 suite sets its own in SetUp().
class ScanSettingsV1Test : public ScanSettingsFixture {};

TEST_F(ScanSettingsV1Test, PixelType)
{
    for (const PixelTypeCase &c : kPixelTypeCases) {
        SCOPED_TRACE(c.name);
        Fresh(c.replies, c.writeResults);
        // All cases share one fixture object, so the member is set again for each. Otherwise a
        // width recorded by an earlier case could pass for an untouched one.
        m_BitsPerPixel = kOldBits;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetPixelType(c.type, &error), c.result);
        EXPECT_EQ(error, c.error);
        // A write that fails is still listed: TypeSendFails expects the data type command here
        // although its write returns WL_E_RESET.
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(m_BitsPerPixel, c.bits);
        // A leftover reply means the setter stopped reading too early, for example by skipping the
        // status read after a refusal.
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

// ---- SD_SetResolution ----

struct ResolutionCase {
    const char *name;
    // A value of zero or less counts as not given, and the other axis then serves for both: (0,
    // 300) sends and records 300 twice, (200, -5) sends and records 200 twice. With neither
    // positive, no command goes out.
    int16_t x, y;
    Replies replies;
    HRESULT result;
    uint32_t error;
    Sent sent;
    // Both members change only after the device has accepted both commands. YRefused and
    // YSendFails keep the old pair although X was accepted, unlike the pixel width, which is kept
    // even when refused.
    int32_t recordedX, recordedY;
    std::vector<int32_t> writeResults = {};
};

// Form 10323 answers the X command (ending in R), 10324 the Y command (ending in S).
const ScriptedReply kXOk = AckReply("10323", "1");
const ScriptedReply kYOk = AckReply("10324", "1");

// The two orders of failure matter: when X is not accepted, Y must not be sent. Status numbers
// 10503 and 2 are passed on to the caller, 11003 becomes 10007.
const ResolutionCase kResolutionCases[] = {
    {"Both", 300, 600, {kXOk, kYOk}, S_OK, kUntouched, {Esc("*a300R"), Esc("*a600S")}, 300, 600},
    {"XTakesY", 0, 300, {kXOk, kYOk}, S_OK, kUntouched, {Esc("*a300R"), Esc("*a300S")}, 300, 300},
    {"NegativeYTakesX",
     200,
     -5,
     {kXOk, kYOk},
     S_OK,
     kUntouched,
     {Esc("*a200R"), Esc("*a200S")},
     200,
     200},
    {"NeitherSendsNothing", 0, 0, {}, S_FALSE, 2, {}, kOldX, kOldY},
    {"NegativeNeitherSendsNothing", -300, -1, {}, S_FALSE, 2, {}, kOldX, kOldY},
    {"XRefusedSendsNoY", 300, 600, Replies{AckReply("10323", "0")} + StatusReplies(10503), S_FALSE,
     10503, Sent{Esc("*a300R")} + StatusWrites(10503), kOldX, kOldY},
    {"XRefusedNotPassedOn", 300, 600, Replies{AckReply("10323", "0")} + StatusReplies(11003),
     S_FALSE, 10007, Sent{Esc("*a300R")} + StatusWrites(11003), kOldX, kOldY},
    {"YRefused", 300, 600, Replies{kXOk, AckReply("10324", "0")} + StatusReplies(2), S_FALSE, 2,
     Sent{Esc("*a300R"), Esc("*a600S")} + StatusWrites(2), kOldX, kOldY},
    {"XValueTwoFails",
     300,
     600,
     {AckReply("10323", "2")},
     E_FAIL,
     kUntouched,
     {Esc("*a300R")},
     kOldX,
     kOldY},
    {"XAckCancelled",
     300,
     600,
     {{WL_CANCELLED}},
     WL_CANCELLED,
     kUntouched,
     {Esc("*a300R")},
     kOldX,
     kOldY},
    {"XSendFails", 300, 600, {}, E_FAIL, kUntouched, {Esc("*a300R")}, kOldX, kOldY, {WL_E_TIMEOUT}},
    {"YSendFails",
     300,
     600,
     {kXOk},
     E_FAIL,
     kUntouched,
     {Esc("*a300R"), Esc("*a600S")},
     kOldX,
     kOldY,
     {0, WL_E_TIMEOUT}},
};

TEST_F(ScanSettingsV1Test, Resolution)
{
    for (const ResolutionCase &c : kResolutionCases) {
        SCOPED_TRACE(c.name);
        Fresh(c.replies, c.writeResults);
        // Set for each case, because the successful ones change both members on the shared fixture
        // object.
        m_XResolution = kOldX;
        m_YResolution = kOldY;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetResolution(c.x, c.y, &error), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Writes(), c.sent);
        EXPECT_EQ(m_XResolution, c.recordedX);
        EXPECT_EQ(m_YResolution, c.recordedY);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

// ---- SD_SetScanParameters on a version 1 device ----

_SCANPARAM_1 SampleParameters()
{
    // lADFMode is not set below and keeps the filler bytes, so the "adf mode=1" line in the log
    // test cannot come from this record.
    _SCANPARAM_1 p;
    // The bytes the library does not read are the caller's: fill them.
    std::memset(&p, 0xA5, sizeof p);
    p.sScanType = 1;
    p.lDuplex = 2;  // not exactly 1: no duplex
    // A negative value checks that the number is sent with its sign, as "*z-1L".
    p.sLDA = -1;
    p.sCompressionMode = 0;
    p.sFeedDirection = 1;
    p.sScanMode = 3;
    p.lPixelType = PixelType(1, 8);
    // 0x1012C is 65836. The resolution setter takes 16 bits, so 300 is sent and recorded.
    p.lXResolution = 0x1012C;  // low 16 bits 300
    p.lYResolution = 600;
    // Above 32767, so it would turn negative if it were formatted as a signed 16-bit number. The
    // expected command carries 40000.
    p.wPaperSizeCode = 40000;
    p.sBinding = 0;
    return p;
}

// Every step accepted, in order.
const Sent kAllSteps = {Esc("*z1T"),   Esc("*a0C"),   Esc("*z0D"),     Esc("*z1F"),
                        Esc("*z3M"),   Esc("*z-1L"),  Esc("*a4T"),     Esc("*a8G"),
                        Esc("*a300R"), Esc("*a600S"), Esc("*z40000P"), Esc("*z0B")};
// Entry for entry the answers to kAllSteps, twelve in each list. The counts used below are
// positions in both: 3 is the feed direction, 6 the data type, 8 the X resolution, 11 the binding.
// A step added or moved must change both lists and those counts.
const Replies kAllAccepted = {
    AckReply("20105", "1"), AckReply("10308", "1"), AckReply("20106", "1"), AckReply("20103", "1"),
    AckReply("20108", "1"), AckReply("20107", "1"), AckReply("10325", "1"), AckReply("10312", "1"),
    AckReply("10323", "1"), AckReply("10324", "1"), AckReply("20111", "1"), AckReply("20104", "1")};

// count must not exceed the twelve entries, or the end iterator runs past the vector.
// FirstReplies(3) accepts the scan type, compression mode and duplex commands.
Replies FirstReplies(size_t count)
{
    return Replies(kAllAccepted.begin(), kAllAccepted.begin() + count);
}
// Counts commands, not settings: the pixel type and the resolution take two each, so 8 ends with
// the width and 10 with the Y resolution.
Sent FirstSteps(size_t count)
{
    return Sent(kAllSteps.begin(), kAllSteps.begin() + count);
}

TEST_F(ScanSettingsV1Test, SendsEverySettingInOrder)
{
    Fresh(kAllAccepted);
    // Differs from the 0 in the sample, so the 0 expected afterwards shows that the accepted mode
    // was recorded.
    m_CompressionMode = 7;
    uint32_t error = kUntouched;
    EXPECT_EQ(SD_SetScanParameters(SampleParameters(), &error), S_OK);
    EXPECT_EQ(error, kUntouched);
    EXPECT_EQ(Writes(), kAllSteps);
    EXPECT_EQ(PendingReplies(), 0u);
    EXPECT_EQ(m_CompressionMode, 0);
    EXPECT_EQ(m_BitsPerPixel, 8);
    EXPECT_EQ(m_XResolution, 300);
    EXPECT_EQ(m_YResolution, 600);
}

TEST_F(ScanSettingsV1Test, DuplexIsSentOnlyForExactlyOne)
{
    // 0x10001 has 1 in its low 16 bits. It must still send "*z0D", so the whole 32-bit field has
    // to be compared with 1.
    for (int32_t duplex : {1, 0, 2, -1, 0x10001}) {
        SCOPED_TRACE(duplex);
        Fresh(kAllAccepted);
        _SCANPARAM_1 p = SampleParameters();
        p.lDuplex = duplex;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetScanParameters(p, &error), S_OK);
        // Fatal on a mismatch, so that index 2, the duplex command, exists when the next line
        // reads it.
        ASSERT_EQ(Writes().size(), kAllSteps.size());
        EXPECT_EQ(Writes()[2], Esc(duplex == 1 ? "*z1D" : "*z0D"));
    }
}

struct StopCase {
    const char *name;
    size_t accepted;  // commands of kAllSteps sent and accepted before the one that ends it
    Replies last;     // what the ending step meets
    Sent lastSent;    // what it sends beyond the accepted steps
    HRESULT result;
    uint32_t error;
    int32_t lastWriteResult = 0;  // what the ending command's write returns
};

// The position in accepted chooses the setting that fails. A refusal with an empty status stack
// gives 10007, and a status read that itself fails gives E_FAIL and leaves the error alone.
const StopCase kStopCases[] = {
    {"FeedDirectionRefused", 3, Replies{AckReply("20103", "0")} + StatusReplies(10001),
     Sent{Esc("*z1F")} + StatusWrites(10001), S_FALSE, 10001},
    {"ScanTypeRefusedEmptyStack", 0, Replies{AckReply("20105", "0")} + StatusReplies(0),
     Sent{Esc("*z1T")} + StatusWrites(0), S_FALSE, 10007},
    {"BindingRefused", 11, Replies{AckReply("20104", "0")} + StatusReplies(10503),
     Sent{Esc("*z0B")} + StatusWrites(10503), S_FALSE, 10503},
    // A failed send gives the setter's own negative result, which this call
    // reports as E_FAIL.
    {"ScanTypeSendFails", 0, {}, Sent{Esc("*z1T")}, E_FAIL, kUntouched, WL_E_RESET},
    {"CompressionAckCancelled", 1, {{WL_CANCELLED}}, Sent{Esc("*a0C")}, WL_CANCELLED, kUntouched},
    {"PaperSizeValueFive", 10, {AckReply("20111", "5")}, Sent{Esc("*z40000P")}, E_FAIL, kUntouched},
    {"StatusReadFails",
     5,
     {AckReply("20107", "0"), {WL_E_IO}},
     Sent{Esc("*z-1L"), Inquiry("257")},
     E_FAIL,
     kUntouched},
};

TEST_F(ScanSettingsV1Test, FirstStepNotAcceptedEndsTheSequence)
{
    for (const StopCase &c : kStopCases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> writeResults;
        // The accepted commands need a zero each before the failing result, so that it meets the
        // ending command. With accepted 0 the list is just the failure.
        if (c.lastWriteResult != 0) {
            writeResults.assign(c.accepted, 0);
            writeResults.push_back(c.lastWriteResult);
        }
        Fresh(FirstReplies(c.accepted) + c.last, writeResults);
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetScanParameters(SampleParameters(), &error), c.result);
        EXPECT_EQ(error, c.error);
        // Compares the whole list, so a command sent after the ending step fails the case as well.
        EXPECT_EQ(Writes(), FirstSteps(c.accepted) + c.lastSent);
        EXPECT_EQ(PendingReplies(), 0u);
    }
}

TEST_F(ScanSettingsV1Test, UnusableSettingsEndTheSequence)
{
    // No positive resolution: S_FALSE with error 2, and no paper size or binding.
    _SCANPARAM_1 p = SampleParameters();
    p.lXResolution = 0x10000;  // low 16 bits 0
    p.lYResolution = -600;
    // Eight replies reach as far as the width. The resolution setter then gets 0 and -600 and
    // refuses before sending anything.
    Fresh(FirstReplies(8));
    uint32_t error = kUntouched;
    EXPECT_EQ(SD_SetScanParameters(p, &error), S_FALSE);
    EXPECT_EQ(error, 2u);
    EXPECT_EQ(Writes(), FirstSteps(8));

    // A pixel class the library does not know: nothing of the pixel type is sent.
    p = SampleParameters();
    p.lPixelType = PixelType(4, 8);
    // Six replies end with the low density adjustment, the last setting before the pixel type.
    Fresh(FirstReplies(6));
    error = kUntouched;
    EXPECT_EQ(SD_SetScanParameters(p, &error), E_FAIL);
    EXPECT_EQ(error, kUntouched);
    EXPECT_EQ(Writes(), FirstSteps(6));
}

TEST_F(ScanSettingsV1Test, UnknownInterfaceVersionSendsNothing)
{
    // Versions 1 and 2 are the ones with a dialect. These three lie below, above and on the
    // negative side of them.
    for (int32_t version : {0, 3, -1}) {
        SCOPED_TRACE(version);
        Fresh({});
        m_TcpSocketIFMajorVersion = version;
        uint32_t error = kUntouched;
        EXPECT_EQ(SD_SetScanParameters(SampleParameters(), &error), E_FAIL);
        EXPECT_EQ(error, kUntouched);
        EXPECT_TRUE(Writes().empty());
    }
}

TEST_F(ScanSettingsV1Test, LogsEveryStep)
{
    SwitchLog(true);
    m_DeviceCapability.sADFSupport = -1;  // any non-zero value has a feeder
    Fresh(kAllAccepted);
    uint32_t error = kUntouched;
    ASSERT_EQ(SD_SetScanParameters(SampleParameters(), &error), S_OK);
    // Each line starts with the calling function and one blank. The called function follows, and
    // is replaced by a blank where there is none.
    const std::string f = "SD_SetScanParameters() ";
    const std::vector<std::string> expected = {
        f + "SD_SetScanType() SET SCANTYPE START",
        f + "SD_SetScanType() SET SCANTYPE END >> scan type=1",
        f + "SD_SetCompressionMode() SET COMPRESSION MODE START",
        f + "SD_SetCompressionMode() SET COMPRESSION MODE END >> compression mode=0",
        f + "SD_EnableDuplex() SET DUPLEX MODE START",
        f + "SD_EnableDuplex() SET DUPLEX MODE END >> duplex=0",
        f + "SD_SetFeedDirection() SET FEED DIRECTION START",
        f + "SD_SetFeedDirection() SET FEED DIRECTION END >> feed direction=1",
        f + "SD_SetScanMode() SET SCAN MODE START",
        f + "SD_SetScanMode() SET SCAN MODE END >> scanmode=3",
        f + "SD_SetLowDensityAdjustment() SET LOW DENSITY ADJUSTMENT START",
        f + "SD_SetLowDensityAdjustment() SET LOW DENSITY ADJUSTMENT END >> low density "
            "adjustment=-1",
        f + "SD_SetPixelType() SET PIXEL TYPE START",
        f + "SD_SetPixelType() SET PIXEL TYPE END >> pixel type=65544",
        f + "SD_SetResolution() SET RESOLUTION START",
        // The caller's 32-bit fields, not the 16 bits sent.
        f + "SD_SetResolution() SET RESOLUTION END >> resolution X=65836, Y=600",
        f + "SD_SetPaperSizeCode() SET PAPERSIZE CODE START",
        f + "SD_SetPaperSizeCode() SET PAPERSIZE CODE END >> papersize code=40000",
        f + " adf mode=1",  // no called function: its field is one blank
        f + "SD_SetBinding() SET BINDING START",
        f + "SD_SetBinding() SET BINDING >> bind=0",
    };
    EXPECT_EQ(LogLinesOf("SD_SetScanParameters()"), expected);
}

// The first setting is refused, so its START line is the only one expected. An END line appears
// only after acceptance, and later settings log nothing because they are not reached.
TEST_F(ScanSettingsV1Test, LogsNoEndOfARefusedStep)
{
    SwitchLog(true);
    Fresh(Replies{AckReply("20105", "0")} + StatusReplies(10001));
    uint32_t error = kUntouched;
    ASSERT_EQ(SD_SetScanParameters(SampleParameters(), &error), S_FALSE);
    EXPECT_EQ(
        LogLinesOf("SD_SetScanParameters()"),
        std::vector<std::string>{"SD_SetScanParameters() SD_SetScanType() SET SCANTYPE START"});
}

}  // namespace
