// Faults the simulator injects into its replies, from the scenario or from a
// test through Simulator::AddFault. A fault picks the replies it hits by
// request code, upload kind or position in the transcript (any that are given
// must all match; none given hits every reply) and acts on each of them,
// `times` times at most.
#ifndef MFPSIM_FAULT_H
#define MFPSIM_FAULT_H

#include <cstdint>
#include <optional>
#include <string>

#include "tolvex_codes.h"

#include "request_parser.h"

namespace mfpsim {

enum class FaultAction {
    Delay,       // wait ms before the reply (the reply then goes out as usual)
    Stall,       // send no reply; keep reading the next requests
    CloseAfter,  // send only the first `bytes` bytes of the reply's frames, then close
    Truncate,    // send the first frame's header with its full length and only
                 // `bytes` payload bytes (fewer than announced), then close
    Malformed,   // send a reply that breaks the grammar instead
    Cancel,      // send a cancel frame instead of the reply
    EmptyAfter,  // send the reply, then an empty data frame (a page end that
                 // comes again after every answer)
};

struct Fault {
    FaultAction action = FaultAction::Stall;
    std::optional<uint32_t> code;       // requests of this code (uploads: 4)
    std::optional<int32_t> uploadKind;  // uploads of this kind
    std::optional<uint64_t> request;    // the n-th frame received since start, from 1
    uint32_t ms = 0;                    // Delay
    uint32_t bytes = 0;                 // CloseAfter, Truncate
    int32_t times = -1;                 // how many replies it hits; -1 every one
};

// What happens to a page after afterBytes of its image bytes went out.
struct PageFault {
    enum class Action {
        Error,      // push `error` on the stack, end the page with a zero-length frame
        Stall,      // send nothing more; the device goes on reading requests
        Close,      // drop the connection
        Cancel,     // send a cancel frame instead of the rest
        Duplicate,  // send the frame that ended at afterBytes once more
        Endless,    // after the page's bytes, send filler frames and never end
        Slow,       // send each later frame ms milliseconds after the one before
    };
    Action action = Action::Error;
    uint64_t afterBytes = 0;
    int32_t error = TOLVEX_ERR_SCAN_REFUSED;  // Error
    uint32_t ms = 0;                          // Slow
};

// True when fault (with times left) selects the reply to request, which is
// the requestNumber-th frame received.
bool FaultMatches(const Fault &fault, const Request &request, uint64_t requestNumber);

// The action named by text ("delay", "stall", "close_after", "truncate",
// "malformed", "cancel", "empty_after"); nullopt for any other text.
std::optional<FaultAction> FaultActionNamed(const std::string &text);

}  // namespace mfpsim

#endif
