// A presence notice as the discovery library sends it (docs/discovery.md):
// "NTS: \"ssdp:alive\"" or "NTS: \"ssdp:byebye\"", then "BASEURL: <url>" and
// "USN: <udn>" lines, each ended by LF.
#ifndef TOLVEX_CLI_DISCOVER_NOTICE_H
#define TOLVEX_CLI_DISCOVER_NOTICE_H

#include <string>

struct DeviceDescription;

struct PresenceNotice {
    std::string kind;  // "alive", "byebye", or "?" for anything else
    std::string url;   // empty when the notice has none
    std::string udn;
};

// Reads the lines it knows; other lines and a missing final LF are allowed.
PresenceNotice ParsePresenceNotice(const std::string &text);

// One line for the terminal: "YYYY-MM-DD hh:mm:ss alive  URL UDN".
std::string FormatPresenceNotice(const PresenceNotice &notice);

// The line under an arrival's that says where the device is and what it is,
// indented to the notice's kind: "host HOST, "FRIENDLY NAME", model "MODEL""
// from its description (HOST by DeviceHost: the presentation URL's address,
// else the description URL's host), or, without description (null),
// "host HOST (the description URL's; PROBLEM)". Empty when no host is
// known.
std::string FormatArrivalDetails(const PresenceNotice &notice, const DeviceDescription *description,
                                 const std::string &problem);

// One JSON object: {"time": "YYYY-MM-DD hh:mm:ss", "event": "alive", "url":
// URL or null, "udn": UDN or null, "details": the line of
// FormatArrivalDetails or null}.
std::string PresenceNoticeJson(const PresenceNotice &notice, const std::string &details);

#endif
