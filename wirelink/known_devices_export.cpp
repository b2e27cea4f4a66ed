// The exports over the devices' recorded keys (known_devices.h): list and
// forget, for a tool that tells its user where the records are and how to
// accept a device's new key. Each runs its body through GuardBoundary, like
// the link's exports; none touches the link.
#include <cstring>

#include "boundary_guard.h"
#include "known_devices.h"
#include "link_log.h"
#include "port_text.h"
#include "wirelink.h"

namespace {

// Not the link's writer: these calls come whether or not a link is open.
CLogwriter &Unlogged()
{
    static CLogwriter unlogged;
    return unlogged;
}

}  // namespace

extern "C" int32_t WIRELINK_CALL ND_CountKnownDevices(uint32_t *count)
{
    const auto body = [&]() -> int32_t {
        if (count == nullptr)
            return WL_E_INVALID_ARG;
        *count = static_cast<uint32_t>(ListKnownDevices(WL_DEVICE_NAME_SIZE).size());
        return WL_OK;
    };
    return GuardBoundary(Unlogged(), kLinkModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t WIRELINK_CALL ND_GetKnownDevice(uint32_t index, char *deviceName,
                                                   char *fingerprint)
{
    const auto body = [&]() -> int32_t {
        if (deviceName == nullptr || fingerprint == nullptr)
            return WL_E_INVALID_ARG;
        deviceName[0] = 0;
        fingerprint[0] = 0;
        const std::vector<KnownDevice> devices = ListKnownDevices(WL_DEVICE_NAME_SIZE);
        if (index >= devices.size())
            return WL_E_INVALID_ARG;
        // Both fit: the list keeps shorter names only, and cuts fingerprints.
        const KnownDevice &device = devices[index];
        std::memcpy(deviceName, device.deviceName.c_str(), device.deviceName.size() + 1);
        std::memcpy(fingerprint, device.fingerprint.c_str(), device.fingerprint.size() + 1);
        return WL_OK;
    };
    return GuardBoundary(Unlogged(), kLinkModuleName, __func__, WL_E_IO, body);
}

extern "C" int32_t WIRELINK_CALL ND_ForgetKnownDevice(const char *host, uint32_t *forgotten)
{
    const auto body = [&]() -> int32_t {
        if (forgotten != nullptr)
            *forgotten = 0;
        if (host == nullptr)
            return WL_E_INVALID_ARG;
        // The host as a record names it, by the port text's own rules: the
        // port added here follows the last colon, so an IPv6 host keeps all
        // its groups.
        PortText parsed;
        if (!ParsePortText((std::string(host) + ":1").c_str(), &parsed))
            return WL_E_BAD_ADDRESS;
        const std::string name = parsed.deviceName.substr(0, parsed.deviceName.size() - 2);
        uint32_t removed = 0;
        const bool done = ForgetKnownDevices(name, &removed);
        if (forgotten != nullptr)
            *forgotten = removed;
        return done ? WL_OK : WL_E_IO;
    };
    return GuardBoundary(Unlogged(), kLinkModuleName, __func__, WL_E_IO, body);
}
