// One connection's life: read a frame, record it, parse it, let the device
// model answer, apply the faults that select the reply, send, repeat.
#ifndef MFPSIM_SESSION_H
#define MFPSIM_SESSION_H

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "byte_link.h"
#include "device_model.h"
#include "fault.h"
#include "transcript.h"

namespace mfpsim {

// What the simulator's connection threads share.
struct SimState {
    explicit SimState(Scenario scenario) : faults(scenario.faults), model(std::move(scenario)) {}

    std::mutex mutex;  // guards faults, model and framesReceived
    std::vector<Fault> faults;
    DeviceModel model;
    uint64_t framesReceived = 0;
    Transcript transcript;  // has its own lock
    // Told of notable events (a broken frame, a failed handshake); may be empty.
    std::function<void(const std::string &)> log;
};

// Serves the connection on link until the peer closes it, its framing breaks
// (the device then drops the connection), a fault closes it, or the
// simulator stops. connection.number numbers the entries in the transcript;
// connection.tls tells the device model which port it came on. At the end
// the model forgets the connection's logins.
void ServeConnection(ByteLink &link, const ConnectionInfo &connection, SimState &state);

}  // namespace mfpsim

#endif
