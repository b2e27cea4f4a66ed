// The simulator's UPnP announcement: a root device of the simulator's own
// type on the loopback interface, with a description document served over
// HTTP, a UDN and a friendly name; byebye when it stops. Discovery then finds
// the simulated device as it would find a real one on the network.
#ifndef MFPSIM_UPNP_ANNOUNCER_H
#define MFPSIM_UPNP_ANNOUNCER_H

#include <memory>
#include <string>
#include <vector>

namespace mfpsim {

// The device type the simulator announces (upnp_device_type.h).
extern const char *const kSimulatorDeviceType;

struct UpnpOptions {
    // The simulated device's own address (where its TCP ports listen); named
    // in the description document.
    std::string deviceAddress;
    std::string friendlyName = "Quarto simulated MFP";
    // IPv4 addresses of this machine to announce on, each with its own
    // description URL; loopback, so nothing leaves the machine (multicast on
    // it needs the interface's multicast flag and a route for 239.0.0.0/8).
    std::vector<std::string> addresses = {"127.0.0.1"};
    // Empty: a fresh UUID each start.
    std::string udn;
};

class UpnpAnnouncer {
public:
    // Announces and serves the description until destroyed. Null with
    // *problem when GUPnP cannot work on the interface.
    static std::unique_ptr<UpnpAnnouncer> Start(const UpnpOptions &options, std::string *problem);
    // Sends byebye and stops.
    virtual ~UpnpAnnouncer() = default;

    virtual const std::string &udn() const = 0;
    // URL of the description document on each address, in order.
    virtual const std::vector<std::string> &locations() const = 0;
    const std::string &location() const { return locations().front(); }
};

}  // namespace mfpsim

#endif
