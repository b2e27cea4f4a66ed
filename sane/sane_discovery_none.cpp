// Discovery where the backend is built without the discovery library.
#include "sane_discovery.h"

std::vector<DiscoveredDevice> DiscoverDevices(const std::string &, CLogwriter &log)
{
    log.WriteLog("libsane-quarto", "sane_get_devices()", nullptr,
                 "DISCOVERY NOT BUILT: only the devices of quarto.conf are listed");
    return {};
}
