// The synchronous search, its two steps and their exports.
#include "Ravel.h"
#include "boundary_guard.h"
#include "device_text.h"
#include "host/upnp_device_walk.h"
#include "ravel_module.h"
#include "search.h"

// The result tells whether a finder could be created. A search that fails or finds no device does
// not change it, because FindDevicesByType reports both only as a null or an empty collection.
HRESULT RunSyncSearch(BSTR bstrTypeURI, DeviceFinderFactory createFinder)
{
    // Kept because only a successful CoInitialize may be balanced by CoUninitialize. S_FALSE, for
    // a thread already initialised, counts as success; RPC_E_CHANGED_MODE does not.
    HRESULT initialised = CoInitialize(nullptr);
    IUPnPDeviceFinder *finder = nullptr;
    HRESULT hr = createFinder(&finder);
    if (SUCCEEDED(hr) && finder == nullptr)
        hr = E_UNEXPECTED;
    if (SUCCEEDED(hr)) {
        if (IUPnPDevices *devices = FindDevicesByType(bstrTypeURI, finder)) {
            WriteFriendlyNames(devices);  // its result is ignored
            devices->Release();
        }
        // The finder and the collection are released before CoUninitialize, as COM objects must
        // not be used after it.
        finder->Release();
    }
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return hr;
}

// Blocks until the finder's synchronous search is over. The caller owns the returned collection
// and has to release it; pDeviceFinder stays the caller's.
IUPnPDevices *FindDevicesByType(BSTR bstrTypeURI, IUPnPDeviceFinder *pDeviceFinder)
{
    if (bstrTypeURI == nullptr || pDeviceFinder == nullptr)
        return nullptr;
    IUPnPDevices *devices = nullptr;
    if (FAILED(pDeviceFinder->FindByType(bstrTypeURI, 0, &devices)))
        return nullptr;
    return devices;
}

HRESULT WriteFriendlyNames(IUPnPDevices *pDevices)
{
    if (pDevices == nullptr)
        return E_POINTER;
    return host::ForEachUPnPDevice(pDevices, [](IUPnPDevice *device) {
        BSTR name = nullptr;
        if (SUCCEEDED(device->get_FriendlyName(&name)) && name != nullptr)
            OutputDebugStringW(name);
        SysFreeString(name);
    });
}

extern "C" int32_t RAVEL_CALL SyncFindUPnPDevice(RavelWideChar *bstrTypeURI)
{
    RavelThreadAttach();
    const auto body = [&] {
        return static_cast<int32_t>(RunSyncSearch(bstrTypeURI, CreateSystemDeviceFinder));
    };
    return GuardBoundary(m_Log, kRavelModuleName, __func__, static_cast<int32_t>(E_FAIL), body);
}

extern "C" int32_t RAVEL_CALL SyncFindUPnPDeviceA(const char *pszTypeURI)
{
    RavelThreadAttach();
    const auto body = [&] {
        BSTR type = AnsiToBstr(pszTypeURI);
        int32_t hr = SyncFindUPnPDevice(type);
        SysFreeString(type);
        return hr;
    };
    return GuardBoundary(m_Log, kRavelModuleName, __func__, static_cast<int32_t>(E_FAIL), body);
}

extern "C" IUPnPDevices *RAVEL_CALL SyncFindUPnPDevices(RavelWideChar *bstrTypeURI,
                                                        IUPnPDeviceFinder *pDeviceFinder)
{
    RavelThreadAttach();
    const auto body = [&] { return FindDevicesByType(bstrTypeURI, pDeviceFinder); };
    return GuardBoundary(m_Log, kRavelModuleName, __func__, static_cast<IUPnPDevices *>(nullptr),
                         body);
}

extern "C" int32_t RAVEL_CALL TraverseCollection(IUPnPDevices *pDevices)
{
    RavelThreadAttach();
    const auto body = [&] { return static_cast<int32_t>(WriteFriendlyNames(pDevices)); };
    return GuardBoundary(m_Log, kRavelModuleName, __func__, static_cast<int32_t>(E_FAIL), body);
}
