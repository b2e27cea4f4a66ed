/*
 * Turns an "alive" notice into its detail line by fetching and parsing the description; a failed
 * fetch still gives a line, with the problem instead.
 */
#include "discover_arrival.h"

#include "discover_description.h"

std::string DescribeArrival(const PresenceNotice &notice)
{
    if (notice.kind != "alive" || notice.url.empty())
        return "";
    std::string body, problem;
    if (!FetchDeviceDescription(notice.url, kDescriptionTimeoutMs, &body, &problem))
        return FormatArrivalDetails(notice, nullptr, problem);
    const DeviceDescription description = ParseDeviceDescription(body);
    return FormatArrivalDetails(notice, &description, "");
}
