// A listener's chores on real loopback sockets: the wait sees a connection
// and bytes only once they are there, and a socket with the port option set
// still binds and listens.
#include <gtest/gtest.h>

#include "host/listener_socket.h"

namespace {

// Gives each test a listener on a loopback port of its own, with address_ holding where to
// connect.
class ListenerSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(INVALID_SOCKET, listener_);
        // Set before bind, because bind is where the system decides whether the port may be taken.
        HostAllowListenerPortReuse(listener_);
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address_;
        ASSERT_EQ(0, bind(listener_, reinterpret_cast<sockaddr *>(&address_), sizeof address_));
        ASSERT_EQ(0, listen(listener_, 1));
        // address_ starts zeroed, so bind was asked for port 0 and the system chose a free one.
        // This call writes the chosen port back into address_, which the test's connect needs.
        ASSERT_EQ(0, getsockname(listener_, reinterpret_cast<sockaddr *>(&address_), &length));
    }

    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp failed, so sockets that were never opened
        // still hold INVALID_SOCKET and are skipped.
        for (SOCKET s : {peer_, sender_, listener_})
            if (s != INVALID_SOCKET)
                closesocket(s);
        WSACleanup();
    }

    sockaddr_in address_ = {};
    SOCKET listener_ = INVALID_SOCKET;
    SOCKET sender_ = INVALID_SOCKET;
    SOCKET peer_ = INVALID_SOCKET;
};

TEST_F(ListenerSocketTest, ReadableOnlyOnceAConnectionOrBytesWait)
{
    // The short limit is for waits that must run out; the checks that expect something allow 5000,
    // which is spent in full only on failure.
    EXPECT_EQ(0, HostSocketReadable(listener_, 20)) << "no connection yet";

    sender_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The system completes the connection through the listen queue, so connect returns before
    // accept is called and one thread can play both sides.
    ASSERT_EQ(0, connect(sender_, reinterpret_cast<sockaddr *>(&address_), sizeof address_));
    EXPECT_NE(0, HostSocketReadable(listener_, 5000)) << "a connection waits";
    peer_ = accept(listener_, nullptr, nullptr);
    ASSERT_NE(INVALID_SOCKET, peer_);

    EXPECT_EQ(0, HostSocketReadable(peer_, 20)) << "nothing sent yet";
    ASSERT_EQ(2, send(sender_, "OK", 2, 0));
    EXPECT_NE(0, HostSocketReadable(peer_, 5000)) << "bytes wait";
}

}  // namespace
