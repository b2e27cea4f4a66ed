/*
 * The OLE Automation parts that the discovery library uses, for hosts other
 * than Windows: IDispatch and IEnumVARIANT in their published slot order, and
 * BSTR and VARIANT with their helpers. Our own declarations; C++ only, over
 * the COM runtime's identifiers and IUnknown (host/posix/com.h).
 */
#ifndef QUARTO_HOST_POSIX_AUTOMATION_H
#define QUARTO_HOST_POSIX_AUTOMATION_H

#include <stdint.h>

#include "host/posix/com.h"

typedef int16_t VARIANT_BOOL;
typedef uint16_t VARTYPE;
typedef WCHAR OLECHAR;
typedef OLECHAR *BSTR;
typedef const OLECHAR *LPCOLESTR;
typedef DWORD LCID;
typedef LONG DISPID;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

const IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumVARIANT = {
    0x00020404, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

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

/* ---- Variants ---- */
/* VT_EMPTY. */
void VariantInit(VARIANT *pvarg);
/* Frees what the variant holds (a BSTR, a reference) and leaves VT_EMPTY. */
HRESULT VariantClear(VARIANT *pvarg);

}  // extern "C"

#endif
