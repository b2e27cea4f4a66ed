// The device finder's device objects: IUPnPDevice (with document access) over
// what a search learned of one device, and the collection FindByType returns.
#ifndef QUARTO_HOST_POSIX_UPNP_DEVICE_H
#define QUARTO_HOST_POSIX_UPNP_DEVICE_H

#include <string>
#include <vector>

#include "host/upnp.h"

namespace host_upnp {

// What a search learned of one device, as UTF-8 from its description.
struct FoundDevice {
    std::string type;             // device type URI
    std::string udn;              // unique device name
    std::string friendlyName;     // may be empty
    std::string location;         // URL of the description document
    std::string modelName;        // may be empty
    std::string presentationUrl;  // may be empty
};

// A new BSTR of the UTF-8 text (bytes that are not UTF-8, as a device may
// send, are replaced). Null without memory.
BSTR Utf8ToBstr(const std::string &text);

// A new device object (count 1) answering from found. Null without memory.
IUPnPDevice *NewDevice(const FoundDevice &found);

// A new collection (count 1) of the devices, in order. Null without memory.
IUPnPDevices *NewDevices(const std::vector<FoundDevice> &devices);

}  // namespace host_upnp

#endif
