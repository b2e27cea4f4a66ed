/*
 * The device finder of hosts other than Windows (host/posix/upnp/), behind
 * CLSID_UPnPDeviceFinder. Included by host/upnp.h after the interfaces.
 *
 * It searches with GUPnP on every network interface that carries multicast
 * (loopback included), following interfaces as they come and go. GUPnP runs
 * on a worker thread with its own main context; an asynchronous search posts
 * each event to a window of the thread that started it, so DeviceAdded,
 * DeviceRemoved and SearchComplete run on that thread inside DispatchMessageA.
 *
 * A search for a device type also finds devices of higher versions of that
 * type (a version 2 device serves version 1 callers); they are reported with
 * their own type. SearchComplete comes once, when the search window (below)
 * after StartAsyncFind has passed; FindByType returns after the same window
 * with the devices present at its end.
 */
#ifndef QUARTO_HOST_POSIX_UPNP_H
#define QUARTO_HOST_POSIX_UPNP_H

#include "host/posix/com.h"

extern "C" {

/* The search window: the SSDP answer delay the searches ask for (MX) plus the
 * time to fetch the description documents. 5000 ms unless set (at least 1000 ms
 * are used, so that devices can answer a search with MX 1). */
void HostSetUPnPSearchWindow(DWORD milliseconds);

/* Creates a device finder and asks it for riid (CoCreateInstance's work). */
HRESULT HostCreateUPnPDeviceFinder(REFIID riid, void **ppv);

}  // extern "C"

#endif
