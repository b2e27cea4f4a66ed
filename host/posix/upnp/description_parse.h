// What a search keeps of a device description document: the device element
// whose UDN is the one the device announced, found anywhere in the root's
// device tree (an embedded device included). Pure: bytes in, texts out.
#ifndef QUARTO_HOST_POSIX_UPNP_DESCRIPTION_PARSE_H
#define QUARTO_HOST_POSIX_UPNP_DESCRIPTION_PARSE_H

#include <cstddef>
#include <string>

#include "device.h"

namespace host_upnp {

// Fills device->type, udn, friendlyName, modelName and presentationUrl
// (location is left alone) from the
// device element of the document (length bytes, not NUL-terminated) whose
// UDN is udn. False when the bytes are no XML document with a root element,
// no device there has that UDN, or that device has no type. Never loads
// anything from the network (external entities stay unresolved).
bool ParseDescription(const char *bytes, size_t length, const std::string &udn,
                      FoundDevice *device);

}  // namespace host_upnp

#endif
