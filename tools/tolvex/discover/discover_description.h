// A device's description document, read when its arrival is announced: the
// notice names only the document's URL, and the document names the device
// (friendly name, model) and where it is reached (its presentation URL).
#ifndef TOLVEX_CLI_DISCOVER_DESCRIPTION_H
#define TOLVEX_CLI_DISCOVER_DESCRIPTION_H

#include <string>

struct DeviceDescription {
    std::string friendlyName;  // each as the document has it, entities decoded;
    std::string modelName;     // empty when the element is missing
    std::string presentationUrl;
};

// The first <friendlyName>, <modelName> and <presentationURL> of the
// document's bytes (those of its first device, which come before any
// embedded device's). Pure; any bytes are taken, each field at most 1024
// bytes.
DeviceDescription ParseDeviceDescription(const std::string &document);

// Reads the document at url ("http://HOST[:PORT]/PATH", HOST an IPv4 address
// or a name) with one HTTP/1.0 GET: at most timeoutMs in all for the connect,
// the request and the answer, and at most 64 KiB of answer. True with the
// body of a 200 answer in *body; false with *problem (one short phrase).
bool FetchDeviceDescription(const std::string &url, int timeoutMs, std::string *body,
                            std::string *problem);

#endif
