// The rest of a cancelled page, read and dropped within bounds.
#include "page_drain.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "wirelink.h"

namespace {

// Ends a read that still waits when the time is up, with the transport's
// cancel. Fired() and the cancel are under one lock, so once Stop() has
// returned, ND_Cancel either came or never will.
class ReadDeadline {
public:
    explicit ReadDeadline(std::chrono::milliseconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> hold(lock_);
              if (!wake_.wait_for(hold, limit, [this] { return stopped_; })) {
                  fired_ = true;
                  ND_Cancel();
              }
          })
    {
    }
    ~ReadDeadline() { Stop(); }
    ReadDeadline(const ReadDeadline &) = delete;
    ReadDeadline &operator=(const ReadDeadline &) = delete;

    // Whether the time is up (the cancel has then been handed over).
    bool Fired()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return fired_;
    }
    // No cancel from now on; whether one came.
    bool Stop()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopped_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return fired_;
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopped_ = false;
    bool fired_ = false;
    std::thread thread_;  // last: it starts with the members above in place
};

}  // namespace

DrainEnd DropRestOfPage(uint8_t *buffer, uint32_t capacity, uint64_t left,
                        std::chrono::milliseconds limit, bool ownCancel)
{
    ReadDeadline deadline(limit);
    uint64_t dropped = 0;
    bool cancelTaken = false;  // a read gave 2 after the time was up
    DrainEnd end = DrainEnd::TimeUp;
    for (;;) {
        uint32_t count = capacity;
        const int32_t read = ND_Read(buffer, &count, nullptr, 1);
        if (read == WL_CANCELLED && ownCancel) {
            ownCancel = false;  // the caller's: the device has now been told
            continue;
        }
        if (read == WL_CANCELLED) {
            // Once the time is up a 2 is the deadline's; before, the device's.
            cancelTaken = deadline.Fired();
            end = cancelTaken ? DrainEnd::TimeUp : DrainEnd::DeviceCancel;
            break;
        }
        if (read < 0) {
            end = DrainEnd::LinkFailed;
            break;
        }
        if (read == WL_PENDING) {
            if (deadline.Fired()) {
                end = DrainEnd::TimeUp;
                break;
            }
            continue;
        }
        if (count == 0) {
            end = DrainEnd::PageEnded;
            break;
        }
        dropped += count;
        if (dropped > left) {
            end = DrainEnd::TooMuch;
            break;
        }
    }
    if (deadline.Stop() && !cancelTaken && end != DrainEnd::LinkFailed) {
        // The deadline's cancel came after the last read: it is pending and
        // ends the next read at once, so it is taken here.
        uint32_t count = capacity;
        ND_Read(buffer, &count, nullptr, 1);
    }
    return end;
}
