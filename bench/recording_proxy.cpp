/*
 * Stands between one client and the device, passing bytes both ways while it records the session,
 * and then turns the record into a replay script. Start binds a loopback address and launches the
 * thread that runs Relay; the client then connects, works and disconnects, and Finish waits for
 * the thread before it reads the events. The thread alone writes events_ and relayed_, and Finish
 * reads them after the join, so they need no lock there.
 */
#include "recording_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "frame.h"
#include "loopback_socket.h"

namespace {

constexpr int kAddressTries = 16;
constexpr int kAcceptWaitMs = 30000;
constexpr int kQuietLimitMs = 60000;  // a session silent this long has failed

// Splits one direction's bytes into frames; calls back with each whole
// frame's bytes (header and payload).
class FrameSplitter {
public:
    // A read may end in the middle of a frame or hold several, so bytes collect in pending_ and
    // each complete frame is taken off its front. A frame split over two reads is reported during
    // the second. False means a header did not decode; the stream cannot be split any further
    // then.
    template <typename Each> bool Feed(const char *data, size_t count, Each each)
    {
        pending_.append(data, count);
        for (;;) {
            if (pending_.size() < kFrameHeaderSize)
                return true;
            FrameHeader header;
            if (!DecodeFrameHeader(reinterpret_cast<const uint8_t *>(pending_.data()), &header))
                return false;
            const size_t whole = kFrameHeaderSize + header.length;
            if (pending_.size() < whole)
                return true;
            each(pending_.substr(0, whole), header.length);
            pending_.erase(0, whole);
        }
    }

private:
    std::string pending_;
};

}  // namespace

RecordingProxy::~RecordingProxy()
{
    // The join comes first because Relay still uses the listener until it has accepted a client.
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        close(listener_);
}

bool RecordingProxy::Start(const std::string &device, std::string *problem)
{
    device_ = device;
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < kAddressTries && listener_ < 0; ++attempt) {
        address_ = RandomLoopbackAddress(random);
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(kPlainPort);
        inet_pton(AF_INET, address_.c_str(), &at.sin_addr);
        // Binding fails when the address and port are already in use; the loop then closes this
        // socket and draws another address, 16 at most.
        if (s >= 0 && bind(s, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0 &&
            listen(s, 1) == 0) {
            listener_ = s;
        } else if (s >= 0) {
            close(s);
        }
    }
    if (listener_ < 0) {
        *problem = "the recording proxy found no free loopback address";
        return false;
    }
    thread_ = std::thread([this] { Relay(); });
    return true;
}

void RecordingProxy::Relay()
{
    pollfd waiting = {listener_, POLLIN, 0};
    // The limit of 30 seconds lets the thread end, and with it the joins in Finish and the
    // destructor, when no client ever connects.
    if (poll(&waiting, 1, kAcceptWaitMs) != 1)
        return;
    const int client = accept(listener_, nullptr, nullptr);
    const int device = client >= 0 ? ConnectPlainPort(device_) : -1;
    const int on = 1;
    // ConnectPlainPort already sets this on the device's side; without it here, small replies
    // could be held back on their way to the client and distort its timing.
    if (client >= 0)
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    FrameSplitter requests, replies;
    std::vector<char> buffer(1 << 20);
    bool ok = client >= 0 && device >= 0;
    while (ok) {
        pollfd fds[2] = {{client, POLLIN, 0}, {device, POLLIN, 0}};
        if (poll(fds, 2, kQuietLimitMs) <= 0)
            break;
        for (int side = 0; ok && side < 2; ++side) {
            // Tests for any event, not just POLLIN, so that a hang-up or an error also reaches
            // recv and ends the loop.
            if (fds[side].revents == 0)
                continue;
            const ssize_t got = recv(fds[side].fd, buffer.data(), buffer.size(), 0);
            if (got <= 0) {
                relayed_ = got == 0;  // an orderly close ends the session
                ok = false;
                break;
            }
            const size_t count = static_cast<size_t>(got);
            // Recording comes before forwarding: the device cannot answer a request that is not
            // yet counted, so a client that has its reply finds the request included in requests_.
            ok = side == 0 ? requests.Feed(buffer.data(), count,
                                           [this](const std::string &frame, uint32_t) {
                                               events_.push_back("C" + frame);
                                               ++requests_;
                                           })
                           : replies.Feed(buffer.data(), count,
                                          [this](const std::string &, uint32_t length) {
                                              // Replies are kept as their payload length alone, as
                                              // in D4096, while requests keep their whole frame.
                                              events_.push_back("D" + std::to_string(length));
                                          });
            // Passes on the bytes as they arrived, part frames included, and nothing once a header
            // has failed to decode.
            ok = ok && SendAll(side == 0 ? device : client, buffer.data(), count);
        }
    }
    if (client >= 0)
        close(client);
    if (device >= 0)
        close(device);
}

bool RecordingProxy::Finish(uint64_t imageBytes, ReplayScript *script, std::string *problem)
{
    if (thread_.joinable())
        thread_.join();
    if (!relayed_) {
        *problem = "the recorded session did not end cleanly";
        return false;
    }
    script->steps.clear();
    bool marked = false;
    // Each request becomes a step of its own, and a run of replies becomes one step with its frame
    // count. C, D12, C, D4096, D4096, D0 gives four steps, the last with 3 frames and 8192 bytes.
    for (size_t i = 0; i < events_.size();) {
        if (events_[i][0] == 'C') {
            ReplayStep step;
            step.send = events_[i].substr(1);
            script->steps.push_back(step);
            ++i;
            continue;
        }
        ReplayStep step;
        uint64_t bytes = 0;
        uint64_t last = 1;
        for (; i < events_.size() && events_[i][0] == 'D'; ++i, ++step.frames) {
            last = std::stoull(events_[i].substr(1));
            bytes += last;
        }
        // The page is the first run of replies whose sum is exactly imageBytes and whose last
        // frame is empty; in the example above, 8192 marks the fourth step. With imageBytes 0 no
        // step is marked and none is required.
        step.image = imageBytes > 0 && !marked && bytes == imageBytes && last == 0;
        marked = marked || step.image;
        script->steps.push_back(step);
    }
    if (imageBytes > 0 && !marked) {
        *problem = "the recorded session holds no page of " + std::to_string(imageBytes) + " bytes";
        return false;
    }
    return true;
}
