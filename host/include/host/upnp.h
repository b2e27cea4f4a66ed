/*
 * The one header through which product code reaches the UPnP Control Point
 * API, COM and the thread's message loop.
 *
 * On Windows: COM, OLE Automation and the message loop from the real API, and
 * our own declarations of the UPnP interfaces (the Windows SDK header is not
 * at hand in every tool chain) in their published slot order, so their
 * vtables are those of the system's device finder. Elsewhere: the same
 * interfaces over our stand-ins (host/posix/com.h, host/posix/automation.h,
 * host/posix/messages.h, host/posix/upnp.h), whose device finder searches with
 * GUPnP. The objects that implement the interfaces share one base
 * (host/com_object.h, host/upnp_device_stub.h); the code that reads a
 * finder's collection of devices walks it with host/upnp_device_walk.h.
 *
 * C++ only.
 */
#ifndef QUARTO_HOST_UPNP_H
#define QUARTO_HOST_UPNP_H

#include "host/win32.h"

#ifdef _WIN32
#include <ole2.h>
#include <oleauto.h>

/* Windows without a screen (message-only windows), as host/posix/messages.h
 * declares them elsewhere: DispatchMessageA hands their messages to proc. */
extern "C" {
HWND HostCreateMessageWindow(WNDPROC proc, void *context);
void *HostGetWindowContext(HWND hwnd);
void HostDestroyMessageWindow(HWND hwnd);
}
#else
#include "host/posix/com.h"
#include "host/posix/automation.h"
#include "host/posix/messages.h"
#endif

struct IUPnPDevice;
struct IUPnPDevices;
struct IUPnPServices;

/* Slots after IDispatch's: FindByType, CreateAsyncFind, StartAsyncFind,
 * CancelAsyncFind, FindByUDN. */
struct IUPnPDeviceFinder : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE FindByType(BSTR bstrTypeURI, DWORD dwFlags,
                                                 IUPnPDevices **pDevices) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAsyncFind(BSTR bstrTypeURI, DWORD dwFlags,
                                                      IUnknown *punkDeviceFinderCallback,
                                                      LONG *plFindData) = 0;
    virtual HRESULT STDMETHODCALLTYPE StartAsyncFind(LONG lFindData) = 0;
    virtual HRESULT STDMETHODCALLTYPE CancelAsyncFind(LONG lFindData) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindByUDN(BSTR bstrUDN, IUPnPDevice **pDevice) = 0;
};

/* Slots after IUnknown's: DeviceAdded, DeviceRemoved, SearchComplete. */
struct IUPnPDeviceFinderCallback : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE DeviceAdded(LONG lFindData, IUPnPDevice *pDevice) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeviceRemoved(LONG lFindData, BSTR bstrUDN) = 0;
    virtual HRESULT STDMETHODCALLTYPE SearchComplete(LONG lFindData) = 0;
};

/* Slots after IDispatch's: get_Count, get__NewEnum, get_Item. */
struct IUPnPDevices : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG *plCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE get__NewEnum(LPUNKNOWN *ppunk) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Item(BSTR bstrUDN, IUPnPDevice **ppDevice) = 0;
};

/* Slots after IDispatch's, in this order. Every text handed out is the
 * receiver's to SysFreeString. */
struct IUPnPDevice : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_IsRootDevice(VARIANT_BOOL *pvarb) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RootDevice(IUPnPDevice **ppudRootDevice) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParentDevice(IUPnPDevice **ppudDeviceParent) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasChildren(VARIANT_BOOL *pvarb) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Children(IUPnPDevices **ppudChildren) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UniqueDeviceName(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FriendlyName(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Type(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PresentationURL(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ManufacturerName(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ManufacturerURL(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ModelName(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ModelNumber(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Description(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ModelURL(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UPC(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SerialNumber(BSTR *pbstr) = 0;
    virtual HRESULT STDMETHODCALLTYPE IconURL(BSTR bstrEncodingFormat, LONG lSizeX, LONG lSizeY,
                                              LONG lBitDepth, BSTR *pbstrIconURL) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Services(IUPnPServices **pservices) = 0;
};

/* Slots after IUnknown's: GetDocumentURL. */
struct IUPnPDeviceDocumentAccess : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDocumentURL(BSTR *pbstrDocument) = 0;
};

/* The published identifiers of the device finder's class and interfaces
 * (IID_IUnknown and IID_IEnumVARIANT come with COM). */
const CLSID CLSID_UPnPDeviceFinder = {
    0xE2085F28, 0xFEB7, 0x404A, {0xB8, 0xE7, 0xE6, 0x59, 0xBD, 0xEA, 0xAA, 0x02}};
const IID IID_IUPnPDeviceFinder = {
    0xADDA3D55, 0x6F72, 0x4319, {0xBF, 0xF9, 0x18, 0x60, 0x0A, 0x53, 0x9B, 0x10}};
const IID IID_IUPnPDeviceFinderCallback = {
    0x415A984A, 0x88B3, 0x49F3, {0x92, 0xAF, 0x05, 0x08, 0xBE, 0xDF, 0x0D, 0x6C}};
const IID IID_IUPnPDevice = {
    0x3D44D0D1, 0x98C9, 0x4889, {0xAC, 0xD1, 0xF9, 0xD6, 0x74, 0xBF, 0x22, 0x21}};
const IID IID_IUPnPDeviceDocumentAccess = {
    0xE7772804, 0x3287, 0x418E, {0x90, 0x72, 0xCF, 0x2B, 0x47, 0x23, 0x89, 0x81}};
/* IUPnPDevices, for QueryInterface of the collection. */
const IID IID_IUPnPDevices = {
    0xFDBC0C73, 0xBDA3, 0x4C66, {0xAC, 0x4F, 0xF2, 0xD9, 0x6F, 0xDA, 0xD6, 0x8C}};

#ifndef _WIN32
#include "host/posix/upnp.h"
#endif

#endif
