// How the link ends or waits: the device closing or resetting it, stalling,
// a connect that gets no answer, the host's cancel from another thread, and
// calls that are refused outright.
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include "link_fixture.h"
#include "test_environment.h"

namespace {

class LinkFailureTest : public LinkTest {};

TEST_F(LinkFailureTest, CallsWithoutALinkAreRefused)
{
    std::string bytes;
    uint32_t size = 5;
    EXPECT_EQ(WL_E_NOT_OPEN, Read(16, &bytes));
    EXPECT_EQ(WL_E_NOT_OPEN, ND_Read_ReceiveHeader(1, &size, 0));
    EXPECT_EQ(WL_E_NOT_OPEN, ND_Write("x", 1, nullptr));
    EXPECT_EQ(WL_E_NOT_OPEN, ND_Close());
}

TEST_F(LinkFailureTest, PortTextThatDoesNotParseIsRefused)
{
    const char *const texts[] = {nullptr,           "",        "127.0.0.1",
                                 "127.0.0.1:99999", "[::1:80", "127.0.0.1:port"};
    for (const char *text : texts) {
        SCOPED_TRACE(text ? text : "(null)");
        uint32_t error = 0;
        EXPECT_EQ(WL_E_BAD_ADDRESS, ND_Open(text, &error));
        EXPECT_EQ(2u, error);
        EXPECT_EQ(WL_E_BAD_ADDRESS, ND_Open(text, nullptr));
    }
}

TEST_F(LinkFailureTest, ConnectToAClosedPortIsRefused)
{
    // A bound socket that does not listen: the port answers with a reset.
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(0, bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)));
    ASSERT_EQ(0, getsockname(s, reinterpret_cast<sockaddr *>(&address), &length));
    std::string text = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    uint32_t error = 0;
    EXPECT_EQ(WL_E_REFUSED, ND_Open(text.c_str(), &error));
    EXPECT_EQ(4u, error);
    closesocket(s);
}

TEST_F(LinkFailureTest, ConnectWithoutAnswerTimesOut)
{
    Configure(DwordValue("ConnectTimeoutMs", 300));
    // A listener that never accepts, its queue filled by one connection: the
    // next handshake gets no answer.
    device_.reset(new TestDevice(0));
    SOCKET filler = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(device_->port());
    ASSERT_EQ(0, connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof(address)));
    uint32_t error = 0;
    int32_t result = ND_Open(device_->portText().c_str(), &error);
    closesocket(filler);
    // WL_OK here would be a connect that never waited for the handshake.
    EXPECT_EQ(WL_E_TIMEOUT, result);
    EXPECT_EQ(5u, error);
}

TEST_F(LinkFailureTest, SecondOpenIsRefusedAndKeepsTheLink)
{
    device_->Serve([](PeerConnection &peer) {
        peer.SendFrame("still here");
        peer.Close();
    });
    OpenDevice();
    uint32_t error = 0;
    EXPECT_EQ(WL_E_ALREADY_OPEN, ND_Open(device_->portText().c_str(), &error));
    EXPECT_EQ(14u, error);
    std::string bytes;
    EXPECT_EQ(WL_OK, Read(64, &bytes));
    EXPECT_EQ("still here", bytes);
}

TEST_F(LinkFailureTest, ReadArgumentsAreChecked)
{
    device_->Serve([](PeerConnection &peer) { peer.Close(); });
    OpenDevice();
    char buffer[4];
    uint32_t count = 0;
    EXPECT_EQ(WL_E_INVALID_ARG, ND_Read(buffer, nullptr, nullptr, 0));
    EXPECT_EQ(WL_E_INVALID_ARG, ND_Read(buffer, &count, nullptr, 0));
    count = sizeof(buffer);
    EXPECT_EQ(WL_E_INVALID_ARG, ND_Read(nullptr, &count, nullptr, 0));
    count = sizeof(buffer);
    EXPECT_EQ(WL_E_INVALID_ARG, ND_Read(buffer, &count, buffer, 0));
    EXPECT_EQ(WL_E_INVALID_ARG, ND_Read_ReceiveHeader(4, nullptr, 0));
}

struct EndCase {
    const char *name;
    bool midFrame;  // the device stops inside a frame
    bool reset;     // with a reset rather than a close
    int32_t result;
};

const EndCase kEndCases[] = {
    {"close between frames", false, false, WL_E_PEER_CLOSED},
    {"close inside a frame", true, false, WL_E_PEER_CLOSED},
    {"reset between frames", false, true, WL_E_RESET},
    {"reset inside a frame", true, true, WL_E_RESET},
};

TEST_F(LinkFailureTest, DeviceEndingTheConnectionGivesItsResult)
{
    const bool resets = HostSendsResets();
    for (const EndCase &c : kEndCases) {
        SCOPED_TRACE(c.name);
        if (c.reset && !resets) {
            const std::string why = "this host closes with SO_LINGER 0 without a reset";
            if (EveryTestMustRun())
                ADD_FAILURE() << why;
            else
                std::cout << "skipped \"" << c.name << "\": " << why << "\n";
            continue;
        }
        Gate firstRead;
        EndCase endCase = c;
        device_->Serve([&firstRead, endCase](PeerConnection &peer) {
            peer.SendFrame("reply");
            if (endCase.midFrame)
                peer.SendBytes(FrameBytes("0123456789").substr(0, kFrameHeaderSize + 3));
            // Ended only after the client took the first frame, so no byte of
            // it is lost to the reset.
            firstRead.Wait();
            if (endCase.reset)
                peer.Reset();
            else
                peer.Close();
        });
        OpenDevice();
        std::string bytes;
        EXPECT_EQ(WL_OK, Read(64, &bytes));
        EXPECT_EQ("reply", bytes);
        firstRead.Open();
        EXPECT_EQ(c.result, Read(64, &bytes));
        EXPECT_EQ("", bytes);
        EXPECT_EQ(c.result, Read(64, &bytes));  // and so on until closed
        EXPECT_EQ(WL_OK, ND_Close());
        // The cause outlives the close, for a caller whose library closed it.
        int32_t failure = WL_OK;
        uint32_t waited = 99;
        EXPECT_EQ(WL_OK, ND_GetLastFailure(&failure, &waited));
        EXPECT_EQ(c.result, failure);
        EXPECT_EQ(0u, waited);
        device_->Join();
    }
}

TEST_F(LinkFailureTest, LastFailureIsClearedByTheNextOpenAndNeedsAResult)
{
    device_->Serve([](PeerConnection &peer) { peer.Close(); });
    OpenDevice();
    std::string bytes;
    EXPECT_EQ(WL_E_PEER_CLOSED, Read(64, &bytes));
    EXPECT_EQ(WL_OK, ND_Close());
    device_->Join();
    EXPECT_EQ(WL_E_INVALID_ARG, ND_GetLastFailure(nullptr, nullptr));

    Gate done;
    device_->Serve([&done](PeerConnection &peer) {
        done.Wait();
        peer.Close();
    });
    OpenDevice();
    int32_t failure = 99;
    EXPECT_EQ(WL_OK, ND_GetLastFailure(&failure, nullptr));
    EXPECT_EQ(WL_OK, failure);
    EXPECT_EQ(WL_OK, ND_Close());
    done.Open();
    device_->Join();
}

// A read that timed out has lost its place: a late reply would be taken for
// the answer to the next request. Every later call fails at once.
TEST_F(LinkFailureTest, TimeOutBreaksTheLinkUntilClose)
{
    Configure(DwordValue("ReadSliceMs", 40) + DwordValue("StallLimitMs", 200));
    Gate done;
    device_->Serve([&done](PeerConnection &peer) {
        std::string request;
        FrameType type = FRAME_DATA;
        EXPECT_TRUE(peer.ReceiveFrame(&request, &type));
        done.Wait();
        peer.SendFrame("late reply");  // after the time-out
        done.Wait();
        peer.Close();
    });
    OpenDevice();
    ASSERT_EQ(WL_OK, ND_Write("ask", 3, nullptr));
    std::string bytes;
    int32_t result = ReadUntilSettled(64, &bytes);
    ASSERT_EQ(WL_E_TIMEOUT, result);
    int32_t failure = WL_OK;
    uint32_t waited = 0;
    EXPECT_EQ(WL_OK, ND_GetLastFailure(&failure, &waited));
    EXPECT_EQ(WL_E_TIMEOUT, failure);
    EXPECT_EQ(200u, waited);
    done.Open();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WL_E_TIMEOUT, Read(64, &bytes, 0));
    EXPECT_EQ("", bytes);
    EXPECT_EQ(WL_E_TIMEOUT, ND_Write("next", 4, nullptr));
    uint32_t size = 7;
    EXPECT_EQ(WL_E_TIMEOUT, ND_Read_ReceiveHeader(4, &size, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(WL_OK, ND_Close());
    device_->Join();
}

// The answer to a request must begin within the reply limit; once it has,
// the frames that follow unasked (image data) keep the longer stall limit.
TEST_F(LinkFailureTest, ReplyLimitForAnAnswerStallLimitForWhatFollows)
{
    Configure(DwordValue("ReadSliceMs", 40) + DwordValue("StallLimitMs", 600) +
              DwordValue("ReplyLimitMs", 100));
    Gate done;
    device_->Serve([&done](PeerConnection &peer) {
        std::string request;
        FrameType type = FRAME_DATA;
        EXPECT_TRUE(peer.ReceiveFrame(&request, &type));
        peer.SendFrame("first block");
        done.Wait();
        peer.Close();
    });
    OpenDevice();
    ASSERT_EQ(WL_OK, ND_Write("start", 5, nullptr));
    std::string bytes;
    int32_t result = ReadUntilSettled(64, &bytes);
    ASSERT_EQ(WL_OK, result);
    EXPECT_EQ("first block", bytes);
    // No request is waiting: the next block may take the stall limit.
    auto start = std::chrono::steady_clock::now();
    result = ReadUntilSettled(64, &bytes);
    EXPECT_EQ(WL_E_TIMEOUT, result);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(550));
    EXPECT_NE(std::string::npos, LogText().find("no byte from the device for 600 ms"));
    EXPECT_EQ(WL_OK, ND_Close());

    // A request that gets no answer at all ends after the reply limit.
    done.Open();
    device_->Join();
    Gate second;
    device_->Serve([&second](PeerConnection &peer) {
        std::string request;
        FrameType type = FRAME_DATA;
        EXPECT_TRUE(peer.ReceiveFrame(&request, &type));
        second.Wait();
        peer.Close();
    });
    OpenDevice();
    ASSERT_EQ(WL_OK, ND_Write("ask", 3, nullptr));
    start = std::chrono::steady_clock::now();
    result = ReadUntilSettled(64, &bytes);
    EXPECT_EQ(WL_E_TIMEOUT, result);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    int32_t failure = WL_OK;
    uint32_t waited = 0;
    EXPECT_EQ(WL_OK, ND_GetLastFailure(&failure, &waited));
    EXPECT_EQ(100u, waited);
    EXPECT_NE(std::string::npos, LogText().find("no byte from the device for 100 ms"));
    EXPECT_EQ(WL_OK, ND_Close());
    second.Open();
    device_->Join();
}

TEST_F(LinkFailureTest, SilentDeviceGivesPendingThenTimeOutAfterTheStallLimit)
{
    Configure(DwordValue("ReadSliceMs", 40) + DwordValue("StallLimitMs", 200));
    Gate done;
    device_->Serve([&done](PeerConnection &peer) {
        done.Wait();
        peer.Close();
    });
    OpenDevice();
    std::string bytes;
    // A fresh request (retry 0) restarts the count each time.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(WL_PENDING, Read(64, &bytes, 0));
    int pending = 0;
    int32_t result = WL_PENDING;
    for (int i = 0; i < 1000 && result == WL_PENDING; ++i) {
        result = Read(64, &bytes, 1);
        pending += result == WL_PENDING;
    }
    EXPECT_EQ(WL_OK, ND_Close());
    done.Open();
    device_->Join();
    EXPECT_EQ(WL_E_TIMEOUT, result);
    EXPECT_GE(pending, 1);
    EXPECT_NE(std::string::npos, LogText().find("no byte from the device for 200 ms"));
}

TEST_F(LinkFailureTest, DeviceStallingInsideAFrameTimesOut)
{
    Configure(DwordValue("ReadSliceMs", 40) + DwordValue("StallLimitMs", 200));
    Gate done;
    device_->Serve([&done](PeerConnection &peer) {
        peer.SendBytes(FrameBytes("0123456789").substr(0, kFrameHeaderSize + 4));
        done.Wait();
        peer.Close();
    });
    OpenDevice();
    std::string bytes;
    // Once bytes of a frame came, the read waits for the rest up to the
    // stall limit rather than ending with 1 after the slice.
    EXPECT_EQ(WL_E_TIMEOUT, Read(64, &bytes));
    EXPECT_EQ(WL_OK, ND_Close());
    done.Open();
    device_->Join();
}

TEST_F(LinkFailureTest, CancelFromAnotherThreadEndsTheWaitingRead)
{
    Configure(DwordValue("ReadSliceMs", 60000) + DwordValue("StallLimitMs", 120000));
    std::string told;
    FrameType toldType = FRAME_DATA;
    device_->Serve([&](PeerConnection &peer) {
        EXPECT_TRUE(peer.ReceiveFrame(&told, &toldType));
        peer.SendFrame("after");
        peer.Close();
    });
    OpenDevice();
    std::thread button([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ND_Cancel();
    });
    std::string bytes;
    EXPECT_EQ(WL_CANCELLED, Read(64, &bytes));
    button.join();
    // The device heard of it, and the link goes on.
    EXPECT_EQ(WL_OK, Read(64, &bytes));
    EXPECT_EQ("after", bytes);
    EXPECT_EQ(FRAME_CANCEL, toldType);
    EXPECT_EQ("", told);
}

TEST_F(LinkFailureTest, CancelWithNoReadWaitingEndsTheNextReadOnce)
{
    device_->Serve([](PeerConnection &peer) {
        std::string told;
        FrameType type = FRAME_DATA;
        EXPECT_TRUE(peer.ReceiveFrame(&told, &type));
        EXPECT_EQ(FRAME_CANCEL, type);
        peer.SendFrame("data");
        peer.Close();
    });
    OpenDevice();
    EXPECT_EQ(WL_OK, ND_Cancel());
    uint32_t size = 0;
    EXPECT_EQ(WL_CANCELLED, ND_Read_ReceiveHeader(4, &size, 0));
    std::string bytes;
    EXPECT_EQ(WL_OK, Read(64, &bytes));
    EXPECT_EQ("data", bytes);
}

TEST_F(LinkFailureTest, CancelBeforeOpenDoesNotReachTheNewLink)
{
    ND_Cancel();
    device_->Serve([](PeerConnection &peer) {
        peer.SendFrame("data");
        peer.Close();
    });
    OpenDevice();
    std::string bytes;
    EXPECT_EQ(WL_OK, Read(64, &bytes));
    EXPECT_EQ("data", bytes);
}

}  // namespace
