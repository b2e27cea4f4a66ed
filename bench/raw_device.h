// The exchange baseline's side of the wire: plain socket reads and writes of the
// device's frames, with nothing of the library or the transport in between.
#ifndef QUARTO_BENCH_RAW_DEVICE_H
#define QUARTO_BENCH_RAW_DEVICE_H

#include <cstddef>
#include <cstdint>
#include <string>

class RawDevice {
public:
    RawDevice() = default;
    ~RawDevice();
    RawDevice(const RawDevice &) = delete;
    RawDevice &operator=(const RawDevice &) = delete;

    // Connects to address:59158 with TCP_NODELAY, as the transport does.
    bool Connect(const std::string &address, std::string *problem);
    // Sends payload as one data frame. Blocks until it is handed over.
    bool Send(const std::string &payload);
    // Reads one whole frame; its payload into *payload.
    bool ReadFrame(std::string *payload);

private:
    bool ReadExactly(void *data, size_t count);

    int socket_ = -1;
};

#endif
