// The port text of ND_Open: "address:port".
#ifndef WIRELINK_PORT_TEXT_H
#define WIRELINK_PORT_TEXT_H

#include <cstdint>
#include <string>

struct PortText {
    std::string host;          // without brackets, as given (case kept for the resolver)
    uint16_t port = 0;         // 1 to 65535
    bool numericIPv6 = false;  // the host holds a colon: an IPv6 address
    // "host:port" with the host in lower case, an IPv6 host in brackets; the
    // device's name in the KnownDevices records and in log lines.
    std::string deviceName;
};

// Parses text: the port is the decimal number after the last colon (1 to
// 65535, at most 5 digits); the host before it is an IPv4 address, a host
// name, or an IPv6 address with or without brackets. The host must be 1 to
// 255 printable ASCII characters without blanks; brackets must enclose the
// whole host. False for anything else, null included; *out is then unchanged.
bool ParsePortText(const char *text, PortText *out);

#endif
