/*
 * Turns search results into COM objects that hold their own copies, so they stay valid whatever
 * becomes of the search. The collection keeps plain records, not device objects: its enumerator
 * and its lookup by UDN build a device through NewDevice when asked, so two requests for one entry
 * give two distinct objects. The device's getters convert the stored UTF-8 to a new BSTR at each
 * call. A failed construction becomes null or an error code, because a C++ exception must not
 * cross a COM call.
 */
#include "device.h"

#include <glib.h>

#include <new>

#include "host/com_object.h"
#include "host/upnp_device_stub.h"

namespace host_upnp {

BSTR Utf8ToBstr(const std::string &text)
{
    // g_utf8_to_utf16 gives null on malformed input, so bad bytes are replaced first and cost the
    // caller a character, not the whole text.
    gchar *valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    glong units = 0;
    gunichar2 *wide = g_utf8_to_utf16(valid, -1, nullptr, &units, nullptr);
    g_free(valid);
    if (wide == nullptr)
        return nullptr;
    static_assert(sizeof(gunichar2) == sizeof(OLECHAR), "UTF-16 code units");
    // units counts UTF-16 code units, not characters: an emoji of 4 UTF-8 bytes takes 2 units.
    // Empty text gives an empty BSTR, not null.
    BSTR result =
        SysAllocStringLen(reinterpret_cast<const OLECHAR *>(wide), static_cast<UINT>(units));
    g_free(wide);
    return result;
}

namespace {

// An empty text is therefore a success with an empty BSTR, and null means failure. The caller
// frees the BSTR with SysFreeString.
HRESULT HandOut(const std::string &text, BSTR *out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = Utf8ToBstr(text);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

class Device final : public host::UPnPDeviceStub<IUPnPDeviceDocumentAccess> {
public:
    explicit Device(const FoundDevice &found) : found_(found) {}

    HRESULT STDMETHODCALLTYPE get_UniqueDeviceName(BSTR *pbstr) override
    {
        return HandOut(found_.udn, pbstr);
    }
    HRESULT STDMETHODCALLTYPE get_FriendlyName(BSTR *pbstr) override
    {
        return HandOut(found_.friendlyName, pbstr);
    }
    HRESULT STDMETHODCALLTYPE get_Type(BSTR *pbstr) override { return HandOut(found_.type, pbstr); }
    HRESULT STDMETHODCALLTYPE get_ModelName(BSTR *pbstr) override
    {
        return HandOut(found_.modelName, pbstr);
    }
    HRESULT STDMETHODCALLTYPE get_PresentationURL(BSTR *pbstr) override
    {
        return HandOut(found_.presentationUrl, pbstr);
    }
    HRESULT STDMETHODCALLTYPE GetDocumentURL(BSTR *pbstrDocument) override
    {
        return HandOut(found_.location, pbstrDocument);
    }
    // The other slots stay E_NOTIMPL: the finder's searches do not learn them.

private:
    ~Device() override = default;
    // The cast selects the base the caller will use; a bare this turned into void * could point at
    // another interface.
    void *Find(REFIID riid) override
    {
        if (IsEqualGUID(riid, IID_IUPnPDeviceDocumentAccess))
            return static_cast<IUPnPDeviceDocumentAccess *>(this);
        return UPnPDeviceStub::Find(riid);
    }

    FoundDevice found_;
};

// next_ is the index of the next device to hand out. It stays within 0 and devices_.size(), which
// the subtraction in Skip relies on.
class Enumerator final : public host::ComObject<IEnumVARIANT> {
public:
    explicit Enumerator(const std::vector<FoundDevice> &devices)
        : ComObject(IID_IEnumVARIANT),
          devices_(devices)
    {
    }

    // With three devices, Next(2) fetches 2 and gives S_OK; a second Next(2) fetches 1 and gives
    // S_FALSE.
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT *rgVar, ULONG *pCeltFetched) override
    {
        if (rgVar == nullptr)
            return E_POINTER;
        ULONG fetched = 0;
        while (fetched < celt && next_ < devices_.size()) {
            IUPnPDevice *device = NewDevice(devices_[next_]);
            if (device == nullptr)
                break;
            // Moved on only once the device exists, so after a failed allocation the next call
            // tries the same entry again.
            ++next_;
            VariantInit(&rgVar[fetched]);
            V_VT(&rgVar[fetched]) = VT_DISPATCH;
            // The reference NewDevice made passes to the VARIANT, and the caller drops it with
            // VariantClear.
            V_DISPATCH(&rgVar[fetched]) = device;
            ++fetched;
        }
        if (pCeltFetched != nullptr)
            *pCeltFetched = fetched;
        return fetched == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override
    {
        // Clamping to what is left keeps next_ from passing the end: with three devices and next_
        // at 1, Skip(5) moves to 3 and gives S_FALSE.
        size_t left = devices_.size() - next_;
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
        // The copy begins at this enumerator's position; afterwards each moves on its own.
        copy->next_ = next_;
        *ppEnum = copy;
        return S_OK;
    }

private:
    ~Enumerator() override = default;
    std::vector<FoundDevice> devices_;
    size_t next_ = 0;
};

class Devices final : public host::ComObject<IUPnPDevices> {
public:
    explicit Devices(const std::vector<FoundDevice> &devices)
        : ComObject(IID_IUPnPDevices),
          devices_(devices)
    {
    }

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
        // The match is exact, by length and then code unit, so case matters. Equal lengths also
        // keep the index inside both strings.
        for (const FoundDevice &device : devices_) {
            BSTR udn = Utf8ToBstr(device.udn);
            bool same = udn != nullptr && SysStringLen(udn) == SysStringLen(bstrUDN);
            for (UINT i = 0; same && i < SysStringLen(udn); ++i)
                same = udn[i] == bstrUDN[i];
            SysFreeString(udn);
            if (same) {
                *ppDevice = NewDevice(device);
                return *ppDevice != nullptr ? S_OK : E_OUTOFMEMORY;
            }
        }
        return E_INVALIDARG;
    }

private:
    ~Devices() override = default;
    std::vector<FoundDevice> devices_;
};

}  // namespace

IUPnPDevice *NewDevice(const FoundDevice &found)
{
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
