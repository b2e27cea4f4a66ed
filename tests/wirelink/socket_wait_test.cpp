// Waiting for a socket beside the cancel's wake socket: a pending cancel ends
// the wait at once, a byte left on the wake socket from a cancel already
// taken is drained without ending or spinning the wait.
#include <gtest/gtest.h>

#include "host/sockets.h"

#include <chrono>
#include <thread>

#include "cancel_signal.h"
#include "socket_wait.h"

namespace {

constexpr int kWaitMs = 80;

class SocketWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
        ASSERT_TRUE(cancel_.Open());
        // A socket that never becomes readable: UDP, bound, sent nothing.
        quiet_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        ASSERT_NE(INVALID_SOCKET, quiet_);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(0, bind(quiet_, reinterpret_cast<sockaddr *>(&address), sizeof(address)));
    }

    void TearDown() override
    {
        if (quiet_ != INVALID_SOCKET)
            closesocket(quiet_);
        cancel_.Close();
        WSACleanup();
    }

    // Whether the wake socket holds a byte, waiting a little for it to land.
    bool WakeByteWaiting()
    {
        WSAPOLLFD fd = {};
        fd.fd = cancel_.wakeSocket();
        fd.events = POLLIN;
        return WSAPoll(&fd, 1, 50) == 1;
    }

    CancelSignal cancel_;
    SOCKET quiet_ = INVALID_SOCKET;
};

TEST_F(SocketWaitTest, APendingCancelEndsTheWaitAtOnce)
{
    cancel_.Raise();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitOutcome::Cancelled,
              WaitForSocket(quiet_, POLLIN, DeadlineAfter(10 * kWaitMs), &cancel_));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5 * kWaitMs));
    EXPECT_FALSE(cancel_.pending());
    EXPECT_FALSE(WakeByteWaiting()) << "the wake byte was drained with the cancel";
}

TEST_F(SocketWaitTest, ACancelFromAnotherThreadEndsTheWait)
{
    std::thread raiser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs / 4));
        cancel_.Raise();
    });
    EXPECT_EQ(WaitOutcome::Cancelled,
              WaitForSocket(quiet_, POLLIN, DeadlineAfter(20 * kWaitMs), &cancel_));
    raiser.join();
}

TEST_F(SocketWaitTest, AByteLeftFromATakenCancelIsDrainedAndTheWaitGoesOn)
{
    // A cancel taken before its wake byte landed leaves the byte behind;
    // here the byte is sent on its own, with no cancel pending.
    const char byte = 1;
    ASSERT_EQ(1, send(cancel_.wakeSocket(), &byte, 1, 0));
    ASSERT_TRUE(WakeByteWaiting());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitOutcome::TimedOut,
              WaitForSocket(quiet_, POLLIN, DeadlineAfter(kWaitMs), &cancel_));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kWaitMs));
    EXPECT_FALSE(WakeByteWaiting());
    EXPECT_FALSE(cancel_.Take()) << "no cancel was pending";
}

TEST_F(SocketWaitTest, TakeWithoutAPendingCancelLeavesTheWakeSocketAlone)
{
    const char byte = 1;
    ASSERT_EQ(1, send(cancel_.wakeSocket(), &byte, 1, 0));
    ASSERT_TRUE(WakeByteWaiting());
    EXPECT_FALSE(cancel_.Take());
    EXPECT_TRUE(WakeByteWaiting()) << "only a wait that sees the byte drains it";
    cancel_.Drain();
    EXPECT_FALSE(WakeByteWaiting());
}

}  // namespace
