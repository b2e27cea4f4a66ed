// Frames as the device sends them, however TCP cuts or joins them: each
// ND_Read gives one frame (or the next piece of one larger than the capacity),
// never parts of two.
#include <chrono>
#include <thread>
#include <vector>

#include "link_fixture.h"

namespace {

// One outcome of an ND_Read: its return code and the bytes that should be in the buffer
// afterwards, which are empty for a cancel as well as for an empty frame.
struct Expected {
    int32_t result;
    std::string bytes;
};

// The sizes of writes and reads are independent: a frame may be spread over several writes, and
// one write may hold several frames.
struct ReadCase {
    const char *name;
    std::vector<std::string> writes;  // what the device sends, one TCP write each
    uint32_t capacity;                // of every ND_Read
    std::vector<Expected> reads;      // what the ND_Reads give, in order
};

// Both strings must be defined before kReadCases, because initialisation within a file runs in
// order of definition and the table is built from them.
const std::string kReply = "\x1b*s25d1V";
// A header on its own, announcing the 8 bytes of kReply, so that cases can cut the stream inside
// it or send it without its payload.
const std::string kHeader = FrameBytes(kReply).substr(0, kFrameHeaderSize);

// With a capacity of 4, the ten-byte frame comes as 4, 4 and 2 bytes: the third read stops at 2
// although "next" has already been sent and would fit. In the case that ends in a bare header, the
// payload never comes, so the listed reads stop at the end of the first frame.
const ReadCase kReadCases[] = {
    {"whole frame in one write", {FrameBytes(kReply)}, 256, {{WL_OK, kReply}}},
    {"header and payload cut across writes",
     {kHeader.substr(0, 3), kHeader.substr(3) + kReply.substr(0, 2), kReply.substr(2, 3),
      kReply.substr(5)},
     256,
     {{WL_OK, kReply}}},
    {"two frames in one write stay apart",
     {FrameBytes("first") + FrameBytes("second")},
     256,
     {{WL_OK, "first"}, {WL_OK, "second"}}},
    {"frame larger than the capacity comes in pieces",
     {FrameBytes("0123456789") + FrameBytes("next")},
     4,
     {{WL_OK, "0123"}, {WL_OK, "4567"}, {WL_OK, "89"}, {WL_OK, "next"}}},
    {"empty frame ends a page",
     {FrameBytes("abc") + FrameBytes("") + FrameBytes("def")},
     256,
     {{WL_OK, "abc"}, {WL_OK, ""}, {WL_OK, "def"}}},
    {"cancel frame gives 2, then the link goes on",
     {FrameBytes("abc"), FrameBytes("", FRAME_CANCEL) + FrameBytes("after")},
     256,
     {{WL_OK, "abc"}, {WL_CANCELLED, ""}, {WL_OK, "after"}}},
    {"the end of one frame and the start of the next header in one write",
     {FrameBytes("abc") + kHeader.substr(0, 5), kHeader.substr(5) + kReply},
     256,
     {{WL_OK, "abc"}, {WL_OK, kReply}}},
    {"a frame and a cancel frame in one write",
     {FrameBytes("abc") + FrameBytes("", FRAME_CANCEL) + FrameBytes("after")},
     256,
     {{WL_OK, "abc"}, {WL_CANCELLED, ""}, {WL_OK, "after"}}},
    {"a frame larger than the capacity and the next header in one write",
     {FrameBytes("0123456789") + kHeader},
     6,
     {{WL_OK, "012345"}, {WL_OK, "6789"}}},
    {"payload with zero bytes",
     {FrameBytes(std::string("a\0b\0", 4))},
     256,
     {{WL_OK, std::string("a\0b\0", 4)}}},
};

class LinkFrameTest : public LinkTest {
protected:
    // Runs one case over a connection of its own. The device sends the pieces from its thread
    // while this thread reads, so a read may find any part of the stream already there.
    void RunReadCase(const ReadCase &c)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> writes = c.writes;
        // The script runs in the device's thread and holds its own copy of the writes. An ASSERT
        // inside it ends just the script, not the test.
        device_->Serve([writes](PeerConnection &peer) {
            for (const std::string &piece : writes) {
                ASSERT_TRUE(peer.SendBytes(piece));
                // Apart in time, so TCP is likely to deliver the pieces apart.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            peer.Close();
        });
        OpenDevice();
        // EXPECT lets the remaining reads run after a mismatch, which shows whether a wrong piece
        // shifted everything behind it.
        for (const Expected &expected : c.reads) {
            std::string bytes;
            EXPECT_EQ(expected.result, Read(c.capacity, &bytes));
            EXPECT_EQ(expected.bytes, bytes);
        }
        EXPECT_EQ(WL_OK, ND_Close());
        // The script has to end before the next case calls Serve on the same device.
        device_->Join();
    }
};

TEST_F(LinkFrameTest, DeliversEachFrameWhole)
{
    for (const ReadCase &c : kReadCases)
        RunReadCase(c);
}

TEST_F(LinkFrameTest, BytesOfTheNextFrameNeverReachTheCallersBuffer)
{
    // The read that ends a frame may take the next header with it: into the
    // reader's own buffer, never past *count in the caller's.
    device_->Serve([](PeerConnection &peer) {
        // All three frames go out in one write, so the bytes of a later frame can already be
        // waiting when an earlier one is read.
        ASSERT_TRUE(peer.SendBytes(FrameBytes("abc") + FrameBytes("defgh") + FrameBytes("")));
        peer.Close();
    });
    OpenDevice();
    for (const std::string expected : {"abc", "defgh", ""}) {
        // The '#' filler makes stray writes visible: after "abc" the other 61 bytes must still be
        // '#', and after the empty frame all 64.
        std::string buffer(64, '#');
        // On the way in count is the capacity, on the way out the number of bytes delivered, so it
        // is set afresh for each read.
        uint32_t count = static_cast<uint32_t>(buffer.size());
        ASSERT_EQ(WL_OK, ND_Read(&buffer[0], &count, nullptr, 0));
        ASSERT_EQ(expected.size(), count);
        EXPECT_EQ(expected, buffer.substr(0, count));
        EXPECT_EQ(std::string(64 - count, '#'), buffer.substr(count)) << "after " << expected;
    }
    EXPECT_EQ(WL_OK, ND_Close());
    device_->Join();
}

TEST_F(LinkFrameTest, DeliversLargeFramesInCapacitySizedPieces)
{
    // Three pieces of 1 MiB and a last one of 17 bytes.
    std::string image(3 * 1024 * 1024 + 17, '\0');
    // i * 7 alone repeats every 256 bytes, and so would look the same after a shift by a whole
    // piece. The i / 251 term changes the pattern along the image, so swapped or repeated pieces
    // are noticed.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7 + i / 251);
    device_->Serve([image](PeerConnection &peer) {
        ASSERT_TRUE(peer.SendFrame(image));
        ASSERT_TRUE(peer.SendFrame(""));
        peer.Close();
    });
    OpenDevice();
    std::string received, piece;
    const uint32_t capacity = 1024 * 1024;
    while (received.size() < image.size()) {
        ASSERT_EQ(WL_OK, Read(capacity, &piece));
        // Each read must fill the capacity until less than that is left; a short piece in the
        // middle of the frame fails here.
        ASSERT_EQ(std::min<size_t>(capacity, image.size() - received.size()), piece.size());
        received += piece;
    }
    // EXPECT_EQ would print both strings of 3 MiB on a mismatch.
    EXPECT_TRUE(received == image);
    // The end of the large frame is not reported by an empty read of its own; this one is the
    // empty frame the device sent.
    EXPECT_EQ(WL_OK, Read(capacity, &piece));
    EXPECT_EQ(0u, piece.size());
}

TEST_F(LinkFrameTest, WriteSendsOneFrameWithEveryByte)
{
    // The length is given because the string would otherwise end at the zero byte, after 5 of the
    // 7 bytes.
    const std::string command("\x1b*w2L\0\xff", 7);
    std::string got;
    // Starts as the wrong type, so FRAME_DATA at the end shows that a received header set it.
    FrameType type = FRAME_CANCEL;
    // got and type are captured by reference and written in the device's thread; the test reads
    // them after Join.
    device_->Serve([&](PeerConnection &peer) {
        EXPECT_TRUE(peer.ReceiveFrame(&got, &type));
        EXPECT_TRUE(peer.ClientClosedQuietly());
    });
    OpenDevice();
    EXPECT_EQ(WL_OK, ND_Write(command.data(), static_cast<uint32_t>(command.size()), nullptr));
    // The two refused writes must send nothing: the script's ClientClosedQuietly would see even a
    // stray header.
    EXPECT_EQ(WL_E_INVALID_ARG, ND_Write(command.data(), 0, nullptr));
    EXPECT_EQ(WL_E_INVALID_ARG, ND_Write(nullptr, 4, nullptr));
    EXPECT_EQ(WL_OK, ND_Close());
    device_->Join();
    EXPECT_EQ(command, got);
    EXPECT_EQ(FRAME_DATA, type);
}

TEST_F(LinkFrameTest, ReceiveHeaderReportsLengthWithoutConsuming)
{
    device_->Serve([](PeerConnection &peer) {
        peer.SendFrame("0123456789");
        peer.SendFrame("");
        peer.SendFrame("", FRAME_CANCEL);
        peer.SendFrame("xy");
        peer.Close();
    });
    OpenDevice();
    // 99 is none of the expected lengths, so a call that leaves size alone is noticed.
    uint32_t size = 99;
    std::string bytes;
    EXPECT_EQ(WL_OK, ND_Read_ReceiveHeader(10, &size, 0));
    EXPECT_EQ(10u, size);
    EXPECT_EQ(WL_OK, ND_Read_ReceiveHeader(10, &size, 0));  // asking again: the same frame
    EXPECT_EQ(10u, size);
    EXPECT_EQ(WL_OK, Read(4, &bytes));
    EXPECT_EQ("0123", bytes);
    EXPECT_EQ(WL_OK, ND_Read_ReceiveHeader(10, &size, 0));  // mid-frame: the rest
    EXPECT_EQ(6u, size);
    EXPECT_EQ(WL_OK, Read(256, &bytes));
    EXPECT_EQ("456789", bytes);
    EXPECT_EQ(WL_OK, ND_Read_ReceiveHeader(10, &size, 0));  // the empty frame
    EXPECT_EQ(0u, size);
    EXPECT_EQ(WL_OK, Read(256, &bytes));
    EXPECT_EQ("", bytes);
    // Unlike a data header, the cancel is used up by this call: the next Read gives "xy" and not
    // WL_CANCELLED.
    EXPECT_EQ(WL_CANCELLED, ND_Read_ReceiveHeader(10, &size, 0));
    EXPECT_EQ(WL_OK, Read(256, &bytes));
    EXPECT_EQ("xy", bytes);
}

TEST_F(LinkFrameTest, DiscardFrameDropsTheRestWithoutWaitingForIt)
{
    // A frame longer than the caller's read, whose rest comes late and is
    // longer than any one receive; then the next frame.
    const std::string frame = FrameBytes(std::string(10000, 'r'));
    device_->Serve([frame](PeerConnection &peer) {
        // The header promises 10000 bytes but just 4 follow at once; the other 9996 come after the
        // pause.
        ASSERT_TRUE(peer.SendBytes(frame.substr(0, kFrameHeaderSize + 4)));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(peer.SendBytes(frame.substr(kFrameHeaderSize + 4) + FrameBytes("next") +
                                   FrameBytes("last")));
        peer.Close();
    });
    EXPECT_EQ(WL_E_NOT_OPEN, ND_DiscardFrame());
    OpenDevice();
    std::string bytes;
    EXPECT_EQ(WL_OK, Read(4, &bytes));
    EXPECT_EQ("rrrr", bytes);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WL_OK, ND_DiscardFrame());
    // The rest is sent 300 ms after the first piece, so a discard that waited for it would overrun
    // this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    uint32_t size = 0;
    // The discarded bytes are passed over here: the length reported is that of "next", not what
    // remained of the long frame.
    EXPECT_EQ(WL_OK, ND_Read_ReceiveHeader(4, &size, 0));
    EXPECT_EQ(4u, size);
    EXPECT_EQ(WL_OK, Read(256, &bytes));
    EXPECT_EQ("next", bytes);
    // Between frames nothing is dropped.
    EXPECT_EQ(WL_OK, ND_DiscardFrame());
    EXPECT_EQ(WL_OK, Read(256, &bytes));
    EXPECT_EQ("last", bytes);
    EXPECT_EQ(WL_OK, ND_Close());
    device_->Join();
    // 10000 bytes less the 4 already read.
    EXPECT_NE(std::string::npos, LogText().find("dropping the last 9996 bytes of a frame"));
}

struct BadHeaderCase {
    const char *name;
    std::string header;
};

// Builds a header byte by byte, so that it can hold values that break the framing. The length goes
// highest byte first: Header('Q', 'L', 7, 0, 4) gives 51 4c 07 00 00 00 00 04.
std::string Header(uint8_t m0, uint8_t m1, uint8_t type, uint8_t reserved, uint32_t length)
{
    const char bytes[] = {char(m0),           char(m1),           char(type),        char(reserved),
                          char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    // The explicit size keeps the zero bytes, which would otherwise end the string.
    return std::string(bytes, sizeof(bytes));
}

// Each entry departs from a valid header in one respect. The length cases must be refused from the
// header alone, as just four bytes follow it.
const BadHeaderCase kBadHeaders[] = {
    {"wrong marker", Header('Q', 'X', FRAME_DATA, 0, 4)},
    {"unknown type", Header('Q', 'L', 7, 0, 4)},
    {"reserved byte set", Header('Q', 'L', FRAME_DATA, 1, 4)},
    {"length above the bound", Header('Q', 'L', FRAME_DATA, 0, kMaxFramePayload + 1)},
    {"length of all ones", Header('Q', 'L', FRAME_DATA, 0, 0xffffffffu)},
    {"cancel with a payload", Header('Q', 'L', FRAME_CANCEL, 0, 1)},
};

TEST_F(LinkFrameTest, BrokenHeaderBreaksTheLinkUntilClosed)
{
    for (const BadHeaderCase &c : kBadHeaders) {
        SCOPED_TRACE(c.name);
        std::string header = c.header;
        device_->Serve([header](PeerConnection &peer) {
            // Four bytes follow, as the first three headers announce, so those cases cannot fail
            // for want of payload.
            peer.SendBytes(header + "abcd");
            peer.Close();
        });
        OpenDevice();
        std::string bytes;
        EXPECT_EQ(WL_E_BAD_FRAME, Read(256, &bytes));
        EXPECT_EQ(WL_E_BAD_FRAME, Read(256, &bytes));  // the stream's place is lost
        EXPECT_EQ(WL_E_BAD_FRAME, ND_Write("x", 1, nullptr));
        // Closing clears the broken state: the next round opens the link again and must get as far
        // as its own bad header.
        EXPECT_EQ(WL_OK, ND_Close());
        device_->Join();
    }
    // The header of the "unknown type" case in hex; the log is searched once, after all cases have
    // run.
    EXPECT_NE(std::string::npos, LogText().find("broken frame header 514c070000000004"));
}

}  // namespace
