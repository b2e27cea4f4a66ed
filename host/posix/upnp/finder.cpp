// Placeholder until the GUPnP device finder lands: no finder class.
#include "host/upnp.h"

HRESULT HostCreateUPnPDeviceFinder(REFIID, void **ppv)
{
    if (ppv != nullptr)
        *ppv = nullptr;
    return REGDB_E_CLASSNOTREG;
}

void HostSetUPnPSearchWindow(DWORD) {}
