// A device of the test's own on loopback: a listening socket and a thread
// that accepts one connection at a time and runs a script of what the device
// sends and expects, in plain TCP or TLS. Every wait of the device is capped
// (kPeerWaitMs), so a failing test ends instead of hanging.
#ifndef WIRELINK_TEST_DEVICE_H
#define WIRELINK_TEST_DEVICE_H

#include "host/sockets.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <thread>

#include <openssl/ssl.h>

#include "frame.h"
#include "frame_bytes.h"
#include "test_identity.h"

const int kPeerWaitMs = 10000;

// The device's side of one connection.
class PeerConnection {
public:
    PeerConnection(SOCKET s, SSL *ssl);  // ssl null: plain
    ~PeerConnection();
    PeerConnection(const PeerConnection &) = delete;
    PeerConnection &operator=(const PeerConnection &) = delete;

    // Sends bytes as they are (several calls make several TCP segments, as far
    // as the network keeps them apart). False on failure.
    bool SendBytes(const std::string &bytes);
    // Sends one frame: header, then payload.
    bool SendFrame(const std::string &payload, FrameType type = FRAME_DATA);
    // Reads exactly n bytes; false at the end of the stream, on an error or
    // after kPeerWaitMs without data.
    bool ReceiveBytes(size_t n, std::string *bytes);
    // Reads one frame; false as ReceiveBytes, or when the header breaks the framing.
    bool ReceiveFrame(std::string *payload, FrameType *type = nullptr);
    // True when the client closed without sending another byte.
    bool ClientClosedQuietly();
    // Closes with a FIN (TLS: after a close notify).
    void Close();
    // Closes with a reset (SO_LINGER 0).
    void Reset();

    // The TLS handshake; false when it failed (e.g. the client refused the key).
    bool Accept();

private:
    bool WaitReadable();
    bool Flush();
    bool Fill();

    SOCKET socket_;
    SSL *ssl_;
    BIO *input_ = nullptr;
    BIO *output_ = nullptr;
};

class TestDevice {
public:
    // Listens on 127.0.0.1 at a free port (backlog as given).
    explicit TestDevice(int backlog = 4);
    ~TestDevice();  // waits for the script and closes
    TestDevice(const TestDevice &) = delete;
    TestDevice &operator=(const TestDevice &) = delete;

    uint16_t port() const { return port_; }
    // "127.0.0.1:port".
    std::string portText() const;
    // The name the link gives this device in its records: "127.0.0.1:port".
    std::string deviceName() const { return portText(); }

    // Accepts the next connection in a thread and runs script on it; plain
    // when identity is null, else TLS with that certificate. When the TLS
    // handshake fails the script does not run and handshakeFailed() is true.
    void Serve(std::function<void(PeerConnection &)> script,
               const TestIdentity *identity = nullptr);
    // Waits until the script has ended.
    void Join();
    bool handshakeFailed() const { return handshakeFailed_; }
    bool accepted() const { return accepted_; }

private:
    SOCKET listener_ = INVALID_SOCKET;
    uint16_t port_ = 0;
    std::thread thread_;
    bool handshakeFailed_ = false;
    bool accepted_ = false;
};

// Lets the device's script wait for a step of the test (at most kPeerWaitMs).
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> hold(lock_);
        open_ = true;
        changed_.notify_all();
    }
    // True when opened in time.
    bool Wait()
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::milliseconds(kPeerWaitMs),
                                 [this] { return open_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Whether closing a socket with SO_LINGER 0 makes the other end see a reset
// here (Wine, for one, closes it in order). Probed with a pair on loopback.
bool HostSendsResets();

#endif
