// The two searches, with the device finder's creation as a seam: the exports
// create the system's finder; tests hand in a finder of their own.
#ifndef RAVEL_SEARCH_H
#define RAVEL_SEARCH_H

#include "host/upnp.h"
#include "notice_send.h"

// Creates a device finder on the calling (COM-initialised) thread; on
// success *finder carries one reference.
typedef HRESULT (*DeviceFinderFactory)(IUPnPDeviceFinder **finder);

// CoCreateInstance of CLSID_UPnPDeviceFinder, in process.
HRESULT CreateSystemDeviceFinder(IUPnPDeviceFinder **finder);

// AsyncFindUPnPDevice with the finder from createFinder and notices to
// target.
HRESULT RunAsyncSearch(BSTR bstrTypeURI, DeviceFinderFactory createFinder,
                       const NoticeTarget &target);

// SyncFindUPnPDevice with the finder from createFinder.
HRESULT RunSyncSearch(BSTR bstrTypeURI, DeviceFinderFactory createFinder);

// SyncFindUPnPDevices and TraverseCollection.
IUPnPDevices *FindDevicesByType(BSTR bstrTypeURI, IUPnPDeviceFinder *pDeviceFinder);
HRESULT WriteFriendlyNames(IUPnPDevices *pDevices);

#endif
