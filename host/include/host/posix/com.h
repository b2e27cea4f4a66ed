/*
 * The COM runtime that the discovery library uses, for hosts other than
 * Windows: identifiers, IUnknown in its published slot order, apartment start
 * and end, and object creation by class identifier. Our own declarations; C++
 * only (interfaces are abstract classes whose slots follow the published
 * order). Strings, variants and IDispatch are OLE Automation's
 * (host/posix/automation.h).
 *
 * Apartments: CoInitialize marks the calling thread initialised (the first
 * call gives S_OK, further ones S_FALSE, each balanced by CoUninitialize) and
 * gives it a message queue (host/posix/messages.h), as a single-threaded
 * apartment has one; without memory for the queue it gives E_OUTOFMEMORY and
 * leaves the thread as it was. CoCreateInstance needs an initialised thread
 * (CO_E_NOTINITIALIZED otherwise) and makes the classes of the runtime's class
 * table, which the layers that serve them fill: the UPnP layer's device finder
 * (CLSID_UPnPDeviceFinder, host/posix/upnp.h). Any other identifier gives
 * REGDB_E_CLASSNOTREG.
 */
#ifndef QUARTO_HOST_POSIX_COM_H
#define QUARTO_HOST_POSIX_COM_H

#ifndef __cplusplus
#error "host/posix/com.h is C++ only"
#endif

#include <stdint.h>

#include "host/posix/types.h"

typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;

#define STDMETHODCALLTYPE

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define E_NOTIMPL ((HRESULT)0x80004001u)
#define E_NOINTERFACE ((HRESULT)0x80004002u)
#define E_POINTER ((HRESULT)0x80004003u)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFu)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110u)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154u)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0u)

#define CLSCTX_INPROC_SERVER 0x1u

typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
typedef const IID &REFIID;
typedef const CLSID &REFCLSID;

inline bool IsEqualGUID(const GUID &a, const GUID &b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool operator==(const GUID &a, const GUID &b)
{
    return IsEqualGUID(a, b);
}
inline bool operator!=(const GUID &a, const GUID &b)
{
    return !IsEqualGUID(a, b);
}

const IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/* Slots: QueryInterface, AddRef, Release. */
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;  // objects go with their last Release
};
typedef IUnknown *LPUNKNOWN;

extern "C" {

/* ---- Apartments and classes ---- */
HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize(void);
/* Creates an object of class rclsid in this process and asks it for riid.
 * pUnkOuter must be null (CLASS_E_NOAGGREGATION otherwise); dwClsContext must
 * include CLSCTX_INPROC_SERVER. *ppv is cleared first. */
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                         LPVOID *ppv);

/* ---- Test hooks of this layer ---- */
/* FALSE makes CoCreateInstance answer REGDB_E_CLASSNOTREG for every class,
 * as on a host without the device finder; TRUE (the default) restores it. */
void HostSetComClassesRegistered(BOOL registered);

}  // extern "C"

#endif
