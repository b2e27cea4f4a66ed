/*
 * Turns the UPnP finder's callbacks into presence notices and a list of devices. DeviceAdded reads
 * a device's texts through AddDevice, sends the arrival and lists the entry; DeviceRemoved looks
 * the UDN up in that list, sends the departure and drops the entry. Both convert the UDN with the
 * same function and limit, which is what lets a removal find its arrival. The object counts its
 * own references and deletes itself at zero.
 */
#include "finder_callback.h"

#include <new>
#include <string>

#include "device_text.h"
#include "ravel_module.h"

namespace {

// Frees a text that the API handed out when it goes out of scope.
class OwnedText {
public:
    OwnedText() = default;
    // SysFreeString accepts null, so a text that was never filled needs no test.
    ~OwnedText() { SysFreeString(m_Text); }
    OwnedText(const OwnedText &) = delete;
    OwnedText &operator=(const OwnedText &) = delete;
    // For one call per object: a second text written through it would replace the first without
    // freeing it.
    BSTR *Out() { return &m_Text; }
    BSTR Get() const { return m_Text; }

private:
    BSTR m_Text = nullptr;
};

// Owns one COM reference and releases it at scope end, so the early returns in AddDevice need no
// cleanup.
template <typename Interface> class Held {
public:
    Held() = default;
    ~Held()
    {
        if (m_Pointer != nullptr)
            m_Pointer->Release();
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    // In the form QueryInterface wants; the reference it adds is the one released by the
    // destructor.
    void **Out() { return reinterpret_cast<void **>(&m_Pointer); }
    Interface *operator->() const { return m_Pointer; }
    Interface *Get() const { return m_Pointer; }

private:
    Interface *m_Pointer = nullptr;
};

const char kDeviceAdded[] = "DeviceAdded()";
const char kDeviceRemoved[] = "DeviceRemoved()";

}  // namespace

// The count starts at 0, so the creator must take a reference before handing the object out;
// otherwise the first AddRef and Release pair from elsewhere deletes it.
CDeviceFinderCallback::CDeviceFinderCallback(const NoticeTarget &target)
    : m_bSearchComplete(0),
      m_cRef(0),
      m_Target(target)
{
}

HRESULT CDeviceFinderCallback::QueryInterface(REFIID riid, void **ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    *ppvObject = nullptr;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IUPnPDeviceFinderCallback)) {
        *ppvObject = static_cast<IUPnPDeviceFinderCallback *>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG CDeviceFinderCallback::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_cRef));
}

ULONG CDeviceFinderCallback::Release()
{
    // The decrement's own result is used because m_cRef may change on another thread, and after
    // the delete it no longer exists.
    LONG count = InterlockedDecrement(&m_cRef);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CDeviceFinderCallback::DeviceAdded(LONG lFindData, IUPnPDevice *pDevice)
{
    // The finder is not our caller's code: nothing may be thrown into it.
    try {
        return AddDevice(lFindData, pDevice);
    } catch (const std::bad_alloc &) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CDeviceFinderCallback::AddDevice(LONG lFindData, IUPnPDevice *pDevice)
{
    if (pDevice == nullptr)
        return E_POINTER;

    OwnedText type;
    HRESULT hr = pDevice->get_Type(type.Out());
    // Success with a null text is turned into a failure, so the conversions below work on a real
    // text. The other reads follow the same rule.
    if (SUCCEEDED(hr) && type.Get() == nullptr)
        hr = E_UNEXPECTED;
    if (FAILED(hr)) {
        m_Log.WriteLog(kRavelModuleName, kDeviceAdded, "get_Type()", "FAILED");
        return hr;
    }
    std::string typeText = WideToAnsiField(type.Get());
    m_Log.WriteLog(kRavelModuleName, kDeviceAdded, "get_Type()", "Type=%s", typeText.c_str());

    OwnedText udn;
    hr = pDevice->get_UniqueDeviceName(udn.Out());
    if (SUCCEEDED(hr) && udn.Get() == nullptr)
        hr = E_UNEXPECTED;
    if (FAILED(hr))
        return hr;
    std::string udnText = WideToAnsiField(udn.Get());
    m_Log.WriteLog(kRavelModuleName, kDeviceAdded, "get_UniqueDeviceName()", "UniqueDeviceName=%s",
                   udnText.c_str());

    Held<IUPnPDeviceDocumentAccess> document;
    OwnedText url;
    // The document URL is not part of IUPnPDevice; it comes from a second interface of the same
    // device.
    hr = pDevice->QueryInterface(IID_IUPnPDeviceDocumentAccess, document.Out());
    if (SUCCEEDED(hr) && document.Get() == nullptr)
        hr = E_UNEXPECTED;
    if (SUCCEEDED(hr)) {
        hr = document->GetDocumentURL(url.Out());
        if (SUCCEEDED(hr) && url.Get() == nullptr)
            hr = E_UNEXPECTED;
    }
    // Covers both the interface request and the URL read, since hr carries the failure of
    // whichever came first.
    if (FAILED(hr)) {
        m_Log.WriteLog(kRavelModuleName, kDeviceAdded, nullptr, "NG");
        return hr;
    }
    std::string urlText = WideToAnsiField(url.Get());
    m_Log.WriteLog(kRavelModuleName, kDeviceAdded, "GetDocumentURL()", "BaseURL=%s",
                   urlText.c_str());

    // Announced before the duplicate test: a device reported twice is
    // announced twice and listed once.
    SendPresenceNotice(NoticeKind::Arrival, urlText.c_str(), udnText.c_str(), m_Target);

    DEVICE_ENTRY entry =
        MakeDeviceEntry(lFindData, urlText.c_str(), udnText.c_str(), typeText.c_str());
    // A repeated UDN keeps its first entry, so a later departure carries the URL of the first
    // arrival. When the list is full the result of Append is ignored and the device stays
    // unlisted, so its removal sends no notice.
    if (!m_DeviceList.IsDeviceListed(entry))
        m_DeviceList.Append(entry);
    m_Log.WriteLog(kRavelModuleName, kDeviceAdded, nullptr, "Total Device Count=%d",
                   static_cast<int>(m_DeviceList.Count()));
    return hr;
}

HRESULT CDeviceFinderCallback::DeviceRemoved(LONG, BSTR bstrUDN)
{
    try {
        // Leaves early when nothing can match, which spares the conversion.
        if (m_DeviceList.Empty() || bstrUDN == nullptr)
            return S_OK;
        std::string udnText = WideToAnsiField(bstrUDN);
        long index = m_DeviceList.FindByUDN(udnText.c_str());
        // A device that was never listed leaves without a notice.
        if (index < 0)
            return S_OK;
        // A copy, because RemoveAt destroys the listed entry and the log line after it still needs
        // the UDN.
        DEVICE_ENTRY entry = m_DeviceList.At(static_cast<size_t>(index));
        SendPresenceNotice(NoticeKind::Departure, entry.szBaseURL, udnText.c_str(), m_Target);
        m_DeviceList.RemoveAt(static_cast<size_t>(index));
        m_Log.WriteLog(kRavelModuleName, kDeviceRemoved, nullptr, "UDN=%s", entry.szUDN);
        m_Log.WriteLog(kRavelModuleName, kDeviceRemoved, nullptr, "Total Device Count=%d",
                       static_cast<int>(m_DeviceList.Count()));
    } catch (...) {
        // Only the text conversion allocates; the list is unchanged then.
    }
    return S_OK;
}

HRESULT CDeviceFinderCallback::SearchComplete(LONG)
{
    // Nothing here sets the flag back to 0, so it stays set for the life of the object; the list
    // is left as it is.
    m_bSearchComplete = 1;
    return S_OK;
}
