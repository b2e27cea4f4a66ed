// The device's behaviour: answers each request from the scenario and keeps
// the state that requests change (the error stack). Not thread-safe: the
// simulator holds it under its lock.
#ifndef MFPSIM_DEVICE_MODEL_H
#define MFPSIM_DEVICE_MODEL_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk_model.h"
#include "frame.h"
#include "login_sessions.h"
#include "request_parser.h"
#include "scan_model.h"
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
    //     its newest entry without removing it, or 'N' when it is empty;
    //   - with a login model: the logins (1014, 1018, 1045) are checked and
    //     acknowledged 1, or 0 with the model's refusal error pushed; a
    //     challenge upload (261) answers 16 fresh random bytes (or the
    //     scenario's fixed record) and is remembered for the connection's
    //     next login; the forbidden-function inquiry (1019) answers the
    //     logged-in user's value. A code listed in the scenario's "acks" or
    //     "inquiries" keeps its fixed answer;
    //   - with a scanning model: the scan settings are accepted or refused
    //     against the capability record (a refusal pushes its error), the
    //     geometry, page and feeder inquiries and the image information
    //     (265) answer from the settings, and the start commands (1037, 2,
    //     1003) begin an image transfer, which TakeStream hands out. Codes
    //     listed in "acks" or "inquiries" keep their fixed answers here too;
    //   - with a disk: the box and document commands, the box count, the box
    //     and document information and the active jobs answer from it (box
    //     passwords checked as the connection requires, a password over
    //     version 2 without TLS using up the last challenge), and while
    //     stored pages are selected the page start, geometry, page size, next
    //     page and image information answer for them (disk_model.h). Codes
    //     listed in "acks", "inquiries" or "uploads" keep their fixed answers.
    std::vector<OutFrame> Answer(const Request &request, const ConnectionInfo &connection);
    // As above, for a request on no particular connection (number 0, plain).
    std::vector<OutFrame> Answer(const Request &request);
    // Forgets what belonged to connection (its logins, its challenge).
    void ConnectionClosed(uint64_t connection);
    // The image transfer the last request began, to be sent after its
    // reply; null when none.
    std::unique_ptr<ImageStream> TakeStream()
    {
        std::unique_ptr<ImageStream> stored = disk_.TakeStream();
        return stored ? std::move(stored) : scan_.TakeStream();
    }

    // The error stack, oldest first.
    const std::vector<int32_t> &errorStack() const { return errorStack_; }
    void PushError(int32_t number) { errorStack_.push_back(number); }

    // The scenario being played; a test may change it between exchanges.
    Scenario &scenario() { return scenario_; }
    const LoginSessions &logins() const { return logins_; }
    const ScanModel &scan() const { return scan_; }
    const DiskModel &disk() const { return disk_; }

private:
    std::vector<OutFrame> AnswerCommand(const Request &request, const ConnectionInfo &connection);
    std::vector<OutFrame> AnswerLogin(const Request &request, const ConnectionInfo &connection);
    std::vector<OutFrame> AnswerInquiry(const Request &request, const ConnectionInfo &connection);
    std::vector<OutFrame> AnswerUpload(const Request &request, const ConnectionInfo &connection);
    // The interface major version the device reports (code 1042); 2 when the
    // scenario gives none as a number.
    int32_t InterfaceMajor() const;
    // The capability record the device reports (upload 258); nullopt when
    // the scenario has none.
    std::optional<CapabilityRecord> Capabilities() const;
    // The acknowledgement of code as the scenario gives it (nullopt: 'N').
    std::optional<int32_t> AckValueOf(uint32_t code) const;

    Scenario scenario_;
    std::vector<int32_t> errorStack_;
    LoginSessions logins_;
    ScanModel scan_;
    DiskModel disk_;
};

}  // namespace mfpsim

#endif
