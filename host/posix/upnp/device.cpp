/*
 * Builds the COM objects through which callers read what a search found. A collection holds its
 * own copy of the device list, and hands out devices by name or through an enumerator, which
 * copies the list again; none of them depends on the life of another. Device objects are not kept:
 * NewDevice makes a fresh one for each request, so asking twice gives two objects. Strings leave
 * through Utf8ToBstr as new BSTRs that the caller frees. Exceptions from allocation are caught
 * where the objects are made and turned into null or E_OUTOFMEMORY.
 */
#include "device.h"

#include <glib.h>

#include <new>

namespace host_upnp {

BSTR Utf8ToBstr(const std::string &text)
{
    // Repairing the text first keeps a bad byte from failing the whole conversion. The result ends
    // in a NUL, hence the length of -1 below.
    gchar *valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    glong units = 0;
    gunichar2 *wide = g_utf8_to_utf16(valid, -1, nullptr, &units, nullptr);
    g_free(valid);
    if (wide == nullptr)
        return nullptr;
    static_assert(sizeof(gunichar2) == sizeof(OLECHAR), "UTF-16 code units");
    // units counts UTF-16 code units, not characters: U+1F600 counts as two. SysAllocStringLen
    // copies them, so the GLib buffer can be freed after it.
    BSTR result =
        SysAllocStringLen(reinterpret_cast<const OLECHAR *>(wide), static_cast<UINT>(units));
    g_free(wide);
    return result;
}

namespace {

// Shared by the string getters. An empty text is still a BSTR, of length 0, so a device without a
// friendly name answers S_OK; null means no memory.
HRESULT HandOut(const std::string &text, BSTR *out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = Utf8ToBstr(text);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

class Device final : public IUPnPDevice, public IUPnPDeviceDocumentAccess {
public:
    explicit Device(const FoundDevice &found) : found_(found) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        // The two bases have different addresses, so each answer is cast to its own interface.
        // IUnknown must give the same pointer every time, as COM compares objects by it; here it
        // is the IUPnPDevice one.
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch) ||
            IsEqualGUID(riid, IID_IUPnPDevice))
            *ppvObject = static_cast<IUPnPDevice *>(this);
        else if (IsEqualGUID(riid, IID_IUPnPDeviceDocumentAccess))
            *ppvObject = static_cast<IUPnPDeviceDocumentAccess *>(this);
        else
            return E_NOINTERFACE;
        // Reached only on success: the reference belongs to whoever receives the pointer.
        AddRef();
        return S_OK;
    }
    HOST_REFERENCE_COUNTED
    HOST_DISPATCH_NOT_IMPLEMENTED

    HRESULT STDMETHODCALLTYPE get_UniqueDeviceName(BSTR *pbstr) override
    {
        return HandOut(found_.udn, pbstr);
    }
    HRESULT STDMETHODCALLTYPE get_FriendlyName(BSTR *pbstr) override
    {
        return HandOut(found_.friendlyName, pbstr);
    }
    HRESULT STDMETHODCALLTYPE get_Type(BSTR *pbstr) override { return HandOut(found_.type, pbstr); }
    HRESULT STDMETHODCALLTYPE GetDocumentURL(BSTR *pbstrDocument) override
    {
        return HandOut(found_.location, pbstrDocument);
    }

    // What the finder's searches do not learn.
    HRESULT STDMETHODCALLTYPE get_IsRootDevice(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RootDevice(IUPnPDevice **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ParentDevice(IUPnPDevice **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HasChildren(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Children(IUPnPDevices **) override { return E_NOTIMPL; }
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

private:
    // Private, so that outside code can neither delete a device nor place one on the stack; its
    // life is governed by the count.
    ~Device() = default;
    FoundDevice found_;
    // The first reference is that of the code that called new, and NewDevice passes it to its
    // caller.
    LONG volatile count_ = 1;
};

// A cursor over a copy of the list. next_ is the index of the next device and never passes the
// list's size.
class Enumerator final : public IEnumVARIANT {
public:
    explicit Enumerator(const std::vector<FoundDevice> &devices) : devices_(devices) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IEnumVARIANT))
            return E_NOINTERFACE;
        *ppvObject = static_cast<IEnumVARIANT *>(this);
        AddRef();
        return S_OK;
    }
    HOST_REFERENCE_COUNTED
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT *rgVar, ULONG *pCeltFetched) override
    {
        if (rgVar == nullptr)
            return E_POINTER;
        ULONG fetched = 0;
        while (fetched < celt && next_ < devices_.size()) {
            IUPnPDevice *device = NewDevice(devices_[next_]);
            // Out of memory ends the batch early. next_ has not moved yet, so a later call tries
            // the same device again.
            if (device == nullptr)
                break;
            ++next_;
            // The slot counts as uninitialised: whatever it held is overwritten, not released.
            VariantInit(&rgVar[fetched]);
            V_VT(&rgVar[fetched]) = VT_DISPATCH;
            // The variant takes over the device's only reference, so there is no Release here; the
            // caller's VariantClear gives it up.
            V_DISPATCH(&rgVar[fetched]) = device;
            ++fetched;
        }
        if (pCeltFetched != nullptr)
            *pCeltFetched = fetched;
        // With three devices, a first Next(2) gives two and S_OK, a second gives one and S_FALSE.
        return fetched == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override
    {
        size_t left = devices_.size() - next_;
        // Clamped to the end: with three devices and next_ at 2, Skip(5) moves to 3 and returns
        // S_FALSE. This also keeps the subtraction above from wrapping.
        next_ += celt < left ? celt : left;
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT **ppEnum) override
    {
        if (ppEnum == nullptr)
            return E_POINTER;
        Enumerator *copy = nullptr;
        try {
            copy = new Enumerator(devices_);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        // The copy goes on from the same place, then moves independently.
        copy->next_ = next_;
        *ppEnum = copy;
        return S_OK;
    }

private:
    ~Enumerator() = default;
    std::vector<FoundDevice> devices_;
    size_t next_ = 0;
    LONG volatile count_ = 1;
};

// The collection itself has no cursor: each call of get__NewEnum starts a new enumerator at the
// first device.
class Devices final : public IUPnPDevices {
public:
    explicit Devices(const std::vector<FoundDevice> &devices) : devices_(devices) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch) &&
            !IsEqualGUID(riid, IID_IUPnPDevices))
            return E_NOINTERFACE;
        *ppvObject = static_cast<IUPnPDevices *>(this);
        AddRef();
        return S_OK;
    }
    HOST_REFERENCE_COUNTED
    HOST_DISPATCH_NOT_IMPLEMENTED

    HRESULT STDMETHODCALLTYPE get_Count(LONG *plCount) override
    {
        if (plCount == nullptr)
            return E_POINTER;
        *plCount = static_cast<LONG>(devices_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(LPUNKNOWN *ppunk) override
    {
        if (ppunk == nullptr)
            return E_POINTER;
        *ppunk = nullptr;
        // The enumerator is created with count 1, which becomes the caller's reference. Copying
        // the list can throw as well as new.
        try {
            *ppunk = new Enumerator(devices_);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(BSTR bstrUDN, IUPnPDevice **ppDevice) override
    {
        if (ppDevice == nullptr)
            return E_POINTER;
        *ppDevice = nullptr;
        if (bstrUDN == nullptr)
            return E_INVALIDARG;
        for (const FoundDevice &device : devices_) {
            BSTR udn = Utf8ToBstr(device.udn);
            // Lengths are compared first, so that the loop stays inside both strings and a mere
            // prefix does not match: "uuid:1" has 6 units, "uuid:12" has 7. The comparison is
            // exact, case included.
            bool same = udn != nullptr && SysStringLen(udn) == SysStringLen(bstrUDN);
            for (UINT i = 0; same && i < SysStringLen(udn); ++i)
                same = udn[i] == bstrUDN[i];
            SysFreeString(udn);
            if (same) {
                *ppDevice = NewDevice(device);
                return *ppDevice != nullptr ? S_OK : E_OUTOFMEMORY;
            }
        }
        // An unknown name gets the same code as a null one, with *ppDevice left null.
        return E_INVALIDARG;
    }

private:
    ~Devices() = default;
    std::vector<FoundDevice> devices_;
    LONG volatile count_ = 1;
};

}  // namespace

IUPnPDevice *NewDevice(const FoundDevice &found)
{
    // Copying the strings into the object can throw too; the catch keeps exceptions from crossing
    // the COM methods that call this.
    try {
        return new Device(found);
    } catch (...) {
        return nullptr;
    }
}

IUPnPDevices *NewDevices(const std::vector<FoundDevice> &devices)
{
    try {
        return new Devices(devices);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace host_upnp
