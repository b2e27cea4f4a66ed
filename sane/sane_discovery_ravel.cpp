// Discovery with the Ravel library: one short blocking search for the
// configured device type; each device found is named by the host it is
// reached at (DeviceHost: its presentation URL's address, else the host of
// its description document's URL), with vendor and model from its friendly
// name.
#include "sane_discovery.h"

#include "upnp_search.h"

std::vector<DiscoveredDevice> DiscoverDevices(const std::string &type, CLogwriter &log)
{
    std::vector<FoundDevice> found;
    std::string problem;
    std::vector<DiscoveredDevice> devices;
    if (!FindUPnPDevices(type, &found, &problem)) {
        log.WriteLog("libsane-quarto", "sane_get_devices()", "SyncFindUPnPDevices()", "%s",
                     problem.c_str());
        return devices;
    }
    for (const FoundDevice &device : found) {
        DiscoveredDevice entry;
        entry.entry.host = DeviceHost(device.presentationUrl, device.url);
        SaneDeviceEntry checked;
        if (!ParseSaneDeviceName(entry.entry.host, &checked)) {
            log.WriteLog("libsane-quarto", "sane_get_devices()", nullptr,
                         "NO HOST IN THE PRESENTATION OR DESCRIPTION URL OF %s",
                         device.udn.c_str());
            continue;
        }
        const size_t blank = device.friendlyName.find(' ');
        entry.vendor = device.friendlyName.substr(0, blank);
        entry.model = blank == std::string::npos ? "" : device.friendlyName.substr(blank + 1);
        devices.push_back(entry);
    }
    return devices;
}
