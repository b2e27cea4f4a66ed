/*
 * Plays the device's end of a connection on loopback for the link tests. Serve starts a thread
 * that accepts one connection, does the TLS handshake when an identity is given and runs the
 * test's script on a PeerConnection. Under TLS, OpenSSL never touches the socket: it works on two
 * memory BIOs, Flush carries its output to the socket and Fill brings input from it, and calls are
 * repeated while they want more to read. The thread sets the result flags without a lock, so a
 * test reads them after Join.
 */
#include "test_device.h"

#include <cstring>

#include <openssl/err.h>

namespace {

// A hang-up or socket error also counts as ready, so the send or recv that follows reports it;
// false means time-out or a failed poll.
bool WaitFor(SOCKET s, short events)
{
    WSAPOLLFD fd = {};
    fd.fd = s;
    fd.events = events;
    return WSAPoll(&fd, 1, kPeerWaitMs) > 0;
}

}  // namespace

PeerConnection::PeerConnection(SOCKET s, SSL *ssl) : socket_(s), ssl_(ssl)
{
    // Without this, Nagle's algorithm could merge small sends that a script wants apart.
    int noDelay = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&noDelay),
               sizeof(noDelay));
    if (ssl_) {
        input_ = BIO_new(BIO_s_mem());
        output_ = BIO_new(BIO_s_mem());
        // The SSL now owns both BIOs, so SSL_free releases them and the destructor does not.
        SSL_set_bio(ssl_, input_, output_);
    }
}

PeerConnection::~PeerConnection()
{
    if (ssl_)
        SSL_free(ssl_);
    // Close and Reset leave INVALID_SOCKET behind, which keeps the socket from being closed twice.
    if (socket_ != INVALID_SOCKET)
        closesocket(socket_);
}

bool PeerConnection::WaitReadable()
{
    return WaitFor(socket_, POLLIN);
}

bool PeerConnection::Flush()
{
    char chunk[16384];
    while (BIO_ctrl_pending(output_) > 0) {
        int n = BIO_read(output_, chunk, sizeof(chunk));
        if (n <= 0)
            break;
        int sent = 0;
        while (sent < n) {
            int r = send(socket_, chunk + sent, n - sent, 0);
            if (r <= 0)
                return false;
            sent += r;
        }
    }
    return true;
}

bool PeerConnection::Fill()
{
    char chunk[16384];
    if (!WaitReadable())
        return false;
    int n = recv(socket_, chunk, sizeof(chunk), 0);
    if (n <= 0)
        return false;
    return BIO_write(input_, chunk, n) == n;
}

bool PeerConnection::Accept()
{
    for (;;) {
        int done = SSL_accept(ssl_);
        int error = SSL_get_error(ssl_, done);
        // Flushed before the result is judged, since the last handshake message or an alert may
        // still sit in output_.
        bool flushed = Flush();
        // Done even when the client left right away (a refused key).
        if (done == 1)
            return true;
        if (error != SSL_ERROR_WANT_READ || !flushed || !Fill())
            return false;
    }
}

bool PeerConnection::SendBytes(const std::string &bytes)
{
    if (ssl_) {
        // Empty input is skipped, as a zero-length SSL_write cannot report success.
        if (!bytes.empty() && SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) <= 0)
            return false;
        return Flush();
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
        int n = send(socket_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool PeerConnection::SendFrame(const std::string &payload, FrameType type)
{
    return SendBytes(FrameBytes(payload, type));
}

bool PeerConnection::ReceiveBytes(size_t n, std::string *bytes)
{
    bytes->clear();
    char chunk[16384];
    while (bytes->size() < n) {
        // Never asks for more than is missing, so the start of the next frame stays unread.
        size_t want = n - bytes->size() < sizeof(chunk) ? n - bytes->size() : sizeof(chunk);
        int got;
        if (ssl_) {
            got = SSL_read(ssl_, chunk, static_cast<int>(want));
            if (got <= 0) {
                // Flush goes before Fill: the client may be waiting for output of ours before it
                // sends more.
                if (SSL_get_error(ssl_, got) != SSL_ERROR_WANT_READ || !Flush() || !Fill())
                    return false;
                continue;
            }
        } else {
            if (!WaitReadable())
                return false;
            got = recv(socket_, chunk, static_cast<int>(want), 0);
            if (got <= 0)
                return false;
        }
        bytes->append(chunk, static_cast<size_t>(got));
    }
    return true;
}

bool PeerConnection::ReceiveFrame(std::string *payload, FrameType *type)
{
    std::string header;
    if (!ReceiveBytes(kFrameHeaderSize, &header))
        return false;
    FrameHeader decoded;
    if (!DecodeFrameHeader(reinterpret_cast<const uint8_t *>(header.data()), &decoded))
        return false;
    if (type)
        *type = decoded.type;
    // A length of 0 reads nothing and gives an empty payload and true.
    return ReceiveBytes(decoded.length, payload);
}

bool PeerConnection::ClientClosedQuietly()
{
    char chunk[16384];
    for (;;) {
        if (ssl_) {
            int got = SSL_read(ssl_, chunk, 1);
            if (got > 0)
                return false;
            // Besides the close notify, an alert or other TLS error also counts as the client
            // having left.
            if (SSL_get_error(ssl_, got) != SSL_ERROR_WANT_READ)
                return true;
            Flush();
        }
        if (!WaitReadable())
            return false;  // a time-out is no close
        int n = recv(socket_, chunk, ssl_ ? sizeof(chunk) : 1, 0);
        if (n <= 0)
            return true;
        if (!ssl_)
            return false;
        // Raw bytes under TLS may be an alert or handshake data, so they are decoded by the next
        // SSL_read before they count as sent data.
        BIO_write(input_, chunk, n);
    }
}

void PeerConnection::Close()
{
    if (ssl_) {
        SSL_shutdown(ssl_);
        Flush();
    }
    shutdown(socket_, SD_SEND);
    // Drain what the client still sends, so the close stays a FIN, not a reset.
    char chunk[4096];
    while (WaitReadable() && recv(socket_, chunk, sizeof(chunk), 0) > 0) {
    }
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
}

void PeerConnection::Reset()
{
    // Lingering for zero seconds makes closesocket drop the connection at once instead of closing
    // in order.
    linger hard = {};
    hard.l_onoff = 1;
    hard.l_linger = 0;
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&hard), sizeof(hard));
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
}

TestDevice::TestDevice(int backlog)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port was left 0, so the system picks a free one and getsockname tells which; on any
    // failure port_ stays 0.
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        listen(listener_, backlog) == 0 &&
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

TestDevice::~TestDevice()
{
    // The thread still uses listener_, so it must end before the socket is closed.
    Join();
    closesocket(listener_);
    WSACleanup();
}

std::string TestDevice::portText() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

void TestDevice::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void TestDevice::Serve(std::function<void(PeerConnection &)> script, const TestIdentity *identity)
{
    // Assigning to a std::thread that is still joinable would terminate the program, and the old
    // script must not write the flags after they are cleared.
    Join();
    handshakeFailed_ = false;
    accepted_ = false;
    // The script is copied, but identity is only a pointer and must outlive the handshake.
    thread_ = std::thread([this, script, identity]() {
        if (!WaitFor(listener_, POLLIN))
            return;
        SOCKET s = accept(listener_, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        accepted_ = true;
        SSL_CTX *context = nullptr;
        SSL *ssl = nullptr;
        if (identity) {
            context = SSL_CTX_new(TLS_server_method());
            SSL_CTX_use_certificate(context, identity->certificate());
            SSL_CTX_use_PrivateKey(context, identity->key());
            ssl = SSL_new(context);
        }
        PeerConnection connection(s, ssl);
        if (ssl && !connection.Accept())
            handshakeFailed_ = true;
        else
            script(connection);
        ERR_clear_error();
        SSL_CTX_free(context);  // the connection keeps its SSL's reference
    });
}

bool HostSendsResets()
{
    TestDevice listener;
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(listener.port());
    bool reset = false;
    listener.Serve([](PeerConnection &peer) { peer.Reset(); });
    if (connect(client, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0) {
        // After Join the device has already closed its end, so an orderly close shows as recv
        // giving 0 and a reset as WSAECONNRESET.
        listener.Join();
        char byte;
        reset = WaitFor(client, POLLIN) && recv(client, &byte, 1, 0) == SOCKET_ERROR &&
                WSAGetLastError() == WSAECONNRESET;
    }
    closesocket(client);
    return reset;
}
