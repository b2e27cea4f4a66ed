/*
 * The walk over a collection of devices that a finder returns (IUPnPDevices),
 * as a COM client makes it: the collection's enumerator, each element that is
 * a device, each reference released again. The discovery library and the
 * search of upnp_search/ read the same collections this one way. C++ only.
 */
#ifndef QUARTO_HOST_UPNP_DEVICE_WALK_H
#define QUARTO_HOST_UPNP_DEVICE_WALK_H

#include "host/upnp.h"

namespace host {

// Calls visit(IUPnPDevice *) for each device of devices (not null), from the
// first, with a reference that the walk releases after the call; an element
// that is not a device is passed over. S_OK after the last one; the failure,
// or E_UNEXPECTED for a null object, when the collection gives no enumerator
// or the enumerator is not an IEnumVARIANT (then visit is never called).
template <typename Visit> HRESULT ForEachUPnPDevice(IUPnPDevices *devices, Visit visit)
{
    IUnknown *enumerator = nullptr;
    HRESULT hr = devices->get__NewEnum(&enumerator);
    if (SUCCEEDED(hr) && enumerator == nullptr)
        hr = E_UNEXPECTED;
    if (FAILED(hr))
        return hr;
    IEnumVARIANT *variants = nullptr;
    hr = enumerator->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void **>(&variants));
    if (SUCCEEDED(hr) && variants == nullptr)
        hr = E_UNEXPECTED;
    if (FAILED(hr)) {
        enumerator->Release();
        return hr;
    }

    VARIANT element;
    VariantInit(&element);
    variants->Reset();
    while (variants->Next(1, &element, nullptr) == S_OK) {
        IUPnPDevice *device = nullptr;
        if (V_VT(&element) == VT_DISPATCH && V_DISPATCH(&element) != nullptr &&
            SUCCEEDED(V_DISPATCH(&element)->QueryInterface(IID_IUPnPDevice,
                                                           reinterpret_cast<void **>(&device))) &&
            device != nullptr) {
            visit(device);
            device->Release();
        }
        VariantClear(&element);
    }
    variants->Release();
    enumerator->Release();
    return S_OK;
}

}  // namespace host

#endif
