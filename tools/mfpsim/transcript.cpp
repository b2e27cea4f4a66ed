#include "transcript.h"

namespace mfpsim {

void Transcript::Add(TranscriptEntry entry)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (entry.direction == Direction::Received)
            ++received_;
        entries_.push_back(std::move(entry));
    }
    changed_.notify_all();
}

std::vector<TranscriptEntry> Transcript::Entries() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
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
    return changed_.wait_for(lock, limit, [&] { return received_ >= count; });
}

void Transcript::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    received_ = 0;
}

}  // namespace mfpsim
