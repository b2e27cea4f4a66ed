// FindByType's sink: the devices present when the search window ends, at
// most kBlockingSearchLimit of them (a network that floods the window with
// new device names cannot make the list, and the collection made of it, grow
// without bound; later devices are left out until one of the kept departs).
#ifndef QUARTO_HOST_POSIX_UPNP_BLOCKING_SEARCH_H
#define QUARTO_HOST_POSIX_UPNP_BLOCKING_SEARCH_H

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "device.h"
#include "presence_count.h"
#include "search.h"

namespace host_upnp {

// As many devices as the discovery library lists.
constexpr size_t kBlockingSearchLimit = kSearchDeviceLimit;

class BlockingSearch final : public SearchSink {
public:
    // A device not yet listed joins the list while it has room; one listed
    // is kept as first reported. Never throws (a device left out without
    // memory).
    void Available(const FoundDevice &device) override;
    void Unavailable(const std::string &udn) override;
    void WindowEnded() override;

    // Blocks until WindowEnded; the devices listed then, in order of arrival.
    std::vector<FoundDevice> WaitForEnd();

private:
    std::mutex lock_;
    std::condition_variable done_;
    bool ended_ = false;
    std::vector<FoundDevice> devices_;
};

}  // namespace host_upnp

#endif
