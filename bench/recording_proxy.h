// A loopback proxy that records one session between a client (the tool, or
// a program calling the library) and the device simulator: every request
// frame byte for byte and the frames the device answered with, as a replay
// script. It relays bytes unchanged; only the recorded run is slowed by it.
#ifndef QUARTO_BENCH_RECORDING_PROXY_H
#define QUARTO_BENCH_RECORDING_PROXY_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "replay_script.h"

class RecordingProxy {
public:
    RecordingProxy() = default;
    ~RecordingProxy();
    RecordingProxy(const RecordingProxy &) = delete;
    RecordingProxy &operator=(const RecordingProxy &) = delete;

    // Listens on a random 127.x.y.z, port 59158, and relays the first
    // connection to device (an address of the simulator) in a thread of its
    // own until either side closes. False with *problem.
    bool Start(const std::string &device, std::string *problem);
    // The address clients connect to.
    const std::string &address() const { return address_; }
    // How many request frames the client has sent so far; each is counted
    // before it is passed on, so once the client has its reply to a request,
    // that request is in the count. Safe while the relay runs.
    size_t requestsSoFar() const { return requests_.load(); }

    // Waits for the relayed session to end (the client closed) and makes the
    // script: the run of device frames after one request whose payloads come
    // to imageBytes and end with an empty frame is marked as the image data;
    // with imageBytes 0 the session has no page and nothing is marked.
    // False with *problem when the session failed or has no such run.
    bool Finish(uint64_t imageBytes, ReplayScript *script, std::string *problem);

private:
    void Relay();

    int listener_ = -1;
    std::string address_;
    std::string device_;
    std::thread thread_;
    bool relayed_ = false;
    std::atomic<size_t> requests_{0};
    // What the relay saw, in order: 'C' + a request frame, or 'D' + the
    // device frame's payload length in decimal.
    std::vector<std::string> events_;
};

#endif
