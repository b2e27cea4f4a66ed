/*
 * The COM and OLE Automation calls that the discovery library uses, for hosts
 * other than Windows: identifiers, IUnknown and IDispatch in their published
 * slot order, BSTR and VARIANT with their helpers, apartment start and end,
 * and object creation by class identifier. Our own declarations; C++ only
 * (interfaces are abstract classes whose slots follow the published order).
 *
 * Apartments: CoInitialize marks the calling thread initialised (the first
 * call gives S_OK, further ones S_FALSE, each balanced by CoUninitialize) and
 * gives it a message queue (host/posix/messages.h), as a single-threaded
 * apartment has one; without memory for the queue it gives E_OUTOFMEMORY and
 * leaves the thread as it was. CoCreateInstance needs an initialised thread
 * (CO_E_NOTINITIALIZED otherwise) and knows one class: CLSID_UPnPDeviceFinder
 * (host/posix/upnp.h); any other identifier gives REGDB_E_CLASSNOTREG.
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
typedef int16_t VARIANT_BOOL;
typedef uint16_t VARTYPE;
typedef WCHAR OLECHAR;
typedef OLECHAR *BSTR;
typedef const OLECHAR *LPCOLESTR;
typedef DWORD LCID;
typedef LONG DISPID;

#define STDMETHODCALLTYPE
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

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
const IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumVARIANT = {
    0x00020404, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/* Slots: QueryInterface, AddRef, Release. */
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;  // objects go with their last Release
};
typedef IUnknown *LPUNKNOWN;

/* Late binding is not offered here; its records stay opaque. */
struct ITypeInfo;
typedef struct tagDISPPARAMS DISPPARAMS;
typedef struct tagEXCEPINFO EXCEPINFO;
typedef struct tagVARIANT VARIANT;
typedef OLECHAR *LPOLESTR;

/* Slots after IUnknown's: GetTypeInfoCount, GetTypeInfo, GetIDsOfNames,
 * Invoke. The objects of this layer answer E_NOTIMPL to all four. */
struct IDispatch : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *pctinfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames, UINT cNames,
                                                    LCID lcid, DISPID *rgDispId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid,
                                             WORD wFlags, DISPPARAMS *pDispParams,
                                             VARIANT *pVarResult, EXCEPINFO *pExcepInfo,
                                             UINT *puArgErr) = 0;

protected:
    ~IDispatch() = default;
};

/* ---- VARIANT: the kinds this layer hands out ---- */
#define VT_EMPTY 0
#define VT_I4 3
#define VT_BSTR 8
#define VT_DISPATCH 9
#define VT_UNKNOWN 13

struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        BSTR bstrVal;
        IUnknown *punkVal;
        IDispatch *pdispVal;
    };
};
#define V_VT(v) ((v)->vt)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_BSTR(v) ((v)->bstrVal)

/* Slots after IUnknown's: Next, Skip, Reset, Clone. Next fills up to celt
 * variants (the caller VariantClears them) and gives S_OK when all celt
 * came, S_FALSE when fewer did. */
struct IEnumVARIANT : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT *rgVar, ULONG *pCeltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT **ppEnum) = 0;

protected:
    ~IEnumVARIANT() = default;
};

extern "C" {

/* ---- Strings: a BSTR carries its byte length in the 4 bytes before the
 * text and a NUL after it; null is the empty string. ---- */
/* A copy of the NUL-terminated text; null for a null text or no memory. */
BSTR SysAllocString(const OLECHAR *psz);
/* A string of ui units copied from strIn (or left zero when strIn is null). */
BSTR SysAllocStringLen(const OLECHAR *strIn, UINT ui);
/* Releases a string from the two above; null is ignored. */
void SysFreeString(BSTR bstrString);
/* The string's length in units; 0 for null. */
UINT SysStringLen(BSTR pbstr);

/* VT_EMPTY. */
void VariantInit(VARIANT *pvarg);
/* Frees what the variant holds (a BSTR, a reference) and leaves VT_EMPTY. */
HRESULT VariantClear(VARIANT *pvarg);

/* ---- Apartments and classes ---- */
HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize(void);
/* Creates an object of class rclsid in this process and asks it for riid.
 * pUnkOuter must be null (CLASS_E_NOAGGREGATION otherwise); dwClsContext must
 * include CLSCTX_INPROC_SERVER. *ppv is cleared first. */
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                         LPVOID *ppv);

/* ---- Debugger output ---- */
/* Hands the text to the hook set with HostSetDebugOutputHook; without one
 * the text goes nowhere (no debugger listens). */
void OutputDebugStringW(LPCWSTR lpOutputString);

/* Reference counts changed from several threads. */
LONG InterlockedIncrement(LONG volatile *addend);
LONG InterlockedDecrement(LONG volatile *addend);

/* ---- Test hooks of this layer ---- */
/* While a hook is set, OutputDebugStringW hands it each text. Null: none. */
typedef void (*HostDebugOutputHook)(LPCWSTR text);
void HostSetDebugOutputHook(HostDebugOutputHook hook);
/* FALSE makes CoCreateInstance answer REGDB_E_CLASSNOTREG for every class,
 * as on a host without the device finder; TRUE (the default) restores it. */
void HostSetComClassesRegistered(BOOL registered);

}  // extern "C"

#endif
