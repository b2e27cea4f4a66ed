// The socket calls as product code makes them: WSARecv scattering one
// receive over several buffers, on a real loopback connection.
#include <gtest/gtest.h>

#include "host/sockets.h"

#include <string>

namespace {

// Gives each test a connected pair of TCP sockets on loopback, sender_ and receiver_, built on a
// single thread. Tests send on one end, poll the other until something is there, then receive with
// WSARecv. The poll has to come first where the result depends on arrival, because send and close
// return before the peer has seen them.
class WinsockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
        SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(INVALID_SOCKET, listener);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)));
        ASSERT_EQ(0, listen(listener, 1));
        // The port was left 0, so bind picked a free one; this writes it back into address for the
        // connect below.
        ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length));
        sender_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // Completes through the listen backlog before accept is called, so no second thread is
        // needed.
        ASSERT_EQ(0, connect(sender_, reinterpret_cast<sockaddr *>(&address), sizeof(address)));
        receiver_ = accept(listener, nullptr, nullptr);
        closesocket(listener);
        ASSERT_NE(INVALID_SOCKET, receiver_);
    }

    void TearDown() override
    {
        // Runs even when an ASSERT stopped SetUp halfway, so either socket may still be unset.
        if (sender_ != INVALID_SOCKET)
            closesocket(sender_);
        if (receiver_ != INVALID_SOCKET)
            closesocket(receiver_);
        WSACleanup();
    }

    // Waits until count bytes can be read at once.
    void SendAndLand(const std::string &bytes)
    {
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_EQ(static_cast<int>(bytes.size()),
                  send(sender_, bytes.data(), static_cast<int>(bytes.size()), 0));
        WSAPOLLFD fd = {};
        fd.fd = receiver_;
        fd.events = POLLIN;
        ASSERT_EQ(1, WSAPoll(&fd, 1, 5000));
    }

    SOCKET sender_ = INVALID_SOCKET;
    SOCKET receiver_ = INVALID_SOCKET;
};

TEST_F(WinsockTest, WSARecvFillsEachBufferBeforeTheNext)
{
    SendAndLand("payloadQL-head");
    // Room for 15 bytes while 14 arrive: 7 fill first, 7 go to second, and second[7] keeps its
    // initial zero.
    char first[7] = {}, second[8] = {};
    WSABUF pieces[2];
    pieces[0].len = sizeof(first);
    pieces[0].buf = first;
    pieces[1].len = sizeof(second);
    pieces[1].buf = second;
    DWORD received = 0, flags = 0;
    ASSERT_EQ(0, WSARecv(receiver_, pieces, 2, &received, &flags, nullptr, nullptr));
    ASSERT_EQ(14u, received);
    EXPECT_EQ("payload", std::string(first, sizeof(first)));
    EXPECT_EQ("QL-head", std::string(second, 7));
    EXPECT_EQ('\0', second[7]) << "nothing past what arrived";
}

TEST_F(WinsockTest, WSARecvOnAnEmptyNonblockingSocketWouldBlockAndSeesTheEnd)
{
    // On a blocking socket the first receive below would wait for data that isn't sent.
    unsigned long nonblocking = 1;
    ASSERT_EQ(0, ioctlsocket(receiver_, FIONBIO, &nonblocking));
    char buffer[4];
    WSABUF piece;
    piece.len = sizeof(buffer);
    piece.buf = buffer;
    DWORD received = 99, flags = 0;
    EXPECT_EQ(SOCKET_ERROR, WSARecv(receiver_, &piece, 1, &received, &flags, nullptr, nullptr));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    // The peer's close: a receive of 0 bytes.
    closesocket(sender_);
    // Keeps TearDown from closing the same socket again.
    sender_ = INVALID_SOCKET;
    WSAPOLLFD fd = {};
    fd.fd = receiver_;
    fd.events = POLLIN;
    // A close by the peer counts as readable; receiving before it lands could report
    // WSAEWOULDBLOCK once more.
    ASSERT_EQ(1, WSAPoll(&fd, 1, 5000));
    ASSERT_EQ(0, WSARecv(receiver_, &piece, 1, &received, &flags, nullptr, nullptr));
    EXPECT_EQ(0u, received);
}

}  // namespace
