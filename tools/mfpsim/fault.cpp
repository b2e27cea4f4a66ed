/*
 * Decides whether an injected fault hits a given reply, and turns action names into FaultAction
 * values.
 */
#include "fault.h"

namespace mfpsim {

bool FaultMatches(const Fault &fault, const Request &request, uint64_t requestNumber)
{
    // Only 0 means used up; the default of -1 passes. The fault is const here, so counting down is
    // left to the caller.
    if (fault.times == 0)
        return false;
    // An unparsed request has no code to compare, so only a fault without a code can hit it.
    if (fault.code && (request.type == RequestType::Unparsed || *fault.code != request.code))
        return false;
    if (fault.uploadKind &&
        (request.type != RequestType::Upload || *fault.uploadKind != request.uploadKind))
        return false;
    if (fault.request && *fault.request != requestNumber)
        return false;
    return true;
}

std::optional<FaultAction> FaultActionNamed(const std::string &text)
{
    static const struct {
        const char *name;
        FaultAction action;
    } kNames[] = {
        {"delay", FaultAction::Delay},
        {"stall", FaultAction::Stall},
        {"close_after", FaultAction::CloseAfter},
        {"truncate", FaultAction::Truncate},
        {"malformed", FaultAction::Malformed},
        {"cancel", FaultAction::Cancel},
        {"empty_after", FaultAction::EmptyAfter},
    };
    for (const auto &entry : kNames) {
        if (text == entry.name)
            return entry.action;
    }
    return std::nullopt;
}

}  // namespace mfpsim
