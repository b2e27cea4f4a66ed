// Which devices one search has reported, over all of its network contexts: a
// device seen on two interfaces, or announced again, is reported once while
// it is present, and departs once, when the last context that had it loses
// it. At most kSearchDeviceLimit devices are present at once, so a network
// that floods the search with new device names cannot make it grow.
#ifndef QUARTO_HOST_POSIX_UPNP_PRESENCE_COUNT_H
#define QUARTO_HOST_POSIX_UPNP_PRESENCE_COUNT_H

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace host_upnp {

// As many devices as the discovery library lists.
constexpr size_t kSearchDeviceLimit = 4096;

class PresenceCount {
public:
    // context (any pointer naming one network context) has the device udn.
    // True when that makes the device present (report its arrival); false
    // when some context had it already, or when kSearchDeviceLimit devices
    // are present and udn is not one of them. Throws std::bad_alloc.
    bool Arrive(const void *context, const std::string &udn);
    // context has lost the device. True when no context has it any more
    // (report its departure); false when context did not have it.
    bool Depart(const void *context, const std::string &udn);
    // context has gone: the devices that no other context has, which have
    // departed with it.
    std::vector<std::string> DropContext(const void *context);

    bool Has(const void *context, const std::string &udn) const;
    // False when udn is not present and kSearchDeviceLimit devices are.
    bool Takes(const std::string &udn) const
    {
        return contexts_.size() < kSearchDeviceLimit || contexts_.count(udn) != 0;
    }

private:
    std::map<std::string, std::set<const void *>> contexts_;  // per present UDN
};

}  // namespace host_upnp

#endif
