/*
 * Opens one blocking IPv4 socket in the constructor, moves raw bytes or whole frames over it, and
 * closes it in the destructor. Frame calls go through the raw ones: Send wraps the payload and
 * hands it to SendRaw, while ReadReply calls ReadFrame, which calls ReadExact. fd_ is the shared
 * state and stays -1 when connecting fails, so check connected() before the first transfer.
 */
#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "frame_bytes.h"

RawClient::RawClient(const std::string &address, uint16_t port)
{
    sockaddr_in where = {};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    // inet_pton takes numeric IPv4 only; a host name returns here with fd_ still -1.
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1)
        return;
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawClient::~RawClient()
{
    if (fd_ >= 0)
        close(fd_);
}

bool RawClient::SendRaw(const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer a failed send instead of a SIGPIPE that would kill the
        // test process.
        const ssize_t sent = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

bool RawClient::Send(const std::string &payload, FrameType type)
{
    return SendRaw(FrameBytes(payload, type));
}

bool RawClient::ReadExact(char *out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        pollfd ready = {fd_, POLLIN, 0};
        // The guard restarts for each piece received, so it bounds a silence, not the whole read.
        if (poll(&ready, 1, kGuardMs) != 1)
            return false;
        const ssize_t got = recv(fd_, out + done, count - done, 0);
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool RawClient::ReadFrame(FrameType *type, std::string *payload)
{
    uint8_t header[kFrameHeaderSize];
    FrameHeader decoded = {};
    if (!ReadExact(reinterpret_cast<char *>(header), sizeof header) ||
        !DecodeFrameHeader(header, &decoded))
        return false;
    payload->assign(decoded.length, '\0');
    if (decoded.length > 0 && !ReadExact(&(*payload)[0], decoded.length))
        return false;
    *type = decoded.type;
    return true;
}

std::string RawClient::ReadReply()
{
    FrameType type = FRAME_DATA;
    std::string payload;
    // An empty data frame and a failed read both give an empty string.
    if (!ReadFrame(&type, &payload) || type != FRAME_DATA)
        return std::string();
    return payload;
}

bool RawClient::ReadUntilClosed(std::string *bytes)
{
    bytes->clear();
    for (;;) {
        pollfd ready = {fd_, POLLIN, 0};
        if (poll(&ready, 1, kGuardMs) != 1)
            return false;
        char buffer[4096];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got == 0)
            return true;
        if (got < 0)
            return true;  // a reset ends it as well
        bytes->append(buffer, static_cast<size_t>(got));
    }
}
