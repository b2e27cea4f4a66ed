// One GUPnP search on a worker thread of its own, with its own GMainContext:
// a control point per network context that GUPnP's context manager offers
// (every IPv4 interface that is up and carries multicast, loopback included),
// followed as interfaces come and go. What it finds goes to a sink, called on
// the worker thread.
#ifndef QUARTO_HOST_POSIX_UPNP_SEARCH_H
#define QUARTO_HOST_POSIX_UPNP_SEARCH_H

#include <memory>
#include <string>

#include "device.h"

namespace host_upnp {

class SearchSink {
public:
    // A device of the searched type (or a higher version of it) is there:
    // its description has been fetched. A device without a UDN or a type in
    // its description is not reported.
    virtual void Available(const FoundDevice &device) = 0;
    // A device reported before has said goodbye or its announcement expired.
    virtual void Unavailable(const std::string &udn) = 0;
    // The search window has passed (once).
    virtual void WindowEnded() = 0;

protected:
    ~SearchSink() = default;
};

class Search {
public:
    // Starts the worker; the sink must outlive Stop. Null when the worker
    // cannot start.
    static std::unique_ptr<Search> Start(const std::string &target, unsigned windowMs,
                                         SearchSink *sink);
    // Stops the worker and joins it; the sink is not called afterwards.
    virtual ~Search() = default;
};

}  // namespace host_upnp

#endif
