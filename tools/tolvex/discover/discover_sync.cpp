// tolvex discover --sync: one blocking search through SyncFindUPnPDevices
// (upnp_search/) and the devices it found, each with the host to give as
// --host.
#include <iostream>
#include <string>
#include <vector>

#include "discover_search.h"
#include "exit_codes.h"
#include "json_text.h"
#include "terminal_text.h"
#include "upnp_search.h"

// FindUPnPDevices fills the whole list before anything is printed, so a failed search writes only
// to standard error. Finding no device is not a failure: the exit code is still that of success.
int RunDiscoverSync(const std::string &type, bool json)
{
    std::vector<FoundDevice> found;
    std::string problem;
    if (!FindUPnPDevices(type, &found, &problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitConnection;
    }
    if (json) {
        // The values go in without TerminalText, unlike in the text form below. With no device
        // found, nothing at all is printed, so a reader of the lines sees empty output.
        for (const FoundDevice &device : found)
            std::cout << JsonObject()
                             .Add("type", device.type)
                             .Add("friendly_name", device.friendlyName)
                             .Add("udn", device.udn)
                             .Add("url", device.url)
                             .Add("model", device.modelName)
                             .Add("host", DeviceHost(device.presentationUrl, device.url))
                             .str()
                      << "\n";
        return kExitSuccess;
    }
    for (size_t i = 0; i < found.size(); ++i) {
        // A blank line goes between devices, so none comes before the first or after the last.
        if (i > 0)
            std::cout << "\n";
        // These texts come from devices on the network, hence TerminalText around each one.
        std::cout << "Type:           " << TerminalText(found[i].type) << "\n"
                  << "Friendly name:  " << TerminalText(found[i].friendlyName) << "\n"
                  << "UDN:            " << TerminalText(found[i].udn) << "\n"
                  << "URL:            " << TerminalText(found[i].url) << "\n"
                  << "Model:          " << TerminalText(found[i].modelName) << "\n"
                  << "Host:           "
                  << TerminalText(DeviceHost(found[i].presentationUrl, found[i].url)) << "\n";
    }
    if (found.empty())
        std::cout << "No device of type " << type << " found.\n";
    return kExitSuccess;
}
