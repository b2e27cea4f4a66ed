// Every frame that crossed the simulator's connections, in order, so a test
// can state both sides of an exchange: the exact bytes the library sent and
// what the device answered. Thread-safe.
#ifndef MFPSIM_TRANSCRIPT_H
#define MFPSIM_TRANSCRIPT_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "frame.h"

namespace mfpsim {

enum class Direction { Received, Sent };

struct TranscriptEntry {
    Direction direction = Direction::Received;
    FrameType type = FRAME_DATA;
    // Sent: the payload bytes handed to the connection, recorded just before
    // they go out; fewer than the header announced when a fault cut the
    // frame. A frame cut inside its header is not recorded.
    std::string payload;
    uint64_t connection = 0;  // 1 for the first connection accepted, on either port
};

class Transcript {
public:
    // The most bytes the transcript holds (each entry counts its payload and
    // kEntryOverhead); beyond it the oldest entries go first, so a simulator
    // that runs for days holds a ring of its latest frames. 0 keeps nothing
    // (WaitForReceived still counts). Unbounded unless set.
    void SetByteLimit(size_t limit);
    static constexpr size_t kEntryOverhead = 64;

    void Add(TranscriptEntry entry);
    std::vector<TranscriptEntry> Entries() const;
    // The payloads of the data frames received, in order.
    std::vector<std::string> Received() const;
    // The payloads of the data frames sent, in order.
    std::vector<std::string> Sent() const;
    // Blocks until at least count frames were received, or limit passed.
    // True when they were. For requests that get no reply: the library's
    // call returns once the bytes are written, before the simulator has read
    // them.
    bool WaitForReceived(size_t count, std::chrono::milliseconds limit) const;
    void Clear();

private:
    std::vector<std::string> PayloadsOf(Direction direction) const;
    // Drops the oldest entries until the kept ones count at most room bytes.
    // The caller holds mutex_.
    void DropOldestBeyond(size_t room);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<TranscriptEntry> entries_;
    size_t received_ = 0;  // frames received since start or Clear, kept or not
    size_t bytes_ = 0;     // what the kept entries count
    size_t limit_ = SIZE_MAX;
};

}  // namespace mfpsim

#endif
