/*
 * Plays a scripted device behind the ND_* functions and records how they are called. Everything
 * sits in one process-wide State: the scripted_transport functions fill its queues and read its
 * records, while the ND_* functions take entries from the front and append to the records. A test
 * calls Reset first, so that nothing from an earlier test is left, then scripts replies, runs its
 * code and looks at the records.
 */
#include "scripted_transport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "wirelink.h"

namespace {

struct State {
    std::deque<ScriptedReply> replies;
    std::deque<int32_t> writeResults;
    std::vector<std::string> writes;
    std::vector<int32_t> retryFlags;
    std::vector<uint32_t> capacities;
    std::vector<std::string> linkCalls;
    int32_t openResult = WL_OK;
    uint32_t openError = 0;
    int32_t closeResult = WL_OK;
    bool cancelled = false;
    bool inReply = false;  // the front reply was delivered in part
    size_t discards = 0;
};

// Built on first use and kept for the life of the process, so references handed out by Writes()
// and its like stay valid; after Reset they show empty lists.
State &state()
{
    static State s;
    return s;
}

}  // namespace

namespace scripted_transport {

void Reset()
{
    state() = State();
}

void Script(const std::vector<ScriptedReply> &replies)
{
    state().replies.insert(state().replies.end(), replies.begin(), replies.end());
}

void ScriptWriteResults(const std::vector<int32_t> &results)
{
    state().writeResults.insert(state().writeResults.end(), results.begin(), results.end());
}

const std::vector<std::string> &Writes()
{
    return state().writes;
}

const std::vector<int32_t> &ReadRetryFlags()
{
    return state().retryFlags;
}

const std::vector<uint32_t> &ReadCapacities()
{
    return state().capacities;
}

size_t DiscardCalls()
{
    return state().discards;
}

size_t PendingReplies()
{
    return state().replies.size();
}

const std::vector<std::string> &LinkCalls()
{
    return state().linkCalls;
}

// Unlike the write results this is no queue: the pair holds for every ND_Open until it is set
// again or Reset.
void ScriptOpen(int32_t result, uint32_t error)
{
    state().openResult = result;
    state().openError = error;
}

void ScriptCloseResult(int32_t result)
{
    state().closeResult = result;
}

}  // namespace scripted_transport

extern "C" {

int32_t WIRELINK_CALL ND_SetUsingSSL(int32_t flag)
{
    state().linkCalls.push_back("ND_SetUsingSSL(" + std::to_string(flag) + ")");
    return WL_OK;
}

int32_t WIRELINK_CALL ND_Open(const char *portName, uint32_t *pError)
{
    State &s = state();
    s.linkCalls.push_back("ND_Open(" + std::string(portName != nullptr ? portName : "") + ")");
    if (pError != nullptr)
        *pError = s.openError;
    return s.openResult;
}

int32_t WIRELINK_CALL ND_Write(const void *data, uint32_t length, void *)
{
    State &s = state();
    s.linkCalls.push_back("ND_Write");
    s.writes.emplace_back(static_cast<const char *>(data), length);
    // The bytes are already recorded here, so a write scripted to fail still shows in Writes().
    if (s.writeResults.empty())
        return WL_OK;
    const int32_t result = s.writeResults.front();
    s.writeResults.pop_front();
    return result;
}

int32_t WIRELINK_CALL ND_Read(void *buffer, uint32_t *count, void *, int32_t retry)
{
    State &s = state();
    s.retryFlags.push_back(retry);
    s.capacities.push_back(*count);
    // As the real transport: a read that delivers no data reports 0 bytes.
    if (s.cancelled) {
        // One cancel ends one read: the flag clears itself and the script is untouched, so the
        // next read takes the reply this one would have had.
        s.cancelled = false;
        *count = 0;
        return WL_CANCELLED;
    }
    if (s.replies.empty()) {
        ADD_FAILURE() << "ND_Read called with nothing scripted";
        *count = 0;
        return WL_E_PEER_CLOSED;
    }
    ScriptedReply &next = s.replies.front();
    if (next.result != WL_OK) {
        // Copied out first, because next refers to the entry that pop_front destroys.
        const int32_t result = next.result;
        s.replies.pop_front();
        *count = 0;
        return result;
    }
    const uint32_t size = static_cast<uint32_t>(next.bytes.size());
    const uint32_t delivered = size < *count ? size : *count;
    if (delivered > 0)
        std::memcpy(buffer, next.bytes.data(), delivered);
    *count = delivered;
    // A 10-byte reply read with a capacity of 4 comes as 4, 4 and 2 bytes: the first two reads
    // leave 6 and then 2 bytes at the front with inReply set, the third removes the entry. An
    // empty reply is removed at once with a count of 0.
    s.inReply = delivered < size;
    if (s.inReply)
        next.bytes.erase(0, delivered);
    else
        s.replies.pop_front();
    return WL_OK;
}

int32_t WIRELINK_CALL ND_Read_ReceiveHeader(uint32_t, uint32_t *receivedSize, int32_t retry)
{
    State &s = state();
    s.retryFlags.push_back(retry);
    if (s.replies.empty()) {
        ADD_FAILURE() << "ND_Read_ReceiveHeader called with nothing scripted";
        return WL_E_PEER_CLOSED;
    }
    const ScriptedReply &next = s.replies.front();
    if (next.result != WL_OK) {
        const int32_t result = next.result;
        s.replies.pop_front();
        return result;
    }
    // The header is reported; the payload stays for the next ND_Read.
    *receivedSize = static_cast<uint32_t>(next.bytes.size());
    return WL_OK;
}

int32_t WIRELINK_CALL ND_DiscardFrame(void)
{
    State &s = state();
    ++s.discards;
    // Only a reply already begun is dropped; one merely announced by ND_Read_ReceiveHeader stays
    // for the next read.
    if (s.inReply) {
        s.replies.pop_front();
        s.inReply = false;
    }
    return WL_OK;
}

int32_t WIRELINK_CALL ND_Close(void)
{
    state().linkCalls.push_back("ND_Close()");
    return state().closeResult;
}

int32_t WIRELINK_CALL ND_Cancel(void)
{
    state().cancelled = true;
    return WL_OK;
}

}  // extern "C"
