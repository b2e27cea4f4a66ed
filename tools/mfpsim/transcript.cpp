/*
 * Keeps a byte-limited queue of frames under one mutex and wakes waiting threads on each addition.
 * The kept entries' total cost is tracked as they come and go, while received frames are counted
 * separately, so dropping entries doesn't disturb a wait.
 */
#include "transcript.h"

namespace mfpsim {

namespace {

size_t Cost(const TranscriptEntry &entry)
{
    return entry.payload.size() + Transcript::kEntryOverhead;
}

}  // namespace

void Transcript::DropOldestBeyond(size_t room)
{
    while (!entries_.empty() && bytes_ > room) {
        bytes_ -= Cost(entries_.front());
        entries_.pop_front();
    }
}

void Transcript::SetByteLimit(size_t limit)
{
    std::lock_guard<std::mutex> lock(mutex_);
    limit_ = limit;
    DropOldestBeyond(limit_);
}

void Transcript::Add(TranscriptEntry entry)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (entry.direction == Direction::Received)
            ++received_;
        const size_t cost = Cost(entry);
        // An entry too big for the whole limit is skipped without evicting others; the test also
        // keeps limit_ - cost from wrapping. With limit 200 and two entries of cost 100, a third
        // drops one.
        if (cost <= limit_) {
            DropOldestBeyond(limit_ - cost);
            bytes_ += cost;
            entries_.push_back(std::move(entry));
        }
    }
    changed_.notify_all();
}

std::vector<TranscriptEntry> Transcript::Entries() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<TranscriptEntry>(entries_.begin(), entries_.end());
}

std::vector<std::string> Transcript::PayloadsOf(Direction direction) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> payloads;
    for (const TranscriptEntry &entry : entries_) {
        if (entry.direction == direction && entry.type == FRAME_DATA)
            payloads.push_back(entry.payload);
    }
    return payloads;
}

std::vector<std::string> Transcript::Received() const
{
    return PayloadsOf(Direction::Received);
}

std::vector<std::string> Transcript::Sent() const
{
    return PayloadsOf(Direction::Sent);
}

bool Transcript::WaitForReceived(size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts frames of any type since the last Clear, not since this call, so frames that came
    // earlier satisfy it at once.
    return changed_.wait_for(lock, limit, [&] { return received_ >= count; });
}

void Transcript::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    received_ = 0;
    bytes_ = 0;
}

}  // namespace mfpsim
