// A stand-in for the wirelink transport in unit tests: defines the ND_*
// functions of wirelink.h, so a test executable that links it (and not the
// real transport) talks to a script instead of a device.
//
// The test scripts the results and bytes that ND_Read hands out, one entry per
// device reply; the stand-in records every ND_Write (one entry per call, all
// bytes, zero bytes included) and the retry flag of every read call.
// ND_Read keeps to the capacity it is given: a scripted reply larger than the
// capacity is delivered in pieces over the following reads, as the real
// transport delivers a large frame; ND_DiscardFrame drops the rest of such a
// reply. Results other than 0 leave the count
// untouched. A read with nothing scripted fails the test and returns
// WL_E_PEER_CLOSED. Not thread-safe; one test at a time per process.
#ifndef QUARTO_TEST_SCRIPTED_TRANSPORT_H
#define QUARTO_TEST_SCRIPTED_TRANSPORT_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ScriptedReply {
    // Written as {WL_PENDING} or {WL_OK, "bytes"} in a script.
    ScriptedReply(int32_t r, std::string b = std::string()) : result(r), bytes(std::move(b)) {}

    int32_t result;     // what ND_Read returns: WL_OK, WL_PENDING, WL_CANCELLED, negative
    std::string bytes;  // delivered with WL_OK; ignored otherwise
};

namespace scripted_transport {

// Forgets the script and everything recorded; writes succeed again.
void Reset();

// Appends replies to the script, in the order the reads take them.
void Script(const std::vector<ScriptedReply> &replies);

// The result of the next ND_Write calls, in order; once used up, writes
// return 0. The bytes are recorded whatever the result.
void ScriptWriteResults(const std::vector<int32_t> &results);

// Every ND_Write's bytes, one entry per call.
const std::vector<std::string> &Writes();
// The retry flag of each ND_Read and ND_Read_ReceiveHeader call, in order.
const std::vector<int32_t> &ReadRetryFlags();
// The capacity (*count on entry) of each ND_Read call, in order.
const std::vector<uint32_t> &ReadCapacities();
// ND_DiscardFrame calls; each drops what is left of a reply delivered in part.
size_t DiscardCalls();
// Scripted replies (or pieces of one) not yet read.
size_t PendingReplies();

// The link calls in order, one entry each: "ND_SetUsingSSL(flag)",
// "ND_Open(port text)", "ND_Write", "ND_Close()".
const std::vector<std::string> &LinkCalls();
// What the next ND_Open returns and writes to its error (default WL_OK, 0),
// and what ND_Close returns (default WL_OK).
void ScriptOpen(int32_t result, uint32_t error);
void ScriptCloseResult(int32_t result);

}  // namespace scripted_transport

#endif
