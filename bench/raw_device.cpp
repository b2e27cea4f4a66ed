#include "raw_device.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "frame.h"

namespace {

constexpr uint16_t kPlainPort = 59158;

bool WriteAll(int fd, const uint8_t *data, size_t count)
{
    while (count > 0) {
        const ssize_t done = write(fd, data, count);
        if (done <= 0)
            return false;
        data += done;
        count -= static_cast<size_t>(done);
    }
    return true;
}

}  // namespace

RawDevice::~RawDevice()
{
    if (socket_ >= 0)
        close(socket_);
}

bool RawDevice::Connect(const std::string &address, std::string *problem)
{
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPlainPort);
    const int on = 1;
    if (socket_ < 0 || inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1 ||
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0 ||
        connect(socket_, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        *problem = "the baseline cannot connect to " + address;
        return false;
    }
    return true;
}

bool RawDevice::Send(const std::string &payload)
{
    std::string frame(kFrameHeaderSize, '\0');
    EncodeFrameHeader(FRAME_DATA, static_cast<uint32_t>(payload.size()),
                      reinterpret_cast<uint8_t *>(&frame[0]));
    frame += payload;
    return WriteAll(socket_, reinterpret_cast<const uint8_t *>(frame.data()), frame.size());
}

bool RawDevice::ReadExactly(void *data, size_t count)
{
    auto *at = static_cast<uint8_t *>(data);
    while (count > 0) {
        const ssize_t got = recv(socket_, at, count, 0);
        if (got <= 0)
            return false;
        at += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

bool RawDevice::ReadFrame(std::string *payload)
{
    uint8_t raw[kFrameHeaderSize];
    FrameHeader header;
    if (!ReadExactly(raw, sizeof raw) || !DecodeFrameHeader(raw, &header))
        return false;
    payload->resize(header.length);
    return header.length == 0 || ReadExactly(&(*payload)[0], header.length);
}
