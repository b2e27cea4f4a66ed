/*
 * Keeps the set of contexts per present UDN and answers true only when a device gains its first
 * context or loses its last. With contexts A and B, the two arrivals give true then false, and the
 * two departures false then true.
 */
#include "presence_count.h"

namespace host_upnp {

bool PresenceCount::Arrive(const void *context, const std::string &udn)
{
    auto found = contexts_.find(udn);
    if (found == contexts_.end()) {
        // Asked before contexts_[udn], which would itself insert the entry.
        if (!Takes(udn))
            return false;
        contexts_[udn].insert(context);
        return true;
    }
    found->second.insert(context);
    return false;
}

bool PresenceCount::Depart(const void *context, const std::string &udn)
{
    auto found = contexts_.find(udn);
    if (found == contexts_.end() || found->second.erase(context) == 0)
        return false;
    if (!found->second.empty())
        return false;
    contexts_.erase(found);
    return true;
}

std::vector<std::string> PresenceCount::DropContext(const void *context)
{
    std::vector<std::string> departed;
    for (auto it = contexts_.begin(); it != contexts_.end();) {
        if (it->second.erase(context) != 0 && it->second.empty()) {
            // The name is copied out first, since the erase destroys the key.
            departed.push_back(it->first);
            it = contexts_.erase(it);
        } else {
            ++it;
        }
    }
    return departed;
}

bool PresenceCount::Has(const void *context, const std::string &udn) const
{
    auto found = contexts_.find(udn);
    return found != contexts_.end() && found->second.count(context) != 0;
}

}  // namespace host_upnp
