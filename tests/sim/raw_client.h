// A bare plain-TCP client of the simulator: sockets and the frame codec, no
// transport library, so a test controls every byte. Every wait is bounded
// (kGuardMs) only so that a broken simulator fails the test instead of
// hanging it; no test depends on the time taken.
#ifndef QUARTO_TEST_RAW_CLIENT_H
#define QUARTO_TEST_RAW_CLIENT_H

#include <cstdint>
#include <string>

#include "frame.h"

class RawClient {
public:
    static constexpr int kGuardMs = 10000;

    // Connects to address:port; connected() tells whether that worked.
    RawClient(const std::string &address, uint16_t port);
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends one frame of type with payload.
    bool Send(const std::string &payload, FrameType type = FRAME_DATA);
    // Sends bytes as they are (no frame header).
    bool SendRaw(const std::string &bytes);
    // Reads one whole frame. False when the connection ends first, the
    // header breaks the framing, or the guard passes.
    bool ReadFrame(FrameType *type, std::string *payload);
    // Reads the payload of one data frame; empty when none came.
    std::string ReadReply();
    // Reads every byte until the simulator closes the connection. False when
    // the guard passes first.
    bool ReadUntilClosed(std::string *bytes);

private:
    // Reads exactly count bytes; false on end, error or guard.
    bool ReadExact(char *out, size_t count);

    int fd_ = -1;
};

#endif
