/*
 * A device object's base (host/com_object.h over IUPnPDevice) whose slots all
 * answer E_NOTIMPL: a device of the host layer or a test's double overrides
 * the slots it answers and leaves the rest. C++ only.
 */
#ifndef QUARTO_HOST_UPNP_DEVICE_STUB_H
#define QUARTO_HOST_UPNP_DEVICE_STUB_H

#include "host/com_object.h"
#include "host/upnp.h"

namespace host {

// Extra: further interfaces of the device (IUPnPDeviceDocumentAccess), each
// offered through an override of Find.
template <typename... Extra> class UPnPDeviceStub : public ComObject<IUPnPDevice, Extra...> {
public:
    HRESULT STDMETHODCALLTYPE get_IsRootDevice(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RootDevice(IUPnPDevice **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ParentDevice(IUPnPDevice **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HasChildren(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Children(IUPnPDevices **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_UniqueDeviceName(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FriendlyName(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Type(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_PresentationURL(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ManufacturerName(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ManufacturerURL(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ModelName(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ModelNumber(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Description(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ModelURL(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_UPC(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_SerialNumber(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IconURL(BSTR, LONG, LONG, LONG, BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Services(IUPnPServices **) override { return E_NOTIMPL; }

protected:
    UPnPDeviceStub() : ComObject<IUPnPDevice, Extra...>(IID_IUPnPDevice) {}
};

}  // namespace host

#endif
