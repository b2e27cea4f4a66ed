// The classes of the UPnP layer in the COM runtime's class table: the device
// finder, made with CoCreateInstance(CLSID_UPnPDeviceFinder, ...).
#include "com_classes.h"
#include "host/upnp.h"

namespace host_com {

const ClassEntry kClasses[] = {
    {CLSID_UPnPDeviceFinder, &HostCreateUPnPDeviceFinder},
};
const size_t kClassCount = sizeof kClasses / sizeof kClasses[0];

}  // namespace host_com
