// The UPnP device type that the simulator announces (mfpsim --upnp), and that
// tolvex discover looks for unless told otherwise.
#ifndef MFPSIM_UPNP_DEVICE_TYPE_H
#define MFPSIM_UPNP_DEVICE_TYPE_H

namespace mfpsim {

constexpr char kSimulatorDeviceTypeText[] = "urn:schemas-nordvale-com:device:QuartoMFP:1";

}  // namespace mfpsim

#endif
