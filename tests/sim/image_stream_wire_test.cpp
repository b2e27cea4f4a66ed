// Image data over a real connection, read by a bare client: the frames of a
// page in the configured size with a zero-length frame at its end, a large
// page streamed whole, and the faults that cut a page mid-way (a device
// error, a stall, a dropped connection, a cancel).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loopback_listener.h"
#include "raw_client.h"
#include "sim_test_support.h"

namespace {

// A colour page of 10 x 4 pixels: rows of 30 bytes, 120 bytes in all.
std::string Device(const std::string &scanning)
{
    return R"({"scanning": )" + scanning + "}";
}

// A device of the given scanning settings, a client on it, the small page
// set and the scan of the first page started.
struct SmallPageScan {
    std::unique_ptr<mfpsim::Simulator> sim;
    std::unique_ptr<RawClient> client;
};

void StartSmallPageScan(const std::string &scanning, SmallPageScan *scan)
{
    scan->sim = StartSimulator(ScenarioOf(Device(scanning)));
    ASSERT_TRUE(scan->sim);
    scan->client = std::make_unique<RawClient>(scan->sim->address(), mfpsim::kPlainPort);
    ASSERT_TRUE(scan->client->connected());
    for (const char *command : {"*f10P", "*f4Q", "*w1S"})
        ASSERT_TRUE(scan->client->Send(Esc(command)));
}

// Reads data frames until a zero-length one or anything else; their sizes
// and bytes, and whether the page ended.
struct Received {
    std::vector<size_t> sizes;
    std::string bytes;
    bool ended = false;  // a zero-length data frame came
};

Received ReadPage(RawClient &client, size_t expectedBytes)
{
    Received got;
    while (got.bytes.size() < expectedBytes) {
        FrameType type = FRAME_DATA;
        std::string payload;
        if (!client.ReadFrame(&type, &payload) || type != FRAME_DATA || payload.empty())
            return got;
        got.sizes.push_back(payload.size());
        got.bytes += payload;
    }
    FrameType type = FRAME_DATA;
    std::string payload;
    got.ended = client.ReadFrame(&type, &payload) && type == FRAME_DATA && payload.empty();
    return got;
}

TEST(ScanWire, APageGoesOutInFramesOfTheConfiguredSizeAndEndsEmpty)
{
    SmallPageScan scan;
    ASSERT_NO_FATAL_FAILURE(StartSmallPageScan(R"({"frame_size": 50})", &scan));
    RawClient &client = *scan.client;
    const Received page = ReadPage(client, 120);
    EXPECT_EQ(page.sizes, (std::vector<size_t>{50, 50, 20}));  // rows split across frames
    EXPECT_TRUE(page.ended);
    // The bottom row (y = 3) first: blue x + 3, green 3, red x.
    EXPECT_EQ(page.bytes.substr(0, 6), std::string("\x03\x03\x00\x04\x03\x01", 6));
    // The top row last.
    EXPECT_EQ(page.bytes.substr(90, 6), std::string("\x00\x00\x00\x01\x00\x01", 6));
    // The transcript holds the image frames as sent, the end included.
    const std::vector<std::string> sent = scan.sim->transcript().Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0] + sent[1] + sent[2], page.bytes);
    EXPECT_EQ(sent[3], "");
}

TEST(ScanWire, ALargePageStreamsWholeAndTheTranscriptKeepsItsStart)
{
    auto sim = StartSimulator(ScenarioOf(Device(R"({"frame_size": 1048576})")));
    ASSERT_TRUE(sim);
    RawClient client(sim->address(), mfpsim::kPlainPort);
    ASSERT_TRUE(client.connected());
    // Letter at 300 dpi in colour: 7650 bytes a row, 3300 rows, about 25 MB.
    ASSERT_TRUE(client.Send(Esc("*w1S")));
    const size_t total = 7650u * 3300u;
    const Received page = ReadPage(client, total);
    ASSERT_EQ(page.bytes.size(), total);
    EXPECT_TRUE(page.ended);
    // The last row delivered is the top one, y = 0; its pixel 300: red 300 mod
    // 256.
    EXPECT_EQ(page.bytes.substr(total - 7650 + 900, 3), std::string("\x2c\x00\x2c", 3));
    size_t kept = 0;
    for (const std::string &frame : sim->transcript().Sent())
        kept += frame.size();
    EXPECT_EQ(kept, size_t{4} << 20);
}

TEST(ScanWire, FaultsCutAPageAfterTheirBytes)
{
    // A device error: the page ends short and the error is on the stack.
    {
        SCOPED_TRACE("error");
        SmallPageScan scan;
        ASSERT_NO_FATAL_FAILURE(
            StartSmallPageScan(R"({"frame_size": 50, "page_faults": [{"page": 1, "after_bytes": 70,
                                                   "action": "error", "error": 10001}]})",
                               &scan));
        RawClient &client = *scan.client;
        const Received page = ReadPage(client, 120);
        EXPECT_EQ(page.sizes, (std::vector<size_t>{50, 20}));
        ASSERT_TRUE(client.Send(Esc("*s259E")));
        EXPECT_EQ(client.ReadReply(), Esc("*s259d10001V"));
    }
    // A stall: nothing more of the page, but the device still answers.
    {
        SCOPED_TRACE("stall");
        SmallPageScan scan;
        ASSERT_NO_FATAL_FAILURE(StartSmallPageScan(
            R"({"frame_size": 50, "page_faults": [{"after_bytes": 30, "action": "stall"}]})",
            &scan));
        RawClient &client = *scan.client;
        EXPECT_EQ(client.ReadReply().size(), 30u);
        ASSERT_TRUE(client.Send(Esc("*s257E")));
        EXPECT_EQ(client.ReadReply(), Esc("*s257d0V"));
    }
    // A dropped connection.
    {
        SCOPED_TRACE("close");
        SmallPageScan scan;
        ASSERT_NO_FATAL_FAILURE(StartSmallPageScan(
            R"({"frame_size": 50, "page_faults": [{"after_bytes": 60, "action": "close"}]})",
            &scan));
        RawClient &client = *scan.client;
        std::string bytes;
        ASSERT_TRUE(client.ReadUntilClosed(&bytes));
        EXPECT_EQ(bytes.size(), 2 * kFrameHeaderSize + 60);
    }
    // A cancel from the device, on the second page only.
    {
        SCOPED_TRACE("cancel");
        SmallPageScan scan;
        ASSERT_NO_FATAL_FAILURE(
            StartSmallPageScan(R"({"source": "feeder", "sheets": 2, "frame_size": 200,
                "page_faults": [{"page": 2, "after_bytes": 0, "action": "cancel"}]})",
                               &scan));
        RawClient &client = *scan.client;
        EXPECT_TRUE(ReadPage(client, 120).ended);
        ASSERT_TRUE(client.Send(Esc("*w1S")));
        FrameType type = FRAME_DATA;
        std::string payload;
        ASSERT_TRUE(client.ReadFrame(&type, &payload));
        EXPECT_EQ(type, FRAME_CANCEL);
    }
}

TEST(ScanWire, FaultsThatSendMoreThanThePage)
{
    // A duplicated frame: the frame that ended at after_bytes comes twice,
    // then the rest of the page and its end.
    {
        SCOPED_TRACE("duplicate");
        SmallPageScan scan;
        ASSERT_NO_FATAL_FAILURE(StartSmallPageScan(
            R"({"frame_size": 50, "page_faults": [{"after_bytes": 50, "action": "duplicate"}]})",
            &scan));
        RawClient &client = *scan.client;
        const Received page = ReadPage(client, 170);
        EXPECT_EQ(page.sizes, (std::vector<size_t>{50, 50, 50, 20}));
        EXPECT_EQ(page.bytes.substr(0, 50), page.bytes.substr(50, 50));
        EXPECT_TRUE(page.ended);
    }
    // A page that never ends: filler frames after its 120 bytes.
    {
        SCOPED_TRACE("endless");
        SmallPageScan scan;
        ASSERT_NO_FATAL_FAILURE(StartSmallPageScan(
            R"({"frame_size": 50, "page_faults": [{"action": "endless"}]})", &scan));
        RawClient &client = *scan.client;
        const Received page = ReadPage(client, 400);
        EXPECT_GE(page.bytes.size(), 400u);
        EXPECT_FALSE(page.ended);
        EXPECT_EQ(page.bytes.substr(120, 50), std::string(50, '\x5a'));
    }
}

// The host's cancel frame stops the page at the next frame: the page ends
// with its zero-length frame, the request sent behind the cancel is answered
// next, and the next page of the feeder does not follow. A page that never
// ends is a device that cannot stop: it ignores the cancel.
TEST(ScanWire, AHostCancelEndsThePageAtTheNextFrame)
{
    {
        SCOPED_TRACE("a page that can stop");
        SmallPageScan scan;
        // 10 x 400 colour pixels: 12000 bytes in 50 frames, one each 20 ms.
        scan.sim = StartSimulator(ScenarioOf(Device(R"({"source": "feeder", "sheets": 2,
            "frame_size": 240, "page_faults": [{"action": "slow", "ms": 20}]})")));
        ASSERT_TRUE(scan.sim);
        scan.client = std::make_unique<RawClient>(scan.sim->address(), mfpsim::kPlainPort);
        RawClient &client = *scan.client;
        for (const char *command : {"*f10P", "*f400Q", "*w1S"})
            ASSERT_TRUE(client.Send(Esc(command)));
        EXPECT_EQ(client.ReadReply().size(), 240u);
        ASSERT_TRUE(client.Send("", FRAME_CANCEL));
        ASSERT_TRUE(client.Send(Esc("*s257E")));
        // ReadPage stops at the zero-length frame that ends the page.
        const Received rest = ReadPage(client, 12000 - 240);
        EXPECT_LT(rest.bytes.size(), 3u * 240) << "the page went on after the cancel";
        // The page's end came before the answer.
        EXPECT_EQ(client.ReadReply(), Esc("*s257d0V"));
    }
    {
        SCOPED_TRACE("endless");
        SmallPageScan scan;
        ASSERT_NO_FATAL_FAILURE(StartSmallPageScan(
            R"({"frame_size": 50, "page_faults": [{"action": "endless"}]})", &scan));
        RawClient &client = *scan.client;
        EXPECT_EQ(ReadPage(client, 170).bytes.size(), 170u);
        ASSERT_TRUE(client.Send("", FRAME_CANCEL));
        const Received more = ReadPage(client, 2000);
        EXPECT_GE(more.bytes.size(), 2000u);
        EXPECT_FALSE(more.ended);
    }
}

TEST(ScanWire, EmptyAfterSendsAnEmptyFrameBehindEachAnswer)
{
    auto sim = StartSimulator(ScenarioOf(
        R"({"error_stack": [1024], "faults": [{"action": "empty_after", "code": 49}]})"));
    ASSERT_TRUE(sim);
    RawClient client(sim->address(), mfpsim::kPlainPort);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(client.Send(Esc("*s259E")));
        EXPECT_EQ(client.ReadReply(), Esc("*s259d1024V"));
        FrameType type = FRAME_CANCEL;
        std::string payload = "x";
        ASSERT_TRUE(client.ReadFrame(&type, &payload));
        EXPECT_EQ(type, FRAME_DATA);
        EXPECT_EQ(payload, "");
    }
}

}  // namespace
