/*
 * Speaks the device's frame format over one blocking socket that the object owns from Connect
 * until its destructor. Connect must have succeeded before Send or ReadFrame is called.
 */
#include "raw_device.h"

#include <sys/socket.h>
#include <unistd.h>

#include "frame.h"
#include "loopback_socket.h"

RawDevice::~RawDevice()
{
    if (socket_ >= 0)
        close(socket_);
}

bool RawDevice::Connect(const std::string &address, std::string *problem)
{
    socket_ = ConnectPlainPort(address);
    if (socket_ < 0) {
        *problem = "the baseline cannot connect to " + address;
        return false;
    }
    return true;
}

bool RawDevice::Send(const std::string &payload)
{
    // The header is encoded into reserved space and the payload appended, so both go to SendAll as
    // one block.
    std::string frame(kFrameHeaderSize, '\0');
    EncodeFrameHeader(FRAME_DATA, static_cast<uint32_t>(payload.size()),
                      reinterpret_cast<uint8_t *>(&frame[0]));
    frame += payload;
    return SendAll(socket_, frame.data(), frame.size());
}

bool RawDevice::ReadExactly(void *data, size_t count)
{
    auto *at = static_cast<uint8_t *>(data);
    while (count > 0) {
        // A stream socket may hand over fewer bytes than asked for, hence the loop; 0 means that
        // the peer closed, so a frame cut short counts as a failure.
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
