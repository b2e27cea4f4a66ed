// The device's behaviour: answers each request from the scenario and keeps
// the state that requests change (the error stack). Not thread-safe: the
// simulator holds it under its lock.
#ifndef MFPSIM_DEVICE_MODEL_H
#define MFPSIM_DEVICE_MODEL_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame.h"
#include "request_parser.h"
#include "scenario.h"

namespace mfpsim {

// One frame the device sends.
struct OutFrame {
    FrameType type = FRAME_DATA;
    std::string payload;
};

class DeviceModel {
public:
    explicit DeviceModel(Scenario scenario);

    // The frames that answer request, in order; none for a command the
    // library reads no acknowledgement for (reset, the image area, the scan
    // starts). Effects:
    //   - a command answered with acknowledgement 0 pushes the scenario's
    //     refusal error for its code on the error stack;
    //   - reset (code 0) empties the error stack;
    //   - the clear-errors inquiry (code 1) empties it and answers 0;
    //   - depth (code 48) answers the stack's size, current error (code 49)
    //     its newest entry without removing it, or 'N' when it is empty.
    std::vector<OutFrame> Answer(const Request &request);

    // The error stack, oldest first.
    const std::vector<int32_t> &errorStack() const { return errorStack_; }
    void PushError(int32_t number) { errorStack_.push_back(number); }

    // The scenario being played; a test may change it between exchanges.
    Scenario &scenario() { return scenario_; }

private:
    std::vector<OutFrame> AnswerCommand(const Request &request);
    std::vector<OutFrame> AnswerInquiry(const Request &request);
    std::vector<OutFrame> AnswerUpload(const Request &request) const;
    // The acknowledgement of code as the scenario gives it (nullopt: 'N').
    std::optional<int32_t> AckValueOf(uint32_t code) const;

    Scenario scenario_;
    std::vector<int32_t> errorStack_;
};

}  // namespace mfpsim

#endif
