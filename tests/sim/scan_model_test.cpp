// The device's scanning model without sockets: settings accepted or refused
// against the capability record in both dialects, the geometry the area and
// resolution give, the test pattern's bytes in delivery order, the pages of
// the flatbed and the feeder, and document data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_model.h"
#include "sim_test_support.h"

namespace {

using mfpsim::DeviceModel;
using mfpsim::ImageStream;

// 75 to 600 dpi, feeder, duplex, every pixel class, LDA 0 to 100, scan modes
// 0 to 8, the four compression modes.
const char kCapabilities[] = R"("capabilities": {
    "max_x_resolution": 600, "min_x_resolution": 75, "max_y_resolution": 600,
    "min_y_resolution": 75, "adf": 1, "duplex": 1, "color_types": 7, "max_lda": 100,
    "min_lda": 0, "lda_step": 1, "lda_step_denominator": 1, "scan_modes": 511,
    "compressions": 15, "paper_size_types": 3})";

// Joins the two parts into one JSON object. caps is a complete "capabilities" member without outer
// braces or a trailing comma, since the comma is added here; scanning is just the value of its
// member.
std::string Device(const std::string &scanning, const std::string &caps = kCapabilities)
{
    return "{" + caps + R"(, "scanning": )" + scanning + "}";
}

// Parses the request and returns the payload of each answer frame. The list is empty for a request
// that only starts a transfer; its image data is fetched through Transfer.
std::vector<std::string> Answer(DeviceModel &model, const std::string &request)
{
    std::vector<std::string> payloads;
    for (const mfpsim::OutFrame &frame : model.Answer(mfpsim::ParseRequest(
             reinterpret_cast<const uint8_t *>(request.data()), request.size())))
        payloads.push_back(frame.payload);
    return payloads;
}

std::string Reply(DeviceModel &model, const std::string &request)
{
    const std::vector<std::string> payloads = Answer(model, request);
    // Anything but exactly one frame becomes its count in brackets, such as "(0)", so a failed
    // comparison shows how many frames came.
    return payloads.size() == 1 ? payloads[0] : "(" + std::to_string(payloads.size()) + ")";
}

// Every frame of the transfer that the last request began; "(none)" alone
// when it began none.
std::vector<std::string> Transfer(DeviceModel &model)
{
    // The stream is taken out of the model, so each transfer can be read once. A null stream means
    // that no transfer began, which differs from a transfer holding just the empty end frame.
    std::unique_ptr<ImageStream> stream = model.TakeStream();
    if (!stream)
        return {"(none)"};
    std::vector<std::string> frames;
    std::string frame;
    int32_t error = 0;
    // Any step other than Frame ends the loop, and error is not looked at; the tests read refusals
    // from the model's error stack.
    while (stream->Next(&frame, &error) == ImageStream::Step::Frame)
        frames.push_back(frame);
    return frames;
}

std::string Hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The bytes must be unsigned here: a negative char shifted right would index before the
    // digits.
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Sets the area (1/300 inch) and resolution the version 1 way.
void SetArea(DeviceModel &model, int width, int height, int xRes, int yRes)
{
    // The replies to the offsets and the area are not checked, whereas a refused resolution fails
    // the test here. Width and height stay in 1/300 inch whatever the resolution is, so 2550 is
    // 8.5 inches at 75 dpi too.
    Answer(model, Esc("*f0X"));
    Answer(model, Esc("*f0Y"));
    Answer(model, Esc("*f" + std::to_string(width) + "P"));
    Answer(model, Esc("*f" + std::to_string(height) + "Q"));
    EXPECT_EQ(Reply(model, Esc("*a" + std::to_string(xRes) + "R")), Esc("*s10323r1V"));
    EXPECT_EQ(Reply(model, Esc("*a" + std::to_string(yRes) + "S")), Esc("*s10324r1V"));
}

// Data type and width (codes 25, 26) for 1, 8 or 24 bits per pixel.
void SetDepth(DeviceModel &model, int bits)
{
    // Any depth other than 1 or 8 is sent as type 5, so callers should pass just 1, 8 or 24.
    const char *type = bits == 1 ? "0" : bits == 8 ? "4" : "5";
    EXPECT_EQ(Reply(model, Esc(std::string("*a") + type + "T")), Esc("*s10325r1V"));
    EXPECT_EQ(Reply(model, Esc("*a" + std::to_string(bits) + "G")), Esc("*s10312r1V"));
}

// The first row of fields is what gets set, the second what the model must work out from it.
struct GeometryCase {
    int width, height, xRes, yRes, bits;
    int pixels, bytesPerLine, lines;
};

TEST(ScanModel, GeometryFollowsAreaResolutionAndDepth)
{
    // Pixels are width * xRes / 300 and lines height * yRes / 300. For A4 at 600 dpi that is 2480
    // * 600 / 300 = 4960 pixels, 4960 * 24 / 8 = 14880 bytes per line and 3508 * 600 / 300 = 7016
    // lines. Pixels round down, but the bits of a line round up to whole bytes, so 30 pixels of 1
    // bit take 4 bytes.
    const GeometryCase cases[] = {
        {2550, 3300, 300, 300, 24, 2550, 7650, 3300},   // letter at 300 dpi
        {2550, 3300, 150, 600, 24, 1275, 3825, 6600},   // X and Y apart
        {2480, 3508, 600, 600, 24, 4960, 14880, 7016},  // A4 at 600 dpi
        {2550, 3300, 75, 75, 1, 637, 80, 825},  // 637.5 pixels round down; 637 bits in 80 bytes
        {100, 100, 600, 600, 8, 200, 200, 200},
        {301, 1, 300, 300, 8, 301, 301, 1},  // odd rows: the device does not pad
        {30, 3, 300, 300, 1, 30, 4, 3},
    };
    for (const GeometryCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.xRes) + "/" + std::to_string(c.yRes) + ", " +
                     std::to_string(c.bits) + " bits");
        // A fresh model for each case keeps the settings of one from reaching the next.
        DeviceModel model(ScenarioOf(Device(R"({})")));
        SetArea(model, c.width, c.height, c.xRes, c.yRes);
        SetDepth(model, c.bits);
        const std::string p = std::to_string(c.pixels);
        const std::string b = std::to_string(c.bytesPerLine);
        const std::string l = std::to_string(c.lines);
        // The same three numbers are asked for under both sets of codes, 1024 to 1026 and 21024 to
        // 21026, and the answers must agree.
        EXPECT_EQ(Reply(model, Esc("*s1024E")), Esc("*s1024d" + p + "V"));
        EXPECT_EQ(Reply(model, Esc("*s1025E")), Esc("*s1025d" + b + "V"));
        EXPECT_EQ(Reply(model, Esc("*s1026E")), Esc("*s1026d" + l + "V"));
        EXPECT_EQ(Reply(model, Esc("*s21024E")), Esc("*s21024d" + p + "V"));
        EXPECT_EQ(Reply(model, Esc("*s21025E")), Esc("*s21025d" + b + "V"));
        EXPECT_EQ(Reply(model, Esc("*s21026E")), Esc("*s21026d" + l + "V"));
        EXPECT_EQ(Reply(model, Esc("*s21001E")),
                  Esc("*s21001d" + std::to_string(c.bytesPerLine * c.lines) + "V"));
        const std::string info = Reply(model, Esc("*s265U"));
        const std::string head = Esc("*s265t8W");
        // The header must match before the rest is cut off as the record, and the record's size is
        // asserted before field() indexes into it.
        ASSERT_EQ(info.substr(0, head.size()), head);
        const std::string record = info.substr(head.size());
        ASSERT_EQ(record.size(), 8u);
        // Reads the i-th 16-bit number, low byte first: 7650 arrives as e2 1d. The casts through
        // uint8_t keep a byte such as e2 from turning negative and spoiling the sum.
        auto field = [&](size_t i) {
            return static_cast<int>(static_cast<uint8_t>(record[2 * i]) |
                                    static_cast<uint8_t>(record[2 * i + 1]) << 8);
        };
        EXPECT_EQ(field(0), c.pixels);
        EXPECT_EQ(field(1), c.bytesPerLine);
        EXPECT_EQ(field(2), c.lines);
        EXPECT_EQ(field(3), 0);
    }
}

struct SettingCase {
    const char *name;
    std::string command;
    std::string reply;
};

TEST(ScanModel, VersionOneSettingsAreCheckedAgainstTheCapabilities)
{
    // Each reply names the code of the setting, with r1V for taken and r0V for refused. The limits
    // come from kCapabilities: its scan_modes of 511 has bits 0 to 8 set, so mode 8 is taken and 9
    // is refused.
    const SettingCase cases[] = {
        {"X resolution in range", Esc("*a600R"), Esc("*s10323r1V")},
        {"X resolution above", Esc("*a1200R"), Esc("*s10323r0V")},
        {"Y resolution below", Esc("*a50S"), Esc("*s10324r0V")},
        {"compression 131", Esc("*a131C"), Esc("*s10308r1V")},
        {"compression 5", Esc("*a5C"), Esc("*s10308r0V")},
        {"duplex on", Esc("*z1D"), Esc("*s20106r1V")},
        {"duplex 2", Esc("*z2D"), Esc("*s20106r0V")},
        {"LDA in range", Esc("*z100L"), Esc("*s20107r1V")},
        {"LDA above", Esc("*z101L"), Esc("*s20107r0V")},
        {"scan mode 8", Esc("*z8M"), Esc("*s20108r1V")},
        {"scan mode 9", Esc("*z9M"), Esc("*s20108r0V")},
        {"data type gray", Esc("*a4T"), Esc("*s10325r1V")},
        {"gray 12 bits is not delivered", Esc("*a12G"), Esc("*s10312r0V")},
        {"data type 3", Esc("*a3T"), Esc("*s10325r0V")},
        {"feed direction, binding, scan type, paper: taken", Esc("*z3F"), Esc("*s20103r1V")},
    };
    for (const SettingCase &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceModel model(ScenarioOf(Device(R"({"refusal_error": 10503})")));
        EXPECT_EQ(Reply(model, c.command), c.reply);
        // The expected errors follow from the expected reply: a refusal pushes the scenario's
        // refusal_error once, and an accepted setting leaves the stack empty.
        const bool refused = c.reply.find("r0V") != std::string::npos;
        EXPECT_EQ(model.errorStack(),
                  refused ? std::vector<int32_t>{10503} : std::vector<int32_t>{});
    }
}

TEST(ScanModel, ADeviceWithoutDuplexOrGrayRefusesThem)
{
    // The color_types value 5 has bits 0 and 2 set but not bit 1, the gray class, so type 4 is
    // refused while types for 1 bit still pass. Equal minimum and maximum resolutions leave 300 as
    // the one X value allowed.
    DeviceModel model(ScenarioOf(Device(
        R"({"refusal_error": 10001})",
        R"("capabilities": {"max_x_resolution": 300, "min_x_resolution": 300, "color_types": 5,
                            "duplex": 0, "compressions": 1, "scan_modes": 1})")));
    EXPECT_EQ(Reply(model, Esc("*z1D")), Esc("*s20106r0V"));
    EXPECT_EQ(Reply(model, Esc("*a4T")), Esc("*s10325r0V"));
    EXPECT_EQ(Reply(model, Esc("*a0T")), Esc("*s10325r1V"));
    EXPECT_EQ(Reply(model, Esc("*a1G")), Esc("*s10312r1V"));
    EXPECT_EQ(Reply(model, Esc("*a300R")), Esc("*s10323r1V"));
    EXPECT_EQ(Reply(model, Esc("*a301R")), Esc("*s10323r0V"));
    // Three of the six settings were refused, and each pushed its own entry, even though the
    // number is the same.
    EXPECT_EQ(model.errorStack(), (std::vector<int32_t>{10001, 10001, 10001}));
}

// The 24-byte record of version 2; field i refused pushes 10012 + i.
std::string Record(std::vector<int> fields)
{
    // Each field becomes two bytes, low byte first: 1200 is b0 04 and -1 is ff ff. The announced
    // size is taken from the bytes built, so twelve fields give ESC *z24G, while four give a
    // consistent but short ESC *z8G.
    std::string bytes;
    for (int f : fields) {
        bytes += static_cast<char>(f & 0xff);
        bytes += static_cast<char>((f >> 8) & 0xff);
    }
    return Esc("*z" + std::to_string(bytes.size()) + "G") + bytes;
}

TEST(ScanModel, TheVersionTwoRecordIsTakenWholeOrRefusedByField)
{
    struct RecordCase {
        const char *name;
        std::vector<int> fields;  // x, y, class, depth, compression, duplex, lda,
                                  // feed, binding, type, mode, paper
        std::vector<int32_t> errors;
    };
    // Each refused row of full length has one bad field, so one error is expected. Scan mode is
    // field 10 and gives 10022. In the bit depth row class 0 is valid by itself but does not go
    // with 8 bits, and the depth gets the blame.
    const RecordCase cases[] = {
        {"colour 150 dpi", {150, 150, 2, 8, 0, 0, 50, 0, 0, 0, 0, 3}, {}},
        {"gray 8", {300, 300, 1, 8, 0, 1, 0, 0, 0, 0, 8, 0}, {}},
        {"X resolution", {1200, 300, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0}, {10012}},
        {"Y resolution", {300, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0}, {10013}},
        {"pixel class", {300, 300, 3, 8, 0, 0, 0, 0, 0, 0, 0, 0}, {10014}},
        {"bit depth", {300, 300, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0}, {10015}},
        {"compression", {300, 300, 2, 8, 7, 0, 0, 0, 0, 0, 0, 0}, {10016}},
        {"duplex 2 (not reduced by the library)",
         {300, 300, 2, 8, 0, 2, 0, 0, 0, 0, 0, 0},
         {10017}},
        {"LDA", {300, 300, 2, 8, 0, 0, -1, 0, 0, 0, 0, 0}, {10018}},
        {"scan mode", {300, 300, 2, 8, 0, 0, 0, 0, 0, 0, 9, 0}, {10022}},
        {"short record", {300, 300, 2, 8}, {10001}},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceModel model(ScenarioOf(Device(R"({})")));
        EXPECT_EQ(Reply(model, Record(c.fields)),
                  Esc(std::string("*s20116r") + (c.errors.empty() ? "1V" : "0V")));
        EXPECT_EQ(model.errorStack(), c.errors);
        // A refused record changes nothing: still 300 dpi colour.
        const int x = c.errors.empty() ? c.fields[0] : 300;
        // Class 2 is colour with three 8-bit channels, hence 24 bits per pixel; the other accepted
        // row is gray with 8.
        const int bits = c.errors.empty() ? (c.fields[2] == 2 ? 24 : 8) : 24;
        // No area is set here, so 2550 is the width a fresh model starts with. The 150 dpi row
        // gives 2550 * 150 / 300 = 1275 pixels and 1275 * 24 / 8 = 3825 bytes per line; a refused
        // record must still give 2550 and 7650.
        EXPECT_EQ(Reply(model, Esc("*s21024E")),
                  Esc("*s21024d" + std::to_string(2550 * x / 300) + "V"));
        EXPECT_EQ(Reply(model, Esc("*s21025E")),
                  Esc("*s21025d" + std::to_string(2550 * x / 300 * bits / 8) + "V"));
    }
}

struct PatternCase {
    int bits;
    int width, height;  // in pixels at 300 dpi
    size_t row;         // in delivery order: 0 is the bottom row
    std::string hex;    // the row's bytes
};

TEST(ScanModel, ThePatternComesBottomRowFirstInBitmapOrder)
{
    // Row n in delivery order holds y = height - 1 - n, so row 23 of 40 is y = 16. The gray bottom
    // row starts at 299 mod 256 = 43, which is 2b. In the 1-bit row for y = 16, pixels 0 to 15
    // give 0 + 1, odd and black, and pixels 16 to 29 give 1 + 1, even and white: 14 set bits and
    // two zero bits of padding make fffc.
    const PatternCase cases[] = {
        // Colour, 4 x 3: the bottom row is y = 2; blue x + y, green y, red x.
        {24, 4, 3, 0,
         "020200"
         "030201"
         "040202"
         "050203"},
        {24, 4, 3, 2,
         "000000"
         "010001"
         "020002"
         "030003"},
        // Gray, 5 x 300: y = 299 at the bottom; (x + y) mod 256 wraps.
        {8, 5, 300, 0, "2b2c2d2e2f"},
        {8, 5, 300, 299, "0001020304"},
        // 1 bit, 30 x 40: white where x / 16 + y / 16 is even, high bit first.
        {1, 30, 40, 0, "ffff0000"},   // y = 39
        {1, 30, 40, 23, "0000fffc"},  // y = 16
        {1, 30, 40, 24, "ffff0000"},  // y = 15
        {1, 30, 40, 39, "ffff0000"},  // y = 0
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, row " + std::to_string(c.row));
        // Seven is no multiple of the row sizes 12, 5 and 4, so frames are cut in the middle of
        // rows and the page has to be joined before a row can be picked out.
        DeviceModel model(ScenarioOf(Device(R"({"frame_size": 7})")));
        SetArea(model, c.width, c.height, 300, 300);
        SetDepth(model, c.bits);
        // The start command has no reply frame of its own; the stream it leaves in the model is
        // the answer.
        EXPECT_TRUE(Answer(model, Esc("*w1S")).empty());
        std::vector<std::string> frames = Transfer(model);
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames.back(), "");  // the page's end
        std::string page;
        for (const std::string &frame : frames) {
            EXPECT_LE(frame.size(), 7u);
            page += frame;
        }
        const size_t rowSize = c.hex.size() / 2;
        // The exact size shows that rows carry no padding beyond whole bytes. It is asserted first
        // because substr throws when its start lies past the end.
        ASSERT_EQ(page.size(), rowSize * static_cast<size_t>(c.height));
        EXPECT_EQ(Hex(page.substr(c.row * rowSize, rowSize)), c.hex);
    }
}

// A small page: 2 x 1 pixels of colour, 6 bytes.

void SetTinyPage(DeviceModel &model)
{
    // The depth is not set, so this relies on being called on a model that still has its initial
    // 24-bit colour.
    SetArea(model, 2, 1, 300, 300);
}

TEST(ScanModel, TheFeederGivesItsSheetsAndDuplexTheirBacks)
{
    DeviceModel model(ScenarioOf(Device(R"({"source": "feeder", "sheets": 2})")));
    SetTinyPage(model);
    EXPECT_EQ(Reply(model, Esc("*z1D")), Esc("*s20106r1V"));
    EXPECT_EQ(Reply(model, Esc("*s25E")), Esc("*s25d1V"));  // paper in the feeder
    // Two sheets with duplex on make four sides, and each needs its own start command.
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        if (side > 0) {  // a later page: its data size first
            EXPECT_EQ(Reply(model, Esc("*s21001E")), Esc("*s21001d6V"));
        }
        EXPECT_TRUE(Answer(model, Esc("*w1S")).empty());
        EXPECT_EQ(Transfer(model).size(), 2u);  // the page, then its end
        // This inquiry tells whether another page follows: 1 after sides 0 to 2 and 0 after the
        // last.
        EXPECT_EQ(Reply(model, Esc("*s20201E")), Esc(side < 3 ? "*s20201d1V" : "*s20201d0V"));
    }
    EXPECT_EQ(Reply(model, Esc("*s25E")), Esc("*s25d0V"));
    // Empty: no page data size, and a start ends at once with the error.
    EXPECT_EQ(Reply(model, Esc("*s21001E")), Esc("*s21001dN"));
    EXPECT_TRUE(Answer(model, Esc("*w1S")).empty());
    // A stream does exist here and holds just the empty end frame, unlike the "(none)" of a start
    // that began nothing.
    EXPECT_EQ(Transfer(model), std::vector<std::string>{""});
    EXPECT_EQ(model.errorStack(), std::vector<int32_t>{10001});
}

TEST(ScanModel, ScanningAllPagesEndsEachPage)
{
    DeviceModel model(ScenarioOf(Device(R"({"source": "feeder", "sheets": 3})")));
    SetTinyPage(model);
    EXPECT_EQ(Reply(model, Esc("*f0S")), Esc("*s20113r1V"));
    // Pixel 0 is 00 00 00; pixel 1 has blue 1, green 0 and red 1, so 01 00 01. The length is given
    // because the bytes begin with zeros.
    const std::string page = std::string("\x00\x00\x00\x01\x00\x01", 6);
    // One start delivers all three sheets in a single stream, with an empty frame after each,
    // where ESC *w1S would need a start per page.
    EXPECT_EQ(Transfer(model), (std::vector<std::string>{page, "", page, "", page, ""}));
    // The feeder is empty now, so the command is refused in its reply and no stream is left to
    // take.
    EXPECT_EQ(Reply(model, Esc("*f0S")), Esc("*s20113r0V"));
    EXPECT_EQ(Transfer(model), std::vector<std::string>{"(none)"});
}

TEST(ScanModel, TheFlatbedGivesOnePagePerScan)
{
    DeviceModel model(ScenarioOf(Device(R"({"source": "flatbed"})")));
    SetTinyPage(model);
    // The flatbed does not run out: the second scan gives a page like the first, and neither
    // reports a further page.
    for (int scan = 0; scan < 2; ++scan) {
        EXPECT_TRUE(Answer(model, Esc("*w1S")).empty());
        EXPECT_EQ(Transfer(model).size(), 2u);
        EXPECT_EQ(Reply(model, Esc("*s20201E")), Esc("*s20201d0V"));
    }
    EXPECT_EQ(Reply(model, Esc("*s25E")), Esc("*s25d0V"));
}

TEST(ScanModel, DocumentDataAnnouncesItsBytesAndTheDataRequestSendsThem)
{
    DeviceModel model(ScenarioOf(Device(R"({})")));
    SetTinyPage(model);
    // Document 7, pages 2 to 4, file format 1: three pages of 6 bytes.
    const std::string docData("\x07\x00\x00\x00\x02\x00\x04\x00\x01\x00", 10);
    // The ten bytes match the count in ESC *h10G; pages 2 and 4 stand in bytes 4 to 7, low byte
    // first. The range includes both ends, so the reply announces 3 * 6 = 18 bytes.
    EXPECT_EQ(Reply(model, Esc("*h10G") + docData), Esc("*s21110r18V"));
    // The announcement begins no transfer; the pages wait for ESC *w0S below.
    EXPECT_EQ(Transfer(model), std::vector<std::string>{"(none)"});
    EXPECT_TRUE(Answer(model, Esc("*w0S")).empty());
    std::string all;
    const std::vector<std::string> frames = Transfer(model);
    for (const std::string &frame : frames)
        all += frame;
    EXPECT_EQ(all.size(), 18u);
    EXPECT_EQ(frames.back(), "");  // one end, after the whole document
    // A range that ends before it starts is refused.
    const std::string backwards("\x07\x00\x00\x00\x04\x00\x02\x00\x01\x00", 10);
    EXPECT_EQ(Reply(model, Esc("*h10G") + backwards), Esc("*s21110r0V"));
    EXPECT_EQ(model.errorStack(), std::vector<int32_t>{11000});
}

TEST(ScanModel, PushScanNeedsARegisteredJob)
{
    // The order matters: ESC *w0J registers the job and ESC *w1J removes it, so the same ESC *w0W
    // is refused, taken and refused again. The two refusals leave two entries of 10002.
    DeviceModel model(ScenarioOf(Device(R"({})")));
    EXPECT_EQ(Reply(model, Esc("*w0W")), Esc("*s20101r0V"));
    EXPECT_EQ(Reply(model, Esc("*w0J")), Esc("*s20100r1V"));
    EXPECT_EQ(Reply(model, Esc("*w0W")), Esc("*s20101r1V"));
    EXPECT_EQ(Reply(model, Esc("*w1J")), Esc("*s20100r1V"));
    EXPECT_EQ(Reply(model, Esc("*w0W")), Esc("*s20101r0V"));
    EXPECT_EQ(model.errorStack(), (std::vector<int32_t>{10002, 10002}));
}

}  // namespace
