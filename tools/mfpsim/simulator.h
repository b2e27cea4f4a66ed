// mfpsim: a networked multifunction device on loopback. It listens on the
// device's own ports, 59158 (plain) and 59159 (TLS), speaks the framing of
// wirelink/frame.h, answers from a scenario and records every frame. One
// connection at a time per port; the next is accepted after a close. Tests
// start one in-process per test; the mfpsim executable wraps it.
#ifndef MFPSIM_SIMULATOR_H
#define MFPSIM_SIMULATOR_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_model.h"
#include "fault.h"
#include "scenario.h"
#include "transcript.h"

namespace mfpsim {

struct SimulatorOptions {
    // An IPv4 address in 127.0.0.0/8; empty picks a random free 127.x.y.z.
    std::string address;
    // The TLS identity as PEM files; both empty: a self-signed one made at start.
    std::string certFile;
    std::string keyFile;
    // Told of notable events (broken frames, failed handshakes); called on
    // the connection threads. May be empty.
    std::function<void(const std::string &)> log;
    // The most bytes the transcript keeps (Transcript::SetByteLimit): all by
    // default, for tests; the mfpsim program keeps none.
    size_t transcriptLimit = SIZE_MAX;
};

class Simulator {
public:
    // Listens on both ports and starts serving. Null with *problem when the
    // address cannot be had or the TLS identity cannot be made.
    static std::unique_ptr<Simulator> Start(Scenario scenario, const SimulatorOptions &options,
                                            std::string *problem);
    // Stops: wakes every wait, joins the threads, closes every socket.
    ~Simulator();
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    const std::string &address() const;
    // address() followed by ":59158" / ":59159": the port text ND_Open takes.
    std::string plainPortName() const;
    std::string tlsPortName() const;
    // SHA-256 of the TLS key (SubjectPublicKeyInfo DER) in lowercase hex,
    // as a client pins it; and the certificate in PEM.
    const std::string &keyFingerprint() const;
    const std::string &certificatePem() const;

    // Faults act on the replies that follow; thread-safe.
    void AddFault(const Fault &fault);
    void ClearFaults();
    // The device's error stack now, oldest first.
    std::vector<int32_t> ErrorStack() const;
    // Runs change on the device model under the simulator's lock, e.g. to
    // change the scenario between two exchanges.
    void WithModel(const std::function<void(DeviceModel &)> &change);

    // Every frame received and sent so far.
    Transcript &transcript();
    // Connections accepted on either port (TLS ones once their handshake
    // succeeded).
    uint64_t connectionsAccepted() const;

private:
    struct Impl;
    explicit Simulator(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace mfpsim

#endif
