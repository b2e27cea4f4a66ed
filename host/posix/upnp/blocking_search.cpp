/*
 * Collects the devices a search reports into a list under one lock, until WindowEnded sets a flag
 * and wakes WaitForEnd, which returns a copy.
 */
#include "blocking_search.h"

namespace host_upnp {

void BlockingSearch::Available(const FoundDevice &device)
{
    try {
        std::lock_guard<std::mutex> hold(lock_);
        for (const FoundDevice &known : devices_)
            if (known.udn == device.udn)
                return;
        if (devices_.size() < kBlockingSearchLimit)
            devices_.push_back(device);
    } catch (...) {
    }
}

void BlockingSearch::Unavailable(const std::string &udn)
{
    std::lock_guard<std::mutex> hold(lock_);
    for (auto it = devices_.begin(); it != devices_.end(); ++it)
        if (it->udn == udn) {
            devices_.erase(it);
            return;
        }
}

void BlockingSearch::WindowEnded()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        ended_ = true;
    }
    done_.notify_all();
}

std::vector<FoundDevice> BlockingSearch::WaitForEnd()
{
    std::unique_lock<std::mutex> hold(lock_);
    // The flag is tested before sleeping and after each wake, so an end that came earlier is not
    // missed and a spurious wake is ignored.
    done_.wait(hold, [&] { return ended_; });
    return devices_;
}

}  // namespace host_upnp
