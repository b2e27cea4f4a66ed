/*
 * Lists or removes the device key records the transport keeps and turns the outcome into an exit
 * code. RunKeys checks that the host fits the action, then takes one of two paths: ListKeys reads
 * the records by index, ForgetKeys checks the host and leaves the removal to the transport.
 * Results go to standard output and failures to standard error.
 */
#include "keys_command.h"

#include <iostream>

#include "device_session.h"
#include "error_text.h"
#include "exit_codes.h"
#include "host/registry_location.h"
#include "terminal_text.h"
#include "wirelink.h"

namespace {

// Text for messages only: the records are reached through the ND_ calls, so a change here moves
// none of them.
constexpr char kKnownDevicesKey[] =
    "HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink\\KnownDevices";

int ListKeys()
{
    uint32_t count = 0;
    int32_t result = ND_CountKnownDevices(&count);
    std::string lines;
    // Counted apart from count, so the total matches the lines printed: if 3 records were counted
    // and reading index 2 fails, it says "2 keys".
    uint32_t listed = 0;
    for (uint32_t i = 0; result == WL_OK && i < count; ++i) {
        char name[WL_DEVICE_NAME_SIZE], print[WL_FINGERPRINT_SIZE];
        // A record removed since the count ends the list early.
        if (ND_GetKnownDevice(i, name, print) != WL_OK)
            break;
        lines += TerminalText(name) + "  " + TerminalText(print) + "\n";
        ++listed;
    }
    if (result != WL_OK) {
        std::cerr << "tolvex: keys list: the records cannot be read (transport error " << result
                  << ": " << TransportErrorMeaning(result) << ")\n";
        return kExitConnection;
    }
    std::cout << "Device keys recorded on first use, in " << KnownDevicesLocation() << ":\n"
              << lines << listed << (listed == 1 ? " key" : " keys") << "\n";
    return kExitSuccess;
}

int ForgetKeys(const std::string &host)
{
    // Only a host that passes is printed as it stands further down; a refused one goes through
    // TerminalText.
    if (!IsUsableHost(host)) {
        std::cerr << "tolvex: keys forget: \"" << TerminalText(host)
                  << "\" is no address: give the device's address or host name as --host takes "
                     "it, without port\n";
        return kExitUsage;
    }
    uint32_t forgotten = 0;
    const int32_t result = ND_ForgetKnownDevice(host.c_str(), &forgotten);
    if (result == WL_E_BAD_ADDRESS) {
        std::cerr << "tolvex: keys forget: \"" << host << "\" is no address the transport takes\n";
        return kExitUsage;
    }
    // A removal can stop halfway, so the message gives the number already gone.
    if (result != WL_OK) {
        std::cerr << "tolvex: keys forget: " << forgotten << " of the records of " << host
                  << " removed, the rest cannot be (transport error " << result << ": "
                  << TransportErrorMeaning(result) << "); they are in " << KnownDevicesLocation()
                  << "\n";
        return kExitConnection;
    }
    if (forgotten == 0)
        std::cout << "No key was recorded for " << host << ".\n";
    else
        std::cout << "Forgot " << forgotten << (forgotten == 1 ? " key" : " keys") << " of " << host
                  << "; the next --ssl connection records the device's key anew.\n";
    return kExitSuccess;
}

}  // namespace

std::string KnownDevicesLocation()
{
    char file[4096];
    std::string where = kKnownDevicesKey;
    // Without a file name from the host layer, the registry key alone is the answer.
    if (HostUserRegistryFile(file, sizeof file))
        where += std::string(" (the file ") + file + ")";
    return where;
}

int RunKeys(const KeysOptions &options)
{
    // Only "forget" is tested; any other action takes the list path.
    if (options.action == "forget") {
        if (options.host.empty()) {
            std::cerr << "tolvex: keys forget: name the device: tolvex keys forget HOST\n";
            return kExitUsage;
        }
        return ForgetKeys(options.host);
    }
    if (!options.host.empty()) {
        std::cerr << "tolvex: keys list takes no host\n";
        return kExitUsage;
    }
    return ListKeys();
}
