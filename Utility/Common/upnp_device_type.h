// The UPnP device type of the Quarto multifunction devices: what the device
// simulator announces (mfpsim --upnp), and what tolvex discover and the SANE
// backend search for unless told otherwise.
#ifndef QUARTO_COMMON_UPNP_DEVICE_TYPE_H
#define QUARTO_COMMON_UPNP_DEVICE_TYPE_H

namespace quarto {

constexpr char kUpnpDeviceType[] = "urn:schemas-nordvale-com:device:QuartoMFP:1";

}  // namespace quarto

#endif
