// One blocking UPnP search through the Ravel library, as a driver makes it:
// the device finder is created here (COM, or the host layer's own finder on
// Linux), SyncFindUPnPDevices searches, and the devices found are read from
// the collection it returns. Shared by `tolvex discover --sync` and the SANE
// backend's discovery.
#ifndef QUARTO_UPNP_SEARCH_H
#define QUARTO_UPNP_SEARCH_H

#include <string>
#include <vector>

struct FoundDevice {
    std::string type;          // device type URI
    std::string friendlyName;  // as UTF-8; control characters shown as '?'
    std::string udn;
    std::string url;              // the description document's URL
    std::string modelName;        // as UTF-8, as friendlyName; may be empty
    std::string presentationUrl;  // as UTF-8, as friendlyName; may be empty
};

// Searches for devices of type (ASCII). Blocks for the finder's search
// window (a few seconds). True with *found (possibly empty); false with
// *problem when the machine has no device finder or the search failed.
bool FindUPnPDevices(const std::string &type, std::vector<FoundDevice> *found,
                     std::string *problem);

// UTF-16 text from the network as UTF-8: a surrogate pair is one character,
// a lone surrogate becomes U+FFFD (never the invalid UTF-8 of a surrogate),
// and a control character below U+0020 or U+007F becomes '?'.
std::string NetworkTextUtf8(const std::u16string &units);

// The host of an http URL ("http://HOST:PORT/..." gives HOST; an IPv6 host
// keeps its brackets); empty when url is not one.
std::string UrlHost(const std::string &url);

// The host a discovered device is reached at, for "--host" and the SANE
// device name: the host of its presentation URL when that is a tcp:// URL
// with an IPv4 address or a host name (the device's own address: a device
// may serve its description from another one), else the host of its
// description document's URL (UrlHost). Empty when neither has one.
std::string DeviceHost(const std::string &presentationUrl, const std::string &descriptionUrl);

#endif
