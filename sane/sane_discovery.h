// Devices found on the network, for sane_get_devices when quarto.conf says
// "discover on".
#ifndef QUARTO_SANE_DISCOVERY_H
#define QUARTO_SANE_DISCOVERY_H

#include <string>
#include <vector>

#include "log_writer.h"
#include "sane_config.h"

struct DiscoveredDevice {
    SaneDeviceEntry entry;
    std::string vendor;
    std::string model;
};

// A short synchronous search for devices of type (a few seconds). Empty
// where the backend was built without the discovery library (a line in log
// says so), or when the search fails (likewise).
std::vector<DiscoveredDevice> DiscoverDevices(const std::string &type, CLogwriter &log);

#endif
