/*
 * The one base of the COM objects that the host layer and the tests' doubles
 * make: the reference count, QueryInterface, and for a dispatch interface
 * IDispatch's four slots (no late binding is offered: each answers
 * E_NOTIMPL). A template over the interfaces, so it serves the real COM
 * interfaces on Windows and our stand-ins elsewhere alike. C++ only.
 *
 *   class Devices final : public host::ComObject<IUPnPDevices> {
 *   public:
 *       Devices() : ComObject(IID_IUPnPDevices) {}
 *       ... the interface's own slots ...
 *   };
 *
 * Reference counting: an object starts with count 1 (the creator's) and
 * deletes itself at the Release that brings the count to 0; AddRef and
 * Release may come from any thread.
 */
#ifndef QUARTO_HOST_COM_OBJECT_H
#define QUARTO_HOST_COM_OBJECT_H

#include <type_traits>

#include "host/upnp.h"

namespace host {

// IDispatch's slots for an object that offers no late binding.
template <typename Interface> class DispatchNotImplemented : public Interface {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *,
                                     EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }
};

// Primary is the interface that IUnknown (and IDispatch, when Primary is a
// dispatch interface) is answered with; Extra are further interfaces of the
// object, which a class that has them offers by overriding Find.
template <typename Primary, typename... Extra>
class ComObject : public std::conditional_t<std::is_base_of<IDispatch, Primary>::value,
                                            DispatchNotImplemented<Primary>, Primary>,
                  public Extra... {
public:
    // E_POINTER for a null ppvObject; else *ppvObject is Find's answer with a
    // reference taken, or null with E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = Find(riid);
        if (*ppvObject == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return static_cast<ULONG>(InterlockedIncrement(&count_));
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG count = InterlockedDecrement(&count_);
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }

protected:
    // primaryIid names Primary itself (IID_IUPnPDevice for IUPnPDevice).
    explicit ComObject(REFIID primaryIid) : primaryIid_(primaryIid) {}
    virtual ~ComObject() = default;  // objects go with their last Release

    // The interface riid names, without a reference taken, or null. Here:
    // Primary for IUnknown, its own identifier and IDispatch (a dispatch
    // interface only). An override adds the Extra interfaces (or offers
    // fewer) and asks this one for the rest.
    virtual void *Find(REFIID riid)
    {
        const bool dispatch = std::is_base_of<IDispatch, Primary>::value;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, primaryIid_) ||
            (dispatch && IsEqualGUID(riid, IID_IDispatch)))
            return static_cast<Primary *>(this);
        return nullptr;
    }

private:
    IID primaryIid_;
    LONG volatile count_ = 1;
};

}  // namespace host

#endif
