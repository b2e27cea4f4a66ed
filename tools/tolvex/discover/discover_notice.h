// A presence notice as the discovery library sends it (docs/discovery.md):
// "NTS: \"ssdp:alive\"" or "NTS: \"ssdp:byebye\"", then "BASEURL: <url>" and
// "USN: <udn>" lines, each ended by LF.
#ifndef TOLVEX_CLI_DISCOVER_NOTICE_H
#define TOLVEX_CLI_DISCOVER_NOTICE_H

#include <string>

struct PresenceNotice {
    std::string kind;  // "alive", "byebye", or "?" for anything else
    std::string url;   // empty when the notice has none
    std::string udn;
};

// Reads the lines it knows; other lines and a missing final LF are allowed.
PresenceNotice ParsePresenceNotice(const std::string &text);

// One line for the terminal: "YYYY-MM-DD hh:mm:ss alive  URL UDN".
std::string FormatPresenceNotice(const PresenceNotice &notice);

#endif
