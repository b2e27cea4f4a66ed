// What the tool adds to an arrival: the device's description, read from the
// URL its notice names, and the line that says where the device is.
#ifndef TOLVEX_CLI_DISCOVER_ARRIVAL_H
#define TOLVEX_CLI_DISCOVER_ARRIVAL_H

#include <string>

#include "discover_notice.h"

// How long one description may take: a Ctrl-C waits at most this long for a
// description that is being read.
constexpr int kDescriptionTimeoutMs = 1000;

// For an "alive" notice with a URL, reads the description (at most
// kDescriptionTimeoutMs) and gives FormatArrivalDetails' line; "" for other
// notices.
std::string DescribeArrival(const PresenceNotice &notice);

#endif
